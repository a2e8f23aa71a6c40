#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the web page costs: start-up, bytes, CPU waiting and in play, and a
# walkthrough in WebAssembly against the native program (web/test/measure.mjs
# says how each is measured). Builds the page first (scripts/web.sh
# --no-serve); the native start-up to the title comes from bench_game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --no-serve >/dev/null
node web/test/measure.mjs "$PWD/build-web/site" "$PWD/build"
if [ -x build/bench/bench_game ]; then
  build/bench/bench_game --benchmark_filter='BM_StartUpToTitle|BM_PlayTick' 2>/dev/null | grep '^BM_'
fi
