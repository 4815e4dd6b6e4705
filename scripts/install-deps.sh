#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Glimmora needs.
set -euo pipefail
packages=(
  build-essential cmake ninja-build clang libclang-rt-14-dev
  qt6-base-dev libturbojpeg0-dev libjpeg62-turbo-dev libyuv-dev libgtest-dev
  xvfb xauth xdotool imagemagick libimage-exiftool-perl libjpeg-turbo-progs
  fonts-dejavu-core qt6-qpa-plugins x11-utils python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
