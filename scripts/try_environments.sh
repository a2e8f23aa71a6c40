#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# try_environments.sh [COMMIT] [CASE...]: runs the README's test command
# (bash scripts/test.sh) on a fresh clone of COMMIT (default HEAD) in each of
# the places a newcomer's machine may put it, one after the other, and prints
# a table of what each half of the suite gave there (passed / failed /
# skipped). The cases (all by default):
#   deep      the checkout under a path with blanks, 150 characters deep
#   private   as root, the checkout under a folder only root may enter (0700)
#   nolocale  LANG, LC_ALL and LANGUAGE unset
#   user      a normal user with Debian's default PATH (no /usr/sbin) and sudo
#   loaded    the suite at twice the cores, beside one busy loop a core
# Run as root: it makes the folders, the user and its sudo rule. Not run by
# the tests: each case is a whole run of the suite. The logs stay in
# /tmp/krz-environments/CASE.log.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "try_environments.sh: run it as root (it makes a user and folders)" >&2; exit 2; }
source=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source" rev-parse "${1:-HEAD}")
shift || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(deep private nolocale user loaded)
logs=/tmp/krz-environments
mkdir -p "$logs"
cores=$(nproc)

# clone FOLDER [OWNER]: a fresh clone of the commit there.
clone() {
  rm -rf "$1"
  mkdir -p "$(dirname "$1")"
  git clone -q --no-local "$source" "$1"
  git -C "$1" -c advice.detachedHead=false checkout -q "$commit"
  [ -z "${2:-}" ] || chown -R "$2:$2" "$1"
}

# summary LOG: "passed/failed/skipped" of each ctest run in the log, or
# "not run" for a half the log never reached.
summary() {
  awk '
    /tests passed, .* tests failed out of/ {
      failed = $4; total = $NF; runs++
      result[runs] = (total - failed - skipped) "/" failed "/" skipped; skipped = 0; next
    }
    / - .*\((Skipped|Disabled|Not Run)\)$/ { next }
    /^[[:space:]]*[0-9]+\/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped/ { skipped++ }
    END { for (i = 1; i <= 2; i++) printf "%s%s", (i in result ? result[i] : "not run"), (i < 2 ? " | " : "") }
  ' "$1"
}

run_case() {
  local name=$1 dir status=0
  local log=$logs/$name.log
  case $name in
  deep)
    dir="/tmp/krz-environments/My Projects/$(printf 'a%.0s' {1..66})/$(printf 'b%.0s' {1..40})/korvanth"
    clone "$dir"
    (cd "$dir" && bash scripts/test.sh) > "$log" 2>&1 || status=$?
    ;;
  private)
    dir=/root/krz-private/korvanth
    mkdir -p /root/krz-private && chmod 0700 /root /root/krz-private
    clone "$dir"
    (cd "$dir" && bash scripts/test.sh) > "$log" 2>&1 || status=$?
    ;;
  nolocale)
    dir=/tmp/krz-environments/nolocale/korvanth
    clone "$dir"
    (cd "$dir" && env -u LANG -u LC_ALL -u LANGUAGE -u LC_CTYPE -u LC_MESSAGES bash scripts/test.sh) > "$log" 2>&1 ||
      status=$?
    ;;
  user)
    command -v sudo > /dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo > /dev/null
    id krz-newcomer > /dev/null 2>&1 || useradd -m -s /bin/bash krz-newcomer
    echo 'krz-newcomer ALL=(ALL) NOPASSWD: ALL' > /etc/sudoers.d/krz-newcomer
    chmod 0440 /etc/sudoers.d/krz-newcomer
    dir=/home/krz-newcomer/korvanth
    clone "$dir" krz-newcomer
    su - krz-newcomer -c "env -i HOME=/home/krz-newcomer USER=krz-newcomer LANG=C.UTF-8 \
      PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games bash -c 'cd korvanth && bash scripts/test.sh'" \
      > "$log" 2>&1 || status=$?
    ;;
  loaded)
    dir=/tmp/krz-environments/loaded/korvanth
    clone "$dir"
    local busy=()
    for ((i = 0; i < cores; i++)); do
      (while :; do :; done) &
      busy+=($!)
    done
    (cd "$dir" && JOBS=$((2 * cores)) bash scripts/test.sh) > "$log" 2>&1 || status=$?
    kill "${busy[@]}"
    ;;
  *) echo "no such case $name" >&2; return 2 ;;
  esac
  printf '| %s | %s | %s |\n' "$name" "$status" "$(summary "$log")"
}

echo "commit $commit on $cores cores"
echo "| environment | status | ordinary: passed/failed/skipped | sanitizers: passed/failed/skipped |"
echo "|---|---|---|---|"
for name in "${cases[@]}"; do run_case "$name"; done
