#!/usr/bin/env bash
# The Debian package as a new user meets it: installed with apt into a
# brand-new Debian 12 root (the project's fresh-debian.sh), started there on
# a virtual display of this machine, seen drawing, ended with Escape (exit
# code 0) and purged with nothing of it left. Needs root and the network.
# usage: packaging/check-deb-fresh.sh <package.deb>
#   FRESH_DEBIAN: the fresh-root tool (default ../shared/tools/fresh-debian.sh)
#   FRESH_DIR:    where it keeps its roots (its own default otherwise)
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
deb=$(realpath "${1:?usage: $0 <package.deb>}")
root=$(cd "$(dirname "$0")/.." && pwd)
fresh=${FRESH_DEBIAN:-$root/../shared/tools/fresh-debian.sh}
[ -x "$fresh" ] || { echo "$0: no fresh-root tool at $fresh (set FRESH_DEBIAN)" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "$0: needs root, as the fresh root does" >&2; exit 2; }
work=$root/build/package-check/deb
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=packaging/deb-check.sh
. "$root/packaging/deb-check.sh"
StartDebCheck "$work"

# The program in the fresh root, with everything said there kept.
InFreshRoot() {
  (cd "$root" && "$fresh" -x -c "$deb" -c "$root/packaging/in-fresh-root.sh" \
    /pkg/in-fresh-root.sh "/pkg/$(basename "$deb")") 2>&1 | tee "$work/fresh.log"
}
StartProgram InFreshRoot
# apt fetches and sets up the libraries first: a few minutes at most.
ReportDebCheck "package check" "$work" 900 "red" "fresh root"
