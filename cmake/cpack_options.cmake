# Read by cpack as it runs. dpkg-shlibdeps works out the package's
# dependencies for the machine it is told the package is for; a
# cross-built package names its own architecture (arm64), whose libraries
# dpkg then finds through multiarch (libstdc++6:arm64).
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
endif()
