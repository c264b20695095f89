#!/usr/bin/env bash
# Makes docs/desktop.png and docs/desktop-suggestions.png: quillet-desktop
# typing into a terminal, then offering words that begin with "qu", on a
# virtual X screen (needs xterm; builds first).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v xterm >/dev/null || { echo "desktop-shot: needs xterm (apt-get install xterm)" >&2; exit 1; }
cmake --build build --target quillet-desktop quillet-desktop-tap quillet-desktop-shot >/dev/null
work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
# The words it learns and the pictures it draws stay in the picture's own
# folder.
export XDG_DATA_HOME="$work/share" XDG_CACHE_HOME="$work/cache"
xterm -geometry 150x30+0+0 -fa Monospace -fs 14 -e bash --norc &
pids+=($!)
sleep 1
build/bin/quillet-desktop --root "$work/root" >/dev/null 2>&1 &
pids+=($!)
# e c h o, space, h e l l o, Shift and d for D, then Return.
build/bin/quillet-desktop-tap --focus xterm 70,24 78,56 128,40 178,24 150,72 128,40 70,24 182,40 182,40 178,24 150,72 16,56 70,40 233,40
sleep 0.5
build/bin/quillet-desktop-shot docs/desktop.png
# e c h o, space, q u.
build/bin/quillet-desktop-tap 70,24 78,56 128,40 178,24 150,72 34,24 142,24
sleep 0.5
build/bin/quillet-desktop-shot docs/desktop-suggestions.png
echo "desktop-shot: wrote docs/desktop.png and docs/desktop-suggestions.png"
