#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# crash_saves.sh [MODE] [COUNT] [LANES]: counts what the saves leave when
# they are cut short, meet another writer, or lose the power. MODE:
#
#   kill (the default; a first argument that is a number means it too):
#     kills the game's save and the editor's room save with kill -9 at COUNT
#     random instants each (default 1000), LANES at a time (default 4), and
#     counts what each kill left once the folder's next start has run:
#       old    the save before the killed one, whole
#       new    the killed save, whole
#       mixed  parts of both (a new savegame beside an old robostat, a room
#              half new and half old)
#       torn   anything else (a file cut short, bytes outside the room changed)
#     and the leftover files of ours (temporary names, unfinished records)
#     that the next start did not clear. "During a save": the kill came once
#     the saving had begun, not while the writer was still starting. The next
#     start is the real program's: krz1 (game) or krzedit (room) started in
#     the folder and ended at once.
#   concurrent: writers that meet, COUNT rounds a case (default 200): two
#     krz1 saving episode 1 in one folder at once, two krzedit saving rooms
#     55 and 56 of one level file at once, a save held 300 ms between making
#     its staged file and locking it while krz1 starts in the folder, and
#     three first starts of the launcher at once.
#   power: power lost after any operation, COUNT crash states a case
#     (default 300): the real program's file operations are traced (a library
#     preloaded into it) and replayed as a strict file system may keep them
#     after a crash (a write, a new name, a rename or a removal not yet synced
#     may each be lost), for krz1's save, krzedit's room save and the
#     launcher's first start with a save in it; each state is judged by
#     starting the real program on it (the game resumes, the editor opens the
#     room, the launcher starts the game).
#   all: the three in turn.
#
# The last two print a line a case: rounds, whole (every change finished is
# there whole; after a power loss the old state or the new one), mixed, lost
# (a change a program had finished is missing), torn, failed (a program that
# should have done its work did not) and leftovers; the cases are those of
# tests/faults/crash_cases.h, which the suite runs for a few rounds. BUILD=DIR
# builds in DIR (default build). Not run by the tests: it takes minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=kill
case ${1:-} in
  kill | concurrent | power | all) mode=$1; shift ;;
  '' | [0-9]*) ;;
  *) echo "usage: crash_saves.sh [kill | concurrent | power | all] [COUNT] [LANES]" >&2; exit 2 ;;
esac
count=${1:-}
lanes=${2:-4}
root=$PWD
build=$root/${BUILD:-build}
cmake -S . -B "$build" > /dev/null
cmake --build "$build" -j "$(nproc)" --target krz_crash_worker krz1 krzedit korvanth content > /dev/null
worker=$build/bench/krz_crash_worker
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'end\n' > "$work/end.script"

# One lane: COUNT kills in its own folder, one verdict a line into OUT.
lane() {
  local kind=$1 program=$2 folder=$3 count=$4 out=$5
  local next=1 n delay verdict leftovers pid started
  mkdir -p "$folder"
  (cd "$folder" && "$worker" "$kind-init")
  [ "$kind" = room ] && cp "$folder/levels.001" "$folder.pattern"
  for ((i = 0; i < count; i++)); do
    delay=$(printf '0.%03d' $((RANDOM % 60 + 5)))
    # Reaped before the next start: a killed process holds its locks until it is gone.
    {
      (cd "$folder" && exec "$worker" "$kind-save" "$next" > "$folder.last") &
      pid=$!
      sleep "$delay"
      kill -9 "$pid" || true
      wait "$pid" || true
    } 2> /dev/null
    n=$(tail -n 1 "$folder.last")
    started=1
    [ -n "$n" ] || { n=$next; started=0; }
    (cd "$folder" && KRZ_SCRIPT=$work/end.script "$program" > /dev/null 2>&1) || true
    read -r verdict leftovers < <(cd "$folder" && "$worker" "$kind-judge" "$n" "$folder.pattern")
    echo "$verdict $leftovers $started" >> "$out"
    if [ "$verdict" = new ]; then next=$((n + 1)); else next=$n; fi
  done
}

# KIND PROGRAM: the kills spread over the lanes, then the counts.
run_kind() {
  local kind=$1 program=$2 share=$((kills / lanes)) extra=$((kills % lanes))
  : > "$work/$kind.verdicts"
  local pids=()
  for ((l = 0; l < lanes; l++)); do
    local count=$share
    [ "$l" -lt "$extra" ] && count=$((count + 1))
    lane "$kind" "$program" "$work/$kind-$l" "$count" "$work/$kind-$l.verdicts" &
    pids+=($!)
  done
  wait "${pids[@]}"
  cat "$work/$kind"-*.verdicts > "$work/$kind.verdicts"
  awk -v kind="$kind" '
    { count[$1]++; leftovers += $2; during += $3 }
    END {
      printf "%-5s kills %d (%d during a save): old %d, new %d, mixed %d, torn %d; leftovers after the next start %d\n",
             kind, NR, during, count["old"], count["new"], count["mixed"], count["torn"], leftovers
    }' "$work/$kind.verdicts"
}

start=$(date +%s)
status=0
if [ "$mode" = kill ] || [ "$mode" = all ]; then
  kills=${count:-1000}
  [ "$mode" = all ] && kills=1000
  run_kind game "$build/bin/krz1"
  run_kind room "$build/bin/krzedit"
fi
if [ "$mode" = concurrent ] || [ "$mode" = all ]; then
  rounds=${count:-200}
  [ "$mode" = all ] && rounds=200
  (cd "$work" && "$worker" concurrent "$rounds") || status=1
fi
if [ "$mode" = power ] || [ "$mode" = all ]; then
  states=${count:-300}
  [ "$mode" = all ] && states=300
  (cd "$work" && "$worker" power "$states" "$RANDOM") || status=1
fi
echo "($(($(date +%s) - start)) s)"
exit "$status"
