#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Glimmora and shows a photo (the bundled sample when none
# is given). Without a display it starts a virtual X server, saves a screenshot of the first frame
# and says where.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release
viewer="$root/build/platform/qt/glimmora"
photo=${1:-"$root/resources/sample.jpg"}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$viewer" "$photo"
fi

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display "$viewer" "$photo" &
viewer_pid=$!
sleep 3
shot="$root/build/screenshot.png"
DISPLAY=$display import -window root "$shot"
DISPLAY=$display xdotool key alt+F4 || true
wait "$viewer_pid" || true
echo "No display here: ran the viewer on a virtual X server. Screenshot of the first frame: $shot"
