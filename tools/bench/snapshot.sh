#!/usr/bin/env bash
# The frame the flower's snapshot is taken in against the same frame without the snapshot,
# and the frame before it (which may make the thumbnail's first copy) against the same
# frame not told of the snapshot (all whole: logic and drawing; bench/snapshot_frames.cpp),
# for two builds side by side on each render path of frames.sh: ROUNDS rounds, each
# running every build in turn (REPS interleaved repetitions each), so both meet the same
# load. Prints per path and build the medians over the rounds and the ratios, with the
# load, and the same for plain SDL drawing the same frames and making the same thumbnail
# by hand (flower_snapshot/SdlDirect*): what this machine asks of that work whoever does
# it. (A build from before FrameBefore took its ordinary frame as the frame before.)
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
      env "$@" "${BUILDS[$i]}/bench/petals_bench" --benchmark_filter='^flower_snapshot/(Frame|FrameBefore|FrameBeforeAlone|SnapshotFrame|SdlDirectFrame|SdlDirectSnapshotFrame)/' \
        --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 \
        --benchmark_format=json >"$WORK/out.json" 2>"$WORK/err.txt" || { cat "$WORK/err.txt" >&2; exit 1; }
      jq -r --arg b "$i" '[.benchmarks[] | select(.aggregate_name == "median")
          | {(.run_name | split("/")[1]): .real_time}] | add
          | "\($b) \(.Frame) \(.SnapshotFrame) \(.SnapshotFrame / .Frame) "
            + (if .FrameBefore then "\(.FrameBefore) \(.FrameBefore / .FrameBeforeAlone) " else "- - " end)
            + (if .SdlDirectFrame
            then "\(.SdlDirectFrame) \(.SdlDirectSnapshotFrame) \(.SdlDirectSnapshotFrame / .SdlDirectFrame)"
            else "- - -" end)' "$WORK/out.json" >>"$WORK/rows"  # "-": a build without that benchmark
    done
  done
  load_to=$(cut -d' ' -f1 /proc/loadavg)
  for i in 0 1; do
    local name=before
    [ "$i" = 1 ] && name=after
    local cells="" column value
    for column in 2 3 4 5 6 7 8 9; do
      value=$(awk -v b="$i" -v c="$column" '$1 == b && $c != "-" { print $c }' "$WORK/rows")
      if [ -n "$value" ]; then
        cells+=" $(median <<<"$value" | awk '{ printf "%.2f", $1 }') |"
      else
        cells+=" - |"
      fi
    done
    echo "| $title | $name | $load_from to $load_to |$cells"
  done
}

echo "| path | build | load | ordinary frame (ms) | snapshot frame (ms) | snapshot / ordinary | frame before (ms) | frame before / the same frame not told | plain SDL: ordinary (ms) | plain SDL: snapshot (ms) | plain SDL: snapshot / ordinary |"
echo "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
path "software renderer, dummy window"
path "pure CPU path, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
  SDL_FRAMEBUFFER_ACCELERATION=0
path "OpenGL on llvmpipe, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl \
  SDL_RENDER_VSYNC=0
