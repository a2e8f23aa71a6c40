#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, and every test through CTest: once in the ordinary build
# (build/, with the web page in build-web/ for the browser tests), once built
# with AddressSanitizer and UBSan (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
bash scripts/web.sh --no-serve
ctest --test-dir build --output-on-failure -j "$(nproc)"
bash scripts/sanitize.sh build-asan
