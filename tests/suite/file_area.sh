#!/usr/bin/env bash
# The player's own files are no test's business. `record STATE` notes what the game's
# real folders hold (every entry's name, kind, size and modification time) before the
# suite runs; `compare STATE` fails, naming each difference, if the suite changed them.
# These two run with the HOME and XDG_* of whoever started ctest: every other test has
# them pointed into a scratch folder of its own.
set -euo pipefail
mode=${1:?usage: file_area.sh record|compare STATE}
state=${2:?usage: file_area.sh record|compare STATE}

# The file area (SDL's preference folder for the game) and the game's config, cache and
# state folders, wherever this user's XDG variables put them.
folders=(
  "${XDG_DATA_HOME:-$HOME/.local/share}/petals"
  "${XDG_CONFIG_HOME:-$HOME/.config}/petals"
  "${XDG_CACHE_HOME:-$HOME/.cache}/petals"
  "${XDG_STATE_HOME:-$HOME/.local/state}/petals"
)

listing() {
  local dir
  for dir in "${folders[@]}"; do
    if [ -e "$dir" ]; then
      find "$dir" -printf '%p %y %s %T@\n' | LC_ALL=C sort
    else
      echo "$dir absent"
    fi
  done
}

case "$mode" in
  record)
    mkdir -p "$(dirname "$state")"
    listing >"$state"
    echo "recorded the game's real folders: ${folders[*]}"
    ;;
  compare)
    [ -f "$state" ] || { echo "FAIL: no record at $state" >&2; exit 1; }
    if ! diff "$state" <(listing) >"$state.diff"; then
      echo "FAIL: the player's own files changed during the tests (< before, > after):" >&2
      cat "$state.diff" >&2
      echo "(A test that ran the game outside its scratch folder did it, unless another" \
        "program of this user, such as another checkout's tests, wrote there meanwhile.)" >&2
      exit 1
    fi
    echo "PASS: the game's real folders are as they were"
    ;;
  *)
    echo "usage: file_area.sh record|compare STATE" >&2
    exit 2
    ;;
esac
