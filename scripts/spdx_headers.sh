#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# spdx_headers.sh [--check]: puts the line "SPDX-License-Identifier:
# GPL-3.0-or-later" at the top of every source file of ours that lacks it, in
# the file's own comment syntax: the first line, or the second after a "#!"
# line or an XML declaration. Running it again changes nothing. With --check
# it changes nothing and lists the files that lack the line (status 1 if any).
#
# Ours: every file git knows, but for the font's data and its terms (they keep
# their own licence), the licence text, formats that have no comments (JSON,
# the web manifest, debian/changelog, debian/copyright, debian/source/format),
# the AppStream metainfo (CC0-1.0, as it says), data (pictures, fuzz corpora)
# and the CI's own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
check=no
[ "${1:-}" = --check ] && check=yes

identifier="SPDX-License-Identifier: GPL-3.0-or-later"

# The comment line for a file, or nothing when the file is not one of ours.
comment_for() {
  case $1 in
    machine/font_data.cpp|machine/FONT_LICENSE.txt|LICENSE) ;;
    # AppStream wants the metadata under a permissive licence: the file says CC0-1.0 itself.
    packaging/korvanth.metainfo.xml.in) ;;
    .ci/*|fuzz/corpus/*|docs/*) ;;
    debian/changelog|debian/copyright|debian/source/format) ;;
    # A list the WebAssembly toolchain reads whole: it has no comments.
    web/asyncify_remove.txt) ;;
    *.json|*.webmanifest|*.png|*.gif|.gitignore) ;;
    *.cpp|*.h|*.js|*.mjs) echo "// $identifier" ;;
    *.css) echo "/* $identifier */" ;;
    *.html|*.md|*.xml|*.xml.in) echo "<!-- $identifier -->" ;;
    *.6|*.6.in) echo ".\\\" $identifier" ;;
    *.sh|*.py|*.tsv|*.cmake|*CMakeLists.txt|.clang-format|*.pic|*.theme|*.plan|*.supp|*.desktop|*.desktop.in) echo "# $identifier" ;;
    content/levels/*.txt|debian/rules|debian/control|debian/*.install) echo "# $identifier" ;;
    debian/tests/*|debian/*lintian-overrides|debian/source/lintian-overrides) echo "# $identifier" ;;
    web/_headers) echo "# $identifier" ;;
    *) echo "unknown" ;;
  esac
}

# The line the identifier goes on: after a "#!" line or an XML declaration.
line_for() {
  local first
  IFS= read -r first < "$1" || true
  case $first in '#!'*|'<?xml'*) echo 2 ;; *) echo 1 ;; esac
}

has_identifier() {
  local line
  line=$(line_for "$1")
  [[ $(sed -n "${line}p" "$1") == *"$identifier"* ]]
}

lacking=0
unknown=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  comment=$(comment_for "$file")
  [ -n "$comment" ] || continue
  if [ "$comment" = unknown ]; then
    echo "no comment syntax known for $file: say in $0 how to mark it or that it is not ours" >&2
    unknown=1
    continue
  fi
  has_identifier "$file" && continue
  if [ $check = yes ]; then
    echo "$file"
    lacking=1
    continue
  fi
  line=$(line_for "$file")
  temporary=$(mktemp "$file.spdx.XXXXXX")
  if [ "$line" -eq 1 ]; then
    { printf '%s\n' "$comment"; cat "$file"; } > "$temporary"
  else
    { head -n 1 "$file"; printf '%s\n' "$comment"; tail -n +2 "$file"; } > "$temporary"
  fi
  chmod --reference="$file" "$temporary"
  mv "$temporary" "$file"
  echo "marked $file"
done < <(git ls-files -z --cached --others --exclude-standard)
[ $unknown -eq 0 ] || exit 2
[ $lacking -eq 0 ] || { [ $check = yes ] && echo "these files lack the line \"$identifier\": run $0" >&2; exit 1; }
