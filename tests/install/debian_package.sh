#!/usr/bin/env bash
# Makes the Debian package, checks its contents and lintian's verdict, and
# runs the programs from the package's files unpacked into a scratch folder.
set -euo pipefail
build=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
version=$(sed -n 's/^"\(.*\)"$/\1/p' "$build/program/VersionText.inc")
. "$(dirname "$0")/programs.sh"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/quillet_*_amd64.deb)

dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
for path in ./usr/bin/quillet-desktop ./usr/bin/handheld ./usr/bin/quillet-calc ./usr/bin/quillet-date \
    ./usr/lib/quillet/libQuillet.so ./usr/lib/quillet/libplatform.so ./usr/share/quillet/package.list \
    ./usr/share/applications/quillet-desktop.desktop ./etc/xdg/autostart/quillet-desktop.desktop \
    ./usr/share/icons/hicolor/scalable/apps/quillet-desktop.svg \
    ./usr/share/metainfo/io.github.quillet.Desktop.metainfo.xml ./usr/share/man/man1/quillet-desktop.1.gz \
    ./usr/share/doc/quillet/copyright; do
  grep -qxF "$path" "$work/contents" || { echo "FAILED: the package has no $path"; exit 1; }
done
# The system's font, not a copy.
if grep -i '\.ttf$' "$work/contents"; then echo "FAILED: the package carries a font"; exit 1; fi
depends=$(dpkg-deb --field "$deb" Depends)
for wanted in fonts-dejavu-core libc6 libx11-6; do
  case ", $depends," in
    *", $wanted"[,\ ]*) ;;
    *) echo "FAILED: the package does not depend on $wanted ($depends)"; exit 1 ;;
  esac
done

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { echo "FAILED: lintian"; cat "$work/lintian.log"; exit 1; }

dpkg-deb -x "$deb" "$work/unpacked"
# /etc's entry sits beside usr/ in the package: put it where a prefix has it.
mkdir -p "$work/unpacked/usr/etc"
mv "$work/unpacked/etc/xdg" "$work/unpacked/usr/etc/"
check_programs "$work/unpacked/usr" "$version"
echo "ok: the Debian package"
