#!/usr/bin/env bash
# The release artefacts are reproducible: `make package` in two fresh clones
# of the last commit, in two different folders one after the other (so at
# different times), gives the same bytes for every file of dist/ and for the
# programs inside the packages. Prints each artefact's size and checksum.
# usage: packaging/check-reproducible.sh
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/package-check/reproducible
jobs=${JOBS:-$(nproc)}
fail() { echo "reproducible check: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
git -C "$root" diff --quiet HEAD -- || echo "note: the clones hold the last commit, not the changes since" >&2

# The programs as the packages carry them, beside the packages.
Unpack() { # <dist> <out>
  local arch zip
  mkdir -p "$2"
  for arch in amd64 arm64; do
    dpkg-deb --fsys-tarfile "$1"/quorlin_*_$arch.deb | tar -xO ./usr/bin/quorlin >"$2/quorlin-$arch" || return 1
  done
  zip=$(ls "$1"/quorlin-*-win64.zip)
  unzip -p "$zip" '*/quorlin.exe' >"$2/quorlin.exe" || return 1
}
for build in first second; do
  clone=$work/$build
  git clone -q "$root" "$clone" || fail "git clone failed"
  echo "== make package in $clone, $(date -u '+%T') UTC"
  make -C "$clone" package JOBS="$jobs" >"$work/$build.log" 2>&1 || { tail -30 "$work/$build.log"; fail "make package failed in $clone"; }
  Unpack "$clone/dist" "$work/$build-programs" || fail "the programs are not in the packages of $clone"
done

differ=0
Compare() { # <name> <first> <second>
  if cmp -s "$2" "$3"; then
    printf '%-28s %8d bytes  sha256 %s  identical\n' "$1" "$(stat -c %s "$2")" "$(sha256sum <"$2" | cut -c1-64)"
  else
    printf '%-28s DIFFERS: %s\n' "$1" "$(cmp "$2" "$3" 2>&1 | head -1)"
    differ=1
  fi
}
names=$(cd "$work/first/dist" && ls)
[ "$names" = "$(cd "$work/second/dist" && ls)" ] || fail "the two dist/ folders hold different files"
for name in $names; do
  Compare "$name" "$work/first/dist/$name" "$work/second/dist/$name"
done
for arch in amd64 arm64; do
  Compare "quorlin (in the $arch .deb)" "$work/first-programs/quorlin-$arch" "$work/second-programs/quorlin-$arch"
done
Compare "quorlin.exe (in the zip)" "$work/first-programs/quorlin.exe" "$work/second-programs/quorlin.exe"
(cd "$work/first/dist" && sha256sum -c --quiet SHA256SUMS) || fail "dist/SHA256SUMS does not match dist/"
# The checkout's own dist/, built earlier in yet another folder, when it was
# made from this commit (its source tarball is the first clone's) with
# nothing changed since.
tarball=$(cd "$work/first/dist" && ls quorlin-*.tar.gz)
if [ -f "$root/dist/SHA256SUMS" ] && cmp -s "$root/dist/$tarball" "$work/first/dist/$tarball" &&
  git -C "$root" diff --quiet HEAD --; then
  if cmp -s "$root/dist/SHA256SUMS" "$work/first/dist/SHA256SUMS"; then
    echo "the checkout's own dist/ has the same checksums"
  else
    echo "the checkout's own dist/ differs:"
    diff "$root/dist/SHA256SUMS" "$work/first/dist/SHA256SUMS"
    differ=1
  fi
fi
[ $differ = 0 ] || fail "the two builds differ (their trees: $work/first, $work/second)"
echo "reproducible: the two builds are byte-identical, and SHA256SUMS matches them"
