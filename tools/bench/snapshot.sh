#!/usr/bin/env bash
# The frame the flower's snapshot is taken in against the ordinary frame before it (both
# whole: logic and drawing; bench/share_bench.cpp), for two builds side by side on each
# render path of frames.sh: ROUNDS rounds, each running every build in turn (REPS
# interleaved repetitions each), so both meet the same load. Prints per path and build
# the medians over the rounds and the ratio snapshot / ordinary, with the load.
#
#   tools/bench/snapshot.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [REPS]    (default 3, 3)
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: snapshot.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [REPS]" >&2; exit 2; }
BUILDS=("$1" "$2")
ROUNDS=${3:-3}
REPS=${4:-3}
[[ "$ROUNDS" =~ ^[1-9][0-9]*$ && "$REPS" =~ ^[0-9]+$ && "$REPS" -ge 2 ]] ||
  { echo "snapshot: ROUNDS must be 1 or more, REPS 2 or more" >&2; exit 2; }
for b in "${BUILDS[@]}"; do
  [ -x "$b/bench/petals_bench" ] || { echo "snapshot: no $b/bench/petals_bench" >&2; exit 1; }
done

source "$(dirname "$0")/lib.sh"
bench_x_server

path() {  # title, then environment
  local title=$1
  shift
  : >"$WORK/rows"
  local load_from load_to
  load_from=$(cut -d' ' -f1 /proc/loadavg)
  for round in $(seq "$ROUNDS"); do
    for i in 0 1; do
      env "$@" "${BUILDS[$i]}/bench/petals_bench" --benchmark_filter='^flower_snapshot/(Frame|SnapshotFrame)/' \
        --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 \
        --benchmark_format=json >"$WORK/out.json" 2>"$WORK/err.txt" || { cat "$WORK/err.txt" >&2; exit 1; }
      jq -r --arg b "$i" '[.benchmarks[] | select(.aggregate_name == "median")
          | {(.run_name | split("/")[1]): .real_time}] | add
          | "\($b) \(.Frame) \(.SnapshotFrame) \(.SnapshotFrame / .Frame)"' "$WORK/out.json" >>"$WORK/rows"
    done
  done
  load_to=$(cut -d' ' -f1 /proc/loadavg)
  for i in 0 1; do
    local name=before
    [ "$i" = 1 ] && name=after
    local frame snap ratio
    frame=$(awk -v b="$i" '$1 == b { print $2 }' "$WORK/rows" | median)
    snap=$(awk -v b="$i" '$1 == b { print $3 }' "$WORK/rows" | median)
    ratio=$(awk -v b="$i" '$1 == b { print $4 }' "$WORK/rows" | median)
    printf '| %s | %s | %s | %.2f | %.2f | %.2f |\n' "$title" "$name" "$load_from to $load_to" \
      "$frame" "$snap" "$ratio"
  done
}

echo "| path | build | load | ordinary frame (ms) | snapshot frame (ms) | snapshot / ordinary |"
echo "|---|---|---|---:|---:|---:|"
path "software renderer, dummy window"
path "pure CPU path, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
  SDL_FRAMEBUFFER_ACCELERATION=0
path "OpenGL on llvmpipe, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl \
  SDL_RENDER_VSYNC=0
