#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_tree.sh BUILD PREFIX VERSION: installs the build into a scratch
# prefix and checks what lands there.
set -euo pipefail
. "$(dirname "$0")/checks.sh"
build=$1 prefix=$2 version=$3
work=$(dirname "$prefix")  # for what the checks write down

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
# Everything that was installed went below the prefix.
while read -r installed; do
  case $installed in "$prefix"/*) ;; *) fail "installed outside the prefix: $installed" ;; esac
done < "$build/install_manifest.txt"

programs="krz1 krz2 krz3 krzedit grfconv"
for program in korvanth $programs; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done

pictures=28
for episode in 1 2 3; do
  folder=$prefix/share/korvanth/episode$episode
  count=$(find "$folder" -type f | wc -l)
  [ "$count" -eq $((pictures + 1)) ] || fail "episode $episode has $count files, not $pictures pictures and the level file"
  cmp -s "$folder/levels.00$episode" "$build/play/$episode/levels.00$episode" || fail "levels.00$episode differs from the build's"
  [ -f "$folder/title1.123" ] && [ -f "$folder/tankn.00$episode" ] || fail "episode $episode lacks its pictures"
done

desktop_files="korvanth-episode1 korvanth-episode2 korvanth-episode3 korvanth-editor1 korvanth-editor2 korvanth-editor3"
for name in $desktop_files; do
  file=$prefix/share/applications/$name.desktop
  [ -f "$file" ] || fail "$name.desktop is missing"
  report=$(desktop-file-validate "$file" 2>&1) || fail "$name.desktop is not valid: $report"
  if grep -Eq 'error|warning' <<< "$report"; then fail "$name.desktop: $report"; fi
done
grep -qx 'Exec=korvanth 2' "$prefix/share/applications/korvanth-episode2.desktop" || fail "episode 2's entry does not start it"
for episode in 1 2 3; do
  grep -qx "Exec=korvanth edit $episode" "$prefix/share/applications/korvanth-editor$episode.desktop" ||
    fail "the entry of episode $episode's editor does not start it"
done

icon_sizes="16 24 32 48 64 128 256"
for size in $icon_sizes; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/korvanth.png
  [ -f "$icon" ] || fail "no ${size}x$size icon"
  kind=$(file -b "$icon")
  [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "the ${size}x$size icon is $kind"
done

page=$prefix/share/man/man6/korvanth.6
[ -f "$page" ] || fail "no man page"
for program in krz1 krz2 krz3 krzedit grfconv; do
  [ "$(cat "$prefix/share/man/man6/$program.6")" = ".so man6/korvanth.6" ] || fail "$program's man page does not lead to korvanth.6"
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2> "$work/man_warnings.txt")
[ ! -s "$work/man_warnings.txt" ] || fail "the man page formats with warnings: $(cat "$work/man_warnings.txt")"
for word in korvanth krzedit grfconv XDG_DATA_HOME "EXIT STATUS" "SEE ALSO"; do
  grep -q "$word" <<< "$text" || fail "the man page does not tell of $word"
done

for doc in README.md FONT_LICENSE.txt; do
  [ -f "$prefix/share/doc/korvanth/$doc" ] || fail "share/doc/korvanth/$doc is missing"
done

# The window module lies below lib/, the one thing there; no program needs
# SDL until it opens a window, and then each finds the module from where it
# was installed (SDL then finds no display here).
modules=$(find "$prefix" -name krz_window.so)
[[ $modules == "$prefix"/lib*/korvanth/*/krz_window.so ]] || fail "the window module is not below lib/korvanth: $modules"
libraries=$(ldd "$modules")
grep -q libSDL2 <<< "$libraries" || fail "the window module does not use SDL"
for program in korvanth $programs; do
  libraries=$(ldd "$prefix/bin/$program")
  if grep -q libSDL2 <<< "$libraries"; then fail "$program needs SDL at start"; fi
done
for program in $programs; do
  said=$(env -i PATH="$PATH" SDL_VIDEODRIVER=x11 "$prefix/bin/$program" 2>&1 < /dev/null) && status=0 || status=$?
  [ "$status" -eq 2 ] && [ "$said" = "$program: no display to open a window on (x11 not available)" ] ||
    fail "$program without a display ended with $status: $said"
done

files=$(find "$prefix" -type f | wc -l)
# programs, the window module, episodes, desktop entries, icons, man pages, README and font licence, metainfo
expected=$((6 + 1 + 3 * (pictures + 1) + 6 + 7 + 6 + 2 + 1))
[ "$files" -eq "$expected" ] || fail "$files files installed, not $expected: $(find "$prefix" -type f | sort)"

# Every installed program answers the conventional arguments.
for program in korvanth $programs; do
  help=$("$prefix/bin/$program" --help) || fail "$program --help failed"
  [[ $help == Usage:* ]] || fail "$program --help shows no usage"
  [ "$("$prefix/bin/$program" --version)" = "$program (Korvanth) $version" ] || fail "$program --version"
  expect_status 2 "$prefix/bin/$program" --no-such-option 2> "$work/refused.txt"
  [ "$(cat "$work/refused.txt")" = "$program: unknown argument \"--no-such-option\" (see $program --help)" ] ||
    fail "$program refuses in: $(cat "$work/refused.txt")"
done
echo "installed tree: $files files checked"
