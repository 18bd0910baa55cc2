#!/usr/bin/env bash
# Installs what is missing of what the game needs (the packages' groups build and play:
# no test, web or packaging tools), builds the game alone in build/ (the `play` preset:
# no tests, benchmarks or tools) and starts it in the current display.
#   bash scripts/play.sh
# Run it as yourself: only the package installation asks for root (through sudo, unless
# you are root).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build play
cmake --preset play
cmake --build --preset play -j2 --target nedor

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty); without a desktop, run it in a virtual one: xvfb-run -s '-screen 0 1024x900x24' build/nedor" >&2
  exit 1
fi

# Started under sudo anyway, the build runs as root, but the game runs as the user who
# owns the desktop session (with that user's home, where the display's key usually is),
# so the display lets it in.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] &&
   runuser -u "$SUDO_USER" -- test -x build/nedor 2>/dev/null; then
  exec runuser -u "$SUDO_USER" -- build/nedor
fi
exec build/nedor
