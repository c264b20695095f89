#!/usr/bin/env bash
# Builds everything and runs the handheld.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/bin/handheld ]; then
  exec build/bin/handheld "$@"
fi
# Until the handheld exists, show that the platform layer works.
exec build/bin/platform_tests
