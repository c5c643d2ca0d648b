#!/usr/bin/env bash
# Installs what the project needs, builds, and runs the client on the demo tree: in a window when
# there is a display, otherwise offscreen for a few seconds, leaving a screenshot in build/demo.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${TULSK_BUILD_DIR:-$root/build}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/tulsk" --resources "$root/examples/demo" --display window "$@"
else
  "$build/bin/tulsk" --resources "$root/examples/demo" --display offscreen --frames 300 \
    --screenshot "$build/demo.png" "$@"
  echo "screenshot: $build/demo.png"
fi
