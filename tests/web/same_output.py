"""Runs a native program and its WebAssembly build (under Node.js) with the same
arguments and checks that they print the same lines: the same floats, the same games.

    same_output.py --native PROGRAM --web NODE PROGRAM.js -- [ARGUMENTS...]

Prints how many lines were compared and how long each side took; on a difference, the
first lines that differ. Exits 1 on any difference or failure."""

import argparse
import os
import subprocess
import sys
import time


def run(command, label):
    started = time.monotonic()
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=560)
    except FileNotFoundError:
        sys.exit("same_output: %s program %s is missing (build the default preset first)" % (label, command[0]))
    seconds = time.monotonic() - started
    if done.returncode != 0:
        sys.exit("same_output: the %s program failed with %d: %s" % (label, done.returncode, done.stderr.strip()))
    return done.stdout.splitlines(), seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--web", nargs=2, required=True, metavar=("NODE", "PROGRAM_JS"))
    parser.add_argument("arguments", nargs="*")
    args = parser.parse_args()
    if not os.path.exists(args.native):
        sys.exit("same_output: the native program %s is missing (build the default preset first)" % args.native)
    native, native_s = run([args.native, *args.arguments], "native")
    web, web_s = run([*args.web, *args.arguments], "WebAssembly")
    print("native %.1f s, WebAssembly under Node.js %.1f s, %d lines" % (native_s, web_s, len(native)))
    if not native:
        sys.exit("same_output: the native program printed nothing")
    differing = [(i, n, w) for i, (n, w) in enumerate(zip(native, web)) if n != w]
    for i, n, w in differing[:10]:
        print("line %d differs:\n  native: %s\n  web:    %s" % (i + 1, n, w))
    if len(native) != len(web):
        print("the native program printed %d lines, the WebAssembly one %d" % (len(native), len(web)))
    if differing or len(native) != len(web):
        print("%d of %d lines differ" % (len(differing), len(native)))
        return 1
    for line in native[:3]:
        print("  " + line)
    if len(native) > 3:
        print("  ...")
    print("all %d lines the same" % len(native))
    return 0


if __name__ == "__main__":
    sys.exit(main())
