#!/usr/bin/env bash
# Runs a test program (the arguments) with an X server of its own, a private Xvfb whose
# OpenGL is Mesa's llvmpipe, named to it in PETALS_TEST_X_DISPLAY: its windows open
# there and nowhere else, and DISPLAY stays unset for everything else it starts.
#
#   tests/support/under_x.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
WORK=$(mktemp -d)
XVFB_PID=""
trap '[ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/bench/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
# Tall enough for the tallest window the tests open, so none is made smaller to fit.
start_xvfb 2000x3000 || { echo "under_x: no X server could be started" >&2; exit 1; }
PETALS_TEST_X_DISPLAY=$DISPLAY
unset DISPLAY
# Mesa and the X libraries keep a few allocations to the end, which a leak check would
# count against the program; its own leaks are the headless tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
PETALS_TEST_X_DISPLAY=$PETALS_TEST_X_DISPLAY "$@"
