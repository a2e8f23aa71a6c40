#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, and episode 1 in a window. Pass 2 or 3 for the other episodes.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="Usage: bash scripts/play.sh [EPISODE]
Sets up, builds, and plays EPISODE (1, 2 or 3; default 1) in a window."
case ${1:-1} in
-h | --help) echo "$usage"; exit 0 ;;
1 | 2 | 3) episode=${1:-1} ;;
*) echo "play.sh: there is no episode \"$1\": the episodes are 1, 2 and 3" >&2; echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
bash scripts/setup.sh
bash scripts/build.sh build
cd "build/play/$episode" && exec ../../bin/krz"$episode"
