#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# build_package.sh SOURCE WORK: builds the Debian packages from a copy of the
# sources in WORK/korvanth (dpkg-buildpackage -us -uc -b, as a distribution
# would), so that they land in WORK and nothing is written into SOURCE.
set -euo pipefail
. "$(dirname "$0")/checks.sh"
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work/korvanth"
# The files of the sources as git knows them (tracked or new, never ignored:
# no build folders), else the whole tree but for the build folders.
if git -C "$source" rev-parse --show-toplevel > /dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$work/korvanth"
else
  tar -C "$source" --exclude='./build*' --exclude='./obj-*' --exclude=./web/test/node_modules -cf - . |
    tar -xf - -C "$work/korvanth"
fi
(cd "$work/korvanth" && dpkg-buildpackage -us -uc -b -j"$(nproc)") > "$work/build.log" 2>&1 ||
  fail "dpkg-buildpackage failed: $(tail -30 "$work/build.log")"
ls "$work"/*.deb > /dev/null || fail "no packages in $work"
rm -rf "$work/korvanth"  # the copy and its build folder: only the packages are checked
echo "packages built: $(cd "$work" && ls ./*.deb | tr '\n' ' ')"
