#!/usr/bin/env bash
# The desktop keyboard follows the X server's keyboard layout: a group
# switch (as Alt+Shift does) or a new layout list (setxkbmap) makes the
# panel show that layout's language when it is one of the user's, and
# with the setting FollowLayout=0 the panel is left alone. Panel pixels are those of the
# 240 x 80 layout; 34,24 is the key in the US q place.
set -euo pipefail
bin=$1 build=$2 data=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share"

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
start_xvfb 1024x768x24 -noreset
# Without -noreset the server would forget the layout when setxkbmap, its
# only client, leaves.
setxkbmap -layout us,ru

failures=0
# expect NAME WANT TAPS...: a new recording client with the focus, the
# taps, then what the client received.
expect() {
  local name=$1 want=$2 got=
  shift 2
  start_sink
  "$bin/quillet-desktop-tap" "$@"
  for _ in $(seq 200); do
    got=$(cat "$work/typed")
    [ "$got" == "$want" ] && break
    sleep 0.05
  done
  if [ "$got" == "$want" ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: wanted '$want', got '$got'"
    failures=$((failures + 1))
  fi
}
# start_keyboard [OPTIONS]: a keyboard of its own, the one running.
keyboard=
start_keyboard() {
  [ -n "$keyboard" ] && kill "$keyboard" 2>/dev/null && wait "$keyboard" 2>/dev/null || true
  "$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" "$@" >>"$work/keyboard.log" 2>&1 &
  keyboard=$!
  pids+=("$keyboard")
}
# The events of a layout change reach the keyboard in its next turn.
settle() { sleep 0.5; }
# shot NAME: the screen, with no recording client on it.
shot() {
  stop_sink
  "$bin/quillet-desktop-shot" "$work/$1.png"
}
# same NAME A B / differ NAME A B: two pictures of the screen compared.
same() {
  if cmp -s "$work/$2.png" "$work/$3.png"; then echo "ok: $1"; else
    echo "FAILED: $1: $2.png and $3.png differ"; failures=$((failures + 1)); fi
}
differ() {
  if ! cmp -s "$work/$2.png" "$work/$3.png"; then echo "ok: $1"; else
    echo "FAILED: $1: $2.png and $3.png are the same"; failures=$((failures + 1)); fi
}

# The user's languages: US and Russian (no keyboard runs: written for the
# next start).
"$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" --set Languages=US,ru
start_keyboard
expect "the first group, us: the US language" "q" 34,24
settle
shot us
# A group switch: the panel's picture is Russian's, as with the Russian
# layout alone, and it types Russian.
"$bin/quillet-desktop-lockgroup" 1
settle
shot second-group
expect "the second group, ru: the Russian language" "й" 34,24
"$bin/quillet-desktop-lockgroup" 0
settle
expect "the first group again: the US language" "q" 34,24
setxkbmap -layout ru
settle
shot ru
expect "a new layout list, ru alone: the Russian language" "й" 34,24
differ "the second group, ru, changes the panel" us second-group
same "the second group shows the Russian language" second-group ru
# German is not one of the user's languages: the panel stays Russian.
setxkbmap -layout de
settle
expect "a layout that is no language of the user's" "й" 34,24
# Back to us, then the keypad and back: the panel still shows the
# layout's language.
# Without -noreset the server would forget the layout when setxkbmap, its
# only client, leaves.
setxkbmap -layout us,ru
settle
expect "back to us" "q" 34,24
setxkbmap -layout ru
settle
expect "the keypad and back" "й" 46,72 10,50 34,24

# With FollowLayout=0, given to the running keyboard, the panel keeps the
# first language of the list (US) on the Russian layout; after a restart
# the saved setting holds.
start_keyboard
settle
"$bin/quillet-desktop" --root "$work/root" --set FollowLayout=0
setxkbmap -layout us,ru
settle
setxkbmap -layout ru
settle
expect "FollowLayout=0 keeps the first language" "q" 34,24
start_keyboard
settle
setxkbmap -layout us,ru
settle
setxkbmap -layout ru
settle
expect "FollowLayout=0 is kept for the next start" "q" 34,24

# With FollowLayout=0 and the second group (ru) in use, the US panel's keys
# still arrive as themselves: none of them may be read through the Russian
# group (q as й, Shift+2 as ", Ctrl and c as Ctrl and с). French puts é on
# the second digit key, which neither group has.
setxkbmap -layout us,ru
settle
"$bin/quillet-desktop-lockgroup" 1
settle
expect "the second group in use: letters and Shift" "qQq" 34,24 16,56 34,24 34,24
expect "the second group in use: a digit and its Shift sign" "2@" 44,8 16,56 44,8
expect "the second group in use: Ctrl and c" "C-c" 10,72 78,56
"$bin/quillet-desktop" --root "$work/root" --set Languages=French,US
settle
expect "the second group in use: a letter neither group has" "é" 44,8
"$bin/quillet-desktop" --root "$work/root" --set Languages=US,ru
settle
# Back on the first group the keys are the first group's again.
"$bin/quillet-desktop-lockgroup" 0
settle
expect "the first group again: letters and Shift" "qQ" 34,24 16,56 34,24

if ! kill -0 "$keyboard" 2>/dev/null; then
  echo "FAILED: the keyboard ended early"; cat "$work/keyboard.log"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
