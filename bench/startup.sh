#!/usr/bin/env bash
# Start-up cost: gamesheet on the sample league linked three ways (against
# the shared libraries, with the C++ runtime linked in, fully static: the
# default), beside cat of its four input files, all in one run. Prints the
# mean wall time of one run and the ratio to cat.
#
#   bench/startup.sh        (from the project's root)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for linking in none runtime full; do
  cmake -S . -B "$work/build-$linking" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEAGUE_BUILD_TESTS=OFF \
    -DLEAGUE_LINK_STATIC=$linking >/dev/null
  cmake --build "$work/build-$linking" --target gamesheet sampleleague_program >/dev/null
done
"$work/build-full/sampleleague/sampleleague" "$work/league" >/dev/null
echo "12 3" >"$work/answers"
cd "$work/league"

# Mean wall time in microseconds of one run: RUNS runs in one shell, the best
# of five such batches (this machine is noisy).
mean_us() {
  local runs=$1 cmd=$2 best=
  for batch in 1 2 3 4 5; do
    local start end took
    start=$(date +%s%N)
    bash -c "for ((i = 0; i < $runs; i++)); do $cmd; done" >/dev/null 2>&1
    end=$(date +%s%N)
    took=$(( (end - start) / runs / 1000 ))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}

cat_us=$(mean_us 200 "cat GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB")
shared_us=$(mean_us 200 "$work/build-none/gamesheet/gamesheet < $work/answers")
runtime_us=$(mean_us 200 "$work/build-runtime/gamesheet/gamesheet < $work/answers")
static_us=$(mean_us 200 "$work/build-full/gamesheet/gamesheet < $work/answers")
printf '| %-46s | %9s | %8s |\n' "sample league, one run" "mean µs" "× cat"
printf '| %-46s | %9s | %8s |\n' "----------------------------------------------" "---------" "--------"
printf '| %-46s | %9d | %8s |\n' "cat GAME.SAV KEY.DB TEAMS.DB GSUMMARY.DB" "$cat_us" "1.00"
for row in "gamesheet, shared libraries (before):$shared_us" "gamesheet, C++ runtime linked in:$runtime_us" \
  "gamesheet, fully static (after):$static_us"; do
  name=${row%:*}; us=${row##*:}
  printf '| %-46s | %9d | %8s |\n' "$name" "$us" "$(awk -v a="$us" -v b="$cat_us" 'BEGIN {printf "%.2f", a / b}')"
done
