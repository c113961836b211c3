#!/usr/bin/env bash
# The README and the pages under docs/ hold together: every link and picture in them
# names a file that is there, every "#anchor" a heading of its page, every page under
# docs/ is linked from the README and links back to it. Pages move and headings change;
# a reader who follows a link must not land nowhere.
# Argument: the source folder.
set -euo pipefail
ROOT=${1:?usage: docs_links.sh SOURCE_DIR}
cd "$ROOT"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# prose FILE: the file without its fenced code blocks, which hold no links. (grep reads
# to the end, never -q: under pipefail an early exit would fail the pipe.)
prose() { awk '/^```/ { fenced = !fenced; next } !fenced' "$1"; }

# anchors FILE: the anchor of each heading, as a Markdown renderer makes it: lower case,
# punctuation dropped (but '-' and '_'), each blank a '-'.
anchors() {
  prose "$1" | sed -n 's/^#\{1,6\} \+//p' |
    tr '[:upper:]' '[:lower:]' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

pages=(README.md docs/*.md)
links=0
for page in "${pages[@]}"; do
  dir=$(dirname "$page")
  # Every "](target)" of a link or a picture, without an optional title.
  while IFS= read -r target; do
    links=$((links + 1))
    case $target in
      http://* | https://* | mailto:*) continue ;;
    esac
    file=${target%%#*}
    anchor=
    [[ $target == *'#'* ]] && anchor=${target#*#}
    if [ -z "$file" ]; then
      resolved=$page
    else
      resolved=$dir/$file
      if [ ! -e "$resolved" ]; then
        fail "$page links to $target, and $resolved is not there"
        continue
      fi
    fi
    if [ -n "$anchor" ]; then
      if [[ $resolved != *.md ]] || ! anchors "$resolved" | grep -xF -- "$anchor" >/dev/null; then
        fail "$page links to $target, and $resolved has no heading #$anchor"
      fi
    fi
  done < <(prose "$page" | grep -o '](<\?[^)> ]*' | sed -e 's/^](<\?//')
done

for page in docs/*.md; do
  prose README.md | grep -F "]($page" >/dev/null || fail "README.md does not link to $page"
  prose "$page" | grep -F '](../README.md' >/dev/null || fail "$page does not link back to the README"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $links links in ${#pages[@]} pages, each page linked from the README and back"
