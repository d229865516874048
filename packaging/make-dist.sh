#!/usr/bin/env bash
# Builds every release artefact into dist/ (emptied first):
#   quorlin_<version>_amd64.deb      from a Release build with Debian's build flags
#   quorlin-<version>-win64.exe      the NSIS installer, from build/windows
#   quorlin-<version>-win64.zip      the portable program and its licence texts
#   quorlin-<version>.tar.gz         the source of the last commit
# usage: packaging/make-dist.sh   (make package builds build/windows first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
[ -f build/windows/CPackConfig.cmake ] || { echo "$0: no build/windows: run make windows" >&2; exit 2; }

# Debian's build flags with every hardening feature, as its own packages get.
# Given on every configure, so that a build tree made before takes them too.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DQUORLIN_TESTS=OFF -DQUORLIN_WERROR=ON \
  "-DCMAKE_C_FLAGS=$(flags CFLAGS) $(flags CPPFLAGS)" "-DCMAKE_CXX_FLAGS=$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
cmake --build build/package -j "$jobs"

rm -rf dist build/package/cpack build/windows/cpack
mkdir dist
cpack --config build/package/CPackConfig.cmake -B build/package/cpack
cpack --config build/windows/CPackConfig.cmake -B build/windows/cpack
cp build/package/cpack/*.deb build/windows/cpack/*.exe build/windows/cpack/*.zip dist/

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/package/CPackConfig.cmake)
if git rev-parse --git-dir >/dev/null 2>&1; then
  git diff --quiet HEAD -- || echo "note: the source tarball holds the last commit, not the changes since" >&2
  git archive --format=tar.gz --prefix="quorlin-$version/" -o "dist/quorlin-$version.tar.gz" HEAD
else
  echo "note: not a git checkout, so no source tarball" >&2
fi
echo "dist/:"
find dist -maxdepth 1 -type f -printf '%M %s %f\n' | sort -k3
