#!/usr/bin/env bash
# The full-screen keyboard on a portrait monitor: the device screen stays
# portrait (240 x 320, its portrait skin), Send types what it holds, and the
# close key in the cover's top left corner closes it without sending.
set -euo pipefail
bin=$1 build=$2 data=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
export XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/share"

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
start_xvfb 768x1024x24

failures=0
# check NAME WANT: compares what the client received, once it settles.
check() {
  local name=$1 want=$2 got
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

start_sink --primary one
"$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" >"$work/keyboard.log" 2>&1 &
pids+=($!)
"$bin/quillet-desktop-tap"
"$bin/quillet-desktop-tap" 8,8
# Device pixels of the portrait skin (the tap tool maps them onto the
# monitor's shape): x goes in front of the selection, then Send. On a
# device screen turned to landscape these points would be other keys.
"$bin/quillet-desktop-tap" --cover 173,170 48,225
check "the portrait skin takes the selection and types on Send" "xone"
start_sink --primary two
"$bin/quillet-desktop-tap" 8,8
"$bin/quillet-desktop-tap" --cover 173,170 11,11
"$bin/quillet-desktop-tap" 38,40
check "the close key closes the portrait full-screen keyboard without sending" "a"
[ "$failures" -eq 0 ]
