#!/usr/bin/env bash
# No black frame: the first frame of each room already shows its background. The fitter
# moves on in frame 5, so the picture drawn after frame 5 is the room's first; key S in
# frame 6 saves it (a screenshot shows the frame drawn last).
source "$(dirname "$0")/lib.sh"

printf '6 key S\n' >"$WORK/shot.txt"
for room in name_color flower; do
  data="$WORK/data_$room"
  "$PETALS" --headless --frames 6 --seed 5 --room "$room" --name ANNA --input "$WORK/shot.txt" \
    --data-dir "$data" --dump "$WORK/$room.jsonl" --log "$WORK/log.txt"
  [ "$(jq -r .room "$WORK/$room.jsonl")" = "$room" ] || fail "the run did not reach $room"
  shot=$(ls "$data"/[0-9]*.png 2>/dev/null | head -n 1 || true)
  [ -n "$shot" ] || fail "no screenshot of the first frame of $room"
  # Share of pixels that are (nearly) black: the background covers the whole frame.
  dark=$(convert "$shot" -alpha off -colorspace gray -threshold 8% -negate -format '%[fx:mean]' info:)
  awk -v d="$dark" 'BEGIN { exit !(d < 0.01) }' || fail "the first frame of $room is $dark black"
  echo "ok   $room: first frame $dark black"
done
echo "PASS desktop_first_frame"
