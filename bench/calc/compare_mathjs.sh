#!/usr/bin/env bash
# quillet-calc against a command-line evaluator on mathjs (npm package
# mathjs, installed into a scratch folder for the measurement only): a few
# lines of Node that evaluate each line of standard input and write the
# answers in one block. (mathjs's own `mathjs` command keeps every line's
# scope and slows down with each line: 10,000 lines take minutes.) Whole
# process on the same 99,999 lines, paired runs through farm-bench,
# unpinned and pinned to one core.
#   bench/calc/compare_mathjs.sh [RUNS]     after building build/bin/quillet-calc
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-7}
calc=$PWD/build/bin/quillet-calc
[ -x "$calc" ] || { echo "build first: cmake --build build --target quillet-calc" >&2; exit 1; }
work=${TMPDIR:-/tmp}/quillet-calc-mathjs
mkdir -p "$work"
if [ ! -x "$work/node_modules/.bin/mathjs" ]; then
  (cd "$work" && npm install --no-audit --no-fund --silent mathjs >/dev/null)
fi
cat >"$work/evaluate.js" <<'JS'
const math = require('mathjs');
const lines = require('fs').readFileSync(0, 'utf8').split('\n');
if (lines[lines.length - 1] === '') lines.pop();
const out = lines.map((line) => { try { return math.format(math.evaluate(line), 14); } catch (e) { return 'Error'; } });
process.stdout.write(out.join('\n') + '\n');
JS
# Expressions both read alike: arithmetic, powers, roots, brackets.
awk 'BEGIN {
  for (i = 1; i <= 99999; i++) {
    k = i % 4
    if (k == 0) print i "+" (i % 97) "*3";
    else if (k == 1) print "sqrt(" i ")+2^" (i % 9);
    else if (k == 2) print "(" i "-" (i % 13) ")/" (i % 7 + 1);
    else print i % 1000 "*" i % 313 "-" i % 29;
  }
}' >"$work/lines"
# Both print the same answers (the checks of a few lines).
head -n 8 "$work/lines" | "$calc" --style US >"$work/ours"
head -n 8 "$work/lines" | node "$work/evaluate.js" >"$work/theirs"
paste "$work/ours" "$work/theirs" | head -n 8
# Free to use every core (Node's collector and compiler run beside it),
# then both on one core.
for pin in "" "--pin $(($(nproc) - 1))"; do
  # shellcheck disable=SC2086
  farm-bench -n "$runs" --timeout 600 $pin --vs "sh -c 'cd $work && exec node evaluate.js <lines >/dev/null'" \
    -- sh -c "exec $calc --style US <$work/lines >/dev/null"
done
