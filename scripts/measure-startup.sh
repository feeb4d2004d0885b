#!/usr/bin/env bash
# First frame after launch, the game against a bare SDL2 program of the
# project's own (tools/bare_window.cpp: a window, one emoji, one present),
# interleaved under one Xvfb so that both meet the same load: each round runs
# the bare program, the game on a fresh data directory (a first start) and
# the game again on that directory (a return visit). Wall clock from the
# moment the script starts the process to the present each prints, and the
# processor time each used; medians over the rounds.
#
#   scripts/measure-startup.sh [ROUNDS]      (default 9)
#
# Set PATHPAIR_NO_BUILD=1 to measure build/release as it is. PATHPAIR_NICE
# works as in scripts/measure.sh.
set -euo pipefail
rounds="${1:-9}"
source "$(dirname "$0")/lib/measure-common.sh"
measure_build pathpair pathpair-bare-window
game="$PWD/build/release/pathpair"
bare="$PWD/build/release/pathpair-bare-window"
measure_need "$game" "$bare"
measure_xvfb

# One start: "WALL_MS CPU_MS" from the program's startup line.
one() {
  local t0 line presented cpu
  t0=$EPOCHREALTIME
  line="$("${prio[@]}" "$@" 2>>"$work/log" | grep '^startup:')" || { echo "measure-startup: no startup line from $1" >&2; exit 1; }
  presented="$(sed -n 's/.*presented at \([0-9.]*\) .*/\1/p' <<<"$line")"
  cpu="$(sed -n 's/.* \([0-9.]*\) ms of processor time.*/\1/p' <<<"$line")"
  awk -v a="$t0" -v b="$presented" -v c="$cpu" 'BEGIN {printf "%.1f %s\n", (b - a) * 1000, c}'
}

echo "== first frame: $rounds interleaved rounds (load: $(cut -d' ' -f1-3 /proc/loadavg))"
: >"$work/bare"; : >"$work/first"; : >"$work/return"
for i in $(seq "$rounds"); do
  one "$bare" >>"$work/bare"
  one "$game" --data-dir "$work/data$i" --measure-startup >>"$work/first"
  one "$game" --data-dir "$work/data$i" --measure-startup >>"$work/return"
  echo "  round $i: bare $(tail -1 "$work/bare" | cut -d' ' -f1) ms, first start $(tail -1 "$work/first" | cut -d' ' -f1) ms," \
       "return visit $(tail -1 "$work/return" | cut -d' ' -f1) ms"
done
for kind in bare first return; do
  case $kind in bare) name="bare SDL2 window + emoji";; first) name="game, first start";; return) name="game, return visit";; esac
  printf '  %-26s median %6s ms wall, %6s ms processor\n' "$name:" \
    "$(cut -d' ' -f1 "$work/$kind" | median)" "$(cut -d' ' -f2 "$work/$kind" | median)"
done
