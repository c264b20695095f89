#!/usr/bin/env bash
# Compares quillet-desktop with the on-screen keyboards Debian packages, in
# one Xvfb under a small window manager (matchbox-window-manager, when
# installed; matchbox-keyboard shows no window without one): time to the
# mapped window, resident memory a second later, and pointer release (or
# press) to the key event in a focused window. onboard runs in a D-Bus
# session of its own (dbus-run-session); its memory is onboard's process
# alone.
#   bash bench/desktop/compare.sh [--install] [--runs N] [TAPS]
# --install installs the other keyboards (onboard, xvkbd, matchbox-keyboard)
# and the window manager through apt-get; those missing are skipped. Each
# keyboard is started N times (5), TAPS taps (20) each (quillet-desktop and
# matchbox-keyboard in turn); the figures are the medians of the runs. Needs
# a Release build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
  --install)
    sudo_=(); [ "$(id -u)" -eq 0 ] || sudo_=(sudo)
    "${sudo_[@]}" apt-get install -y -qq --no-install-recommends onboard xvkbd matchbox-keyboard \
      matchbox-window-manager dbus at-spi2-core || true
    shift ;;
  --runs) runs=$2; shift 2 ;;
  *) break ;;
  esac
done
taps=${1:-20}
probe=build/bin/bench_desktop_probe
[ -x "$probe" ] || { echo "build first: cmake --build build" >&2; exit 1; }
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
if command -v matchbox-window-manager >/dev/null; then
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  wm="under matchbox-window-manager"
else
  echo "matchbox-window-manager not installed: no window manager"
  wm="without a window manager"
fi

# Prints NAME's medians over the runs of its probe lines in FILE.
medians() {
  awk -v name="$1" -v runs="$runs" '
    function median(list, count,   i, j, t, v) {
      split(list, v, " ")
      for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return v[int((count + 1) / 2)]
    }
    $2 == "map_ms" { map = map " " $3; maps++ }
    $2 == "rss_kb" { rss = rss " " $3; rsss++ }
    $2 ~ /_to_key_us$/ { key[$2] = key[$2] " " $3; keys[$2]++ }
    END {
      if (!maps) { printf "%s: no figures\n", name; exit }
      printf "%-18s map %.1f ms, resident %.2f MB", name, median(map, maps), median(rss, rsss) / 1024
      for (k in key) printf ", %s %.0f us", k, median(key[k], keys[k])
      printf " (medians of %d runs)\n", maps
    }' "$2"
}

# The keyboards to compare: NAME FX FY [--title TITLE] -- COMMAND..., the
# letter key as a fraction of the window, one line each in FILE.
: >"$work/keyboards"
: >"$work/later"
keyboard() {
  local file=$1
  shift
  local arguments=("$@") i=0
  while [ "${arguments[i]}" != -- ]; do i=$((i + 1)); done
  command -v "${arguments[i + 1]}" >/dev/null || { echo "$1 not installed" >>"$work/summary"; return 0; }
  printf '%q ' "$@" >>"$file"
  echo >>"$file"
}

# run LINE: one start of the keyboard that LINE names.
run() {
  eval "set -- $1"
  local launch=()
  if [ "$1" = onboard ] && command -v dbus-run-session >/dev/null; then
    launch=(dbus-run-session --)
  fi
  "${launch[@]}" "$probe" "$1" "$2" "$3" "$taps" "${@:4}" 2>&1 </dev/null |
    grep -v -e Gtk -e dbind -e Warning -e xvkbd: -e dbus-daemon -e SpiRegistry | tee -a "$work/$1.runs" || true
}

# The first starts install the keyboard's files and keep the host's font
# matches (in a cache folder of this run's); the figures are of later starts.
export XDG_CACHE_HOME="$work/cache"
build/bin/quillet-desktop --root "$work/quillet" --set RepeatOn=1 >/dev/null 2>&1
"$probe" quillet-desktop 0.40 0.50 1 -- build/bin/quillet-desktop --root "$work/quillet" >/dev/null 2>&1 || true
keyboard "$work/keyboards" quillet-desktop 0.40 0.50 -- build/bin/quillet-desktop --root "$work/quillet"
keyboard "$work/keyboards" matchbox-keyboard 0.30 0.45 --title Keyboard -- matchbox-keyboard
# These two leave the X server changed for every keyboard started after
# them, so they come last, one after the other: xvkbd rewrites the keyboard
# mapping (7 to 10 key symbols a key code), and after onboard the others map
# later and grow larger.
keyboard "$work/later" xvkbd 0.30 0.45 -- xvkbd -no-jump-pointer
keyboard "$work/later" onboard 0.30 0.55 -- onboard

# One start of each of the first keyboards in turn, runs times over: a
# change in the machine's load during the measurement touches them alike.
for _ in $(seq "$runs"); do
  while read -r line; do run "$line"; done <"$work/keyboards"
done
while read -r line; do
  for _ in $(seq "$runs"); do run "$line"; done
done <"$work/later"
cat "$work/later" >>"$work/keyboards"
while read -r line; do
  eval "set -- $line"
  medians "$1" "$work/$1.runs" >>"$work/summary"
done <"$work/keyboards"
echo
echo "$taps taps a run, $wm:"
cat "$work/summary"
