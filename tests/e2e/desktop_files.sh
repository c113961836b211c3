#!/usr/bin/env bash
# Bad files and bad text through the real binary, headless: each case gives its exit
# code and the first line it prints on standard error. A run that goes well prints
# nothing at all; text that is not UTF-8 never aborts the dump; a windowed run without a
# display refuses.
source "$(dirname "$0")/lib.sh"

W="$WORK"
mkdir -p "$W/in"
printf '1 ads 1e12\n' >"$W/in/huge_ads.txt"
printf '99999999999999999999 dump\n' >"$W/in/huge_frame.txt"
printf '# nothing\n' >"$W/in/script.txt"
: >"$W/same.txt"
notutf8=$(printf 'Ann\xffe')

# name | expected exit | expected start of the first stderr line ("" = nothing printed) | args...
cases=(
  "plain_run|0||--frames 5 --dump $W/ok.jsonl --data-dir $W/data"
  "dump_full_disk|1|petals: cannot write the dump file /dev/full: |--frames 5 --dump /dev/full --data-dir $W/data"
  "log_full_disk|1|petals: cannot write the log file /dev/full: |--frames 5 --log /dev/full --data-dir $W/data"
  "dump_missing_folder|2|petals: cannot write the dump file $W/nowhere/d.jsonl: No such file or directory|--frames 5 --dump $W/nowhere/d.jsonl"
  "log_unopenable|2|petals: cannot write the log file $W/nowhere/log.txt: No such file or directory|--frames 5 --log $W/nowhere/log.txt"
  "log_is_a_folder|2|petals: cannot write the log file $W/in: Is a directory|--frames 5 --log $W/in"
  "same_file_log_dump|2|petals: --log and --dump name the same file|--frames 5 --log $W/same.txt --dump $W/./same.txt"
  "same_file_input_dump|2|petals: --input and --dump name the same file|--frames 5 --input $W/in/script.txt --dump $W/in/../in/script.txt"
  "same_new_file|2|petals: --log and --dump name the same file|--frames 5 --log $W/new.txt --dump $W/in/../new.txt"
  "input_is_a_folder|2|petals: --input $W/in is a folder|--frames 5 --input $W/in"
  "script_ads_out_of_range|2|petals: $W/in/huge_ads.txt: line 1: ads code|--frames 5 --input $W/in/huge_ads.txt"
  "script_frame_out_of_range|2|petals: $W/in/huge_frame.txt: line 1: frame|--frames 5 --input $W/in/huge_frame.txt"
  "window_zero|2|petals: --window: 0x0 is not WxH|--frames 5 --window 0x0"
  "dump_is_a_folder|2|petals: cannot write the dump file $W/in: Is a directory|--frames 5 --dump $W/in"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name want_rc want_line args <<<"$entry"
  # shellcheck disable=SC2086 # the arguments are words by design
  set +e
  "$PETALS" --headless $args 2>"$W/err.txt" >/dev/null
  rc=$?
  set -e
  first=$(head -n 1 "$W/err.txt")
  if [ "$rc" != "$want_rc" ]; then
    echo "FAIL $name: exit $rc, wanted $want_rc; said: $first" >&2
    failures=$((failures + 1))
  elif [ -z "$want_line" ] && [ -s "$W/err.txt" ]; then
    echo "FAIL $name: a good run printed: $first" >&2
    failures=$((failures + 1))
  elif [ -n "$want_line" ] && [[ "$first" != "$want_line"* ]]; then
    echo "FAIL $name: first line '$first', wanted it to start with '$want_line'" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name (exit $rc) ${first:0:90}"
  fi
done

# --name that is not UTF-8 is refused (exit 2); a folder name that is not UTF-8 reaches the
# dump through the log and the files written, and comes out as U+FFFD.
set +e
"$PETALS" --headless --frames 5 --name "$notutf8" 2>"$W/err.txt"
rc=$?
set -e
first=$(head -n 1 "$W/err.txt")
if [ "$rc" = 2 ] && [ "$first" = "petals: --name: not UTF-8 text" ]; then
  echo "ok   name_not_utf8 (exit 2) $first"
else
  echo "FAIL name_not_utf8: exit $rc, said: $first" >&2
  failures=$((failures + 1))
fi
printf '6 key S\n' >"$W/in/shot.txt"
set +e
"$PETALS" --headless --frames 8 --seed 1 --input "$W/in/shot.txt" --data-dir "$W/$notutf8" \
  --dump "$W/odd.jsonl" 2>"$W/err.txt"
rc=$?
set -e
if [ "$rc" = 0 ] && jq -e --arg bad "$(printf 'Ann\xef\xbf\xbde')" \
     '[.log[] | select(startswith("screenshot ") and contains($bad))] | length == 1' \
     <(tail -n 1 "$W/odd.jsonl") >/dev/null; then
  echo "ok   folder_not_utf8_in_dump (exit 0, written as U+FFFD)"
else
  echo "FAIL folder_not_utf8_in_dump: exit $rc; $(head -n 1 "$W/err.txt")" >&2
  failures=$((failures + 1))
fi

# A file area that cannot be made: no log file either, and yet the terminal is told why,
# in the order it happened: the folder, then the log file that could not be made in it.
: >"$W/a_file"
set +e
"$PETALS" --headless --frames 5 --data-dir "$W/a_file/area" 2>"$W/err.txt"
rc=$?
set -e
if [ "$rc" = 0 ] &&
   [ "$(sed -n 1p "$W/err.txt")" = "petals: cannot make the data folder $W/a_file/area: Not a directory" ] &&
   [ "$(sed -n 2p "$W/err.txt")" = "petals: cannot write the log file $W/a_file/area/petals.log (Not a directory); no log is kept" ] &&
   [ "$(wc -l <"$W/err.txt")" = 2 ]; then
  echo "ok   data_folder_unmakeable (exit 0) $(sed -n 1p "$W/err.txt")"
else
  echo "FAIL data_folder_unmakeable: exit $rc, said: $(tr '\n' ' ' <"$W/err.txt")" >&2
  failures=$((failures + 1))
fi

# Without a display a windowed run refuses (exit 1) instead of running where nobody sees it.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$PETALS" --frames 5 --data-dir "$W/data" 2>"$W/err.txt"
rc=$?
set -e
first=$(head -n 1 "$W/err.txt")
if [ "$rc" = 1 ] && [[ "$first" == "petals: "*display* ]]; then
  echo "ok   no_display (exit 1) $first"
else
  echo "FAIL no_display: exit $rc, said: $first" >&2
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] || fail "$failures case(s) failed"
echo "PASS desktop_files"
