"""The lint sees the game's headers as the compiler reaches them (through each layer's
include folder, build/layers/nedor_<layer>/). A copy of the source, configured as
play.sh configures it, passes `scripts/lint.sh tidy` as it is; with a finding planted in
headers of the stack and of a front end (and one in a source beside them), the lint fails
and names each by its path in src/. The lint runs over the sources that include the
planted headers (the whole of src/ is the lint_tidy test's).

    python3 lint_sees_headers_test.py SOURCE
Prints each case and PASS or FAIL with the reasons; exit code 0 or 1.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

# The sources the lint runs over: each planted header is included by one of them.
SOURCES = ["src/game/game_driver.cpp", "src/draw/light_quads.cpp", "src/desktop/opengl/gl_state.cpp",
           "src/tiles/linking.cpp"]

# file | the text planted at its end | what the lint must say of it
PLANTS = [
    ("src/game/game_driver.h", "inline bool planted_null(const int* p) { return p == 0; }\n",
     r"src/game/game_driver\.h:[0-9]+:[0-9]+: .*\[modernize-use-nullptr"),
    ("src/draw/draw_api.h", "#include <string>\ninline std::size_t planted_copy(std::string s) { return s.size(); }\n",
     r"src/draw/draw_api\.h:[0-9]+:[0-9]+: .*\[performance-unnecessary-value-param"),
    ("src/desktop/opengl/gl_state.h", "inline bool planted_in_a_backend(const char* p) { return p != 0; }\n",
     r"src/desktop/opengl/gl_state\.h:[0-9]+:[0-9]+: .*\[modernize-use-nullptr"),
    ("src/tiles/linking.cpp", "bool planted_in_a_source(const int* p) { return p == 0; }\n",
     r"src/tiles/linking\.cpp:[0-9]+:[0-9]+: .*\[modernize-use-nullptr"),
]


def copy_of(source, into):
    def ignored(folder, names):
        if os.path.abspath(folder) == os.path.abspath(source):
            return [n for n in names if n.startswith("build") or n in (".git", "out")]
        return [n for n in names if n == "__pycache__"]

    shutil.copytree(source, into, ignore=ignored, symlinks=True)
    done = subprocess.run(["cmake", "--preset", "play"], cwd=into, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit("FAIL lint_sees_headers_test: the copy does not configure:\n" + done.stdout + done.stderr)
    return into


def lint(tree):
    done = subprocess.run(["bash", os.path.join(tree, "scripts", "lint.sh"), "tidy", os.path.join(tree, "build")]
                          + SOURCES, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    if len(sys.argv) != 2:
        print("usage: lint_sees_headers_test.py SOURCE", file=sys.stderr)
        sys.exit(2)
    scratch = tempfile.mkdtemp(prefix="nedor-lint-")
    failures = []
    try:
        tree = copy_of(sys.argv[1], os.path.join(scratch, "tree"))
        rc, said = lint(tree)
        if rc != 0:
            failures.append("the copy as it is has findings:\n" + said)
        else:
            print("passes: the source as it is")
        for path, text, _ in PLANTS:
            with open(os.path.join(tree, path), "a") as f:
                f.write(text)
        rc, said = lint(tree)
        if rc == 0:
            failures.append("the lint passed with findings planted in %s" % ", ".join(p for p, _, _ in PLANTS))
        for path, _, expected in PLANTS:
            if re.search(expected, said):
                print("named as it should: the finding planted in %s" % path)
            else:
                failures.append("the finding planted in %s is not named (%r):\n%s" % (path, expected, said))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print("FAIL lint_sees_headers_test:\n" + "\n".join(failures))
        sys.exit(1)
    print("PASS lint_sees_headers_test")


if __name__ == "__main__":
    main()
