# Helpers of the benchmark scripts, sourced by each.

# start_xvfb: a private X server on a display number of its own, once it answers; sets
# DISPLAY (exported) and XVFB_PID. Needs WORK, a scratch folder. -noreset: by default
# the server resets when its last client leaves, and a program starting then is refused.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$WORK/display" ]; then
      export DISPLAY=":$(head -n 1 "$WORK/display")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  echo "bench: no X server could be started" >&2
  exit 1
}

# median: the median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
