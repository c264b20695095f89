#!/usr/bin/env bash
# The keyboard on a Wayland compositor: a headless sway, a terminal (foot)
# running `cat` into a file as the text field, wev as a program that reads
# keys, taps through a virtual pointer. sway refuses to run as root: as
# root, the compositor, the clients and the keyboard run as a user made for
# the test. Panel pixels are those of the 240 x 80 layout.
set -euo pipefail
prefix=$1 work=$2
for program in sway foot wev; do
  if ! command -v "$program" >/dev/null; then
    echo "$program is missing (scripts/deps.sh installs it)" >&2
    exit 1
  fi
done
# shellcheck source=wayland_session.sh
source "$(dirname "$0")/wayland_session.sh"

failures=0
pass() { echo "ok: $1"; }
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}
# expect_line NAME WANT: the last line typed into the terminal.
expect_line() {
  local name=$1 want=$2 got=
  for _ in $(seq 200); do
    got=$(tail -n1 "$area/typed" 2>/dev/null || true)
    [ "$got" == "$want" ] && [ "$(tail -c1 "$area/typed" | od -An -c | tr -d ' ')" == '\n' ] && break
    sleep 0.05
  done
  if [ "$got" == "$want" ]; then pass "$name"; else fail "$name: wanted '$want', got '$got'"; fi
}

start_sway
start_keyboard
if hidden; then pass "hidden while no text field has the focus"; else fail "shown at start: $(state)"; fi

start_terminal
if waitfor 10 shown; then pass "shown when a text field takes the focus"; else fail "not shown: $(state)"; fi

tap 128,40 70,24 182,40 182,40 178,24 228,56
expect_line "letters and Return" "hello"
tap 16,56 38,40 38,40 228,56
expect_line "Shift for one letter" "Aa"
tap 38,40 70,24 230,8 228,56
expect_line "BackSpace" "a"
# Settings reach the running keyboard through its socket: French puts é on
# the second digit key; the keypad has €.
if as "$area/bin/quillet-desktop" --root "$area/home/root" --set Languages=French,US; then
  pass "--set through the socket"
else
  fail "--set through the socket"
fi
if as "$area/bin/quillet-desktop" --root "$area/home/root" --set Bogus=1 2>/dev/null; then
  fail "a bad setting is refused"
else
  pass "a bad setting is refused"
fi
sleep 0.3
tap 44,8 46,72 62,70 10,50 228,56
expect_line "characters off the layout (é, €)" "é€"

# The full-screen keyboard: x and Enter typed there (device screen pixels
# of the screen turned to the output's landscape shape, 320 x 240), then
# Send commits the text into the field.
tap 8,8
tap --cover 147,173 302,173 94,47
expect_line "full-screen keyboard's Send" "x"
if waitfor 10 shown; then pass "the panel is back after the full-screen keyboard"; else fail "no panel: $(state)"; fi

# A program without text input takes the focus: the panel goes.
# Line-buffered: the test reads its log while it runs.
run_as stdbuf -oL wev >"$area/wev.log" 2>&1 &
pids+=($!)
if waitfor 10 hidden; then pass "hidden when a window without text input has the focus"; else fail "still: $(state)"; fi
# Always shown, it types keys into that program: Ctrl+c arrives as a key
# with Control held.
as "$area/bin/quillet-desktop" --set AutoShow=0
if waitfor 10 shown; then pass "AutoShow=0 keeps it shown"; else fail "AutoShow=0: $(state)"; fi
# The panel follows the output's size and scale: 960 x 540 at scale 2 is
# 480 x 270 logical pixels, the panel (the keys and the suggestions' strip
# above them; its picture 240 x 100) a third of their height, 216 x 90,
# centred at the bottom.
sway_do output HEADLESS-1 resolution 960x540 scale 2
placed() { [[ $(state) == "$1" ]]; }
if waitfor 10 placed "dock 132 180 216 90 240 100"; then
  pass "follows the output's size and scale"
else
  fail "after the output changed: $(state)"
fi
tap 10,72 78,56
# A press of c while the last modifiers wev was told of hold Control.
ctrl_c() {
  awk '/depressed:/ { control = /Control/ }
       /state: 1 \(pressed\)/ { pressed = 1; next }
       pressed && /sym: c / && control { found = 1 }
       { pressed = 0 }
       END { exit !found }' "$area/wev.log"
}
if waitfor 10 ctrl_c; then pass "Ctrl+c reaches a program as a Ctrl key event"; else fail "Ctrl+c"; fi

# The compositor goes away: the keyboard ends cleanly, and starts again
# from its saved state on a new compositor.
kill "$sway_pid"
if waitfor 10 bash -c "! kill -0 $keyboard 2>/dev/null"; then
  wait "$keyboard" && status=0 || status=$?
  if [ "$status" -eq 0 ]; then pass "the keyboard ends when the compositor goes away"; else fail "exit status $status"; fi
else
  fail "the keyboard still runs without its compositor"
fi
start_sway
start_keyboard
start_terminal
waitfor 10 shown || true
tap 44,8 228,56
expect_line "the saved state is whole after the compositor went away (French kept)" "é"

[ "$failures" -eq 0 ]
