#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the web page costs: start-up, bytes, CPU waiting and in play, and a
# walkthrough in WebAssembly against the native program (web/test/measure.mjs
# says how each is measured); then the page as a static host serves it
# (compressed): the three episodes' bytes, a first visit's bytes before the
# title, and Lighthouse's scores on its mobile and desktop presets
# (web/test/lighthouse.mjs). Builds the page first (scripts/web.sh
# --no-serve), unless KRZ_WEB_SITE names a page built already (with
# KRZ_NATIVE_BUILD its native build, build by default); the native start-up
# to the title comes from bench_game.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KRZ_NATIVE_BUILD:-$PWD/build}
site=${KRZ_WEB_SITE:-}
if [ -z "$site" ]; then
  bash scripts/web.sh --no-serve >/dev/null
  site=$PWD/build-web/site
fi
node web/test/measure.mjs "$site" "$build"
node web/test/lighthouse.mjs "$site"
if [ -x "$build/bench/bench_game" ]; then
  "$build/bench/bench_game" --benchmark_filter='BM_StartUpToTitle|BM_PlayTick' 2>/dev/null | grep '^BM_'
fi
