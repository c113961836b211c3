#!/usr/bin/env bash
# The install: `cmake --install --strip` into a fresh prefix lays out the binary, without
# its debugging sections, the assets, the launcher, the icons and the metainfo; the
# launcher and the metainfo validate; the installed game runs from another folder and
# finds its assets from its own place; a tree with a folder of assets missing or
# incomplete, or a frame that cannot be drawn, is refused, naming what is missing or
# broken; and the README's uninstall line, fed the install manifest, takes away every
# file the install put there.
source "$(dirname "$0")/lib.sh"

BUILD=$(cd "$(dirname "$PETALS")" && pwd)
P="$WORK/prefix with space"
cmake --install "$BUILD" --prefix "$P" --strip >"$WORK/install.txt" || fail "cmake --install failed"
# This build keeps its debugging information (the dev preset is RelWithDebInfo); the
# installed copy must not.
debug_sections() { readelf -S --wide "$1" | grep -Ec ' \.(debug_[a-z_]+|symtab) ' || true; }
[ "$(debug_sections "$PETALS")" -gt 0 ] || fail "the build's own binary has no debugging sections to strip"
[ "$(debug_sections "$P/bin/petals")" = 0 ] ||
  fail "the installed binary is not stripped: $(readelf -S --wide "$P/bin/petals" | grep -Eo '\.(debug_[a-z_]+|symtab)' | tr '\n' ' ')"
echo "binary: $(stat -c %s "$PETALS") bytes in the build, $(stat -c %s "$P/bin/petals") installed"

ID=com.petals.loveoracle
for f in bin/petals share/petals/sprites/manifest.txt share/petals/fonts/font1.ttf \
         share/petals/sounds/snd_rain.wav share/applications/$ID.desktop \
         share/metainfo/$ID.metainfo.xml share/icons/hicolor/scalable/apps/$ID.svg; do
  [ -e "$P/$f" ] || fail "the install has no $f"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$P/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "the ${size}x${size} icon is missing or of another size"
done
[ ! -e "$P/share/petals/.stamp" ] || fail "the build's stamp file was installed"

desktop-file-validate "$P/share/applications/$ID.desktop" || fail "the .desktop file does not validate"
appstreamcli validate --no-net "$P/share/metainfo/$ID.metainfo.xml" >"$WORK/appstream.txt" ||
  { cat "$WORK/appstream.txt" >&2; fail "the metainfo does not validate"; }
grep -qx "Exec=$P/bin/petals" "$P/share/applications/$ID.desktop" ||
  fail "the launcher does not start the installed binary"

# Run from an unrelated folder, with no build tree in sight of the binary.
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && "$P/bin/petals" --headless --frames 12 --seed 3 --dump run.jsonl \
   --data-dir data 2>"$WORK/err.txt") || fail "the installed game failed: $(head -n 1 "$WORK/err.txt")"
[ ! -s "$WORK/err.txt" ] || fail "the installed game printed: $(head -n 1 "$WORK/err.txt")"
d=$(tail -n 1 "$WORK/elsewhere/run.jsonl")
[ "$(echo "$d" | jq -r '.room')" = name_color ] || fail "the installed game did not reach name_color"
[ "$(echo "$d" | jq '[.instances[] | select(.kind == "o_text_field")] | length')" = 1 ] ||
  fail "the installed game has no name field"
# The relative --data-dir is named as the absolute folder it is.
grep -qx "log: $(realpath "$WORK")/elsewhere/data/petals.log" "$WORK/elsewhere/data/petals.log" ||
  fail "the log did not go to petals.log in the file area"

# Broken trees: each a copy of the install with one thing taken away (and, in a fourth
# field, a picture put in its place).
cases=(
  "sounds_folder|share/petals/sounds|the sounds folder BROKEN/share/petals/sounds is missing"
  "one_sound|share/petals/sounds/snd_rain.wav|the sounds folder BROKEN/share/petals/sounds is missing snd_rain.wav"
  "font|share/petals/fonts/font1.ttf|the fonts folder BROKEN/share/petals/fonts is missing font1.ttf"
  "sprites_folder|share/petals/sprites|the sprites folder BROKEN/share/petals/sprites is missing"
  "a_sprite|share/petals/sprites/s_lodyga|the sprites folder BROKEN/share/petals/sprites is missing s_lodyga/0.svg"
  "a_letter|share/petals/sprites/s_alphabet/25.svg|the sprites folder BROKEN/share/petals/sprites is missing s_alphabet/25.svg"
  "a_middle_frame|share/petals/sprites/s_back_petal/1.svg|the sprites folder BROKEN/share/petals/sprites is missing s_back_petal/1.svg"
  "a_frame_as_png|share/petals/sprites/s_lodyga/0.svg|the sprites folder BROKEN/share/petals/sprites is missing s_lodyga/0.svg|share/petals/sprites/s_lodyga/0.png"
  "all_assets|share/petals|the assets folder BROKEN/share/petals is missing"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name gone want put <<<"$entry"
  B="$WORK/broken_$name"
  cp -a "$P" "$B"
  rm -rf "${B:?}/$gone"
  [ -z "$put" ] || cp "$B/share/petals/icon/petals-128.png" "$B/$put"
  set +e
  (cd "$WORK/elsewhere" && "$B/bin/petals" --headless --frames 5 --data-dir data 2>"$WORK/err.txt")
  rc=$?
  set -e
  first=$(head -n 1 "$WORK/err.txt")
  [ "$rc" = 1 ] || fail "$name: exit $rc, wanted 1 ($first)"
  [ "$first" = "petals: ${want//BROKEN/$B}" ] || fail "$name: said '$first'"
  [ "$(wc -l <"$WORK/err.txt")" = 1 ] || fail "$name: more than one line"
  echo "ok   $name: $first"
done
# Damaged trees: a frame that is there but cannot be drawn is refused the same way; one
# that can still be drawn (its baked picture or its SVG whole) is not. Each entry: name,
# a command that damages s_key_ok's frame 0 in the folder $F of a copy, and the line
# wanted after the folder's name (empty: the game runs, quietly).
KEY=share/petals/sprites/s_key_ok
no_svg='echo not an svg >"$F/0.svg"'
cut_baked='head -c 40 "$F/0.pxl" >"$F/t" && mv "$F/t" "$F/0.pxl"'
damaged=(
  'svg_cut_short_no_baked|head -c 300 "$F/0.svg" >"$F/t" && mv "$F/t" "$F/0.svg" && rm "$F/0.pxl"|cannot draw s_key_ok/0.svg: it has no baked picture, and the SVG does not parse (line '
  "svg_of_garbage_no_baked|$no_svg && rm \"\$F/0.pxl\"|cannot draw s_key_ok/0.svg: it has no baked picture, and the SVG does not parse (line 1: syntax error)"
  "both_damaged|$no_svg && $cut_baked|cannot draw s_key_ok/0.svg: its baked picture is damaged (the baked image is cut short or has bytes beyond its end), and the SVG does not parse (line 1: syntax error)"
  "svg_damaged_baked_whole|$no_svg|"
  "baked_damaged_svg_whole|$cut_baked|"
)
for entry in "${damaged[@]}"; do
  IFS='|' read -r name damage want <<<"$entry"
  B="$WORK/damaged_$name"
  cp -a "$P" "$B"
  F="$B/$KEY" bash -c "$damage" || fail "$name: could not damage the copy"
  set +e
  (cd "$WORK/elsewhere" && "$B/bin/petals" --headless --frames 5 --data-dir data 2>"$WORK/err.txt")
  rc=$?
  set -e
  first=$(head -n 1 "$WORK/err.txt")
  if [ -z "$want" ]; then
    [ "$rc" = 0 ] && [ ! -s "$WORK/err.txt" ] || fail "$name: exit $rc ($first), wanted a quiet run"
    echo "ok   $name: the game runs"
    continue
  fi
  [ "$rc" = 1 ] || fail "$name: exit $rc, wanted 1 ($first)"
  [[ "$first" == "petals: the sprites folder $B/share/petals/sprites $want"* ]] || fail "$name: said '$first'"
  [ "$(wc -l <"$WORK/err.txt")" = 1 ] || fail "$name: more than one line"
  echo "ok   $name: $first"
done

# Uninstall, as the README says: every file the install made is gone (only folders stay).
manifest="$BUILD/install_manifest.txt"
[ -s "$manifest" ] || fail "the install wrote no manifest"
xargs -d '\n' rm -f <"$manifest" || fail "the uninstall line failed"
left=$(find "$P" -not -type d)
[ -z "$left" ] || fail "the uninstall left files behind: $(echo "$left" | sed "s|^$P/||" | tr '\n' ' ')"
echo "uninstall: $(wc -l <"$manifest") files taken away"
echo "PASS install"
