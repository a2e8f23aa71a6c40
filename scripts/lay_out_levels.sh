#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out the three episodes' level sources anew from their plans, each one
# against those before it so that no room repeats another's walls (the same
# plans always give the same three sources); run from a build (default:
# build) that holds krz_make_maze. A layout that fails keeps its source as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build}/content/tools/krz_make_maze
levels=content/levels
"$tool" content/plans/episode1.plan $levels/episode1.txt
"$tool" content/plans/episode2.plan $levels/episode2.txt $levels/episode1.txt
"$tool" content/plans/episode3.plan $levels/episode3.txt $levels/episode1.txt $levels/episode2.txt
