#!/usr/bin/env bash
# Installs the Debian packages that a task needs, only those that are missing.
# usage: tools/install-deps.sh build|run|test|check|windows|bench|format|package|arm64|package-check
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C

# appstream: its appstreamcli makes the metadata's releases from NEWS when
# the build is configured.
build_pkgs="cmake g++ make pkg-config zlib1g-dev libsdl2-dev libx11-dev libx11-xcb-dev libxrandr-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libfreetype-dev xfonts-base xfonts-75dpi appstream"
run_pkgs="xvfb x11-utils imagemagick xdotool"
# The desktops of the end-to-end suite: the window managers (dbus-run-session
# gives those that want one a session bus) and Weston with XWayland.
test_pkgs="googletest libgtest-dev xvfb x11-utils x11-xserver-utils imagemagick xdotool openbox
  xserver-xorg-core xserver-xorg-video-dummy
  icewm i3-wm metacity xfwm4 fluxbox pekwm blackbox herbstluftwm twm weston xwayland dbus-daemon mount
  clang-format shellcheck libx11-dev libxtst-dev libxdamage-dev libxpresent-dev mesa-vulkan-drivers clang libclang-rt-14-dev"
# The benchmarks (`make bench`) build the tests' stand-ins and run the soak too.
bench_pkgs="libbenchmark-dev"
# What the configure of a build with the tests looks for, and the checks of
# what the packages carry run (the desktop entry, the metadata, the manual,
# the release history, the pictures): make check, bench and fuzz as well as
# make test.
checks_pkgs="desktop-file-utils appstream libxml2-utils man-db dpkg-dev git"

# The Windows program, cross-built and run under Wine (wine64 alone leaves out
# the loader set-up that the wine package brings).
windows_pkgs="g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine icoutils libxml2-utils"
# The packages (make package) and the checks of what they install.
package_pkgs="nsis dpkg-dev git lintian desktop-file-utils appstream man-db libxml2-utils imagemagick"
# The arm64 Debian package (make package): Debian's cross compilers and the
# arm64 development packages beside this machine's own. The arm64 ones need
# arm64 added to apt's architectures (dpkg --add-architecture), which only
# this group does: make package and make package-check, nothing else.
arm64_pkgs="crossbuild-essential-arm64 libsdl2-dev:arm64 libx11-dev:arm64 libx11-xcb-dev:arm64 libxrandr-dev:arm64
  libgl-dev:arm64 libglu1-mesa-dev:arm64"
# The packages as users meet them (make package-check); the arm64 package
# runs in an arm64 root under qemu's user emulation; the reproducible check
# makes a French locale of its own from the locales package's definitions.
package_check_pkgs="mmdebstrap xvfb x11-utils xdotool imagemagick unzip qemu-user-static arch-test
  locales"
# `make format`: the formatter alone (git lists the sources).
format_pkgs="clang-format git"

case "${1:-}" in
build) want=$build_pkgs ;;
run) want="$build_pkgs $run_pkgs" ;;
test) want="$build_pkgs $test_pkgs $checks_pkgs $windows_pkgs $package_pkgs" ;;
check) want="$build_pkgs $test_pkgs $checks_pkgs" ;;
windows) want="$build_pkgs $windows_pkgs" ;;
bench) want="$build_pkgs $test_pkgs $checks_pkgs $bench_pkgs" ;;
package) want="$build_pkgs $windows_pkgs $package_pkgs" ;;
arm64) want=$arm64_pkgs ;;
package-check) want="$build_pkgs $windows_pkgs $package_pkgs $package_check_pkgs" ;;
format) want=$format_pkgs ;;
*) echo "usage: $0 build|run|test|check|windows|bench|format|package|arm64|package-check" >&2; exit 2 ;;
esac
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=""
for p in $want; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case $status in *"install ok installed"*) ;; *) missing="$missing $p" ;; esac
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
case $missing in *:arm64*)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "adding arm64 to apt's architectures, for the arm64 development packages"
    $sudo dpkg --add-architecture arm64
  fi
  ;;
esac
# Wait for another package manager run to finish instead of failing on its lock.
apt_opts=(-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3)
$sudo env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update -qq
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends $missing
