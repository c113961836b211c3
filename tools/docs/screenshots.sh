#!/usr/bin/env bash
# Rebuilds the screenshots under docs/ with the real binary, headless and seeded, by
# pressing key S (the game's own screenshot) at chosen frames of scripted runs.
# usage: tools/docs/screenshots.sh [path/to/petals]    (default: build/dev/petals)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PETALS=${1:-$ROOT/build/dev/petals}
OUT=$ROOT/docs
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT/layout"

# run <window> <script> <frames> [petals options]: one headless run with a fresh file area.
run() {
  local window=$1 script=$2 frames=$3
  shift 3
  rm -rf "$WORK/data"
  mkdir -p "$WORK/data"
  "$PETALS" --headless --window "$window" --data-dir "$WORK/data" --input "$script" \
    --frames "$frames" --log "$WORK/log.txt" "$@"
}

# shot <output.png> <window> <script> [petals options]: the run ends on the script's key S.
shot() {
  local output=$1 window=$2 script=$3
  shift 3
  local frame
  frame=$(grep ' key S$' "$script" | tail -n 1 | cut -d' ' -f1)
  run "$window" "$script" "$frame" "$@"
  local file
  file=$(ls "$WORK/data"/[0-9]*.png | head -n 1)
  cp "$file" "$output"
  echo "wrote $output"
}

FLOWER=(--room flower --name ANNA --colour '#E91E63')

# A grown flower of each type: seed 3 grows type 0, seed 10 type 1, seed 1 type 2.
echo "200 key S" > "$WORK/bloom.txt"
shot "$OUT/flower_t0.png" 540x960 "$WORK/bloom.txt" --seed 3 "${FLOWER[@]}"
shot "$OUT/flower_t1.png" 540x960 "$WORK/bloom.txt" --seed 10 "${FLOWER[@]}"
shot "$OUT/flower_t2.png" 540x960 "$WORK/bloom.txt" --seed 1 "${FLOWER[@]}"

# Both endings: every petal dragged off, then a second and a half of the closing effect.
# Seed 3 grows 19 petals (fireworks), seed 10 grows 28 (rain).
ending() {  # output seed frames-into-the-effect
  local output=$1 seed=$2 into=$3
  echo "200 dump" > "$WORK/at200.txt"
  run 540x960 "$WORK/at200.txt" 200 --seed "$seed" "${FLOWER[@]}" --dump "$WORK/layout.jsonl"
  jq -r --argjson len "$(cat "$ROOT/tools/petal_lengths.json")" --argjson start 201 \
    -f "$ROOT/tools/pluck_script.jq" "$WORK/layout.jsonl" > "$WORK/pluck.txt"
  echo "$(($(tail -n 1 "$WORK/pluck.txt" | cut -d' ' -f1) + into)) key S" >> "$WORK/pluck.txt"
  shot "$output" 540x960 "$WORK/pluck.txt" --seed "$seed" "${FLOWER[@]}"
}
ending "$OUT/fireworks.png" 3 50
ending "$OUT/rain.png" 10 90

# The name and colour screen: the field, the open keyboard with a name typed, the grid.
# Key positions come from a dump of the open keyboard (they are room coordinates, the
# same on every screen shape).
printf '80 down 400 640\n81 up\n110 dump\n' > "$WORK/open.txt"
run 540x960 "$WORK/open.txt" 110 --seed 11 --dump "$WORK/keys.jsonl"
{
  printf '80 down 400 640\n81 up\n'
  frame=110
  for letter in 0 13 13 0; do # A N N A, each tapped at the centre of its key
    jq -r --argjson i "$letter" --argjson f "$frame" '.instances[]
      | select(.kind == "o_letter" and .fields.myLetter == $i)
      | "\($f) down \((.bbox[0] + .bbox[2]) / 2) \((.bbox[1] + .bbox[3]) / 2)\n\($f + 1) up"' \
      "$WORK/keys.jsonl"
    frame=$((frame + 8))
  done
} > "$WORK/typed.txt"
ok=$(jq -r '.instances[] | select(.kind == "o_ok")
  | "\((.bbox[0] + .bbox[2]) / 2) \((.bbox[1] + .bbox[3]) / 2)"' "$WORK/keys.jsonl")

name_screen() {  # output-prefix window
  local prefix=$1 window=$2
  echo "80 key S" > "$WORK/field.txt"
  [ -z "${3:-}" ] || shot "${prefix}name_field.png" "$window" "$WORK/field.txt" --seed 11
  { cat "$WORK/typed.txt"; echo "150 key S"; } > "$WORK/keyboard.txt"
  shot "${prefix}keyboard.png" "$window" "$WORK/keyboard.txt" --seed 11
  { cat "$WORK/typed.txt"; echo "150 down $ok"; echo "151 up"; echo "330 key S"; } > "$WORK/grid.txt"
  shot "${prefix}colour_grid.png" "$window" "$WORK/grid.txt" --seed 11
}
name_screen "$OUT/" 540x960 with-field

# The same screens on other shapes: a tall phone, a tablet and a landscape window.
for shape in tall_phone:450x975 tablet:600x800 landscape:960x540; do
  name_screen "$OUT/layout/${shape%%:*}_" "${shape#*:}"
done

# The drawn rating question over a grown flower, on the default window and a landscape
# one (question_picture is built beside petals; it asks the question and presses key S).
PICTURE=$(dirname "$PETALS")/question_picture
"$PICTURE" "$OUT/rate_question.png" 540x960 > /dev/null
echo "wrote $OUT/rate_question.png"
"$PICTURE" "$OUT/layout/landscape_rate_question.png" 960x540 > /dev/null
echo "wrote $OUT/layout/landscape_rate_question.png"

# The cross-promotion overlay over the name screen, against the loopback promotion server.
# Seed 22 draws slot 0; the picture answers after a second, so the name screen is up.
# Key S belongs to the start-up object, which the overlay suspends once it takes presses,
# so S is pressed every frame and the last screenshot shows the overlay at full size.
SERVER="$(dirname "$PETALS")/tools/promo_server/promo_server"
"$SERVER" --port 0 --quiet --fault '*.png=slow=1' >"$WORK/promo_address" &
promo_pid=$!
for _ in $(seq 50); do [ -s "$WORK/promo_address" ] && break; sleep 0.1; done
seq 60 900 | sed 's/$/ key S/' > "$WORK/overlay.txt"
run 540x960 "$WORK/overlay.txt" 900 --seed 22 --promo-server "$(head -n 1 "$WORK/promo_address")"
kill "$promo_pid"
cp "$(ls -t "$WORK/data"/[0-9]*.png | head -n 1)" "$OUT/overlay.png"
echo "wrote $OUT/overlay.png"

# The link buttons and the share thumbnail on every screen shape: the name screen with
# the keyboard open (the store and social links below it), the grid of swatches, and a
# bloomed flower (its thumbnail and the back button).
for shape in tall_phone:720x1600 default:540x960 tablet:768x1024 landscape:1280x720 narrow:400x900; do
  name=${shape%%:*} window=${shape#*:}
  { cat "$WORK/typed.txt"; echo "150 key S"; } > "$WORK/links_keyboard.txt"
  shot "$OUT/layout/links_${name}_keyboard.png" "$window" "$WORK/links_keyboard.txt" --seed 11
  { cat "$WORK/typed.txt"; echo "150 down $ok"; echo "151 up"; echo "330 key S"; } > "$WORK/links_grid.txt"
  shot "$OUT/layout/links_${name}_colour_grid.png" "$window" "$WORK/links_grid.txt" --seed 11
  shot "$OUT/layout/links_${name}_flower.png" "$window" "$WORK/bloom.txt" --seed 1 "${FLOWER[@]}"
done
# The share thumbnail close up: the bottom-left of a bloomed flower.
convert "$OUT/flower_t0.png" -crop 270x300+0+560 +repage "$OUT/share_thumbnail.png"
echo "wrote $OUT/share_thumbnail.png"
