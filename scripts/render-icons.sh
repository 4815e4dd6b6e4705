#!/usr/bin/env bash
# Renders the icon's PNG sizes from packaging/icons/glimmora.svg (needs rsvg-convert, Debian's
# librsvg2-bin). The PNGs are committed so that building the viewer needs no SVG renderer; run this
# after changing the SVG. The window's own icon, resources/icon.png, is the 32-pixel render.
#   render-icons.sh [OUTDIR]   # OUTDIR (default packaging/icons) gets NN.png and icon.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/packaging/icons/glimmora.svg"
out=${1:-}
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$svg" --output "${out:-$root/packaging/icons}/$size.png"
done
if [ -n "$out" ]; then
  cp "$out/32.png" "$out/icon.png"
else
  cp "$root/packaging/icons/32.png" "$root/resources/icon.png"
fi
