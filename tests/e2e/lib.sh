# Helpers for the end-to-end tests: each test runs the real binary ($1) and checks its
# state dump (JSON Lines) with jq.
#
# A new test sources this file first (`source "$(dirname "$0")/lib.sh"`) and gets, for
# free:
# - WORK, a scratch folder of its own, removed at exit with every process it started.
# - HOME and XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and
#   XDG_RUNTIME_DIR inside WORK: a run of the game without --data-dir writes into
#   $WORK/home/.local/share/petals/petals/, never into the player's own file area. Give
#   --data-dir "$WORK/data" anyway where the test reads the files back.
# - start_x [WxH]: an X server of its own on a free display number (DISPLAY exported),
#   so windowed tests run side by side with everything else; start_wm adds a window
#   manager. The X server starts only when called: a headless test needs none.
# - Waiting on events, never on the clock: wait_window, wait_dump FILTER [SECONDS] and
#   wait_frames N (N more frames dumped) poll for what the game shows; a fixed sleep only
#   stands for a human's press or pause, never for the game being done.
set -euo pipefail

PETALS=${1:?usage: $0 path/to/petals}
WORK=$(mktemp -d)
export HOME="$WORK/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
# The user's session (screen, Wayland compositor, sound server) is out of reach too: a
# window opens only on the test's own X server (start_x), sound goes nowhere.
export XDG_RUNTIME_DIR="$WORK/runtime"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
XVFB_PID=""
GAME_PID=""
WM_PID=""

cleanup() {
  if [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; then
    # Let the game close its window before its X server goes.
    for _ in $(seq 30); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  fi
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$WORK/log.txt" ]; then echo "--- log (tail)" >&2; tail -20 "$WORK/log.txt" >&2; fi
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/bench/lib.sh"

# Starts a private X server and exports DISPLAY. $1: the screen size (default 1280x1024).
start_x() { start_xvfb "${1:-}" || fail "no X server could be started"; }

# Starts a window manager on the private X server, as a desktop has one: fullscreen,
# decorations and the close button behave as players see them.
start_wm() {
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)" == *"window id"* ]] && return 0
    sleep 0.1
  done
  fail "no window manager could be started"
}

# Waits until the game's window is shown and prints its id. (The game shows its window
# once the renderer is open; a window found before that may still be replaced.)
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^Petals$' 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  fail "the game window did not appear"
}

# Waits until the game has dumped a frame $1 frames after the one dumped last (up to $2 s,
# default 20): time that passes in the game, whatever the machine's load.
wait_frames() {
  local now
  now=$(last_dump | jq '.frame')
  wait_dump ".frame >= $((now + $1))" "${2:-20}"
}

# Waits up to $2 s (default 10) for the file $1 to be there and not empty; 1 if it is not.
wait_file() {
  local file=$1 seconds=${2:-10}
  for _ in $(seq $((seconds * 10))); do
    [ -s "$file" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the last dumped frame satisfies the jq filter $1 (true/false), up to $2 s.
wait_dump() {
  local filter=$1 seconds=${2:-20}
  for _ in $(seq $((seconds * 10))); do
    if [ -s "$WORK/dump.jsonl" ] && last_dump 2>/dev/null | jq -e "$filter" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  fail "timed out waiting for: $filter"
}

# The last complete dump line, from one read of the file (the game may be writing the
# next one right now; two looks at the file could take a line it has just begun).
last_dump() {
  tail -n 2 "$WORK/dump.jsonl" > "$WORK/last_two.jsonl"
  if [ "$(tail -c 1 "$WORK/last_two.jsonl" | od -An -c | tr -d ' ')" = '\n' ]; then
    tail -n 1 "$WORK/last_two.jsonl"
  else
    head -n 1 "$WORK/last_two.jsonl"
  fi
}

# Starts the game at 540x960 in the private X server with a dump every 5 frames and the
# seed $1 (further arguments go to the game), and sets GAME_PID and `win` (its window id).
start_game() {
  "$PETALS" --window 540x960 --data-dir "$WORK/data" --dump "$WORK/dump.jsonl" --dump-every 5 \
    --log "$WORK/log.txt" --seed "$@" &
  GAME_PID=$!
  win=$(wait_window)
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true
}

# Presses key S in the game's window and prints the screenshot it wrote.
screenshot() {
  xdotool key --window "$win" s
  local shot=""
  for _ in $(seq 50); do
    shot=$(ls "$WORK/data"/[0-9]*.png 2>/dev/null | head -n 1 || true)
    [ -n "$shot" ] && break
    sleep 0.1
  done
  [ -n "$shot" ] || fail "key S wrote no screenshot"
  echo "$shot"
}

# The centre of an instance's collision box in room units, "x y", from a dumped instance.
box_centre='"\((.bbox[0] + .bbox[2]) / 2) \((.bbox[1] + .bbox[3]) / 2)"'
