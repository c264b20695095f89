#!/usr/bin/env bash
# Runs clang-tidy (every enabled check an error) and clang-format (any
# difference an error) over the project's own sources; exits non-zero on any
# finding.
#   scripts/lint.sh [-j JOBS] [--since REVISION] [--tidy-only | --format-only]
# --since checks only the .cpp and .h files changed against REVISION (for
# example origin/main). A full clang-tidy run costs over an hour of processor
# time (10 to 30 seconds a source), so on two cores CI checks with --since.
# clang-tidy reads the compile commands of the normal build in build/; the
# fuzz targets are built only in the fuzz build, so they are format-checked.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
since=""
tidy=1
format=1
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --since) since=$2; shift 2 ;;
    --tidy-only) format=0; shift ;;
    --format-only) tidy=0; shift ;;
    *) echo "usage: $0 [-j JOBS] [--since REVISION] [--tidy-only | --format-only]" >&2; exit 2 ;;
  esac
done

areas=(platform skin quillet device setup ambit tarn tarn_engine tools desktop fuzz bench tests)
if [ -n "$since" ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$since" -- "${areas[@]}" | grep -E '\.(cpp|h)$' || true)
else
  mapfile -t files < <(git ls-files -- "${areas[@]}" | grep -E '\.(cpp|h)$')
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
  if [ ! -f build/compile_commands.json ]; then
    cmake -S . -B build -G Ninja >/dev/null
  fi
  sources=()
  for file in "${files[@]}"; do
    case "$file" in
      fuzz/*) ;;
      *.cpp) sources+=("$PWD/$file") ;;
    esac
  done
  if [ ${#sources[@]} -gt 0 ]; then
    echo "lint: clang-tidy over ${#sources[@]} sources"
    # run-clang-tidy takes regular expressions; anchor each path.
    patterns=()
    for source in "${sources[@]}"; do
      patterns+=("^$(printf '%s' "$source" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$")
    done
    # run-clang-tidy has no option for it: a wrapper makes every finding an
    # error, so that a file with findings fails the run.
    wrapper=$(mktemp)
    trap 'rm -f "$wrapper"' EXIT
    printf '#!/bin/sh\nexec clang-tidy-14 --warnings-as-errors="*" "$@"\n' >"$wrapper"
    chmod +x "$wrapper"
    run-clang-tidy-14 -p build -quiet -j "$jobs" -clang-tidy-binary "$wrapper" \
      "${patterns[@]}" || status=1
  fi
fi
exit $status
