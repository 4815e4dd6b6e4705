#!/usr/bin/env bash
# Seeds the library decoders' fuzz corpora (corpus/png, webp, gif, tiff, heif, avif, jxl) with the
# decoders' fixtures, every variant and hostile file of each kind, except the JPEG XL bomb, which
# only slows a run down.
set -euo pipefail
cd "$(dirname "$0")"
fixtures=../tests/fixtures/formats
for kind in png webp gif tiff heif avif jxl; do
  rm -rf "corpus/$kind"
  mkdir -p "corpus/$kind"
done
for f in "$fixtures"/*; do
  name=$(basename "$f")
  case "$name" in
    jxl_bomb.jxl) ;;
    png_*) cp "$f" corpus/png/ ;;
    webp_*) cp "$f" corpus/webp/ ;;
    gif_*) cp "$f" corpus/gif/ ;;
    tiff_*) cp "$f" corpus/tiff/ ;;
    heic_*) cp "$f" corpus/heif/ ;;
    avif_*) cp "$f" corpus/avif/ ;;
    jxl_*) cp "$f" corpus/jxl/ ;;
  esac
done
