#!/usr/bin/env bash
# check_window_module.sh BIN MODULE WORK: the programs in BIN load the window
# module (the file MODULE, in the build tree's own layout) only when a window
# is wanted. A headless run maps no SDL library; a window
# run loads the module from its place relative to the program (found again
# when the tree is moved) and reaches SDL, which finds no display here; a
# program without its module says so in one line. WORK is a scratch folder.
set -euo pipefail
bin=$1 module=$2 work=$3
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

for program in $programs; do
  run "$program-headless" "$bin/$program" KRZ_SCRIPT="$work/end.script"
  [ "$status" -ne 2 ] || fail "$program did not start headless: $(cat "$work/$program-headless.err")"
  ! loaded_sdl "$program-headless" || fail "$program loaded SDL in a headless run: $(grep SDL2 "$work/$program-headless.loaded" | head -n 3)"

  run "$program-window" "$bin/$program"
  [ "$status" -eq 2 ] || fail "$program without a display ended with $status, not 2"
  [ "$(cat "$work/$program-window.err")" = "$program: no display to open a window on (x11 not available)" ] ||
    fail "$program without a display said: $(cat "$work/$program-window.err")"
  loaded_sdl "$program-window" || fail "$program reached no display without loading SDL"
done

# The tree moved elsewhere: the programs' folder and the module at its place
# relative to it.
bin=$(cd "$bin" && pwd)
module=$(realpath "$module")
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
echo "window module: loaded by $programs only for a window"
