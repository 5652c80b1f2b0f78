#!/usr/bin/env bash
# Measures the three programs as whole processes beside cat of the same files,
# gamesheet on long event logs beside a floor that reads the same inputs and
# writes as much to disk, and the event summary writer in process.
# Prints a table; bench/README.md records a run and the machine it ran on.
#
#   bench/run.sh            (from the project's root; needs GNU time and Google
#                            Benchmark: Debian packages time and libbenchmark-dev)
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x /usr/bin/time ] || { echo "bench/run.sh needs GNU time (Debian package: time)" >&2; exit 1; }
[ -f /usr/include/benchmark/benchmark.h ] ||
  { echo "bench/run.sh needs Google Benchmark (Debian package: libbenchmark-dev)" >&2; exit 1; }

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
build=build/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall time in milliseconds of one run of a shell command: the mean of RUNS
# runs in one shell, the best of three such batches (this machine is noisy).
mean_ms() {
  local runs=$1 cmd=$2 start end best=
  for batch in 1 2 3; do
    start=$(date +%s%N)
    bash -c "for ((i = 0; i < $runs; i++)); do $cmd; done" >/dev/null 2>&1
    end=$(date +%s%N)
    local took=$(( (end - start) / runs ))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  awk -v ns="$best" 'BEGIN {printf "%.2f", ns / 1e6}'
}

# Peak resident memory in KiB of one run.
peak_kib() { /usr/bin/time -f %M bash -c "exec $1" 2>&1 >/dev/null | tail -n 1; }

row() { printf '| %-44s | %10s | %10s |\n' "$1" "$2" "$3"; }

league() { # folder, extra events
  "$build/sampleleague/sampleleague" "$1" "$2" >/dev/null
  echo "12 3" >"$1/../answers-$(basename "$1")"
}

echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
echo
row "whole process, sample league" "mean ms" "peak KiB"
row "--------------------------------------------" "----------" "----------"
league "$work/sample" 0
cd "$work/sample"
"$OLDPWD/$build/lines/lineexport" </dev/null >/dev/null && cp exportlines.txt importlines.txt
gs="$OLDPWD/$build/gamesheet/gamesheet < ../answers-sample"
row "gamesheet" "$(mean_ms 50 "$gs")" "$(peak_kib "$gs")"
row "lineexport" "$(mean_ms 50 "$OLDPWD/$build/lines/lineexport </dev/null")" "$(peak_kib "$OLDPWD/$build/lines/lineexport </dev/null")"
row "lineimport" "$(mean_ms 50 "$OLDPWD/$build/lines/lineimport </dev/null")" "$(peak_kib "$OLDPWD/$build/lines/lineimport </dev/null")"
row "cat GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB" "$(mean_ms 50 "cat GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB")" "$(peak_kib "cat GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB")"
row "cat TEAMS.DB importlines.txt" "$(mean_ms 50 "cat TEAMS.DB importlines.txt")" "$(peak_kib "cat TEAMS.DB importlines.txt")"
cd "$OLDPWD"

# Mean wall time in milliseconds of each of several commands, measured side by
# side: RUNS runs of each command in turn, three rounds, the best round of
# each command kept (this machine drifts between minutes, and the commands
# should see the same state). Each run is timed alone, after a sync that is
# not timed: what one run leaves for the disk to write would otherwise be
# waited for by the next (a file cut or replaced waits for its pages still
# being written). Prints one number a line, in the order given.
side_by_side() {
  local runs=$1; shift
  local -a best=()
  for round in 1 2 3; do
    local i=0
    for cmd in "$@"; do
      local total=0 start end
      for ((j = 0; j < runs; j++)); do
        sync
        start=$(date +%s%N)
        bash -c "$cmd" >/dev/null 2>&1
        end=$(date +%s%N)
        total=$(( total + end - start ))
      done
      if [ -z "${best[$i]:-}" ] || [ "$(( total / runs ))" -lt "${best[$i]}" ]; then best[$i]=$(( total / runs )); fi
      i=$((i + 1))
    done
  done
  for ns in "${best[@]}"; do awk -v ns="$ns" 'BEGIN {printf "%.2f\n", ns / 1e6}'; done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

echo
row "gamesheet on a long event log" "mean ms" "peak KiB"
row "--------------------------------------------" "----------" "----------"
for events in 10000 1000000; do
  league "$work/log$events" "$events"
  cd "$work/log$events"
  gs="$OLDPWD/$build/gamesheet/gamesheet < ../answers-log$events"
  bash -c "$gs" >/dev/null
  cp gamesummarystats.txt ../expected$events.txt
  size=$(stat -c %s GSUMMARY.DB)
  inputs=$(( $(stat -c %s GAME.SAV) + $(stat -c %s KEY.DB) + $(stat -c %s TEAMS.DB) + size ))
  # The floor: the four inputs read through user space, a file of both
  # reports' size written, and flushed to disk before it is closed, as the
  # programs must put every file they write on disk before it takes its
  # place; the same without the flush, and cat, for comparison.
  reports=$(( $(stat -c %s gamestats.txt) + $(stat -c %s gamesummarystats.txt) ))
  flushed="$OLDPWD/$build/bench/readfloor --flush ../floorcopy $reports GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB"
  unflushed="$OLDPWD/$build/bench/readfloor ../floorcopy $reports GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB"
  copy="cat GSUMMARY.DB ../expected$events.txt > ../catcopy"
  mapfile -t ms < <(side_by_side 10 "$gs" "$flushed" "$unflushed" "$copy")
  gs_peak=$(peak_kib "$gs")
  row "gamesheet, $events events ($size bytes)" "${ms[0]}" "$gs_peak"
  row "floor: inputs read, $reports bytes flushed" "${ms[1]}" "$(peak_kib "$flushed")"
  row "the same floor, not flushed" "${ms[2]}" ""
  row "cat of the log and its report to a file" "${ms[3]}" "$(peak_kib "cat GSUMMARY.DB ../expected$events.txt")"
  row "ratio gamesheet / floor (target: 1.5)" "$(ratio "${ms[0]}" "${ms[1]}")" ""
  row "ratio gamesheet / unflushed floor" "$(ratio "${ms[0]}" "${ms[2]}")" ""
  row "peak over the inputs (target: 8192 KiB)" "" "$(( gs_peak - inputs / 1024 ))"
  cd "$OLDPWD"
done

echo
"$build/bench/eventsummary_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
