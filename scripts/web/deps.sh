#!/usr/bin/env bash
# Installs what the browser build needs (emscripten, chromium, fonttools,
# vorbis-tools, brotli, optipng, the tools that fetch and build Debian sources), only
# when some are missing, and gives apt the source entries for the suites the
# machine already uses, so that `apt-get source` works.
set -euo pipefail
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# deb-src entries: the same addresses and suites as the machine's deb entries.
src_list=/etc/apt/sources.list.d/pathpair-deb-src.sources
updated=0
if [ ! -f "$src_list" ] && ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: keep those of type deb, retyped deb-src.
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
    [ -s "$tmp.list" ] && $sudo cp "$tmp.list" /etc/apt/sources.list.d/pathpair-deb-src.list
    rm -f "$tmp.list"
  fi
  [ -s "$tmp" ] && $sudo cp "$tmp" "$src_list"
  rm -f "$tmp"
  $sudo apt-get update -qq
  updated=1
fi

packages=(emscripten chromium fonts-noto-color-emoji fonts-comfortaa fonttools python3-brotli brotli
          vorbis-tools optipng dpkg-dev tcl xz-utils "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
[ "$updated" -eq 1 ] || $sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
