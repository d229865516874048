#!/usr/bin/env bash
# Runs inside a brand-new Debian root (packaging/check-deb-fresh.sh puts it
# there): installs the package with apt, starts the program on $DISPLAY and
# passes on its exit code, then purges the package and finds nothing of it
# left. Prints "exit code N" for the program.
# usage: in-fresh-root.sh <package.deb>
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
deb=$1
fail() { echo "in the fresh root: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt_opts="-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3"
# shellcheck disable=SC2086
apt-get $apt_opts update -qq || fail "apt-get update failed"
# shellcheck disable=SC2086
apt-get $apt_opts install -y -qq "$deb" >/tmp/install.log 2>&1 || { cat /tmp/install.log; fail "apt-get install failed"; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version}, ${Installed-Size} KiB' quorlin)," \
  "with $(grep -c '^Setting up ' /tmp/install.log) packages set up"
dpkg -L quorlin >/tmp/package.files
for f in /usr/bin/quorlin /usr/share/applications/io.github.quorlin.Quorlin.desktop \
  /usr/share/metainfo/io.github.quorlin.Quorlin.metainfo.xml /usr/share/man/man1/quorlin.1.gz \
  /usr/share/icons/hicolor/256x256/apps/io.github.quorlin.Quorlin.png /usr/share/doc/quorlin/copyright; do
  [ -f "$f" ] || fail "not installed: $f"
done
[ "$(command -v quorlin)" = /usr/bin/quorlin ] || fail "quorlin is not on the PATH"

# The program as a user starts it; the checker outside ends it with Escape.
LIBGL_ALWAYS_SOFTWARE=1 quorlin
code=$?
echo "exit code $code"

# shellcheck disable=SC2086
apt-get $apt_opts purge -y -qq quorlin >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; fail "apt-get purge failed"; }
dpkg-query -W -f='${Status}' quorlin 2>/dev/null | grep -q installed && fail "still known to dpkg after the purge"
left=""
while read -r f; do
  [ -d "$f" ] && continue # directories the system shares stay
  [ -e "$f" ] && left="$left $f"
done </tmp/package.files
[ -z "$left" ] || fail "left after the purge:$left"
named=$(find / -xdev \( -path /src -o -path /pkg -o -path /proc -o -path /sys \) -prune -o -iname '*quorlin*' -print)
[ -z "$named" ] || fail "left after the purge: $named"
echo "purged: none of its $(wc -l </tmp/package.files) paths is left but shared directories," \
  "and no file named after it"
[ "$code" = 0 ] || exit 1
