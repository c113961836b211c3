#!/usr/bin/env bash
# A long headless run without --dump against a promotion server whose every slot answers
# the game's own identifier, so the overlay recreates itself and sends two transfers after
# another for as long as it runs (or as long as the game lets it). Nothing reads the
# journal or the log's lines in such a run: memory must stay flat. The resident size is
# read from /proc a few times a second while it runs and judged after the first quarter
# (start-up and the first transfers behind it).
source "$(dirname "$0")/lib.sh"
SERVER="$(dirname "$PETALS")/tools/promo_server/promo_server"
[ -x "$SERVER" ] || fail "no promotion server at $SERVER"
# AddressSanitizer's allocator holds freed memory back for a while: its resident size says
# nothing about the game's.
if grep -qa __asan_init "$PETALS"; then
  echo "SKIP: $PETALS is built with AddressSanitizer"
  exit 0
fi
# Long enough for a few dozen samples where a frame of the small window costs next to
# nothing (a software renderer paints only what changed): about 10 s here.
FRAMES=${MEMORY_FRAMES:-1000000}
WINDOW=${MEMORY_WINDOW:-180x320}  # a small window draws fast, so the frames go quickly
MARGIN_KB=${MEMORY_MARGIN_KB:-2048}
MAX_RISES=${MEMORY_MAX_RISES:-4}

# Never the player's own files, not even SDL's preference folder.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache"
mkdir -p "$HOME"

# The game's own identifier, as the overlay holds it.
"$PETALS" --headless --frames 2 --data-dir "$WORK/probe" --log "$WORK/probe.log" \
  --dump "$WORK/probe.jsonl" || fail "the probe run failed"
OWN_ID=$(jq -r '[.instances[] | select(.kind == "o_HOUSE_APP")][0].fields.myID' "$WORK/probe.jsonl")
[ -n "$OWN_ID" ] && [ "$OWN_ID" != null ] || fail "no identifier in the probe's dump"

"$SERVER" --port 0 --quiet --fault "*.php=id=$OWN_ID" >"$WORK/address" 2>"$WORK/server.log" &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 50); do [ -s "$WORK/address" ] && break; sleep 0.1; done
BASE=$(head -n 1 "$WORK/address")
[ -n "$BASE" ] || fail "the promotion server gave no address"

"$PETALS" --headless --seed 5 --window "$WINDOW" --frames "$FRAMES" --promo-server "$BASE" \
  --data-dir "$WORK/data" --log "$WORK/log.txt" &
GAME_PID=$!
# One resident size (kB) a line, a few times a second, until the game has gone.
while status=$(cat "/proc/$GAME_PID/status" 2>/dev/null); do
  awk '/^VmRSS:/ { print $2 }' <<<"$status" >>"$WORK/rss"
  sleep 0.2
done
rc=0
wait "$GAME_PID" || rc=$?
GAME_PID=""
[ "$rc" -eq 0 ] || fail "the game ended with $rc"

transfers=$(grep -c '^House image [0-9]* requested$' "$WORK/log.txt" || true)
[ "$transfers" -ge 1 ] || fail "the overlay asked for no picture: no transfers to measure"
samples=$(wc -l <"$WORK/rss")
[ "$samples" -ge 20 ] || fail "only $samples samples of the resident size"
# After the first quarter: how far the resident size rose in all, and at how many samples.
# Leaking by the transfer, it rises at nearly every sample; a buffer that happens to outlive
# another (a picture's pixels or texture) is one step, once.
read -r early growth rises < <(awk -v from=$((samples / 4)) '
  NR == from { first = $1; last = $1 }
  NR > from { if ($1 > last) rises++; last = $1; if ($1 > peak) peak = $1 }
  END { print first, (peak > first ? peak - first : 0), rises + 0 }' "$WORK/rss")
echo "resident size: $early kB after the first quarter, then up by $growth kB at $rises of" \
  "$((samples - samples / 4)) samples; $transfers pictures asked for"
[ "$growth" -le "$MARGIN_KB" ] && [ "$rises" -le "$MAX_RISES" ] ||
  fail "memory grew by $growth kB at $rises samples (more than $MARGIN_KB kB or $MAX_RISES samples)"
echo "PASS memory_without_dump"
