# Helpers of the benchmark scripts, sourced by each.

# start_xvfb [WxH]: a private X server (default 1280x1024) on a display number it picks
# itself, so runs side by side never share one; returns once it answers, with DISPLAY
# exported and XVFB_PID set, or 1 after 10 s. Needs WORK, a scratch folder. The end-to-end
# tests start theirs with it too. -noreset: by default the server resets when its last
# client leaves (the readiness check is one), and a program starting then is refused.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$WORK/display" ]; then
      export DISPLAY=":$(head -n 1 "$WORK/display")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  return 1
}

# bench_x_server: how every benchmark script starts: a scratch folder WORK and a private
# X server (start_xvfb), both gone at exit with every process listed in BENCH_PIDS;
# exits with a message when no server starts.
bench_x_server() {
  WORK=$(mktemp -d)
  BENCH_PIDS=()
  trap 'kill "${BENCH_PIDS[@]}" 2>/dev/null; rm -rf "$WORK"' EXIT
  start_xvfb || { echo "bench: no X server could be started" >&2; exit 1; }
  BENCH_PIDS+=("$XVFB_PID")
}

# median: the median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
