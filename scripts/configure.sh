#!/usr/bin/env bash
# The build configuration that the run and the test commands share, so
# that the one reuses what the other built: a unity build (the sources of
# each target compile in batches, in half the time of one by one; CI
# machines may have two cores) with warnings as errors.
#   scripts/configure.sh BUILD-FOLDER [CMAKE-OPTION...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
cmake -S . -B "$build" -G Ninja -DQUILLET_WERROR=ON -DCMAKE_UNITY_BUILD=ON "$@" >/dev/null
