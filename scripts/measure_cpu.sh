#!/usr/bin/env bash
# How much CPU a program uses while it waits for a key in its window.
#
#   scripts/measure_cpu.sh [-b BUILD] [-s SECONDS] [-C DIR] [-- COMMAND ARGS...]
#
# Runs the command under a virtual X server (xvfb-run -a), lets it settle for
# two seconds, then reads its user + system time from /proc/<pid>/stat over
# SECONDS (10 unless given) and prints it as a percentage of one core. The
# program is then stopped. -C runs it in DIR (where its files are).
#
# Without a command it measures BUILD/bin/krz1 (BUILD is "build" unless
# given) in its play folder BUILD/play/1, on its title screen, when that is
# built, and otherwise the window driver test's program that waits in a
# read_key loop. Goal: at most 2% of one core.
set -euo pipefail

settle=2

if [ "${1:-}" = "--inside-xvfb" ]; then
  seconds=$2 dir=$3
  shift 3
  cd "$dir"
  "$@" >/dev/null 2>&1 &
  pid=$!
  # utime and stime: fields 14 and 15, counted after the ")" that ends the name.
  cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "measure_cpu: $1 ended before it could be measured" >&2
    exit 1
  fi
  start_ticks=$(cpu_ticks) start_time=$(date +%s.%N)
  sleep "$seconds"
  end_ticks=$(cpu_ticks) end_time=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v t0="$start_ticks" -v t1="$end_ticks" -v s0="$start_time" -v s1="$end_time" \
      -v hz="$(getconf CLK_TCK)" -v name="$(basename "$1")" \
      'BEGIN { printf "%s: %.2f%% of one core while waiting for a key (%.1f s measured)\n",
               name, 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0 }'
  exit 0
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
build=build seconds=10 dir=
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -s) seconds=$2; shift 2 ;;
    -C) dir=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [-b BUILD] [-s SECONDS] [-C DIR] [-- COMMAND ARGS...]" >&2; exit 2 ;;
  esac
done
case "$build" in /*) ;; *) build=$repo/$build ;; esac

if [ $# -eq 0 ]; then
  if [ -x "$build/bin/krz1" ]; then
    set -- "$build/bin/krz1"
    [ -n "$dir" ] || [ ! -d "$build/play/1" ] || dir=$build/play/1
  else
    set -- "$build/bin/common_window_driver_test" --gtest_also_run_disabled_tests \
           --gtest_filter=WindowDriverManual.DISABLED_WaitsForAKey
  fi
fi
[ -n "$dir" ] || dir=$PWD
command -v xvfb-run >/dev/null || { echo "measure_cpu: xvfb-run is not installed (Debian: xvfb)" >&2; exit 2; }
[ -x "$1" ] || command -v "$1" >/dev/null || { echo "measure_cpu: no program $1" >&2; exit 2; }
# The program runs in DIR: a path given from here must still find it there.
case "$1" in */*) program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); shift; set -- "$program" "$@" ;; esac
exec xvfb-run -a "$0" --inside-xvfb "$seconds" "$dir" "$@"
