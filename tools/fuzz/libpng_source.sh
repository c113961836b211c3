#!/usr/bin/env bash
# Unpacks Debian's libpng1.6 source package as DEST/libpng, for the picture fuzz target,
# which builds it instrumented (the system's libpng is not, so the fuzzer would not see
# inside it). The installed libpng's version is tried first, then the others apt knows,
# newest first. Needs a deb-src entry in apt's sources and dpkg-source; without them it
# says why on standard error and exits 1. Does nothing when DEST/libpng is there.
#   tools/fuzz/libpng_source.sh DEST
set -euo pipefail
dest=${1:?usage: $0 DEST}
[ -f "$dest/libpng/png.c" ] && exit 0
command -v apt-get >/dev/null && command -v dpkg-source >/dev/null ||
  { echo "no apt-get or dpkg-source here" >&2; exit 1; }
versions=$(
  dpkg-query -W -f='${Version}\n' libpng16-16 2>/dev/null || true
  apt-cache showsrc libpng1.6 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -rV
)
[ -n "$versions" ] || { echo "apt knows no source of libpng1.6 (no deb-src entry?)" >&2; exit 1; }
mkdir -p "$dest"
work=$(mktemp -d "$dest/libpng-fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
for v in $versions; do
  if (cd "$work" && apt-get source -qq --download-only "libpng1.6=$v") >/dev/null 2>&1; then
    dsc=$(ls "$work"/libpng1.6_*.dsc | head -n 1)
    dpkg-source --no-check -x "$dsc" "$work/src" >/dev/null
    mv "$work/src" "$dest/libpng"
    echo "libpng1.6 $v"
    exit 0
  fi
  rm -f "$work"/*
done
echo "no source of libpng1.6 could be fetched (tried: $(echo $versions))" >&2
exit 1
