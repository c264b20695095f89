#!/usr/bin/env bash
# Runs a test program on a virtual X server of its own (kept as it is
# between the clients the tests open one after the other), of 24 bits a
# pixel or the depth given.
#   run_under_xvfb.sh [--depth N] PROGRAM [ARGUMENTS...]
set -euo pipefail
depth=24
if [ "${1:-}" == "--depth" ]; then
  depth=$2
  shift 2
fi
work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "1024x768x$depth" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
DISPLAY=":$(head -n1 "$work/display")" "$@"
