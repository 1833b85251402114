#!/usr/bin/env bash
# Builds the Debian package from a build tree into BUILD_DIR/package-check and compares its control
# fields, its files, the desktop entry's validation and the installed CLI's manual lookup with
# expected/package.txt (ZP_UPDATE_EXPECTED=1 rewrites it). Usage: package_check.sh BUILD_DIR CPACK
work=$(cd "$1" && pwd -P)/package-check expected=$(dirname "$0")/expected/package.txt
rm -rf "$work" && mkdir "$work" || exit 1
"$2" --config "$1/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/zentra-pulse_*.deb) && dpkg-deb -x "$deb" "$work/root"
# Dependency versions follow the build machine's libraries, the names must not.
{
  dpkg-deb -f "$deb" Package Section Depends | sed 's/ ([^)]*)//g'
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}'
  desktop-file-validate "$work/root/usr/share/applications/zentra-pulse.desktop" && echo "valid"
  # The build's configured prefix is not the package's: the manual must be found beside the program.
  (cd "$work" && root/usr/bin/zentra-pulse-cli help) | sed "s|$work|WORK|"
} >"$work/have" 2>&1
[ -z "${ZP_UPDATE_EXPECTED:-}" ] || cp "$work/have" "$expected"
diff -u "$expected" "$work/have"
