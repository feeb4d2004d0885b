#!/usr/bin/env bash
# Measures how the models of a person play every level, on every core, into
# tools/curve_measured.json (what tools/make_levels.py calibrates the clocks
# and stars from).
#   scripts/measure_curve.sh [SEEDS] [BUILD_DIR] [OUT] [FIRST_SEED]
#   (default 12 seeds, build/ci, tools/curve_measured.json, 0)
# JOBS=N runs N processes at once (default: every core). LEVELS="3 17 40"
# measures only those levels and puts their lines into OUT in place of the
# ones it held (the levels whose boards changed).
# The long run of the curve on other seeds than the calibration's, with the
# table, the targets and the plot:
#   scripts/measure_curve.sh 20 build/ci /tmp/plays.json 5000
#   build/ci/pathpair-tool curve --plays /tmp/plays.json --targets --svg curve.svg
# More plays of the same levels (a second calibration round on new seeds):
#   scripts/measure_curve.sh 12 build/ci /tmp/more.json 1016
#   python3 tools/merge_plays.py tools/curve_measured.json /tmp/more.json
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-12}
build=${2:-build/ci}
outfile=${3:-tools/curve_measured.json}
first=${4:-0}
jobs=${JOBS:-$(nproc)}
tool="$build/pathpair-tool"
[ -x "$tool" ] || { echo "no $tool: build first (cmake --build --preset ci)" >&2; exit 2; }
count=$(python3 -c 'import json; print(len(json.load(open("assets/levels/index.json"))))')
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export tool seeds tmp first
if [ -n "${LEVELS:-}" ]; then
  # One level a process, the named levels only.
  for a in $LEVELS; do
    [ "$a" -ge 1 ] && [ "$a" -le "$count" ] || { echo "LEVELS: $a is not a level (1-$count)" >&2; exit 2; }
  done
  printf '%s\n' $LEVELS | xargs -P "$jobs" -I{} sh -c \
    '"$tool" curve --seeds "$seeds" --first-seed "$first" --levels "{}-{}" --json "$tmp/{}.json" > "$tmp/{}.txt" 2>/dev/null'
  for a in $LEVELS; do cat "$tmp/$a.json"; done > "$tmp/new.json"
  [ -f "$outfile" ] || : > "$outfile"
  python3 - "$outfile" "$tmp/new.json" <<'PY'
import json, sys
out, new = sys.argv[1], sys.argv[2]
rows = {}
for path in (out, new):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                rows[json.loads(line)["level"]] = line.rstrip("\n")
with open(out, "w", encoding="utf-8", newline="\n") as f:
    f.write("".join(rows[k] + "\n" for k in sorted(rows)))
PY
  echo "measured levels $LEVELS into $outfile ($seeds plays a level and model)"
  exit 0
fi
# Chunks of 5 levels over the processes.
seq 1 5 "$count" | xargs -P "$jobs" -I{} sh -c \
  'a={}; b=$((a + 4)); [ "$b" -le '"$count"' ] || b='"$count"'; "$tool" curve --seeds "$seeds" --first-seed "$first" --levels "$a-$b" --json "$tmp/$a.json" > "$tmp/$a.txt" 2>/dev/null'
for a in $(seq 1 5 "$count"); do cat "$tmp/$a.json"; done > "$outfile"
echo "wrote $outfile ($(wc -l < "$outfile") levels, $seeds plays a level and model)"
