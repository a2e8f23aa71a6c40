#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan
# into build-fuzz, then fuzzes each target for the given seconds (default 60)
# with WORKERS processes (default 1), at most JOBS processes at once (default
# 6). Each starts from its kept corpus fuzz/corpus/<name>/, and the corpus is
# then re-minimised (-merge=1) with the new finds. Findings are left in
# build-fuzz/findings/<name>/, and the script fails when there is one.
#   scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
# The whole script is read before it runs (main at the end), so that editing
# it does not disturb a run in progress.
main() {
  cd "$(dirname "$0")/.."
  seconds=${1:-60}; shift || true
  jobs=${JOBS:-6}
  workers=${WORKERS:-1}
  dir=$PWD/build-fuzz
  targets=("$@")
  if [ ${#targets[@]} -eq 0 ]; then
    targets=(gif_decoder grfconv image_file level_file saved_game input_line draw_path script)
  fi

  bash scripts/setup.sh
  CC=clang CXX=clang++ cmake -S fuzz -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "${BUILD_JOBS:-8}" --target "${targets[@]/#/fuzz_}"

  # Most bytes a target looks at: the GIF reader reads 32000, the others far
  # less. The core takes whole files; grfconv, which reports and draws every
  # byte and pixel, gets small pictures so that it runs often enough.
  max_len() {
    case $1 in
      gif_decoder) echo 33000 ;;
      grfconv) echo 2048 ;;
      level_file) echo 20000 ;;
      image_file) echo 9000 ;;
      *) echo 4096 ;;
    esac
  }

  # The targets write their input files into a scratch folder of TMPDIR.
  export TMPDIR=${TMPDIR:-/dev/shm}
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Work folders and logs carry this run's process id, so that runs of
  # different targets can go on side by side.
  run=$$
  fuzz_worker() {
    local name=$1 worker=$2 work="$dir/work/$1.$run.$2"
    rm -rf "$work"; mkdir -p "$work"
    "$dir/fuzz/fuzz_$name" "$work" "$PWD/fuzz/corpus/$name" -max_total_time="$seconds" \
      -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/findings/$name/" >"$dir/logs/$name.$run.$worker.log" 2>&1 || true
  }

  for name in "${targets[@]}"; do
    mkdir -p "$dir/findings/$name" "$dir/logs" "fuzz/corpus/$name"
    for worker in $(seq "$workers"); do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      fuzz_worker "$name" "$worker" &
    done
  done
  wait

  for name in "${targets[@]}"; do
    corpus="$PWD/fuzz/corpus/$name" merged="$dir/work/$name.$run.merged"
    rm -rf "$merged"; mkdir -p "$merged"
    # Kept are the fewest inputs that reach every edge (hit counts aside), so
    # the corpus stays small enough to replay in every test run.
    "$dir/fuzz/fuzz_$name" -merge=1 -use_counters=0 -max_len="$(max_len "$name")" "$merged" "$corpus" \
      "$dir/work/$name.$run".[0-9]* >"$dir/logs/$name.$run.merge.log" 2>&1
    rm -rf "$corpus" && mv "$merged" "$corpus"
    runs=$(cat "$dir/logs/$name.$run".[0-9]*.log | grep -o 'stat::number_of_executed_units: [0-9]*' |
           awk '{ s += $2 } END { print s + 0 }')
    echo "$name: $runs executions, $(ls "$corpus" | wc -l) kept inputs, $(ls "$dir/findings/$name" | wc -l) findings"
  done
  found=$(find "$dir/findings" -type f | wc -l)
  [ "$found" -eq 0 ] || { echo "findings:"; find "$dir/findings" -type f; exit 1; }
}
main "$@"
