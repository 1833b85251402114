#!/usr/bin/env bash
# Quick start: installs what is missing, builds the release preset and runs Zentra Pulse - the
# window when a display is available, otherwise the main job headless through zentra-pulse-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
# The programs only: the tests are scripts/test.sh's job.
cmake --build --preset release --target zentra-pulse zentra-pulse-cli zentra-pulse-sim
bin=build/release/app

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/zentra-pulse" "$@"
fi

echo "run: no display; running the main job headless with zentra-pulse-cli"
mkdir -p out
# The setup: timing, Calculate, Apply, saved as a configuration file.
"$bin/zentra-pulse-cli" --yes --trace-io out/io-trace.log "$@" \
  set prf 10k set ifbw 1k set width 0 2us calculate apply save out/setup.zpc show \
  >out/main-form.json.tmp
# The echo lines come first; the JSON object starts at the first "{" line.
sed -n '/^{/,$p' out/main-form.json.tmp >out/main-form.json
sed -n '/^{/q;p' out/main-form.json.tmp
rm -f out/main-form.json.tmp
echo "run: main window state written to out/main-form.json"
echo "run: I/O trace written to out/io-trace.log"

# The pulse profile of the recalled setup, with the pulse 1 us into the period and a 100 ns gate.
"$bin/zentra-pulse-cli" --yes --trace-io out/profile-io-trace.log "$@" \
  recall out/setup.zpc set delay 0 1us set width 1 100ns calculate apply \
  profile export s1p out/profile.s1p export prn out/profile.prn plot out/profile.png \
  show-profile >out/profile.json.tmp
sed -n '/^{/,$p' out/profile.json.tmp >out/profile.json
sed -n '/^{/q;p' out/profile.json.tmp
rm -f out/profile.json.tmp
echo "run: profile window state written to out/profile.json, data to out/profile.s1p and"
echo "run: out/profile.prn, plot to out/profile.png, I/O trace to out/profile-io-trace.log"
