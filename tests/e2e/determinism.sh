#!/usr/bin/env bash
# Same seed, same script, same options: the same run, frame for frame. The built-in
# player types, picks, plucks and finishes games, so the dumps cover the whole game;
# its taps, the script's and the key S screenshot all go through the real input path.
source "$(dirname "$0")/lib.sh"

printf '40 down 400 640\n41 up\n900 key S\n' > "$WORK/script.txt"
run() {  # seed output
  mkdir -p "$WORK/data-$2"
  "$PETALS" --headless --seed "$1" --autoplay --input "$WORK/script.txt" --frames 1500 \
    --dump-every 25 --dump "$WORK/$2.jsonl" --data-dir "$WORK/data-$2/" --log /dev/null \
    --promo-server "http://127.0.0.1:1/app_promo/"
  # The file area differs between the runs; what is written into it must not.
  sed -i "s|$WORK/data-$2/||g" "$WORK/$2.jsonl"
  # The promotion picture's refused connection is reported in whatever frame the network
  # takes: its transfer records and log lines (the failure and the overlay's request id)
  # are no part of the game's run.
  jq -c 'del(.platform.requests) | .log |= map(select(test("^http: |^[0-9]+$") | not))' \
    "$WORK/$2.jsonl" >"$WORK/$2.run" && mv "$WORK/$2.run" "$WORK/$2.jsonl"
}
run 4 first &
run 4 second &
run 9 other &
wait

[ "$(wc -l < "$WORK/first.jsonl")" -eq 60 ] || fail "expected 60 dumps, got $(wc -l < "$WORK/first.jsonl")"
# One whole game: to the flower room, through the closing effect and back again.
jq -e -s 'map(.room) | (index("flower") != null) and .[-1] == "name_color"' \
  "$WORK/first.jsonl" >/dev/null || fail "the run did not play a whole game"
cmp -s "$WORK/first.jsonl" "$WORK/second.jsonl" || {
  diff <(jq -c . "$WORK/first.jsonl") <(jq -c . "$WORK/second.jsonl") | head -5 >&2
  fail "two runs of seed 4 dumped differently"
}
cmp -s "$WORK/first.jsonl" "$WORK/other.jsonl" && fail "seed 9 dumped exactly as seed 4"
echo "PASS determinism"
