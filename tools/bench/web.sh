#!/usr/bin/env bash
# The browser benchmark, side by side in one run (after ./dev web --build):
#   tools/bench/web.sh [pairs [before-site]]
# - the bytes a phone downloads: the page, script, wasm and data, as gzip -9 and brotli
#   (what a static host sends), against 2.5 MiB;
# - navigation to the first frame on screen, the game's page against a bare SDL page
#   (tools/web/bare_page: a canvas, a renderer, one presented target), medians of
#   `pairs` loads each in turn (default 7), against 1.5 times; then the same on an
#   emulated phone network (tools/bench/web_page.mjs); with a before-site (another
#   build's site folder, say main's), that page is measured in the same turns;
# - a grown flower at rest and the fireworks after the last petal: the page's own frame
#   statistics (--stats; the draw time in the page's thread, WebGL on SwiftShader in
#   headless Chromium) beside the desktop build's OpenGL path (llvmpipe under a private
#   Xvfb, vsync off; CPU time of the whole process), the same seed and input script;
# - the frame benchmark's scenes in a page (bench/scenes.cpp, 540 x 960), drawn by SDL's
#   software renderer on its dummy driver and again with WebGL on the page's canvas (as
#   the game's page draws), there once as the page's thread's time (it only issues the
#   drawing) and once as whole frames (the GPU's work included, as the desktop's figures
#   hold llvmpipe's): the engine
#   against plain SDL drawing the same recorded calls, compiled into the same page,
#   against 1.1 times, and the frame the flower's snapshot is taken in against the same
#   frame without it, and the frame before (which makes the thumbnail's first copy)
#   against the same frame not told (bench/snapshot_frames.cpp), against 1.5 times,
#   beside plain SDL drawing the same frames and making the same thumbnail by hand;
# - the offline copy (tools/bench/web_offline.mjs): the site against the same site
#   without its service worker, `pairs` times in turn: the first visit's first frame, the
#   next start's (from the offline copy, or the server again), and the frames while the
#   worker stores the build and at rest under it, as ratios, against 1 (no slower).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/tools/bench/lib.sh"
PAIRS=${1:-7}
SITE=$ROOT/build/web/site
PETALS=$ROOT/build/dev/petals
PROMO=$ROOT/build/dev/tools/promo_server/promo_server
[ -f "$SITE/petals.wasm" ] || { echo "bench: no page in $SITE (./dev web --build)" >&2; exit 1; }
(cd "$ROOT" && cmake --build --preset web --target bare_page bench_page >/dev/null)
bench_x_server

echo "## Bytes a phone downloads"
node -e '
  const fs = require("fs"), zlib = require("zlib"), path = require("path");
  let gz = 0, br = 0, raw = 0;
  console.log("| file | bytes | gzip -9 | brotli |\n|---|---:|---:|---:|");
  for (const f of fs.readdirSync(process.argv[1]).sort()) {
    const b = fs.readFileSync(path.join(process.argv[1], f));
    const g = zlib.gzipSync(b, {level: 9}).length;
    const r = zlib.brotliCompressSync(b, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length;
    raw += b.length; gz += g; br += r;
    console.log(`| ${f} | ${b.length} | ${g} | ${r} |`);
  }
  const mib = n => (n / 1048576).toFixed(2) + " MiB";
  console.log(`| all | ${mib(raw)} | ${mib(gz)} | ${mib(br)} |`);
  console.log(`\nheld to 2.5 MiB: gzip ${gz <= 2.5 * 1048576 ? "within" : "OVER"}, brotli ${br <= 2.5 * 1048576 ? "within" : "OVER"}`);
' "$SITE"

# The fireworks' input script: every petal dragged off the seed's grown flower (an odd
# one: it ends on "Loves you"), as the desktop's full-game test makes it.
"$PETALS" --headless --seed 3 --window 390x844 --room flower --name ANNA --colour '#E91E63' \
  --frames 200 --dump "$WORK/layout.jsonl" --log /dev/null --data-dir "$WORK/data" \
  --promo-server http://127.0.0.1:9/app_promo/
jq -r --argjson len "$(cat "$ROOT/tools/petal_lengths.json")" --argjson start 201 \
  -f "$ROOT/tools/pluck_script.jq" "$WORK/layout.jsonl" > "$WORK/pluck.txt"
LAST=$(tail -n 1 "$WORK/pluck.txt" | cut -d' ' -f1)
cp -r "$SITE" "$WORK/site"
cp "$WORK/pluck.txt" "$WORK/site/pluck.txt"

serve() {  # folder name -> the server's origin in ORIGIN; not in a subshell, so that
  # BENCH_PIDS keeps the server and it goes at exit
  "$PROMO" --port 0 --quiet --site "$1" > "$WORK/$2.addr" &
  BENCH_PIDS+=($!)
  for _ in $(seq 50); do [ -s "$WORK/$2.addr" ] && break; sleep 0.1; done
  ORIGIN=$(sed 's|/app_promo/$||' "$WORK/$2.addr")
}
serve "$WORK/site" game; GAME=$ORIGIN
cp -r "$SITE" "$WORK/site-no-worker"
rm "$WORK/site-no-worker/sw.js"
serve "$WORK/site-no-worker" no-worker; NO_WORKER=$ORIGIN
serve "$ROOT/build/web/bare-site" bare; BARE=$ORIGIN
serve "$ROOT/build/web/bench-site" scenes; SCENES=$ORIGIN
BEFORE=
if [ -n "${2:-}" ]; then
  cp -r "$2" "$WORK/site-before"
  serve "$WORK/site-before" before; BEFORE=$ORIGIN
fi
LOAD_BEFORE=$(uptime)
node "$ROOT/tools/bench/web_page.mjs" "$GAME" "$BARE" "$PAIRS" "$LAST" "$SCENES" $BEFORE > "$WORK/page.json"
LOAD_AFTER=$(uptime)
node "$ROOT/tools/bench/web_offline.mjs" "$GAME" "$NO_WORKER" "$PAIRS" > "$WORK/offline.json"

desktop() {  # extra options... -> the last "frames, last 5 s" line of an OpenGL window
  SDL_RENDER_DRIVER=opengl SDL_RENDER_VSYNC=0 "$PETALS" --window 390x844 --seed 3 --room flower \
    --name ANNA --colour '#E91E63' --stats --promo-server http://127.0.0.1:9/app_promo/ \
    --data-dir "$WORK/data" --log "$WORK/desktop.log" "$@" >/dev/null 2>&1
  grep 'frames, last 5 s' "$WORK/desktop.log" | tail -n 1 | sed 's/^.*frames, last 5 s: //'
}
DESK_FLOWER=$(desktop --frames 700)
DESK_FIREWORKS=$(desktop --input "$WORK/pluck.txt" --frames $((LAST + 330)))

echo
echo "## Navigation to the first frame (ms, medians of $PAIRS)"
echo "load: $LOAD_BEFORE; after: $LOAD_AFTER"
jq -r 'def med: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def r2: (. * 100 | round) / 100;
  def rows($what): (.game | med) as $g | (.bare | med) as $b |
    "| \($what) | \($g | round) | \($b | round) | \($g / $b | r2) |" +
    (if .before then (.before | med) as $o | " \($o | round) | \($o / $b | r2) |" else "" end);
  "| where | game page | bare SDL page | ratio |" + (if .firstFrame.before then " before | before / bare |" else "" end),
  "|---|---:|---:|---:|" + (if .firstFrame.before then "---:|---:|" else "" end),
  (.firstFrame | rows("this machine")),
  (.phoneNetwork | rows("phone network (9 Mbit/s, 80 ms)")),
  "", "held to 1.5 (this machine): \(if (.firstFrame.game | med) / (.firstFrame.bare | med) <= 1.5 then "within" else "OVER" end)"' "$WORK/page.json"

echo
echo "## Frames (draw time per frame)"
echo "| scene | page (headless Chromium, WebGL on SwiftShader) | desktop, OpenGL on llvmpipe |"
echo "|---|---|---|"
echo "| grown flower at rest | $(jq -r '.flower | sub("^.*frames, last 5 s: "; "")' "$WORK/page.json") | $DESK_FLOWER |"
echo "| fireworks after the last petal | $(jq -r '.fireworks | sub("^.*frames, last 5 s: "; "")' "$WORK/page.json") | $DESK_FIREWORKS |"

scene_tables() {  # key in page.json, what draws -> the scenes' table and the snapshot's
  # (in whole frames a logic frame's time is the wait for an idle GPU: left out)
  echo
  echo "## The scenes in the page (540 x 960, $2): the engine against plain SDL"
  jq -r --arg k "$1" '.[$k] | map(split(" ") | {key: .[0], value: (.[1] | tonumber)}) | from_entries as $t
    | ($t | keys | map(split("/")[0]) | unique - ["flower_snapshot"]) as $scenes
    | "| scene | logic (us) | engine (ms) | plain SDL (ms) | engine / plain SDL |\n|---|---:|---:|---:|---:|",
      ($scenes[] as $s | "| `\($s)` | \(if $k == "scenesWhole" then "-" else $t[$s + "/Logic"] end) | \($t[$s + "/Engine"]) | \($t[$s + "/SdlDirect"]) | \((($t[$s + "/Engine"] / $t[$s + "/SdlDirect"]) * 100 | round) / 100) |")' "$WORK/page.json"
  echo
  echo "## The snapshot frame in the page (540 x 960, $2): whole frames, logic and drawing"
  echo "(bench/snapshot_frames.cpp: each a fresh game played to that frame; the mean of the"
  echo "page's iterations on performance.now(), one timed frame each)"
  jq -r --arg k "$1" '.[$k] | map(split(" ")) | map({key: .[0], value: .}) | from_entries as $t
    | ($t["flower_snapshot/Frame"][1] | tonumber) as $f | ($t["flower_snapshot/SnapshotFrame"][1] | tonumber) as $s
    | ($t["flower_snapshot/FrameBefore"][1] | tonumber) as $b | ($t["flower_snapshot/FrameBeforeAlone"][1] | tonumber) as $ba
    | ($t["flower_snapshot/FramesAfter"] | map(select(startswith("longest_ms="))) | .[0] | sub("longest_ms="; "") | tonumber) as $l
    | ($t["flower_snapshot/SdlDirectFrame"][1] // "-") as $pf | ($t["flower_snapshot/SdlDirectSnapshotFrame"][1] // "-") as $ps
    | "| ordinary frame (ms) | snapshot frame (ms) | snapshot / ordinary | frame before (ms) | frame before / the same not told | frames after: mean (ms) | longest (ms) | plain SDL: ordinary (ms) | plain SDL: snapshot (ms) | plain SDL: snapshot / ordinary |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
      "| \($f) | \($s) | \((($s / $f) * 100 | round) / 100) | \($b) | \((($b / $ba) * 100 | round) / 100) | \($t["flower_snapshot/FramesAfter"][1]) | \(($l * 100 | round) / 100) | \($pf) | \($ps) | \(if $pf == "-" then "-" else ((($ps | tonumber) / ($pf | tonumber)) * 100 | round) / 100 end) |"' "$WORK/page.json"
}
scene_tables scenes "SDL's software renderer on its dummy driver"
scene_tables scenesWebgl "WebGL on the page's canvas, as the game's page draws: the page's thread"
scene_tables scenesWhole "WebGL on the page's canvas: whole frames, the GPU's work included"

echo
echo "## The offline copy: the site with its service worker against the same without"
jq -r 'def med: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def num(re): capture(re).v | tonumber;
  def drawn: map(num("(?<v>[0-9]+) drawn")) | med;
  def p99: map(num("p99 (?<v>[0-9.]+) ms")) | med;
  def row(what; w; n; unit): "| \(what) | \(w * 10 | round / 10)\(unit) | \(n * 10 | round / 10)\(unit) | \(if n == 0 then "-" else ((w / n) * 100 | round) / 100 end) |";
  "| medians of \(.firstVisit.worker | length) (frames: of \(.atRest.worker | length)) | with the worker | without | ratio |\n|---|---:|---:|---:|",
  row("first visit: navigation to the first frame"; .firstVisit.worker | med; .firstVisit.none | med; " ms"),
  row("the next start: navigation to the first frame"; .nextStart.worker | med; .nextStart.none | med; " ms"),
  row("first 5 s of a first visit: frames drawn"; .firstSeconds.worker | drawn; .firstSeconds.none | drawn; ""),
  row("first 5 s of a first visit: draw p99"; .firstSeconds.worker | p99; .firstSeconds.none | p99; " ms"),
  row("5 s at rest: frames drawn"; .atRest.worker | drawn; .atRest.none | drawn; ""),
  row("5 s at rest: draw p99"; .atRest.worker | p99; .atRest.none | p99; " ms")' "$WORK/offline.json"
