#!/usr/bin/env bash
# Compares quillet-desktop with the Wayland on-screen keyboards Debian
# packages (wvkbd, squeekboard), one after the other in one headless sway:
# time from the start to the first frame (the keyboard's room taken from the
# window in front), resident memory (VmRSS) a second later, and the time
# from the button event to the key at a text field (committed text or a
# key event), as bench_wayland_probe measures them. squeekboard runs in a
# D-Bus session of its own. As root, everything runs as a user made for it.
#   bash bench/desktop/compare_wayland.sh [--install] [--runs N] [TAPS]
# --install installs the other keyboards through apt-get; those missing are
# skipped. Each keyboard is started N times (5), TAPS taps (20) each; the
# figures are the medians of the runs. Needs a Release build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
  --install)
    sudo_=(); [ "$(id -u)" -eq 0 ] || sudo_=(sudo)
    "${sudo_[@]}" apt-get install -y -qq --no-install-recommends wvkbd squeekboard dbus || true
    shift ;;
  --runs) runs=$2; shift 2 ;;
  *) break ;;
  esac
done
taps=${1:-20}
[ -x build/bin/bench_wayland_probe ] || { echo "build first: cmake --build build" >&2; exit 1; }
prefix=$PWD/build work=$PWD/build/wayland-compare
# shellcheck source=../../tests/desktop/wayland_session.sh
source tests/desktop/wayland_session.sh
cp build/bin/bench_wayland_probe "$area/bin/"
chown "$user" "$area/bin/bench_wayland_probe"
start_sway
# The keyboard's files installed once, and kept shown without a text field.
as "$area/bin/quillet-desktop" --root "$area/home/root" --set AutoShow=0 >/dev/null

# probe NAME X Y ASPECT PROCESS COMMAND...: one run; X, Y are where the key
# a is, as fractions of the keyboard's panel, which is ASPECT times as wide
# as it is high and centred (0: as wide as the output); PROCESS names the
# keyboard's process when COMMAND is a wrapper ("" when it is the keyboard).
probe() {
  local name=$1 x=$2 y=$3 aspect=$4 process=$5
  shift 5
  as env PROBE_PROCESS="$process" "$area/bin/bench_wayland_probe" "$name" "$x" "$y" "$taps" "$aspect" -- "$@" \
    2>>"$area/probe.log" || true
}
results=$area/results
: >"$results"
for run in $(seq "$runs"); do
  # The panel's picture is 240 x 100 (the keys under the suggestions' strip).
  probe quillet-desktop 0.158 0.6 2.4 "" "$area/bin/quillet-desktop" --root "$area/home/root" >>"$results"
  if command -v wvkbd-mobintl >/dev/null; then
    probe wvkbd 0.143 0.583 0 "" wvkbd-mobintl >>"$results"
  fi
  if command -v squeekboard >/dev/null; then
    # squeekboard shows itself when asked on the session bus: asked as
    # soon as it answers there, so that its start is counted to the frame.
    probe squeekboard 0.05 0.5 0 squeekboard dbus-run-session -- sh -c \
      'squeekboard & until gdbus call --session --dest sm.puri.OSK0 --object-path /sm/puri/OSK0 \
         --method sm.puri.OSK0.SetVisible true >/dev/null 2>&1; do sleep 0.01; done; wait' >>"$results"
  fi
done
awk -v runs="$runs" '
  $2 !~ /^(map_ms|rss_kb|press_to_key_us|release_to_key_us)$/ { next }
  { values[$1 " " $2] = values[$1 " " $2] " " $3; count[$1 " " $2]++ }
  END {
    for (key in values) {
      n = split(values[key], v, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      printf "%s %s (median of %d)\n", key, v[int((n + 1) / 2)], n
    }
  }' "$results" | sort
