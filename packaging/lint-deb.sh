#!/usr/bin/env bash
# lintian on the Debian package: every tag is printed, down to the pedantic
# ones; any error or warning fails.
# usage: packaging/lint-deb.sh <package.deb>
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
deb=${1:?usage: $0 <package.deb>}
# lintian says so when it runs as root, which CI does; that line is no finding.
out=$(lintian --pedantic --info --display-info --fail-on error,warning "$deb" 2>&1) && code=0 || code=$?
out=$(grep -v '^running with root privileges is not recommended!$' <<<"$out" || true)
[ -n "$out" ] && echo "$out"
[ "$code" = 0 ] || { echo "lintian: errors or warnings on $deb" >&2; exit 1; }
echo "lintian: no errors, no warnings on $deb"
