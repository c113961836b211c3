#!/usr/bin/env bash
# Start-up of the game against a bare SDL window of the same size on the same display:
# runs `petals --frames N` and `bare_sdl --frames N` (N is FRAMES, 1 unless given) in turn
# under a private Xvfb, several pairs, and prints the median of each figure and the
# median ratio of the pairs.
#
#   tools/bench/startup.sh [BUILD_DIR] [PAIRS] [FRAMES] [GAME OPTIONS...]
#                                              (default build/release, 15, 1, none)
#
# FRAMES is how many frames each run draws before it exits: 2 takes in the game's work of
# its second frame (what waits for the first one to be on screen) and the bare window's
# second frame. GAME OPTIONS go to the game only: `startup.sh build/release 5 1500
# --autoplay` compares the peak memory of 25 s of play with the bare window's 25 s.
#
# Figures: first presented frame (each program's own "first frame presented after N ms",
# counted from the start of main), the whole process (wall time from launch to exit) and
# peak memory (maximum resident set, /usr/bin/time). Extra environment (for example
# SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) reaches both programs.
set -euo pipefail
BUILD=${1:-build/release}
PAIRS=${2:-15}
FRAMES=${3:-1}
shift $(( $# < 3 ? $# : 3 ))
GAME_OPTIONS=("$@")
[[ "$FRAMES" =~ ^[1-9][0-9]*$ ]] || { echo "startup: FRAMES must be a whole number from 1" >&2; exit 2; }
GAME=$BUILD/petals
BARE=$BUILD/tools/bare_sdl
SIZE=540x960
for f in "$GAME" "$BARE"; do [ -x "$f" ] || { echo "startup: no $f (build first)" >&2; exit 1; }; done
[ -x /usr/bin/time ] || { echo "startup: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

source "$(dirname "$0")/lib.sh"
bench_x_server

# run NAME COMMAND...: one run; appends "first_ms wall_ms peak_kb" to $WORK/NAME.
run() {
  local name=$1; shift
  local t0 t1 first peak
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$WORK/time" "$@" >"$WORK/out" 2>&1
  t1=$(date +%s%N)
  first=$(grep -o 'first frame presented after [0-9]*' "$WORK/out" | grep -o '[0-9]*$' || true)
  [ -n "$first" ] || { echo "startup: $name printed no first frame:" >&2; cat "$WORK/out" >&2; exit 1; }
  peak=$(tail -n 1 "$WORK/time")
  echo "$first $(( (t1 - t0) / 1000000 )) $peak" >>"$WORK/$name"
}

for i in $(seq "$PAIRS"); do
  # Alternate which goes first, so a slow moment of the machine falls on both alike.
  if [ $((i % 2)) -eq 0 ]; then
    run bare "$BARE" --window "$SIZE" --frames "$FRAMES"
    run game "$GAME" --window "$SIZE" --frames "$FRAMES" --data-dir "$WORK/data" --log - "${GAME_OPTIONS[@]}"
  else
    run game "$GAME" --window "$SIZE" --frames "$FRAMES" --data-dir "$WORK/data" --log - "${GAME_OPTIONS[@]}"
    run bare "$BARE" --window "$SIZE" --frames "$FRAMES"
  fi
done

col() { awk -v c="$2" '{ print $c }' "$WORK/$1"; }
ratios() { paste "$WORK/game" "$WORK/bare" | awk -v c="$1" '{ printf "%.4f\n", $c / $(c + 3) }'; }

[ ${#GAME_OPTIONS[@]} -eq 0 ] || echo "game options: ${GAME_OPTIONS[*]}"
printf '%-22s %10s %10s %12s\n' "($PAIRS pairs, $SIZE, $FRAMES fr.)" bare game "median ratio"
printf '%-22s %10s %10s %12.2f\n' "first frame (ms)" "$(col bare 1 | median)" "$(col game 1 | median)" "$(ratios 1 | median)"
printf '%-22s %10s %10s %12.2f\n' "whole process (ms)" "$(col bare 2 | median)" "$(col game 2 | median)" "$(ratios 2 | median)"
bare_mem=$(col bare 3 | median); game_mem=$(col game 3 | median)
awk -v b="$bare_mem" -v g="$game_mem" \
  'BEGIN { printf "%-22s %10.1f %10.1f %+8.1f MiB\n", "peak memory (MiB)", b / 1024, g / 1024, (g - b) / 1024 }'
