#!/usr/bin/env bash
# check_deb.sh BUILD WORK VERSION: makes the Debian package, checks its
# fields and contents, unpacks it into a scratch root and plays from there,
# then installs and purges it with dpkg in another scratch root.
set -euo pipefail
. "$(dirname "$0")/checks.sh"
build=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work"

cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" > "$work/cpack.log" ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work/package" -maxdepth 1 -name "korvanth_${version}_*.deb")
[ -n "$deb" ] || fail "no package korvanth_${version}_*.deb: $(ls "$work/package")"

[ "$(dpkg-deb -f "$deb" Package)" = korvanth ] || fail "the package's name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section"
description=$(dpkg-deb -f "$deb" Description)
[[ $description == "tank maze game in three episodes"*$'\n'" Steer a tank"* ]] || fail "the description: $description"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libc6; do
  grep -q "$library" <<< "$depends" || fail "no dependency on $library: $depends"
done
if grep -q -- '-dev' <<< "$depends"; then fail "depends on a -dev package: $depends"; fi

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
while read -r path; do
  case $path in ./usr/*|./usr/|./) ;; *) fail "the package holds $path outside /usr" ;; esac
done <<< "$contents"
for path in bin/korvanth bin/krz1 bin/krz2 bin/krz3 bin/krzedit bin/grfconv share/korvanth/episode3/levels.003 \
            share/applications/korvanth-episode1.desktop share/icons/hicolor/256x256/apps/korvanth.png \
            share/man/man6/korvanth.6 share/doc/korvanth/README.md; do
  grep -qx "./usr/$path" <<< "$contents" || fail "the package lacks /usr/$path"
done

dpkg-deb -x "$deb" "$work/root"
run_headless "$(title_script "$work/title.txt")" "$work/home" "" "$work/root/usr/bin/korvanth" 3
[ "$status" -eq 3 ] || fail "the unpacked game ended with $status: $(cat "$errors")"
expect_title "$work/title.txt" 3
# dpkg installs it into a root of its own (its libraries are not there, so
# the dependencies are waived) and purging it leaves nothing but dpkg's records.
root=$work/dpkg-root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_here=(dpkg --root="$root" --force-depends --force-not-root --log=/dev/null)
"${dpkg_here[@]}" -i "$deb" > "$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
[ -x "$root/usr/bin/korvanth" ] || fail "dpkg -i installed no launcher"
"${dpkg_here[@]}" --purge korvanth >> "$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" -not -path "$root/var/lib/dpkg*")
[ -z "$left" ] || fail "purging left behind: $left"

echo "package $(basename "$deb") checked: Depends: $depends"
