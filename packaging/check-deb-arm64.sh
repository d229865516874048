#!/usr/bin/env bash
# The arm64 Debian package as a user of an arm64 Debian 12 desktop meets it:
# installed with apt into a brand-new arm64 Debian 12 root whose programs run
# through qemu's user emulation, started there on a virtual display of this
# machine, seen drawing, ended with Escape (exit code 0) and purged with
# nothing of it left. Needs root, the network and Linux 6.7 or later (a
# binfmt_misc of the check's own user namespace: the machine's stays as it is).
# usage: packaging/check-deb-arm64.sh <quorlin_<version>_arm64.deb>
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
deb=$(realpath "${1:?usage: $0 <package.deb>}")
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "$0: needs root, as the arm64 root does" >&2; exit 2; }
work=$root/build/package-check/arm64
# The base root is kept from run to run; each run unpacks it anew.
base=$root/build/package-check/arm64-base.tar
rm -rf --one-file-system "$work"
mkdir -p "$work"
# shellcheck source=packaging/deb-check.sh
. "$root/packaging/deb-check.sh"
StartDebCheck "$work"

# arm64-root.sh in new user, mount and PID namespaces where every user and
# group id is itself (apt and dpkg switch to their own users), with
# everything said there kept.
InArm64Root() {
  local go=$work/go ns
  mkfifo "$go"
  # shellcheck disable=SC2016 # the command's own words, for the bash it starts
  unshare --user --mount --pid --fork --kill-child bash -c 'read -r _ <"$0" && exec "$@"' "$go" \
    "$root/packaging/arm64-root.sh" "$work" "$base" "$deb" "$root/packaging/in-fresh-root.sh" \
    > >(tee "$work/fresh.log") 2>&1 &
  ns=$!
  # unshare enters the namespaces before it forks the command.
  until [ "$(readlink "/proc/$ns/ns/user")" != "$(readlink /proc/self/ns/user)" ]; do
    kill -0 "$ns" 2>/dev/null || return 1
    sleep 0.05
  done
  if ! echo "0 0 4294967295" >"/proc/$ns/uid_map" || ! echo "0 0 4294967295" >"/proc/$ns/gid_map"; then
    kill "$ns"
    return 1
  fi
  echo go >"$go"
  wait "$ns"
}
StartProgram InArm64Root
# The base root (once), apt and the first frame all run emulated; the first
# frame may come after the first wait, in the green of its response phase.
ReportDebCheck "arm64 package check" "$work" 1800 "red green" "arm64 root"
