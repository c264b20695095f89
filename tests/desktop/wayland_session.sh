# The Wayland session the desktop keyboard's test and screenshot run in:
# a headless sway and the programs in it, all run as the user made for
# the run when it is root (sway refuses root), in a folder of their own
# that holds copies of the programs and data (the build may lie in a folder
# closed to that user). Source it with prefix (a build or an installation:
# bin/, lib/quillet/, share/quillet/) and work set; it sets a trap that ends
# everything it started and removes the folder.
rm -rf "$work"
mkdir -p "$work"
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  user=quillet-wltest
  id "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
area=$(mktemp -d /tmp/quillet-wayland.XXXXXX)
mkdir -p "$area/bin" "$area/lib" "$area/share" "$area/runtime" "$area/home"
cp "$prefix/bin/quillet-desktop" "$prefix/bin/quillet-desktop-tap" "$area/bin/"
cp -rL "$prefix/lib/quillet" "$area/lib/quillet"
cp -rL "$prefix/share/quillet" "$area/share/quillet"
supp=
if [ -n "${LSAN_OPTIONS:-}" ] && [[ $LSAN_OPTIONS =~ suppressions=([^:]*) ]]; then
  supp=${BASH_REMATCH[1]}
  cp "$supp" "$area/lsan.supp"
fi
chown -R "$user" "$area"
chmod 700 "$area/runtime"
cat >"$area/sway.config" <<'CONFIG'
output HEADLESS-1 resolution 720x480 scale 1
xwayland disable
default_border none
CONFIG

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  cp "$area"/*.log "$work/" 2>/dev/null || true
  rm -rf "$area"
}
trap cleanup EXIT

# run_as PROGRAM...: becomes PROGRAM, run as the test's user in the test's
# session (so that `run_as ... &` gives the program's own process id).
run_as() {
  local environment=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$area/home" XDG_RUNTIME_DIR="$area/runtime"
    XDG_CACHE_HOME="$area/home/cache" LANG=C.UTF-8 LD_LIBRARY_PATH="$area/lib/quillet"
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")
  [ -n "${WAYLAND_DISPLAY_NAME:-}" ] && environment+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY_NAME")
  if [ -n "$supp" ]; then
    environment+=(LSAN_OPTIONS="${LSAN_OPTIONS/suppressions=$supp/suppressions=$area/lsan.supp}")
  fi
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups env -i "${environment[@]}" "$@"
  else
    exec env -i "${environment[@]}" "$@"
  fi
}
as() { (run_as "$@"); }

# waitfor SECONDS COMMAND...: until the command succeeds.
waitfor() {
  local tries=$(($1 * 20))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

start_sway() {
  WAYLAND_DISPLAY_NAME=
  run_as sway -c "$area/sway.config" >>"$area/sway.log" 2>&1 &
  sway_pid=$!
  pids+=("$sway_pid")
  local found=
  for _ in $(seq 200); do
    found=$(cd "$area/runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -n1 || true)
    [ -n "$found" ] && break
    sleep 0.05
  done
  [ -n "$found" ] || { echo "sway did not start" >&2; cat "$area/sway.log" >&2; exit 1; }
  WAYLAND_DISPLAY_NAME=$found
}
start_keyboard() {
  run_as "$area/bin/quillet-desktop" --root "$area/home/root" "$@" >>"$area/keyboard.log" 2>&1 &
  keyboard=$!
  pids+=("$keyboard")
  waitfor 20 state_is_any || { echo "the keyboard did not start" >&2; cat "$area/keyboard.log" >&2; exit 1; }
}
# sway_do COMMAND...: a command to the running sway.
sway_do() {
  local ipc
  ipc=$(ls -t "$area"/runtime/sway-ipc.*.sock | head -n1)
  as swaymsg -s "$ipc" "$@" >/dev/null
}
state() { as "$area/bin/quillet-desktop-tap" --state 2>/dev/null; }
state_is_any() { state >/dev/null; }
shown() { [[ $(state) == dock* ]]; }
hidden() { [[ $(state) == hidden ]]; }
tap() { as "$area/bin/quillet-desktop-tap" "$@"; }
# start_terminal [COMMAND...]: a terminal running COMMAND, by default `cat`
# writing what is typed into $area/typed (a line is there once Return was
# typed).
start_terminal() {
  [ $# -gt 0 ] || set -- sh -c "exec cat > '$area/typed'"
  run_as foot -o tweak.grapheme-shaping=no "$@" >>"$area/foot.log" 2>&1 &
  terminal=$!
  pids+=("$terminal")
}
