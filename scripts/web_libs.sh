#!/usr/bin/env bash
# Builds libmpg123 and libjpeg-turbo for WebAssembly from Debian's source packages, of the same
# versions as the installed native libraries, into $WEB_BUILD_DIR/deps (include/ and lib/).
# The sources come as the Windows build's do (scripts/source_packages.sh). A finished build is
# kept: a second run does nothing.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WEB_BUILD_DIR=${WEB_BUILD_DIR:-$ROOT/build-web}
DEPS=$WEB_BUILD_DIR/deps
WORK=$WEB_BUILD_DIR/deps-src
JOBS=$(($(nproc) < 2 ? $(nproc) : 2))
# Emscripten needs Debian's JavaScript modules; its sanity check costs every configure test a second.
export NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
source "$ROOT/scripts/source_packages.sh"

# The source versions of the native libraries the web build must decode exactly like.
mpg123Version=$(dpkg-query -W -f='${source:Version}' libmpg123-dev)
jpegVersion=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
stamp=$DEPS/built-from
wanted="mpg123=$mpg123Version libjpeg-turbo=$jpegVersion"
if [[ -f $stamp && $(cat "$stamp") == "$wanted" ]]; then
  exit 0
fi

rm -rf "$DEPS" "$WORK"
mkdir -p "$DEPS"
fetchSourcePackages "$WORK" "mpg123=$mpg123Version" "libjpeg-turbo=$jpegVersion"

# libmpg123 alone, with the portable decoder (no assembly exists for WebAssembly), without
# output modules or network code: the show decodes from memory. Each of configure's 200-odd
# tests links a program with emcc, seconds apiece; their answers are kept beside the build (made
# here, by this machine's emscripten, on the first run) so that a rebuild of the libraries asks
# only what they do not answer. Should the kept answers not suit this source or this emscripten,
# configure runs in full and writes them again.
mpg123Src=$(sourceFolder "$WORK" mpg123)
mpg123Options=(--quiet --host=wasm32 --prefix="$DEPS" --disable-shared --enable-static --with-cpu=generic_fpu
  --disable-largefile --enable-modules=no --with-audio=dummy --with-default-audio=dummy --enable-network=no
  CFLAGS="-O2 -Wno-ignored-optimization-argument")
configureAnswers=$WEB_BUILD_DIR/mpg123-configure.cache
(cd "$mpg123Src" &&
  { emconfigure ./configure --cache-file="$configureAnswers" "${mpg123Options[@]}" >/dev/null 2>&1 ||
    { rm -f "$configureAnswers" && emconfigure ./configure --cache-file="$configureAnswers" "${mpg123Options[@]}" >/dev/null; }; } &&
  emmake make -s -j"$JOBS" src/libmpg123/libmpg123.la >/dev/null)
mkdir -p "$DEPS/lib" "$DEPS/include"
cp "$mpg123Src/src/libmpg123/.libs/libmpg123.a" "$DEPS/lib/"
cp "$mpg123Src/src/libmpg123/mpg123.h" "$mpg123Src/src/libmpg123/fmt123.h" "$DEPS/include/"

# libjpeg-turbo's JPEG 6b interface, as Debian's libjpeg62-turbo, in plain C (no SIMD). Its
# configure step cannot run test programs under WebAssembly, so the two type sizes are given.
jpegSrc=$(sourceFolder "$WORK" libjpeg-turbo)
emcmake cmake -S "$jpegSrc" -B "$WORK/jpeg-build" -DCMAKE_BUILD_TYPE=Release \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DSIZE_T=4 -DUNSIGNED_LONG=4 >/dev/null
cmake --build "$WORK/jpeg-build" -j"$JOBS" --target jpeg-static >/dev/null
cp "$WORK/jpeg-build/libjpeg.a" "$DEPS/lib/"
cp "$jpegSrc/jpeglib.h" "$jpegSrc/jerror.h" "$jpegSrc/jmorecfg.h" "$WORK/jpeg-build/jconfig.h" "$DEPS/include/"

rm -rf "$WORK"
echo "$wanted" >"$stamp"
