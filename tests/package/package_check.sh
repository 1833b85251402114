#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what it holds and that its programs find
# their manual where the package puts it.
# Usage: package_check.sh SOURCE_DIR BUILD_DIR VERSION with-gui|without-gui
set -euo pipefail
src=$1 build=$2 version=$3 gui=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_check: $*" >&2; exit 1; }
trap 'echo "package_check: failed at line $LINENO" >&2' ERR

"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/zentra-pulse_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work")"

# Every file the package should hold: programs, manual, the pictures it names, the share/ tree.
programs=(zentra-pulse-cli zentra-pulse-sim)
[ "$gui" = with-gui ] && programs+=(zentra-pulse)
{
  printf 'usr/bin/%s\n' "${programs[@]}"
  (cd "$src/docs/help" && find . -type f | sed 's|^\./|usr/share/zentra-pulse/help/|')
  { grep -ho '\.\./screenshots/[^"]*' "$src"/docs/help/*.html || true; } |
    sed 's|^\.\./|usr/share/zentra-pulse/|'
  (cd "$src" && find share -type f | sed 's|^|usr/|') |
    awk -v gui="$gui" 'gui == "with-gui" || !/^usr\/share\/(applications|icons)\//'
} | sort -u >"$work/want"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort >"$work/have"
diff -u "$work/want" "$work/have" >&2 || fail "package contents differ from the expected (- missing, + extra)"

fields=$(dpkg-deb -f "$deb" Package Version Section)
[ "$fields" = "Package: zentra-pulse
Version: $version
Section: science" ] || fail "control fields: $fields"
# Taken from the programs' libraries, so the ones they link must be named.
depends=$(dpkg-deb -f "$deb" Depends)
names=" $(sed 's/([^)]*)//g; s/,/ /g' <<<"$depends") "
for lib in libc6 libstdc++6 liblxi1 libtirpc3 libqt6core6; do
  [[ "$names" == *" $lib "* ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root"
if [ "$gui" = with-gui ]; then
  desktop-file-validate "$work/root/usr/share/applications/zentra-pulse.desktop" ||
    fail "desktop entry is not valid"
fi
# The build tree's prefix is not the package's: the programs must still find the manual.
root=$(cd "$work/root" && pwd -P)
help=$(cd "$work" && "$root/usr/bin/zentra-pulse-cli" help)
[ "$help" = "help -> $root/usr/share/zentra-pulse/help/zentra-pulse.html (topic 1114)" ] ||
  fail "installed manual not found: $help"
echo "package_check: $(basename "$deb") holds $(wc -l <"$work/have") files; Depends: $depends"
