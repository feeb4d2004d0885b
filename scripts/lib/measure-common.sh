# Shared by the measuring scripts (sourced, not run): the release build, a
# scratch directory removed on exit with every process started here, an Xvfb
# of the script's own, the priority and the median.
#
#   source "$(dirname "$0")/lib/measure-common.sh"
#   measure_build [TARGET...]     the release preset (all targets without any),
#                                 unless PATHPAIR_NO_BUILD=1
#   measure_need FILE...          each an executable, else one line and exit 1
#   measure_xvfb [WxHxD]          starts Xvfb (default 1280x1024x24), exports DISPLAY
#   measure_track PID             ends PID on exit too
#   median                        the median of the numbers on stdin, one a line
#
# Sets `work` (the scratch directory), `prio` (nice -n $PATHPAIR_NICE when
# set: as root, PATHPAIR_NICE=-10 runs Xvfb and the game ahead of the load)
# and `measure_name` (the script's name, for messages). Runs from the
# project's root.

measure_name="$(basename "$0" .sh)"
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
work="$(mktemp -d)"
_measure_pids=()
prio=()
[ -n "${PATHPAIR_NICE:-}" ] && prio=(nice -n "$PATHPAIR_NICE")

_measure_cleanup() {
  local pid
  for pid in "${_measure_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap _measure_cleanup EXIT

measure_track() { _measure_pids+=("$1"); }

measure_build() {
  [ -n "${PATHPAIR_NO_BUILD:-}" ] && return 0
  cmake --preset release >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build --preset release --target "$@" >/dev/null
  else
    cmake --build --preset release >/dev/null
  fi
}

measure_need() {
  local f
  for f in "$@"; do
    [ -x "$f" ] || { echo "$measure_name: no $f (build the release preset)" >&2; exit 1; }
  done
}

measure_xvfb() {
  command -v Xvfb >/dev/null || { echo "$measure_name: Xvfb is not installed (scripts/deps.sh)" >&2; exit 1; }
  # Xvfb picks a display number nobody uses and writes it to fd 3.
  "${prio[@]}" Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  measure_track $!
  local _
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "$measure_name: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }
