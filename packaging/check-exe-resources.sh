#!/usr/bin/env bash
# Checks the version information and the application manifest of the built
# Windows program: the version is the project's, the texts name the product
# and its licence, and the manifest asks for no elevation, lists Windows
# Vista to 11 and makes the program DPI aware on every monitor.
# usage: check-exe-resources.sh <quorlin.exe> <version, e.g. 1.0.0>
set -eu
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
[ $# -eq 2 ] || { echo "usage: $0 <quorlin.exe> <version>" >&2; exit 2; }
exe=$1 version=$2
fail() { echo "$exe: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Version information: resource 16, number 1 (VS_VERSION_INFO), US English.
wrestool -x --raw --type=16 --name=1 --language=1033 "$exe" >"$work/version" 2>/dev/null
[ -s "$work/version" ] || fail "no version information (resource 16/1/1033)"
# VS_FIXEDFILEINFO follows its signature 0xFEEF04BD: structure version, then
# the file and product versions as major.minor and patch.build words.
hex=$(od -An -tx1 -v "$work/version" | tr -d ' \n')
rest=${hex#*bd04effe}
[ "$rest" != "$hex" ] || fail "version information without VS_FIXEDFILEINFO"
Word() { # little-endian 16-bit word number $1 after the signature
  local at=$((8 + $1 * 4))
  echo $((16#${rest:at+2:2}${rest:at:2}))
}
IFS=. read -r major minor patch <<<"$version"
fixed="$(Word 1).$(Word 0).$(Word 3).$(Word 2)"
product="$(Word 5).$(Word 4).$(Word 7).$(Word 6)"
[ "$fixed" = "$major.$minor.$patch.0" ] || fail "FILEVERSION $fixed, not $version.0"
[ "$product" = "$major.$minor.$patch.0" ] || fail "PRODUCTVERSION $product, not $version.0"
# The string table: each key is followed by its value (UTF-16 strings).
strings -el "$work/version" >"$work/strings"
Value() { awk -v key="$1" 'found { print; exit } $0 == key { found = 1 }' "$work/strings"; }
[ "$(Value ProductName)" = Quorlin ] || fail "ProductName is '$(Value ProductName)'"
[ "$(Value ProductVersion)" = "$version" ] || fail "ProductVersion is '$(Value ProductVersion)'"
[ "$(Value FileVersion)" = "$version.0" ] || fail "FileVersion is '$(Value FileVersion)'"
[ "$(Value OriginalFilename)" = quorlin.exe ] || fail "OriginalFilename is '$(Value OriginalFilename)'"
Value FileDescription | grep -q . || fail "no FileDescription"
Value LegalCopyright | grep -q 'MIT License' || fail "LegalCopyright names no licence"
grep -qx 040904B0 "$work/strings" || fail "the strings are not US English, Unicode (040904B0)"

# Application manifest: resource 24, number 1 (the one a process starts with).
wrestool -x --raw --type=24 --name=1 --language=1033 "$exe" >"$work/manifest.xml" 2>/dev/null
[ -s "$work/manifest.xml" ] || fail "no application manifest (resource 24/1/1033)"
xmllint --noout "$work/manifest.xml" || fail "the manifest is not well-formed XML"
X() { xmllint --xpath "$1" "$work/manifest.xml" 2>/dev/null || true; }
[ "$(X 'string(/*[local-name()="assembly"]/*[local-name()="assemblyIdentity"]/@version)')" = "$version.0" ] ||
  fail "manifest assemblyIdentity version is not $version.0"
[ "$(X 'string(//*[local-name()="requestedExecutionLevel"]/@level)')" = asInvoker ] ||
  fail "manifest does not run the program as invoked"
for os in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
  4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
  8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  [ "$(X "count(//*[local-name()='supportedOS'][@Id='{$os}'])")" = 1 ] ||
    fail "manifest lacks supportedOS {$os}"
done
[ "$(X 'normalize-space(//*[local-name()="dpiAwareness"])')" = "PerMonitorV2, PerMonitor" ] ||
  fail "manifest dpiAwareness is not 'PerMonitorV2, PerMonitor'"
[ "$(X 'normalize-space(//*[local-name()="dpiAware"])')" = true/pm ] ||
  fail "manifest dpiAware is not true/pm"
echo "$exe: ok (version $fixed, ProductName Quorlin, MIT licence named;" \
  "manifest: asInvoker, Vista to 11, PerMonitorV2 DPI aware)"
