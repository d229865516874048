#!/usr/bin/env bash
# Checks that the pictures of the program that the metadata and the README
# show are in the repository, each 640 x 480 as the program's window, and
# that both name the same ones.
# usage: check-screenshots.sh <metainfo.xml> <source dir>
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
[ $# -eq 2 ] || { echo "usage: $0 <metainfo.xml> <source dir>" >&2; exit 2; }
metainfo=$1 src=$2
fail() { echo "$*" >&2; exit 1; }
urls=$(xmllint --xpath '//screenshot/image/text()' "$metainfo" | tr -s ' \n' '\n' | grep .)
[ "$(echo "$urls" | wc -l)" -ge 3 ] || fail "$metainfo shows fewer than three screenshots"
for url in $urls; do
  path=docs/screenshots/${url##*/docs/screenshots/}
  { [ "$url" != "$path" ] && [ "${url%/"$path"}" != "$url" ]; } || fail "$url is not a picture of docs/screenshots/"
  [ -f "$src/$path" ] || fail "$url: no $path in the repository (make screenshots)"
  [ "$(identify -format '%m %wx%h' "$src/$path")" = "PNG 640x480" ] ||
    fail "$path: $(identify -format '%m %wx%h' "$src/$path"), not a 640x480 PNG"
  grep -qF "]($path)" "$src/README.md" || fail "README.md does not show $path"
done
echo "screenshots ok: $(for url in $urls; do echo "${url##*/}"; done | tr '\n' ' ' | sed 's/ $//')"
