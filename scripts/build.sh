#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# build.sh [FOLDER [CMAKE ARGUMENTS...]]: builds everything into FOLDER
# (default: build). JOBS limits the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
cmake -S . -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
