#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_window_module.sh BIN MODULE WORK: the programs in BIN load the window
# module (the file MODULE, in the build tree's own layout) only when a window
# is wanted. A headless run maps no SDL library; a window
# run loads the module from its place relative to the program (found again
# when the tree is moved) and reaches SDL, which finds no display here; a
# program without its module says so in one line. WORK is a scratch folder.
set -euo pipefail
self=$(realpath "$0")

# --in-window PROGRAM: (under xvfb-run) starts it in WORK's folder, waits for
# its window, then closes it as a desktop does at log-out (SIGTERM, which SDL
# turns into a quit); prints the program's status.
if [ "${1:-}" = --in-window ]; then
  "$2" < /dev/null > /dev/null 2>&1 &
  pid=$!
  for ((tries = 0; tries < 300; tries++)); do
    windows=$(xwininfo -root -tree 2> /dev/null || true)
    if [[ $windows == *'"grfconv"'* ]]; then break; fi
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2> /dev/null || true
  status=0
  wait "$pid" || status=$?
  echo "$status"
  exit 0
fi

bin=$(cd "$1" && pwd) module=$(realpath "$2") work=$3
programs="krz1 krz2 krz3 krzedit grfconv"
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
printf 'end\n' > "$work/end.script"

# run NAME PROGRAM [VAR=VALUE...]: runs it in WORK with no display and the
# dynamic loader's list of the files it loads (LD_DEBUG=files); sets status,
# and leaves standard error in NAME.err and the loader's list in NAME.loaded.
run() {
  local name=$1 program=$2; shift 2
  status=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 LD_DEBUG=files \
     LD_DEBUG_OUTPUT="$work/$name.ld" "$@" "$program" < /dev/null > /dev/null 2> "$work/$name.err") || status=$?
  cat "$work/$name".ld.* > "$work/$name.loaded"
  rm -f "$work/$name".ld.*
}
loaded_sdl() { grep -E 'file=[^ ]*libSDL2' "$work/$1.loaded" > /dev/null; }
loaded_png() { grep -E 'file=[^ ]*libpng' "$work/$1.loaded" > /dev/null; }

for program in $programs; do
  run "$program-headless" "$bin/$program" KRZ_SCRIPT="$work/end.script"
  [ "$status" -ne 2 ] || fail "$program did not start headless: $(cat "$work/$program-headless.err")"
  ! loaded_sdl "$program-headless" || fail "$program loaded SDL in a headless run: $(grep SDL2 "$work/$program-headless.loaded" | head -n 3)"
  # libpng waits for the first shot, which this run never takes.
  ! loaded_png "$program-headless" || fail "$program loaded libpng with no shot taken"

  run "$program-window" "$bin/$program"
  [ "$status" -eq 2 ] || fail "$program without a display ended with $status, not 2"
  [ "$(cat "$work/$program-window.err")" = "$program: no display to open a window on (x11 not available)" ] ||
    fail "$program without a display said: $(cat "$work/$program-window.err")"
  loaded_sdl "$program-window" || fail "$program reached no display without loading SDL"
done

# The tree moved elsewhere: the programs' folder and the module at its place
# relative to it.
module_from_bin=$(realpath --relative-to="$bin" "$module")
place() { mkdir -p "$(dirname "$1/$module_from_bin")" && cp "$module" "$1/$module_from_bin"; }
mkdir -p "$work/moved"
cp -a "$bin" "$work/moved/bin"
place "$work/moved/bin"
run moved "$work/moved/bin/grfconv"
[ "$(cat "$work/moved.err")" = "grfconv: no display to open a window on (x11 not available)" ] ||
  fail "the moved grfconv said: $(cat "$work/moved.err")"
moved_module=$(realpath -m "$work/moved/bin/$module_from_bin")
grep -q "file=$moved_module " "$work/moved.loaded" || fail "the moved grfconv loaded another module"

# The program alone, without its module: one line naming it, status 2.
mkdir -p "$work/alone/bin"
cp "$bin/grfconv" "$work/alone/bin/"
run alone "$work/alone/bin/grfconv"
[ "$status" -eq 2 ] || fail "grfconv without its module ended with $status, not 2"
[ "$(wc -l < "$work/alone.err")" -eq 1 ] || fail "not one line: $(cat "$work/alone.err")"
alone_module=$(realpath -m "$work/alone/bin/$module_from_bin")
grep -Eq "^grfconv: cannot load the window module \($alone_module: .+\)$" \
  "$work/alone.err" || fail "grfconv without its module said: $(cat "$work/alone.err")"
! loaded_sdl alone || fail "grfconv without its module loaded SDL"
# On a virtual display: the window opens from the module, and closing it ends
# the program as it ends itself (the module's driver signals the end through
# the program's own frames).
if command -v xvfb-run > /dev/null && command -v xwininfo > /dev/null; then
  # What SDL's libraries keep for good, for a sanitized build. The
  # sanitizer's own option parser splits at blanks: the path is quoted for it.
  export LSAN_OPTIONS="suppressions='$(dirname "$(dirname "$self")")/support/window_lsan.supp'"
  said=$(cd "$work" && SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' \
           bash "$self" --in-window "$bin/grfconv")
  [ "$said" = 0 ] || fail "grfconv in a window, closed, ended with $said, not 0"
else
  echo "no xvfb-run or xwininfo: the window itself not checked"
fi
echo "window module: loaded by $programs only for a window"
