#!/usr/bin/env bash
# Builds the game for the browser (the `web` preset: WebAssembly and WebGL 2 with Debian's
# emscripten, into build-web/site) and serves it on http://127.0.0.1:8080/ until stopped
# with Ctrl-C. Installs what is missing of the packages' groups build and web first (no
# browser: the browser tests' Chromium is scripts/test.sh's), and builds the site alone,
# none of the web build's test programs. The configure sets up the web tests all the
# same: they need nothing at configure time beyond python3, which emscripten brings.
#   bash scripts/web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build web
cmake --preset web
cmake --build --preset web -j2 --target nedor_site
echo "web.sh: serving build-web/site on http://127.0.0.1:8080/ (Ctrl-C stops)"
exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build-web/site
