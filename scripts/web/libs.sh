#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 with SDL2_ttf,
# SDL2_image, SDL2_mixer, freetype, harfbuzz, libpng, zlib, sqlite,
# nlohmann-json) with emscripten, from Debian's source packages. The result
# is kept outside the clone, keyed by the source versions, the compiler and
# this script, and built only when that key has none: prints the prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export NODE_PATH=/usr/share/nodejs
packages=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3 nlohmann-json3)

versions=""
for p in "${packages[@]}"; do
  v=$(apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')
  [ -n "$v" ] || { echo "libs.sh: no source package $p (is deb-src configured? run scripts/web/deps.sh)" >&2; exit 1; }
  versions+="$p=$v "
done
emver=$(dpkg-query -W -f='${Version}' emscripten)
key=$( (echo "$versions $emver"; cat "$0") | sha256sum | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/pathpair-web"
prefix="$cache/$key"
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
cd "$work"
log="$work/build.log"
echo "Building the browser libraries into $prefix (log: $log)" >&2
for p in "${packages[@]}"; do
  # The newest version first; a suite whose mirror lacks it falls back to
  # the next one apt knows.
  ok=0
  for v in $(apt-cache showsrc "$p" | awk '/^Version:/ {print $2}'); do
    if apt-get source -qq "$p=$v" >>"$log" 2>&1; then ok=1; break; fi
  done
  [ "$ok" -eq 1 ] || { echo "apt-get source $p failed, see $log" >&2; exit 1; }
done
src() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -1; }
jobs=$(nproc)
CFLAGS="-O2"
inc="$prefix/include"

# Compiles C sources into one static library: lib NAME, then the flags, then
# -- and the files.
archive() {
  local name=$1; shift
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  local objdir="$work/obj-$name"
  mkdir -p "$objdir"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c 'f="{}"; o="'"$objdir"'/$(echo "$f" | tr / _).o"; emcc '"$CFLAGS ${flags[*]}"' -c "$f" -o "$o"' >>"$log" 2>&1
  emar rcs "$prefix/lib/lib$name.a" "$objdir"/*.o
}

# SDL2's configure runs many small checks one after the other: it runs
# beside the other libraries.
echo "  SDL2 (beside the others)" >&2
d=$(src 'libsdl2-2*')
(
  emcmake cmake -S "$d" -B "$work/b-sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >"$work/sdl2.log" 2>&1
  cmake --build "$work/b-sdl2" -j "$jobs" >>"$work/sdl2.log" 2>&1
  cmake --install "$work/b-sdl2" >>"$work/sdl2.log" 2>&1
) &
sdl_pid=$!

echo "  zlib" >&2
d=$(src 'zlib-*')
( cd "$d" && archive z -DHAVE_UNISTD_H -- adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c \
    inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c )
cp "$d/zlib.h" "$d/zconf.h" "$inc/"

echo "  libpng" >&2
d=$(src 'libpng1.6-*')
cp "$d/scripts/pnglibconf.h.prebuilt" "$d/pnglibconf.h"
( cd "$d" && archive png -I"$inc" -DPNG_ARM_NEON_OPT=0 -- png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c \
    pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c )
cp "$d/png.h" "$d/pngconf.h" "$d/pnglibconf.h" "$inc/"

echo "  freetype" >&2
d=$(src 'freetype-*')
emcmake cmake -S "$d" -B "$work/b-freetype" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$inc" \
  -DPNG_LIBRARY="$prefix/lib/libpng.a" -DPNG_PNG_INCLUDE_DIR="$inc" >>"$log" 2>&1
cmake --build "$work/b-freetype" -j "$jobs" >>"$log" 2>&1
cmake --install "$work/b-freetype" >>"$log" 2>&1

echo "  harfbuzz" >&2
d=$(src 'harfbuzz-*')
mkdir -p "$inc/harfbuzz" "$work/obj-harfbuzz"
em++ -O2 -std=c++17 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -I"$inc/freetype2" -I"$inc" -c "$d/src/harfbuzz.cc" \
  -o "$work/obj-harfbuzz/harfbuzz.o" >>"$log" 2>&1
emar rcs "$prefix/lib/libharfbuzz.a" "$work/obj-harfbuzz/harfbuzz.o"
cp "$d"/src/hb*.h "$inc/harfbuzz/"

echo "  sqlite" >&2
d=$(src 'sqlite3-*')
mkdir -p "$work/b-sqlite"
( cd "$work/b-sqlite" && "$d/configure" --disable-tcl >>"$log" 2>&1 && make -j "$jobs" sqlite3.c >>"$log" 2>&1 )
( cd "$work/b-sqlite" && archive sqlite3 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -- sqlite3.c )
cp "$work/b-sqlite/sqlite3.h" "$inc/"

echo "  nlohmann-json" >&2
d=$(src 'nlohmann-json3-*')
cmake -S "$d" -B "$work/b-json" -DJSON_BuildTests=OFF -DJSON_Install=ON -DCMAKE_INSTALL_PREFIX="$prefix" >>"$log" 2>&1
cmake --install "$work/b-json" >>"$log" 2>&1

wait "$sdl_pid" || { cat "$work/sdl2.log" >>"$log"; echo "SDL2 failed, see $log" >&2; exit 1; }
cat "$work/sdl2.log" >>"$log"
sdlinc="-I$inc/SDL2 -I$inc"
echo "  SDL2_ttf" >&2
d=$(src 'libsdl2-ttf-*')
( cd "$d" && archive SDL2_ttf $sdlinc -I"$inc/freetype2" -I"$inc/harfbuzz" -DTTF_USE_HARFBUZZ=1 -- SDL_ttf.c )
cp "$d/SDL_ttf.h" "$inc/SDL2/"

echo "  SDL2_image" >&2
d=$(src 'libsdl2-image-*')
( cd "$d" && archive SDL2_image $sdlinc -DLOAD_PNG -DSDL_IMAGE_SAVE_PNG=1 -- \
    $(ls IMG*.c 2>/dev/null || ls src/IMG*.c) )
cp "$(find "$d" -name SDL_image.h | head -1)" "$inc/SDL2/"

echo "  SDL2_mixer" >&2
d=$(src 'libsdl2-mixer-*')
( cd "$d" && archive SDL2_mixer $sdlinc -Iinclude -Isrc -Isrc/codecs -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -- \
    src/*.c src/codecs/*.c )
cp "$d/include/SDL_mixer.h" "$inc/SDL2/"

echo "$versions" >"$prefix/versions.txt"
touch "$prefix/.done"
rm -rf "$work"
echo "$prefix"
