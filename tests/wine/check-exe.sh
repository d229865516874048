#!/usr/bin/env bash
# Checks the Windows program as built: a 64-bit GUI executable that needs no
# DLL beyond the system's and calls winmm's clock-period pair, carrying the
# application icon as icon group 107 in US English (language 1033) with one
# image, the one of res/quorlin.ico.
# usage: check-exe.sh <quorlin.exe> <quorlin.ico>
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
[ $# -eq 2 ] || { echo "usage: $0 <quorlin.exe> <quorlin.ico>" >&2; exit 2; }
exe=$1 ico=$2
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
fail() { echo "$exe: $*" >&2; exit 1; }

dump=$("$objdump" -p "$exe")
grep -q '^Magic[[:space:]]*020b' <<<"$dump" || fail "not a 64-bit (PE32+) executable"
grep -q '^Subsystem.*(Windows GUI)' <<<"$dump" || fail "not a GUI-subsystem executable"

# Only DLLs that every Windows has: the C and C++ runtimes are linked in.
# A listing without any DLL line is no such proof (objdump said something
# else): kernel32.dll is among them in every Windows program.
dlls=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$dump")
grep -qx kernel32.dll <<<"$dlls" || fail "objdump lists no import of kernel32.dll; DLLs: $(tr '\n' ' ' <<<"$dlls")"
while read -r dll; do
  case $dll in
  kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | glu32.dll | winmm.dll | msvcrt.dll) ;;
  *) fail "imports $dll" ;;
  esac
done <<<"$dlls"

# The clock is set to 1 ms for the run: winmm's timeBeginPeriod and
# timeEndPeriod are among the imports, beside the clock and the joystick.
winmm=$(awk 'tolower($0) ~ /dll name: winmm.dll/ { on = 1; next } on && (/DLL Name:/ || /^$/) { on = 0 }
  on && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' <<<"$dump")
for call in timeBeginPeriod timeEndPeriod timeGetTime joyGetPosEx; do
  grep -qx "$call" <<<"$winmm" || fail "does not call winmm's $call; winmm imports: $(tr '\n' ' ' <<<"$winmm")"
done

# The resource tree as "type name language size" per leaf; the depth of an
# entry shows in its indentation in objdump's listing.
leaves=$(awk '
  /Resource Directory section/ { on = 1; next }
  on && /Entry: ID:/ {
    id = $4; sub(",", "", id); depth = index($0, "Entry")
    if (depth == 7) type = id; else if (depth == 9) name = id; else if (depth == 11) lang = id
  }
  on && /Leaf:/ { size = $6; sub(",", "", size); print type, name, lang, size }
  on && /^$/ { on = 0 }' <<<"$dump")
echo "$leaves" | grep -q '^0x00000e 0x00006b 0x000409 0x000014$' ||
  fail "no icon group 107 in language 1033 with exactly one image; resources: $leaves"
[ "$(echo "$leaves" | grep -c '^0x000003 ')" -eq 1 ] || fail "not exactly one icon image: $leaves"
image=$(od -An -tu4 -j14 -N4 "$ico" | tr -d ' ')
read -r _ _ lang size <<<"$(echo "$leaves" | grep '^0x000003 ')"
{ [ "$lang" = 0x000409 ] && [ "$((size))" -eq "$image" ]; } ||
  fail "icon image ($lang, $((size)) bytes) is not the $image-byte image of $ico in 1033"
echo "$exe: ok (GUI, system DLLs only, icon group 107/1033 with one $image-byte image)"
