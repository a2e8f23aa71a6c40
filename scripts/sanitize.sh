#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan (or the folder given) and runs every test there. Any sanitizer
# report ends its program, so it fails the test that ran it.
# JOBS limits the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
jobs=${JOBS:-$(nproc)}
bash scripts/setup.sh
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cmake -S . -B "$dir" -DKRZ_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
