#!/usr/bin/env bash
# The command line as a terminal sees it: --help on standard output with exit 0, the
# version, a bad value as one line and the usage on standard error with exit 2, and
# values given after '=' (and --color for --colour) reaching the game.
source "$(dirname "$0")/lib.sh"
# Nothing of the player's own: every folder the game or a library may look in is scratch.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config" \
  XDG_CACHE_HOME="$WORK/home/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

"$PETALS" --help >"$WORK/out.txt" 2>"$WORK/err.txt" || fail "--help exited $?"
[ "$(head -n 1 "$WORK/out.txt")" = "usage: petals [OPTIONS]" ] || fail "--help printed: $(head -n 1 "$WORK/out.txt")"
grep -q -- "--window WxH" "$WORK/out.txt" || fail "--help lists no --window"
[ ! -s "$WORK/err.txt" ] || fail "--help wrote to standard error: $(head -n 1 "$WORK/err.txt")"
cp "$WORK/out.txt" "$WORK/usage.txt"

"$PETALS" --version >"$WORK/out.txt" || fail "--version exited $?"
grep -qx 'petals [0-9][0-9.]*' "$WORK/out.txt" || fail "--version printed: $(cat "$WORK/out.txt")"

set +e
"$PETALS" --headless --frames 5 --data-dir "$WORK/data" --seed -1 >"$WORK/out.txt" 2>"$WORK/err.txt"
rc=$?
set -e
[ "$rc" = 2 ] || fail "--seed -1 exited $rc"
[ "$(head -n 1 "$WORK/err.txt")" = "petals: --seed: -1 is not a whole number from 0 to 18446744073709551615" ] ||
  fail "--seed -1 said: $(head -n 1 "$WORK/err.txt")"
tail -n +2 "$WORK/err.txt" | cmp -s - "$WORK/usage.txt" || fail "the error is not followed by the usage"
[ ! -s "$WORK/out.txt" ] || fail "an error wrote to standard output"

"$PETALS" --headless --frames=3 --dump="$WORK/dump.jsonl" --data-dir="$WORK/data" \
  --log="$WORK/log.txt" --name=ANN --color=#00ff00 || fail "a run with --opt=value exited $?"
got=$(tail -n 1 "$WORK/dump.jsonl" | jq -r '"\(.frame) \(.globals.love_name) \(.globals.petal_color)"')
[ "$got" = "3 ANN #00FF00" ] || fail "--opt=value gave frame, name and colour: $got"
echo "PASS command_line"
