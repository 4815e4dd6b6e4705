#!/usr/bin/env bash
# Remakes the JPEG fuzz target's seed corpus: small files (cjpeg, from an ImageMagick picture),
# one for each way the decoder is driven.
set -euo pipefail
cd "$(dirname "$0")/corpus/jpeg"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 29x21 -seed 5 plasma:fractal "$tmp/src.ppm"
cjpeg -quality 85 -sample 2x2 "$tmp/src.ppm" > baseline_420.jpg
cjpeg -quality 85 -sample 2x2 -progressive "$tmp/src.ppm" > progressive_420.jpg
cjpeg -quality 85 -grayscale "$tmp/src.ppm" > grey.jpg
cjpeg -quality 85 -sample 1x1 "$tmp/src.ppm" > baseline_444.jpg
cjpeg -quality 85 -sample 2x1 -restart 1B "$tmp/src.ppm" > restart_422.jpg
cjpeg -quality 85 -arithmetic "$tmp/src.ppm" > arithmetic.jpg
cjpeg -quality 85 -arithmetic -progressive "$tmp/src.ppm" > arithmetic_progressive.jpg
cjpeg -quality 85 -progressive "$tmp/src.ppm" > "$tmp/whole.jpg"
head -c "$(( $(stat -c %s "$tmp/whole.jpg") / 2 ))" "$tmp/whole.jpg" > truncated_progressive.jpg
