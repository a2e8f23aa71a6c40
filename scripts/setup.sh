#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need on a fresh Debian 12 machine.
set -euo pipefail
packages=(cmake g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev libgif-dev imagemagick clang libclang-rt-14-dev
          xvfb xauth xdotool x11-utils desktop-file-utils man-db dpkg-dev debhelper lintian appstream
          file emscripten chromium
          giflib-tools)  # giflib-tools: gif2rgb, the yardstick of scripts/measure_startup.sh
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# The browser tests' driver, from npm into web/test (Chromium is Debian's).
command -v npm >/dev/null || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq npm
browser_tests="$(dirname "$0")/../web/test"
if [ ! -d "$browser_tests/node_modules/puppeteer-core" ]; then
  (cd "$browser_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
