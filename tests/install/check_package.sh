#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_package.sh CASE WORK VERSION FIRST [SECOND]: checks the Debian packages
# that build_package.sh built into FIRST (and, for the reproducibility, SECOND);
# a case that cannot run here ends with 77.
set -euo pipefail
. "$(dirname "$0")/checks.sh"
case=$1 work=$2 version=$3 first=$4 second=${5:-}
rm -rf "$work"
mkdir -p "$work"
game=$first/korvanth_${version}_$(dpkg --print-architecture).deb
data=$first/korvanth-data_${version}_all.deb
[ -f "$game" ] && [ -f "$data" ] || fail "no korvanth and korvanth-data $version in $first: $(ls "$first")"

case $case in
lintian)
  # Every tag of the source and binary packages counts, pedantic,
  # informational and experimental ones too. An overridden tag (O:) is
  # shown with the comment it has in debian/ (N:), which gives the reason.
  changes=$(ls "$first"/korvanth_"${version}"_*.changes)
  report=$(lintian --pedantic -I --display-experimental --show-overrides "$changes" "$first/korvanth_$version.dsc" 2>&1 |
           grep -v '^running with root privileges' || true)
  unexplained=$(awk '/^O: / && previous !~ /^N: / { print } { previous = $0 }' <<< "$report")
  [ -z "$unexplained" ] || fail "lintian overrides without a reason in debian/: $unexplained"
  tags=$(grep -v -e '^O: ' -e '^N: ' <<< "$report" || true)
  [ -z "$tags" ] || fail "lintian: $tags"
  ;;
reproducible)
  # Built twice in two folders: the same bytes, the source package's too.
  for file in "$first"/*.deb "$first"/*.dsc "$first"/*.tar.*; do
    cmp -s "$file" "$second/$(basename "$file")" || fail "$(basename "$file") differs between two builds"
  done
  ;;
metainfo)
  dpkg-deb -x "$game" "$work/root"
  metainfo=$work/root/usr/share/metainfo/org.example.korvanth.metainfo.xml
  [ -f "$metainfo" ] || fail "no metainfo in the package"
  # No network here: the screenshots' and home page's addresses are not fetched.
  # Nothing to say but its one line of success, after a mark that depends on the locale.
  report=$(LC_ALL=C.UTF-8 appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli: $report"
  [[ $report != *$'\n'* && $report == *"Validation was successful." ]] || fail "appstreamcli: $report"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  for entry in "$work"/root/usr/share/applications/*.desktop; do
    grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
      fail "the metainfo does not launch $(basename "$entry")"
  done
  ;;
contents)
  [ "$(dpkg-deb -f "$game" Section)" = games ] || fail "the section of korvanth"
  [ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "korvanth-data is not Architecture: all"
  depends=$(dpkg-deb -f "$game" Depends)
  for library in "korvanth-data (= $version)" libsdl2-2.0-0 libpng16-16 libstdc++6 libc6; do
    grep -qF "$library" <<< "$depends" || fail "no dependency on $library: $depends"
  done
  if grep -q -- '-dev' <<< "$depends"; then fail "depends on a -dev package: $depends"; fi
  dpkg-deb -c "$game" | awk '{print $6}' > "$work/game.txt"
  dpkg-deb -c "$data" | awk '{print $6}' > "$work/data.txt"
  for program in korvanth krz1 krz2 krz3 krzedit grfconv; do
    grep -qx "./usr/games/$program" "$work/game.txt" || fail "korvanth lacks /usr/games/$program"
    grep -Eqx "./usr/share/man/man6/$program.6.gz" "$work/game.txt" || fail "no man page for $program"
  done
  for path in share/applications/korvanth-editor2.desktop share/icons/hicolor/256x256/apps/korvanth.png \
              share/metainfo/org.example.korvanth.metainfo.xml share/doc/korvanth/README.md \
              share/doc/korvanth/copyright; do
    grep -qx "./usr/$path" "$work/game.txt" || fail "korvanth lacks /usr/$path"
  done
  if grep -q '^./usr/share/korvanth/' "$work/game.txt"; then fail "korvanth holds the episodes' files"; fi
  grep -Eqx '\./usr/lib/[^/]+/korvanth/platforms/krz_window\.so' "$work/game.txt" || fail "korvanth lacks the window module"
  [ "$(grep -c '^./usr/share/korvanth/episode./.' "$work/data.txt")" -eq 87 ] ||
    fail "korvanth-data does not hold 3 x 29 episode files"
  # The installed README is the player's one: no building, no spoilers.
  dpkg-deb -x "$game" "$work/root"
  dpkg-deb -x "$data" "$work/root"
  # Only the window module needs SDL; the programs load it for a window.
  for program in korvanth krz1 krz2 krz3 krzedit grfconv; do
    needed=$(readelf -d "$work/root/usr/games/$program")
    if grep -q 'NEEDED.*libSDL2' <<< "$needed"; then fail "$program needs SDL at start"; fi
  done
  needed=$(readelf -d "$work"/root/usr/lib/*/korvanth/platforms/krz_window.so)
  grep -q 'NEEDED.*libSDL2' <<< "$needed" || fail "the window module does not need SDL"
  readme=$work/root/usr/share/doc/korvanth/README.md
  for word in cmake ctest spoiler route.png; do
    if grep -qi "$word" "$readme"; then fail "the installed README tells of $word"; fi
  done
  # The man page is dated and names the guide.
  page=$(zcat "$work/root/usr/share/man/man6/korvanth.6.gz")
  grep -q '^\.TH KORVANTH 6 "[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]"' <<< "$page" || fail "the man page has no date"
  grep -q '^\.SH SEE ALSO' <<< "$page" || fail "the man page has no SEE ALSO"
  # The unpacked tree plays, with its episodes beside the programs' folder.
  run_headless "$(title_script "$work/title.txt")" "$work/home" "" "$work/root/usr/games/korvanth" 3
  [ "$status" -eq 3 ] || fail "the unpacked game ended with $status: $(cat "$errors")"
  expect_title "$work/title.txt" 3
  # dpkg installs both into a root of its own (its libraries are not there,
  # so the dependencies are waived) and purging leaves nothing but dpkg's records.
  root=$work/dpkg-root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
  # dpkg runs ldconfig and start-stop-daemon from PATH, which for a user often lacks the sbin folders.
  dpkg_here=(env PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" --force-depends --force-not-root
             --force-script-chrootless --log=/dev/null)
  "${dpkg_here[@]}" -i "$data" "$game" > "$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
  [ -x "$root/usr/games/korvanth" ] || fail "dpkg -i installed no launcher"
  "${dpkg_here[@]}" --purge korvanth korvanth-data >> "$work/dpkg.log" 2>&1 ||
    fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
  left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" -not -path "$root/var/lib/dpkg*")
  [ -z "$left" ] || fail "purging left behind: $left"
  echo "korvanth: $(stat -c %s "$game") bytes, $(grep -c . "$work/game.txt") entries; " \
       "korvanth-data: $(stat -c %s "$data") bytes, $(grep -c . "$work/data.txt") entries; Depends: $depends"
  ;;
autopkgtest)
  # debian/tests run on the packages installed into this very system by the
  # null runner, which takes them from a folder without blanks; the
  # packages are purged again unless they were installed before.
  if ! command -v autopkgtest > /dev/null; then
    echo "SKIP: autopkgtest is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: autopkgtest's null runner installs the packages into this system: run as root"
    exit 77
  fi
  scratch=$(mktemp -d /tmp/korvanth-autopkgtest.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  cp "$game" "$data" "$first/korvanth_$version.dsc" "$first"/korvanth_"$version".tar.* "$scratch"
  # One run at a time on this system, whichever build folder starts it.
  exec 9> /run/lock/korvanth-autopkgtest.lock
  flock 9
  installed_before=()
  for package in korvanth korvanth-data; do
    if [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2> /dev/null)" = installed ]; then
      installed_before+=("$package")
    fi
  done
  status=0
  (cd "$scratch" && autopkgtest --output-dir "$scratch/output" ./"$(basename "$game")" ./"$(basename "$data")" \
     ./korvanth_"$version".dsc -- null) > "$work/autopkgtest.log" 2>&1 || status=$?
  for package in korvanth korvanth-data; do
    if [[ " ${installed_before[*]} " != *" $package "* ]]; then
      dpkg --purge "$package" >> "$work/purge.log" 2>&1 || fail "dpkg --purge $package: $(cat "$work/purge.log")"
    fi
  done
  flock -u 9
  summary=$(cat "$scratch/output/summary" 2> /dev/null || true)
  said=$(cat "$scratch"/output/play-std* 2> /dev/null || tail -30 "$work/autopkgtest.log")
  # 0: every test passed; 2 (some skipped), 8 (no tests) and the rest fail.
  [ "$status" -eq 0 ] || fail "autopkgtest ended with $status: $summary"$'\n'"$said"
  [[ $summary == "play "*PASS* ]] || fail "autopkgtest's summary: $summary"
  echo "autopkgtest: $summary"
  ;;
*) fail "no such case $case" ;;
esac
echo "package: $case checked"
