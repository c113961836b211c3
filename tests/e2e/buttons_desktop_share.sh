#!/usr/bin/env bash
# A desktop share in a real window that may hand things to the system: a stand-in for
# the system's opener (xdg-open, first on PATH) records what it is given. Tapping the
# thumbnail copies the store link to the clipboard, opens share.png through a file://
# address and shows the notice. The file area is given relative to the game's folder,
# and the opener still gets an absolute address (it does not share that folder).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/buttons_lib.sh"
command -v xclip >/dev/null || { echo "SKIP: xclip is not installed"; exit 0; }
start_x

mkdir -p "$WORK/bin"
cat > "$WORK/bin/xdg-open" <<STUB
#!/bin/sh
echo "\$1" >> "$WORK/opened.txt"
STUB
chmod +x "$WORK/bin/xdg-open"

PETALS=$(realpath "$PETALS")
(cd "$WORK" && exec env PATH="$WORK/bin:$PATH" "$PETALS" --window 540x960 --data-dir data \
  --dump "$WORK/dump.jsonl" --dump-every 5 --log "$WORK/log.txt" --seed 1 --room flower \
  --name ANNA --colour '#E91E63') &
GAME_PID=$!
win=$(wait_window)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true

wait_dump '[.instances[] | select(.kind == "o_share_button")] | length == 1' 20
# share.png is written off the frame, 30 frames after the snapshot.
wait_file "$WORK/data/share.png" 10 || fail "share.png was not written"
click_room 150 1000
wait_file "$WORK/opened.txt" 5 || fail "nothing reached the opener"
opened=$(head -n 1 "$WORK/opened.txt")
[ "$opened" = "file://$WORK/data/share.png" ] || fail "the opener got '$opened'"
[ -s "$WORK/data/share.png" ] || fail "share.png is not there to open"
# The game takes the clipboard before it calls the opener, but its requests reach the X
# server when it next talks to it (its next frame), which a busy machine can put after
# the opener's file: the clipboard is read until it holds the link.
want="https://play.google.com/store/apps/details?id=com.petals.loveoracle"
for _ in $(seq 50); do
  link=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ "$link" = "$want" ] && break
  sleep 0.1
done
[ "$link" = "$want" ] || fail "the clipboard holds '$link'"
wait_all '[.[].platform.notices[]] | index("Picture saved, link copied") != null' 10 || fail "no notice"
all_dumps | jq -e '[.[].platform.shares[]] | length == 1' >/dev/null || fail "the share was not recorded once"
echo "PASS buttons_desktop_share"
