#!/usr/bin/env bash
# Cross-builds Glimmora for 64-bit Windows with MinGW-w64 and tests it under Wine:
#   scripts/build-windows.sh [--no-tests]
# Installs what it needs (Debian packages only), builds libjpeg-turbo, libyuv, lcms2 and the photo
# kinds' libraries (scripts/windows-format-deps.sh) from their Debian sources into
# build-windows/deps (kept, so a second run only rebuilds the viewer), then the core,
# its unit tests, glimmora.exe and the installer build-windows/glimmora/glimmora-setup.exe, all
# linked statically. The tests: the unit tests, glimmora.exe end to end on Xvfb, and the installer
# run silently, all under Wine in a prefix of its own (build-windows/wineprefix).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-windows"
deps="$out/deps"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

# --- Packages ---
packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev nasm wine wine64 cmake ninja-build
          googletest dpkg-dev xvfb xserver-xephyr xauth xdotool imagemagick python3 nsis e2fsprogs
          meson pkg-config)  # dav1d's build; the photo kinds' libraries found in the prefix
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# --- Dependency sources, through apt from the machine's own Debian mirror ---
# Adds deb-src entries mirroring the configured Debian ones (the distribution's own suites only),
# then fetches the sources the Debian packages are built from.
enable_source_entries() {
  local list=/etc/apt/sources.list.d/glimmora-deb-src.sources
  [ -f "$list" ] && return 0
  local entries
  entries=$(python3 - "$(. /etc/os-release && echo "$VERSION_CODENAME")" <<'PY'
import glob, re, sys
code = sys.argv[1]
out = []
# deb822 stanzas that carry this release's binary packages, repeated as source stanzas.
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = dict(re.findall(r"^([A-Za-z-]+):\s*(.*)$", stanza, re.M))
        if "deb" in fields.get("Types", "").split() and code in fields.get("Suites", "") \
                and fields.get("Enabled", "yes") != "no":
            fields["Types"] = "deb-src"
            out.append("\n".join(f"{k}: {v}" for k, v in fields.items()))
# One-line entries, written in the deb822 form.
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r"^deb\s+(\[[^]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)$", line.split("#")[0].strip())
        if m and code in m.group(3):
            entry = f"Types: deb-src\nURIs: {m.group(2)}\nSuites: {m.group(3)}\nComponents: {m.group(4)}"
            if m.group(1) and "signed-by=" in m.group(1):
                entry += "\nSigned-By: " + re.search(r"signed-by=(\S+?)\s*[]\s]", m.group(1)).group(1)
            out.append(entry)
print("\n\n".join(out))
PY
)
  if [ -z "$entries" ]; then
    echo "no Debian package source configured in /etc/apt: cannot fetch the dependency sources" >&2
    exit 1
  fi
  printf '%s\n' "$entries" | $sudo_cmd tee "$list" >/dev/null
  $sudo_cmd apt-get update -qq
}

# The newest source apt knows, else the release's own: a mirror may not serve the security
# archive's source files (here the newest libpng, libtiff, libheif, libde265, brotli and zlib
# answered 404 while their binaries install).
get_source() {  # get_source PACKAGE
  local release; release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  (cd "$deps/src" && { apt-get source -qq "$1" >/dev/null 2>&1 || apt-get source -qq "$1/$release" >/dev/null; })
}

fetch_source() {  # fetch_source PACKAGE -> prints the unpacked folder
  local package=$1 folder
  folder=$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
  if [ -z "$folder" ]; then
    get_source "$package" 2>/dev/null || {
      enable_source_entries
      get_source "$package"
    }
    folder=$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
  fi
  echo "$folder"
}

mkdir -p "$deps/src"
prefix="$deps/prefix"
started=$SECONDS

# --- libjpeg-turbo: static, with its SIMD code (nasm) ---
if [ ! -f "$prefix/lib/libjpeg.a" ] || [ ! -f "$prefix/lib/libturbojpeg.a" ]; then
  src=$(fetch_source libjpeg-turbo)
  cmake -S "$src" -B "$deps/build-jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=ON -DREQUIRE_SIMD=ON -DWITH_JAVA=OFF >/dev/null
  cmake --build "$deps/build-jpeg" -j2 >/dev/null
  cmake --install "$deps/build-jpeg" >/dev/null
  echo "libjpeg-turbo built after $((SECONDS - started))s"
fi

# --- libyuv: the static library only ---
if [ ! -f "$prefix/lib/libyuv.a" ]; then
  src=$(fetch_source libyuv)
  cmake -S "$src" -B "$deps/build-yuv" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$deps/build-yuv" -j2 --target yuv >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/build-yuv/libyuv.a" "$prefix/lib/"
  cp -r "$src/include/." "$prefix/include/"
  echo "libyuv built after $((SECONDS - started))s"
fi

# --- lcms2 (colour management): the static library and its headers, from Debian's source ---
if [ ! -f "$prefix/lib/liblcms2.a" ]; then
  src=$(fetch_source lcms2)
  rm -rf "$deps/build-lcms2"
  mkdir -p "$deps/build-lcms2"
  (cd "$deps/build-lcms2" &&
    "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" --enable-static --disable-shared \
      --without-jpeg --without-tiff --without-zlib CC=x86_64-w64-mingw32-gcc-posix >/dev/null &&
    make -j2 -C src >/dev/null && make -C src install >/dev/null && make -C include install >/dev/null)
  echo "lcms2 built after $((SECONDS - started))s"
fi

# --- PNG, WebP, GIF, TIFF, HEIF/AVIF and JPEG XL: their libraries (scripts/windows-format-deps.sh) ---
source "$root/scripts/windows-format-deps.sh"
build_format_deps

# --- GoogleTest from the Debian sources in /usr/src/googletest ---
if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$deps/build-gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
    -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$deps/build-gtest" -j2 >/dev/null
  cmake --install "$deps/build-gtest" >/dev/null
  echo "googletest built after $((SECONDS - started))s"
fi

# --- The viewer ---
cmake -S "$root" -B "$out/glimmora" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DGLIMMORA_BUILD_PROGRAM=ON -DGLIMMORA_WINEPREFIX="$out/wineprefix" >/dev/null
cmake --build "$out/glimmora" -j2
echo "windows build done after $((SECONDS - started))s"

[ "$run_tests" -eq 1 ] || exit 0

# --- Unit and end-to-end tests under Wine, in a prefix of their own ---
export WINEPREFIX="$out/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
# The Wine server and the prefix's services (services.exe, explorer.exe, winedevice.exe...) keep
# the standard error of the program that started them open until they end. Started by a test
# program, they would hold ctest's pipe of that test, which then never ends (until the time
# limit) although its program has. So one server is started here, persistent, and the services
# with it, all with their output on /dev/null, before any test; and ended whatever happens.
# The services include the desktop process (explorer.exe /desktop), which picks the graphics
# driver for every program of the server: started with no X display, it picks none, and the next
# program's windows are never made; and its screen's size is the screen size every program of
# the server sees. It gets an X server of its own for the whole session, of the size of the
# end-to-end tests' screens (tests/e2e/test_wine.py), which show their windows on screens of
# their own. Its monitors are every program's too: two of 1024x768 side by side, the left one the
# primary. Wine 8 reads monitors from RandR whenever the server has it, and finds one on Xvfb and
# on Xorg's dummy driver whatever their layout; without RandR it reads Xinerama's heads. So the
# desktop's server is Xephyr with two screens joined by Xinerama and no RandR, shown in an Xvfb.
wineserver -k >/dev/null 2>&1 || true   # a server left by an earlier run or by wineboot
wineserver -w >/dev/null 2>&1 || true
desktop_xvfb="" desktop_xephyr=""
end_session() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  [ -z "$desktop_xephyr" ] || kill "$desktop_xephyr" 2>/dev/null || true
  [ -z "$desktop_xvfb" ] || kill "$desktop_xvfb" 2>/dev/null || true
}
trap end_session EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1 || true  # wineboot's server ends once idle: the next one persists
  echo "wine prefix made after $((SECONDS - started))s"
fi
# Two drives without a recycle bin, as Wine reports a drive's type from its registry: N: a network
# share, R: a removable disk, each a folder of build-windows/wine-drives. Wine reads the types when
# the prefix's services start, so they are written before the session begins, once per prefix.
for drive in n:network r:removable; do
  letter=${drive%%:*} kind=${drive#*:}
  mkdir -p "$out/wine-drives/$kind"
  ln -sfn "$out/wine-drives/$kind" "$WINEPREFIX/dosdevices/$letter:"
done
if ! grep -q '^"n:"="network"' "$WINEPREFIX/system.reg" || ! grep -q '^"r:"="floppy"' "$WINEPREFIX/system.reg"; then
  wine reg add 'HKLM\Software\Wine\Drives' /v n: /d network /f </dev/null >/dev/null 2>&1
  wine reg add 'HKLM\Software\Wine\Drives' /v r: /d floppy /f </dev/null >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1 || true
fi
start_x_server() {  # start_x_server VARIABLE COMMAND...: runs it, sets VARIABLE to its display
  local result=$1 display_file
  shift
  display_file=$(mktemp)
  "$@" -displayfd 3 3>"$display_file" </dev/null >/dev/null 2>&1 &
  started_x_server=$!
  for _ in $(seq 200); do [ -s "$display_file" ] && break; sleep 0.1; done
  printf -v "$result" ':%s' "$(tr -d '\n' <"$display_file")"
  rm -f "$display_file"
  [ "${!result}" != ":" ] || { echo "$1 did not start" >&2; exit 1; }
}
start_x_server host_display Xvfb -nolisten tcp -screen 0 2048x768x24
desktop_xvfb=$started_x_server
DISPLAY=$host_display start_x_server desktop_display Xephyr -nolisten tcp +xinerama -extension RANDR \
  -screen 1024x768+0+0 -screen 1024x768+1024+0
desktop_xephyr=$started_x_server
wineserver -p </dev/null >/dev/null 2>&1
DISPLAY="$desktop_display" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# Each run keeps its ctest logs (every test's whole output) in build-windows/test-logs/RUN; a
# failure names them.
logs="$out/test-logs/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
status=0
run_ctest() {  # run_ctest NAME ARGS...
  local name=$1
  shift
  if ! (cd "$out/glimmora" && ctest --output-on-failure --output-log "$logs/$name.log" "$@"); then
    status=1
    echo "windows $name tests failed: the whole log is $logs/$name.log" >&2
  fi
}
# The unit tests side by side, then the programs on screen one at a time: Wine keeps one
# foreground window for all the programs of a server.
run_ctest unit -j2 -L unit
run_ctest e2e -L e2e
echo "windows tests done after $((SECONDS - started))s"
exit $status
