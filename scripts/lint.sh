#!/usr/bin/env bash
# Runs clang-tidy (every enabled check an error) and clang-format (any
# difference an error) over the project's own sources; exits non-zero on any
# finding.
#   scripts/lint.sh [-j JOBS] [--since REVISION] [--tidy-only | --format-only] [AREA...]
# AREA (platform, tests, ...) limits the check to those top-level folders.
# --since checks only the .cpp and .h files changed against REVISION (for
# example origin/main); clang-tidy then reads the batches that hold the
# changed sources.
# clang-tidy reads the sources in the unity build's batches: a source alone
# costs 10 to 30 seconds, nearly all of it spent matching the standard and
# test library headers, which a batch of eight sources parses once. The
# batches come from a build configured for clang in build-tidy/, and the
# fuzz targets' from a fuzz build in build-tidy-fuzz/ (configured only,
# nothing is built there).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
since=""
tidy=1
format=1
chosen=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --since) since=$2; shift 2 ;;
    --tidy-only) format=0; shift ;;
    --format-only) tidy=0; shift ;;
    -*) echo "usage: $0 [-j JOBS] [--since REVISION] [--tidy-only | --format-only] [AREA...]" >&2; exit 2 ;;
    *) chosen+=("$1"); shift ;;
  esac
done

areas=(program platform skin quillet device setup ambit tarn tarn_engine tools desktop fuzz bench tests)
if [ ${#chosen[@]} -eq 0 ]; then
  chosen=("${areas[@]}")
fi
if [ -n "$since" ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$since" -- "${chosen[@]}" | grep -E '\.(cpp|h)$' || true)
else
  mapfile -t files < <(git ls-files -- "${chosen[@]}" | grep -E '\.(cpp|h)$')
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "lint: no sources to check"
  exit 0
fi

status=0
if [ "$format" = 1 ]; then
  echo "lint: clang-format over ${#files[@]} files"
  clang-format --dry-run --Werror "${files[@]}" || status=1
fi

if [ "$tidy" = 1 ]; then
  sources=()
  fuzz_sources=()
  for file in "${files[@]}"; do
    case "$file" in
      fuzz/*.cpp) fuzz_sources+=("$PWD/$file") ;;
      *.cpp) sources+=("$PWD/$file") ;;
    esac
  done
  # Findings in the project's own headers and in the sources a batch
  # includes are reported; the line filter keeps only findings in .cpp and
  # .h files (it matches names by their ending), which leaves out the
  # generated batch files themselves, whose #include of sources is their
  # purpose.
  area_pattern=$(IFS='|'; printf '%s' "${areas[*]}")
  header_filter="^$PWD/($area_pattern)/"
  line_filter='[{"name":".cpp"},{"name":".h"}]'
  # run-clang-tidy has no option for it: a wrapper makes every finding an
  # error, so that a file with findings fails the run.
  wrapper=$(mktemp)
  trap 'rm -f "$wrapper"' EXIT
  printf '#!/bin/sh\nexec clang-tidy-14 --warnings-as-errors="*" "$@"\n' >"$wrapper"
  chmod +x "$wrapper"

  # tidy BUILD SOURCE...: checks the translation units of BUILD's compile
  # commands that are one of the sources or a batch that includes one.
  tidy() {
    local build=$1
    shift
    local units patterns unit
    mapfile -t units < <(python3 - "$PWD/$build/compile_commands.json" "$@" <<'PYTHON'
import json, sys
wanted = set(sys.argv[2:])
for entry in json.load(open(sys.argv[1])):
    unit = entry["file"]
    if unit.endswith(".cxx"):
        with open(unit) as batch:
            included = {line.split('"')[1] for line in batch if line.startswith("#include")}
        if included & wanted:
            print(unit)
    elif unit in wanted:
        print(unit)
PYTHON
    )
    [ ${#units[@]} -gt 0 ] || return 0
    echo "lint: clang-tidy over ${#units[@]} translation units of $build"
    # run-clang-tidy takes regular expressions; anchor each path.
    patterns=()
    for unit in "${units[@]}"; do
      patterns+=("^$(printf '%s' "$unit" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$")
    done
    run-clang-tidy-14 -p "$build" -quiet -j "$jobs" -clang-tidy-binary "$wrapper" \
      -header-filter "$header_filter" -line-filter "$line_filter" \
      "${patterns[@]}" || status=1
  }

  # Configured with clang so that the compile commands hold no option that
  # only GCC knows; the unity build lists its batches as unity_*.cxx files.
  # The fuzz targets exist only in a fuzz build, configured beside it.
  if [ ${#sources[@]} -gt 0 ]; then
    cmake -S . -B build-tidy -G Ninja -DCMAKE_UNITY_BUILD=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    # The Wayland protocols' headers are generated at build time: made
    # first, so that the sources that include them can be read.
    if ninja -C build-tidy -t targets all 2>/dev/null | grep -q '^wayland_protocols:'; then
      cmake --build build-tidy --target wayland_protocols >/dev/null
    fi
    tidy build-tidy "${sources[@]}"
  fi
  if [ ${#fuzz_sources[@]} -gt 0 ]; then
    cmake -S . -B build-tidy-fuzz -G Ninja -DCMAKE_UNITY_BUILD=ON -DQUILLET_FUZZ=ON -DQUILLET_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    tidy build-tidy-fuzz "${fuzz_sources[@]}"
  fi
fi
exit $status
