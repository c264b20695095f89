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

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
start_xvfb 1024x768x24

"$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" >"$work/keyboard.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  [ -S "$work/run/quillet-desktop/settings-$DISPLAY" ] && break
  sleep 0.05
done
[ -S "$work/run/quillet-desktop/settings-$DISPLAY" ] || { echo "FAILED: the keyboard did not start"; cat "$work/keyboard.log"; exit 1; }

dbus-run-session -- "$python" "$(dirname "$0")/settings_window.py" "$bin" "$work/root" "$work/window.png"
