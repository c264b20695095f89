# Shared by the installed-system tests: checks the programs of an installed
# tree at $1 (PREFIX) and fails with a message naming what is wrong.
#   check_programs PREFIX VERSION
check_programs() {
  local prefix=$1 version=$2 program out programs=(handheld quillet-desktop quillet-calc quillet-date)
  # The settings window is built where GTK is installed.
  [ ! -e "$build/bin/quillet-settings" ] || programs+=(quillet-settings)
  for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || { echo "FAILED: $prefix/bin/$program is missing"; return 1; }
    out=$("$prefix/bin/$program" --version) || { echo "FAILED: $program --version exits $?"; return 1; }
    [ "$out" = "$program $version" ] || { echo "FAILED: $program --version says '$out'"; return 1; }
    out=$("$prefix/bin/$program" --help) || { echo "FAILED: $program --help exits $?"; return 1; }
    case "$out" in
      usage:*) ;;
      *) echo "FAILED: $program --help says '$out'"; return 1 ;;
    esac
    MANWIDTH=80 man -l "$prefix/share/man/man1/$program.1.gz" >"$work/$program.man" 2>"$work/$program.man-errors" ||
      { echo "FAILED: man -l $program.1.gz"; cat "$work/$program.man-errors"; return 1; }
    [ ! -s "$work/$program.man-errors" ] || { echo "FAILED: man -l $program.1.gz warns"; cat "$work/$program.man-errors"; return 1; }
    grep -q "^NAME" "$work/$program.man" || { echo "FAILED: $program's manual page has no NAME"; return 1; }
  done
  desktop-file-validate "$prefix/share/applications/quillet-desktop.desktop" || { echo "FAILED: the menu entry"; return 1; }
  if [ -e "$build/bin/quillet-settings" ]; then
    desktop-file-validate "$prefix/share/applications/quillet-settings.desktop" ||
      { echo "FAILED: the settings window's menu entry"; return 1; }
  fi
  desktop-file-validate "$prefix/etc/xdg/autostart/quillet-desktop.desktop" || { echo "FAILED: the autostart entry"; return 1; }
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.quillet.Desktop.metainfo.xml" >"$work/metainfo.log" ||
    { echo "FAILED: the metainfo"; cat "$work/metainfo.log"; return 1; }
  # A headless device from the installed tree: its demo script passes and
  # the installation took its libraries from the tree.
  mkdir -p "$work/demo"
  (cd "$work/demo" && "$prefix/bin/handheld" --headless --root "$work/demo/root" --script "$source/device/demo/demo.script" >"$work/demo.log" 2>&1) ||
    { echo "FAILED: the installed handheld's demo"; cat "$work/demo.log"; return 1; }
  # (The device's file names keep the case they were made with.)
  local dll
  dll=$(find "$work/demo/root" -ipath '*/windows/quillet.dll' | head -n1)
  cmp "$prefix/lib/quillet/libQuillet.so" "$dll" ||
    { echo "FAILED: the device's Quillet.dll is not the installed library"; return 1; }
}
