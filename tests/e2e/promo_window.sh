#!/usr/bin/env bash
# The cross-promotion overlay in a real window with real clicks, against the loopback
# promotion server: it pops in over the name screen and takes the screen; a click on its
# close mark dismisses it and the game goes on (the name field opens the keyboard); in a
# second run a click on the picture hands the promoted app's store page to the system
# (recorded only: --no-launch) and the game goes on; in a third a click over a link button
# below the picture opens that store page and nothing else.
source "$(dirname "$0")/lib.sh"
SERVER="$(dirname "$PETALS")/tools/promo_server/promo_server"
SERVER_PID=""
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT

# The picture answers after 2 s, so the overlay comes once the name screen is up.
"$SERVER" --port 0 --fault '*.png=slow=2' >"$WORK/address" 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 50); do [ -s "$WORK/address" ] && break; sleep 0.1; done
BASE=$(head -n 1 "$WORK/address")
[ -n "$BASE" ] || fail "the promotion server did not start"
start_x

HOUSE='[.instances[] | select(.kind == "o_HOUSE_APP")] | .[0]'
# Room units to window pixels of the 540 x 960 window: the view spans the window's width.
to_window() {  # x y -> "px py"
  last_dump | jq -r --argjson x "$1" --argjson y "$2" '.globals as $g
    | (540 / ($g.bRightX - $g.bLeftX)) as $s
    | "\((($x - $g.bLeftX) * $s) | round) \((($y - $g.bUpY) * $s) | round)"'
}
# Waits for the overlay to take the screen over the name screen and prints its close mark.
wait_overlay() {
  wait_dump ".room == \"name_color\" and ($HOUSE).fields.deactivated_all == 1" 30
  last_dump | jq -e "all(.instances[]; .active == (.kind == \"o_HOUSE_APP\"))" >/dev/null ||
    fail "everything but the overlay should be suspended"
  last_dump | jq -r "$HOUSE | .fields | \"\(.xpos + .sprw * .scale) \(.ypos)\""
}
# The game goes on: everything runs again and a click on the name field opens the keyboard.
game_goes_on() {
  wait_dump "($HOUSE) == null and all(.instances[]; .active)" 10
  wait_dump '[.instances[] | select(.kind == "o_text_field" and .y == 640)] | length == 1'
  # shellcheck disable=SC2046
  xdotool mousemove --window "$win" $(to_window 400 640) click 1
  wait_dump '[.instances[] | select(.kind == "o_keyboard")] | length == 1' 10
}

# Run 1: the close mark.
start_game 5 --promo-server "$BASE" --no-launch
read -r cx cy <<<"$(wait_overlay)"
echo "close mark at room $cx $cy, window $(to_window "$cx" "$cy")"
# shellcheck disable=SC2046
xdotool mousemove --window "$win" $(to_window "$cx" "$cy") click 1
game_goes_on
grep -qx "House add dismissed" "$WORK/log.txt" || fail "the overlay was not dismissed"
jq -s -e '[.[].platform.opened[]] | length == 0' "$WORK/dump.jsonl" >/dev/null ||
  fail "closing the overlay opened an address"
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true

# Run 2: the picture itself.
rm -f "$WORK/dump.jsonl" "$WORK/log.txt"
start_game 5 --promo-server "$BASE" --no-launch
wait_overlay >/dev/null
id=$(last_dump | jq -r "$HOUSE | .fields.promo_url")
# shellcheck disable=SC2046
xdotool mousemove --window "$win" $(to_window 400 400) click 1
game_goes_on
grep -qx "House add clicked" "$WORK/log.txt" || fail "the click on the picture was not taken"
page="https://play.google.com/store/apps/details?id=$id"
jq -s -e --arg page "$page" '[.[].platform.opened[]] == [$page]
  and [.[].platform.handed[]] == [$page]' "$WORK/dump.jsonl" >/dev/null ||
  fail "expected the store page $page to be opened and handed over"
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true

# Run 3: a click on the overlay over a link button below the picture is the overlay's
# alone: the store page opens, the button's page does not.
rm -f "$WORK/dump.jsonl" "$WORK/log.txt"
start_game 5 --promo-server "$BASE" --no-launch
wait_overlay >/dev/null
id=$(last_dump | jq -r "$HOUSE | .fields.promo_url")
read -r bx by <<<"$(last_dump | jq -r "[.instances[] | select(.kind == \"o_facebook_button\")][0] | $box_centre")"
# Held a moment, as a finger is: the lift comes frames after the press.
# shellcheck disable=SC2046
xdotool mousemove --window "$win" $(to_window "$bx" "$by") mousedown 1 sleep 0.2 mouseup 1
game_goes_on
page="https://play.google.com/store/apps/details?id=$id"
jq -s -e --arg page "$page" '[.[].platform.opened[]] == [$page]' "$WORK/dump.jsonl" >/dev/null ||
  fail "expected only the store page $page, got $(jq -s -c '[.[].platform.opened[]]' "$WORK/dump.jsonl")"
echo "PASS promo_window (store page $page, once)"
