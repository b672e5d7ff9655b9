#!/usr/bin/env bash
# Runs every fuzz target for SECONDS on a copy of its corpus and fails when any of them
# finds a crash, a leak, a hang (10 s for one input) or runs out of memory (2 GB).
# Usage: fuzz/run_short.sh BUILD_DIR SECONDS
# BUILD_DIR is a build configured with -DMORVANE_FUZZ=ON by clang. A failing run keeps
# its work folder (log, corpus and the input found) and names it.
set -euo pipefail

if [[ $# -ne 2 || ! $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
targets=(fuzz_textfile fuzz_alphabet fuzz_dictionary fuzz_answers fuzz_run fuzz_products)

# Paths are absolute: fuzz_run works in a scratch folder of its own.
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-fuzz-short.XXXXXX")
failed=()
for target in "${targets[@]}"; do
  bin=$build/fuzz/$target
  [[ -x $bin ]] || { echo "$target: not built in $build" >&2; failed+=("$target"); continue; }
  dir=$work/$target
  mkdir -p "$dir/corpus" "$dir/found"
  cp "$here/corpus/$target/"* "$dir/corpus/"
  status=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/found/" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  cov=$(grep -E '^#[0-9]+' "$dir/log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  if [[ $status -ne 0 || -n $(ls -A "$dir/found") ]]; then
    echo "$target: FAILED (exit $status) after ${runs:-?} runs; found: $(ls "$dir/found" | tr '\n' ' ')"
    grep -m 1 -E 'ERROR|check failed|runtime error|timeout' "$dir/log" || tail -n 20 "$dir/log"
    failed+=("$target")
  else
    echo "$target: ok, ${runs:-?} runs, ${cov:-no coverage line}"
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzzing found problems in: ${failed[*]} (logs and inputs in $work)" >&2
  exit 1
fi
rm -rf "$work"
