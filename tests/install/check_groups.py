"""The install groups are enough, and no more than enough: everything the desktop game's
build and the web site's build use comes from the Debian packages of the groups that
play.sh and web.sh ask install-deps.sh for (with what those packages depend on), and
each group they ask for brings something the build uses that the others do not.

What a build uses is read from the real builds of the two targets those scripts build
(`nedor` in the default build, `nedor_site` and its native tool in the web build): every
header a compiler read (Ninja's log of each object's dependencies), every library and
object a link took, every program a build step ran, and the compilers and the make
program the configure chose. Each file is mapped to the package that installed it (dpkg's
lists); a file that no package installed, outside the source and the builds, fails too,
since a fresh machine would not have it. What a package brings is the package and,
recursively, its Depends and Pre-Depends (install-deps.sh installs no recommends), on top
of what every Debian system has (its Essential and required packages).

With --tiers, after every tier has run, the same holds for test.sh and the groups it asks
for: what every target of the default, the sanitizer, the web and the arm64 build used
(the tests, benchmarks and tools with the game: GoogleTest, the sanitizer runtime,
FreeType, the cross compiler, ...), the programs CTest ran for each test (qemu), and what
the tiers' own scripts ran and imported as they ran (Xvfb, xdotool, xwd, twm, chromium,
lintian, python3-debian, ...), as the log of
program_log/ (which test.sh turns on) has them. Files under the temporary folder (a
staged install, a browser's profile) are the tests' own.

    python3 check_groups.py --source DIR --build DIR --web-build DIR [--scripts DIR]
    python3 check_groups.py --tiers --source DIR --build DIR --web-build DIR --asan-build DIR --program-log FILE
                            [--arm64-build DIR]

The scripts and their groups are read from the source's scripts/, or from --scripts DIR
(the test of this check hands it scripts with faults planted).
"""

import argparse
import glob
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# The scripts that install and build for a player, and the target each builds.
SCRIPTS = {"play.sh": ("build", "nedor"), "web.sh": ("web-build", "nedor_site")}


class CheckFailed(Exception):
    pass


def run(*args, cwd=None):
    done = subprocess.run(args, capture_output=True, text=True, cwd=cwd)
    if done.returncode != 0:
        raise CheckFailed("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.stdout


# --- What a build uses.

def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    return ""


def program_path(word, cwd):
    if os.sep in word:
        return os.path.normpath(os.path.join(cwd, word))
    found = subprocess.run(["bash", "-c", 'command -v "$1"', "-", word], capture_output=True, text=True)
    return found.stdout.strip() or None


def used_by(build, target):
    """The absolute paths a target of a Ninja build used, headers, link inputs and
    programs, and the programs among them."""
    ninja = cache_value(build, "CMAKE_MAKE_PROGRAM")
    used = {ninja}
    programs = {ninja}
    for name in ("CMAKE_C_COMPILER", "CMAKE_CXX_COMPILER", "CMAKE_CROSSCOMPILING_EMULATOR"):
        value = cache_value(build, name)
        if value and os.path.isabs(value):
            used.add(value)
            programs.add(value)
    objects = set()
    for command in run(ninja, "-C", build, "-t", "commands", target).splitlines():
        lexer = shlex.shlex(command, posix=True, punctuation_chars=True)
        lexer.whitespace_split = True
        parts, words = [], []
        for token in lexer:
            if token in ("&&", "||", ";", "|"):
                parts.append(words)
                words = []
            else:
                words.append(token)
        parts.append(words)
        for words in parts:
            if not words or words[0] in (":", "cd"):
                continue
            program = program_path(words[0], build)
            if program:
                used.add(program)
                programs.add(program)
            for i, word in enumerate(words[1:], 1):
                if words[i - 1] == "-o" and word.endswith(".o"):
                    objects.add(word)
                elif word.startswith("-l") and len(word) > 2:
                    library = run(cache_value(build, "CMAKE_CXX_COMPILER") or "c++",
                                  "-print-file-name=lib%s.so" % word[2:]).strip()
                    if os.path.isabs(library):
                        used.add(library)
                elif os.path.isabs(word) and os.path.exists(word) and not word.startswith("-"):
                    used.add(word)
    # Every header each object read, as the compiler told Ninja.
    deps = run(ninja, "-C", build, "-t", "deps", *sorted(objects)) if objects else ""
    for line in deps.splitlines():
        if line.startswith("    "):
            path = line.strip()
            used.add(os.path.normpath(path if os.path.isabs(path) else os.path.join(build, path)))
    return used, programs, len(objects)


# --- Which package installed a file.

NATIVE = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()


def package_name(name, architecture):
    """A package as install-deps.sh names it: another architecture's (multiarch) with its
    architecture, `libpng-dev:arm64`; the machine's own and those for every architecture
    without."""
    return name if architecture in ("", "all", NATIVE) else "%s:%s" % (name, architecture)


def dpkg_files():
    """The package that installed each file. A file that packages of two architectures
    both install (a header beside the arm64 library) is the machine's own package's."""
    owner = {}
    listings = []
    for listing in glob.glob("/var/lib/dpkg/info/*.list"):
        name, _, architecture = os.path.basename(listing)[:-len(".list")].partition(":")
        listings.append((package_name(name, architecture), listing))
    for package, listing in sorted(listings, key=lambda p: (":" in p[0], p[0])):
        with open(listing, errors="replace") as f:
            for line in f:
                owner.setdefault(line.rstrip("\n"), package)
    return owner


def merged_usr_forms(path):
    """The path as dpkg may list it on a system whose /bin, /sbin and /lib are /usr's."""
    forms = [path]
    for short in ("/bin/", "/sbin/", "/lib/", "/lib64/"):
        if path.startswith("/usr" + short):
            forms.append(path[len("/usr"):])
        elif path.startswith(short):
            forms.append("/usr" + path)
    return forms


# Where a fresh Debian system finds a program by its name.
DEBIAN_PATH = ["/usr/bin", "/bin", "/usr/sbin", "/sbin"]


def owner_of(path, owners):
    """The package that installed `path`, following the links from it (an alternative, a
    library's development link) until a package owns one; None if none does."""
    seen = set()
    while path and path not in seen:
        seen.add(path)
        for form in merged_usr_forms(path):
            if form in owners:
                return owners[form]
        if not os.path.islink(path):
            parent = os.path.dirname(path)
            real = os.path.join(os.path.realpath(parent), os.path.basename(path))
            if real != path:
                path = real
                continue
            return None
        path = os.path.normpath(os.path.join(os.path.dirname(path), os.readlink(path)))
    return None


# --- What a package brings.

def installed_packages():
    fields = ("${Package}\t${Architecture}\t${Depends}\t${Pre-Depends}\t${Provides}\t${Essential}\t${Priority}"
              "\t${db:Status-Status}\n")
    listed = [line.split("\t") for line in run("dpkg-query", "-W", "-f", fields).splitlines()]
    installed = {package_name(fields[0], fields[1]) for fields in listed if fields[-1] == "installed"}
    packages = {}
    for name, architecture, depends, pre_depends, provides, essential, priority, status in listed:
        if status != "installed":
            continue
        # Another architecture's package depends on its own architecture's packages, where
        # they are of that architecture (not those for every architecture, nor tools).
        own = lambda name: package_name(name, architecture) if package_name(name, architecture) in installed else name
        names = lambda text: [own(re.split(r"[\s(:]", alternative.strip())[0])
                              for item in text.split(",") if item.strip()
                              for alternative in item.split("|")]
        packages[package_name(name, architecture)] = {
            "depends": names(depends) + names(pre_depends), "provides": names(provides),
            "base": essential == "yes" or priority == "required"}
    return packages


def closure(start, packages):
    providers = {}
    for name, p in packages.items():
        for virtual in p["provides"]:
            providers.setdefault(virtual, []).append(name)
    brought, todo = set(), list(start)
    while todo:
        name = todo.pop()
        for real in [name] + providers.get(name, []):
            if real in brought or real not in packages:
                continue
            brought.add(real)
            todo.extend(packages[real]["depends"])
    return brought


# --- The scripts.

def groups_asked(scripts, script):
    """The groups a script asks install-deps.sh for, `all` as the groups it stands for."""
    with open(os.path.join(scripts, script)) as f:
        text = f.read()
    asked = re.findall(r"^\s*bash scripts/install-deps\.sh((?:\s+[a-z0-9]+)+)\s*$", text, re.M)
    if len(asked) != 1:
        raise CheckFailed("%s asks install-deps.sh for its packages %d times, not once" % (script, len(asked)))
    groups = asked[0].split()
    if "all" in groups:
        with open(os.path.join(scripts, "install-deps.sh")) as f:
            every = re.search(r"^NEDOR_GROUPS=\(([a-z0-9 ]+)\)", f.read(), re.M)
        if every is None:
            raise CheckFailed("install-deps.sh names no NEDOR_GROUPS")
        groups = every.group(1).split()
    return groups


def group_packages(scripts, group):
    return run("bash", os.path.join(scripts, "install-deps.sh"), "--list", group).split()


def implicit_link_inputs(build):
    """What the compiler driver adds to every link of a build by itself, with the build's
    flags (the sanitizers' runtime, the C run time's start files): the files its link
    command names, as `-###` prints it without running it."""
    compiler = cache_value(build, "CMAKE_CXX_COMPILER")
    if not compiler:
        return set()
    flags = shlex.split(cache_value(build, "CMAKE_CXX_FLAGS") + " " + cache_value(build, "CMAKE_EXE_LINKER_FLAGS"))
    done = subprocess.run([compiler, *flags, "-###", "-x", "c++", os.devnull, "-o", os.devnull],
                          capture_output=True, text=True)
    lines = [line for line in done.stderr.splitlines() if line.startswith(" ")]
    found = set()
    for word in shlex.split(lines[-1]) if lines else []:
        if os.path.isabs(word) and os.path.isfile(word) and not word.startswith(tempfile.gettempdir() + os.sep):
            found.add(os.path.normpath(word))
    return found


def used_by_tiers(args):
    """What the test tiers used: everything every target of the three builds used (the
    default build with its tests, benchmarks and tools, the sanitizer build, the web build
    and its native tools), the programs CTest ran for each test, and what the tiers' own
    scripts ran and imported as they ran (the log that program_log/ writes)."""
    used, programs, objects = set(), set(), 0
    builds = [args.build, args.asan_build, args.web_build, os.path.join(args.web_build, "native-tools")]
    if args.arm64_build:
        builds.append(args.arm64_build)
    for build in builds:
        if not os.path.exists(os.path.join(build, "build.ninja")):
            raise CheckFailed("%s holds no Ninja build: build it before the check" % build)
        more, more_programs, more_objects = used_by(build, "all")
        used |= more | implicit_link_inputs(build)
        programs |= more_programs
        objects += more_objects
    ctest = os.path.join(os.path.dirname(cache_value(args.build, "CMAKE_COMMAND")), "ctest")
    for build in builds[:3] + builds[4:]:
        listing = json.loads(run(ctest, "--show-only=json-v1", cwd=build))
        for test in listing.get("tests", []):
            command = test.get("command") or []
            for word in command[:1] + [w for w in command[1:] if os.path.isabs(w)]:
                if os.path.isfile(word) and os.access(word, os.X_OK):
                    used.add(word)
                    programs.add(word)
    with open(args.program_log, errors="replace") as f:
        for line in f:
            kind, _, path = line.rstrip("\n").partition(" ")
            if not os.path.isabs(path) or not os.path.exists(path):
                continue
            used.add(os.path.normpath(path))
            if kind == "program":
                programs.add(os.path.normpath(path))
    return used, programs, objects


def judge(script, what, groups, used, programs, objects, owners, packages, base, ours, scripts):
    """The problems of one script: a file its work used that its groups do not bring, or
    a group it asks for that brings nothing the work used."""
    listed = {group: group_packages(scripts, group) for group in groups}
    problems = []
    for group, names in listed.items():
        # (A name an installed package provides is there: a Node.js package that carries npm.)
        absent = [name for name in names if name not in packages and
                  not any(name in p["provides"] for p in packages.values())]
        if absent:
            problems.append("%s: the group %s's packages %s are not installed here" % (script, group, absent))
    brought = closure([name for names in listed.values() for name in names], packages) | base
    owned = {}
    for path in sorted(used):
        if any(os.path.realpath(path).startswith(root + os.sep) or path.startswith(root + os.sep)
               for root in ours):
            continue
        package = owner_of(path, owners)
        if package is None and path in programs:
            # A program of this machine's own (a Python of a version manager's, first
            # on the PATH): a fresh system runs the program of that name it has.
            package = next((owner_of(os.path.join(folder, os.path.basename(path)), owners)
                            for folder in DEBIAN_PATH
                            if os.path.exists(os.path.join(folder, os.path.basename(path)))), None)
        if package is None:
            problems.append("%s: %s used %s, which no Debian package installed" % (script, what, path))
            continue
        owned.setdefault(package, []).append(path)
    for package, paths in sorted(owned.items()):
        if package not in brought:
            problems.append("%s: %s used %s from %s, which the groups %s do not bring" % (
                script, what, paths[0] if len(paths) == 1 else "%s and %d more" % (paths[0], len(paths) - 1),
                package, " ".join(groups)))
    for group in groups:
        others = closure([n for g in groups if g != group for n in listed[g]], packages) | base
        own = closure(listed[group], packages) - others
        if not own & set(owned):
            problems.append("%s asks for the group %s, but %s used nothing that only it brings" % (script, group, what))
    print("%s asks for %s: %s (%d objects built) used %d files of %d packages%s" % (
        script, " ".join(groups), what, objects, sum(len(p) for p in owned.values()), len(owned),
        ", all brought by those groups, each group bringing some" if not problems else ""))
    return problems


def check(args):
    owners = dpkg_files()
    packages = installed_packages()
    base = closure([name for name, p in packages.items() if p["base"]], packages)
    ours = [os.path.realpath(args.source), os.path.realpath(args.build), os.path.realpath(args.web_build)]
    scripts = args.scripts or os.path.join(args.source, "scripts")
    problems = []
    if args.tiers:
        ours += [os.path.realpath(args.asan_build), os.path.realpath(tempfile.gettempdir())]
        if args.arm64_build:
            ours.append(os.path.realpath(args.arm64_build))
        used, programs, objects = used_by_tiers(args)
        problems += judge("test.sh", "the test tiers", groups_asked(scripts, "test.sh"), used, programs, objects,
                          owners, packages, base, ours, scripts)
    else:
        for script, (build_option, target) in SCRIPTS.items():
            build = getattr(args, build_option.replace("-", "_"))
            used, programs, objects = used_by(build, target)
            if target == "nedor_site":  # and the native tool the web build makes first
                native = os.path.join(build, "native-tools")
                if os.path.exists(os.path.join(native, "build.ninja")):
                    more, more_programs, more_objects = used_by(native, "all")
                    used |= more
                    programs |= more_programs
                    objects += more_objects
            problems += judge(script, "%s's build" % target, groups_asked(scripts, script), used, programs,
                              objects, owners, packages, base, ours, scripts)
    if problems:
        raise CheckFailed("\n  ".join(["the install groups do not match what is used:"] + problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--scripts", help="the folder of play.sh, web.sh, test.sh and install-deps.sh (the "
                        "source's scripts/ when not given)")
    parser.add_argument("--build", required=True, help="the default build, whose `nedor` play.sh builds")
    parser.add_argument("--web-build", required=True, help="the web build, whose `nedor_site` web.sh builds")
    parser.add_argument("--tiers", action="store_true",
                        help="hold what the test tiers used, once they have run, to the groups test.sh asks for")
    parser.add_argument("--asan-build", help="with --tiers: the sanitizer build")
    parser.add_argument("--program-log", help="with --tiers: what the tiers' scripts ran (program_log/)")
    parser.add_argument("--arm64-build", help="with --tiers: the arm64 build, its tests run through qemu")
    args = parser.parse_args()
    if args.tiers and not (args.asan_build and args.program_log):
        parser.error("--tiers needs --asan-build and --program-log")
    try:
        check(args)
    except CheckFailed as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
