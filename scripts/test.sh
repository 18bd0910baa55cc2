#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, with as many jobs as the machine
# has cores (nproc):
#   1. the default build (build/) with the developer tools: the rules, the units and the soak (a
#      thousand games), then the OpenGL, end-to-end, install and tools' tests (each test
#      that needs an X server starts its own: tests/own_display.sh); and the arm64 build
#      (build-arm64/): its rules, units and records run through qemu;
#   2. the web build (build-web/): WebAssembly under Node.js held to the native build's
#      floats, soak games and records, and the page in headless Chromium (label web), a
#      job for every two cores (a browser with a software renderer keeps two busy); then
#      the page's timing tests (label quiet) one at a time on an otherwise idle machine.
#      Meanwhile the sanitizer build compiles at the lowest priority, on what the page
#      tests leave idle;
#   3. the sanitizer build (build-asan/): the rules and units tests, a hundred soak games and a
#      short game of the real executable under AddressSanitizer, LeakSanitizer and
#      UndefinedBehaviorSanitizer; any report fails;
#   4. the install groups held to what the tiers used: every program, library and header
#      the builds and the tests' scripts used comes from the groups this script asks for
#      (the tests' scripts note what they run: tests/install/program_log/).
# Each tier states the labels it runs and the least number of tests each must run there
# (each call of `tier` below): a label mistyped, renamed or left off fails the run, as does
# a tier that runs no test at all and a test of the web or the sanitizer build that no tier
# runs. Each phase's time is printed as it ends (docs/testing.md has the table). Works as
# root in a fresh clone with no terminal (CI), and as a user, for whom only the package
# installation asks for root (through sudo). Exits non-zero if anything failed.
#   bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc)
PAGE_JOBS=$(( JOBS / 2 > 1 ? JOBS / 2 : 1 ))
started=$(date +%s)
phase_started=$started
failed=()

# The time since the last phase ended, with the phase's name.
phase() {
  local now
  now=$(date +%s)
  echo "test.sh: phase '$1' took $((now - phase_started)) s"
  phase_started=$now
}

# Runs a tier with the tests' scripts noting what they use from the machine.
program_log=$(mktemp)
trap 'rm -f "$program_log"' EXIT
noting() {
  NEDOR_PROGRAM_LOG="$program_log" NEDOR_PROGRAM_LOG_ROOT="$PWD" \
  BASH_ENV="$PWD/tests/install/program_log/bash_env.sh" \
  PYTHONPATH="$PWD/tests/install/program_log${PYTHONPATH:+:$PYTHONPATH}" "$@"
}

# Runs a tier's tests with the tests' scripts noting what they use, and holds the run to
# what the call states: each label named ran at least as many tests as its floor, as CTest
# counts them in its summary of labels (a label mistyped or renamed runs none).
#   tier "WHAT FAILED" "LABEL:FLOOR ..." CTEST ARGUMENTS...
tier() {
  local what=$1 floors=$2 log label floor ran
  shift 2
  log=$(mktemp)
  noting ctest --no-tests=error "$@" 2>&1 | tee "$log" || failed+=("$what")
  for entry in $floors; do
    label=${entry%%:*}
    floor=${entry#*:}
    ran=$(sed -n "s/^$label *= .*(\([0-9]*\) tests\{0,1\})\$/\1/p" "$log")
    if [ "${ran:-0}" -lt "$floor" ]; then
      echo "test.sh: $what: label $label ran ${ran:-no} tests, fewer than its $floor" >&2
      failed+=("$what: label $label ran ${ran:-no} tests, fewer than its $floor")
    fi
  done
  rm -f "$log"
}

# A test of a build that carries none of the labels its tiers run, nor of those a build
# leaves to another (stated), would run nowhere.
#   run_nowhere BUILD "LABELS RUN OR LEFT, AS ONE REGULAR EXPRESSION"
run_nowhere() {
  local listed
  listed=$(ctest --test-dir "$1" -N -LE "$2" | sed -n 's/^ *Test *#[0-9]*: //p')
  if [ -n "$listed" ]; then
    echo "test.sh: tests of $1 that no tier runs (labels other than $2): $listed" >&2
    failed+=("tests of $1 that no tier runs: $(echo "$listed" | tr "\n" " ")")
  fi
}

bash scripts/install-deps.sh all
phase "install"
echo "test.sh: $JOBS jobs ($PAGE_JOBS for the page tests)"

cmake --preset default -DNEDOR_TOOLS=ON
cmake --build --preset default -j"$JOBS"
phase "default build"
tier "default build headless tests" "rules:1 units:1 soak:10 records:1 structure:2" \
  --test-dir build -L 'rules|units|soak|records|structure' -j"$JOBS" --output-on-failure
phase "default: rules, units and soak"
tier "default build window and tool tests" "gl:1 e2e:1 install:1 tools:1 lint:2" \
  --test-dir build -LE 'rules|units|soak|records|structure' -j"$JOBS" --output-on-failure
phase "default: OpenGL, end-to-end, install, tools"

# The arm64 build: the rules, the units and the records as a 64-bit Arm machine runs them,
# from Debian's cross compiler, each test program run through qemu: the same floats there.
cmake --preset arm64
cmake --build --preset arm64 -j"$JOBS"
tier "arm64 build tests" "rules:1 units:1 records:2" --preset arm64 -j"$JOBS"
phase "arm64 build, and its rules, units and records through qemu"

# The web build: the same game in WebAssembly, held against the native build above (the
# same floats, soak games and records under Node.js), and the page in headless Chromium.
cmake --preset web
cmake --build --preset web -j"$JOBS"
phase "web build"
asan_log=$(mktemp)
(nice -n 19 cmake --preset asan && nice -n 19 cmake --build --preset asan -j"$JOBS") >"$asan_log" 2>&1 &
asan_build=$!
tier "web build tests" "web:1 install:1" --test-dir build-web -L web -LE quiet -j"$PAGE_JOBS" --output-on-failure
phase "web tests (the sanitizer build compiling beside them)"

asan_built=0
wait "$asan_build" || asan_built=$?
cat "$asan_log"
rm -f "$asan_log"
phase "the rest of the sanitizer build"
tier "web build timing tests" "quiet:2" --test-dir build-web -L quiet --output-on-failure
phase "web timing tests, one at a time"
run_nowhere build-web web
if [ "$asan_built" -ne 0 ]; then
  failed+=("sanitizer build")
else
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:hard_rss_limit_mb=4096 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    tier "sanitizer build tests" "rules:1 units:1 records:1 sanitized:1 soak:10" \
      --test-dir build-asan -L 'rules|units|records|sanitized|soak' -j"$JOBS" --output-on-failure
  phase "sanitizer tests"
  # The rest are the default build's to run: the same code, not under the sanitizers.
  run_nowhere build-asan 'rules|units|records|sanitized|soak|structure|gl|e2e|install|tools|lint'
  python3 tests/install/check_groups.py --tiers --source . --build build --web-build build-web \
    --asan-build build-asan --arm64-build build-arm64 --program-log "$program_log" || failed+=("the install groups for the tiers")
  phase "the install groups against what the tiers used"
fi

echo "test.sh: finished in $(( $(date +%s) - started )) s"
if [ ${#failed[@]} -ne 0 ]; then
  printf 'test.sh: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test.sh: all tests passed"
