#!/usr/bin/env bash
# A soak of the built-in player against the bundled promotion server: headless and
# seeded, the overlay comes (seed 2 draws the game's own slot first, so it is recreated
# once before it shows), the player closes it by its close mark, and games go on at
# their usual pace: one every couple of thousand frames.
source "$(dirname "$0")/lib.sh"
SERVER="$(dirname "$PETALS")/tools/promo_server/promo_server"
[ -x "$SERVER" ] || fail "no promotion server at $SERVER"
SERVER_PID=""
trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; cleanup' EXIT

"$SERVER" --port 0 >"$WORK/address" 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 50); do [ -s "$WORK/address" ] && break; sleep 0.1; done
BASE=$(head -n 1 "$WORK/address")
[ -n "$BASE" ] || fail "the promotion server did not start"

FRAMES=15000
"$PETALS" --headless --autoplay --seed 2 --frames "$FRAMES" --promo-server "$BASE" \
  --data-dir "$WORK/data" --log "$WORK/log.txt" --dump "$WORK/dump.jsonl" --dump-every 1000 ||
  fail "the run ended with $?"

grep -qx "The same app recreate" "$WORK/log.txt" || fail "the first slot was not the game's own"
grep -qx "House ad ready displaying" "$WORK/log.txt" || fail "the overlay never showed"
grep -qx "House add dismissed" "$WORK/log.txt" || fail "the player did not close the overlay"
! grep -qx "House add clicked" "$WORK/log.txt" || fail "the player tapped the promoted app"
jq -s -e '[.[].platform.opened[]] | length == 0' "$WORK/dump.jsonl" >/dev/null ||
  fail "the player opened an address"
jq -s -e 'all(.[-1].instances[]; .kind != "o_HOUSE_APP")' "$WORK/dump.jsonl" >/dev/null ||
  fail "the overlay is still there at the end"
games=$(grep -c '^autoplay: game [0-9]* ended' "$WORK/log.txt" || true)
# A game takes about 1,800 frames here; the overlay and the rating question cost little.
want=$((FRAMES / 2500))
[ "$games" -ge "$want" ] || fail "$games games in $FRAMES frames, expected at least $want"
echo "PASS promo_autoplay ($games games in $FRAMES frames)"
