# Read by cpack as it runs, for what only then can be done.
#
# A cross-built Debian package: dpkg-shlibdeps finds the target's
# libraries only where Debian's cross compilers keep them
# (CPACK_VELDOR_CROSS_LIBRARY_DIR, /usr/aarch64-linux-gnu/lib), and then
# names the packages that hold them there, libstdc++6:arm64 or
# libgcc-s1-arm64-cross. On the target they are libstdc++6 and libgcc-s1,
# as in a native package; so the dependencies are worked out here, from
# the built commands, and given those names.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_VELDOR_CROSS_LIBRARY_DIR)
  set(work "${CPACK_PACKAGE_DIRECTORY}/_shlibdeps")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/debian")
  file(TOUCH "${work}/debian/control")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
      dpkg-shlibdeps -O -l${CPACK_VELDOR_CROSS_LIBRARY_DIR}
      ${CPACK_VELDOR_BINARIES}
    WORKING_DIRECTORY "${work}"
    OUTPUT_VARIABLE shlibdeps
    ERROR_VARIABLE shlibdeps_errors
    RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REMOVE_RECURSE "${work}")
  if(NOT status EQUAL 0 OR NOT shlibdeps MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps: ${status} ${shlibdeps_errors}")
  endif()
  set(depends "${CMAKE_MATCH_1}")
  string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" depends "${depends}")
  string(REGEX REPLACE "-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" ""
    depends "${depends}")
  # The cross package of libstdc++6 carries no symbols file, so
  # dpkg-shlibdeps names it with no version. The version is worked out as
  # dpkg-shlibdeps does from a symbols file: each GLIBCXX_ and CXXABI_
  # version the commands need came with a release of libstdc++6, which
  # the machine's own symbols file gives (the releases are the same on
  # every architecture), and the newest of them is the least they need.
  set(unversioned "(^|, )libstdc\\+\\+6(,|$)")
  if(depends MATCHES "${unversioned}")
    execute_process(
      COMMAND readelf --version-info --wide ${CPACK_VELDOR_BINARIES}
      OUTPUT_VARIABLE needed
      RESULT_VARIABLE status)
    execute_process(
      COMMAND dpkg-query --control-path libstdc++6 symbols
      OUTPUT_VARIABLE symbols_file
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT EXISTS "${symbols_file}")
      message(FATAL_ERROR "libstdc++6: ${status}, no ${symbols_file}")
    endif()
    file(READ "${symbols_file}" symbols)
    string(REGEX MATCHALL "(GLIBCXX|CXXABI)_[0-9.]+" nodes "${needed}")
    list(REMOVE_DUPLICATES nodes)
    set(least "")
    foreach(node IN LISTS nodes)
      string(REPLACE "." "\\." pattern "${node}")
      if(NOT symbols MATCHES "\n ${pattern}@${pattern} ([^ \n]+)")
        message(FATAL_ERROR "libstdc++6: no release gives ${node}")
      endif()
      if(least STREQUAL "" OR CMAKE_MATCH_1 VERSION_GREATER least)
        set(least "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    string(REGEX REPLACE "${unversioned}" "\\1libstdc++6 (>= ${least})\\2"
      depends "${depends}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
