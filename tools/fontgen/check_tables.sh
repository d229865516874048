#!/usr/bin/env bash
# Regenerates the glyph tables into a scratch directory and compares them byte
# for byte with the committed ones. Exit 77 (skipped) when the fonts are absent.
# usage: check_tables.sh FONTGEN FONT_DIR TABLE_DIR
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
fontgen=$1 fontdir=$2 tables=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$fontgen" "$fontdir" "$scratch"
rc=$?
if [ $rc -eq 77 ]; then
  echo "SKIPPED: the X11 bitmap fonts are not installed (Debian packages xfonts-base, xfonts-75dpi)"
  exit 77
fi
[ $rc -eq 0 ] || { echo "fontgen failed with exit code $rc"; exit 1; }

status=0
for f in "$scratch"/*.cpp; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$tables/$name"; then
    echo "draw/fonts/$name differs from what fontgen writes:"
    diff -u "$tables/$name" "$f" | head -40
    status=1
  fi
done
# A committed table that fontgen no longer writes is stale.
for f in "$tables"/font_*.cpp; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  [ -e "$scratch/$name" ] || { echo "draw/fonts/$name is not written by fontgen"; status=1; }
done
[ $status -eq 0 ] && echo "the $(find "$scratch" -mindepth 1 -maxdepth 1 | wc -l) tables match the installed fonts"
exit $status
