#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing nedOr need, and only
# those that are missing: on a machine that has them all, nothing is fetched. Needs root
# (or sudo) only when something is missing. Called by play.sh and test.sh.
set -euo pipefail

NEDOR_PACKAGES=(
  # building
  build-essential cmake ninja-build pkg-config
  libglfw3-dev libglew-dev libpng-dev zlib1g-dev libgl-dev libegl-dev libgl1-mesa-dri libx11-dev
  libxrandr-dev  # GLFW's native X11 header includes it: the window reads its frame from the window tree
  libgtest-dev libbenchmark-dev libpcg-cpp-dev
  # the glyph-strip generator
  libfreetype-dev fonts-comfortaa
  # the sanitizer build (llvm-14 brings the symbolizer for readable reports)
  clang libclang-rt-14-dev llvm-14
  # the OpenGL and end-to-end tests: an X server without a screen (xauth for xvfb-run),
  # input, window information and screenshots
  xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  # a small window manager for the window-event tests
  twm
  # the web build: Debian's emscripten (its clang, lld, binaryen and the acorn parser its
  # JavaScript optimiser needs) with its prebuilt system libraries; headless Chromium with
  # software WebGL 2 for the browser tests
  emscripten chromium
  # the install checks and the Debian package: the menu entry's and the metainfo's
  # validators, the manual page's renderers, dpkg-shlibdeps (dpkg-dev) and file for CPack,
  # Debian's checker of packages, and the reader of copyright files and changelogs
  desktop-file-utils appstream groff-base man-db dpkg-dev file lintian python3-debian
)

missing=()
for package in "${NEDOR_PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#NEDOR_PACKAGES[@]} packages are installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "install-deps: missing packages (${missing[*]}) and not root: run this script as root or with sudo" >&2
    exit 1
  fi
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "${missing[@]}" </dev/null
