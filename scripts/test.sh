#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, and every test through CTest, in two halves that both run
# whatever the first gives: the ordinary build (build/, with the web page in
# build-web/ for the browser tests), then the build with AddressSanitizer and
# UBSan (build-asan/). Between them the tree is built once more with clang
# (build-clang/, not run), so that it keeps building with both compilers.
# Ends with a line of counts for each half; fails if either failed.
# JOBS limits the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
export JOBS=${JOBS:-$(nproc)}
bash scripts/setup.sh
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# counts LOG: "N passed, N failed, N skipped" from a CTest run's output.
counts() {
  awk '
    /\*\*\*Skipped/ { skipped++ }
    /tests passed, .* tests failed out of/ { failed = $4; total = $NF }
    END {
      if (total == "") { print "no tests run"; exit }
      printf "%d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped
    }' "$1"
}

ordinary() {
  bash scripts/build.sh build && bash scripts/web.sh --no-serve &&
    ctest --test-dir build --output-on-failure -j "$JOBS" | tee "$logs/ordinary"
}
with_clang() {
  bash scripts/build.sh build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}
sanitized() {
  bash scripts/sanitize.sh build-asan | tee "$logs/sanitized"
}

touch "$logs/ordinary" "$logs/sanitized"
ordinary_status=0 clang_status=0 sanitized_status=0
ordinary || ordinary_status=$?
with_clang || clang_status=$?
sanitized || sanitized_status=$?

echo
echo "ordinary build: $(counts "$logs/ordinary")$([ "$ordinary_status" -eq 0 ] || echo " (status $ordinary_status)")"
echo "clang build: $([ "$clang_status" -eq 0 ] && echo built || echo "failed (status $clang_status)")"
echo "sanitizers: $(counts "$logs/sanitized")$([ "$sanitized_status" -eq 0 ] || echo " (status $sanitized_status)")"
[ "$ordinary_status" -eq 0 ] && [ "$clang_status" -eq 0 ] && [ "$sanitized_status" -eq 0 ]
