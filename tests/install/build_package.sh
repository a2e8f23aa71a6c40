#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# build_package.sh SOURCE WORK: builds the Debian source and binary packages
# from a copy of the sources (dpkg-buildpackage -us -uc, as a distribution
# would), leaves them and the build's log in WORK, and writes nothing into
# SOURCE. The copy is built where a build daemon builds, in a scratch folder
# of its own below /tmp: dpkg-buildflags leaves out -ffile-prefix-map for a
# path with a blank, and the path would then land in the debug symbols.
set -euo pipefail
. "$(dirname "$0")/checks.sh"
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
scratch=$(mktemp -d /tmp/korvanth-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/korvanth
mkdir "$copy"
# The files of the sources as git knows them (tracked or new, never ignored:
# no build folders), else the whole tree but for the build folders.
if git -C "$source" rev-parse --show-toplevel > /dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$copy"
else
  tar -C "$source" --exclude='./build*' --exclude='./obj-*' --exclude=./web/test/node_modules -cf - . |
    tar -xf - -C "$copy"
fi
log=$work/build.log
(cd "$copy" && dpkg-buildpackage -us -uc -j"$(nproc)") > "$log" 2>&1 ||
  fail "dpkg-buildpackage failed: $(tail -30 "$log")"

shopt -s nullglob
results=("$scratch"/*.deb "$scratch"/*.ddeb "$scratch"/*.changes "$scratch"/*.dsc "$scratch"/*.tar.* "$scratch"/*.buildinfo)
shopt -u nullglob
[ "${#results[@]}" -eq 0 ] || mv "${results[@]}" "$work"
ls "$work"/*.deb "$work"/*.dsc > /dev/null 2>&1 || fail "no packages in $work: $(ls "$work")"

# No warning of ours: the one CMake gives names only what debhelper passes
# to every CMake project, and nothing else in the build warns.
debhelper_variables=" CMAKE_EXPORT_NO_PACKAGE_REGISTRY CMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY FETCHCONTENT_FULLY_DISCONNECTED "
unused=$(awk '/^  Manually-specified variables were not used/ { list = 1; next }
              list && /^    [A-Za-z0-9_]+$/ { print $1; next }
              list && /^-- / { list = 0 }' "$log")
for variable in $unused; do
  [[ $debhelper_variables == *" $variable "* ]] || fail "CMake did not use $variable from debian/rules"
done
others=$(grep -x -A1 'CMake Warning:' "$log" |
         grep -vx -e 'CMake Warning:' -e '  Manually-specified variables were not used by the project:' -e '--' || true)
[ -z "$others" ] || fail "CMake warns: $others"
warnings=$(grep -i 'warning' "$log" | grep -vx 'CMake Warning:' || true)
[ -z "$warnings" ] || fail "the package build warns: $warnings"
echo "packages built: $(cd "$work" && ls ./*.deb ./*.dsc | tr '\n' ' ')"
