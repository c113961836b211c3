#!/usr/bin/env bash
# The frame benchmarks (bench/scenes.cpp) on each render path, as tables: per scene the
# logic frame, the engine's frame, plain SDL's frame of the same calls and their ratio,
# the engine's CPU time (every thread) and the whole frame's CPU against the floor (one
# window-sized picture copied and presented, bench/frame_floor.cpp, its own row, with the
# least any SDL program pays to show the fireworks' sparks over it in two rows more), the
# share of the window's pixels painted in a frame where only changes are painted (the
# software paths) and the painter's draw calls in a frame; then
# the frame the flower's snapshot is taken in beside the same frame without the snapshot,
# and the frame before it (which makes the thumbnail's first copy) against the same frame
# not told, all whole (logic and drawing), the frames after it that make its picture
# whole (their mean and the longest), and plain SDL's snapshot frame against its ordinary
# one (the same thumbnail made by hand). Medians of interleaved repetitions (the machine may be busy
# with other work).
#
#   tools/bench/frames.sh [BUILD_DIR] [REPETITIONS]     (default build/release, 9)
#
# FRAMES_JSON=DIR keeps each path's benchmark output there as JSON.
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
  echo "| scene | logic (µs) | engine (ms) | plain SDL (ms) | engine / SDL | engine CPU (ms) | frame CPU / floor CPU | painted share | draw calls |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
  jq -r '
    def r(k): . * k | round / k;
    [.benchmarks[] | select(.aggregate_name == "median")
     | {scene: (.run_name | split("/")[0]), kind: (.run_name | split("/")[1]), t: .real_time, cpu: .cpu_time,
        painted: .painted_share, calls: .draw_calls}]
    | (map(select(.scene == "floor") | {(.kind): .}) | add) as $f | $f.Present as $floor
    | "| floor: one window-sized copy presented | | \($floor.t | r(100)) | | | \($floor.cpu | r(100)) | 1 | | |",
      "| floor with the peak'"'"'s 500 sparks, upright, untinted | | \($f.Sparks.t | r(100)) | | | \($f.Sparks.cpu | r(100)) | \($f.Sparks.cpu / $floor.cpu | r(100)) | | |",
      "| floor with the peak'"'"'s 500 sparks, upright, tinted | | \($f.SparksTinted.t | r(100)) | | | \($f.SparksTinted.cpu | r(100)) | \($f.SparksTinted.cpu / $floor.cpu | r(100)) | | |",
      (map(select(.kind == "Logic" or .kind == "Engine" or .kind == "SdlDirect")) | group_by(.scene)[]
       | (map({(.kind): .}) | add) as $m
       | "| \(.[0].scene) | \($m.Logic.t | r(10)) | \($m.Engine.t | r(100)) | \($m.SdlDirect.t | r(100)) | \($m.Engine.t / $m.SdlDirect.t | r(100)) | \($m.Engine.cpu | r(100)) | \(($m.Engine.cpu + $m.Logic.t / 1000) / $floor.cpu | r(100)) | \($m.Engine.painted // "" | if . == "" then . else r(100) end) | \($m.Engine.calls // "" | if . == "" then . else r(10) end) |")' \
    "$WORK/out.json"
  echo
  echo "| whole frames | ordinary frame (ms) | snapshot frame (ms) | snapshot / ordinary | frame before / the same not told | ordinary CPU (ms) | snapshot CPU (ms) | frames after: mean (ms) | longest (ms) | plain SDL: snapshot / ordinary |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  jq -r '
    def r(k): . * k | round / k;
    [.benchmarks[] | select(.aggregate_name == "median" and (.run_name | startswith("flower_snapshot/")))
     | {(.run_name | split("/")[1]): {t: .real_time, cpu: .cpu_time, longest: .longest_ms}}] | add
    | "| flower_snapshot | \(.Frame.t | r(100)) | \(.SnapshotFrame.t | r(100)) | \(.SnapshotFrame.t / .Frame.t | r(100)) | \(.FrameBefore.t / .FrameBeforeAlone.t | r(100)) | \(.Frame.cpu | r(100)) | \(.SnapshotFrame.cpu | r(100)) | \(.FramesAfter.t | r(100)) | \(.FramesAfter.longest | r(100)) | \(.SdlDirectSnapshotFrame.t / .SdlDirectFrame.t | r(100)) |"' \
    "$WORK/out.json"
  [ -z "${FRAMES_JSON:-}" ] || cp "$WORK/out.json" "$FRAMES_JSON/${title//[ ,]/_}.json"
}

run "Software renderer, dummy window"
run "Pure CPU path, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
  SDL_FRAMEBUFFER_ACCELERATION=0
run "OpenGL on llvmpipe, X window" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl \
  SDL_RENDER_VSYNC=0
