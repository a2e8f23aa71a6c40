#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# crash_saves.sh [KILLS] [LANES]: kills the game's save and the editor's room
# save with kill -9 at KILLS random instants each (default 1000), LANES at a
# time (default 4), and counts what each kill left once the folder's next
# start has run:
#   old    the save before the killed one, whole
#   new    the killed save, whole
#   mixed  parts of both (a new savegame beside an old robostat, a room half
#          new and half old)
#   torn   anything else (a file cut short, bytes outside the room changed)
# and the leftover files of ours (temporary names, unfinished records) that
# the next start did not clear. "During a save": the kill came once the
# saving had begun, not while the writer was still starting. The next start is the real program's: krz1
# (game) or krzedit (room) started in the folder and ended at once.
# Not run by the tests: it takes minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
lanes=${2:-4}
root=$PWD
cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)" --target krz_crash_worker krz1 krzedit > /dev/null
worker=$root/build/bench/krz_crash_worker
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
run_kind game "$root/build/bin/krz1"
run_kind room "$root/build/bin/krzedit"
echo "($(($(date +%s) - start)) s)"
