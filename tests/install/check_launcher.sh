#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_launcher.sh PREFIX WORK CASE: the installed launcher, run headless
# with a scratch HOME and XDG_DATA_HOME under WORK.
set -euo pipefail
. "$(dirname "$0")/checks.sh"
prefix=$1 work=$2 case=$3
rm -rf "$work"
mkdir -p "$work"
home=$work/home
installed=$prefix/share/korvanth

case $case in
first_start)
  # No XDG_DATA_HOME: the folder goes below HOME, filled with the whole episode.
  run_headless "$(title_script "$work/title.txt")" "$home" "" "$prefix/bin/korvanth" 2
  [ "$status" -eq 3 ] || fail "the game ended with $status: $(cat "$errors")"
  expect_title "$work/title.txt" 2
  diff -r "$installed/episode2" "$home/.local/share/korvanth/episode2" > /dev/null ||
    fail "the player's folder is not a copy of the installed episode"
  [ ! -e "$home/.local/share/korvanth/episode1" ] || fail "a folder was made for an episode not started"
  ;;
relocated)
  # The tree moved elsewhere still finds its programs and episodes; the
  # game takes the window choice handed on (the headless driver has no window).
  cp -a "$prefix" "$work/moved"
  run_headless "$(title_script "$work/title.txt")" "$home" "$work/data" "$work/moved/bin/korvanth" --fullscreen
  [ "$status" -eq 3 ] || fail "the moved game ended with $status: $(cat "$errors")"
  expect_title "$work/title.txt" 1
  cmp -s "$installed/episode1/levels.001" "$work/data/korvanth/episode1/levels.001" || fail "no level file copied"
  ;;
save)
  # A new game quit with "y": the saved game lands in the player's folder.
  run_headless $'key 1\nwait 1\nkey space\nwait 2\nkey q\nwait 2\ntype y\nkey enter\nwait 5\n' \
    "$home" "$work/data" "$prefix/bin/korvanth" 3
  [ "$status" -eq 0 ] || fail "the game ended with $status: $(cat "$errors")"
  [ -f "$work/data/korvanth/episode3/savegame.003" ] || fail "no saved game in the player's folder"
  [ -f "$work/data/korvanth/episode3/robostat.003" ] || fail "no orb record in the player's folder"
  [ ! -e "$installed/episode3/savegame.003" ] || fail "the saved game went into the installed tree"
  ;;
kept_level)
  # An edited level file stays when the installed one changes; a lost picture comes back.
  cp -a "$prefix" "$work/tree"
  run_headless "$(title_script "$work/title.txt")" "$home" "$work/data" "$work/tree/bin/korvanth" edit
  player=$work/data/korvanth/episode1
  [ -f "$player/levels.001" ] || fail "the editor's start copied no level file: $(cat "$errors")"
  printf 'edited' > "$player/levels.001"
  printf 'newer' > "$work/tree/share/korvanth/episode1/levels.001"
  rm "$player/title1.123"
  run_headless "$(title_script "$work/title.txt")" "$home" "$work/data" "$work/tree/bin/korvanth"
  [ "$status" -eq 3 ] || fail "the game ended with $status: $(cat "$errors")"
  [ "$(cat "$player/levels.001")" = edited ] || fail "the player's edited level file was overwritten"
  cmp -s "$player/title1.123" "$installed/episode1/title1.123" || fail "the missing picture was not copied again"
  ;;
unwritable)
  # A file where the folder should be: one line naming it, status 2, no program started.
  mkdir -p "$home"
  printf 'in the way' > "$work/data"
  run_headless "$(title_script "$work/title.txt")" "$home" "$work/data" "$prefix/bin/korvanth" 1
  [ "$status" -eq 2 ] || fail "status $status, not 2"
  [ "$(wc -l < "$errors")" -eq 1 ] || fail "not one line: $(cat "$errors")"
  grep -q "^korvanth: cannot make the folder \"$work/data/korvanth/episode1\"" "$errors" ||
    fail "the message names no folder: $(cat "$errors")"
  [ ! -e "$work/title.txt" ] || fail "the game started all the same"
  if [ "$(id -u)" -ne 0 ]; then  # permissions bind everyone but root
    mkdir -p "$work/locked/korvanth/episode1"
    chmod a-w "$work/locked/korvanth/episode1"
    run_headless "" "$home" "$work/locked" "$prefix/bin/korvanth"
    chmod u+w "$work/locked/korvanth/episode1"
    [ "$status" -eq 2 ] && grep -q "cannot write in the folder" "$errors" || fail "locked folder: $(cat "$errors")"
  fi
  ;;
editor_entries)
  # The menu's entry of each episode's editor, as a desktop starts it: the
  # editor asked for its episode and answered with the entry's number opens
  # its menu on that episode, and the room saved lands in the level file the
  # game of that episode plays.
  for episode in 2 3; do
    entry=$prefix/share/applications/korvanth-editor$episode.desktop
    command=$(sed -n 's/^Exec=korvanth //p' "$entry")
    read -r -a arguments <<< "$command"
    grid=$work/menu$episode.txt
    run_headless $'wait 5\n'"type $episode"$'\nkey enter\nwait 200\n'"text $grid"$'\ntype E\nkey enter\nwait 200\nkey 6\nwait 10\nkey S\nwait 200\nkey Q\nwait 50\ntype n\nkey enter\nwait 200\ntype Q\nkey enter\nwait 5\n' \
      "$home" "$work/data" "$prefix/bin/korvanth" "${arguments[@]}"
    [ "$status" -eq 0 ] || fail "the editor of episode $episode ended with $status: $(cat "$errors")"
    grep -q "EPISODE:  $episode " "$grid" || fail "episode $episode's editor shows no menu: $(cat "$grid")"
    player=$work/data/korvanth/episode$episode
    if cmp -s "$player/levels.00$episode" "$installed/episode$episode/levels.00$episode"; then
      fail "the room saved in episode $episode's editor is not in its player's level file"
    fi
  done
  [ ! -e "$work/data/korvanth/episode1" ] || fail "a folder was made for an episode not edited"
  ;;
failure_box)
  # Started without a terminal, a launch that cannot go ahead also shows its
  # line in a message box: on a virtual display, a window titled "Korvanth"
  # stands open until the launcher is ended.
  if ! command -v xvfb-run > /dev/null || ! command -v xdotool > /dev/null; then
    echo "no xvfb-run or xdotool: skipped"
    exit 77
  fi
  xvfb-run -a bash "$0" "$prefix" "$work/on_display" failure_box_on_display
  ;;
failure_box_on_display)
  mkdir -p "$home"
  printf 'in the way' > "$work/data"
  env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$work/data" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
    "$prefix/bin/korvanth" 2 < /dev/null 2> "$work/errors.txt" > /dev/null &
  launcher=$!
  # The waits below are generous because the suite runs many tests side by
  # side; they cost time only when the box never comes.
  box=
  for _ in $(seq 300); do
    box=$(xdotool search --name '^Korvanth$' 2> /dev/null || true)
    [ -n "$box" ] && break
    kill -0 "$launcher" 2> /dev/null || break
    sleep 0.1
  done
  kill -KILL "$launcher" 2> /dev/null || true  # the box waits for a click
  wait "$launcher" 2> /dev/null || true
  grep -q "^korvanth: cannot make the folder" "$work/errors.txt" || fail "standard error: $(cat "$work/errors.txt")"
  [ -n "$box" ] || fail "the launcher showed no message box"
  # A program's failure in its window: the editor answered with an episode
  # whose pictures its folder lacks shows the failure screen, and after its
  # key, the box.
  mkdir -p "$work/empty"
  (cd "$work/empty" && exec env -i PATH="$PATH" HOME="$home" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
    "$prefix/bin/krzedit" < /dev/null 2> "$work/editor_errors.txt" > /dev/null) &
  editor=$!
  windows=$(timeout 60 xdotool search --sync --name '^Korvanth editor$') || fail "no editor window"
  window=${windows%%$'\n'*}
  sleep 0.5
  xdotool type --window "$window" --delay 50 2
  xdotool key --window "$window" Return
  box= pressed=
  for _ in $(seq 300); do
    if [ -z "$pressed" ] && grep -q . "$work/editor_errors.txt"; then  # the failure screen's key
      xdotool key --window "$window" a 2> /dev/null || true
      pressed=yes
    fi
    box=$(xdotool search --name '^Korvanth$' 2> /dev/null || true)
    [ -n "$box" ] && break
    kill -0 "$editor" 2> /dev/null || break
    sleep 0.1
  done
  kill -KILL "$editor" 2> /dev/null || true
  wait "$editor" 2> /dev/null || true
  [ "$(cat "$work/editor_errors.txt")" = "File not found in key01.002" ] ||
    fail "the editor's standard error: $(cat "$work/editor_errors.txt")"
  [ -n "$box" ] || fail "the editor showed no message box"
  ;;
*) fail "no such case $case" ;;
esac
echo "launcher: $case checked"
