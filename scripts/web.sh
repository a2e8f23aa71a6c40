#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game's web page and serves it: set-up, the content in the native
# build (build/play, made by the real grfconv), then the page into
# build-web/site/ with the WebAssembly toolchain, served on
# http://127.0.0.1:8000/ until Ctrl+C. With --no-serve it only builds.
# JOBS limits the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=yes
[ "${1:-}" = --no-serve ] && serve=no
jobs=${JOBS:-$(nproc)}
bash scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build --target content -j "$jobs"
# The toolchain's compiler runs on the machine's Node, which finds
# emscripten's own modules there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKRZ_PLAY_DIR="$PWD/build/play" >/dev/null
cmake --build build-web -j "$jobs"
echo "The page is in build-web/site/"
if [ "$serve" = yes ]; then
  echo "Playing on http://127.0.0.1:8000/ (Ctrl+C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
fi
