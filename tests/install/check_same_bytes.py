"""The same bytes from any folder: the source built in a folder of another length, in build
folders of other names inside it and outside it, gives the same files as the build this
test runs in.

    check_same_bytes.py desktop --source DIR --build DIR --cpack CPACK
        the `play` preset in a copy of the source, built twice: in a folder of the copy
        named otherwise than `build` (`s`, the start of `src`), and in a folder outside
        the copy. Each `nedor` must
        equal this build's (the default preset's, of the same build type and compiler),
        and the Debian package CPack makes of each, with SOURCE_DATE_EPOCH set as Debian's
        builders set it, must be the same to the byte. This build must not be stale: a
        file it was built from (a header or library a package upgrade replaced, a source)
        changed after its `nedor` was linked is named as such, and nothing is compared;
    check_same_bytes.py web --source DIR --build DIR
        the `web` preset in a copy of the source: every file of its site must equal this
        build's, and the two sites must hold the same files.

The copy holds the source as it is (the build folders and .git left out) in a folder whose
path is longer than the source's, so that a path recorded anywhere in a file moves the
bytes after it. What differs is named, with the first differing offset.
Prints what it compared, then PASS or FAIL with the reason; exit code 0 or 1.
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

from check_groups import CheckFailed, implicit_link_inputs, used_by

SOURCE_DATE_EPOCH = "1767225600"  # any fixed moment: 2026-01-01 00:00:00 UTC


class Differs(Exception):
    pass


def run(*args, cwd=None, env=None):
    done = subprocess.run(args, capture_output=True, text=True, cwd=cwd, env=env)
    if done.returncode != 0:
        raise Differs("%s failed (%d):\n%s" % (" ".join(args), done.returncode,
                                               (done.stdout + done.stderr)[-3000:]))
    return done.stdout


def copy_source(source, into):
    """The source tree without its build folders and its history, in a folder of `into`
    whose path is longer than the source's."""
    name = "the-same-source-in-another-folder"
    while len(os.path.join(into, name)) <= len(os.path.abspath(source)):
        name += "-x"
    copy = os.path.join(into, name)

    def ignored(folder, names):
        if os.path.abspath(folder) != os.path.abspath(source):
            return [n for n in names if n == "__pycache__"]
        return [n for n in names if n.startswith("build") or n in (".git", "out", "__pycache__")]

    shutil.copytree(source, copy, ignore=ignored, symlinks=True)
    return copy


def first_difference(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        da, db = fa.read(), fb.read()
    if len(da) != len(db):
        at = next((i for i, (x, y) in enumerate(zip(da, db)) if x != y), min(len(da), len(db)))
        return "%d and %d bytes, first differing at byte %d" % (len(da), len(db), at)
    at = next(i for i, (x, y) in enumerate(zip(da, db)) if x != y)
    return "first differing at byte %d" % at


def same_file(what, a, b):
    if not filecmp.cmp(a, b, shallow=False):
        raise Differs("%s differs between %s and %s: %s" % (what, a, b, first_difference(a, b)))
    print("same: %s (%d bytes)" % (what, os.path.getsize(a)))


def package(cpack, build, out):
    env = dict(os.environ, SOURCE_DATE_EPOCH=SOURCE_DATE_EPOCH)
    run(cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out, env=env)
    debs = [name for name in os.listdir(out) if name.endswith(".deb")]
    if len(debs) != 1:
        raise Differs("cpack made %s in %s, expected one .deb" % (debs, out))
    return os.path.join(out, debs[0])


def changed_after(build, target, output, ours):
    """What the target of a Ninja build was built from (every header its objects read, as
    the compiler told Ninja, its link inputs, the programs its steps ran, what the compiler
    driver links by itself) that changed after `output` was written. A file of the source
    or of the build (under a folder of `ours`) changed when its time is later, as Ninja
    sees it; a file of the system also when its status changed later: a file a package
    upgrade replaced keeps the package's time, and only its status change time is the
    upgrade's."""
    built = os.stat(output).st_mtime
    try:
        used, _, _ = used_by(build, target)
    except CheckFailed as failure:
        raise Differs("what %s was built from cannot be read: %s" % (target, failure))
    roots = [os.path.realpath(folder) + os.sep for folder in ours]
    changed = []
    for path in sorted(used | implicit_link_inputs(build)):
        try:
            status = os.stat(path)
        except OSError:
            changed.append("%s (gone)" % path)
            continue
        installed = not any(os.path.realpath(path).startswith(root) for root in roots)
        if max(status.st_mtime, status.st_ctime if installed else 0) > built:
            changed.append(path)
    return changed


def not_stale(source, build, target, output):
    changed = changed_after(build, target, os.path.join(build, output), [source, build])
    if changed:
        raise Differs("the build in %s is stale: %s changed after its %s was made (a package upgraded since, "
                      "or a source changed): build it again (cmake --build %s) and run the test again"
                      % (build, ", ".join(changed[:3]) + (" and %d more" % (len(changed) - 3) if len(changed) > 3 else ""),
                         output, build))


def desktop(args, scratch):
    not_stale(args.source, args.build, "nedor", "nedor")
    copy = copy_source(args.source, scratch)
    # Build folders of names and path lengths other than this build's: one inside the
    # source, named as the start of the name of the folder beside it that holds the code
    # (a path "s" begins too), and one outside it.
    builds = [("in the source's folder s", os.path.join(copy, "s")),
              ("outside the source", os.path.join(scratch, "a-build-outside-the-source"))]
    ours = package(args.cpack, args.build, os.path.join(scratch, "package-here"))
    for n, (where, folder) in enumerate(builds):
        run("cmake", "--preset", "play", "-B", folder, cwd=copy)
        run("cmake", "--build", folder, "-j%d" % (os.cpu_count() or 2), cwd=copy)
        same_file("the executable nedor built " + where, os.path.join(args.build, "nedor"),
                  os.path.join(folder, "nedor"))
        theirs = package(args.cpack, folder, os.path.join(scratch, "package-there-%d" % n))
        same_file("the Debian package %s built %s" % (os.path.basename(ours), where), ours, theirs)


def files_under(folder):
    found = set()
    for top, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), folder))
    return found


def web(args, scratch):
    copy = copy_source(args.source, scratch)
    run("cmake", "--preset", "web", cwd=copy)
    run("cmake", "--build", "--preset", "web", "--target", "nedor_site", "-j%d" % (os.cpu_count() or 2), cwd=copy)
    here, there = os.path.join(args.build, "site"), os.path.join(copy, "build-web", "site")
    ours, theirs = files_under(here), files_under(there)
    if ours != theirs:
        raise Differs("the sites hold different files: only here %s, only there %s"
                      % (sorted(ours - theirs), sorted(theirs - ours)))
    for name in sorted(ours):
        same_file("the site's " + name, os.path.join(here, name), os.path.join(there, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=("desktop", "web"))
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--cpack")
    args = parser.parse_args()
    if args.what == "desktop" and not args.cpack:
        parser.error("desktop needs --cpack")
    scratch = tempfile.mkdtemp(prefix="nedor-same-bytes-")
    try:
        (desktop if args.what == "desktop" else web)(args, scratch)
    except Differs as failure:
        print("FAIL check_same_bytes %s: %s" % (args.what, failure))
        sys.exit(1)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASS check_same_bytes %s" % args.what)


if __name__ == "__main__":
    main()
