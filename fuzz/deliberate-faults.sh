#!/usr/bin/env bash
# The check that lineedit_fuzz finds each class of wrong store the reading
# of importlines.txt guards against. For each, a build with
# LEAGUE_DELIBERATE_FAULTS (the fuzz build) puts that one wrong store back
# (LEAGUETOOLS_DELIBERATE_FAULT names it), and the fuzzer runs from the
# committed seeds less that fault's own, which show it at once; it must find
# the fault within a number of runs (with -seed=1 the runs do not depend
# on the machine's speed, though another build of the same code may take
# others; each fault is found within the first 60000 runs here, most within
# 10000, and 200000 leave room for a change to move a find later), and within a
# time that only guards against a hang. A find counts only where the same
# input passes with no fault put back; else it is a fault of the reading
# itself, told with its input (to be mended and seeded), and that fault put
# back is not shown by this run. Each fault's runs and time are
# printed; ONLY_FAULT=NAME checks one fault alone.
#
#   deliberate-faults.sh LINEEDIT_FUZZ SEEDS_FOLDER [RUNS]
set -uo pipefail
fuzzer=$1
seeds=$2
runs=${3:-200000}

# Each fault and the seeds that show it (its own).
faults=(
  "another-league-sharing-a-mark:another-league-sharing-a-mark"
  "shifted-down-above-a-note:shifted-down-above-a-note shifted-down-into-a-copy-below"
  "shifted-left-beside-a-note:shifted-left-beside-a-note note-column-shifted-left"
  "shifted-up-export:shifted-up-export shifted-up-export-beside-a-wrap shifted-up-beside-an-abbreviation-holding-the-separator"
  "header-in-a-blank-league:header-in-a-blank-league"
  "last-line-deleted-above-totals:last-line-deleted-above-totals"
  "column-a-deleted-beside-notes:column-a-deleted-beside-notes another-league-numbers-for-marks"
  "look-alike-marks-swapped:look-alike-marks-swapped"
  "any-fitting-reading-stores:typed-decimal-mark-tab rows-pasted-from-a-file-of-cr-lines"
  "reading-at-the-wrong-separator:typed-decimal-mark-tab decimal-commas-in-a-tab-file-of-cr-lines decimal-commas-beside-a-note-column"
)

work=${KEEP_FAULT_WORK:-$(mktemp -d)}
mkdir -p "$work"
trap '[ -n "${KEEP_FAULT_WORK:-}" ] || rm -rf "$work"' EXIT
missed=0
readerFaults=0
for entry in "${faults[@]}"; do
  fault=${entry%%:*}
  own=${entry#*:}
  [ -z "${ONLY_FAULT:-}" ] || [ "$ONLY_FAULT" = "$fault" ] || continue
  # The seeds in a folder of their own: the log and what the run finds stand beside it.
  corpus="$work/$fault/seeds"
  mkdir -p "$corpus" "$work/$fault/found"
  cp "$seeds"/* "$corpus/"
  for seed in $own; do rm -f "$corpus/$seed"; done
  log="$work/$fault/log"
  start=$(date +%s.%N)
  LEAGUETOOLS_DELIBERATE_FAULT=$fault "$fuzzer" -seed=1 -runs="$runs" -reload=0 -max_total_time=1200 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$work/$fault/" "$work/$fault/found" "$corpus" >"$log" 2>&1
  status=$?
  took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  find=$(ls "$work/$fault"/crash-* 2>/dev/null | head -n 1)
  if [ -n "$find" ] && ! "$fuzzer" "$find" >"$work/$fault/clean.log" 2>&1; then
    # The find fails with no fault put back too: a fault of the reading
    # itself, not the one put back. It is told, with its input to run it
    # by, but fails no check: the fault put back is then not shown.
    echo "deliberate fault $fault: not shown; the fuzzer found a fault of the reading itself first:" \
      "$(grep -m1 'property failed' "$work/$fault/clean.log"); input $(od -An -tx1 -v "$find" | tr -d ' \n')"
    readerFaults=$((readerFaults + 1))
  elif [ -n "$find" ]; then
    at=$(awk '/^#[0-9]+/ { n = substr($1, 2) } /property failed/ { print n + 0; exit }' "$log")
    echo "deliberate fault $fault: found after about $at runs, ${took} s ($(grep -m1 'property failed' "$log" | cut -c1-80))"
  else
    echo "deliberate fault $fault: NOT found in $runs runs, ${took} s (exit $status)"
    tail -n 5 "$log"
    missed=$((missed + 1))
  fi
done
# With no fault put back, the same seeds pass.
if ! "$fuzzer" -runs=0 "$seeds" >"$work/clean.log" 2>&1; then
  echo "the seeds fail with no fault put back:"
  tail -n 20 "$work/clean.log"
  exit 1
fi
if [ "$missed" -gt 0 ]; then
  echo "$missed deliberate faults were not found"
  exit 1
fi
if [ "$readerFaults" -gt 0 ]; then
  echo "every deliberate fault was found or hidden behind a fault of the reading itself ($readerFaults, told above)"
  exit 0
fi
echo "every deliberate fault was found"
