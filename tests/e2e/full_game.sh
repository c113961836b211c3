#!/usr/bin/env bash
# A whole game through the real binary: an input script drags every petal off in ring
# order, and the state dump shows the verdict of the petal count's parity and the
# closing effect of that verdict with its sound. One seed gives an odd flower (fireworks),
# the other an even one (rain).
source "$(dirname "$0")/lib.sh"

# Petal lengths from the root (the sprite's origin) to the tip, and the script maker.
TOOLS="$(cd "$(dirname "$0")/../../tools" && pwd)"
LENGTHS=$(cat "$TOOLS/petal_lengths.json")

play() {  # seed expected_parity
  local seed=$1 parity=$2
  local layout="$WORK/layout-$seed.jsonl" script="$WORK/pluck-$seed.txt"
  "$PETALS" --headless --seed "$seed" --room flower --name ANNA --colour '#E91E63' \
    --frames 200 --dump "$layout" --log /dev/null
  local count
  count=$(jq '[.instances[] | select(.kind == "o_flower")][0].fields.numPetals' "$layout")
  [ $((count % 2)) -eq "$parity" ] || fail "seed $seed: expected a flower of parity $parity, got $count"

  jq -r --argjson len "$LENGTHS" --argjson start 201 -f "$TOOLS/pluck_script.jq" \
    "$layout" > "$script"
  local last=$(( $(tail -n 1 "$script" | cut -d' ' -f1) + 120 ))
  "$PETALS" --headless --seed "$seed" --room flower --name ANNA --colour '#E91E63' \
    --input "$script" --frames "$last" --dump "$WORK/dump.jsonl" --log "$WORK/log.txt"

  local d
  d=$(last_dump)
  [ "$(echo "$d" | jq '[.instances[] | select(.kind == "o_petal")] | length')" = 0 ] ||
    fail "seed $seed: petals are left on the flower"
  [ "$(echo "$d" | jq '.globals.loves_you')" = "$parity" ] ||
    fail "seed $seed: $count petals should end on loves_you = $parity"
  local text
  text=$(echo "$d" | jq -r '.instances[] | select(.kind == "o_controler") | .fields.text')
  if [ "$parity" = 1 ]; then
    [ "$text" = $'ANNA\nLoves you' ] || fail "seed $seed: text is '$text'"
    echo "$d" | jq -e '[.instances[] | select(.kind == "o_mini_firework" or .kind == "o_small_firework")]
                       | length > 0' >/dev/null || fail "seed $seed: no fireworks"
    echo "$d" | jq -e '.platform.sounds_playing | index("snd_fireworks")' >/dev/null ||
      fail "seed $seed: the fireworks sound is not playing"
  else
    [ "$text" = $'ANNA\nLoves you NOT' ] || fail "seed $seed: text is '$text'"
    echo "$d" | jq -e '[.instances[] | select(.kind == "o_mini_firework")]
                       | length > 0 and all(.image_blend == "#808080" or .image_blend == "#404040")
                         and all(.sprite == "s_firework")' >/dev/null || fail "seed $seed: no grey rain"
    echo "$d" | jq -e '.platform.sounds_playing | index("snd_rain")' >/dev/null ||
      fail "seed $seed: the rain sound is not playing"
  fi
  echo "seed $seed: $count petals, verdict $parity, closing effect running"
}

play 3 1
play 10 0
echo "PASS full_game"
