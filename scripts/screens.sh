#!/usr/bin/env bash
# Renders the game's screens offscreen to DIR/NAME.png (default DIR: screens/).
# Extra arguments go to pathpair-screens (--size WxH, state names).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-screens}"
[ $# -gt 0 ] && shift
scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target pathpair-screens >/dev/null
SDL_AUDIODRIVER=dummy build/dev/pathpair-screens "$dir" "$@"
