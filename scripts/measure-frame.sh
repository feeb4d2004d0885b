#!/usr/bin/env bash
# Frames presented in a real window under its own Xvfb, timed by the game
# itself (`pathpair --measure-frame STATE`: each frame from the start of its
# tick to the return of its present, for 10 s): level 30 with its clock
# running, and the largest board with a pair matched each time it settles
# (its tiles mid-slide), at 1080 x 1920 and 2160 x 3840. Medians and 95th
# percentiles against the goals: 8 ms at 1080 x 1920, 30 ms at 2160 x 3840.
#
#   scripts/measure-frame.sh [SIZE...]     (default: 1080x1920 2160x3840)
#
# Set PATHPAIR_NO_BUILD=1 to measure build/release as it is; PATHPAIR_NICE
# works as in scripts/measure.sh.
set -euo pipefail
source "$(dirname "$0")/lib/measure-common.sh"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1080x1920 2160x3840)
measure_build pathpair
game="$PWD/build/release/pathpair"
measure_need "$game"
# The window is shrunk to fit the display: a screen with room around the largest.
measure_xvfb 2400x4300x24

echo "== presented frames, 10 s each (load: $(cut -d' ' -f1-3 /proc/loadavg))"
for size in "${sizes[@]}"; do
  case $size in 1080x1920) goal=8;; 2160x3840) goal=30;; *) goal="";; esac
  for state in clock slide; do
    line="$("${prio[@]}" "$game" --data-dir "$work/data-$state-$size" --seed 5 --window "$size" \
      --measure-frame "$state" 2>>"$work/game.log" | grep '^frame:')" || {
      echo "$measure_name: no frame line for $state at $size" >&2; sort -u "$work/game.log" | head -5 >&2; exit 1; }
    echo "  ${line#frame: }${goal:+ (goal: $goal ms)}"
  done
done
