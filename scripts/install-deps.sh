#!/usr/bin/env bash
# Installs the Debian 12 packages of the named groups, and only those that are missing:
# on a machine that has them all, nothing is fetched. Needs root (or sudo) only when
# something is missing.
#   bash scripts/install-deps.sh [--list] [GROUP...]
#     --list   prints the packages of the groups, one a line, and installs nothing
#     build    what every build needs, native and web: compiler, CMake, Ninja, libpng, PCG
#     play     the desktop game: GLFW, GLEW, OpenGL, EGL, X11 and Mesa's drivers
#     web      the browser build beyond `build`: Debian's emscripten
#     test     every test tier, the benchmarks and the developer tools (the browser
#              tests' Chromium, Firefox and WebKitGTK too)
#     arm64    the arm64 tier: Debian's cross compiler, the arm64 libraries its tests link
#              and run with (multiarch: the script adds the arm64 architecture to dpkg's
#              when this group is asked for and the machine lacks it), and qemu to run them
#     package  the install checks and the Debian package
#     all      every group (also what no argument means)
# play.sh asks for `build play`, web.sh for `build web`, test.sh for every group.
set -euo pipefail

NEDOR_GROUPS=(build play web test arm64 package)

# Every package once, in the group that needs it: a group's name, then its packages;
# what follows a # is a comment.
NEDOR_PACKAGES=$(cat <<'EOF'
build    build-essential cmake ninja-build pkg-config
build    libpng-dev zlib1g-dev
# the random source's generator (header only), in the desktop and in the web build
build    libpcg-cpp-dev

play     libglfw3-dev libglew-dev libgl-dev libegl-dev libgl1-mesa-dri libx11-dev
# GLFW's native X11 header includes it: the window reads its frame from the window tree
play     libxrandr-dev
# the X server scales a smaller drawing to the window where the renderer's scaling costs more
play     libxrender-dev

# the web build: Debian's emscripten (its clang, lld, binaryen, Node.js and the acorn
# parser its JavaScript optimiser needs) with its prebuilt system libraries; its compiler
# driver is Python, so this group has python3 (web.sh's server, the web tests' runner);
# zopflipng optimises the site's icons without loss
web      emscripten zopfli

test     libgtest-dev libbenchmark-dev
# the glyph-strip generator
test     libfreetype-dev fonts-comfortaa
# the sanitizer build (llvm-14 brings the symbolizer for readable reports)
test     clang libclang-rt-14-dev llvm-14
# the code's form and clang-tidy's checks (scripts/lint.sh)
test     clang-format-14 clang-tidy-14
# the OpenGL and end-to-end tests: an X server without a screen (xauth for xvfb-run),
# input, window information and screenshots, and the tests' runner
test     xvfb xauth xdotool x11-utils x11-apps imagemagick python3
# a small window manager for the window-event tests
test     twm
# the browser tests: headless Chromium with software WebGL 2 (never needed to build or
# serve the web build); npm installs the page's audit (Lighthouse, pinned in tests/web/audit)
test     chromium npm
# the page in the other engines: Firefox, driven over WebDriver BiDi by a WebSocket client,
# and WebKitGTK's browser through its WebDriver, by Selenium
test     firefox-esr python3-websocket webkit2gtk-driver python3-selenium

# the arm64 tier (the arm64 preset): the cross compiler, the arm64 libraries through
# multiarch (each architecture's package beside the machine's own), and qemu's user
# emulation, which runs each arm64 test program on this machine
arm64    g++-aarch64-linux-gnu libpng-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64 libstdc++6:arm64
arm64    qemu-user-static

# the install checks and the Debian package: the menu entry's and the metainfo's
# validators, the manual page's renderers, dpkg-shlibdeps (dpkg-dev) and file for CPack,
# Debian's checker of packages, and the reader of copyright files and changelogs
package  desktop-file-utils appstream groff-base man-db dpkg-dev file lintian python3-debian
EOF
)

usage() {
  echo "usage: bash scripts/install-deps.sh [--list] [GROUP...]   groups: ${NEDOR_GROUPS[*]}, or all (the default)"
}

is_group() {
  local name
  for name in "${NEDOR_GROUPS[@]}"; do
    [ "$1" = "$name" ] && return 0
  done
  return 1
}

# The groups asked for, each once, in the order of NEDOR_GROUPS.
declare -A wanted=()
list_only=0
if [ "${1:-}" = --list ]; then
  list_only=1
  shift
fi
if [ $# -eq 0 ]; then
  set -- all
fi
for argument in "$@"; do
  case "$argument" in
    -h|--help) usage; exit 0 ;;
    all) for group in "${NEDOR_GROUPS[@]}"; do wanted[$group]=1; done ;;
    *)
      if ! is_group "$argument"; then
        echo "install-deps: unknown group '$argument' (the groups: ${NEDOR_GROUPS[*]}, or all)" >&2
        exit 2
      fi
      wanted[$argument]=1 ;;
  esac
done
asked=()
for group in "${NEDOR_GROUPS[@]}"; do
  [ -n "${wanted[$group]:-}" ] && asked+=("$group")
done

# The packages of those groups; the list itself is checked as it is read: a line of a
# group that does not exist, or a package in two places, is a mistake in this script.
declare -A seen=()
packages=()
while read -r line; do
  read -r -a words <<<"${line%%#*}"
  [ ${#words[@]} -gt 0 ] || continue
  group=${words[0]}
  if ! is_group "$group" || [ ${#words[@]} -lt 2 ]; then
    echo "install-deps: this script's list has a bad line: '$line'" >&2
    exit 1
  fi
  for package in "${words[@]:1}"; do
    if [ -n "${seen[$package]:-}" ]; then
      echo "install-deps: this script's list has $package in ${seen[$package]} and in $group" >&2
      exit 1
    fi
    seen[$package]=$group
    [ -n "${wanted[$group]:-}" ] && packages+=("$package")
  done
done <<<"$NEDOR_PACKAGES"

if [ "$list_only" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# A name with no architecture is the machine's own package (or one for every
# architecture); with multiarch dpkg lists another architecture's package of that name
# under it too, which is not the one wanted. A package of the machine's own counts as
# present too when an installed package provides it (a machine whose Node.js package
# carries npm itself, and conflicts with Debian's npm).
native=$(dpkg --print-architecture)
provided=" $(dpkg-query -W -f='${db:Status-Status} ${Provides}\n' 2>/dev/null | sed -n 's/^installed //p' |
             tr ',' '\n' | sed 's/([^)]*)//; s/ //g' | tr '\n' ' ') "
missing=()
for package in "${packages[@]}"; do
  case "$package" in
    *:*) architectures=${package#*:} ;;
    *) architectures="$native|all"
       [[ "$provided" == *" $package "* ]] && continue ;;
  esac
  listed=$(dpkg-query -W -f='${Architecture} ${db:Status-Status}\n' "$package" 2>/dev/null || true)
  grep -qE "^($architectures) installed\$" <<<"$listed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages of ${asked[*]} are installed"
  exit 0
fi

echo "install-deps: installing for ${asked[*]}: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "install-deps: missing packages (${missing[*]}) and not root: run this script as root or with sudo" >&2
    exit 1
  fi
fi
# A package manager an earlier run left half way (cut off mid-install or mid-remove)
# refuses every install until its work is finished: finish it first (nothing to do on a
# sound machine).
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive dpkg --configure -a </dev/null
# The arm64 group's libraries are another architecture's packages: dpkg must know that
# architecture before apt's lists are read (a fresh machine knows its own alone).
foreign=$(dpkg --print-foreign-architectures)
if [ -n "${wanted[arm64]:-}" ] && [ "$native" != arm64 ] && ! grep -qx arm64 <<<"$foreign"; then
  echo "install-deps: adding the arm64 architecture to dpkg's, for the arm64 group's libraries"
  "${as_root[@]}" dpkg --add-architecture arm64
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "${missing[@]}" </dev/null
