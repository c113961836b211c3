#!/usr/bin/env bash
# In a real window: the rating question comes at the third game's first petal, and a
# click on its "No" button starts the count over (the save file holds it); then the
# rate button opens the store page and switches the question off, so a fourth game asks
# nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/buttons_lib.sh"
start_x

saved() { base64 -d "$WORK/data/KD_save.txt"; }
tracker() { last_dump | jq -r "[.instances[] | select(.kind == \"o_rate_init\")][0].fields.$1"; }

start_game_with --seed 4 --room flower --name ANNA --colour '#3F51B5'
for game in 1 2 3; do
  [ "$game" = 1 ] && wait_flower || name_and_swatch
  pluck_first
  wait_dump ".globals.petals_started == 1 and ([.instances[] | select(.kind == \"o_rate_init\")][0].fields.rate_count == $game)" 10
  [ "$(saved)" = "noone|1|$game|1|1|0|" ] || fail "game $game saved '$(saved)'"
  if [ "$game" -lt 3 ]; then
    [ "$(last_dump | jq '.platform.question')" = null ] || fail "asked in game $game"
    wait_frames 30
    click_kind o_back_button
  fi
done

wait_dump '.platform.question == "If you like this app please rate us with 5 stars. Thanks!"' 10
# Find the green "Yes" button on the screen; "No" stands beside it, mirrored about the
# middle of the window.
shot=$(screenshot)
box=$(convert "$shot" -alpha off -fuzz 3% -fill black +opaque '#6CCF6A' -fill white -opaque '#6CCF6A' \
      -format '%@' info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no Yes button on the screen ($box)"
yx=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
yy=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
[ "${BASH_REMATCH[1]}" -gt 40 ] || fail "the Yes button is too small ($box)"
nx=$((540 - yx))
xdotool mousemove --window "$win" "$nx" "$yy" mousedown 1
wait_frames 2
xdotool mouseup 1
wait_dump '.platform.question == null' 10
wait_dump '[.instances[] | select(.kind == "o_rate_init")][0].fields.rate_count == 0' 5
[ "$(saved)" = "noone|1|0|1|1|0|" ] || fail "after No the file holds '$(saved)'"
all_dumps | jq -e '[.[].platform.dialogs[] | select(.answered)] | length == 1 and .[0].answer == "no"' \
  >/dev/null || fail "the answer was not no"

# Back to the name screen and the rate button there.
click_kind o_back_button
wait_dump '.room == "name_color" and ([.instances[] | select(.kind == "o_rate_button" and .image_xscale == 1)] | length == 1)' 10
click_kind o_rate_button
wait_dump '[.instances[] | select(.kind == "o_rate_init")][0].fields.rate_enabled == 0' 5
wait_all '[.[].platform.opened[]] | index("market://details?id=com.petals.loveoracle") != null' 5 ||
  fail "the rate page was not opened"
[ "$(saved)" = "noone|0|0|1|1|0|" ] || fail "after the rate button the file holds '$(saved)'"

# A fourth game: nothing counted, nothing asked.
name_and_swatch
pluck_first
wait_frames 30
[ "$(last_dump | jq '.platform.question')" = null ] || fail "asked after the rate button"
[ "$(all_dumps | jq '[.[].platform.dialogs[] | select(.asked)] | length')" = 1 ] ||
  fail "more than one question in the run"
[ "$(tracker rate_count)" = 0 ] || fail "a game was counted after the rate button"
echo "PASS buttons_rate"
