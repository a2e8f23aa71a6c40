#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How fast the programs start and run without a window, side by side with a
# yardstick in one run.
#
#   scripts/measure_startup.sh [-b BUILD] [-n RUNS] [-p]
#
# Two comparisons, each run RUNS times (200 unless given) in turn, A B A B,
# after a few runs not counted, and printed as medians of the wall time of a
# whole process (start, work, exit) and of the ratio A/B taken pair by pair:
#
#   - krz1 under the headless driver from its start to the title (a script
#     that ends at the first poll), in BUILD/play/1, against /bin/true;
#   - grfconv's whole run converting the title picture (the GIF and the
#     script the build converted it with), against giflib's gif2rgb reading
#     the same GIF into one RGB file (Debian's giflib-tools).
#
# Goals: the start-up at most 2 x /bin/true, grfconv at most 1.0 x gif2rgb.
#
# With -p, grfconv's run is also timed in phases, each against /bin/true:
# the script cut short after its first poll, after the picture is decoded,
# and after the image file is saved (the rest is the view and the size file
# saved), so that what the whole run spends where shows as differences.
set -euo pipefail

usage="usage: $0 [-b BUILD] [-n RUNS] [-p]"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=build runs=200 warmup=5 phases=0
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -n) runs=$2; shift 2 ;;
    -p) phases=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
case "$build" in /*) ;; *) build=$repo/$build ;; esac
command -v gif2rgb >/dev/null || { echo "measure_startup: gif2rgb is not installed (Debian: giflib-tools)" >&2; exit 2; }
for file in bin/krz1 bin/grfconv play/1/levels.001 content/work/shared/title1.gif content/work/shared/title1.script; do
  [ -e "$build/$file" ] || { echo "measure_startup: no $build/$file: build first (scripts/build.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'end\n' > "$work/title.script"
mkdir "$work/convert"
cp "$build/content/work/shared/title1.gif" "$build/content/work/shared/title1.script" "$work/convert/"

# microseconds COMMAND...: runs it with no input and its output thrown away
# and sets took to its wall time in microseconds (bash's own clock, fork and
# exec included). No subshell, so that the yardstick pays no more than it must.
microseconds() {
  local start=${EPOCHREALTIME/./}
  "$@" < /dev/null > /dev/null 2>&1 || true
  took=$((${EPOCHREALTIME/./} - start))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare NAME DIR A... -- B...: A and B in turn in DIR, then their medians.
# KRZ_SCRIPT, when set, is seen by both (the yardstick ignores it).
compare() {
  local name=$1 dir=$2; shift 2
  local a=() b=() times=$work/times took i
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  : > "$times"
  pushd "$dir" > /dev/null
  for ((i = 0; i < warmup + runs; i++)); do
    microseconds "${a[@]}"; local ta=$took
    microseconds "${b[@]}"
    [ "$i" -lt "$warmup" ] || echo "$ta $took" >> "$times"
  done
  popd > /dev/null
  printf '%s (%d runs each, medians of wall time)\n' "$name" "$runs"
  printf '  A %-44s %8.2f ms\n' "${a[*]##*/}" "$(awk '{ print $1 / 1000 }' "$times" | median)"
  printf '  B %-44s %8.2f ms\n' "${b[*]##*/}" "$(awk '{ print $2 / 1000 }' "$times" | median)"
  printf '  A/B, pair by pair %33.2f\n' "$(awk '{ print $1 / $2 }' "$times" | median)"
}

export KRZ_SCRIPT=$work/title.script
compare "krz1: start-up to the title, headless" "$build/play/1" "$build/bin/krz1" -- /bin/true
export KRZ_SCRIPT=$work/convert/title1.script
compare "grfconv: the whole run on title1.gif" "$work/convert" "$build/bin/grfconv" -- \
  "$(command -v gif2rgb)" -1 -o title1.rgb title1.gif
[ "$phases" = 1 ] || exit 0

# phase NAME N: grfconv on the build's script up to its N-th wait line, then
# `end` (N = 0: `end` alone), so the run ends at the first poll after that wait.
phase() {
  local name=$1 waits=$2
  awk -v waits="$waits" 'waits == 0 { exit } { print } /^wait / && ++seen == waits { exit }' \
    "$work/convert/title1.script" > "$work/convert/phase.script"
  echo end >> "$work/convert/phase.script"
  KRZ_SCRIPT=$work/convert/phase.script compare "grfconv: $name" "$work/convert" "$build/bin/grfconv" -- /bin/true
}
phase "to its first poll" 0
phase "through the decoding (the script's first wait)" 1
phase "through the image file saved (its second wait)" 2
