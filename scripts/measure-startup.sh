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
cd "$(dirname "$0")/.."
rounds="${1:-9}"
if [ -z "${PATHPAIR_NO_BUILD:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target pathpair pathpair-bare-window >/dev/null
fi
game="$PWD/build/release/pathpair"
bare="$PWD/build/release/pathpair-bare-window"
for b in "$game" "$bare"; do [ -x "$b" ] || { echo "measure-startup: no $b (build the release preset)" >&2; exit 1; }; done
command -v Xvfb >/dev/null || { echo "measure-startup: Xvfb is not installed (scripts/deps.sh)" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prio=()
[ -n "${PATHPAIR_NICE:-}" ] && prio=(nice -n "$PATHPAIR_NICE")
"${prio[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "measure-startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

# One start: "WALL_MS CPU_MS" from the program's startup line.
one() {
  local t0 line presented cpu
  t0=$EPOCHREALTIME
  line="$("${prio[@]}" "$@" 2>>"$work/log" | grep '^startup:')" || { echo "measure-startup: no startup line from $1" >&2; exit 1; }
  presented="$(sed -n 's/.*presented at \([0-9.]*\) .*/\1/p' <<<"$line")"
  cpu="$(sed -n 's/.* \([0-9.]*\) ms of processor time.*/\1/p' <<<"$line")"
  awk -v a="$t0" -v b="$presented" -v c="$cpu" 'BEGIN {printf "%.1f %s\n", (b - a) * 1000, c}'
}
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }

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
