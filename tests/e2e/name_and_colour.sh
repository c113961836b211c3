#!/usr/bin/env bash
# A player in a real X window types a name on the on-screen keyboard and picks a
# swatch with a real pointer; the flower room opens with that name and that colour.
source "$(dirname "$0")/lib.sh"
start_x

start_game 11

# At 540x960 the fitted view is 800x1422 from y -71, shown at 0.675 pixels per unit.
click_room() {  # x y in room units
  local wx wy
  wx=$(awk -v x="$1" 'BEGIN { printf "%d", x * 0.675 + 0.5 }')
  wy=$(awk -v y="$2" 'BEGIN { printf "%d", (y + 71) * 0.675 + 0.5 }')
  xdotool mousemove --window "$win" "$wx" "$wy" mousedown 1
  wait_frames 2
  xdotool mouseup 1
  wait_frames 2
}

wait_dump '[.instances[] | select(.kind == "o_text_field" and .y == 640)] | length == 1'
click_room 400 640
wait_dump '[.instances[] | select(.kind == "o_letter")] | length == 26'
key_centre() {  # letter index -> "x y"
  last_dump | jq -r --argjson i "$1" \
    ".instances[] | select(.kind == \"o_letter\" and .fields.myLetter == \$i) | $box_centre"
}
for letter in 0 13 13 0; do   # A N N A
  click_room $(key_centre "$letter")
done
wait_dump '[.instances[] | select(.kind == "o_text_field")][0].fields.myTXT == "ANNA"' 10
ok=$(last_dump | jq -r ".instances[] | select(.kind == \"o_ok\") | $box_centre")
click_room $ok

# The field flies out, the swatches drop in; pick the most colourful swatch, so the
# flower's colour cannot be mistaken for the pale background.
wait_dump '[.instances[] | select(.kind == "o_color_button" and .y >= 335)] | length == 36' 20
swatch=$(last_dump | jq -c '
  def channel($i): (.[$i:$i+2] | ascii_upcase | explode
                    | map(if . >= 65 then . - 55 else . - 48 end) | .[0] * 16 + .[1]);
  def chroma: .image_blend[1:] | [channel(0), channel(2), channel(4)] | max - min;
  [.instances[] | select(.kind == "o_color_button")] | max_by(chroma)')
colour=$(echo "$swatch" | jq -r '.image_blend')
click_room $(echo "$swatch" | jq -r '"\(.x) \(.y)"')

wait_dump '.room == "flower" and ([.instances[] | select(.kind == "o_petal" and .image_xscale == 1)] | length > 10)' 20
d=$(last_dump)
[ "$(echo "$d" | jq -r '.globals.love_name')" = "ANNA" ] || fail "love_name did not arrive"
[ "$(echo "$d" | jq -r '.globals.petal_color')" = "$colour" ] || fail "petal_color is not the picked $colour"
[ "$(echo "$d" | jq -r '.instances[] | select(.kind == "o_controler") | .fields.text')" = "For you ANNA" ] ||
  fail "the flower room does not greet ANNA"
[ "$(echo "$d" | jq -r '[.instances[] | select(.kind == "o_flower")][0].fields.color')" = "$colour" ] ||
  fail "the flower does not have the picked colour"

# The screenshot shows petals in that colour.
shot=$(screenshot)
echo "picked $colour, screenshot $shot" >&2
share=$(convert "$shot" -alpha off -fuzz 12% -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -format '%[fx:mean]' info:)
awk -v s="$share" 'BEGIN { exit !(s > 0.005) }' || fail "the screenshot shows almost nothing in $colour ($share)"
echo "PASS name_and_colour (picked $colour, $share of the screen)"
