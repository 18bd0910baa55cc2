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

    python3 check_groups.py --source DIR --build DIR --web-build DIR
"""

import argparse
import glob
import os
import re
import shlex
import subprocess
import sys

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

def dpkg_files():
    owner = {}
    for listing in glob.glob("/var/lib/dpkg/info/*.list"):
        package = os.path.basename(listing)[:-len(".list")].split(":")[0]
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
    fields = "${Package}\t${Depends}\t${Pre-Depends}\t${Provides}\t${Essential}\t${Priority}\t${db:Status-Status}\n"
    packages = {}
    for line in run("dpkg-query", "-W", "-f", fields).splitlines():
        name, depends, pre_depends, provides, essential, priority, status = line.split("\t")
        if status != "installed":
            continue
        names = lambda text: [re.split(r"[\s(:]", alternative.strip())[0]
                              for item in text.split(",") if item.strip()
                              for alternative in item.split("|")]
        packages[name] = {"depends": names(depends) + names(pre_depends), "provides": names(provides),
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

def groups_asked(source, script):
    with open(os.path.join(source, "scripts", script)) as f:
        text = f.read()
    asked = re.findall(r"^\s*bash scripts/install-deps\.sh((?:\s+[a-z]+)+)\s*$", text, re.M)
    if len(asked) != 1:
        raise CheckFailed("%s asks install-deps.sh for its packages %d times, not once" % (script, len(asked)))
    return asked[0].split()


def group_packages(source, group):
    return run("bash", os.path.join(source, "scripts", "install-deps.sh"), "--list", group).split()


def check(args):
    owners = dpkg_files()
    packages = installed_packages()
    base = closure([name for name, p in packages.items() if p["base"]], packages)
    ours = [os.path.realpath(args.source), os.path.realpath(args.build), os.path.realpath(args.web_build)]
    problems = []
    for script, (build_option, target) in SCRIPTS.items():
        build = getattr(args, build_option.replace("-", "_"))
        groups = groups_asked(args.source, script)
        listed = {group: group_packages(args.source, group) for group in groups}
        for group, names in listed.items():
            absent = [name for name in names if name not in packages]
            if absent:
                problems.append("%s: the group %s's packages %s are not installed here" % (script, group, absent))
        brought = closure([name for names in listed.values() for name in names], packages) | base
        used, programs, objects = used_by(build, target)
        if target == "nedor_site":  # and the native tool the web build makes first
            native = os.path.join(build, "native-tools")
            if os.path.exists(os.path.join(native, "build.ninja")):
                more, more_programs, more_objects = used_by(native, "all")
                used |= more
                programs |= more_programs
                objects += more_objects
        owned = {}
        mine = []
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
                mine.append("%s: %s's build used %s, which no Debian package installed" % (script, target, path))
                continue
            owned.setdefault(package, []).append(path)
        for package, paths in sorted(owned.items()):
            if package not in brought:
                mine.append("%s: %s's build used %s from %s, which the groups %s do not bring" % (
                    script, target, paths[0] if len(paths) == 1 else "%s and %d more" % (paths[0], len(paths) - 1),
                    package, " ".join(groups)))
        for group in groups:
            others = closure([n for g in groups if g != group for n in listed[g]], packages) | base
            own = closure(listed[group], packages) - others
            if not own & set(owned):
                mine.append("%s asks for the group %s, but %s's build uses nothing that only it brings"
                            % (script, group, target))
        print("%s asks for %s: %s's build (%d objects) used %d files of %d packages%s" % (
            script, " ".join(groups), target, objects, sum(len(p) for p in owned.values()), len(owned),
            ", all brought by those groups, each group bringing some" if not mine else ""))
        problems += mine
    if problems:
        raise CheckFailed("\n  ".join(["the install groups do not match the builds:"] + problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True, help="the default build, whose `nedor` play.sh builds")
    parser.add_argument("--web-build", required=True, help="the web build, whose `nedor_site` web.sh builds")
    args = parser.parse_args()
    try:
        check(args)
    except CheckFailed as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
