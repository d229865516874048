#!/usr/bin/env bash
# The release artefacts are reproducible: `make package` in two fresh clones
# of the last commit, one after the other (so at different times), gives the
# same bytes for every file of dist/ and for the programs inside the
# packages, whatever the contributor's environment. The first build runs in
# a plain folder with umask 022, in UTC and the C locale; the second changes
# all of that at once: umask 002, New Zealand's time zone, a French locale,
# a folder whose path has a space and a non-ASCII letter, and another job
# count. Where an artefact differs, one more build for each of those changes
# alone names the change that makes it differ. Prints each artefact's size
# and checksum.
# usage: packaging/check-reproducible.sh
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/package-check/reproducible
jobs=${JOBS:-$(nproc)}
other_jobs=$((jobs > 2 ? jobs / 2 : jobs + 1))
fail() { echo "reproducible check: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
git -C "$root" diff --quiet HEAD -- || echo "note: the clones hold the last commit, not the changes since" >&2

# The French locale, made in a folder of the check's own (LOCPATH) from the
# definitions of Debian's locales package, so that no system locale is
# needed or generated. A date in it proves it is in force.
locales=$work/locales
mkdir -p "$locales"
localedef -i fr_FR -f UTF-8 "$locales/fr_FR.UTF-8" >"$work/localedef.log" 2>&1 ||
  fail "could not make the fr_FR.UTF-8 locale (the locales package): $(tail -1 "$work/localedef.log")"
[ "$(LC_ALL=fr_FR.UTF-8 LOCPATH=$locales date -u -d @0 +%A)" = jeudi ] ||
  fail "the fr_FR.UTF-8 locale made in $locales is not in force"
# New Zealand's time as a rule, so that no time zone database is needed.
nz_tz='NZST-12NZDT,M9.5.0,M4.1.0/3'

# The changes of the second build, each with how a build of its own makes it.
changes="umask tz locale path jobs"
Describe() { # <change>
  case $1 in
  umask) echo "umask 002 for 022" ;;
  tz) echo "time zone $nz_tz for UTC" ;;
  locale) echo "locale fr_FR.UTF-8 for C" ;;
  path) echo "a path with a space and a non-ASCII letter" ;;
  jobs) echo "$other_jobs jobs for $jobs" ;;
  esac
}

# make package in a fresh clone at <folder>, with the changes named (none:
# the first build's environment); its log is <folder>.log.
Build() { # <folder> <change>...
  local dir=$1 mask=022 tz=UTC locale=C n=$jobs change
  shift
  for change in "$@"; do
    case $change in
    umask) mask=002 ;;
    tz) tz=$nz_tz ;;
    locale) locale=fr_FR.UTF-8 ;;
    jobs) n=$other_jobs ;;
    esac
  done
  git clone -q "$root" "$dir" || fail "git clone into $dir failed"
  echo "== make package in $dir, $(date -u '+%T') UTC${*:+, with: $*}"
  (
    umask "$mask"
    export TZ=$tz
    if [ "$locale" = C ]; then
      export LC_ALL=C
      unset LANG LOCPATH
    else
      unset LC_ALL
      export LANG=$locale LOCPATH=$locales
    fi
    make -C "$dir" package JOBS="$n"
  ) >"$dir.log" 2>&1 || { tail -30 "$dir.log"; fail "make package failed in $dir"; }
  Unpack "$dir/dist" "$dir.programs" || fail "the programs are not in the packages of $dir"
}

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

# Every artefact of a build as "<name> <path>": dist/'s files, then the
# programs in the packages.
Artefacts() { # <folder>
  local name arch
  for name in $(cd "$1/dist" && ls); do echo "$name $1/dist/$name"; done
  for arch in amd64 arm64; do echo "quorlin(in-$arch-deb) $1.programs/quorlin-$arch"; done
  echo "quorlin.exe(in-zip) $1.programs/quorlin.exe"
}

first=$work/first
second="$work/second très à part"
Build "$first"
# shellcheck disable=SC2086  # the changes are words
Build "$second" $changes

names=$(cd "$first/dist" && ls)
[ -n "$names" ] || fail "the first build's dist/ is empty"
[ "$names" = "$(cd "$second/dist" && ls)" ] || fail "the two dist/ folders hold different files"
differing=""
while read -r name path; do
  other=$second${path#"$first"}
  if cmp -s "$path" "$other"; then
    printf '%-28s %8d bytes  sha256 %s  identical\n' "$name" "$(stat -c %s "$path")" "$(sha256sum <"$path" | cut -c1-64)"
  else
    printf '%-28s DIFFERS: %s\n' "$name" "$(cmp "$path" "$other" 2>&1 | head -1)"
    differing="$differing $name"
  fi
done < <(Artefacts "$first")
(cd "$first/dist" && sha256sum -c --quiet SHA256SUMS) || fail "dist/SHA256SUMS does not match dist/"

if [ -n "$differing" ]; then
  # One build for each change alone: which of them makes which artefact differ.
  for change in $changes; do
    dir=$work/only-$change
    [ "$change" = path ] && dir="$work/only path très"
    Build "$dir" "$change"
    while read -r name path; do
      case " $differing " in *" $name "*) ;; *) continue ;; esac
      other=$dir${path#"$first"}
      cmp -s "$path" "$other" || echo "$name differs with $(Describe "$change") alone"
    done < <(Artefacts "$first")
  done
  fail "the two builds differ in:$differing (their trees: $first, $second)"
fi

# The checkout's own dist/, built earlier in yet another folder, when it was
# made from this commit (its source tarball is the first clone's) with
# nothing changed since.
tarball=$(cd "$first/dist" && ls quorlin-*.tar.gz)
if [ -f "$root/dist/SHA256SUMS" ] && cmp -s "$root/dist/$tarball" "$first/dist/$tarball" &&
  git -C "$root" diff --quiet HEAD --; then
  if cmp -s "$root/dist/SHA256SUMS" "$first/dist/SHA256SUMS"; then
    echo "the checkout's own dist/ has the same checksums"
  else
    echo "the checkout's own dist/ differs:"
    diff "$root/dist/SHA256SUMS" "$first/dist/SHA256SUMS"
    fail "the checkout's own dist/ differs from the first build's"
  fi
fi
echo "reproducible: the two builds are byte-identical, and SHA256SUMS matches them"
