#!/usr/bin/env bash
# Measures how the models of a person play every level, on every core, into
# tools/curve_measured.json (what tools/make_levels.py calibrates the clocks
# and stars from).
#   scripts/measure_curve.sh [SEEDS] [BUILD_DIR] [OUT] [FIRST_SEED]
#   (default 12 seeds, build/ci, tools/curve_measured.json, 0)
# The long run of the curve on other seeds than the calibration's, with the
# table, the targets and the plot:
#   scripts/measure_curve.sh 40 build/ci /tmp/plays.json 1000
#   build/ci/pathpair-tool curve --plays /tmp/plays.json --targets --svg curve.svg
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-12}
build=${2:-build/ci}
outfile=${3:-tools/curve_measured.json}
first=${4:-0}
tool="$build/pathpair-tool"
[ -x "$tool" ] || { echo "no $tool: build first (cmake --build --preset ci)" >&2; exit 2; }
count=$(python3 -c 'import json; print(len(json.load(open("assets/levels/index.json"))))')
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export tool seeds tmp first
# Chunks of 5 levels over every core.
seq 1 5 "$count" | xargs -P "$(nproc)" -I{} sh -c \
  'a={}; b=$((a + 4)); [ "$b" -le '"$count"' ] || b='"$count"'; "$tool" curve --seeds "$seeds" --first-seed "$first" --levels "$a-$b" --json "$tmp/$a.json" > "$tmp/$a.txt" 2>/dev/null'
for a in $(seq 1 5 "$count"); do cat "$tmp/$a.json"; done > "$outfile"
echo "wrote $outfile ($(wc -l < "$outfile") levels, $seeds plays a level and model)"
