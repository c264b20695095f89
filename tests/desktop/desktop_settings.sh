#!/usr/bin/env bash
# quillet-desktop --set, --get and --list-settings against a keyboard that
# runs on an Xvfb display, then against its saved files once it has ended:
# each --set gets the running keyboard's verdict (its exit code and its
# reason on stderr), and a refused one changes nothing.
set -euo pipefail
bin=$1 build=$2 data=$3 work=$4
rm -rf "$work"
mkdir -p "$work/run"
chmod 700 "$work/run"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/share"

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
start_xvfb 1024x768x24

failures=0
desktop() { "$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" "$@"; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The program's own lines of its stderr (a sanitizer build adds its report).
reason() { grep '^quillet-desktop: ' "$work/stderr" || true; }
# set WANT_CODE WANT_STDERR SETTINGS...: one --set and its verdict.
set_case() {
  local want_code=$1 want_error=$2 code=0
  shift 2
  desktop --set "$@" 2>"$work/stderr" >/dev/null || code=$?
  local got_error
  got_error=$(reason)
  if [ "$code" != "$want_code" ] || [ "$got_error" != "$want_error" ]; then
    fail "--set $*: wanted $want_code '$want_error', got $code '$got_error'"
  else
    echo "ok: --set $*"
  fi
}
# get WANT NAME...: the values --get prints, one a line, or its refusal.
get_case() {
  local want=$1 got
  shift
  got=$(desktop --get "$@" 2>"$work/stderr") || got=$(reason)
  if [ "$got" != "$want" ]; then
    fail "--get $*: wanted '$want', got '$got'"
  else
    echo "ok: --get $* is $(echo "$got" | tr '\n' ' ')"
  fi
}

"$bin/quillet-desktop" --root "$work/root" --build "$build" --data "$data" >"$work/keyboard.log" 2>&1 &
keyboard=$!
pids+=("$keyboard")
for _ in $(seq 200); do
  [ -S "$work/run/quillet-desktop/settings-$DISPLAY" ] && break
  sleep 0.05
done

get_case $'blue\n0' SkinName KeySoundOn
set_case 1 "quillet-desktop: unknown setting 'Bogus'" Bogus=1
set_case 1 "quillet-desktop: there is no language 'Klingon'" Languages=Klingon
set_case 1 "quillet-desktop: RepeatRate takes a whole number from 1 to 50, not '0'" RepeatRate=0
set_case 1 "quillet-desktop: a quotation mark is not closed" 'KeyFontName="DejaVu'
set_case 1 "quillet-desktop: the skin 'nosuch' cannot be loaded" SkinName=nosuch
set_case 1 "quillet-desktop: KeyFontSize takes a whole number from 6 to 64, not '99999999'" KeyFontSize=99999999
get_case $'blue\n13\n6' SkinName KeyFontSize RepeatRate
set_case 0 "" SkinName=graphite KeySoundOn=1 Languages=French,US
get_case $'graphite\n1\nFrench,US' SkinName KeySoundOn Languages
# A bad setting beside good ones: none is kept.
set_case 1 "quillet-desktop: there is no key sound 'nosuch'" KeySoundOn=0 KeySoundName=nosuch
get_case "1" KeySoundOn
set_case 0 "" PanelEdge=Top
get_case "Top" PanelEdge
get_case "quillet-desktop: unknown setting 'Bogus'" Bogus
# The preferences file cannot be written: a folder stands in its place.
prefs="$work/root/Norvane Keyboard/preferences.ini"
mv "$prefs" "$work/preferences.ini.kept"
mkdir "$prefs"
set_case 1 "quillet-desktop: the preferences file cannot be written" RepeatRate=9
rmdir "$prefs"
mv "$work/preferences.ini.kept" "$prefs"
get_case "6" RepeatRate

list=$(desktop --list-settings)
for line in $'SkinName\tskin\tblue|graphite\tblue\tSkin' $'KeySoundOn\tswitch\t0|1\t0\tKey sound' \
  $'RepeatDelay\tnumber\t100..3000\t400\tRepeat delay'; do
  grep -qxF "$line" <<<"$list" || fail "--list-settings lacks '$line'"
done

# The dock moved to the top of the screen (centred: a third of the
# screen's height is narrower than the screen).
if ! "$bin/quillet-desktop-tap" --where | grep -Eq '^[0-9]+ 0 '; then
  fail "the panel is not at the top: $("$bin/quillet-desktop-tap" --where)"
fi

# The autotext list: read, replaced whole, refused whole.
desktop --autotext | grep -qxF $'btw\tby the way' || fail "--autotext lacks btw"
printf 'brb\tbe right back\nqd\tquillet-desktop\n' | desktop --set-autotext - || fail "--set-autotext refused a good list"
[ "$(desktop --autotext)" = $'brb\tbe right back\nqd\tquillet-desktop' ] || fail "--autotext: $(desktop --autotext)"
code=0
printf 'brb\tagain\nBRB\ttwice\n' | desktop --set-autotext - 2>"$work/stderr" || code=$?
[ "$code" = 1 ] && [ "$(reason)" = "quillet-desktop: the abbreviation 'BRB' is there twice" ] ||
  fail "a doubled abbreviation: $code $(reason)"
code=0
printf 'no tab here\n' | desktop --set-autotext - 2>"$work/stderr" || code=$?
[ "$code" = 1 ] || fail "a line without a tab was taken"
[ "$(desktop --autotext | head -n1)" = $'brb\tbe right back' ] || fail "a refused list changed the list"

# The panel's menu (the other button), in panel pixels of the 240 x 80
# layout: Settings and the other edge above, Hide and Quit below.
menu() { "$bin/quillet-desktop-tap" --button 3 120,40 && "$bin/quillet-desktop-tap" "$1"; }
menu 180,20
for _ in $(seq 100); do
  "$bin/quillet-desktop-tap" --where | grep -Eqv '^[0-9]+ 0 ' && break
  sleep 0.05
done
"$bin/quillet-desktop-tap" --where | grep -Eqv '^[0-9]+ 0 ' || fail "the menu did not move the panel to the bottom"
get_case "Bottom" PanelEdge
if [ -x "$bin/quillet-settings" ]; then
  menu 60,20
  window=
  for _ in $(seq 100); do
    window=$(pgrep -f "quillet-settings --root $work/root" || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  if [ -n "$window" ]; then
    echo "ok: the menu opens the settings window"
    kill "$window"
  else
    fail "the menu did not open the settings window"
  fi
fi
menu 60,60
"$bin/quillet-desktop" --root "$work/root" --set PanelEdge=Top >/dev/null
"$bin/quillet-desktop-tap" --hidden || fail "the menu did not hide the panel"
# A second start shows it again, where the setting has it now.
"$bin/quillet-desktop" --root "$work/root"
"$bin/quillet-desktop-tap" --where | grep -Eq '^[0-9]+ 0 ' || fail "the panel is not shown at the top again"

if ! kill -0 "$keyboard" 2>/dev/null; then
  fail "the keyboard ended early"
  cat "$work/keyboard.log"
fi
menu 180,60
code=0
wait "$keyboard" || code=$?
[ "$code" = 0 ] || fail "the menu's Quit ended the keyboard with $code"
[ ! -e "$work/run/quillet-desktop/settings-$DISPLAY" ] || fail "the settings socket was left behind"

# No keyboard runs: the saved values, and the same checks on the files.
get_case $'graphite\n1\nTop' SkinName KeySoundOn PanelEdge
set_case 1 "quillet-desktop: unknown setting 'Bogus'" Bogus=1
set_case 0 "" RepeatDelay=250
get_case "250" RepeatDelay

[ "$failures" -eq 0 ]
