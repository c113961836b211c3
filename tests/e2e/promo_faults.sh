#!/usr/bin/env bash
# The cross-promotion overlay against a real promotion server on the loopback, one run of
# the real binary (headless, seeded) per way the server can go wrong. Each row names the
# server's faults, the overlay's state the closing dump must show and a log line it must
# hold; every run must end by itself (no crash, no hang) within its time limit.
source "$(dirname "$0")/lib.sh"
SERVER="$(dirname "$PETALS")/tools/promo_server/promo_server"
[ -x "$SERVER" ] || fail "no promotion server at $SERVER"

# The overlay's state in the closing dump, as a jq expression over it.
PRELUDE='def house: [.instances[] | select(.kind == "o_HOUSE_APP")] | .[0];
  def f: house.fields;
  def logged($re): any(.log[]; test($re));
  def waiting_picture: house != null and f.promo_image_loaded == 0 and f.count == 1
    and f.displayed == 0;
  def waiting_id: house != null and f.promo_image_loaded == 1 and f.promo_url_loaded == 0
    and f.count == 3 and f.displayed == 0;
  def gone_picture: house == null and logged("^Loading image [0-9]+ failed, retry 0$")
    and logged("^HOUSE APP object destroyed$");
  def gone_id: house == null and logged("^Loading app id [0-9]+ failed, retry 0$")
    and (.log | map(select(test("^Loading app id [0-9]+ failed"))) | length) == 3
    and logged("^HOUSE APP object destroyed$");
  def shown: house != null and f.displayed == 1 and f.deactivated_all == 1
    and f.sprw == 480 and f.sprh == 720 and f.promo_url != f.myID;
  def shown($id): shown and f.promo_url == $id;
  def count($re): .log | map(select(test($re))) | length;
  def capped_same_app: house == null and count("^The same app recreate$") == 5
    and count("^House image [0-9]+ requested$") == 6 and count("^App id [0-9]+ requested$") == 6
    and count("^House image [0-9]+ waits (120|240|480|960|1920) frames$") == 5
    and (.platform.requests | length) == 12;'

# The game's own store identifier, as its overlay holds it.
"$PETALS" --headless --frames 1 --seed 1 --data-dir "$WORK/self" --log "$WORK/self.log" \
  --dump "$WORK/self.jsonl"
SELF_ID=$(jq -r '[.instances[] | select(.kind == "o_HOUSE_APP")][0].fields.myID' "$WORK/self.jsonl")
[ -n "$SELF_ID" ] || fail "no store identifier of the game's own"

ROWS=()
# row NAME SEED[/SYSTEM] 'STATE' 'LOG REGEX' [FAULT...]; the seed's slot is what the server
# sees, the faults apply to every slot unless they name one; SYSTEM is --system's value. Each run goes on until the overlay
# has settled (the network's timing decides when, never a count of frames: a headless
# frame takes no time at all), then the game is closed as a window manager would.
row() { ROWS+=("$(printf '%s\t' "$@")"); }

row refused          5 'waiting_picture' '^http: .*: cannot connect' REFUSED
row status404        5 'waiting_picture' '^http: .*: HTTP status 404$' '*.png=status404'
row status500        5 'waiting_picture' '^http: .*: HTTP status 500$' '*.png=status500'
row id_status404     5 'waiting_id'      '^http: .*php: HTTP status 404$' '*.php=status404'
row too_slow         5 'waiting_picture' '^http: .*: too slow' '*.png=slow=30'
row close_early      5 'waiting_picture' '^http: .*: connection closed early' '*.png=close_early'
row trickled_id      5 'shown("com.petals.heartgarden")' '^HOUSE APP url loaded$' '*.php=trickle=10'
row truncated_png    5 'gone_picture'    'no picture' '*.png=truncated_png'
row truncated_once   5 'shown("com.petals.heartgarden")' '^Loading image 1 failed, retry 0$' '*.png=truncated_png@1'
row png_1px_wide     5 'gone_picture'    '^HOUSE APP object destroyed$' '*.png=png_1px_wide'
row png_0_high       5 'gone_picture'    'no picture' '*.png=png_0_high'
row png_huge_header  5 'waiting_picture' '^http: .*100000' '*.png=png_huge_header'
row not_png          5 'gone_picture'    'no picture' '*.png=not_png'
row huge_body        5 'waiting_picture' '^http: .*: body larger than' '*.png=huge_body'
row huge_id          5 'waiting_id'      '^http: .*php: body larger than' '*.php=huge_body'
row id_10_chars      5 'gone_id'         '^Loading app id 1 failed, retry 2$' '*.php=id=com.ab.cde'
row id_11_chars      5 'shown("com.abc.def")' '^HOUSE APP url loaded$' '*.php=id=com.abc.def'
row id_line_end      5 'shown("com.petals.ok")' '^HOUSE APP url loaded$' '*.php=id=com.petals.ok\r\n'
# Seed 2 draws slot 11 first, which promotes the game itself; the fresh slot is drawn when
# the answer comes, so which one it is depends on the frame it comes in.
row same_app         2 'shown and f.current_check != 11' '^The same app recreate$'
row id_space         5 'gone_id'         'answer "com.petals.my app" holds a character' '*.php=id=com.petals.my\x20app'
row id_newline       5 'gone_id'         'answer "com.petals.x\\nLocation: x" holds' '*.php=id=com.petals.x\nLocation:\x20x'
row id_query         5 'gone_id'         'answer "com.petals.x\?id=evil.app" holds' '*.php=id=com.petals.x?id=evil.app'
row id_fragment      5 'gone_id'         'answer "com.petals.x#top" holds' '*.php=id=com.petals.x#top'
row id_slash         5 'gone_id'         'answer "com.petals/../evil" holds' '*.php=id=com.petals/../evil'
row id_percent       5 'gone_id'         'answer "com.petals.x%2F..%2Fevil" holds' '*.php=id=com.petals.x%2F..%2Fevil'
row id_non_ascii     5 'gone_id'         'answer "com.p\\xc3\\xa9tals.fleur" holds' '*.php=id=com.p\xc3\xa9tals.fleur'
row id_app_store     5 'gone_id'         'answer "id284882215" has fewer than two parts' '*.php=id=id284882215'
# On iOS the server's table answers App Store identifiers, and only those are taken.
row ios_shown        5/ios 'shown("id6471000101")' '^HOUSE APP url loaded$'
row ios_package_name 5/ios 'gone_id'     'answer "com.petals.daisychain" does not begin with "id"' '*.php=id=com.petals.daisychain'
row ios_query        5/ios 'gone_id'     'answer "id284882215\?mt=8" holds a character other than digits' '*.php=id=id284882215?mt=8'
# Every slot answers the game's own identifier: five recreations, each after a longer
# wait, then the overlay gives up; twelve requests in the whole run.
row same_app_always  5 'capped_same_app' '^The same app, not recreated' "*.php=id=$SELF_ID"
row redirect_file    5 'waiting_picture' '^http: .*: redirect to another scheme' '*.png=redirect_scheme=file'
row redirect_ftp     5 'waiting_id'      '^http: .*php: redirect to another scheme' '*.php=redirect_scheme=ftp'
row redirect_loop    5 'waiting_picture' '^http: .*: more than [0-9]+ redirects' '*.png=redirect_loop'

# A port nobody listens on: a server's, once it has gone.
closed_port() {
  "$SERVER" --port 0 --quiet >"$WORK/closed" &
  local pid=$!
  for _ in $(seq 50); do [ -s "$WORK/closed" ] && break; sleep 0.1; done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  head -n 1 "$WORK/closed"
}
CLOSED=$(closed_port)

# The log line after which a row's overlay changes no more: its end, its display, or
# (for a row that stays waiting) the row's own line.
settled() {
  case $1 in
    gone_*) echo '^HOUSE APP object destroyed$' ;;
    shown*) echo '^House ad ready displaying$' ;;
    *) echo "$2" ;;
  esac
}

run_row() {
  local name=$1 seed=${2%/*} state=$3 pattern=$4 system=other
  [[ $2 == */* ]] && system=${2#*/}
  shift 4
  local dir="$WORK/$name" base pid="" args=()
  mkdir -p "$dir"
  if [ "${1:-}" = REFUSED ]; then
    base=$CLOSED
  else
    for f in "$@"; do args+=(--fault "$f"); done
    "$SERVER" --port 0 "${args[@]}" >"$dir/address" 2>"$dir/server.log" &
    pid=$!
    for _ in $(seq 50); do [ -s "$dir/address" ] && break; sleep 0.1; done
    base=$(head -n 1 "$dir/address")
  fi
  local rc=0 until_line
  until_line=$(settled "$state" "$pattern")
  "$PETALS" --headless --seed "$seed" --system "$system" --promo-server "$base" --data-dir "$dir" \
    --dump "$dir/dump.jsonl" --dump-every 60 --log "$dir/log.txt" --frames 100000000 &
  local gpid=$!
  for _ in $(seq 400); do grep -Eq "$until_line" "$dir/log.txt" 2>/dev/null && break; sleep 0.1; done
  # 60 frames more, counted in dumps (one every 60 frames; the first may come right
  # after the line): a shown overlay suspends the rest after 30 frames, and a wrong turn
  # after the settling line would show in the dump. However busy the machine.
  local dumps
  dumps=$(wc -l <"$dir/dump.jsonl" 2>/dev/null || echo 0)
  for _ in $(seq 200); do
    [ "$(wc -l <"$dir/dump.jsonl")" -ge $((dumps + 2)) ] && break
    sleep 0.1
  done
  kill -TERM "$gpid" 2>/dev/null || true
  wait "$gpid" || rc=$?
  [ -n "$pid" ] && { kill "$pid"; wait "$pid" 2>/dev/null || true; }
  # The closing dump with the whole run's log and one record a transfer (a transfer that
  # a dump came in the middle of has a second record, its end, in a later dump).
  [ "$rc" -ne 0 ] || jq -s '. as $all | $all[-1] | .log = [$all[].log[]]
    | .platform.requests = ([$all[].platform.requests[]] | group_by(.id) | map(.[-1]))' \
    "$dir/dump.jsonl" >"$dir/run.json" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$name: the game ended with $rc" >"$dir/verdict"
  elif ! jq -e --arg re "$pattern" "$PRELUDE ($state) and logged(\$re)" "$dir/run.json" \
    >/dev/null; then
    {
      echo "$name: expected $state and a log line like /$pattern/"
      jq -c "$PRELUDE house.fields // \"no overlay\" | del(.images?, .appids?)" "$dir/run.json"
      jq -r '.log[]' "$dir/run.json" | grep -v '^[-0-9. ]*$' | grep -v startup | tail -n 12
      cat "$dir/server.log" 2>/dev/null | tail -n 5
    } >"$dir/verdict"
  else
    echo ok >"$dir/verdict"
  fi
}

# Three runs at a time: the machine has other tests to run.
for r in "${ROWS[@]}"; do
  IFS=$'\t' read -r -a fields <<<"$r"
  while [ "$(jobs -rp | wc -l)" -ge 3 ]; do wait -n || true; done
  run_row "${fields[@]}" &
done
wait

failed=0
for r in "${ROWS[@]}"; do
  name=${r%%$'\t'*}
  verdict=$(cat "$WORK/$name/verdict" 2>/dev/null || echo "$name: no verdict")
  if [ "$verdict" = ok ]; then echo "ok   $name"; else echo "FAIL $verdict" >&2; failed=1; fi
done
[ "$failed" -eq 0 ] || fail "some rows of the fault table failed"
echo "PASS promo_faults (${#ROWS[@]} rows)"
