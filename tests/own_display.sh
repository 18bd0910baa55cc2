#!/usr/bin/env bash
# Runs a test in an X server of its own (scripts/own-xvfb.sh), whatever DISPLAY says: a
# test that needs a display then runs from a plain shell, and tests that each have one run
# side by side without seeing each other's windows. Exits with the test's status.
#   bash tests/own_display.sh COMMAND [ARGUMENT...]
set -uo pipefail
source "$(dirname "$0")/../scripts/own-xvfb.sh"
start_own_xvfb own_display.sh >/dev/null
"$@"
