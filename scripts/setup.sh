#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need on a fresh Debian 12 machine.
# Root installs with apt-get, a normal user through sudo; once everything is
# installed, nobody needs either.
set -euo pipefail
packages=(cmake g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev libgif-dev imagemagick clang libclang-rt-14-dev
          xvfb xauth xdotool x11-utils desktop-file-utils man-db dpkg-dev debhelper lintian appstream
          autopkgtest file emscripten chromium
          giflib-tools)  # giflib-tools: gif2rgb, the yardstick of scripts/measure_startup.sh
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
# The browser tests' driver comes from npm (into web/test): any npm will do.
command -v npm > /dev/null || missing+=(npm)
SUDO=""
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "setup.sh: no sudo here: as root, run  apt-get install ${missing[*]}  (or install sudo), then run this again" >&2
    exit 1
  fi
  SUDO=sudo
fi
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
# The page's npm tools, into web/test (puppeteer-core drives Debian's
# Chromium in the browser tests): installed anew whenever the lock file is
# newer than what npm last installed from it.
browser_tests="$(dirname "$0")/../web/test"
installed="$browser_tests/node_modules/.package-lock.json"
if [ ! -f "$installed" ] || [ "$browser_tests/package-lock.json" -nt "$installed" ]; then
  (cd "$browser_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
