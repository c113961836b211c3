#!/usr/bin/env bash
# The physical keyboard in a real X window: with the on-screen keyboard open, a name
# typed on the real keyboard lands in the field, and its R and S neither restart nor
# take a screenshot; Enter closes the keyboard; outside of typing, S says
# "Screenshot saved" and M switches the sound off and on; Escape in the flower room goes
# back to name_color with the sound stopped.
source "$(dirname "$0")/lib.sh"
start_x

start_game 21
wait_dump '[.instances[] | select(.kind == "o_text_field" and .y == 640)] | length == 1'
first_init=$(last_dump | jq '[.instances[] | select(.kind == "o_init")][0].id')

# Outside of typing: S saves a screenshot and says so, M switches sound off and on.
screenshot >/dev/null
rm -f "$WORK/data"/[0-9]*.png
xdotool key --window "$win" m
wait_dump '.globals.sound == 0' 10
xdotool key --window "$win" m
wait_dump '.globals.sound == 1' 10
notices=$(jq -s -c '[.[].platform.notices[]]' "$WORK/dump.jsonl")
[ "$notices" = '["Screenshot saved","Sound off","Sound on"]' ] || fail "notices: $notices"

# Room 400, 640 is window 270, 480 at 540 x 960: the name field opens the keyboard.
xdotool mousemove --window "$win" 270 480 click 1
wait_dump '[.instances[] | select(.kind == "o_keyboard")] | length == 1' 10
# Text input is switched on after the frame that opened the keyboard: what is typed
# before it would be lost.
wait_dump '.platform.text_input' 10
xdotool type --window "$win" --delay 60 "Ross sr Ann"
wait_dump '[.instances[] | select(.kind == "o_text_field")][0].fields.myTXT == "ROSS SR ANN"' 10
xdotool key --window "$win" BackSpace
wait_dump '[.instances[] | select(.kind == "o_text_field")][0].fields.myTXT == "ROSS SR AN"' 10
d=$(last_dump)
[ "$(echo "$d" | jq '[.instances[] | select(.kind == "o_init")][0].id')" = "$first_init" ] ||
  fail "typing R restarted the game"
ls "$WORK/data"/[0-9]*.png >/dev/null 2>&1 && fail "typing S took a screenshot"
[ "$(echo "$d" | jq '.globals.sound')" = 1 ] || fail "typing M switched the sound"

# Enter closes the keyboard as OK does; the name is complete, so the field flies out.
xdotool key --window "$win" Return
wait_dump '[.instances[] | select(.kind == "o_keyboard" or .kind == "o_k_button")] | length == 0' 10
wait_dump '.globals.love_name == "ROSS SR AN"' 10
echo "typed Ross sr Ann, Backspace, Enter: love_name ROSS SR AN"
kill "$GAME_PID" 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""

# Escape in the flower room acts as the back button, which pops in with the open flower.
"$PETALS" --window 540x960 --data-dir "$WORK/data" --dump "$WORK/dump.jsonl" --dump-every 5 \
  --log "$WORK/log.txt" --seed 21 --room flower --name ROSS &
GAME_PID=$!
win=$(wait_window)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true
wait_dump '.room == "flower" and ([.instances[] | select(.kind == "o_back_button")] | length == 1)' 10
xdotool key --window "$win" Escape
wait_dump '.room == "name_color" and (.platform.sounds_playing | length == 0)' 10
echo "Escape went back to name_color with the sound stopped"
echo "PASS desktop_keys"
