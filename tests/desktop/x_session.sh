# shellcheck shell=bash
# The X display a desktop test runs on and its recording client. Source it
# with work (the test's scratch folder) set; it sets a trap that ends every
# process listed in pids when the test leaves.
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT

# start_xvfb SIZE [XVFB OPTIONS]: an Xvfb display of its own with one screen
# of SIZE (e.g. 1024x768x24), exported as DISPLAY once it is up.
start_xvfb() {
  local size=$1
  shift
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$work/display")"
}

# start_sink [TEXTSINK OPTIONS]: a new recording client from bin (in place
# of the one before), with the focus, writing what it receives to
# $work/typed.
sink_pid=
start_sink() {
  stop_sink
  "$bin/quillet-desktop-textsink" "$@" "$work/typed" 2>"$work/sink.log" &
  sink_pid=$!
  pids+=("$sink_pid")
  for _ in $(seq 100); do
    grep -q ready "$work/sink.log" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "the recording client did not start" >&2
  exit 1
}
stop_sink() {
  [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null && wait "$sink_pid" 2>/dev/null || true
  sink_pid=
}
