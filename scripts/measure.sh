#!/usr/bin/env bash
# Measures the release game under its own Xvfb: start-up (process start to
# the first presented frame of the home screen, wall clock and processor
# time), peak memory (VmHWM), that no GL stack is loaded, and the processor
# use while idle on the home screen.
#
#   scripts/measure.sh [RUNS] [IDLE_SECONDS]     (defaults: 9 runs, 10 s)
#
# Set PATHPAIR_NO_BUILD=1 to measure build/release as it is. On a busy shared
# machine the wall clock mostly measures waiting for a core; PATHPAIR_NICE=-10
# (as root) runs Xvfb and the game at that priority so the figures show the
# program's own time. The processor time does not depend on the load.
set -euo pipefail
runs="${1:-9}"
idle="${2:-10}"
source "$(dirname "$0")/lib/measure-common.sh"
measure_build
game="$PWD/build/release/pathpair"
measure_need "$game"
measure_xvfb
game_pid=""


echo "== start-up: $runs runs, each on a fresh data directory (load: $(cut -d' ' -f1-3 /proc/loadavg))"
: >"$work/startup"
for i in $(seq "$runs"); do
  data="$work/data$i"
  t0=$EPOCHREALTIME
  line="$("${prio[@]}" "$game" --data-dir "$data" --measure-startup 2>>"$work/game.log" | grep '^startup:')"
  presented="$(sed -n 's/.*presented at \([0-9.]*\) .*/\1/p' <<<"$line")"
  cpu="$(sed -n 's/.* \([0-9.]*\) ms of processor time.*/\1/p' <<<"$line")"
  hwm="$(sed -n 's/.*VmHWM \([0-9]*\) kB.*/\1/p' <<<"$line")"
  wall="$(awk -v a="$t0" -v b="$presented" 'BEGIN {printf "%.1f", (b - a) * 1000}')"
  echo "$wall $cpu $hwm" >>"$work/startup"
  echo "  run $i: first frame after $wall ms (processor $cpu ms), VmHWM $hwm kB"
done
echo "  median: $(cut -d' ' -f1 "$work/startup" | median) ms wall, $(cut -d' ' -f2 "$work/startup" | median) ms processor;" \
     "VmHWM median $(cut -d' ' -f3 "$work/startup" | median) kB, max $(cut -d' ' -f3 "$work/startup" | sort -n | tail -1) kB"

echo "== idle on the home screen for $idle s"
"${prio[@]}" "$game" --data-dir "$work/idle" 2>>"$work/game.log" &
game_pid=$!
measure_track "$game_pid"
sleep 2  # the window is up and the home screen has settled
stat_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
before="$(stat_ticks)"
sleep "$idle"
after="$(stat_ticks)"
hz="$(getconf CLK_TCK)"
echo "  processor: $((after - before)) ticks of 1/$hz s in $idle s =" \
     "$(awk -v t=$((after - before)) -v hz="$hz" -v s="$idle" 'BEGIN {printf "%.2f", t / hz / s * 100}')% of one core"
echo "  $(grep VmHWM "/proc/$game_pid/status" | tr -s ' \t' ' ') after ${idle}s idle"
if grep -Eq 'libGL|libEGL|mesa|_dri\.so|swrast|libgallium' "/proc/$game_pid/maps"; then
  echo "  GL stack LOADED:"; grep -Eo '/[^ ]*(libGL|libEGL|mesa|_dri\.so|swrast|libgallium)[^ ]*' "/proc/$game_pid/maps" | sort -u | sed 's/^/    /'
else
  echo "  no GL stack loaded (no libGL, libEGL, Mesa or DRI driver in /proc/$game_pid/maps)"
fi
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
echo "  SIGTERM: exit status $status"
if [ -s "$work/game.log" ]; then
  echo "== the game's log lines (first 5)"
  sort -u "$work/game.log" | head -5 | sed 's/^/  /'
fi
