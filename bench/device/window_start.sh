#!/usr/bin/env bash
# The windowed handheld under a virtual X server: the time from starting the
# program to its window being mapped (the window is mapped with its first
# whole picture of the device), and its resident memory once the window
# shows. Needs Xvfb, xwininfo and xev (Debian: xvfb, x11-utils).
#   bench/device/window_start.sh [HANDHELD] [RUNS]
set -euo pipefail
handheld=${1:-build/bin/handheld}
runs=${2:-5}
display=:$((90 + RANDOM % 100))
work=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The first run makes the device root (and installs the package); the
# counted runs start the program on that root, as a user does.
"$handheld" --root "$work/root" >/dev/null 2>&1 &
first=$!
for _ in $(seq 300); do
  xwininfo -name Handheld 2>/dev/null | grep -q 'IsViewable' && break
  sleep 0.1
done
kill "$first"
wait "$first" 2>/dev/null || true

mapped_ms=()
resident_kb=()
for _ in $(seq "$runs"); do
  # xev reports the map as it happens; the window is the only one mapped.
  coproc events { exec stdbuf -oL xev -root -event substructure; }
  sleep 0.3
  start=$(date +%s%N)
  "$handheld" --root "$work/root" >/dev/null 2>&1 &
  program=$!
  while read -r -t 30 line <&"${events[0]}"; do
    [[ $line == MapNotify* ]] && break
  done
  end=$(date +%s%N)
  kill "$events_PID" 2>/dev/null || true
  mapped_ms+=($(((end - start) / 1000000)))
  sleep 0.5
  resident_kb+=($(awk '/^VmRSS/ {print $2}' "/proc/$program/status"))
  kill "$program"
  wait "$program" 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "time to the mapped window (ms): ${mapped_ms[*]}; median $(median "${mapped_ms[@]}")"
echo "resident memory (MB): $(for kb in "${resident_kb[@]}"; do printf '%d ' $((kb / 1024)); done); median $(($(median "${resident_kb[@]}") / 1024))"
