#!/usr/bin/env bash
# Runs in user, mount and PID namespaces of its own (check-deb-arm64.sh makes
# them), as their root: gives them a binfmt_misc of their own in which arm64
# programs run through qemu-aarch64-static, unpacks a brand-new arm64 Debian
# 12 root (made once with mmdebstrap and kept as BASE), and runs the package
# check in it. The machine's own binfmt_misc and apt are left as they are.
# usage: arm64-root.sh <work dir> <base tarball> <package.deb> <in-fresh-root.sh>
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
work=$1 base=$2 deb=$3 inner=$4
fail() { echo "arm64 root: $*" >&2; exit 1; }
qemu=/usr/bin/qemu-aarch64-static
[ -x "$qemu" ] || fail "no $qemu (tools/install-deps.sh package-check)"

mount -t proc proc /proc || fail "cannot mount /proc in the PID namespace"
# A binfmt_misc instance of this user namespace (Linux 6.7 and later); F
# opens the emulator now, so that it needs no copy inside the root.
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
  fail "no binfmt_misc of its own in a user namespace (needs Linux 6.7 or later)"
aarch64_magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
aarch64_mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
printf '%s' ":qemu-aarch64:M::$aarch64_magic:$aarch64_mask:$qemu:F" >/proc/sys/fs/binfmt_misc/register ||
  fail "cannot register qemu-aarch64 with binfmt_misc"
echo "arm64 programs run through $qemu (binfmt_misc of this namespace)"

if [ ! -s "$base" ]; then
  # From this machine's apt sources, as a user's machine would have them.
  sources=/etc/apt/sources.list.d/debian.sources
  [ -f "$sources" ] || sources=/etc/apt/sources.list
  echo "making a new arm64 Debian 12 base root (mmdebstrap, under qemu)"
  mmdebstrap --mode=root --variant=apt --architectures=arm64 --include=ca-certificates \
    bookworm "${base%.tar}.new.tar" - <"$sources" >"$work/mmdebstrap.log" 2>&1 ||
    { tail -20 "$work/mmdebstrap.log"; rm -f "${base%.tar}.new.tar"; fail "mmdebstrap failed"; }
  mv "${base%.tar}.new.tar" "$base"
fi
root=$work/root
rm -rf --one-file-system "$root"
mkdir -p "$root"
# Without its device nodes, which a user namespace cannot make: the
# machine's /dev is bound over it below.
tar --exclude='./dev/*' -xf "$base" -C "$root" || fail "cannot unpack $base"
mkdir -p "$root/dev"
[ "$(chroot "$root" dpkg --print-architecture)" = arm64 ] || fail "the root is not arm64"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/pkg" "$root/tmp/.X11-unix"
cp "$deb" "$inner" "$root/pkg/"
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8 DISPLAY="$DISPLAY" \
  chroot "$root" /bin/bash "/pkg/$(basename "$inner")" "/pkg/$(basename "$deb")"
