# The libraries of the photo kinds beyond JPEG and bitmaps, cross-built for the Windows build:
# sourced by scripts/build-windows.sh, whose variables (deps, prefix, toolchain) and fetch_source
# it uses. Each comes from its Debian source package, is built static with MinGW-w64 into the
# prefix with only what the viewer decodes, and only when the prefix does not hold it yet.
#   build_format_deps   all of them, in the order they need each other
# Each build's output is kept in build-windows/deps/logs/NAME.log and shown when it fails; each
# says how long it took.

format_deps_triple=x86_64-w64-mingw32

# Runs a command with its output in the library's log; shows the log's end when it fails.
format_deps_run() {  # format_deps_run NAME COMMAND...
  local name=$1; shift
  mkdir -p "$deps/logs"
  if ! "$@" >>"$deps/logs/$name.log" 2>&1; then
    echo "building $name failed: $*" >&2
    tail -n 40 "$deps/logs/$name.log" >&2
    return 1
  fi
}

# Configures, builds and installs a CMake project into the prefix, static and optimised, its own
# dependencies found in the prefix only (pkg-config included: the toolchain file points it there).
format_deps_cmake() {  # format_deps_cmake NAME SOURCE [TARGET...] -- [CMAKE OPTION...]
  local name=$1 src=$2 build="$deps/build-$1"; shift 2
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=(--target "$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  rm -rf "$build"
  format_deps_run "$name" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF "$@"
  format_deps_run "$name" cmake --build "$build" -j2 "${targets[@]}"
  # A project built by targets is installed by its caller, who knows which files are wanted.
  [ ${#targets[@]} -gt 0 ] || format_deps_run "$name" cmake --install "$build"
}

# Writes a pkg-config file into the prefix, for a library whose own build makes none (or none
# that names its static library).
format_deps_pc() {  # format_deps_pc NAME VERSION LIBS [REQUIRES [CFLAGS]]
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1, static, for the Windows build of Glimmora
Version: $2
Requires.private: ${4:-}
Libs: -L\${libdir} $3
Cflags: -I\${includedir} ${5:-}
EOF
}

format_deps_timed() {  # format_deps_timed NAME FUNCTION: runs it and says how long it took
  local began=$SECONDS
  rm -f "$deps/logs/$1.log"
  "$2"
  echo "$1 built in $((SECONDS - began))s"
}

# zlib: Debian's source has no win32 makefile and its configure refuses MinGW, so CMake builds
# the static library alone (its shared one is skipped); installed as libz.a, which is the name
# libpng and libtiff look for.
format_deps_zlib() {
  local src; src=$(fetch_source zlib)
  format_deps_cmake zlib "$src" zlibstatic --
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"
  cp "$src/zlib.h" "$deps/build-zlib/zconf.h" "$prefix/include/"
  format_deps_pc zlib "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")" -lz
}

# libpng: the static library; no tools or tests. Its SSE2 filters stay on.
format_deps_png() {
  local src; src=$(fetch_source libpng1.6)
  format_deps_cmake png "$src" -- -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
}

# giflib: its makefile builds a Linux shared library, so the library's own sources are compiled
# directly (the list its makefile gives), and a pkg-config file written as Debian's.
format_deps_gif() {
  local src build="$deps/build-gif"; src=$(fetch_source giflib)
  rm -rf "$build" && mkdir -p "$build" "$prefix/lib" "$prefix/include"
  local objects=()
  for file in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    format_deps_run gif "$format_deps_triple-gcc-posix" -O2 -Wa,-muse-unaligned-vector-move -c "$src/$file.c" \
      -o "$build/$file.o"
    objects+=("$build/$file.o")
  done
  format_deps_run gif "$format_deps_triple-ar" rcs "$build/libgif.a" "${objects[@]}"
  cp "$build/libgif.a" "$prefix/lib/"
  cp "$src/gif_lib.h" "$prefix/include/"
  format_deps_pc libgif "$(cd "$src" && ./getversion)" -lgif
}

# libwebp: the decoder and the demuxer (animations' first frame, the EXIF and ICC chunks); the
# encoder comes along (libwebp is one library), no tools, no mux library, threads on.
format_deps_webp() {
  local src; src=$(fetch_source libwebp)
  format_deps_cmake webp "$src" -- -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
    -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
    -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
}

# libtiff: the built-in codecs a photo uses (none, LZW, PackBits), Deflate through zlib, and
# JPEG through the libjpeg-turbo already in the prefix (it costs no extra build). Off: Old JPEG
# (the obsolete pre-1995 form), the fax, ThunderScan, NeXT, LogLuv and Pixar codecs, and every
# library this build does not have (JBIG, LERC, LZMA, ZSTD, WebP, libdeflate); no tools, C++
# interface, tests or documents.
format_deps_tiff() {
  local src; src=$(fetch_source tiff)
  format_deps_cmake tiff "$src" -- -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
    -Dcxx=OFF -Dzlib=ON -Djpeg=ON -Dold-jpeg=OFF -Djpeg12=OFF -Dccitt=OFF -Dthunder=OFF -Dnext=OFF \
    -Dlogluv=OFF -Dmdi=OFF -Dpixarlog=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
    -Dlibdeflate=OFF -Dtiff-opengl=OFF -Dsphinx=OFF
}

# libde265: the HEVC decoder library with its SSE code; no example decoder, no encoder, no SDL.
format_deps_de265() {
  local src; src=$(fetch_source libde265)
  format_deps_cmake de265 "$src" -- -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
}

# dav1d: the AV1 decoder, 8 and 10/12-bit, with its assembly (nasm); built by meson with a cross
# file for the same compiler and flags as the toolchain file's. No tools, examples or tests.
format_deps_dav1d() {
  local src build="$deps/build-dav1d"; src=$(fetch_source dav1d)
  rm -rf "$build" && mkdir -p "$build"
  cat >"$build/cross.txt" <<EOF
[binaries]
c = '$format_deps_triple-gcc-posix'
cpp = '$format_deps_triple-g++-posix'
ar = '$format_deps_triple-ar'
strip = '$format_deps_triple-strip'
windres = '$format_deps_triple-windres'
nasm = 'nasm'

[built-in options]
c_args = ['-Wa,-muse-unaligned-vector-move']

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
  format_deps_run dav1d meson setup "$build/out" "$src" --cross-file "$build/cross.txt" --prefix "$prefix" \
    --libdir lib --buildtype release --default-library static -Denable_tools=false -Denable_examples=false \
    -Denable_tests=false -Denable_docs=false
  format_deps_run dav1d ninja -C "$build/out" -j2
  format_deps_run dav1d ninja -C "$build/out" install
}

# libheif: HEIC through libde265 and AVIF through dav1d, both built in (no plugin loading); no
# encoders (x265, aom, rav1e, SVT-AV1), no examples, no gdk-pixbuf loader.
format_deps_heif() {
  local src; src=$(fetch_source libheif)
  format_deps_cmake heif "$src" -- -DWITH_LIBDE265=ON -DWITH_LIBDE265_PLUGIN=OFF -DWITH_DAV1D=ON \
    -DWITH_DAV1D_PLUGIN=OFF -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF -DWITH_RAV1E=OFF \
    -DWITH_SvtEnc=OFF -DWITH_EXAMPLES=OFF -DENABLE_PLUGIN_LOADING=OFF -DWITH_DEFLATE_HEADER_COMPRESSION=OFF
  grep -q "dav1d" "$prefix/lib/pkgconfig/libheif.pc" && grep -q "libde265" "$prefix/lib/pkgconfig/libheif.pc" || {
    echo "libheif was built without libde265 or dav1d" >&2; return 1; }
}

# highway: the SIMD library JPEG XL's decoder dispatches through; the library alone.
format_deps_highway() {
  local src; src=$(fetch_source highway)
  format_deps_cmake highway "$src" -- -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_TESTS=OFF
}

# brotli: its CMake builds shared libraries always, beside the static ones (named -static), and
# its pkg-config files name the shared ones; so the static targets alone are built and installed
# under the plain names. The encoder is there only because libjxl's build asks for it.
format_deps_brotli() {
  local src build="$deps/build-brotli"; src=$(fetch_source brotli)
  format_deps_cmake brotli "$src" brotlicommon-static brotlidec-static brotlienc-static -- -DBROTLI_DISABLE_TESTS=ON
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  local lib
  for lib in brotlicommon brotlidec brotlienc; do
    cp "$build/lib$lib-static.a" "$prefix/lib/lib$lib.a"
  done
  cp -r "$src/c/include/brotli" "$prefix/include/"
  local version; version=$(sed -n 's/.*BROTLI_VERSION 0x\([0-9a-fA-F]*\).*/\1/p' "$src/c/common/version.h")
  version=$((16#${version:0:1})).$((16#${version:1:3})).$((16#${version:4:3}))
  format_deps_pc libbrotlicommon "$version" -lbrotlicommon
  format_deps_pc libbrotlidec "$version" -lbrotlidec libbrotlicommon
  format_deps_pc libbrotlienc "$version" -lbrotlienc libbrotlicommon
}

# libjxl: its decoder library alone (libjxl_dec: the JxlDecoder calls, no encoder, which is more
# than half of libjxl's build) and its thread runner, installed by hand because its CMake writes
# pkg-config files only beside shared libraries; libjxl.pc names the decoder library. The decoder
# needs no colour management (the viewer asks for no profile conversion), but the configure step
# looks for it: lcms2, already in the prefix (Debian's source leaves out skcms, the other choice).
# No tools, examples, benchmark, plugins, JNI, manual pages or tests; no sjpeg or OpenEXR.
format_deps_jxl() {
  local src build="$deps/build-jxl"; src=$(fetch_source jpeg-xl)
  # lcms2's build above installs no pkg-config file; libjxl's configure step asks for one.
  if [ ! -f "$prefix/lib/pkgconfig/lcms2.pc" ]; then
    local lcms; lcms=$(sed -n 's/^#define LCMS_VERSION *\([0-9]*\).*/\1/p' "$prefix/include/lcms2.h")
    format_deps_pc lcms2 "$((lcms / 1000)).$((lcms % 1000 / 10))" -llcms2
  fi
  format_deps_cmake jxl "$src" jxl_dec-static jxl_threads-static -- -DJPEGXL_ENABLE_TOOLS=OFF \
    -DJPEGXL_ENABLE_EXAMPLES=OFF -DJPEGXL_ENABLE_BENCHMARK=OFF -DJPEGXL_ENABLE_FUZZERS=OFF \
    -DJPEGXL_ENABLE_DEVTOOLS=OFF -DJPEGXL_ENABLE_PLUGINS=OFF -DJPEGXL_ENABLE_VIEWERS=OFF -DJPEGXL_ENABLE_JNI=OFF \
    -DJPEGXL_ENABLE_DOXYGEN=OFF -DJPEGXL_ENABLE_MANPAGES=OFF -DJPEGXL_ENABLE_SJPEG=OFF \
    -DJPEGXL_ENABLE_OPENEXR=OFF -DJPEGXL_ENABLE_TCMALLOC=OFF -DJPEGXL_ENABLE_SKCMS=OFF \
    -DJPEGXL_FORCE_SYSTEM_LCMS2=ON -DJPEGXL_FORCE_SYSTEM_BROTLI=ON -DJPEGXL_FORCE_SYSTEM_HWY=ON \
    -DJPEGXL_ENABLE_COVERAGE=OFF -DJPEGXL_WARNINGS_AS_ERRORS=OFF
  mkdir -p "$prefix/include/jxl"
  cp "$src"/lib/include/jxl/*.h "$build"/lib/include/jxl/*.h "$prefix/include/jxl/"
  cp "$build/lib/libjxl_dec.a" "$build/lib/libjxl_threads.a" "$prefix/lib/"
  local version; version=$(sed -n 's/^#define JPEGXL_\(MAJOR\|MINOR\|PATCH\)_VERSION \([0-9]*\).*/\2/p' \
    "$build/lib/include/jxl/version.h" | paste -sd.)
  format_deps_pc libjxl "$version" -ljxl_dec "libhwy libbrotlidec" -DJXL_STATIC_DEFINE
  format_deps_pc libjxl_threads "$version" -ljxl_threads "" -DJXL_THREADS_STATIC_DEFINE
}

build_format_deps() {
  local lib pc
  # Each library with the pkg-config file that shows it installed; the order is the order they
  # need each other in (libpng and libtiff need zlib, libheif libde265 and dav1d, libjxl
  # highway and brotli).
  for lib in zlib:zlib png:libpng16 gif:libgif webp:libwebpdemux tiff:libtiff-4 de265:libde265 \
             dav1d:dav1d heif:libheif highway:libhwy brotli:libbrotlienc jxl:libjxl_threads; do
    pc="$prefix/lib/pkgconfig/${lib#*:}.pc"
    if [ ! -f "$pc" ]; then format_deps_timed "${lib%%:*}" "format_deps_${lib%%:*}"; fi
  done
}
