# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the install checks: failing with a reason, and running the
# launcher headless with a scratch home.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_status WANTED COMMAND...: runs it, fails unless it ends with WANTED.
expect_status() {
  local wanted=$1; shift
  local status=0
  "$@" || status=$?
  [ "$status" -eq "$wanted" ] || fail "$* ended with $status, not $wanted"
}

# run_headless SCRIPT_TEXT HOME XDG_DATA_HOME COMMAND...: runs the command
# with the script as KRZ_SCRIPT and that environment alone (XDG_DATA_HOME
# unset when empty); sets status, and errors to the file of its standard
# error. The script and that file lie beside HOME.
run_headless() {
  local text=$1 home=$2 data=$3; shift 3
  mkdir -p "$home"
  local beside script
  beside=$(dirname "$home")
  script=$(mktemp "$beside/script.XXXXXX")
  printf '%s' "$text" > "$script"
  errors=$beside/errors.txt
  status=0
  if [ -n "$data" ]; then
    env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$data" KRZ_SCRIPT="$script" "$@" 2> "$errors" || status=$?
  else
    env -i PATH="$PATH" HOME="$home" KRZ_SCRIPT="$script" "$@" 2> "$errors" || status=$?
  fi
}

# The title of an episode, as the game shows it: the text grid of the first screen.
title_script() { printf 'wait 30\ntext %s\n' "$1"; }

expect_title() {
  local grid=$1 episode=$2
  [ -f "$grid" ] || fail "no text grid written to $grid"
  grep -q "EPISODE $episode:" "$grid" || fail "the title of episode $episode is not in $grid: $(cat "$grid")"
}
