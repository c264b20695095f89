#!/usr/bin/env bash
# Makes docs/settings-window.png: the settings window above the running
# keyboard, on a virtual X screen (builds first; needs GTK 3).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target quillet-desktop quillet-settings quillet-desktop-shot >/dev/null
work=$(mktemp -d)
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x760x24 -nolisten tcp >/dev/null 2>&1 &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
build/bin/quillet-desktop --root "$work/root" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -S "$work/run/quillet-desktop/settings-$DISPLAY" ] && break; sleep 0.05; done
build/bin/quillet-desktop --root "$work/root" --set SkinName=graphite KeySoundOn=1 >/dev/null
build/bin/quillet-settings --root "$work/root" &
pids+=($!)
sleep 2
build/bin/quillet-desktop-shot docs/settings-window.png
echo "settings-shot: wrote docs/settings-window.png"
