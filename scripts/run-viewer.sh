#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Glimmora and shows a photo (the bundled sample when none
# is given). Only the viewer is built (no tests, no benchmark) and only its packages are installed.
# Without a display it runs the viewer on a virtual X server, saves a screenshot of the first frame
# and says where.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
headless=0
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=1
if [ $headless -eq 1 ]; then
  "$root/scripts/install-deps.sh" viewer screen
else
  "$root/scripts/install-deps.sh" viewer
fi
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMORA_BUILD_TESTS=OFF
viewer="$root/build/platform/qt/glimmora"
photo=$(realpath -m -- "${1:-$root/resources/sample.jpg}")

if [ $headless -eq 0 ]; then
  exec "$viewer" "$photo"
fi

# The e2e harness starts Xvfb on a free display, waits for the first frame to settle, saves it
# and ends everything it started.
shot="$root/build/screenshot.png"
python3 "$root/tests/e2e/harness.py" screenshot "$shot" 1920x1080 "$viewer" "$photo"
echo "No display here: ran the viewer on a virtual X server. Screenshot of the first frame: $shot"
