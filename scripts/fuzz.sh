#!/usr/bin/env bash
# Builds the `fuzz` preset (clang, libFuzzer, ASan + UBSan) and runs every
# fuzz target, fuzz/fuzz_*.cpp, for SECONDS each (default 20) on its seed
# corpus fuzz/corpus/<target>/; with --parallel all targets run at once.
# What the fuzzer adds to a corpus is kept in build/fuzz/runs/<target>/,
# outside the repository; an input that crashes is written to
# build/fuzz/runs/artifacts/. Ends with one line per target (executions,
# coverage, features) and fails when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
parallel=0
[ "${2:-}" = "--parallel" ] && parallel=1
scripts/deps.sh clang-14 libclang-rt-14-dev
targets=()
for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"
work=build/fuzz/runs
mkdir -p "$work/artifacts"

run() {  # TARGET: runs it; its exit status goes to $work/TARGET.status
  local target=$1 status=0
  mkdir -p "$work/$target" "fuzz/corpus/$target"
  "build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$target-" "$work/$target" "fuzz/corpus/$target" \
    >"$work/$target.log" 2>&1 || status=$?
  echo "$status" >"$work/$target.status"
}

for target in "${targets[@]}"; do
  echo "== $target: ${seconds}s"
  if [ "$parallel" -eq 1 ]; then run "$target" & else run "$target"; fi
done
wait

failed=0
echo "== fuzz summary (${seconds}s per target)"
for target in "${targets[@]}"; do
  status=$(cat "$work/$target.status")
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$target.log" | tail -1 || true)
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "$target: FAILED (status $status), see $work/$target.log"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$work/$target.log" | head -8 || true
  else
    echo "$target: ${done_line:-no final stats}"
  fi
done
exit "$failed"
