#!/usr/bin/env bash
# Fails when any of our C++ sources is not formatted by .clang-format.
set -eu
cd "$1"
files=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' 2>/dev/null | grep -v '^draw/fonts/' || true)
[ -n "$files" ] || { echo "no sources found"; exit 1; }
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "format ok: $(echo "$files" | wc -l) files"
