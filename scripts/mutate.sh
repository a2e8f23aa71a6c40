#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The mutation run: applies, one at a time, each small change to a rule listed
# in scripts/mutations.tsv, rebuilds incrementally, runs the native tests, and
# lists the changes no test caught. It never touches the checkout it is started
# from: it clones the commit (HEAD, or the one given) into a scratch folder
# under /tmp, builds there once, and removes the folder at the end.
#   scripts/mutate.sh [-k] [-w] [-c COMMIT] [PATTERN]
#     PATTERN  only the mutations whose name matches this extended regex
#     -w       copy the tracked files as they stand in the working tree over
#              the clone (to try tests not yet committed)
#     -c       the commit to clone (default HEAD)
#     -k       keep the scratch folder (its path is printed)
# JOBS limits the parallel build and test jobs (default: all cores); TIMEOUT is
# each test's limit in seconds (default 300).
# Exit status: 0 when every change was caught or is marked as changing no
# behaviour; 1 when one survived or did not compile; 2 when one was not found.
#
# Table: tab-separated columns name, file, text, replacement, rule broken,
# and an optional sixth column: the reason the change alters no behaviour
# (such a change is applied and reported, but its survival is expected). The
# text must occur exactly once in the file. "\t", "\n" and "\\" in the texts
# stand for a tab, a line end and a backslash; no column but the last may be
# empty. Lines starting with # are comments.
set -euo pipefail
# The whole script is read before it runs (main at the end), so that editing
# it, or its table, does not disturb a run in progress.
main() {
  local repo keep=0 from_tree=0 commit=HEAD pattern=''
  repo=$(cd "$(dirname "$0")/.." && pwd)
  while getopts 'kwc:' option; do
    case $option in
      k) keep=1 ;;
      w) from_tree=1 ;;
      c) commit=$OPTARG ;;
      *) sed -n '3,18p' "$0" >&2; exit 2 ;;
    esac
  done
  shift $((OPTIND - 1))
  pattern=${1:-}
  local jobs=${JOBS:-$(nproc)} timeout=${TIMEOUT:-300}
  # Global, for the clean-up at exit.
  scratch=$(mktemp -d /tmp/krz-mutate.XXXXXX)
  if [ "$keep" = 0 ]; then trap 'rm -rf "$scratch"' EXIT; fi
  echo "scratch folder: $scratch"
  # Read now: later edits of the table do not change this run.
  local table=$scratch/mutations.tsv
  grep -v -e '^#' -e '^[[:space:]]*$' "$repo/scripts/mutations.tsv" > "$table"
  local src=$scratch/src build=$scratch/build
  local sha
  sha=$(git -C "$repo" rev-parse "$commit")
  # A clone of its own (git is needed there: the licence-line test asks it
  # for the list of files); the checkout's repository is only read.
  git clone -q --shared --no-checkout "$repo" "$src"
  git -C "$src" -c advice.detachedHead=false checkout -q "$sha"
  if [ "$from_tree" = 1 ]; then
    (cd "$repo" && git ls-files -z | while IFS= read -r -d '' f; do
       if [ -f "$f" ]; then mkdir -p "$src/$(dirname "$f")"; cp -p "$f" "$src/$f"; fi
     done)
  fi

  echo "building $sha once in $build (JOBS=$jobs)"
  local started=$SECONDS
  cmake -S "$src" -B "$build" -DKRZ_BENCHMARKS=OFF > "$scratch/configure.log"
  if ! cmake --build "$build" -j "$jobs" > "$scratch/build.log" 2>&1; then
    tail -30 "$scratch/build.log" >&2
    echo "the unchanged sources do not build" >&2
    exit 2
  fi
  # The browser tests need the page, the install tests the package build.
  local exclude='^(web_|install\.)'
  if ! run_tests "$build" "$jobs" "$timeout" "$exclude" > "$scratch/tests.log" 2>&1; then
    sed -n '/The following tests FAILED/,$p' "$scratch/tests.log" >&2
    echo "the unchanged sources fail their tests" >&2
    exit 2
  fi
  echo "built and tested in $((SECONDS - started)) s"

  local results=$scratch/results.tsv
  : > "$results"
  local name file text replacement rule same outcome detail count=0
  while IFS=$'\t' read -r -u 3 name file text replacement rule same; do
    if [ -n "$pattern" ] && ! [[ $name =~ $pattern ]]; then continue; fi
    count=$((count + 1))
    started=$SECONDS
    detail=''
    if ! apply "$src/$file" "$text" "$replacement" "$scratch/original"; then
      outcome='not found'
    elif ! cmake --build "$build" -j "$jobs" > "$scratch/mutant-build.log" 2>&1; then
      # The build runs the programs too (the content's pictures, levels and
      # walkthroughs), so a build that compiles and then fails has caught it.
      if grep -q -E ': (fatal )?error:' "$scratch/mutant-build.log"; then
        outcome='does not compile'
      else
        outcome='caught'
        detail="in the build: $(failed_build_step "$scratch/mutant-build.log")"
      fi
    elif run_tests "$build" "$jobs" "$timeout" "$exclude" --stop-on-failure > "$scratch/mutant-tests.log" 2>&1; then
      if [ -n "$same" ]; then outcome='survived (no behaviour)'; else outcome='SURVIVED'; fi
    else
      outcome='caught'
      detail=$(first_failure "$scratch/mutant-tests.log")
    fi
    if [ -f "$scratch/original" ]; then
      # Restored with a new time, so that the next build compiles it again.
      cat "$scratch/original" > "$src/$file"
      rm -f "$scratch/original"
    fi
    printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$file" "$outcome" "$((SECONDS - started))" "$detail" >> "$results"
    printf '%-34s %-24s %4ss  %s\n' "$name" "$outcome" "$((SECONDS - started))" "$detail"
  done 3< "$table"

  report "$results" "$count"
}

# run_tests BUILD JOBS TIMEOUT EXCLUDE [ctest options]: the native tests.
run_tests() {
  local build=$1 jobs=$2 timeout=$3 exclude=$4
  shift 4
  ctest --test-dir "$build" -j "$jobs" --timeout "$timeout" -E "$exclude" --output-on-failure "$@"
}

# first_failure LOG: the name of the first test ctest lists as failed.
first_failure() {
  awk '/The following tests FAILED/ {
         getline; sub(/^[ \t]*[0-9]+ - /, ""); sub(/ \(.*$/, ""); sub(/ +# GetParam.*$/, "")
         print (length($0) > 90 ? substr($0, 1, 87) "..." : $0); exit }' "$1"
}

# failed_build_step LOG: the first target a failed build could not make.
failed_build_step() {
  sed -n 's/.*\*\*\* \[[^]]*: \([^]:]*\)\] Error.*/\1/p' "$1" | head -1
}

# apply FILE TEXT REPLACEMENT SAVED: replaces the one occurrence of TEXT in
# FILE, keeping the file's contents in SAVED; fails loudly unless TEXT occurs
# exactly once.
apply() {
  local file=$1 text=$2 replacement=$3 saved=$4
  if [ ! -f "$file" ]; then
    echo "not found: no file $file" >&2
    return 1
  fi
  python3 - "$file" "$text" "$replacement" "$saved" <<'PY'
import sys
def unescape(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == '\\' and i + 1 < len(s) and s[i + 1] in 'tn\\':
            out.append({'t': '\t', 'n': '\n'}.get(s[i + 1], '\\'))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return ''.join(out)
path, text, replacement, saved = sys.argv[1], unescape(sys.argv[2]), unescape(sys.argv[3]), sys.argv[4]
with open(path, encoding='utf-8', newline='') as f:
    body = f.read()
times = body.count(text)
if times != 1:
    sys.stderr.write(f'not found: {text!r} occurs {times} times in {path}, not once\n')
    sys.exit(1)
with open(saved, 'w', encoding='utf-8', newline='') as f:
    f.write(body)
with open(path, 'w', encoding='utf-8', newline='') as f:
    f.write(body.replace(text, replacement))
PY
}

# report RESULTS COUNT: the table by area, the survivors, and the exit status.
report() {
  local results=$1 count=$2
  echo
  echo "$count mutations:"
  awk -F'\t' '
    { split($2, parts, "/"); area = parts[1]; outcome = $3
      areas[area] = 1; n[area, outcome]++; total[outcome]++ }
    END {
      printf "%-12s %7s %9s %12s %10s %15s\n", "area", "caught", "SURVIVED", "no behaviour", "not found", "does not compile"
      for (area in areas)
        printf "%-12s %7d %9d %12d %10d %15d\n", area, n[area, "caught"], n[area, "SURVIVED"],
               n[area, "survived (no behaviour)"], n[area, "not found"], n[area, "does not compile"]
      printf "%-12s %7d %9d %12d %10d %15d\n", "all", total["caught"], total["SURVIVED"],
             total["survived (no behaviour)"], total["not found"], total["does not compile"]
    }' "$results"
  local status=0
  if grep -q -P '\tSURVIVED\t' "$results"; then
    echo
    echo "survivors (no test caught these changes):"
    awk -F'\t' '$3 == "SURVIVED" { print "  " $1 " (" $2 ")" }' "$results"
    status=1
  fi
  if grep -q -P '\tdoes not compile\t' "$results"; then
    echo "do not compile (a change must compile to be tried):"
    awk -F'\t' '$3 == "does not compile" { print "  " $1 " (" $2 ")" }' "$results"
    status=1
  fi
  if grep -q -P '\tnot found\t' "$results"; then
    echo "not found (the text changed; the table needs updating):"
    awk -F'\t' '$3 == "not found" { print "  " $1 " (" $2 ")" }' "$results"
    [ "$status" = 0 ] && status=2
  fi
  return "$status"
}

main "$@"
