#!/usr/bin/env bash
# The window as a desktop player meets it, on a 1366 x 768 screen with a window manager:
# titled "Petals" with an icon; without --window a 9:16 window that fits the screen
# whole; F11 goes fullscreen and back and a resize changes the shape, each time with
# the view fitted again (the bounds in the dump); Ctrl+Q quits with exit 0 and the last
# frame dumped; and nothing but warnings reaches the terminal.
source "$(dirname "$0")/lib.sh"
# This test checks the exit code of a real window's game. Under AddressSanitizer the
# system's D-Bus and GL driver libraries leave allocations at exit that LeakSanitizer
# reports now and then; memory errors are still caught, and the headless tests check
# the game's own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x 1366x768
start_wm

"$PETALS" --data-dir "$WORK/data" --dump "$WORK/dump.jsonl" --dump-every 5 --seed 9 \
  2>"$WORK/err.txt" &
GAME_PID=$!
win=$(wait_window)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true
wait_dump '.room == "name_color"'

# The client area and the frame the window manager put round it, in screen pixels.
info=$(xwininfo -id "$win")
x=$(echo "$info" | awk '/Absolute upper-left X/ {print $NF}')
y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $NF}')
w=$(echo "$info" | awk '/^ *Width:/ {print $NF}')
h=$(echo "$info" | awk '/^ *Height:/ {print $NF}')
read -r fl fr ft fb < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
echo "default window ${w}x${h} at $x,$y, frame $fl $fr $ft $fb"
awk -v w="$w" -v h="$h" 'BEGIN { exit !(w / h > 0.55 && w / h < 0.575) }' || fail "the window ${w}x${h} is not 9:16"
[ "$h" -le 700 ] && [ "$h" -ge 600 ] || fail "the window is ${h} high: not about 90 % of 768"
[ $((x - fl)) -ge 0 ] && [ $((y - ft)) -ge 0 ] && [ $((x + w + fr)) -le 1366 ] &&
  [ $((y + h + fb)) -le 768 ] || fail "the window at $x,$y ${w}x${h} is not wholly on the screen"
[ "$(xdotool getwindowname "$win")" = Petals ] || fail "the title is not Petals"
xprop -id "$win" _NET_WM_ICON >"$WORK/icon.txt" 2>&1 || true
grep -q "Icon (128 x 128)" "$WORK/icon.txt" || fail "the window has no icon: $(head -c 200 "$WORK/icon.txt")"

# Waits up to 5 s for the game to end by itself and sets rc to its exit code.
wait_exit() {
  for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not quit"
  rc=0
  wait "$GAME_PID" || rc=$?
  GAME_PID=""
}

bounds() { last_dump | jq -c '[.globals.bLeftX, .globals.bUpY, .globals.bRightX, .globals.bDownY]'; }
# The fitted view of a window of $1 x $2, as the fitter computes it (portrait rounds).
expect_fit() {
  wait_dump "(.globals.display_w == $1 and .globals.display_h == $2)" 10
  local want
  want=$(awk -v W="$1" -v H="$2" 'function round(v) { return v < 0 ? -int(-v + 0.5) : int(v + 0.5) }
    BEGIN {
      if (W < H) { a = H / W; if (a >= 1.6) { vw = 800; vh = round(800 * a) } else { vh = 1280; vw = round(1280 / a) } }
      else { a = W / H; if (a >= 0.625) { vh = 1280; vw = 1280 * a } else { vw = 800; vh = 800 / a } }
      x = round((800 - vw) / 2); y = round((1280 - vh) / 2)
      printf "%d %d %.3f %.3f", x, y, x + vw, y + vh }')
  local got
  got=$(last_dump | jq -r '"\(.globals.bLeftX) \(.globals.bUpY) \(.globals.bRightX * 1000 | round / 1000) \(.globals.bDownY * 1000 | round / 1000)"')
  read -r wx wy wr wd <<<"$want"
  read -r gx gy gr gd <<<"$got"
  awk -v a="$wx $wy $wr $wd" -v b="$gx $gy $gr $gd" 'BEGIN { split(a, p); split(b, q);
      for (i = 1; i <= 4; i++) if ((p[i] - q[i])^2 > 0.0001) exit 1 }' ||
    fail "a ${1}x${2} window has bounds $got, wanted $want"
  echo "fitted to ${1}x${2}: bounds $(bounds)"
}
expect_fit "$w" "$h"

xdotool key --window "$win" F11
expect_fit 1366 768
xdotool key --window "$win" F11
expect_fit "$w" "$h"
xdotool key --window "$win" alt+Return
expect_fit 1366 768
xdotool key --window "$win" alt+Return
expect_fit "$w" "$h"
[ "$(last_dump | jq '[.instances[] | select(.kind == "o_keyboard")] | length')" = 0 ] ||
  fail "Alt+Enter reached the game"

xdotool windowsize "$win" 900 500
expect_fit 900 500
xdotool windowsize "$win" 400 900
expect_fit 400 900

# Ctrl+Q quits: exit 0, and the frame it ended on is in the dump.
# The game may be gone before the key is released: that is no failure.
xdotool key --window "$win" ctrl+q 2>/dev/null || true
wait_exit
[ "$rc" = 0 ] || fail "Ctrl+Q ended the game with exit $rc"
grep -v '^petals: ' "$WORK/err.txt" >"$WORK/noise.txt" || true
[ ! -s "$WORK/noise.txt" ] || fail "the terminal got more than warnings: $(head -n 3 "$WORK/noise.txt")"
echo "terminal: $(cat "$WORK/err.txt")"

# The window's close button quits the same way: xclose asks the window manager to
# close the window, as the button in its title bar does, and the window manager sends
# the game WM_DELETE_WINDOW.
"$PETALS" --data-dir "$WORK/data" --dump "$WORK/dump2.jsonl" --dump-every 1000 --seed 9 2>/dev/null &
GAME_PID=$!
win=$(wait_window)
# Closed once it has shown a frame, so that there is a frame to dump.
for _ in $(seq 100); do
  grep -q "first frame presented" "$WORK/data/petals.log" 2>/dev/null && break
  sleep 0.1
done
"$(dirname "$PETALS")/tools/xclose" "$win" || fail "xclose could not ask for the close"
wait_exit
[ "$rc" = 0 ] || fail "closing the window ended the game with exit $rc"
[ "$(wc -l <"$WORK/dump2.jsonl")" -ge 1 ] || fail "closing the window left no dump"
# Right after its first frame a windowed run opened its sound device (the sound
# recorder, when there is none) and made the textures not drawn yet.
grep -q "startup: after the first frame, sound and [0-9]* more textures" "$WORK/data/petals.log" ||
  fail "the run did not finish starting after its first frame"
echo "PASS desktop_window"
