#!/usr/bin/env bash
# Builds the programs and installs them.
#   scripts/install.sh                the Debian package, installed with apt-get (as root or through sudo)
#   scripts/install.sh --prefix DIR   into DIR (bin/, lib/quillet/, share/...), e.g. ~/.local, without root
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=
if [ "${1:-}" = "--prefix" ]; then
  [ -n "${2:-}" ] || { echo "usage: $0 [--prefix DIR]" >&2; exit 2; }
  prefix=$2
elif [ -n "${1:-}" ]; then
  echo "usage: $0 [--prefix DIR]" >&2
  exit 2
fi
bash scripts/deps.sh run
bash scripts/configure.sh build
cmake --build build -j "$(nproc)" --target programs packaging_documents
if [ -n "$prefix" ]; then
  cmake --install build --prefix "$prefix"
  exit 0
fi
(cd build && cpack -G DEB >/dev/null)
package=$(ls "$PWD"/build/quillet_*_amd64.deb)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get install -y "$package"
