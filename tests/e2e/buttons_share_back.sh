#!/usr/bin/env bash
# In a real window: the share thumbnail is pressed and released once (one share, with
# share.png and the store link, and a save); an input script then plucks every petal;
# the back button, pressed during the fireworks, stops their sound for good and enters
# name_color.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/buttons_lib.sh"

# Seed 13 grows a small flower (17 petals: an odd count, so fireworks), which the game,
# running in real time, plucks in 24 s. Its layout as a headless run grows it, and a
# script that plucks it late enough to leave time for the thumbnail.
FLOWER=(--seed 13 --room flower --name ANNA --colour '#E91E63')
"$PETALS" --headless "${FLOWER[@]}" --frames 200 --dump "$WORK/layout.jsonl" --log /dev/null
jq -r --argjson len "$(cat "$TOOLS/petal_lengths.json")" --argjson start 400 \
  -f "$TOOLS/pluck_script.jq" "$WORK/layout.jsonl" > "$WORK/pluck.txt"

# The X server only now: with a display about, SDL reaches for the session bus even in a
# headless run, and the bus library leaves an allocation behind that LeakSanitizer reports.
start_x

start_game_with "${FLOWER[@]}" --input "$WORK/pluck.txt"
wait_dump '[.instances[] | select(.kind == "o_share_button")] | length == 1' 20
[ "$(last_dump | jq '.frame < 380')" = true ] || fail "too late for the thumbnail"
# A press on it, a release far from it.
xdotool mousemove --window "$win" "$(window_x 150)" "$(window_y 1000)" mousedown 1
wait_frames 5
xdotool mousemove --window "$win" "$(window_x 600)" "$(window_y 300)"
wait_frames 2
xdotool mouseup 1
wait_frames 10
shares=$(all_dumps | jq '[.[].platform.shares[]]')
[ "$(echo "$shares" | jq length)" = 1 ] || fail "expected one share, got $shares"
echo "$shares" | jq -e '.[0].image == "share.png" and
  .[0].link == "https://play.google.com/store/apps/details?id=com.petals.loveoracle" and
  .[0].popover[2:] == [400, 600]' >/dev/null || fail "odd share record $shares"
grep -q 'share poszedl' "$WORK/log.txt" || fail "no share line in the log"
# Written off the frame, 30 frames after the snapshot.
wait_file "$WORK/data/share.png" 10 || fail "share.png is missing"
[ "$(identify -format '%wx%h' "$WORK/data/share.png")" = 800x1000 ] || fail "share.png is not 800x1000"
[ -s "$WORK/data/KD_save.txt" ] || fail "the share did not save"

# The script plucks the flower; the fireworks play.
wait_dump '.room == "flower" and .globals.petals_started == 1 and ([.instances[] | select(.kind == "o_petal")] | length == 0) and (.platform.sounds_playing | index("snd_fireworks"))' 60
# The script's last sweep must be over, or its pointer would lift ours elsewhere.
wait_dump ".frame > $(tail -n 1 "$WORK/pluck.txt" | cut -d' ' -f1)" 60
before=$(wc -l <"$WORK/dump.jsonl")
click_kind o_back_button
wait_dump '.room == "name_color"' 10
# Silent from then on (for a second of the game): the old room's controller never ran
# again to restart its sound.
wait_frames 60
dumps_after "$before" | jq -e '[.[] | select(.room == "name_color") | .platform.sounds_playing
                    | map(select(. != "snd_click")) | length] | all(. == 0)' >/dev/null ||
  fail "a sound played on in name_color"
echo "PASS buttons_share_back"
