#!/usr/bin/env bash
# tools/build-windows-deps.sh PREFIX
#
# Cross-builds the libraries of the Windows build that Debian ships for Linux
# only, from Debian's own source packages, into PREFIX: pixman, then cairo with
# its image backend alone (no fonts, no PNG, no native surfaces), libsndfile
# with no codec libraries (tessaly's WAV files), libspng on Debian's mingw
# zlib (tessaly's PNG files), oneTBB (tessaly's render pipeline) and FFmpeg's
# libraries with the codecs and containers of tessaly's .mov and .mkv files
# alone, all static. Once: a PREFIX finished with this list of libraries is
# left alone.
# The sources come through apt with a private state under PREFIX, whose
# entries are the machine's own Debian archives turned into deb-src (from
# either of apt's formats, tools/apt-source-entries.sh), so apt checks every
# file against the archive's signed index and the machine's apt
# configuration is not touched. Each library's source version is recorded in
# tools/windows-deps.lock; a version the archive no longer has stops the
# build, since it would change the Windows binaries unseen.
set -euo pipefail

prefix=${1:?usage: build-windows-deps.sh PREFIX}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
stamp=$prefix/.built
libraries="pixman cairo libsndfile libspng onetbb ffmpeg"
here=$(cd "$(dirname "$0")" && pwd)
lock=$here/windows-deps.lock
built="$libraries
$(<"$lock")"
[[ -f $stamp && $(<"$stamp") == "$built" ]] && exit 0

triple=x86_64-w64-mingw32
work=$prefix/work
rm -rf "$work"
mkdir -p "$work"
jobs=${TALLY_DEPS_JOBS:-$(nproc)}
trap 'echo "build-windows-deps: a step failed; its log is in $work" >&2' ERR
echo "build-windows-deps: cross-building $libraries into $prefix (once per build folder)"

# --- sources ---------------------------------------------------------------
apt_state=$work/apt
mkdir -p "$apt_state"/lists/partial "$apt_state"/cache/archives/partial
"$here/apt-source-entries.sh" "${TALLY_APT_ETC:-/etc/apt}" "$apt_state"
apt_options=(
  -o Dir::Etc::SourceList="$apt_state"/sources.list
  -o Dir::Etc::SourceParts="$apt_state"/sources.list.d
  -o Dir::State::Lists="$apt_state"/lists
  -o Dir::Cache="$apt_state"/cache
  -o Debug::NoLocking=1
)
# As root apt would hand the downloads to its sandbox user, who cannot write here.
[[ $(id -u) -eq 0 ]] && apt_options+=(-o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update

# Unpacks PACKAGE under the current folder, with Debian's patches applied
# when its full source package can be had; some archives lack a package's
# Debian diff, and then the signed upstream tarball alone is unpacked.
fetch_source() {
  local package=$1
  if apt-get "${apt_options[@]}" -qq source "$package" >"$work/$package-source.log" 2>&1; then
    return
  fi
  local orig
  orig=$(ls "$package"_*.orig.tar.* 2>/dev/null | head -n 1)
  if [[ -z $orig ]]; then
    cat "$work/$package-source.log" >&2
    echo "build-windows-deps: no source of $package could be fetched" >&2
    exit 1
  fi
  echo "build-windows-deps: $package: Debian's diff is missing from the archive; building the upstream source $orig"
  tar -xf "$orig"
}

# The version apt would fetch: the one its .dsc file is named after, as
# its address writes it ("+" and "~" escaped).
source_version() {
  apt-get "${apt_options[@]}" -qq source --print-uris "$1" | sed -n "s/^'[^']*\/$1_\([^']*\)\.dsc'.*/\1/p" |
    head -n 1 | sed 's/%2[bB]/+/g; s/%7[eE]/~/g'
}
for library in $libraries; do
  recorded=$(awk -v name="$library" '$1 == name { print $2 }' "$lock")
  found=$(source_version "$library")
  if [[ $found != "$recorded" ]]; then
    echo "build-windows-deps: $library: tools/windows-deps.lock records ${recorded:-no version}, the archive has ${found:-none}" >&2
    trap - ERR
    exit 1
  fi
done

mkdir -p "$work/src"
cd "$work/src"
fetch_source pixman
fetch_source cairo
fetch_source libsndfile
fetch_source libspng
fetch_source onetbb
fetch_source ffmpeg
pixman_source=$(ls -d "$work"/src/pixman-*/ | head -n 1)
cairo_source=$(ls -d "$work"/src/cairo-*/ | head -n 1)
sndfile_source=$(ls -d "$work"/src/libsndfile-*/ | head -n 1)
spng_source=$(ls -d "$work"/src/libspng-*/ | head -n 1)
tbb_source=$(ls -d "$work"/src/onetbb-*/ | head -n 1)
ffmpeg_source=$(ls -d "$work"/src/ffmpeg-*/ | head -n 1)

# --- pixman (meson) --------------------------------------------------------
meson setup "$work/pixman-build" "$pixman_source" --cross-file "$here/mingw-w64-x86_64.meson" \
  --prefix "$prefix" --libdir lib --buildtype release -Ddefault_library=static \
  -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled >"$work/pixman.log"
ninja -C "$work/pixman-build" -j "$jobs" install >>"$work/pixman.log"

# --- cairo (autotools) -----------------------------------------------------
cd "$cairo_source"
# Debian's patches touch the build scripts; the generated files are made
# newer again so that make does not ask for the autotools.
touch aclocal.m4 && sleep 1 && touch configure config.h.in && find . -name Makefile.in -exec touch {} +
# cairo 1.16 declares its UTF-8 to UTF-16 helper for Windows builds only
# together with a native font backend, but calls it in every Windows build.
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' \
  ./configure --host=$triple CC=$triple-gcc-posix CPPFLAGS=-DCAIRO_HAS_UTF8_TO_UTF16=1 \
  --prefix="$prefix" --enable-static --disable-shared --disable-dependency-tracking \
  --disable-xlib --disable-xcb --disable-png --disable-ft --disable-fc --disable-win32 --disable-win32-font \
  --disable-script --disable-ps --disable-pdf --disable-svg --disable-gobject --disable-interpreter \
  --disable-trace --disable-valgrind --disable-symbol-lookup --disable-gtk-doc --enable-pthread=no \
  >"$work/cairo.log" 2>&1
make -C src -j "$jobs" >>"$work/cairo.log" 2>&1
make -C src install >>"$work/cairo.log" 2>&1

# --- libsndfile (CMake) -----------------------------------------------------
cmake -S "$sndfile_source" -B "$work/sndfile-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
  -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF -DENABLE_CPACK=OFF >"$work/sndfile.log" 2>&1
ninja -C "$work/sndfile-build" -j "$jobs" install >>"$work/sndfile.log" 2>&1

# --- libspng (meson) ---------------------------------------------------------
# zlib is Debian's libz-mingw-w64-dev, in the cross compiler's own folders.
meson setup "$work/spng-build" "$spng_source" --cross-file "$here/mingw-w64-x86_64.meson" \
  --prefix "$prefix" --libdir lib --buildtype release -Ddefault_library=static --wrap-mode=nofallback \
  -Dbuild_examples=false >"$work/spng.log"
ninja -C "$work/spng-build" -j "$jobs" install >>"$work/spng.log"

# --- oneTBB (CMake) ---------------------------------------------------------
# Static, so that tessaly.exe carries its own pipeline scheduler and C++
# runtime together: an exception a stage throws is caught by the same runtime.
cmake -S "$tbb_source" -B "$work/tbb-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
  -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF -DTBBMALLOC_BUILD=OFF -DTBB_STRICT=OFF >"$work/tbb.log" 2>&1
ninja -C "$work/tbb-build" -j "$jobs" install >>"$work/tbb.log" 2>&1

# --- FFmpeg (its own configure) ----------------------------------------------
# The leader files must come out byte for byte as the Linux build's, which
# links Debian's own build of this very source: so Debian's patches must be
# in it (one of them reverts a change to FFV1's range coder), and its x86
# assembly too (nasm), so that the routines that run are those that run
# there, chosen by the same CPU. Some of FFmpeg's SIMD routines round
# otherwise than their C forms (FLAC's packets change with the CPU's
# features turned off), so a build with fewer of them could give other
# bytes, even where the files tested today come out the same without nasm.
# Only what tessaly uses: the encoders of .mov (ProRes, 24-bit PCM) and .mkv
# (FFV1, FLAC), the decoders, demuxers and parser that read them back for
# the sync check, the two muxers, the file protocol (the check opens files
# by name; render writes through its own partial file), swscale and
# swresample. No programs, no network, nothing found on the build machine.
if [[ ! -d $ffmpeg_source/.pc ]]; then
  echo "build-windows-deps: ffmpeg: Debian's patches are not in $ffmpeg_source;" \
    "its files could differ from the Linux build's" >&2
  trap - ERR
  exit 1
fi
mkdir -p "$work/ffmpeg-build"
cd "$work/ffmpeg-build"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' \
  "$ffmpeg_source/configure" --prefix="$prefix" --enable-cross-compile --target-os=mingw32 --arch=x86_64 \
  --cross-prefix=$triple- --cc=$triple-gcc-posix --enable-static --disable-shared --disable-autodetect \
  --disable-programs --disable-doc --disable-network --disable-debug --disable-everything \
  --disable-avdevice --disable-avfilter --disable-postproc \
  --enable-encoder=prores_aw,pcm_s24le,ffv1,flac --enable-decoder=prores,pcm_s24le,ffv1,flac \
  --enable-muxer=mov,matroska --enable-demuxer=mov,matroska --enable-parser=flac --enable-protocol=file \
  >"$work/ffmpeg.log" 2>&1
make -j "$jobs" >>"$work/ffmpeg.log" 2>&1
make install >>"$work/ffmpeg.log" 2>&1

rm -rf "$work"
echo "$built" >"$stamp"
echo "build-windows-deps: $libraries for $triple are in $prefix"
