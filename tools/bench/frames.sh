#!/usr/bin/env bash
# The frame benchmarks (bench/scenes.cpp) on each render path, as a table: per scene the
# logic frame, the engine's frame, plain SDL's frame of the same calls and their ratio,
# medians of interleaved repetitions (the machine may be busy with other work).
#
#   tools/bench/frames.sh [BUILD_DIR] [REPETITIONS]     (default build/release, 9)
#
# Paths: the dummy window with the software renderer; a real X window (a private Xvfb)
# with the software renderer into an unaccelerated framebuffer, the pure CPU path; and
# the same window on OpenGL (llvmpipe without a GPU), vsync off so frames are not paced.
set -euo pipefail
BUILD=${1:-build/release}
REPS=${2:-9}
# The tables are medians, which the benchmark library gives for two repetitions or more.
[[ "$REPS" =~ ^[0-9]+$ ]] && [ "$REPS" -ge 2 ] || { echo "frames: REPETITIONS must be 2 or more" >&2; exit 2; }
BENCH=$BUILD/bench/petals_bench
[ -x "$BENCH" ] || { echo "frames: no $BENCH (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }

source "$(dirname "$0")/lib.sh"
bench_x_server

run() {  # title, then environment
  local title=$1
  shift
  env "$@" "$BENCH" --benchmark_filter='^[a-z_0-9]+/' --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 \
    --benchmark_format=json >"$WORK/out.json" 2>"$WORK/err.txt" ||
    { cat "$WORK/err.txt" >&2; exit 1; }
  echo
  echo "$title ($(grep -o 'bench: .*' "$WORK/err.txt" | head -1 | sed 's/^bench: //'))"
  echo
  echo "| scene | logic (µs) | engine (ms) | plain SDL (ms) | engine / SDL |"
  echo "|---|---:|---:|---:|---:|"
  jq -r '
    [.benchmarks[] | select(.aggregate_name == "median")
     | {scene: (.run_name | split("/")[0]), kind: (.run_name | split("/")[1]), t: .real_time}]
    | group_by(.scene)[]
    | (map({(.kind): .t}) | add) as $m
    | "| \(.[0].scene) | \($m.Logic * 10 | round / 10) | \($m.Engine * 100 | round / 100) | \($m.SdlDirect * 100 | round / 100) | \($m.Engine / $m.SdlDirect * 100 | round / 100) |"' \
    "$WORK/out.json"
}

run "Software renderer, dummy window"
run "Pure CPU path, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
  SDL_FRAMEBUFFER_ACCELERATION=0
run "OpenGL on llvmpipe, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl \
  SDL_RENDER_VSYNC=0
