#!/usr/bin/env bash
# Renders the windows for the documentation.
# Usage: scripts/screenshot.sh [--profile|--traffic] [OUTPUT.png] [BUILD_DIR] [-- zentra-pulse options]
#   without arguments: docs/screenshots/main-window.png, profile-window.png,
#   instrument-traffic.png and the dialogs pulse-generators.png, receiver-gains.png, pulse-configuration.png and about.png
#   OUTPUT.png: the main window only, to that file
#   --profile [OUTPUT.png]: the pulse profile window only, after one sweep of the calculated and
#   applied setup of a 3 us pulse 1 us late through a 100 ns gate
#   (default docs/screenshots/profile-window.png)
#   --traffic [OUTPUT.png]: the main window with the Instrument Traffic view after that sweep
#   (default docs/screenshots/instrument-traffic.png)
set -euo pipefail
cd "$(dirname "$0")/.."
both=0
[ $# -eq 0 ] && both=1
option=--screenshot
default=docs/screenshots/main-window.png
if [ "${1:-}" = "--profile" ]; then
  option=--screenshot-profile
  default=docs/screenshots/profile-window.png
  shift
elif [ "${1:-}" = "--traffic" ]; then
  option=--screenshot-traffic
  default=docs/screenshots/instrument-traffic.png
  shift
fi
out="${1:-$default}"
build="${2:-build/release}"
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
gui="$build/app/zentra-pulse"
if [ ! -x "$gui" ]; then
  cmake --preset release
  cmake --build --preset release --target zentra-pulse
  gui=build/release/app/zentra-pulse
fi

shoot() {  # OPTION FILE [zentra-pulse options]
  local opt="$1" file="$2"
  shift 2
  mkdir -p "$(dirname "$file")"
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$gui" "$opt" "$file" "$@"
  else
    QT_QPA_PLATFORM=offscreen "$gui" "$opt" "$file" "$@"
  fi
  echo "screenshot: $file"
}

shoot "$option" "$out" "$@"
if [ "$both" = 1 ]; then
  shoot --screenshot-profile docs/screenshots/profile-window.png
  for shot in m_ConfigPG:pulse-generators m_ConfigRx:receiver-gains m_PulseConfig:pulse-configuration m_about:about; do
    # The dialog option takes the menu entry before the file.
    shoot --screenshot-dialog "${shot%%:*}" "docs/screenshots/${shot##*:}.png"
  done
  shoot --screenshot-traffic docs/screenshots/instrument-traffic.png
fi
