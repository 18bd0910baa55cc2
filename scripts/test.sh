#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   1. the default build (build/) with the developer tools: rules, OpenGL, end-to-end
#      and install tests and the tools' tests, in an Xvfb of our own (the OpenGL tests
#      and the real executable need an X server);
#   2. the sanitizer build (build-asan/): the core and its rules tests under
#      AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; any report fails.
# Works as root in a fresh clone with no terminal (CI), and as a user, for whom only the
# package installation asks for root (through sudo). Exits non-zero if anything failed.
#   bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=2
started=$(date +%s)

bash scripts/install-deps.sh

# An X server of our own on a display number it picks itself (-displayfd), so a desktop
# or another test run on this machine is not disturbed.
xvfb_dir=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$xvfb_dir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x900x24 -nolisten tcp -noreset 3>"$xvfb_dir/display" \
  >"$xvfb_dir/log" 2>&1 </dev/null &
xvfb_pid=$!
for _ in $(seq 1 300); do
  display=$(tr -dc 0-9 <"$xvfb_dir/display")
  [ -n "$display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "test.sh: Xvfb did not start:" >&2
    cat "$xvfb_dir/log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "test.sh: Xvfb gave no display number within 30 s" >&2
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
echo "test.sh: Xvfb on $DISPLAY"

failed=()

cmake --preset default -DNEDOR_TOOLS=ON
cmake --build --preset default -j"$JOBS"
ctest --test-dir build --output-on-failure || failed+=("default build tests")

cmake --preset asan
cmake --build --preset asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure || failed+=("sanitizer build tests")

echo "test.sh: finished in $(( $(date +%s) - started )) s"
if [ ${#failed[@]} -ne 0 ]; then
  printf 'test.sh: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test.sh: all tests passed"
