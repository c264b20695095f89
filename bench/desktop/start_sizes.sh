#!/usr/bin/env bash
# quillet-desktop's start on a screen of its own size, drawn at the factor
# the screen calls for: the time from the start to the mapped window (the
# probe's map_ms) for a first start at that size, whose skin pictures are
# drawn into an empty cache, and for a start at a size it has seen.
#   bash bench/desktop/start_sizes.sh [--runs N] [WIDTHxHEIGHT]
# The screen is 1080 x 1920 by default: the panel is drawn at 4.5 there.
# Each figure is the median of N starts (7). Needs a Release build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=7
if [ "${1:-}" = --runs ]; then runs=$2; shift 2; fi
size=${1:-1080x1920}
probe=build/bin/bench_desktop_probe
[ -x "$probe" ] || { echo "build first: cmake --build build" >&2; exit 1; }
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_CACHE_HOME="$work/cache"
# Installed once, so that only the pictures are new.
build/bin/quillet-desktop --root "$work/root" --get SkinName >/dev/null

start() { "$probe" quillet-desktop 0.53 0.50 1 -- build/bin/quillet-desktop --root "$work/root" 2>/dev/null |
  awk '$2 == "map_ms" { print $3 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for _ in $(seq "$runs"); do
  rm -rf "$XDG_CACHE_HOME"
  start >>"$work/first"
  start >>"$work/known"
done
echo "on $size: first start at the size $(median <"$work/first") ms, at a known size $(median <"$work/known") ms to the mapped window (medians of $runs)"
