#!/usr/bin/env bash
# The settings window against a running keyboard on an Xvfb display, in a
# D-Bus session with the accessibility bus (settings_window.py).
set -euo pipefail
bin=$1 build=$2 data=$3 work=$4 python=$5
rm -rf "$work"
mkdir -p "$work/run"
chmod 700 "$work/run"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
unset NO_AT_BRIDGE

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids=($!)
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$work/display")"

"$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" >"$work/keyboard.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  [ -S "$work/run/quillet-desktop/settings-$DISPLAY" ] && break
  sleep 0.05
done
[ -S "$work/run/quillet-desktop/settings-$DISPLAY" ] || { echo "FAILED: the keyboard did not start"; cat "$work/keyboard.log"; exit 1; }

dbus-run-session -- "$python" "$(dirname "$0")/settings_window.py" "$bin" "$work/root" "$work/window.png"
