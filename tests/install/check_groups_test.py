"""The install groups' check catches what it is there for. Run on this machine's builds
with the scripts as they are, it passes; with one fault planted in a copy of the scripts
(given to it with --scripts), it fails and names the script and the cause, whichever of
the scripts the fault is in: a package a build uses moved to a group the script does not
ask for, a group asked for that the build does not need, a group the build needs left out.

    python3 check_groups_test.py --source DIR --build DIR --web-build DIR
Prints each case and PASS or FAIL with the reasons; exit code 0 or 1.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_groups.py")


def move_package(text, package, from_group, to_group):
    """install-deps.sh with `package` taken from its line of `from_group` onto `to_group`'s."""
    line = re.search(r"^%s\s.*\b%s\b.*$" % (from_group, re.escape(package)), text, re.M)
    if line is None:
        raise SystemExit("install-deps.sh has no line of the group %s with %s" % (from_group, package))
    text = text.replace(line.group(0), re.sub(r"\s%s\b" % re.escape(package), "", line.group(0)), 1)
    return re.sub(r"^(%s\s.*)$" % to_group, r"\1 %s" % package, text, count=1, flags=re.M)


def asking(text, groups):
    """A script with its one call of install-deps.sh asking for `groups`."""
    return re.sub(r"^bash scripts/install-deps\.sh .*$", "bash scripts/install-deps.sh " + groups, text, flags=re.M)


# name | the script changed | how | what the failure must say
CASES = [
    ("libglew-dev moved from play to test", "install-deps.sh",
     lambda text: move_package(text, "libglew-dev", "play", "test"),
     r"play\.sh: nedor's build used \S*GL/glew\.h.* from libglew-dev, which the groups build play do not bring"),
    ("play.sh asking for test too", "play.sh", lambda text: asking(text, "build play test"),
     r"play\.sh asks for the group test, but nedor's build used nothing that only it brings"),
    ("web.sh asking for web alone", "web.sh", lambda text: asking(text, "web"),
     r"web\.sh: nedor_site's build used .* which the groups web do not bring"),
    ("libpng-dev moved from build to web", "install-deps.sh",
     lambda text: move_package(text, "libpng-dev", "build", "web"),
     r"play\.sh: nedor's build used \S*png\.h.* from libpng-dev, which the groups build play do not bring"),
]


def run_check(args, scripts):
    done = subprocess.run([sys.executable, CHECK, "--source", args.source, "--build", args.build,
                           "--web-build", args.web_build, "--scripts", scripts], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--web-build", required=True)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="nedor-groups-")
    failures = []
    try:
        scripts = os.path.join(scratch, "as_it_is")
        shutil.copytree(os.path.join(args.source, "scripts"), scripts)
        rc, said = run_check(args, scripts)
        if rc != 0:
            failures.append("the scripts as they are fail the check:\n" + said)
        else:
            print("passes: the scripts as they are")
        for n, (name, script, change, expected) in enumerate(CASES):
            planted = os.path.join(scratch, "case_%d" % n)
            shutil.copytree(os.path.join(args.source, "scripts"), planted)
            path = os.path.join(planted, script)
            with open(path) as f:
                text = f.read()
            changed = change(text)
            if changed == text:
                failures.append("%s: the plant changed nothing in %s" % (name, script))
                continue
            with open(path, "w") as f:
                f.write(changed)
            rc, said = run_check(args, planted)
            if rc == 0:
                failures.append("%s: the check passed" % name)
            elif not re.search(expected, said):
                failures.append("%s: the check failed, but did not say %r:\n%s" % (name, expected, said))
            else:
                print("fails as it should: %s" % name)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print("FAIL check_groups_test:\n" + "\n".join(failures))
        sys.exit(1)
    print("PASS check_groups_test")


if __name__ == "__main__":
    main()
