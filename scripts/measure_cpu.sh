#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How much CPU a program uses in its window, waiting for a key or in play.
#
#   scripts/measure_cpu.sh [-b BUILD] [-s SECONDS] [-C DIR] [-k KEYS] [-p] [-S SCREEN] [-- COMMAND ARGS...]
#
# Runs the command under a virtual X server (xvfb-run -a), lets it settle for
# two seconds, then reads its user + system time from /proc/<pid>/stat over
# SECONDS (10 unless given) and prints it as a percentage of one core. The
# program is then stopped. -C runs it in DIR (where its files are). -S gives
# the virtual screen's size (1280x1024 unless given; 1366x768 shows a full
# screen fitted).
#
# -k types KEYS into the window before the measurement, half a second apart
# (xdotool key names: -k "1 Return" answers the editor's episode prompt).
# -p measures the game in play: a key ends the title wait, "1" starts a new
# game, a key ends the wait at room entry, and while measuring the tank keeps
# moving, left and right in turn, a second each. Keys need xdotool (Debian's
# xdotool package): when it is missing and this runs as root, it is installed
# with apt-get; otherwise install it first.
#
# Without a command it measures BUILD/bin/krz1 (BUILD is "build" unless
# given) in its play folder BUILD/play/1, when that is built, and otherwise
# the window driver test's program that waits in a read_key loop. Goals: at
# most 2% of one core waiting, 5% in play.
#
#   scripts/measure_cpu.sh                        the game at its title
#   scripts/measure_cpu.sh -p                     the game in play
#   scripts/measure_cpu.sh -p -S 1366x768 -- build/bin/krz1 --fullscreen
#                                                 in play, full screen fitted
#   scripts/measure_cpu.sh -C build/play/1 -k "1 Return" -- build/bin/krzedit
#                                                 the editor's menu
#   scripts/measure_cpu.sh -C build/play/1 -- build/bin/grfconv
#                                                 the converter at its prompt
set -euo pipefail

settle=2

if [ "${1:-}" = "--inside-xvfb" ]; then
  seconds=$2 dir=$3 keys=$4 play=$5
  shift 5
  cd "$dir"
  "$@" >/dev/null 2>&1 &
  pid=$!
  # utime and stime: fields 14 and 15, counted after the ")" that ends the name.
  cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
  press() { xdotool key --window "$window" "$@" >/dev/null 2>&1 || true; }
  if [ "$play" = 1 ]; then keys="space 1 space $keys"; fi
  if [ -n "$keys" ]; then
    window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
    if [ -z "$window" ]; then
      echo "measure_cpu: $1 showed no window" >&2
      kill "$pid" 2>/dev/null || true
      exit 1
    fi
    xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
    sleep 1
    for key in $keys; do
      press "$key"
      sleep 0.5
    done
  fi
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "measure_cpu: $1 ended before it could be measured" >&2
    exit 1
  fi
  mover=
  if [ "$play" = 1 ]; then
    while :; do press Left; sleep 1; press Right; sleep 1; done &
    mover=$!
  fi
  start_ticks=$(cpu_ticks) start_time=$(date +%s.%N)
  sleep "$seconds"
  end_ticks=$(cpu_ticks) end_time=$(date +%s.%N)
  [ -z "$mover" ] || kill "$mover" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  what="while waiting for a key"
  [ "$play" = 1 ] && what="in play, the tank moving"
  awk -v t0="$start_ticks" -v t1="$end_ticks" -v s0="$start_time" -v s1="$end_time" \
      -v hz="$(getconf CLK_TCK)" -v name="$(basename "$1")" -v what="$what" \
      'BEGIN { printf "%s: %.2f%% of one core %s (%.1f s measured)\n",
               name, 100 * (t1 - t0) / hz / (s1 - s0), what, s1 - s0 }'
  exit 0
fi

usage="usage: $0 [-b BUILD] [-s SECONDS] [-C DIR] [-k KEYS] [-p] [-S SCREEN] [-- COMMAND ARGS...]"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=build seconds=10 dir= keys= play=0 screen=1280x1024
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$2; shift 2 ;;
    -s) seconds=$2; shift 2 ;;
    -C) dir=$2; shift 2 ;;
    -k) keys=$2; shift 2 ;;
    -p) play=1; shift ;;
    -S) screen=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
case "$build" in /*) ;; *) build=$repo/$build ;; esac

if [ $# -eq 0 ]; then
  if [ -x "$build/bin/krz1" ]; then
    set -- "$build/bin/krz1"
    [ -n "$dir" ] || [ ! -d "$build/play/1" ] || dir=$build/play/1
  elif [ "$play" = 1 ]; then
    echo "measure_cpu: no game built in $build" >&2; exit 2
  else
    set -- "$build/tests/platform/platform_window_driver_test" --gtest_also_run_disabled_tests \
           --gtest_filter=WindowDriverManual.DISABLED_WaitsForAKey
  fi
fi
[ -n "$dir" ] || dir=$PWD
command -v xvfb-run >/dev/null || { echo "measure_cpu: xvfb-run is not installed (Debian: xvfb)" >&2; exit 2; }
if { [ -n "$keys" ] || [ "$play" = 1 ]; } && ! command -v xdotool >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y xdotool >/dev/null
  else
    echo "measure_cpu: keys need xdotool: sudo apt-get install xdotool" >&2; exit 2
  fi
fi
[ -x "$1" ] || command -v "$1" >/dev/null || { echo "measure_cpu: no program $1" >&2; exit 2; }
# The program runs in DIR: a path given from here must still find it there.
case "$1" in */*) program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); shift; set -- "$program" "$@" ;; esac
# An X server resets when its last client leaves: xdotool coming and going
# before the program's window opens must not leave it without a display.
exec xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" "$0" --inside-xvfb "$seconds" "$dir" "$keys" "$play" "$@"
