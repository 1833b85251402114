#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  liblxi-dev libtirpc-dev
  xvfb xauth
  # The Debian package (cpack -G DEB) and its check.
  dpkg-dev file desktop-file-utils
)
# Wanted, not needed: the export check runs with numpy and is skipped without it.
optional=(python3-numpy)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
wanted=()
for p in "${optional[@]}"; do
  installed "$p" || wanted+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  if [ ${#wanted[@]} -gt 0 ]; then
    { $SUDO apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null 2>&1 &&
      echo "install-deps: installed ${wanted[*]}"; } ||
      echo "install-deps: ${wanted[*]} not installed (optional)"
  fi
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
$SUDO apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null 2>&1 ||
  echo "install-deps: ${wanted[*]} not installed (optional)"
