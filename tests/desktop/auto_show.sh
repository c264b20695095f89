#!/usr/bin/env bash
# The keyboard shown when a text field takes the focus (--auto-show), on an
# Xvfb display in a D-Bus session with the accessibility bus: a GTK
# program's entries, password entry and button clicked through XTest (as a
# window manager would, the click also gives its window the input focus),
# the panel tapped, and at last the accessibility bus killed under it.
set -euo pipefail
bin=$1 build=$2 data=$3 work=$4 python=$5
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${AUTO_SHOW_SESSION:-}" ]; then
  rm -rf "$work"
  mkdir -p "$work/run" "$work/texts"
  chmod 700 "$work/run"
  # shellcheck source=x_session.sh
  source "$here/x_session.sh"
  start_xvfb 1024x768x24
  # With no accessibility bus to ask (no D-Bus session at all), the
  # keyboard says so once and stays shown.
  env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/no-bus" \
    "$bin/quillet-desktop" --auto-show --root "$work/no-bus-root" --build "$build" --data "$data" \
    >"$work/no-bus.log" 2>&1 &
  lonely=$!
  no_bus=0
  if ! "$bin/quillet-desktop-tap" --where >/dev/null; then
    echo "FAILED: with no bus the panel is not shown"
    no_bus=1
  fi
  if [ "$(grep -c "accessibility bus" "$work/no-bus.log")" -ne 1 ]; then
    echo "FAILED: with no bus, that is not said once: $(cat "$work/no-bus.log")"
    no_bus=1
  fi
  XDG_RUNTIME_DIR="$work/run" "$bin/quillet-desktop" --quit
  wait "$lonely" || { echo "FAILED: with no bus the keyboard ended with $?"; no_bus=1; }
  AUTO_SHOW_SESSION=1 dbus-run-session -- bash "$0" "$@"
  exit $no_bus
fi

export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
unset NO_AT_BRIDGE
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The accessibility bus of this session, started through the session bus
# as a desktop starts it; its launcher's process, that the test can take
# the bus away again.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
launcher=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus | awk '/uint32/ { print $2 }')

"$bin/quillet-desktop" --auto-show --root "$work/root" --build "$build" --data "$data" >"$work/keyboard.log" 2>&1 &
keyboard=$!
pids+=("$keyboard")
for _ in $(seq 300); do
  [ -S "$work/run/quillet-desktop/settings-$DISPLAY" ] && break
  sleep 0.05
done
"$bin/quillet-desktop-tap" --hidden || fail "the keyboard starts shown"

"$python" "$here/focus_app.py" "$work/places.json" "$work/texts" >"$work/app.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  [ -s "$work/places.json" ] && break
  sleep 0.05
done
[ -s "$work/places.json" ] || { echo "FAILED: the test program did not start"; cat "$work/app.log"; exit 1; }

# click NAME: gives the widget's window the input focus and clicks it.
click() {
  "$python" - "$work/places.json" "$1" <<'PY'
import ctypes, json, sys
x, y = json.load(open(sys.argv[1]))[sys.argv[2]]
xlib = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
root = xlib.XDefaultRootWindow(display)
xtst.XTestFakeMotionEvent(ctypes.c_void_p(display), -1, x, y, 0)
xlib.XSync(ctypes.c_void_p(display), 0)
ulong, integer, uint = ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
r, child = ulong(), ulong()
rx, ry, wx, wy, mask = integer(), integer(), integer(), integer(), uint()
xlib.XQueryPointer(ctypes.c_void_p(display), ulong(root), ctypes.byref(r), ctypes.byref(child), ctypes.byref(rx),
                   ctypes.byref(ry), ctypes.byref(wx), ctypes.byref(wy), ctypes.byref(mask))
if child.value:
    xlib.XSetInputFocus(ctypes.c_void_p(display), child, 2, 0)  # RevertToParent, CurrentTime
xtst.XTestFakeButtonEvent(ctypes.c_void_p(display), 1, 1, 0)
xtst.XTestFakeButtonEvent(ctypes.c_void_p(display), 1, 0, 0)
xlib.XSync(ctypes.c_void_p(display), 0)
xlib.XCloseDisplay(ctypes.c_void_p(display))
PY
}
# shown_at WHAT EDGE: the panel is shown, docked at EDGE (top or bottom).
shown_at() {
  local place
  if ! place=$("$bin/quillet-desktop-tap" --where); then
    fail "$1: the panel is not shown"
    return
  fi
  read -r _ y _ _ <<<"$place"
  if [ "$2" = top ] && [ "$y" -ne 0 ]; then fail "$1: the panel is not at the top ($place)"; fi
  if [ "$2" = bottom ] && [ "$y" -eq 0 ]; then fail "$1: the panel is not at the bottom ($place)"; fi
}
hidden() {
  "$bin/quillet-desktop-tap" --hidden || fail "$1: the panel stays shown"
}
# text_is NAME WANT: what the entry NAME holds.
text_is() {
  local got=""
  for _ in $(seq 100); do
    got=$(cat "$work/texts/$1" 2>/dev/null || true)
    [ "$got" = "$2" ] && return
    sleep 0.05
  done
  fail "the entry $1 holds '$got', not '$2'"
}
tap() {
  "$bin/quillet-desktop-tap" "$@" || fail "the panel cannot be tapped"
}
hello=(128,40 70,24 182,40 182,40 178,24 120,72)
quiet=(34,24 142,24 160,24 70,24 106,24 120,72)

started=$(date +%s%N)
click entry
shown_at "a text entry clicked" bottom
echo "the panel showed $((($(date +%s%N) - started) / 1000000)) ms after the click"
tap "${hello[@]}"
text_is entry "hello "

click button
hidden "the button clicked"

click password
shown_at "the password entry clicked" bottom
tap "${quiet[@]}"
text_is password "quiet "

# The low entry lies under the shown panel: clicked once the panel hid.
click button
hidden "the button clicked after the password"
click low
shown_at "an entry under the panel clicked" top
click button
hidden "the button clicked after the low entry"
click entry
shown_at "the text entry clicked again" bottom

# The accessibility bus goes away: the keyboard says so once, stays shown
# and goes on typing.
children=()
for stat in /proc/[0-9]*/stat; do
  read -r pid _ _ parent _ <"$stat" 2>/dev/null || continue
  [ "$parent" = "$launcher" ] && children+=("$pid")
done
kill "${children[@]}" "$launcher" 2>/dev/null || true
for _ in $(seq 100); do
  grep -q "accessibility bus went away" "$work/keyboard.log" && break
  sleep 0.05
done
[ "$(grep -c "accessibility bus" "$work/keyboard.log")" -eq 1 ] ||
  fail "the bus's going is not said exactly once: $(cat "$work/keyboard.log")"
click button
sleep 1
shown_at "the button clicked with no bus" bottom
click entry
tap 38,40
text_is entry "hello a"
kill -0 "$keyboard" || fail "the keyboard ended without its bus"

# Ended normally, the keyboard saves what it learned: the entry's word,
# nothing of the password's.
"$bin/quillet-desktop" --quit
wait "$keyboard" || fail "the keyboard ended with $?"
learned="$XDG_DATA_HOME/quillet-desktop/learned-english.txt"
grep -q hello "$learned" 2>/dev/null || fail "the entry's word was not learned: $(cat "$learned" 2>/dev/null)"
if grep -q quiet "$learned" 2>/dev/null; then fail "the password's word was learned"; fi

if [ "$failures" -ne 0 ]; then
  echo "--- keyboard"
  cat "$work/keyboard.log"
  exit 1
fi
echo "auto-show: all passed"
