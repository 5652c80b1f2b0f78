#!/usr/bin/env bash
# Measures the three programs as whole processes beside cat of the same files,
# gamesheet on long event logs beside a floor that reads the same inputs and
# writes as much, and the event summary writer in process.
# Prints a table; bench/README.md records a run and the machine it ran on.
#
#   bench/run.sh            (from the project's root; needs GNU time)
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x /usr/bin/time ] || { echo "bench/run.sh needs GNU time (Debian package: time)" >&2; exit 1; }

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
  row "gamesheet, $events events ($size bytes)" "$(mean_ms 10 "$gs")" "$(peak_kib "$gs")"
  row "cat of that log and its report to a file" "$(mean_ms 10 "cat GSUMMARY.DB ../expected$events.txt > ../catcopy")" "$(peak_kib "cat GSUMMARY.DB ../expected$events.txt")"
  # The floor: the four inputs read through user space, a file of both reports' size written.
  reports=$(( $(stat -c %s gamestats.txt) + $(stat -c %s gamesummarystats.txt) ))
  floor="$OLDPWD/$build/bench/readfloor ../floorcopy $reports GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB"
  floor_ms=$(mean_ms 10 "$floor")
  gs_ms=$(mean_ms 10 "$gs")
  flushed="$OLDPWD/$build/bench/readfloor --flush ../floorcopy $reports GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB"
  flushed_ms=$(mean_ms 10 "$flushed")
  row "read floor: inputs read, $reports bytes written" "$floor_ms" "$(peak_kib "$floor")"
  row "the same, flushed to disk before it closes" "$flushed_ms" ""
  row "gamesheet again, beside them" "$gs_ms" ""
  row "ratio gamesheet / floor" "$(awk -v a="$gs_ms" -v b="$floor_ms" 'BEGIN {printf "%.2f", a / b}')" ""
  row "ratio gamesheet / flushed floor" "$(awk -v a="$gs_ms" -v b="$flushed_ms" 'BEGIN {printf "%.2f", a / b}')" ""
  cd "$OLDPWD"
done

echo
"$build/bench/eventsummary_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
