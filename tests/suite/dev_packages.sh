#!/usr/bin/env bash
# ./dev on a fresh machine, acted out with stand-ins first on PATH: dpkg-query knows only
# what the stand-in apt-get "installed", apt-get records what it is asked for, cmake,
# ctest, npm and the browser build's library script record their calls. ./dev run
# installs what building and running the game needs and none of the test and fuzz tools;
# ./dev web adds the browser build's compiler and no test tool; ./dev test then adds the
# test tools, CI=true the fuzz and layout tools; a build with nothing to do prints nothing, a failing one its
# errors; a user who is not root is told the apt-get line to run.
# Argument: the source folder (where ./dev is).
set -euo pipefail
SRC=${1:?usage: dev_packages.sh SOURCE_DIR}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A checkout of its own: ./dev, an already built game that says who it is, and the
# source folders the layout check walks.
ROOT="$WORK/root"
mkdir -p "$ROOT/build/dev" "$WORK/bin"
cp "$SRC/dev" "$ROOT/dev"
chmod +x "$ROOT/dev"
(cd "$ROOT" && mkdir -p app bench engine flower game options services shell tests/web tools/web ui)
echo '{}' >"$ROOT/tests/web/package-lock.json"
printf '#!/bin/sh
echo "sdl_family $*" >>"%s/calls.log"
' "$WORK" >"$ROOT/tools/web/sdl_family.sh"
chmod +x "$ROOT/tools/web/sdl_family.sh"
printf '#!/bin/sh\necho "petals 0.1.0 $*"\n' >"$ROOT/build/dev/petals"
chmod +x "$ROOT/build/dev/petals"

stub() {  # name body
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$WORK/bin/$1"
  chmod +x "$WORK/bin/$1"
}
stub dpkg-query 'p=${@: -1}; grep -qx "$p" "'"$WORK"'/installed" 2>/dev/null || exit 1
echo "install ok installed"'
stub apt-get 'echo "$*" >>"'"$WORK"'/apt.log"
[ "$1" = install ] || exit 0
for p in "$@"; do case $p in -*|install) ;; *) echo "$p" >>"'"$WORK"'/installed" ;; esac; done'
stub id 'echo "${FAKE_UID:-0}"'
stub sudo 'exit 1'
# cmake: a configure writes a cache that says the tests are built; a build has nothing
# to do, as ninja says it, or fails when FAKE_BUILD=fail.
stub cmake 'echo "cmake $*" >>"'"$WORK"'/calls.log"
if [ "$1" = --preset ]; then
  mkdir -p build/$2 && : >build/$2/build.ninja &&
    printf "PETALS_TESTING:INTERNAL=ON\nPETALS_SERVER:INTERNAL=ON\n" >build/$2/CMakeCache.txt
  echo "-- Configuring done"
elif [ "${FAKE_BUILD:-}" = fail ]; then
  printf "FAILED: engine/x.o\nengine/x.cpp:1:1: error: boom\nninja: build stopped: subcommand failed.\n"
  exit 1
else
  printf "[0/2] Re-checking globbed directories...\nninja: no work to do.\n"
fi'
stub ctest 'echo "ctest $*" >>"'"$WORK"'/calls.log"'
stub node 'exit 0'
stub npm 'echo "npm $*" >>"'"$WORK"'/calls.log"; mkdir -p node_modules'
stub clang-format 'exit 0'
export PATH="$WORK/bin:$PATH"
# CI=true is the one case that asks for it (the suite itself may run under it).
unset CI

# The packages each named call installed, one a line, sorted.
installed_by() { tr ' ' '\n' <<<"$1" | grep -v '^-' | grep -v '^install$' | sort; }
last_install() { grep '^install ' "$WORK/apt.log" | tail -n 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. ./dev run from nothing: the run set, and only the game's line on the terminal.
"$ROOT/dev" run --version >"$WORK/out" 2>"$WORK/err" || fail "./dev run failed: $(cat "$WORK/err")"
run_set=$(installed_by "$(last_install)")
[ -n "$run_set" ] || fail "./dev run installed nothing"
for tool in clang libclang-rt-14-dev clang-format xvfb xdotool openbox imagemagick appstream \
            desktop-file-utils jq xclip libgtest-dev libbenchmark-dev; do
  grep -qx "$tool" <<<"$run_set" && fail "./dev run installs the test tool $tool"
done
for need in cmake ninja-build g++ libsdl2-dev libsdl2-ttf-dev libcurl4-openssl-dev fonts-comfortaa; do
  grep -qx "$need" <<<"$run_set" || fail "./dev run does not install $need, which the game needs"
done
[ "$(cat "$WORK/out")" = "petals 0.1.0 --version" ] || fail "./dev run printed: $(cat "$WORK/out")"
[ "$(grep -vc '^dev: installing missing packages: ' "$WORK/err")" = 0 ] ||
  fail "./dev run said more than what it installs: $(cat "$WORK/err")"
grep -q -- '--build --preset dev --target petals' "$WORK/calls.log" || fail "./dev run did not build the game alone"
echo "ok   run: $(wc -l <<<"$run_set") packages, none of them a test tool"

# 2. Again: nothing to install, nothing to build, and not a word.
"$ROOT/dev" run --version >"$WORK/out" 2>"$WORK/err"
[ "$(cat "$WORK/out")" = "petals 0.1.0 --version" ] && [ ! -s "$WORK/err" ] ||
  fail "a second ./dev run printed: $(cat "$WORK/out" "$WORK/err")"
echo "ok   run again: quiet"

# 3. A build that fails shows why and stops.
set +e
FAKE_BUILD=fail "$ROOT/dev" run --version >"$WORK/out" 2>"$WORK/err"
rc=$?
set -e
[ "$rc" != 0 ] || fail "./dev run went on after a failed build"
grep -q 'error: boom' "$WORK/out" || fail "the build's error did not show: $(cat "$WORK/out")"
grep -q 'petals 0.1.0' "$WORK/out" && fail "./dev run started the game after a failed build"
echo "ok   a failed build: exit $rc, its error shown"

# 4. ./dev web --build adds the browser build's compiler, and no test tool.
"$ROOT/dev" web --build >"$WORK/out" 2>"$WORK/err" || fail "./dev web --build failed: $(cat "$WORK/err")"
web_set=$(installed_by "$(last_install)")
for tool in emscripten node-acorn libcpp-httplib-dev; do
  grep -qx "$tool" <<<"$web_set" || fail "./dev web does not install $tool"
done
for tool in chromium xvfb libgtest-dev clang; do
  grep -qx "$tool" <<<"$web_set" && fail "./dev web installs the test tool $tool"
done
grep -q '^sdl_family ' "$WORK/calls.log" || fail "./dev web did not build the SDL family"
grep -q -- '--build --preset web' "$WORK/calls.log" || fail "./dev web did not build the page"
[ "$(tail -n 1 "$WORK/out")" = "$ROOT/build/web/site" ] ||
  fail "./dev web --build did not end with the site folder: $(cat "$WORK/out")"
echo "ok   web --build: $(wc -l <<<"$web_set") more packages, none of them a test tool"

# 5. ./dev test adds the test tools, and not the fuzz and layout tools.
"$ROOT/dev" test >"$WORK/out" 2>"$WORK/err" || fail "./dev test failed: $(cat "$WORK/err")"
test_set=$(installed_by "$(last_install)")
for tool in xvfb xdotool jq imagemagick openbox appstream libgtest-dev libbenchmark-dev libx11-dev \
            chromium; do
  grep -qx "$tool" <<<"$test_set" || fail "./dev test does not install $tool"
done
for tool in clang libclang-rt-14-dev clang-format; do
  grep -qx "$tool" <<<"$test_set" && fail "./dev test installs $tool, which only CI uses"
done
[ -z "$(comm -12 <( (echo "$run_set"; echo "$web_set") | sort) <(echo "$test_set"))" ] ||
  fail "./dev test installed again what was there"
grep -q '^ctest --preset dev' "$WORK/calls.log" || fail "./dev test did not run the tests"
grep -q '^npm ci' "$WORK/calls.log" || fail "./dev test did not install the browser tests' modules"
echo "ok   test: $(wc -l <<<"$test_set") more packages"

# 6. CI=true adds the rest.
CI=true "$ROOT/dev" test >"$WORK/out" 2>"$WORK/err" || fail "CI=true ./dev test failed: $(cat "$WORK/err")"
ci_set=$(installed_by "$(last_install)")
for tool in clang libclang-rt-14-dev clang-format; do
  grep -qx "$tool" <<<"$ci_set" || fail "CI=true ./dev test does not install $tool"
done
[ -z "$(comm -12 <( (echo "$run_set"; echo "$web_set"; echo "$test_set") | sort) <(echo "$ci_set"))" ] ||
  fail "CI=true ./dev test installed again what was there: $(last_install)"
echo "ok   CI=true test: $(wc -l <<<"$ci_set") more packages, the fuzz and layout tools among them"

# 7. Not root, no sudo: nothing installed, the line to run instead.
rm "$WORK/installed"
: >"$WORK/apt.log"
set +e
FAKE_UID=1000 "$ROOT/dev" run --version >"$WORK/out" 2>"$WORK/err"
rc=$?
set -e
[ "$rc" = 1 ] || fail "./dev run as a user without sudo: exit $rc"
[ ! -s "$WORK/apt.log" ] || fail "./dev run as a user called apt-get: $(cat "$WORK/apt.log")"
line=$(grep '^dev: install them with: sudo apt-get install ' "$WORK/err") ||
  fail "no apt-get line for the user: $(cat "$WORK/err")"
[ "$(installed_by "${line#dev: install them with: sudo apt-get }")" = "$run_set" ] ||
  fail "the user is told to install other packages: $line"
echo "ok   not root: told to run sudo apt-get install with the run set"
echo "PASS dev_packages"
