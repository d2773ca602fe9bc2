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
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
