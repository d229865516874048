#!/usr/bin/env bash
# A configure as on Windows itself (Visual Studio or MinGW there): the
# mingw-w64 compilers stand in, but the build is not a cross build, and zlib
# is nowhere to be found. It must succeed and build no icongen.
# usage: packaging/check-windows-configure.sh <source dir> <scratch dir>
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
src=${1:?usage: $0 <source dir> <scratch dir>} dir=${2:?usage: $0 <source dir> <scratch dir>}
rm -rf "$dir"
cmake -S "$src" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" -DCMAKE_CROSSCOMPILING=OFF \
  >"$dir.log" 2>&1 || { cat "$dir.log"; echo "a configure as on Windows failed" >&2; exit 1; }
grep -q '^ZLIB_' "$dir/CMakeCache.txt" && { echo "the configure as on Windows looked for zlib" >&2; exit 1; }
cmake --build "$dir" --target help | grep -q icongen && { echo "the configure as on Windows has icongen" >&2; exit 1; }
echo "a configure as on Windows: done, without icongen and zlib"
