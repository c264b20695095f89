#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root or through sudo.
#   scripts/deps.sh run    what building and running the programs needs (scripts/run.sh)
#   scripts/deps.sh        that, and what the tests, benchmarks, sanitizer
#                          and fuzz builds and the lint need (scripts/test.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libpng-dev zlib1g-dev libgsl-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
  fonts-tlwg-garuda-ttf fonts-lohit-deva fonts-lohit-beng-bengali fonts-lohit-guru
  fonts-lohit-gujr fonts-lohit-knda fonts-lohit-mlym fonts-lohit-orya fonts-lohit-taml
  fonts-lohit-telu fonts-sil-padauk fonts-lklug-sinhala fonts-sil-abyssinica
  fonts-tibetan-machine fonts-lao
  libsdl2-dev libx11-dev libxtst-dev libxi-dev libxrandr-dev
  libxkbcommon-dev libxkbregistry-dev xkb-data
  libwayland-dev wayland-protocols
  # Following the focus on X11 through the accessibility bus.
  libatspi2.0-dev
  # The settings window, quillet-settings.
  libgtk-3-dev
  # The Debian package's dependencies are read from the libraries (scripts/install.sh).
  file
)
if [ "${1:-}" != run ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format clang-tidy
    xvfb xauth x11-xkb-utils x11-xserver-utils
    # The installed system's checks: the desktop files, the metainfo, the
    # manual pages and the Debian package.
    desktop-file-utils appstream man-db lintian dpkg-dev
    # The Wayland test: a headless compositor, a terminal with text input,
    # a key-event reader, screenshots.
    sway foot wev grim
    # The settings window's test: the accessibility bus in a D-Bus session
    # of its own, and Debian's Python with the AT-SPI binding.
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0
    # The auto-show test's GTK program.
    gir1.2-gtk-3.0
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
