#!/usr/bin/env bash
# Runs a Windows program under Wine on $DISPLAY and passes its exit code
# through (Wine gives the low 8 bits of WinMain's result: E_FAIL reads as 5).
# The script execs Wine, so its process id is the program's.
# usage: run-exe.sh <program.exe> [arguments...]
#        run-exe.sh --init <program.exe>    only make the base prefix
#
# The Wine prefixes live in the build tree beside the program, so nothing
# outside it changes. The base prefix, <dir>/wineprefix, takes about 12 s to
# make and is made once. Each X display then gets its own copy of it,
# <dir>/wineprefix-display<N>: programs that share a prefix share one Wine
# desktop, where only one window is in the foreground, so programs on two
# displays would take keys from each other. A copy links the files Wine only
# reads and copies the registry, which Wine rewrites in place.
# WINEPREFIX, when set, is used as it is.
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
init_only=0
if [ "${1:-}" = --init ]; then
  init_only=1
  shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--init] <program.exe> [arguments...]" >&2; exit 2; }
exe=$1
shift
[ -f "$exe" ] || { echo "$0: no such program: $exe" >&2; exit 2; }
dir=$(cd "$(dirname "$exe")" && pwd)

wine=${QUORLIN_WINE:-/usr/lib/wine/wine64}
wineserver=${QUORLIN_WINESERVER:-/usr/lib/wine/wineserver}
export WINEARCH=win64
# No Mono or Gecko install prompts; no debug channels on stderr.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export WINEDEBUG=${WINEDEBUG:--all}

# MakePrefix <prefix>: wineboot into it, then wait until its server has
# written everything and gone.
MakePrefix() {
  WINEPREFIX=$1 "$wine" wineboot --init >/dev/null 2>&1
  WINEPREFIX=$1 "$wineserver" -w
  [ -f "$1/system.reg" ] || { echo "$0: could not make the Wine prefix $1" >&2; exit 3; }
}

base=$dir/wineprefix
if [ -n "${WINEPREFIX:-}" ]; then
  prefix=$WINEPREFIX
else
  display=${DISPLAY:-none}
  display=${display##*:}
  prefix=$dir/wineprefix-display${display%%.*}
fi
[ $init_only -eq 1 ] && prefix=$base

if [ ! -f "$prefix/system.reg" ]; then
  # One maker at a time: runs started together wait for the first.
  exec 9>"$dir/wineprefix.lock"
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    if [ "$prefix" = "$base" ] || [ -n "${WINEPREFIX:-}" ]; then
      MakePrefix "$prefix"
    else
      [ -f "$base/system.reg" ] || MakePrefix "$base"
      rm -rf "$prefix" "$prefix.tmp"
      { cp -al "$base" "$prefix.tmp" && cp --remove-destination "$base"/*.reg "$prefix.tmp/" &&
        mv "$prefix.tmp" "$prefix"; } || { echo "$0: could not copy $base" >&2; exit 3; }
    fi
  fi
  exec 9>&-
fi
[ $init_only -eq 1 ] && exit 0

export WINEPREFIX=$prefix
exec "$wine" "$exe" "$@"
