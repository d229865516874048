#!/usr/bin/env bash
# Fails when any of our C++ sources is not formatted by .clang-format, or
# when shellcheck finds anything in a shell script.
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
cd "$1"
# git lists the sources, the untracked ones too, as `make format` does.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" != "$(pwd -P)" ]; then
  echo "the format check needs a git checkout (git lists the sources); $1 is none: skipped"
  exit 77
fi
files=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^draw/fonts/' || true)
[ -n "$files" ] || { echo "no sources found"; exit 1; }
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "format ok: $(echo "$files" | wc -l) files"

# Every shell script: the *.sh files and whatever else starts with a shell's
# #! line (CI's entry point has no suffix).
scripts=()
while IFS= read -r f; do
  [ -f "$f" ] || continue
  case $f in
  *.sh) scripts+=("$f") ;;
  *) head -c 64 "$f" | head -n 1 | grep -Eq '^#!.*[/ ](ba)?sh( |$)' && scripts+=("$f") ;;
  esac
done < <(git ls-files -co --exclude-standard)
[ "${#scripts[@]}" -gt 0 ] || { echo "no shell scripts found"; exit 1; }
# -x follows the scripts that a script sources.
shellcheck -x "${scripts[@]}"
echo "shellcheck ok: ${#scripts[@]} scripts"
