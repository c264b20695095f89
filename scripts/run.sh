#!/usr/bin/env bash
# Builds the programs (not the tests, benchmarks or fuzz targets) and runs
# the handheld in a window. On first use of its
# device root the package is installed and the device booted. Without a
# display the demo script runs headless instead and leaves its screenshots
# in out/demo/.
#   scripts/run.sh [handheld options]
#   scripts/run.sh --desktop [quillet-desktop options]   the keyboard on this X desktop
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
# The test command's configuration: it then builds only what this did not.
bash scripts/configure.sh build
cmake --build build -j "$(nproc)" --target programs

if [ "${1:-}" = "--desktop" ]; then
  shift
  exec build/bin/quillet-desktop "$@"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  build/bin/handheld "$@" || status=$?
  # 3: no display could be opened after all; fall through to the demo.
  [ "$status" -ne 3 ] && exit "$status"
fi

echo "No display here: running the demo script headless."
out="$PWD/out/demo"
rm -rf "$out"
mkdir -p "$out"
(cd "$out" && "$OLDPWD/build/bin/handheld" --headless --root "$out/root" --script "$OLDPWD/device/demo/demo.script")
echo "The demo's screenshots are in $out:"
ls "$out"/*.png
