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
fi

# The packages, through the native build's installer (it installs only what
# is missing; the browser build needs the native one too, for the art).
exec "$(dirname "$0")/../deps.sh" emscripten chromium fonts-noto-color-emoji fonts-comfortaa fonttools \
  python3-brotli brotli vorbis-tools optipng dpkg-dev tcl xz-utils "$@"
