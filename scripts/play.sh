#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, and episode 1 in a window. Pass 2 or 3 for the other episodes.
set -euo pipefail
cd "$(dirname "$0")/.."
episode=${1:-1}
bash scripts/setup.sh
bash scripts/build.sh build
cd "build/play/$episode" && exec ../../bin/krz"$episode"
