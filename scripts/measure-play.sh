#!/usr/bin/env bash
# Measures headless play: levels a second of `pathpair-tool play` on a fresh
# data directory, and what the store costs per settled move: the bytes the
# process sent to storage (write_bytes of /proc/PID/io, read just before it
# exits) and those it handed to write calls (wchar), divided by the moves,
# beside the size of the stored record of the level in progress.
#
#   scripts/measure-play.sh [LEVELS] [RUNS]   (defaults: 1-45, 3 runs; the median time)
#
# Set PATHPAIR_NO_BUILD=1 to measure the binary as it is.
set -euo pipefail
levels="${1:-1-45}"
runs="${2:-3}"
source "$(dirname "$0")/lib/measure-common.sh"
tool="$PWD/build/release/pathpair-tool"
measure_build pathpair-tool
measure_need "$tool"

times=()
for run in $(seq "$runs"); do
  dir="$work/data$run"
  mkdir -p "$dir"
  start=$(date +%s.%N)
  "$tool" play --data-dir "$dir" --levels "$levels" >"$work/out$run" 2>/dev/null
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc -l)")
done
played=$(grep -c '^level [0-9]*: ' "$work/out1" || true)
median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p")
printf 'play %s: %d levels in %.3f s (median of %d) = %.1f levels a second\n' \
  "$levels" "$played" "$median" "$runs" "$(echo "$played / $median" | bc -l)"
grep '^played' "$work/out1"

# One more run with every move printed, its I/O counters read by a watcher
# that stops the process at its last line (the counters go with the process).
dir="$work/io"
mkdir -p "$dir"
"$tool" play --data-dir "$dir" --levels "$levels" --moves >"$work/moves" 2>/dev/null &
pid=$!
measure_track "$pid"
last_io=""
while kill -0 "$pid" 2>/dev/null; do
  io=$(cat "/proc/$pid/io" 2>/dev/null) || break
  last_io="$io"
  sleep 0.01
done
wait "$pid" || true
moves=$(grep -c ' move [0-9]*: ' "$work/moves" || true)
wbytes=$(echo "$last_io" | awk '/^write_bytes/ {print $2}')
wchar=$(echo "$last_io" | awk '/^wchar/ {print $2}')
record=$(python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute("select max(length(value)) from prefs where key like \"CURRENT_LEVEL_DATA%\"").fetchone()[0]; print(r or 0)' "$dir/prefs.sqlite" 2>/dev/null || echo 0)
[ "$moves" -gt 0 ] || { echo "measure-play: no moves printed" >&2; exit 1; }
printf 'store: %d settled moves, write_bytes %d (%.0f a move), wchar %d (%.0f a move); last record in progress %s bytes\n' \
  "$moves" "${wbytes:-0}" "$(echo "${wbytes:-0} / $moves" | bc -l)" "${wchar:-0}" "$(echo "${wchar:-0} / $moves" | bc -l)" "$record"
