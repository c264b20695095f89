#!/usr/bin/env bash
# Compares quillet-desktop with the on-screen keyboards Debian packages, in
# one Xvfb run: time to the mapped window, resident memory a second later,
# and pointer release (or press) to the key event in a focused window.
#   bash bench/desktop/compare.sh [--install] [TAPS]
# --install installs the other keyboards (onboard, xvkbd, matchbox-keyboard)
# through apt-get; those missing are skipped. Needs a Release build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${1:-}" = "--install" ]; then
  shift
  sudo_=(); [ "$(id -u)" -eq 0 ] || sudo_=(sudo)
  "${sudo_[@]}" apt-get install -y -qq --no-install-recommends onboard xvkbd matchbox-keyboard || true
fi
taps=${1:-30}
probe=build/bin/bench_desktop_probe
[ -x "$probe" ] || { echo "build first: cmake --build build" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

# A letter key of each keyboard, as a fraction of its window.
# The first start installs the keyboard's files; the figures are of a later start.
build/bin/quillet-desktop --root "$work/quillet" --set RepeatOn=1 >/dev/null 2>&1
"$probe" quillet-desktop 0.53 0.50 "$taps" -- build/bin/quillet-desktop --root "$work/quillet"
peer() {
  command -v "$1" >/dev/null || { echo "$1 not installed"; return 0; }
  "$probe" "$@" 2>&1 | grep -v -e Gtk -e dbind || true
}
peer matchbox-keyboard 0.30 0.45 "$taps" -- matchbox-keyboard
peer xvkbd 0.30 0.45 "$taps" -- xvkbd -no-jump-pointer
peer onboard 0.30 0.55 "$taps" -- onboard
