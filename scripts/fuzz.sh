#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DQUILLET_FUZZ=ON -DQUILLET_BENCH=OFF -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
# Only the fuzz targets and what they link: the programs and tools are not
# needed here, and CI machines may have two cores.
targets=$(ninja -C build-fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' | sort -u)
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$(nproc)" --target $targets
# The targets run side by side, one a core (each fuzzer is one process on
# one core); each one's last lines are shown once all have ended.
jobs=$(nproc)
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
logs=build-fuzz/logs
rm -rf "$logs"
mkdir -p "$logs"
names=()
for target in build-fuzz/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  names+=("$name")
  corpus="fuzz/corpus/${name#fuzz_}"
  mkdir -p "build-fuzz/corpus/$name"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  (
    status=0
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "build-fuzz/corpus/$name" "${seeds[@]}" \
      >"$logs/$name.log" 2>&1 || status=$?
    echo "$status" >"$logs/$name.status"
  ) &
done
wait
failed=0
for name in "${names[@]}"; do
  status=$(cat "$logs/$name.status" 2>/dev/null || echo 1)
  echo "fuzz: $name for ${seconds}s"
  if [ "$status" = 0 ]; then
    tail -n 2 "$logs/$name.log"
  else
    tail -n 40 "$logs/$name.log"
    echo "fuzz: $name FAILED (exit status $status)"
    failed=1
  fi
done
exit $failed
