#!/usr/bin/env bash
# Times a step to the next photo and back, Rotate, Fill Screen, a Ctrl+arrow pan step and the
# full-size view (the left button held mid-screen) of a 6000 x 4000 JPEG, and the peak memory of
# each run, on a private 1920 x 1080 Xvfb display, next to the bare decode of the same photo:
#   bench/action_latency.sh BUILD_DIR PHOTO [RUNS]
# BUILD_DIR is a build with the benchmark (glimmora_action_latency, built when the X11 and XTest
# headers are there). PHOTO: any large JPEG, such as the latency kit's a.jpg.
set -euo pipefail
build=$(cd "$1" && pwd)
photo=$(realpath "$2")
runs=${3:-7}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
# Settings whose first byte hides the start-up hint; the last one is Fill Screen.
mkdir -p "$work/fit" "$work/fill"
printf '\001\000\000\000\000\000\000\000\000\000\000\000\000' >"$work/fit/Exif.dta"
printf '\001\000\000\000\000\000\000\000\000\000\000\000\001' >"$work/fill/Exif.dta"
viewer="$build/platform/qt/glimmora"
for action in step rotate fill pan full; do
  settings=$work/fit
  [ "$action" = pan ] && settings=$work/fill
  DISPLAY=$display "$build/bench/glimmora_action_latency" -r "$runs" "$action" -- \
    env GLIMMORA_INSTALL_DIR="$settings" "$viewer" "$photo" | tail -n 1
done
# The bare decode of the same photo, for the ratios: the latency kit's floor program when FLOOR
# names it (its bin/floor).
if [ -n "${FLOOR:-}" ]; then "$FLOOR" -s 1920x1080 "$photo"; fi
