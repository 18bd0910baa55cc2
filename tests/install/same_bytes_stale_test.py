"""check_same_bytes.py says a build is stale when a file it was built from changed after
it: a small project of one program and one header, built with CMake and Ninja as the
game is, is held as it was built (not stale), after its source changed (stale, the
source named), and after its header was replaced the way a package upgrade replaces a
file: new contents under the package's older time (stale, the header named), which
Ninja itself, going by the times alone, takes for up to date.

    python3 same_bytes_stale_test.py
Prints PASS or FAIL with the reason; exit code 0 or 1.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from check_same_bytes import Differs, not_stale

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(stale_fixture C)
add_executable(program main.c)
target_include_directories(program PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../system/installed)
"""


def build(source, folder):
    for command in (["cmake", "-G", "Ninja", "-S", source, "-B", folder], ["cmake", "--build", folder]):
        subprocess.run(command, check=True, capture_output=True)


def stale_reason(source, folder):
    try:
        not_stale(source, folder, "program", "program")
    except Differs as said:
        return str(said)
    return None


def main():
    scratch = tempfile.mkdtemp(prefix="nedor-stale-")
    failures = []
    try:
        # The header stands outside the source and the build, as a system's headers do.
        source, folder = os.path.join(scratch, "source"), os.path.join(scratch, "build")
        system = os.path.join(scratch, "system")
        os.makedirs(os.path.join(system, "installed"))
        os.makedirs(source)
        header = os.path.join(system, "installed", "library.h")
        main_c = os.path.join(source, "main.c")
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT)
        with open(header, "w") as f:
            f.write("#define ANSWER 1\n")
        with open(main_c, "w") as f:
            f.write('#include "library.h"\nint main(void) { return ANSWER - 1; }\n')
        past = time.time() - 86400 * 365
        os.utime(header, (past, past))
        build(source, folder)
        time.sleep(0.05)  # the times of the changes below stand after the link's

        said = stale_reason(source, folder)
        if said is not None:
            failures.append("a build just made is taken for stale: %s" % said)

        # A package upgrade: the header's contents replaced, its time the package's, long
        # before the build; only its status change time is the upgrade's.
        replaced = header + ".new"
        with open(replaced, "w") as f:
            f.write("#define ANSWER 2\n")
        os.utime(replaced, (past, past))
        os.rename(replaced, header)
        ninja = subprocess.run(["ninja", "-C", folder, "-n", "program"], capture_output=True, text=True)
        said = stale_reason(source, folder)
        if said is None or "library.h" not in said or "stale" not in said:
            failures.append("after the header was replaced under the build the check says %r, not that the "
                            "build is stale because of library.h (Ninja says: %s)" % (said, ninja.stdout.strip()))
        else:
            print("stale after its header was replaced as a package upgrade replaces it: %s" % said)

        shutil.rmtree(folder)  # Ninja would not build it again: the header is older than the program
        build(source, folder)
        time.sleep(0.05)
        with open(main_c, "a") as f:
            f.write("/* changed */\n")
        said = stale_reason(source, folder)
        if said is None or "main.c" not in said or "library.h" in said:
            failures.append("after the source changed the check says %r, not that main.c (alone) made the build stale" % said)
        else:
            print("stale after its source changed: %s" % said)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print("FAIL same_bytes_stale_test: " + "; ".join(failures))
        sys.exit(1)
    print("PASS same_bytes_stale_test")


if __name__ == "__main__":
    main()
