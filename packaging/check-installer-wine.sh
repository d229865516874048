#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine in a new 64-bit
# prefix: a silent install (/S) into Program Files with its Start-menu
# entry and uninstall key, the installed quorlin.exe started on a virtual
# display, seen drawing and ended with Escape (exit code 0), then a silent
# uninstall that leaves the prefix's files and keys as they were before.
# usage: packaging/check-installer-wine.sh <quorlin-<version>-win64.exe>
set -u
installer=$(realpath "${1:?usage: $0 <installer.exe>}")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/package-check/wine
prefix=$work/prefix
wine=${QUORLIN_WINE:-/usr/lib/wine/wine64}
wineserver=${QUORLIN_WINESERVER:-/usr/lib/wine/wineserver}
# No Mono or Gecko prompts, no debug output, and no menu entries of the
# installed program written into this machine's own desktop.
export WINEARCH=win64 WINEPREFIX=$prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# shellcheck source=tools/virtual-display.sh
. "$root/tools/virtual-display.sh"
# shellcheck source=tools/program-window.sh
. "$root/tools/program-window.sh"
cleanup() {
  StopProgram
  "$wineserver" -k 2>/dev/null
  StopVirtualDisplay
}
trap cleanup EXIT
fail() { echo "installer check: $*" >&2; exit 1; }
step() { echo "== $*"; }

rm -rf "$work"
mkdir -p "$work"
# shellcheck source=packaging/window-check.sh
. "$root/packaging/window-check.sh"
StartVirtualDisplay "$work/xvfb.log" || fail "Xvfb did not start"
export DISPLAY=$VIRTUAL_DISPLAY LIBGL_ALWAYS_SOFTWARE=1

# Files of drive C and the keys of the registry, for the comparison after
# the uninstall; Wine's own temporary files and logs are left out.
Snapshot() {
  (cd "$prefix/drive_c" && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune \
    -o -path './users/*/AppData/Local/Temp' -prune -o -print | grep -v '\.log$' | sort) >"$1.files"
  grep -h '^\[' "$prefix/system.reg" "$prefix/user.reg" | sed 's/\] [0-9]*$/]/' | sort >"$1.keys"
}

objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
"$objdump" -p "$installer" | grep -q '^Magic[[:space:]]*020b' || fail "the installer is not a 64-bit (PE32+) program"
echo "$(basename "$installer"): a 64-bit (PE32+) installer"

step "a new Wine prefix"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
[ -f "$prefix/system.reg" ] || fail "no Wine prefix"
Snapshot "$work/before"

step "silent install: $(basename "$installer") /S"
"$wine" "$installer" /S
code=$?
"$wineserver" -w
[ $code = 0 ] || fail "the installer ended with exit code $code"
dir="$prefix/drive_c/Program Files/Quorlin"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorlin"
for f in "$dir/quorlin.exe" "$dir/LICENSE.txt" "$dir/THIRD-PARTY-NOTICES.txt" "$dir/Uninstall.exe" \
  "$menu/Quorlin.lnk" "$menu/Uninstall.lnk"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix/"}"
  echo "installed: ${f#"$prefix/"}"
done
grep -q '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Quorlin\]' \
  "$prefix/system.reg" || fail "no uninstall key in HKLM"
echo "registered: HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorlin"

step "the installed program, started and ended with Escape"
StartProgram "$wine" 'C:\Program Files\Quorlin\quorlin.exe'
WatchWindow "$work/window.log" "$work/installed-window.png" 120
watched=$?
cat "$work/window.log"
AwaitExit 10 || fail "it did not end on Escape"
[ $watched = 0 ] || fail "the installed program did not draw"
[ "$PROGRAM_EXIT" = 0 ] || fail "the installed program ended with exit code $PROGRAM_EXIT"
echo "it ended with exit code 0; its window: $work/installed-window.png"
"$wineserver" -w

step "silent uninstall: Uninstall.exe /S"
"$wine" 'C:\Program Files\Quorlin\Uninstall.exe' /S
"$wineserver" -w
Snapshot "$work/after"
# Wine itself may drop a key of its own meanwhile; nothing may have come.
left=$(comm -13 "$work/before.files" "$work/after.files")
[ -z "$left" ] || fail "files left after the uninstall:"$'\n'"$left"
left=$(comm -13 "$work/before.keys" "$work/after.keys")
[ -z "$left" ] || fail "registry keys left after the uninstall:"$'\n'"$left"
echo "uninstalled: no file and no registry key more than before the install" \
  "($(wc -l <"$work/after.files") files, $(wc -l <"$work/after.keys") keys)"
