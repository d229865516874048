# Toolchain: the 64-bit Windows program cross-built with mingw-w64 (Debian's
# g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64).
# usage: cmake --preset windows, or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORLIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORLIN_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUORLIN_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${QUORLIN_MINGW_TRIPLET}-windres)

# Headers and libraries come from the target's tree only; programs that the
# build runs come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORLIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
