#!/usr/bin/env bash
# --window larger than the display: on a 1366 x 768 screen the window is reduced to the
# display's usable area with the shape asked for, and the log says so; a window that
# fits is left as asked, and a headless run keeps any size asked (it reports it as the
# window and display size). No window manager: nothing else would shrink the window.
source "$(dirname "$0")/lib.sh"
# Nothing of the player's own: every folder the game or a library may look in is scratch.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config" \
  XDG_CACHE_HOME="$WORK/home/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x 1366x768

# asked | the window wanted | whether the log tells of a reduction
cases=(
  "16384x16384|768x768|yes"
  "3000x1000|1366x455|yes"
  "1000x2000|384x768|yes"
  "1366x768|1366x768|no"
  "600x400|600x400|no"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r asked want told <<<"$entry"
  rm -f "$WORK/dump.jsonl" "$WORK/log.txt"
  "$PETALS" --window "$asked" --data-dir "$WORK/data" --dump "$WORK/dump.jsonl" --dump-every 5 \
    --log "$WORK/log.txt" --seed 3 2>"$WORK/err.txt" &
  GAME_PID=$!
  win=$(wait_window)
  wait_dump '.room == "name_color"'
  info=$(xwininfo -id "$win")
  got="$(echo "$info" | awk '/^ *Width:/ {print $NF}')x$(echo "$info" | awk '/^ *Height:/ {print $NF}')"
  seen=$(last_dump | jq -r '"\(.globals.display_w)x\(.globals.display_h)"')
  kill "$GAME_PID"
  wait "$GAME_PID" || true
  GAME_PID=""
  line=$(grep -m 1 "platform: window $asked asked, reduced to" "$WORK/log.txt" || true)
  if [ "$got" != "$want" ] || [ "$seen" != "$want" ]; then
    echo "FAIL $asked: the window is $got (the game sees $seen), wanted $want" >&2
    failures=$((failures + 1))
  elif [ "$told" = yes ] && [ "$line" != "platform: window $asked asked, reduced to $want to fit the display's usable area of 1366x768" ]; then
    echo "FAIL $asked: the log says '${line:-nothing}' of the reduction" >&2
    failures=$((failures + 1))
  elif [ "$told" = no ] && [ -n "$line" ]; then
    echo "FAIL $asked: the log tells of a reduction that did not happen: $line" >&2
    failures=$((failures + 1))
  elif grep -v '^petals: ' "$WORK/err.txt" >"$WORK/noise.txt"; then
    echo "FAIL $asked: the terminal got more than warnings: $(head -n 1 "$WORK/noise.txt")" >&2
    failures=$((failures + 1))
  else
    echo "ok   $asked -> $got${line:+ ($line)}"
  fi
done

# Headless there is no display to fit: the size asked is the size reported.
"$PETALS" --headless --window 4000x3000 --frames 10 --data-dir "$WORK/data" \
  --dump "$WORK/headless.jsonl" --log "$WORK/log.txt" || fail "the headless run failed"
seen=$(tail -n 1 "$WORK/headless.jsonl" | jq -r '"\(.globals.display_w)x\(.globals.display_h)"')
if [ "$seen" = 4000x3000 ] && ! grep -q "reduced to" "$WORK/log.txt"; then
  echo "ok   headless 4000x3000 kept"
else
  echo "FAIL headless 4000x3000: reported $seen; $(grep "reduced to" "$WORK/log.txt" || true)" >&2
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] || fail "$failures case(s) failed"
echo "PASS window_reduced"
