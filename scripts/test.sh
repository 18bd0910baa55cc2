#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   1. the default build (build/) with the developer tools: rules, soak (a thousand
#      games), OpenGL, end-to-end and install tests and the tools' tests, in an Xvfb of our
#      own (the OpenGL tests and the real executable need an X server);
#   2. the web build (build-web/): WebAssembly under Node.js held to the native build's
#      floats, soak games and records, and the page in headless Chromium (label web);
#   3. the sanitizer build (build-asan/): the rules tests, a hundred soak games and a
#      short game of the real executable under AddressSanitizer, LeakSanitizer and
#      UndefinedBehaviorSanitizer; any report fails.
# Works as root in a fresh clone with no terminal (CI), and as a user, for whom only the
# package installation asks for root (through sudo). Exits non-zero if anything failed.
#   bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=2
started=$(date +%s)

bash scripts/install-deps.sh all

# An X server of our own for the OpenGL and end-to-end tests.
source scripts/own-xvfb.sh
start_own_xvfb test.sh

failed=()

cmake --preset default -DNEDOR_TOOLS=ON
cmake --build --preset default -j"$JOBS"
# The rules and the soak two at a time; the tiers that open windows one at a time, since
# they share the one X server, and the tools' tests, which share their output folders.
ctest --test-dir build -L 'rules|soak' -j"$JOBS" --output-on-failure || failed+=("default build headless tests")
ctest --test-dir build -LE 'rules|soak' --output-on-failure || failed+=("default build window and tool tests")

# The web build: the same game in WebAssembly, held against the native build above (the
# same floats, soak games and records under Node.js), and the page in headless Chromium
# (one test at a time: they share the two cores with a software renderer).
cmake --preset web
cmake --build --preset web -j"$JOBS"
ctest --test-dir build-web -L web --output-on-failure || failed+=("web build tests")

cmake --preset asan
cmake --build --preset asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:hard_rss_limit_mb=4096 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L 'rules|sanitized|soak' -j"$JOBS" --output-on-failure || failed+=("sanitizer build tests")

echo "test.sh: finished in $(( $(date +%s) - started )) s"
if [ ${#failed[@]} -ne 0 ]; then
  printf 'test.sh: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test.sh: all tests passed"
