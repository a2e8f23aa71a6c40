#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# if_built.sh SITE NODE SCRIPT ARGUMENTS...: runs a browser test (NODE SCRIPT
# ARGUMENTS...) when the page it opens has been built into SITE and its
# driver installed; else says which is missing and how to make it, and ends
# with 77, which CTest counts as skipped.
set -euo pipefail
site=$1; shift
tests=$(dirname "$0")
if [ ! -f "$site/index.html" ]; then
  echo "SKIP: no web page in $site: build it with bash scripts/web.sh --no-serve"
  exit 77
fi
if [ ! -d "$tests/node_modules/puppeteer-core" ]; then
  echo "SKIP: no puppeteer-core in $tests/node_modules: install it with bash scripts/setup.sh"
  exit 77
fi
exec "$@"
