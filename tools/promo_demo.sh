#!/usr/bin/env bash
# Watch the cross-promotion overlay: builds the game and the promotion server if needed,
# starts the server on a free loopback port and the game in a window pointed at it, and
# stops the server when the game ends. Arguments go to the game (e.g. --seed 4).
# Server faults can be given with PROMO_FAULTS, e.g. PROMO_FAULTS='*.png=slow=3'.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
if [ ! -f build/dev/build.ninja ]; then cmake --preset dev >/dev/null; fi
if ! grep -q '^PETALS_TESTING:INTERNAL=ON$' build/dev/CMakeCache.txt; then
  echo "promo_demo: the promotion server is built with the tests' packages; ./dev test installs them" >&2
  exit 1
fi
cmake --build --preset dev --target petals promo_server >/dev/null

WORK=$(mktemp -d)
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

faults=()
read -r -a fault_list <<<"${PROMO_FAULTS:-}"  # split on blanks, never globbed
for f in "${fault_list[@]}"; do faults+=(--fault "$f"); done
build/dev/tools/promo_server/promo_server --port 0 "${faults[@]}" >"$WORK/address" &
SERVER_PID=$!
for _ in $(seq 50); do [ -s "$WORK/address" ] && break; sleep 0.1; done
[ -s "$WORK/address" ] || { echo "promo_demo: the promotion server did not start" >&2; exit 1; }
address=$(head -n 1 "$WORK/address")
echo "promo_demo: promotion server at $address" >&2
build/dev/petals --promo-server "$address" "$@"
