#!/usr/bin/env bash
# Builds the handheld and takes the README's screenshots again: every
# docs/screenshots/*.script runs headless in a fresh device and leaves the
# pictures its "shot" lines name in docs/screenshots/. A "#!" line in a
# script gives extra handheld options (e.g. #! --screen 480x640 --dpi 192).
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/configure.sh build
cmake --build build -j "$(nproc)" --target programs
shots="$PWD/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$shots"/*.script; do
  name=$(basename "$script" .script)
  read -r -a extra <<< "$(sed -n 's/^#!//p' "$script" | tr '\n' ' ')"
  (cd "$shots" && "$OLDPWD/build/bin/handheld" --headless --root "$work/$name" \
      "${extra[@]}" --script "$script" >/dev/null)
  echo "$name: done"
done
ls "$shots"/*.png
