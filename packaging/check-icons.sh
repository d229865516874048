#!/usr/bin/env bash
# Checks the theme icons that the install carries: each <size>x<size>/<id>.png
# is that size with an alpha channel; the 32 px one is the program's own
# icon pixel for pixel; the whole multiples of it are that icon enlarged.
# usage: check-icons.sh <icons dir> <app id> <program icon .ico> <size>...
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
[ $# -ge 4 ] || { echo "usage: $0 <icons dir> <app id> <icon.ico> <size>..." >&2; exit 2; }
dir=$1 id=$2 ico=$3
shift 3
fail() { echo "$*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The .ico's one image as RGBA, its mask as alpha.
convert "$ico" -depth 8 "RGBA:$work/program.rgba"
for size in "$@"; do
  png=$dir/${size}x${size}/$id.png
  [ -f "$png" ] || fail "no $png"
  [ "$(identify -format '%m %wx%h %A' "$png")" = "PNG ${size}x${size} True" ] ||
    fail "$png: $(identify -format '%m %wx%h alpha %A' "$png"), not a ${size}x${size} PNG with alpha"
  if [ $((size % 32)) -eq 0 ]; then
    convert "$png" -filter point -sample 32x32 -depth 8 "RGBA:$work/$size.rgba"
    cmp -s "$work/$size.rgba" "$work/program.rgba" ||
      fail "$png is not the program's icon ($ico) enlarged $((size / 32)) times"
  fi
done
echo "icons ok: $* px, the multiples of 32 are $ico exactly"
