#!/usr/bin/env bash
# The frame statistics of a real window on each render path: the built-in player plays
# for ten seconds under Xvfb, once on OpenGL (llvmpipe here) and once on the pure CPU path
# (the software renderer into an unaccelerated framebuffer), with --stats. The log must
# hold the periodic lines and the closing line, well formed and adding up; the timings
# themselves are the benchmarks' business.
source "$(dirname "$0")/lib.sh"
start_x

FRAMES=600
number='[0-9]+\.[0-9]'
line_re() {  # label renderer
  echo "^$1: renderer $2, ([0-9]+) drawn, draw median $number ms, p99 $number ms, max $number ms, frame median $number ms, p99 $number ms, max $number ms, ([0-9]+) missed$"
}

# These runs end normally, and at exit the system's D-Bus and GL libraries leave a few
# allocations behind (1 KiB, the same before this test existed); under AddressSanitizer
# the leak check would fail the run for them. Our own leaks are the unit tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

play() {  # renderer, then environment for the run
  local renderer=$1
  shift
  local log="$WORK/log-$renderer.txt"
  env "$@" "$PETALS" --window 540x960 --seed 5 --autoplay --frames "$FRAMES" --stats \
    --data-dir "$WORK/data" --log "$log" 2>/dev/null || fail "$renderer: the run failed"
  cp "$log" "$WORK/log.txt"  # what fail() shows

  local closing periodic
  closing=$(grep -E "$(line_re frames "$renderer")" "$log" || true)
  [ "$(echo "$closing" | grep -c .)" = 1 ] ||
    fail "$renderer: expected one closing frames line for renderer $renderer"
  periodic=$(grep -cE "$(line_re 'frames, last 5 s' "$renderer")" "$log" || true)
  [ "$periodic" -ge 1 ] || fail "$renderer: no --stats line every 5 s"
  grep '^frames' "$log" | grep -vqE "$(line_re 'frames(, last 5 s)?' "$renderer")" &&
    fail "$renderer: a malformed frames line: $(grep '^frames' "$log")"

  # Every logic frame was drawn or counted as missed.
  local drawn missed
  drawn=$(echo "$closing" | sed -E "s/$(line_re frames "$renderer")/\1/")
  missed=$(echo "$closing" | sed -E "s/$(line_re frames "$renderer")/\2/")
  [ "$drawn" -ge 1 ] && [ "$drawn" -le "$FRAMES" ] || fail "$renderer: $drawn frames drawn of $FRAMES"
  [ $((drawn + missed)) -ge "$FRAMES" ] || fail "$renderer: $drawn drawn and $missed missed of $FRAMES"
  # A whole frame holds its drawing: each of its figures is at least the drawing's.
  echo "$closing" | awk '{
      for (i = 1; i <= NF; ++i) if ($i == "median" || $i == "p99" || $i == "max") v[++n] = $(i + 1)
      for (k = 1; k <= 3; ++k) if (v[k + 3] + 0 < v[k] + 0) exit 1
    }' || fail "$renderer: a frame figure below its draw figure: $closing"
  echo "$renderer: $closing"
}

play opengl SDL_RENDER_DRIVER=opengl
play software SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
echo "PASS perf_frames"
