#!/usr/bin/env bash
# Makes docs/desktop-wayland.png: quillet-desktop on Wayland typing into a
# terminal, in a headless sway (needs sway, foot and grim: scripts/deps.sh;
# builds first).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target quillet-desktop quillet-desktop-tap >/dev/null
prefix=$PWD/build work=$PWD/build/wayland-shot
# shellcheck source=../tests/desktop/wayland_session.sh
source tests/desktop/wayland_session.sh
sed -i 's/resolution 720x480/resolution 960x600/' "$area/sway.config"
start_sway
start_keyboard
start_terminal bash --norc
waitfor 10 shown
# e c h o, space, h e l l o, Shift and d for D, then Return.
tap 70,24 78,56 128,40 178,24 150,72 128,40 70,24 182,40 182,40 178,24 150,72 16,56 70,40 233,40
sleep 0.5
as grim "$area/shot.png"
cp "$area/shot.png" docs/desktop-wayland.png
echo "wayland-shot: wrote docs/desktop-wayland.png"
