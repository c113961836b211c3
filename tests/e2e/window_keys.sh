#!/usr/bin/env bash
# The real binary in a real X window: it reaches name_color, key S writes a screenshot
# into the file area, a click on the name field opens the keyboard, Enter closes it, and
# key R restarts the whole game (while the keyboard is open R only types).
source "$(dirname "$0")/lib.sh"
start_x

start_game 7

wait_dump '.room == "name_color"'
first_init=$(last_dump | jq '[.instances[] | select(.kind == "o_init")][0].id')
[ "$(last_dump | jq '.globals.bUpY')" = "-71" ] || fail "the 540x960 window should fit with bUpY -71"

shot=$(screenshot)
[[ "$(basename "$shot")" =~ ^(0|[1-9][0-9]{0,5})\.png$ ]] || fail "odd screenshot name $shot"
[ "$(stat -c %s "$shot")" -gt 1000 ] || fail "the screenshot is empty"
size=$(file -b "$shot" 2>/dev/null || true)
echo "screenshot: $shot ($size)"

# A click on the name field (room 400, 640 is window 270, 480 at this size) opens the
# on-screen keyboard once the field has dropped in.
wait_dump '[.instances[] | select(.kind == "o_text_field" and .y == 640)] | length == 1'
xdotool mousemove --window "$win" 270 480 click 1
wait_dump '[.instances[] | select(.kind == "o_keyboard")] | length == 1' 10
xdotool key --window "$win" Return
wait_dump '[.instances[] | select(.kind == "o_keyboard")] | length == 0' 10

xdotool key --window "$win" r
wait_dump "[.instances[] | select(.kind == \"o_init\")][0].id != $first_init and .room == \"name_color\""
echo "PASS window_keys"
