#!/usr/bin/env bash
# What the static name screen costs against the bare SDL program, side by side: both run
# at once under a private Xvfb, and the CPU time each spends (all threads, user and
# system) over the same few seconds is compared, once the name field has come to rest.
# Several rounds; prints the median of each and the median ratio.
#
#   tools/bench/idle.sh [BUILD_DIR] [ROUNDS] [SECONDS]   (default build/release, 5, 5)
#
# Extra environment (SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 for the
# pure CPU path) reaches both programs.
set -euo pipefail
BUILD=${1:-build/release}
ROUNDS=${2:-5}
SECONDS_MEASURED=${3:-5}
GAME=$BUILD/petals
BARE=$BUILD/tools/bare_sdl
for f in "$GAME" "$BARE"; do [ -x "$f" ] || { echo "idle: no $f (build first)" >&2; exit 1; }; done

source "$(dirname "$0")/lib.sh"
bench_x_server

# CPU time of a process so far, in clock ticks (fields 14 and 15 of /proc/PID/stat).
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

tick=$(getconf CLK_TCK)
frames=$(( (SECONDS_MEASURED + 5) * 60 ))
for round in $(seq "$ROUNDS"); do
  "$GAME" --window 540x960 --frames "$frames" --data-dir "$WORK/data" --log "$WORK/game.log" \
    2>"$WORK/game.err" &
  game=$!
  "$BARE" --window 540x960 --frames "$frames" 2>"$WORK/bare.log" &
  bare=$!
  BENCH_PIDS+=("$game" "$bare")
  sleep 3  # start-up, the fitting and the field's drop are over
  g0=$(cpu "$game"); b0=$(cpu "$bare")
  sleep "$SECONDS_MEASURED"
  g1=$(cpu "$game"); b1=$(cpu "$bare")
  wait "$game" "$bare" || true
  awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v t="$tick" -v s="$SECONDS_MEASURED" \
    'BEGIN { printf "%.4f %.4f %.4f\n", g / t / s, b / t / s, (b > 0 ? g / b : 0) }' >>"$WORK/rounds"
done
renderer=$(grep -o 'renderer [a-z0-9]*' "$WORK/bare.log" | head -1)
printf 'static name screen, %s rounds of %s s, %s\n' "$ROUNDS" "$SECONDS_MEASURED" "$renderer"
printf '  bare SDL   %.3f cores\n' "$(awk '{ print $2 }' "$WORK/rounds" | median)"
printf '  game       %.3f cores\n' "$(awk '{ print $1 }' "$WORK/rounds" | median)"
printf '  ratio      %.2f (median of the rounds)\n' "$(awk '{ print $3 }' "$WORK/rounds" | median)"
