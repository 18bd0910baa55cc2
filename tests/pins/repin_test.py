"""scripts/repin.sh writes the pins only from a run that gave every one of them once,
and ends by running the tests it cannot re-pin. The script runs as it is, in a scratch
tree of its own: a pins file of three pins, one record, and CMake, CTest and the soak
replaced by stand-ins that do what each case needs (the headless tiers giving some pins
or all, twice or failing; the tests it cannot re-pin failing) and note how they were
called. Each case holds what the script must then do: fail and write nothing, or write
the pins, hash the records anew, and run the OpenGL and end-to-end tests.

    python3 repin_test.py SOURCE
Prints each case and PASS or FAIL with the reasons; exit code 0 or 1.
"""

import os
import shutil
import subprocess
import sys
import tempfile

PINS = """# The tests' pinned values.
alpha.hash 0000000000000001
beta.frames 10
gamma.score 5
"""

# CTest's stand-in: under NEDOR_REPIN it writes the pins of GIVES and ends with PIN_RC; a
# listing (-N) counts seven tests; a run naming the OpenGL and end-to-end tests ends with
# FINAL_RC; anything else passes. Each call is noted, NEDOR_REPIN's value first.
CTEST = """#!/usr/bin/env bash
printf '%s|%s\\n' "${NEDOR_REPIN:-}" "$*" >>"$STUB_LOG"
case " $* " in *" -N "*) echo "Total Tests: 7"; exit 0 ;; esac
if [ -n "${NEDOR_REPIN:-}" ]; then cat "$STUB_GIVES" >>"$NEDOR_REPIN"; exit "${STUB_PIN_RC:-0}"; fi
case "$*" in *gl*e2e*) exit "${STUB_FINAL_RC:-0}" ;; esac
exit 0
"""
NOTED = """#!/usr/bin/env bash
printf '%s|%s\\n' "$(basename "$0")" "$*" >>"$STUB_LOG"
"""

ALL = "alpha.hash 00000000000000aa\nbeta.frames 11\ngamma.score 6\n"
CASES = [
    # name, pins the tiers give, their exit code, the last run's exit code, what must happen
    ("a pin no test gave", "alpha.hash 00000000000000aa\ngamma.score 6\n", 0, 0,
     {"fails": "no test gave these pins, so nothing is written: beta.frames"}),
    ("a pin that came out two ways", ALL + "beta.frames 12\n", 0, 0,
     {"fails": "came out two ways in one run, so nothing is written: beta.frames"}),
    ("a tier failing while it pins", ALL, 1, 0, {"fails": "the headless tiers fail"}),
    ("every pin given once", ALL + ALL, 0, 0, {"writes": True}),
    ("a test it cannot re-pin failing", ALL, 0, 1, {"writes": True, "fails": "changed by hand"}),
]


def tree(scratch, source):
    root = os.path.join(scratch, "tree")
    os.makedirs(os.path.join(root, "scripts"))
    shutil.copy(os.path.join(source, "scripts", "repin.sh"), os.path.join(root, "scripts", "repin.sh"))
    os.makedirs(os.path.join(root, "tests", "pins"))
    with open(os.path.join(root, "tests", "pins", "pins.txt"), "w") as f:
        f.write(PINS)
    os.makedirs(os.path.join(root, "tests", "web", "records"))
    with open(os.path.join(root, "tests", "web", "records", "a_game.txt"), "w") as f:
        f.write("a record\n")
    stubs = os.path.join(scratch, "stubs")
    os.makedirs(stubs)
    soak = os.path.join(root, "build", "tests", "soak")
    os.makedirs(soak)
    for path, text in ((os.path.join(stubs, "ctest"), CTEST), (os.path.join(stubs, "cmake"), NOTED),
                       (os.path.join(stubs, "git"), NOTED), (os.path.join(soak, "nedor_soak"), NOTED)):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
    return root, stubs


def run_case(source, gives, pin_rc, final_rc, wanted):
    scratch = tempfile.mkdtemp(prefix="nedor-repin-")
    try:
        root, stubs = tree(scratch, source)
        log, given = os.path.join(scratch, "calls"), os.path.join(scratch, "gives")
        with open(given, "w") as f:
            f.write(gives)
        env = dict(os.environ, PATH=stubs + os.pathsep + os.environ["PATH"], STUB_LOG=log, STUB_GIVES=given,
                   STUB_PIN_RC=str(pin_rc), STUB_FINAL_RC=str(final_rc), TMPDIR=scratch)
        env.pop("NEDOR_REPIN", None)
        done = subprocess.run(["bash", os.path.join(root, "scripts", "repin.sh")], env=env, capture_output=True,
                              text=True, timeout=60)
        said = done.stdout + done.stderr
        with open(os.path.join(root, "tests", "pins", "pins.txt")) as f:
            pins = f.read()
        with open(log) as f:
            calls = f.read().splitlines()
        problems = []
        if "fails" in wanted:
            if done.returncode == 0:
                problems.append("it ended in success")
            if wanted["fails"] not in said:
                problems.append("it did not say %r" % wanted["fails"])
        elif done.returncode != 0:
            problems.append("it failed (%d)" % done.returncode)
        rehashed = [c for c in calls if c.startswith("nedor_soak|--rehash ")]
        last_runs = [c for c in calls if c.startswith("|") and "gl|e2e" in c and " -N " not in " %s " % c]
        if wanted.get("writes"):
            if pins != PINS.splitlines(True)[0] + ALL:
                problems.append("pins.txt is not the given pins, sorted, under the file's comment:\n" + pins)
            if len(rehashed) != 1 or not rehashed[0].endswith("tests/web/records/a_game.txt"):
                problems.append("the record was not hashed anew: %s" % rehashed)
            if len(last_runs) != 1 or "rules|units|gl|e2e" not in last_runs[0]:
                problems.append("the OpenGL and end-to-end tests were not run with the headless tiers: %s"
                                % last_runs)
            if "not re-pinned" not in said or "gl and e2e" not in said:
                problems.append("it did not name the tests it cannot re-pin")
        else:
            if pins != PINS:
                problems.append("pins.txt changed:\n" + pins)
            if rehashed or last_runs:
                problems.append("it went on after refusing: %s" % (rehashed + last_runs))
        runs = [c for c in calls if c.partition("|")[0] not in ("cmake", "git", "nedor_soak") and " -N " not in c]
        unguarded = [c for c in runs if "--no-tests=error" not in c]
        if unguarded:
            problems.append("ctest ran without --no-tests=error: %s" % unguarded)
        return problems, said
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print("usage: repin_test.py SOURCE", file=sys.stderr)
        sys.exit(2)
    failures = []
    for name, gives, pin_rc, final_rc, wanted in CASES:
        problems, said = run_case(sys.argv[1], gives, pin_rc, final_rc, wanted)
        if problems:
            failures.append("%s: %s\n  (repin.sh said: %s)" % (name, "; ".join(problems), said.strip()[-1500:]))
        else:
            print("as it should: %s" % name)
    if failures:
        print("FAIL repin_test:\n" + "\n".join(failures))
        sys.exit(1)
    print("PASS repin_test")


if __name__ == "__main__":
    main()
