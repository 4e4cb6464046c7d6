#!/usr/bin/env bash
# Builds libmpg123 and libjpeg-turbo for WebAssembly from Debian's source packages, of the same
# versions as the installed native libraries, into $WEB_BUILD_DIR/deps (include/ and lib/).
# The sources come through an apt source list and state folder of this build's own, so the
# system's apt configuration is left as it is. A finished build is kept: a second run does nothing.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WEB_BUILD_DIR=${WEB_BUILD_DIR:-$ROOT/build-web}
DEPS=$WEB_BUILD_DIR/deps
WORK=$WEB_BUILD_DIR/deps-src
JOBS=$(($(nproc) < 2 ? $(nproc) : 2))
# Emscripten needs Debian's JavaScript modules; its sanity check costs every configure test a second.
export NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1

# The source versions of the native libraries the web build must decode exactly like.
mpg123Version=$(dpkg-query -W -f='${source:Version}' libmpg123-dev)
jpegVersion=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
stamp=$DEPS/built-from
wanted="mpg123=$mpg123Version libjpeg-turbo=$jpegVersion"
if [[ -f $stamp && $(cat "$stamp") == "$wanted" ]]; then
  exit 0
fi

rm -rf "$DEPS" "$WORK"
mkdir -p "$DEPS" "$WORK/apt/lists/partial" "$WORK/apt/cache/archives/partial" "$WORK/apt/sources.list.d"

# deb-src lines for every archive the system takes binary packages from.
for list in /etc/apt/sources.list.d/*.sources; do
  [[ -f $list ]] && sed 's/^Types:.*/Types: deb-src/' "$list" >"$WORK/apt/sources.list.d/$(basename "$list")"
done
if [[ -f /etc/apt/sources.list ]]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$WORK/apt/sources.list" || true
fi
touch "$WORK/apt/sources.list"
aptOwn=(-o "Dir::Etc::SourceList=$WORK/apt/sources.list" -o "Dir::Etc::SourceParts=$WORK/apt/sources.list.d"
  -o "Dir::State=$WORK/apt" -o "Dir::State::Lists=$WORK/apt/lists" -o "Dir::Cache=$WORK/apt/cache"
  -o "Dir::State::status=/var/lib/dpkg/status" -o "APT::Sandbox::User=root")
apt-get "${aptOwn[@]}" -qq update
# Each file of the two source packages, checked against the hash in the archive's signed index.
# Upstream's detached signatures (*.asc) are left out: the archive does not always serve them,
# and the index's hashes already vouch for the tarballs.
apt-get "${aptOwn[@]}" -qq source --print-uris "mpg123=$mpg123Version" "libjpeg-turbo=$jpegVersion" 2>/dev/null |
  grep "^'" | while read -r uri name _ hash; do
  [[ $name == *.asc ]] && continue
  /usr/lib/apt/apt-helper -qq -o APT::Sandbox::User=root download-file "${uri//\'/}" "$WORK/$name" "$hash" >/dev/null
done
(cd "$WORK" && for dsc in *.dsc; do dpkg-source -q --no-check -x "$dsc" >/dev/null 2>&1; done)

# libmpg123 alone, with the portable decoder (no assembly exists for WebAssembly), without
# output modules or network code: the show decodes from memory. Each of configure's 200-odd
# tests links a program with emcc, seconds apiece; their answers are kept beside the build (made
# here, by this machine's emscripten, on the first run) so that a rebuild of the libraries asks
# only what they do not answer. Should the kept answers not suit this source or this emscripten,
# configure runs in full and writes them again.
mpg123Src=$(find "$WORK" -maxdepth 1 -type d -name 'mpg123-*' | head -1)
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
jpegSrc=$(find "$WORK" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
emcmake cmake -S "$jpegSrc" -B "$WORK/jpeg-build" -DCMAKE_BUILD_TYPE=Release \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DSIZE_T=4 -DUNSIGNED_LONG=4 >/dev/null
cmake --build "$WORK/jpeg-build" -j"$JOBS" --target jpeg-static >/dev/null
cp "$WORK/jpeg-build/libjpeg.a" "$DEPS/lib/"
cp "$jpegSrc/jpeglib.h" "$jpegSrc/jerror.h" "$jpegSrc/jmorecfg.h" "$WORK/jpeg-build/jconfig.h" "$DEPS/include/"

rm -rf "$WORK"
echo "$wanted" >"$stamp"
