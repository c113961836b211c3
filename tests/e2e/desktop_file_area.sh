#!/usr/bin/env bash
# A file area that cannot be written, in a real window, and a system opener that talks:
# key S shows "Screenshot could not be saved"; each link button's failed save shows "The
# game could not be saved" and the terminal hears of it once, with the system's reason;
# the opener (a stand-in first on PATH that prints on both streams) has its lines in the
# log, and the game's terminal holds nothing but its own "petals:" warnings.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/buttons_lib.sh"
# The exit code of a real window's game is checked: under AddressSanitizer the system's
# D-Bus and GL libraries leave allocations at exit that LeakSanitizer would report (see
# desktop_window.sh); memory errors are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_CONFIG_HOME="$WORK/home/.config"
mkdir -p "$HOME"

# A folder that refuses new files (immutable for root, who ignores permissions), or,
# where that cannot be had (tmpfs has no immutable folders), a plain file in its place.
AREA="$WORK/area"
mkdir -p "$AREA"
locked=""
if [ "$(id -u)" = 0 ]; then
  chattr +i "$AREA" 2>/dev/null && locked=chattr
else
  chmod 555 "$AREA" && locked=chmod
fi
unlock() {
  case "$locked" in
    chattr) chattr -i "$AREA" 2>/dev/null || true ;;
    chmod) chmod 755 "$AREA" 2>/dev/null || true ;;
  esac
}
trap 'unlock; cleanup' EXIT
if [ -z "$locked" ]; then
  rmdir "$AREA"
  : >"$AREA"
  echo "note: no folder can be locked here; the file area is a file instead"
fi

start_x
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<STUB
#!/bin/sh
echo "opener says hello on stdout"
echo "opener says hello on stderr" >&2
echo "\$1" >> "$WORK/opened.txt"
STUB
chmod +x "$WORK/bin/xdg-open"

PATH="$WORK/bin:$PATH" "$PETALS" --window 540x960 --data-dir "$AREA" --dump "$WORK/dump.jsonl" \
  --dump-every 5 --log "$WORK/log.txt" --seed 1 >"$WORK/out.txt" 2>"$WORK/err.txt" &
GAME_PID=$!
win=$(wait_window)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true

notices() { all_dumps | jq -c '[.[].platform.notices[]]'; }
wait_notices() {  # $1: the jq test on the list of every notice so far
  for _ in $(seq 100); do
    notices | jq -e "$1" >/dev/null && return 0
    sleep 0.1
  done
  fail "no notices such that $1; they are $(notices)"
}

# The link buttons have come to rest below the keyboard.
wait_dump '[.instances[] | select(.kind == "o_facebook_button" and .bbox[1] == 1199)] | length == 1' 20
xdotool key --window "$win" s
wait_notices 'index("Screenshot could not be saved") != null'
click_kind o_facebook_button
wait_notices '[.[] | select(. == "The game could not be saved")] | length == 1'
click_kind o_publisher_button
wait_notices '[.[] | select(. == "The game could not be saved")] | length == 2'
for _ in $(seq 50); do [ "$(wc -l <"$WORK/opened.txt" 2>/dev/null || echo 0)" = 2 ] && break; sleep 0.1; done
[ "$(wc -l <"$WORK/opened.txt")" = 2 ] || fail "the opener was not called twice"
# The opener's lines reach the log as it prints them: wait for its four.
for _ in $(seq 50); do
  [ "$(grep -c '^opener says hello on std' "$WORK/log.txt" || true)" = 4 ] && break
  sleep 0.1
done
kill "$GAME_PID"
wait "$GAME_PID" || fail "the game did not end well (exit $?)"
GAME_PID=""

[ ! -s "$WORK/out.txt" ] || fail "the game's standard output holds: $(head -c 300 "$WORK/out.txt")"
if grep -v '^petals: ' "$WORK/err.txt" >/dev/null; then
  fail "the terminal holds lines that are not the game's warnings: $(grep -v '^petals: ' "$WORK/err.txt" | head -3)"
fi
saved=$(grep -c '^petals: the game could not be saved: ' "$WORK/err.txt" || true)
[ "$saved" = 1 ] || fail "the failed save is on the terminal $saved times: $(cat "$WORK/err.txt")"
grep -E "^petals: the game could not be saved: cannot write $AREA/KD_save.txt \(.*(Operation not permitted|Permission denied|Not a directory)\)" \
  "$WORK/err.txt" >/dev/null || fail "the terminal line lacks the reason: $(grep 'could not be saved' "$WORK/err.txt")"
[ "$(grep -c '^opener says hello on std' "$WORK/log.txt")" = 4 ] ||
  fail "the opener's lines are not in the log: $(grep -c opener "$WORK/log.txt")"
grep -E "^screen: cannot write $AREA/[0-9]+\.png \(cannot create the temporary file: " "$WORK/log.txt" >/dev/null ||
  fail "the log does not say why the screenshot failed"
echo "ok: $(grep '^petals: the game could not be saved' "$WORK/err.txt")"
echo "PASS desktop_file_area"
