#!/usr/bin/env bash
# Builds Quillora (release) and starts it. Installs what it needs first.
# Extra arguments go to the app, e.g. --screenshot shot.png --screenshot-delay 4000.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running offscreen. Add --screenshot shot.png to save a picture of the window."
  export QT_QPA_PLATFORM=offscreen
fi
exec build/release/Sources/App/quillora "$@"
