#!/usr/bin/env bash
# Types into a recording X client through quillet-desktop's window: taps go
# to the keyboard as pointer events, the keys it sends arrive through XTest.
# Panel pixels are those of the 240 x 80 layout.
set -euo pipefail
bin=$1 build=$2 data=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
# The keyboard keeps the host's font matches in the cache folder and the
# words it learns in the data folder.
export XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/share"
learned="$XDG_DATA_HOME/quillet-desktop/learned-english.txt"

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
start_xvfb 1024x768x24

failures=0
# check NAME WANT: compares what the client received.
check() {
  local name=$1 want=$2
  # The keys may still be on their way on a busy machine: wait up to ten
  # seconds for the text to settle on what is wanted.
  local got
  for _ in $(seq 200); do
    got=$(cat "$work/typed")
    [ "$got" == "$want" ] && break
    sleep 0.05
  done
  sleep 0.2
  got=$(cat "$work/typed")
  if [ "$got" == "$want" ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: wanted '$want', got '$got'"
    failures=$((failures + 1))
  fi
}
# expect NAME WANT TAPS...: taps, then compares what the client received.
expect() {
  local name=$1 want=$2
  shift 2
  start_sink
  "$bin/quillet-desktop-tap" "$@"
  check "$name" "$want"
}

# Another program holds the keyboard's selection and never answers for
# it: the keyboard starts all the same.
start_sink --own _QUILLET_DESKTOP
"$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" >"$work/keyboard.log" 2>&1 &
keyboard=$!
pids+=("$keyboard")

# The keyboard follows changes of the keyboard mapping made while it runs
# (XKB's events; no MappingNotify comes), first of all: a new layout, where
# y and z swap places...
"$bin/quillet-desktop-tap" # only waits for the keyboard's window
setxkbmap -layout de
expect "after a new layout" "yzh" 124,24 42,56 128,40
setxkbmap -layout us
# ...two key codes swapped...
xmodmap -e "keycode 38 = s S" -e "keycode 39 = a A"
expect "after two keys swapped" "as" 38,40 56,40
xmodmap -e "keycode 38 = a A" -e "keycode 39 = s S"
# ...and the spare codes another client bound meanwhile, which € (off the
# map) must not take and undo.
taken=$(xmodmap -pke | awk '$1 == "keycode" && NF == 3 { print $2 }' | sort -n | tail -n 4)
for code in $taken; do xmodmap -e "keycode $code = F20"; done
expect "a sign off the map beside codes bound by another client" "€" 46,72 62,70 10,50
for code in $taken; do
  if ! xmodmap -pke | grep -q "^keycode *$code = F20"; then
    echo "FAILED: key code $code, bound by another client, was taken: $(xmodmap -pke | grep "^keycode *$code =")"
    failures=$((failures + 1))
  fi
done
for code in $taken; do xmodmap -e "keycode $code ="; done
expect "the alphabet again" "q" 34,24

expect "letters" "hello" 128,40 70,24 182,40 182,40 178,24
expect "Shift for one letter" "Aa" 16,56 38,40 38,40
expect "Caps Lock stays" "AAa" 14,40 38,40 38,40 14,40 38,40
expect "Ctrl and c" "C-c" 10,72 78,56
expect "Ctrl is released after one key" "C-ca" 10,72 78,56 38,40
expect "autotext" "by the way ," 114,56 106,24 52,24 168,56
# Word suggestions: a word finished twice (by a blank, then by Return) is
# offered first after its first two letters, before the list's words;
# taking it types the rest and a blank.
quillet=(34,24 142,24 160,24 182,40 182,40 70,24 106,24)
expect "a word typed twice is offered and taken" "quillet quillet<Return>quillet " \
  "${quillet[@]}" 120,72 "${quillet[@]}" 230,40 34,24 142,24 suggestion:1
# The list's own words come when nothing was learned: "th" offers "the".
expect "a word of the list taken" "the " 106,24 128,40 suggestion:1
# An empty cell types nothing, and a word cut short by a shortcut (Ctrl
# and c) is not offered.
expect "an empty cell and a shortcut" "C-cqu" 10,72 78,56 34,24 142,24 suggestion:3 suggestion:3
# Turned off, the strip offers nothing and nothing is learned (the file's
# count below stays at three).
"$bin/quillet-desktop" --root "$work/root" --set WordSuggestions=0
expect "suggestions off" "quillet qu" "${quillet[@]}" 120,72 34,24 142,24 suggestion:1
"$bin/quillet-desktop" --root "$work/root" --set WordSuggestions=1
# The keypad: digits, a sign the US map lacks, the Left arrow, then back.
expect "keypad" "1€°<Left>q" 46,72 114,50 62,70 45,50 209,50 10,50 34,24
# The calculator: 2 + 3 =, the result line selected and sent, then back
# to the alphabet.
expect "calculator result sent" "=5q" 65,72 158,50 194,69 176,50 230,40 80,25 230,69 10,50 34,24
# The full-screen keyboard: the client has "two" selected (it owns
# PRIMARY); the full-screen key opens the cover with that text taken, x and
# Enter go in front of it (device screen pixels of the screen turned to the
# monitor's landscape shape, 320 x 240, the landscape skin upright) and Send
# types the whole text into the client once the cover is gone.
start_sink --primary two
"$bin/quillet-desktop-tap" 8,8
"$bin/quillet-desktop-tap" --cover 147,173 302,173 94,47
check "full-screen keyboard takes the selection and types on Send" "x<Return>two"
# Escape closes it without sending: only the dock's key arrives.
start_sink --primary three
"$bin/quillet-desktop-tap" 8,8
"$bin/quillet-desktop-tap" --cover 147,173
"$bin/quillet-desktop-tap" --key Escape
"$bin/quillet-desktop-tap" 38,40
check "Escape closes the full-screen keyboard without sending" "a"
# So does the close key drawn in the cover's top right corner, for a touch
# screen; Del just below it still goes to Tarn: x goes in front of the
# text, Left and Del take it away again, q goes in front and is sent.
start_sink --primary four
"$bin/quillet-desktop-tap" 8,8
"$bin/quillet-desktop-tap" --cover 147,173 227,48 307,48 87,86 94,47
check "a tap just below the close key goes to the full-screen keyboard" "qfour"
start_sink --primary five
"$bin/quillet-desktop-tap" 8,8
"$bin/quillet-desktop-tap" --cover 147,173 309,11
"$bin/quillet-desktop-tap" 38,40
check "the close key closes the full-screen keyboard without sending" "a"
# The dock is back and types again.
expect "the dock after the full-screen keyboard" "a" 38,40
# Settings from the command line reach the running keyboard: French puts
# é on the second digit key, which the US map lacks too.
"$bin/quillet-desktop" --root "$work/root" --set Languages=French,US
sleep 0.5
expect "accented letter after a settings reload" "éa" 44,8 34,24

# A client that asks for the keyboard's selection and is gone before the
# answer costs the keyboard nothing (an X error it reports and survives).
for _ in 1 2 3; do "$bin/quillet-desktop-tap" --vanishing-request; done
expect "typing after requests from vanished windows" "a" 34,24

# A second start hides the running keyboard and a third shows it again;
# each ends at once.
for want in hidden shown; do
  if ! timeout 10 "$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" >>"$work/second.log" 2>&1; then
    echo "FAILED: a second start did not end at once with 0"; cat "$work/second.log"
    failures=$((failures + 1))
  fi
  if [ "$want" == hidden ] && ! "$bin/quillet-desktop-tap" --hidden; then
    echo "FAILED: a second start did not hide the keyboard"
    failures=$((failures + 1))
  fi
done
expect "typing when shown again" "a" 34,24

if ! kill -0 "$keyboard" 2>/dev/null; then
  echo "FAILED: the keyboard ended early"; cat "$work/keyboard.log"
  failures=$((failures + 1))
fi
# --quit ends the running keyboard (with 0, as a close does); with none
# running it says so.
if ! "$bin/quillet-desktop" --quit; then
  echo "FAILED: --quit with a keyboard running"
  failures=$((failures + 1))
fi
status=0
timeout 10 tail --pid="$keyboard" -f /dev/null || true
wait "$keyboard" || status=$?
if [ "$status" -ne 0 ] || kill -0 "$keyboard" 2>/dev/null; then
  echo "FAILED: --quit did not end the keyboard with 0 (status $status)"
  failures=$((failures + 1))
fi
# The words learned are kept in a file of the user's alone, and
# --forget-words deletes them.
if [ "$(stat -c %a "$learned" 2>/dev/null)" != 600 ] || ! grep -q "^3 [0-9]* quillet$" "$learned"; then
  echo "FAILED: the learned words: $(stat -c %a "$learned" 2>&1) $(cat "$learned" 2>&1)"
  failures=$((failures + 1))
fi
if ! "$bin/quillet-desktop" --forget-words || [ -e "$learned" ]; then
  echo "FAILED: --forget-words left $learned"
  failures=$((failures + 1))
fi
if "$bin/quillet-desktop" --quit 2>"$work/quit.log" || ! grep -q "no keyboard runs" "$work/quit.log"; then
  echo "FAILED: --quit with no keyboard running: $(cat "$work/quit.log")"
  failures=$((failures + 1))
fi
# Another program taking the keyboard's selection ends it, and it says so.
"$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" >"$work/keyboard2.log" 2>&1 &
keyboard=$!
pids+=("$keyboard")
"$bin/quillet-desktop-tap"
start_sink --own _QUILLET_DESKTOP
timeout 10 tail --pid="$keyboard" -f /dev/null || true
if kill -0 "$keyboard" 2>/dev/null || ! grep -q "took the keyboard's selection" "$work/keyboard2.log"; then
  echo "FAILED: losing the selection: $(cat "$work/keyboard2.log")"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
