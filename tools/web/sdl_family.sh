#!/usr/bin/env bash
# Builds SDL2, freetype, SDL2_ttf, SDL2_image, SDL2_mixer and expat (the install check's
# XML reader) for WebAssembly from Debian's source packages, the same versions the
# desktop build links, into a prefix in the build tree. emcc's own ports download from the internet, so they are never used.
#
#   tools/web/sdl_family.sh DIR      sources in DIR/sources, the libraries in DIR/prefix
#
# The prefix carries the source versions it was built from (DIR/prefix/versions): while
# they match, nothing is fetched or built again. Adding the deb-src entry needs root.
set -euo pipefail

DIR=${1:?usage: sdl_family.sh DIR}
mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)
PREFIX=$DIR/prefix
SOURCES=$DIR/sources
JOBS=${JOBS:-$(nproc)}

say() { printf 'web: %s\n' "$*" >&2; }

# The binary packages the desktop build uses, by their source package.
declare -A BINARY=(
  [libsdl2]=libsdl2-dev
  [freetype]=libfreetype-dev
  [libsdl2-ttf]=libsdl2-ttf-dev
  [libsdl2-image]=libsdl2-image-dev
  [libsdl2-mixer]=libsdl2-mixer-dev
  [expat]=libexpat1-dev
)
ORDER=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer expat)

versions() {
  local src
  for src in "${ORDER[@]}"; do
    local v
    v=$(dpkg-query -W -f='${source:Version}' "${BINARY[$src]}" 2>/dev/null) || {
      say "${BINARY[$src]} is not installed: the web build uses the desktop build's versions"
      exit 1
    }
    printf '%s=%s\n' "$src" "$v"
  done
}

WANT=$(versions)
if [ -f "$PREFIX/versions" ] && [ "$(cat "$PREFIX/versions")" = "$WANT" ]; then
  exit 0
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo -n "$@"
  else
    say "needs root for: $*"
    exit 1
  fi
}

# A deb-src twin of every deb entry, so that apt-get source finds the packages.
ensure_deb_src() {
  if apt-get source --download-only --print-uris libsdl2 >/dev/null 2>&1 </dev/null; then
    return 0
  fi
  local list=/etc/apt/sources.list.d/debian.sources
  local twin=/etc/apt/sources.list.d/petals-deb-src.sources
  [ -f "$list" ] || { say "no $list to take the deb-src entry from"; exit 1; }
  say "adding the deb-src entries ($twin) and updating the package lists"
  sed -e 's/^Types:.*/Types: deb-src/' "$list" | as_root tee "$twin" >/dev/null
  as_root apt-get update -qq </dev/null
}

# Only the upstream tarball is built, and every Debian revision of one upstream version
# ships the same one: when the archive no longer has the installed revision's source (a
# security update replaced it), another revision of the same upstream version serves.
fetch_same_upstream() {
  local src=$1 v=$2 upstream other
  upstream=${v#*:}
  upstream=${upstream%-*}
  other=$(apt-cache showsrc "$src" 2>/dev/null | awk '/^Version:/ { print $2 }' |
    grep -E "^([0-9]+:)?${upstream//./\\.}-" | head -n 1) || true
  [ -n "$other" ] || { say "no source of $src with upstream version $upstream"; exit 1; }
  say "the archive has no source of $src $v; taking $other, of the same upstream version"
  (cd "$SOURCES" && apt-get source --download-only -qq -o APT::Sandbox::User=root "$src=$other" \
    </dev/null)
}

fetch_sources() {
  mkdir -p "$SOURCES"
  local line src v
  while IFS= read -r line; do
    src=${line%%=*} v=${line#*=}
    if ! ls "$SOURCES/${src}_${v%%-*}"*.orig.tar.* >/dev/null 2>&1 &&
      ! ls "$SOURCES/${src}_${v#*:}"*.orig.tar.* >/dev/null 2>&1; then
      ensure_deb_src
      say "fetching the source of $src $v"
      (cd "$SOURCES" && apt-get source --download-only -qq -o APT::Sandbox::User=root "$src=$v" \
        </dev/null) || fetch_same_upstream "$src" "$v"
    fi
  done <<<"$WANT"
}

# Unpacks the upstream tarball of a source package into a fresh folder and prints it.
unpack() {
  local src=$1 tarball
  tarball=$(ls "$SOURCES/${src}_"*.orig.tar.* | grep -v '\.asc$' | head -n 1)
  local into=$DIR/work/$src
  rm -rf "$into"
  mkdir -p "$into"
  tar -xf "$tarball" -C "$into" --strip-components=1
  printf '%s\n' "$into"
}

# build_one SOURCE[/SUBFOLDER] [cmake options]: the subfolder holds the CMake project
# when the tarball's top does not (expat's).
build_one() {
  local src=${1%%/*} sub=
  [[ "$1" == */* ]] && sub=/${1#*/}
  shift
  local tree
  tree=$(unpack "$src")$sub
  say "building $src for WebAssembly"
  emcmake cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$tree/configure.log" 2>&1 ||
    { tail -n 30 "$tree/configure.log" >&2; exit 1; }
  cmake --build "$tree/build" -j "$JOBS" >"$tree/build.log" 2>&1 ||
    { tail -n 30 "$tree/build.log" >&2; exit 1; }
  cmake --install "$tree/build" >/dev/null
}

command -v emcmake >/dev/null || { say "emscripten is not installed (apt-get install emscripten)"; exit 1; }
fetch_sources
rm -rf "$PREFIX" "$DIR/work"
mkdir -p "$PREFIX"

build_one libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_one freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_one libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# PNG is read through stb and written through the library's own miniz.
build_one libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF
# The game's sounds are WAV, which the mixer reads itself.
build_one libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_OGG=OFF -DSDL2MIXER_SAMPLES=OFF
build_one expat/expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF

rm -rf "$DIR/work"
printf '%s\n' "$WANT" >"$PREFIX/versions"
say "the SDL family for WebAssembly is in $PREFIX"
