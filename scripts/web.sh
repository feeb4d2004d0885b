#!/usr/bin/env bash
# The game in a web browser. `scripts/web.sh` installs what is missing,
# builds the site and serves it on 127.0.0.1 (it prints the address);
# `scripts/web.sh build DIR` writes the static site into DIR;
# `scripts/web.sh build DIR --test` writes the test build (the game with the
# hooks the browser test reads). Serving options: --host ADDR, --port N.
# PATHPAIR_WEB_PROFILING=ON keeps the WebAssembly function names for profiles
# (scripts/web/profile.py --cpu).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export NODE_PATH=/usr/share/nodejs

mode=serve out="" test=0 serve_args=()
if [ "${1:-}" = "build" ]; then
  mode=build; out="${2:?usage: scripts/web.sh build DIR [--test]}"; shift 2
fi
while [ $# -gt 0 ]; do
  case "$1" in
    --test) test=1 ;;
    --host|--port) serve_args+=("$1" "${2:?$1 needs a value}"); shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

scripts/deps.sh
scripts/web/deps.sh
# PATHPAIR_WEB_PREFIX names libraries built elsewhere; else the cached build.
prefix="${PATHPAIR_WEB_PREFIX:-$(scripts/web/libs.sh)}"

# The art is drawn by the native pathpair-artgen.
cmake --preset release >/dev/null
cmake --build --preset release --target pathpair_art
art="$root/build/release/art"

# The page's file system: the art (music as Ogg Vorbis), the authored assets
# and the fonts where the game looks for them, the emoji font cut to the
# pictures the assets name.
data="$root/build/web-data.new"
rm -rf "$data"
mkdir -p "$data/usr/share/fonts/truetype/comfortaa" "$data/usr/share/fonts/truetype/dejavu" \
  "$data/usr/share/fonts/truetype/noto"
cp -r "$art" "$data/art"
rm -f "$data/art/generated.stamp"
rm -rf "$data/art/sheets"
# The pictures recompressed without loss (the same pixels in fewer bytes: the
# data file is mostly pictures, and PNG does not compress further on the
# wire).
find "$data/art/sprites" -name '*.png' -print0 | xargs -0 -P "$(nproc)" -n 4 optipng -quiet -o2 -strip all
for wav in "$data"/art/sounds/*.wav; do
  name=$(basename "$wav" .wav)
  # Music gets Ogg Vorbis; the short effects stay WAV (they are small, and
  # decoded at once).
  if [ "$name" = music ]; then
    oggenc -Q -q 3 --serial 1 -o "${wav%.wav}.ogg" "$wav"
    rm "$wav"
  fi
done
cp -r assets "$data/assets"
# The game's texts are plain Latin (the code and the assets hold nothing
# else; a middle dot joins some words): both text fonts are cut to Latin-1
# and the common punctuation.
latin='U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC'
pyftsubset /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf --unicodes="$latin" --layout-features='*' \
  --output-file="$data/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
pyftsubset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --unicodes="$latin" --layout-features='*' \
  --output-file="$data/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
python3 scripts/web/emoji_text.py assets/*.json >"$root/build/web-emoji.txt"
pyftsubset /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf --text-file="$root/build/web-emoji.txt" \
  --layout-features='*' --drop-tables+=FFTM --output-file="$data/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

python3 scripts/web/sync_tree.py "$data" "$root/build/web-data"
data="$root/build/web-data"

cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DPATHPAIR_WEB_PREFIX="$prefix" -DPATHPAIR_WEB_DATA="$data" \
  -DPATHPAIR_WEB_PROFILING="${PATHPAIR_WEB_PROFILING:-OFF}" >/dev/null
target=pathpair-web name=pathpair
[ "$test" -eq 1 ] && target=pathpair-web-test name=pathpair-test
cmake --build build/web --target "$target"

site="${out:-$root/build/web-site}"
mkdir -p "$site"
site=$(cd "$site" && pwd)
rm -f "$site"/*.br "$site"/*.gz
# The page loads pathpair.js whichever build it is.
cp build/web/$name.wasm "$site/pathpair.wasm"
cp build/web/$name.data "$site/pathpair.data"
sed -e "s/$name\.wasm/pathpair.wasm/g" -e "s/$name\.data/pathpair.data/g" build/web/$name.js >"$site/pathpair.js"
cp web/index.html web/boot.js web/manifest.webmanifest "$site/"
cp "$art/sprites/app_icon_512.png" "$site/icon-512.png"
convert "$art/sprites/app_icon_512.png" -resize 192x192 -strip "$site/icon-192.png"
files=(./ index.html boot.js pathpair.js pathpair.wasm pathpair.data manifest.webmanifest icon-192.png icon-512.png)
version=$(cd "$site" && cat "${files[@]:1}" | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
hashes=""
for f in "${files[@]}"; do
  file=$f
  [ "$f" = ./ ] && file=index.html
  hashes+="\"$f\":\"$(sha256sum "$site/$file" | cut -c1-64)\","
done
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[${list%,}]|" -e "s|@HASHES@|{${hashes%,}}|" web/sw.js >"$site/sw.js"
# Precompressed copies the server hands to browsers that accept them.
for f in "$site"/*.html "$site"/*.js "$site"/*.wasm "$site"/*.data "$site"/*.webmanifest; do
  brotli -f -q 11 -o "$f.br" "$f"
  gzip -9 -k -f "$f"
done
echo "Site written to $site (version $version)"
[ "$mode" = build ] && exit 0
exec python3 web/serve.py "$site" "${serve_args[@]}"
