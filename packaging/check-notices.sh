#!/usr/bin/env bash
# Checks that the font notices are carried exactly: THIRD-PARTY-NOTICES.txt
# holds each font package's copyright file byte for byte, and every licence
# text of the Debian copyright file is LICENSE or a passage of those files.
# usage: check-notices.sh <THIRD-PARTY-NOTICES.txt> <LICENSE> <debian copyright> [doc dir]
# Exit code 77 (skipped) when the font packages are not installed.
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
[ $# -ge 3 ] || { echo "usage: $0 <notices> <LICENSE> <copyright> [doc dir]" >&2; exit 2; }
notices=$1 licence=$2 copyright=$3 docs=${4:-/usr/share/doc}
fail() { echo "$*" >&2; exit 1; }

text=$(cat "$notices")
for package in xfonts-base xfonts-75dpi; do
  source=$docs/$package/copyright
  [ -f "$source" ] || { echo "$source is not installed: skipped"; exit 77; }
  [[ $text == *"$(cat "$source")"* ]] || fail "$notices does not carry $source exactly"
done

# The copyright file's stand-alone licence paragraphs, one file each, with
# the format's leading space and " ." blank lines undone.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v dir="$work" '
  /^License: / && !inpara { name = substr($0, 10); out = dir "/" name; n++; printf "" > out; inlic = 1; inpara = 1; next }
  /^$/ { inpara = 0; inlic = 0; next }
  { inpara = 1 }
  inlic && /^ \.$/ { print "" > out; next }
  inlic { print substr($0, 2) > out }' "$copyright"
[ -s "$work/Expat" ] || fail "$copyright has no Expat licence text"
cmp -s "$work/Expat" "$licence" || fail "the Expat text of $copyright is not $licence"
# The font packages' passages as the notices file gives them, without the
# indentation that their copyright files add.
sed 's/^[[:space:]]*//' "$notices" >"$work/.notices"
flat=$(cat "$work/.notices")
count=0
for text_file in "$work"/*; do
  name=${text_file##*/}
  [ "$name" = Expat ] && continue
  passage=$(sed 's/^[[:space:]]*//' "$text_file")
  [ -n "$passage" ] || fail "the licence $name of $copyright is empty"
  [[ $flat == *"$passage"* ]] || fail "the licence $name of $copyright is not a passage of $notices"
  count=$((count + 1))
done
[ $count -ge 2 ] || fail "$copyright has $count font licences, expected at least 2"
echo "notices ok: both font packages' copyright files carried exactly;" \
  "Expat is LICENSE; $count font licences of the copyright file found in them"
