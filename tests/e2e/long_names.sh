#!/usr/bin/env bash
# Names far too long for the screen, in a real X window (OpenGL, whose textures have a
# largest size): the flower room's greeting and the name field draw a long name smaller,
# down to half size, and cut the rest with "…". The name is drawn, stays inside the
# screen or the field, and the log says so in one line, not one a frame.
source "$(dirname "$0")/lib.sh"
# Windowed runs that end normally: under AddressSanitizer the system's D-Bus and GL
# libraries leave a few allocations at exit (1,272 bytes, whatever the name), which the
# leak check would fail the run for. The headless tests check the game's own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_x

alphabet=ABCDEFGHIJKLMNOPQRSTUVWXYZ
name_of() {  # N: the alphabet over and over, N letters
  local s=""
  while [ ${#s} -lt "$1" ]; do s+=$alphabet; done
  echo "${s:0:$1}"
}

# At 540x960 the view is 800x1422 from y -71, shown at 0.675 pixels per unit.
# dark SHOT LEFT TOP RIGHT BOTTOM (room units): how many pixels of the box are dark, as
# the black text is and nothing else on these screens. A line at half size or more
# darkens about 2,000 pixels; one shrunk to a dotted line a few hundred.
dark() {
  local box
  box=$(awk -v l="$2" -v t="$3" -v r="$4" -v b="$5" 'BEGIN {
    x = int(l * 0.675); y = int((t + 71) * 0.675)
    printf "%dx%d+%d+%d", int(r * 0.675) - x, int((b + 71) * 0.675) - y, x, y }')
  convert "$1" -crop "$box" +repage -colorspace Gray -threshold 40% -negate \
    -format '%[fx:round(mean * w * h)]' info:
}

# run NAME ARGS...: the game in a window for a few frames; key S at the end.
run() {
  local name=$1; shift
  mkdir -p "$WORK/$name"
  "$PETALS" --window 540x960 --seed 5 --data-dir "$WORK/$name/data" --dump "$WORK/$name/dump.jsonl" \
    --log "$WORK/$name/log.txt" "$@" 2>"$WORK/$name/err.txt" ||
    fail "$name: exit $? ($(head -n 1 "$WORK/$name/err.txt"))"
  if grep -q 'cannot make a texture' "$WORK/$name/log.txt"; then
    fail "$name: $(grep -m 1 'cannot make a texture' "$WORK/$name/log.txt")"
  fi
  shot=$(ls "$WORK/$name/data"/[0-9]*.png 2>/dev/null | head -n 1 || true)
  [ -n "$shot" ] || fail "$name: key S wrote no screenshot"
}

# The lines of the dumps' logs that start with "text:".
text_lines() { jq -r '.log[] | select(startswith("text:"))' "$WORK/$1/dump.jsonl"; }

# The greeting "For you <name>" at (400, 120): one line of at most 760 units there.
printf '40 key S\n' >"$WORK/greeting.txt"
for letters in 40 300 500; do
  name=$(name_of "$letters")
  run "greeting_$letters" --frames 42 --room flower --name "$name" --input "$WORK/greeting.txt"
  lines=$(text_lines "greeting_$letters")
  [ "$(echo "$lines" | grep -c .)" = 1 ] || fail "greeting $letters: log lines '$lines'"
  [[ "$lines" == "text: the flower room's text cuts a text of $((letters + 8)) characters to \"For you ABC"*"…\""* ]] ||
    fail "greeting $letters: $lines"
  inside=$(dark "$shot" 20 120 780 152)
  [ "$inside" -gt 1000 ] || fail "greeting $letters: no readable text ($inside dark pixels)"
  for edge in "0 100 20 170" "780 100 800 170"; do
    # shellcheck disable=SC2086
    [ "$(dark "$shot" $edge)" = 0 ] || fail "greeting $letters: text at the screen's edge ($edge)"
  done
  echo "ok   greeting of $letters letters: $inside dark pixels inside the margins, one log line"
done

# 300 letters typed on the real keyboard into the name field (640 wide, at y 640).
{
  echo "60 down 400 640"
  echo "62 up"
  echo "80 text $(name_of 300)"
  echo "90 key S"
} >"$WORK/typed.txt"
run typed --frames 92 --input "$WORK/typed.txt"
[ "$(jq -r '[.instances[] | select(.kind == "o_text_field")][0].fields.myTXT | length' \
      "$WORK/typed/dump.jsonl" | tail -n 1)" = 300 ] || fail "typed: the field does not hold 300 letters"
lines=$(text_lines typed)
[ "$(echo "$lines" | grep -c .)" = 1 ] || fail "typed: log lines '$lines'"
[[ "$lines" == "text: the name field cuts a text of 300 characters to \"ABC"*"…\""* ]] || fail "typed: $lines"
inside=$(dark "$shot" 100 620 700 660)
[ "$inside" -gt 1000 ] || fail "typed: no readable text in the field ($inside dark pixels)"
for edge in "0 620 80 660" "720 620 800 660"; do
  # shellcheck disable=SC2086
  [ "$(dark "$shot" $edge)" = 0 ] || fail "typed: text past the field's edge ($edge)"
done
echo "ok   300 typed letters: $inside dark pixels, inside the field"
echo "PASS long_names"
