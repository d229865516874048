#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine in a new 64-bit
# prefix: its version information; a silent install (/S) into Program Files
# with its Start-menu entry (and no uninstaller there) and an uninstall key
# whose size, version and flags Settings reads; the installed quorlin.exe
# started on a virtual
# display, seen drawing and ended with Escape (exit code 0), then a silent
# uninstall that leaves the prefix's files and keys as they were before.
# usage: packaging/check-installer-wine.sh <quorlin-<version>-win64.exe>
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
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

# Its Properties: the version information names Quorlin and its version.
version=$(basename "$installer" | sed -n 's/^quorlin-\([0-9.]*\)-win64\.exe$/\1/p')
[ -n "$version" ] || fail "no version in the installer's name"
wrestool -x --raw --type=16 --name=1 --language=1033 "$installer" >"$work/version-info" 2>/dev/null
[ -s "$work/version-info" ] || fail "the installer has no version information"
strings -el "$work/version-info" >"$work/version-strings"
Value() { awk -v key="$1" 'found { print; exit } $0 == key { found = 1 }' "$work/version-strings"; }
[ "$(Value ProductName)" = Quorlin ] || fail "the installer's ProductName is '$(Value ProductName)'"
[ "$(Value ProductVersion)" = "$version" ] || fail "the installer's ProductVersion is '$(Value ProductVersion)'"
[ "$(Value FileVersion)" = "$version.0" ] || fail "the installer's FileVersion is '$(Value FileVersion)'"
Value LegalCopyright | grep -q 'MIT License' || fail "the installer's LegalCopyright names no licence"
echo "version information: ProductName Quorlin, ProductVersion $version, FileVersion $version.0," \
  "$(Value FileDescription)"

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
  "$menu/Quorlin.lnk"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix/"}"
  echo "installed: ${f#"$prefix/"}"
done
# Windows 8 and later uninstall from Settings; the Start menu has the program.
entries=$(find "$menu" -mindepth 1 -maxdepth 1 -printf '%f ')
[ "$entries" = "Quorlin.lnk " ] || fail "the Start menu folder holds more than Quorlin.lnk: $entries"
echo "Start menu: Quorlin.lnk alone"
# The uninstall key's values as Wine's registry file has them.
awk '/^\[/ { inside = ($0 ~ /^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Quorlin\]/) }
  inside && /^"/' "$prefix/system.reg" >"$work/uninstall-key"
[ -s "$work/uninstall-key" ] || fail "no uninstall key in HKLM"
Reg() { sed -n "s/^\"$1\"=//p" "$work/uninstall-key"; }
for check in 'DisplayName "Quorlin"' "DisplayVersion \"$version\"" 'NoModify dword:00000001' \
  'NoRepair dword:00000001'; do
  read -r name want <<<"$check"
  [ "$(Reg "$name")" = "$want" ] || fail "uninstall key: $name is '$(Reg "$name")', not '$want'"
done
# EstimatedSize in KiB: what the installed files hold, as the installer
# adds it up (each file's bytes, the sum divided by 1024).
size=$(Reg EstimatedSize)
[[ $size == dword:* ]] || fail "uninstall key: EstimatedSize is '$size', not a DWORD"
size=$((16#${size#dword:}))
bytes=$(find "$dir" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
off=$((bytes / 1024 - size))
if [ "$size" -le 0 ] || [ $off -lt -1 ] || [ $off -gt 1 ]; then
  fail "uninstall key: EstimatedSize $size KiB for $bytes bytes installed"
fi
echo "registered: HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorlin:" \
  "Quorlin $version, NoModify and NoRepair DWORD 1, EstimatedSize $size KiB ($bytes bytes installed)"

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
