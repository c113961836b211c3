# Helpers for the button tests in a real window at 540 x 960, where the fitted view is
# 800 x 1422 from y -71 and one room unit is 0.675 window pixels. Sourced after lib.sh.

TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)"

# Starts the game windowed with --no-launch (nothing reaches a browser or a viewer), a
# dump every 5 frames and the extra options given; sets GAME_PID and `win`.
start_game_with() {
  "$PETALS" --window 540x960 --no-launch --data-dir "$WORK/data" --dump "$WORK/dump.jsonl" \
    --dump-every 5 --log "$WORK/log.txt" "$@" &
  GAME_PID=$!
  win=$(wait_window)
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true
}

window_x() { awk -v x="$1" 'BEGIN { printf "%d", x * 0.675 + 0.5 }'; }
window_y() { awk -v y="$1" 'BEGIN { printf "%d", (y + 71) * 0.675 + 0.5 }'; }

# A tap at x y in room units: held while the game runs two frames, and two more frames
# after the release, so that a busy machine cannot run it together with what follows.
click_room() {
  xdotool mousemove --window "$win" "$(window_x "$1")" "$(window_y "$2")" mousedown 1
  wait_frames 2
  xdotool mouseup 1
  wait_frames 2
}

# Clicks the middle of the collision box of the first instance of kind $1.
click_kind() {
  local at
  at=$(last_dump | jq -r "[.instances[] | select(.kind == \"$1\")][0] | $box_centre")
  [ -n "$at" ] && [ "$at" != "null" ] || fail "no $1 to click"
  click_room $at
}

# Every dump so far, as one array (journal entries appear once, in the dump after them).
# Only complete lines: the game may be writing the next one.
all_dumps() { dumps_after 0; }

# The dumps after the first $1 lines of the file, as one array (complete lines only).
dumps_after() {
  head -n "$(wc -l < "$WORK/dump.jsonl")" "$WORK/dump.jsonl" | tail -n +"$(($1 + 1))" | jq -s '.'
}

# Waits up to $2 s (default 10) until the jq filter $1 holds for all_dumps; 1 if it
# never does. For what the journal reports once, in whichever dump comes after it.
wait_all() {
  local filter=$1 seconds=${2:-10}
  for _ in $(seq $((seconds * 10))); do
    all_dumps | jq -e "$filter" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Drags one open, grown petal outwards until it fades, as a finger would.
pluck_one() {
  local plan
  wait_dump '[.instances[] | select(.kind == "o_petal" and .fields.can_be_removed == 1 and .image_xscale == 1)] | length > 0' 10
  plan=$(last_dump | jq -r --argjson len "$(cat "$TOOLS/petal_lengths.json")" '
    [.instances[] | select(.kind == "o_petal" and .fields.can_be_removed == 1
                           and .image_xscale == 1 and .alarm[0] < 0)] | sort_by(.id) | (.[0] // empty)
    | (.image_angle * 3.141592653589793 / 180) as $a | ($len[.sprite] * 0.6) as $d
    | "\(.x + ($a | cos) * $d) \(.y - ($a | sin) * $d) \($a | cos) \(- ($a | sin))"')
  [ -n "$plan" ] && [ "$plan" != "null" ] || fail "no open petal to pluck"
  read -r px py dx dy <<< "$plan"
  xdotool mousemove --window "$win" "$(window_x "$px")" "$(window_y "$py")" mousedown 1
  sleep 0.05
  for k in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$win" \
      "$(window_x "$(awk -v p="$px" -v d="$dx" -v k="$k" 'BEGIN { print p + d * 30 * k }')")" \
      "$(window_y "$(awk -v p="$py" -v d="$dy" -v k="$k" 'BEGIN { print p + d * 30 * k }')")"
    sleep 0.03
  done
  xdotool mouseup 1
}

# Plucks until the game's first petal has come off (a drag that misses is tried again).
pluck_first() {
  for _ in 1 2 3; do
    pluck_one
    for _ in $(seq 30); do
      [ "$(last_dump | jq '.globals.petals_started')" = 1 ] && return 0
      sleep 0.1
    done
  done
  fail "no petal came off"
}

# From name_color to a grown flower: the name ANNA on the keyboard, then a swatch.
name_and_swatch() {
  wait_dump '.room == "name_color" and ([.instances[] | select(.kind == "o_text_field" and .y == 640)] | length == 1)' 20
  click_room 400 640
  wait_dump '[.instances[] | select(.kind == "o_letter")] | length == 26'
  for letter in 0 13 13 0; do
    click_room $(last_dump | jq -r --argjson i "$letter" \
      ".instances[] | select(.kind == \"o_letter\" and .fields.myLetter == \$i) | $box_centre")
  done
  wait_dump '[.instances[] | select(.kind == "o_text_field")][0].fields.myTXT == "ANNA"' 10
  click_kind o_ok
  wait_dump '[.instances[] | select(.kind == "o_color_button" and .y >= 335)] | length == 36' 20
  # The drop overshoots a little before it settles; a tap on a swatch still moving can
  # miss it, so let half a second of the game pass, and tap again (as a player would)
  # until the colour is taken.
  wait_frames 30
  for _ in 1 2 3; do
    click_kind o_color_button
    for _ in $(seq 30); do
      [ "$(last_dump | jq '.globals.col_selected')" = 1 ] && break 2
      sleep 0.1
    done
  done
  wait_flower
}

wait_flower() {
  wait_dump '.room == "flower" and ([.instances[] | select(.kind == "o_petal" and .image_xscale == 1)] | length > 10) and ([.instances[] | select(.kind == "o_back_button")] | length == 1)' 20
}
