#!/usr/bin/env bash
# Measures the idle game in a real window under its own Xvfb: processor use
# and wake-ups a second, over every thread of the process, on the home
# screen, a running level (level 30, its clock running) and a paused level.
# Processor: utime + stime of /proc/PID/stat; wake-ups: the sum of
# voluntary_ctxt_switches of /proc/PID/task/*/status (each time a thread went
# to sleep, so each time it woke), over the measured seconds.
#
#   scripts/measure-idle.sh [SECONDS] [BINARY]     (defaults: 60 s, build/release/pathpair)
#
# Set PATHPAIR_NO_BUILD=1 to measure the binary as it is.
set -euo pipefail
seconds="${1:-60}"
given="${2:-}"
source "$(dirname "$0")/lib/measure-common.sh"
game="${given:-$PWD/build/release/pathpair}"
[ -n "$given" ] || measure_build
measure_need "$game"
measure_xvfb
game_pid=""
# The sound as the game opens it (this machine has no audio device: none plays).

ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
switches() { cat /proc/"$game_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
hz="$(getconf CLK_TCK)"

echo "== idle for $seconds s each, every thread ($game)"
for state in home running paused; do
  "$game" --data-dir "$work/data-$state" --seed 5 --measure-idle "$state" >"$work/out-$state" 2>>"$work/game.log" &
  game_pid=$!
  measure_track "$game_pid"
  for _ in $(seq 300); do
    grep -q '^idle:' "$work/out-$state" 2>/dev/null && break
    sleep 0.05
  done
  sleep 8  # the window is up and the state has settled (a fairy released by the match has flown)
  t0="$(ticks)"; s0="$(switches)"; w0=$EPOCHREALTIME
  sleep "$seconds"
  t1="$(ticks)"; s1="$(switches)"; w1=$EPOCHREALTIME
  threads="$(ls /proc/$game_pid/task | wc -l)"
  awk -v t=$((t1 - t0)) -v hz="$hz" -v s=$((s1 - s0)) -v a="$w0" -v b="$w1" -v st="$state" -v th="$threads" \
    'BEGIN {d = b - a; printf "  %-8s processor %.3f%% of one core, %.2f wake-ups/s (%d threads, %.1f s)\n", st, t / hz / d * 100, s / d, th, d}'
  kill -TERM "$game_pid"
  wait "$game_pid" || true
  game_pid=""
done
