# Toolchain: the arm64 Linux program cross-built with Debian's cross compilers
# (crossbuild-essential-arm64) against the arm64 development packages that
# multiarch installs beside the build machine's own (libsdl2-dev:arm64 ...).
# usage: -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake (make package)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUORLIN_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUORLIN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUORLIN_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUORLIN_CROSS_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${QUORLIN_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "")

# Headers and libraries of the target: multiarch keeps them under the same
# /usr, in their own aarch64-linux-gnu folders; programs the build runs are
# the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The Debian package is for arm64, not for the machine that builds it.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
