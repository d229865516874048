#!/usr/bin/env bash
# Fails when platform/sys.h names the wrong Linux layer file beside a group
# of calls: each call of a group whose comment names
# (platform/linux/FILE.cpp) is defined in that file; a call of a group that
# names none (the entry point, the program's own) in no layer file.
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
cd "$1"
file=""
calls=0
failed=0
while IFS= read -r line; do
    # A blank line ends a group.
    if [ -z "$line" ]; then
        file=""
        continue
    fi
    if [[ $line =~ ^//\ .*\((platform/linux/[a-z0-9_]+\.cpp)\)\.$ ]]; then
        file=${BASH_REMATCH[1]}
        [ -f "$file" ] || { echo "sys.h names $file, which does not exist"; failed=1; }
        continue
    fi
    # A declaration: its return type and name at the start of the line.
    [[ $line =~ ^[A-Za-z][A-Za-z]*\**\ +\**([A-Za-z][A-Za-z0-9_]*)\( ]] || continue
    name=${BASH_REMATCH[1]}
    calls=$((calls + 1))
    # A definition starts at the start of a line and is no declaration.
    definers=$(grep -lE "^[A-Za-z].*[ *]${name}\((.*[^;])?\$" platform/linux/*.cpp || true)
    if [ -n "$file" ]; then
        if [ "$definers" != "$file" ]; then
            echo "sys.h says $file defines $name; defined in: ${definers:-nothing}"
            failed=1
        fi
    elif [ -n "$definers" ]; then
        echo "sys.h names no layer file for $name; defined in: $definers"
        failed=1
    fi
done < <(sed -n '/^\/\/ ---- The calls/,/^#endif/p' platform/sys.h)
[ "$calls" -gt 0 ] || { echo "no calls found in platform/sys.h"; exit 1; }
[ "$failed" -eq 0 ] || exit 1
echo "sys.h map ok: $calls calls"
