#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the tree, and runs it
# from its new place: --version and --help of every program, the manual
# pages, the desktop files and the metainfo, the handheld's demo headless,
# and the desktop keyboard typing into a client under Xvfb.
set -euo pipefail
build=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
version=$(sed -n 's/^"\(.*\)"$/\1/p' "$build/program/VersionText.inc")
. "$(dirname "$0")/programs.sh"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
mv "$work/prefix" "$work/moved"
prefix=$work/moved

# Nothing in the tree refers to where it was built or installed first.
for folder in "$build" "$source" "$work/prefix"; do
  if grep -rlF "$folder" "$prefix" >"$work/refers"; then
    echo "FAILED: these files name $folder:"; cat "$work/refers"; exit 1
  fi
done

check_programs "$prefix" "$version"

# The installed desktop keyboard types into a client.
# shellcheck source=../desktop/x_session.sh
source "$(dirname "$0")/../desktop/x_session.sh"
start_xvfb 1024x768x24
export XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"

bin=$build/bin
start_sink
# Off by default, the autostart entry's command starts nothing.
"$prefix/bin/quillet-desktop" --root "$work/desktop-root" --autostart
[ ! -e "$work/desktop-root" ] || { echo "FAILED: --autostart started the keyboard while it is off"; exit 1; }
"$prefix/bin/quillet-desktop" --start-on-login yes
"$prefix/bin/quillet-desktop" --root "$work/desktop-root" --autostart >"$work/keyboard.log" 2>&1 &
pids+=($!)
"$build/bin/quillet-desktop-tap" 128,40 70,24 182,40 182,40 178,24
for _ in $(seq 200); do
  [ "$(cat "$work/typed")" = "hello" ] && break
  sleep 0.05
done
got=$(cat "$work/typed")
[ "$got" = "hello" ] || { echo "FAILED: the installed keyboard typed '$got'"; cat "$work/keyboard.log"; exit 1; }
"$prefix/bin/quillet-desktop" --start-on-login no
[ ! -e "$work/config/quillet-desktop/start-on-login" ] || { echo "FAILED: --start-on-login no"; exit 1; }
echo "ok: the moved installation runs"
