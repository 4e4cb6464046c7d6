#!/usr/bin/env bash
# Builds the libraries of the Windows version with MinGW-w64 from Debian's source packages, of
# the same versions as the installed native ones: libmpg123, libjpeg-turbo and libepoxy for the
# program; GoogleTest and LAME (the sound tests encode their MP3s) for its tests. Static, into
# $WINDOWS_BUILD_DIR/deps (include/, lib/ and GoogleTest's CMake package). The sources come as
# the browser build's do (scripts/source_packages.sh). Each finished library is kept: a second
# run builds only what is missing or of another version.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WINDOWS_BUILD_DIR=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
DEPS=$WINDOWS_BUILD_DIR/deps
WORK=$WINDOWS_BUILD_DIR/deps-src
JOBS=$(($(nproc) < 2 ? $(nproc) : 2))
HOST=x86_64-w64-mingw32
TOOLCHAIN=$ROOT/windows/toolchain.cmake
source "$ROOT/scripts/source_packages.sh"

# Source package and version of each library, from the native package of the same library.
declare -A sources
for native in libmpg123-dev libjpeg62-turbo-dev libepoxy-dev libgtest-dev libmp3lame-dev; do
  read -r package version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$native")
  sources[$package]=$version
done
wanted=()
for package in "${!sources[@]}"; do
  stamp=$DEPS/built/$package
  [[ -f $stamp && $(cat "$stamp") == "${sources[$package]}" ]] || wanted+=("$package")
done
((${#wanted[@]})) || exit 0

rm -rf "$WORK"
mkdir -p "$DEPS/lib" "$DEPS/include" "$DEPS/built"
requests=()
for package in "${wanted[@]}"; do requests+=("$package=${sources[$package]}"); done
fetchSourcePackages "$WORK" "${requests[@]}"
sourceOf() { sourceFolder "$WORK" "$1"; }

# libmpg123 alone, without output modules or network code: the show decodes from memory.
buildMpg123() {
  local src
  src=$(sourceOf mpg123)
  (cd "$src" &&
    ./configure --quiet --host=$HOST CC=$HOST-gcc-posix --prefix="$DEPS" --disable-shared --enable-static \
      --enable-modules=no --with-audio=dummy --with-default-audio=dummy --enable-network=no >/dev/null 2>&1 &&
    make -s -j"$JOBS" src/libmpg123/libmpg123.la >/dev/null 2>&1)
  cp "$src/src/libmpg123/.libs/libmpg123.a" "$DEPS/lib/"
  cp "$src/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$DEPS/include/"
}

# libjpeg-turbo's JPEG 6b interface, as Debian's libjpeg62-turbo, with its SIMD code (nasm).
buildJpeg() {
  local src
  src=$(sourceOf libjpeg-turbo)
  cmake -S "$src" -B "$WORK/jpeg-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DEPS" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    >/dev/null
  cmake --build "$WORK/jpeg-build" -j"$JOBS" --target jpeg-static >/dev/null
  cp "$WORK/jpeg-build/libjpeg.a" "$DEPS/lib/"
  cp "$src/jpeglib.h" "$src/jerror.h" "$src/jmorecfg.h" "$WORK/jpeg-build/jconfig.h" "$DEPS/include/"
}

# libepoxy: the GL entry points of the current WGL context.
buildEpoxy() {
  cat >"$WORK/mingw.cross" <<CROSS
[binaries]
c = '$HOST-gcc-posix'
ar = '$HOST-ar'
strip = '$HOST-strip'
windres = '$HOST-windres'
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
  meson setup "$WORK/epoxy-build" "$(sourceOf libepoxy)" --cross-file "$WORK/mingw.cross" --prefix="$DEPS" \
    --libdir=lib --buildtype=release --default-library=static -Dtests=false -Ddocs=false -Dglx=no -Degl=no \
    -Dx11=false >/dev/null
  ninja -C "$WORK/epoxy-build" -j"$JOBS" install >/dev/null
}

# GoogleTest and its main, installed with their CMake package for find_package(GTest).
buildGoogletest() {
  cmake -S "$(sourceOf googletest)" -B "$WORK/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$WORK/gtest-build" -j"$JOBS" >/dev/null
  cmake --install "$WORK/gtest-build" >/dev/null
}

# LAME's encoding library, without its front end: the sound tests encode their signals.
buildLame() {
  local src
  src=$(sourceOf lame)
  (cd "$src" &&
    ./configure --quiet --host=$HOST CC=$HOST-gcc-posix --prefix="$DEPS" --disable-shared --enable-static \
      --disable-frontend --disable-decoder --disable-gtktest >/dev/null 2>&1 &&
    make -s -j"$JOBS" -C libmp3lame >/dev/null 2>&1)
  cp "$src/libmp3lame/.libs/libmp3lame.a" "$DEPS/lib/"
  mkdir -p "$DEPS/include/lame"
  cp "$src/include/lame.h" "$DEPS/include/lame/"
}

for package in "${wanted[@]}"; do
  case $package in
  mpg123) buildMpg123 ;;
  libjpeg-turbo) buildJpeg ;;
  libepoxy) buildEpoxy ;;
  googletest) buildGoogletest ;;
  lame) buildLame ;;
  esac
  echo "${sources[$package]}" >"$DEPS/built/$package"
done
rm -rf "$WORK"
