#!/usr/bin/env bash
# Installs the Debian packages that Glimmora needs, by purpose:
#   install-deps.sh            everything: what scripts/test.sh needs (tests, fuzzing, packaging)
#   install-deps.sh viewer     only building and running the viewer
#   install-deps.sh screen     a virtual screen and a screenshot tool, for the viewer without a display
# Sets can be combined (install-deps.sh viewer screen).
set -euo pipefail
viewer=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libturbojpeg0-dev libjpeg62-turbo-dev libyuv-dev liblcms2-dev libxcb1-dev fonts-dejavu-core
  # the other photo kinds' libraries: PNG, WebP (with its demuxer), GIF, TIFF, HEIF and AVIF
  # (libheif decodes HEVC through libde265 and AV1 through dav1d), JPEG XL
  libpng-dev libwebp-dev libgif-dev libtiff-dev libheif-dev libjxl-dev
  qt6-wayland  # Qt's Wayland platform: native on a Wayland desktop, not through Xwayland
)
screen=(xvfb xdotool imagemagick python3)
test=(
  "${viewer[@]}" "${screen[@]}"
  clang libclang-rt-14-dev libgtest-dev
  libxtst-dev  # the action latency benchmark
  # colour tests: real ICC profiles (icc-profiles-free; ghostscript's set comes with imagemagick)
  icc-profiles-free ghostscript
  xauth libimage-exiftool-perl libjpeg-turbo-progs qt6-qpa-plugins x11-utils
  # each photo kind's own tools: the fixtures' encoders and the tests' reference decoders
  # (cwebp/dwebp/webpmux, heif-enc/heif-convert, avifenc, cjxl/djxl, tiff2rgba, pngtopam)
  webp libheif-examples libavif-bin libjxl-tools libtiff-tools netpbm
  libspng-dev  # the benchmark's second PNG library, measured against libpng
  xclip  # the path Ctrl+C copies, read back from the X clipboard
  # the viewer on a headless Wayland compositor: sway, keys typed by wtype, screenshots by grim
  sway wtype grim
  # two monitors for the end-to-end tests: Xorg's dummy driver and xrandr (Xvfb reports one)
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # packaging checks: the .deb's dependencies, desktop entry, AppStream data, man page, icon renders
  dpkg-dev desktop-file-utils appstream groff-base librsvg2-bin
)
[ $# -gt 0 ] || set -- test
packages=()
# The viewer and its screen need nothing that their packages merely recommend (GTK themes for Qt,
# Ghostscript, systemd: a third of the packages); the test set keeps apt's usual choice.
apt_options=(--no-install-recommends)
for set_name in "$@"; do
  case $set_name in
    viewer) packages+=("${viewer[@]}") ;;
    screen) packages+=("${screen[@]}") ;;
    test) packages+=("${test[@]}"); apt_options=() ;;
    *) echo "install-deps.sh: unknown set '$set_name' (viewer, screen, test)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${apt_options[@]}" "${missing[@]}"
fi
