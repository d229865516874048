#!/usr/bin/env bash
# The release history: NEWS has an entry for the project's version, and the
# reader of NEWS makes one changelog entry and one metadata release (with
# appstreamcli) of each release, newest first, with the texts intact; a line
# it cannot place, or an item that appstreamcli would not give whole, stops
# it. dpkg-parsechangelog and xmllint read what it made.
# usage: packaging/check-news.sh <version>
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
version=${1:?usage: $0 <version>}
dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "news check: $*" >&2; exit 1; }
Read() { # <news file> <version> <out dir>
  mkdir -p "$3"
  cmake -DNEWS="$1" -DVERSION="$2" -DSHARE="$3" -P "$dir/news-read.cmake" >"$3/log" 2>&1
}

# The project's own history has this version.
Read "$dir/../NEWS" "$version" "$work/project" || { cat "$work/project/log"; fail "NEWS cannot be read"; }
read -r has date <"$work/project/has-version"
[ "$has" = ON ] || fail "NEWS has no entry for $version"
dpkg-parsechangelog -l "$work/project/changelog" -S Version | grep -qx "$version" ||
  fail "the changelog's newest entry is not $version"
echo "NEWS: $version of $date is the newest entry"

# Two releases, newest first, each with its items.
fixture=$dir/news-fixtures/two-releases
Read "$fixture" 1.1.0 "$work/two" || { cat "$work/two/log"; fail "the two releases cannot be read"; }
log=$work/two/changelog
[ "$(dpkg-parsechangelog -l "$log" --format rfc822 --all -S Version | grep . | tr "\n" " ")" = "1.1.0 1.0.0 " ] ||
  fail "the changelog's entries are not 1.1.0 then 1.0.0"
[ "$(dpkg-parsechangelog -l "$log" -S Date)" = "Mon, 01 Mar 2027 12:00:00 +0000" ] ||
  fail "1.1.0's changelog date is $(dpkg-parsechangelog -l "$log" -S Date)"
grep -qxF '  * The frame count; its squares & their row are brighter.' "$log" || fail "an item lost its text"
grep -qxF '    over a second line.' "$log" || fail "an item's second line is not under its text"
[ "$(grep -c '^  \* ' "$log")" = 3 ] || fail "not 3 items in the changelog"
xml=$work/two/releases.xml
xmllint --noout "$xml" || fail "the releases are not well-formed XML"
X() { xmllint --xpath "$1" "$xml"; }
[ "$(X 'string(/releases/release[1]/@version)') $(X 'string(/releases/release[2]/@date)')" = "1.1.0 2026-12-22T00:00:00Z" ] ||
  fail "the metadata's releases are not 1.1.0 then 1.0.0 of 2026-12-22"
[ "$(X 'count(/releases/release[1]//li)')" = 2 ] || fail "1.1.0 has not its 2 items in the metadata"
[ "$(X 'string((/releases/release[1]//li)[1])')" = "The frame count; its squares & their row are brighter." ] ||
  fail "an item's text changed in the metadata"
[ "$(X 'string((/releases/release[1]//li)[2])')" = "A long item whose text goes on over a second line." ] ||
  fail "an item's second line is not joined to its text in the metadata"
echo "two releases: two changelog entries and two metadata releases, newest first, texts intact"

# A version that NEWS does not have yet; a line that belongs nowhere.
Read "$fixture" 1.2.0 "$work/missing" || fail "a history without this version cannot be read"
read -r has date <"$work/missing/has-version"
[ "$has" = OFF ] || fail "1.2.0 was found in a history without it"
grep -q 'NEWS has no entry for 1.2.0' "$work/missing/log" || fail "no warning about the missing entry"
Read "$dir/news-fixtures/stray-line" 1.0.0 "$work/stray" && fail "a stray line was taken"
grep -q 'no release, item or' "$work/stray/log" || fail "the stray line was not named"
echo "a missing version is told, a stray line stops the reading"

# What else stops the reading, and what it says: a case a line, the
# history's text after the name, "|" for its line breaks.
head='Version 1.0.0|~~~~~~~~~~~~~|Released: 2026-12-22|'
bad_cases=(
  "words-before|no release, item or|Quorlin's history.||${head}|Features:| * First release."
  "old-format|no release, item or|1.0.0 (2026-12-22)|- First release."
  "no-section|no release, item or|${head}| * First release."
  "two-space-continuation|no release, item or|${head}|Features:| * First|  release."
  "item-after-blank|no release, item or|${head}|Features:| * First release.|| * Second."
  "no-underline|is not underlined|Version 1.0.0|Released: 2026-12-22||Features:| * First release."
  "unreleased|has no line \"Released: YYYY-MM-DD\"|Version 1.0.0|~~~~~~~~~~~~~|Released: 2027-xx-xx||Features:| * Next."
  "cut-at-bracket|comes out of appstreamcli as <li>Windows: an installer</li>|${head}|Features:| * Windows: an installer (and a zip)."
  "unknown-section|appstreamcli news-to-metainfo cannot read it|${head}|Changes:| * First release."
  "paragraphs|appstreamcli makes 0 items of its 1|${head}|Notes:| * First release."
)
for case in "${bad_cases[@]}"; do
  IFS='|' read -r name says text <<<"$case"
  printf '%s\n' "$text" | tr '|' '\n' >"$work/$name.news"
  Read "$work/$name.news" 1.0.0 "$work/$name" && fail "$name: the history was taken"
  # CMake wraps its messages: the log's words on one line.
  tr -s ' \n' '  ' <"$work/$name/log" | grep -qF -- "$says" ||
    { cat "$work/$name/log"; fail "$name: the reader did not say: $says"; }
done
echo "${#bad_cases[@]} more histories that cannot be read stop the reading, each with its reason"
