#!/usr/bin/env bash
# After a deliberate change of a rule (a colour, a speed, a step of the frame), once the
# change has been reviewed in its diff: builds what it needs and writes every pinned value
# again from the rules as they are, and changes nothing outside tests/:
#   - tests/pins/pins.txt: the whole game's and the scripted game's state hashes, frames,
#     scores and level-ups, the drawings' hashes of the scripted game and the scenes, the
#     lights each scene cuts (the headless tiers run with NEDOR_REPIN, tests/pins/pins.h);
#   - tests/web/records/*.txt: each recorded game's inputs played again, the state after
#     every frame hashed anew (nedor_soak --rehash).
# A test failing for a fault is mended, never re-pinned (docs/testing.md). The headless
# tiers must pass while they pin: a rule's own test that fails stops the script and
# nothing is written; so does a pin in pins.txt that no test gave, or one that came out
# two ways. Last it names the tests that hold what the game does in their own terms,
# which it cannot re-pin (the OpenGL and end-to-end tests: a title's colour, the sky's),
# and runs them with the headless tiers on the new pins; one that fails is changed by
# hand with the rule, and the script fails until it is.
#   bash scripts/repin.sh
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"

found=$(mktemp)
trap 'rm -f "$found"' EXIT
if ! NEDOR_REPIN="$found" ctest --test-dir build --no-tests=error -L 'rules|units' -j"$jobs" --output-on-failure \
  >"$found.log" 2>&1; then
  grep -E "Failed|Failure|No tests" "$found.log" | head -40 >&2 || true
  echo "repin.sh: the headless tiers fail with the pins taken as they come (all of it in $found.log): a rule's own test, or a fault; nothing written" >&2
  exit 1
fi
rm -f "$found.log"

pins=tests/pins/pins.txt
missing=$(comm -23 <(grep -v '^#' "$pins" | cut -d' ' -f1 | sort -u) <(cut -d' ' -f1 "$found" | sort -u))
if [ -n "$missing" ]; then
  echo "repin.sh: no test gave these pins, so nothing is written:" $missing >&2
  exit 1
fi
twice=$(sort -u "$found" | cut -d' ' -f1 | uniq -d)
if [ -n "$twice" ]; then
  echo "repin.sh: these pins came out two ways in one run, so nothing is written:" $twice >&2
  exit 1
fi
{ grep '^#' "$pins"; sort -u "$found"; } >"$pins.new"
mv "$pins.new" "$pins"
echo "repin.sh: $(grep -vc '^#' "$pins") pins in $pins"

for record in tests/web/records/*.txt; do
  build/tests/soak/nedor_soak --rehash "$record"
done
ctest --test-dir build --no-tests=error -L records --output-on-failure
git status --short -- tests/ || true

# What no pin feeds: the tests that state what the game shows in their own terms.
echo "repin.sh: not re-pinned, run now with the headless tiers on the new pins: the OpenGL and end-to-end tests" \
  "(labels gl and e2e: $(ctest --test-dir build -N -L 'gl|e2e' | sed -n 's/^Total Tests: //p') tests)"
if ! ctest --test-dir build --no-tests=error -L 'rules|units|gl|e2e' -j"$jobs" --output-on-failure; then
  echo "repin.sh: pins.txt and the records are written, but the tests above fail: those that state the changed" \
    "rule in their own terms are changed by hand with it (docs/testing.md), and a fault is mended" >&2
  exit 1
fi
echo "repin.sh: every pin written, and every test holds"
