#!/usr/bin/env bash
# Builds every release artefact into dist/ (emptied first):
#   quorlin_<version>_amd64.deb      from a Release build with Debian's build flags
#   quorlin_<version>_arm64.deb      the same, cross-built for arm64 (--arm64 only)
#   quorlin-<version>-win64.exe      the NSIS installer, from build/windows
#   quorlin-<version>-win64.zip      the portable program and its licence texts
#   quorlin-<version>.tar.gz         the source of the last commit
#   SHA256SUMS                       the checksums of all of them
# Every time in them is the last commit's (SOURCE_DATE_EPOCH, unless given),
# so that the same commit gives the same bytes in any clone at any time.
# usage: packaging/make-dist.sh [--arm64]   (make package builds build/windows
#   first and gives --arm64; the cross toolchain is tools/install-deps.sh arm64's)
set -euo pipefail
# The tools' output is read as the C locale writes it, whatever the user's;
# its UTF-8 form, as CPack's archives cannot name the files of a path with a
# non-ASCII letter in the plain C locale.
export LC_ALL=C.UTF-8
arm64=0
case "${1:-}" in
--arm64) arm64=1 ;;
"") ;;
*) echo "usage: $0 [--arm64]" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if git rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    # A source tarball's files all carry its commit's time.
    SOURCE_DATE_EPOCH=$(stat -c %Y CMakeLists.txt)
  fi
fi
export SOURCE_DATE_EPOCH
# The zip stores its times as local time: UTC wherever the build runs. (The
# C locale above keeps SHA256SUMS in the same order.)
export TZ=UTC
# CPack gives the packages' folders, and the members of the Debian
# packages' archives, the modes that the umask leaves: Debian's, whatever
# the user's.
umask 022
[ -f build/windows/CPackConfig.cmake ] || { echo "$0: no build/windows: run make windows" >&2; exit 2; }

# Debian's build flags with every hardening feature, as its own packages get.
# Given on every configure, so that a build tree made before takes them too.
# DEB_HOST_ARCH: the flags that Debian gives the architecture built for.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# dpkg-buildflags maps the checkout's path out of the programs
# (-ffile-prefix-map) only where the path has no character outside
# [-+:.0-9a-zA-Z~/_]; on any other (a space, a non-ASCII letter) the
# programs would carry it. So the map is always ours too, the path quoted
# for the shell that make runs each command in; the build trees are inside
# the checkout, so it maps them as well.
quoted_root=$(printf '%s' "$root" | sed 's/[^-+:.0-9a-zA-Z~/_]/\\&/g')
prefix_map="-ffile-prefix-map=$quoted_root=."
Configure() { # <build dir> <cmake options...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQUORLIN_TESTS=OFF -DQUORLIN_WERROR=ON \
    "-DCMAKE_C_FLAGS=$(flags CFLAGS) $(flags CPPFLAGS) $prefix_map" \
    "-DCMAKE_CXX_FLAGS=$(flags CXXFLAGS) $(flags CPPFLAGS) $prefix_map" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" "$@"
}
Configure build/package
cmake --build build/package -j "$jobs"
if [ $arm64 = 1 ]; then
  # The arm64 program, with the icons that this machine's icongen draws.
  DEB_HOST_ARCH=arm64 Configure build/package-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    "-DQUORLIN_ICONGEN=$root/build/package/tools/icongen/icongen"
  cmake --build build/package-arm64 -j "$jobs"
fi

rm -rf dist build/package/cpack build/package-arm64/cpack build/windows/cpack
mkdir dist
cpack --config build/package/CPackConfig.cmake -B build/package/cpack
cpack --config build/windows/CPackConfig.cmake -B build/windows/cpack
cp build/package/cpack/*.deb build/windows/cpack/*.exe build/windows/cpack/*.zip dist/
if [ $arm64 = 1 ]; then
  cpack --config build/package-arm64/CPackConfig.cmake -B build/package-arm64/cpack
  cp build/package-arm64/cpack/*.deb dist/
fi

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/package/CPackConfig.cmake)
grep -qx "Version $version" NEWS || { echo "$0: NEWS has no entry for $version: write it first" >&2; exit 1; }
if git rev-parse --git-dir >/dev/null 2>&1; then
  git diff --quiet HEAD -- || echo "note: the source tarball holds the last commit, not the changes since" >&2
  git archive --format=tar.gz --prefix="quorlin-$version/" -o "dist/quorlin-$version.tar.gz" HEAD
else
  echo "note: not a git checkout, so no source tarball" >&2
fi
(cd dist && sha256sum -- * >../build/SHA256SUMS.new && mv ../build/SHA256SUMS.new SHA256SUMS)
echo "dist/ (times of $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC):"
find dist -maxdepth 1 -type f -printf '%M %s %f\n' | sort -k3
cat dist/SHA256SUMS
