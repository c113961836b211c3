#!/usr/bin/env bash
# Every test's name reads and fits: ctest pads each result line to the longest name, so
# one name of raw parameter bytes made every line of a run hundreds of characters wide.
# A passing run's widest line is "NNN/NNN Test #NNN: <longest name> ....   Passed  ss.ss sec";
# it must stay within WIDTH (160) even when the word is "***Timeout", one longer.
# Arguments: the ctest command and the build folder.
set -euo pipefail
CTEST=${1:?usage: test_names.sh CTEST BUILD_DIR}
BUILD=${2:?usage: test_names.sh CTEST BUILD_DIR}
WIDTH=160

names=$("$CTEST" --test-dir "$BUILD" --show-only=json-v1 | jq -r '.tests[].name')
count=$(grep -c . <<<"$names")
digits=${#count}
# The index twice and the number, ": ", the padding of four, the status and the time.
longest=$((WIDTH - (3 * digits + 10) - 4 - 22))
wide=$(awk -v max="$longest" 'length($0) > max' <<<"$names")
if [ -n "$wide" ]; then
  echo "FAIL: $(grep -c . <<<"$wide") of $count test names are longer than $longest characters," \
    "so ctest's lines are wider than $WIDTH; give their cases names that read:" >&2
  head -n 10 <<<"$wide" >&2
  exit 1
fi
echo "PASS: $count test names, the longest $(awk '{ print length($0) }' <<<"$names" | sort -n | tail -n 1) characters (at most $longest)"
