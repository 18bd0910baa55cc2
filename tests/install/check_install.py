"""The game as a packager and a player install it.

1. `cmake --install` into a staging folder (DESTDIR, prefix /usr) and into a plain prefix
   with a space in its name: exactly the expected files land, under the prefix only.
2. What landed validates: the menu entry with desktop-file-validate (and it starts the
   installed executable by its path, shows the installed icon, sits in Game and
   LogicGame), the metainfo with `appstreamcli validate --no-net` (and names the menu
   entry and the licences of the copyright file), the manual page renders without a
   warning through groff -ww and man -l, every icon is an RGBA PNG of its size. The
   copyright file reads as Debian's copyright format 1.0 and holds the texts of LICENSE
   and assets/OFL.txt, the glyph strip under the second; the changelog reads as a Debian
   changelog.
3. One version: the package's, the metainfo's newest release, the manual page's, the
   changelog's newest entry and the window caption of the running game are the
   project's, and the release, the manual page and the changelog bear one date.
4. The installed executable starts in the X server named by DISPLAY, its window's class
   is the menu entry's StartupWMClass, and Escape ends it with exit code 0.
5. CPack builds the Debian package: its fields (name, version, section, maintainer, the
   library dependencies dpkg-shlibdeps found), its file list with owners and modes, and
   its files are those of the staged install (the executable stripped, and it still
   starts and ends on Escape); apt accepts it for installation (a simulation); lintian
   finds no error and no warning but those LINTIAN_ACCEPTED lists with their reasons.

Runs on Debian's python3, whose python3-debian reads the copyright file and the
changelog.

Usage: check_install.py --build-dir DIR --source-dir DIR --cmake CMAKE --cpack CPACK
                        --version VERSION
Prints what it checked, then PASS or FAIL with the reason; exit code 0 or 1.
"""

import argparse
import configparser
import email.utils
import glob
import gzip
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

try:
    from debian import changelog as debian_changelog
    from debian import copyright as debian_copyright
except ImportError:
    sys.exit("FAIL check_install: python3-debian is missing: run this with Debian's python3 "
             "(/usr/bin/python3) and the package python3-debian installed")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_lib import Game, TestFailure, check, require_display, tool  # noqa: E402

APP_ID = "org.nedor.Nedor"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
EXIT_WITHIN = 2.0  # seconds after Escape
COPYRIGHT = "share/doc/nedor/copyright"
CHANGELOG = "share/doc/nedor/changelog.gz"
COPYRIGHT_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# The glyph strip and its mipmap levels, drawn from a font, keep the font's licence.
GLYPH_STRIP = ("assets/drufe.png", "assets/drufe_mipmaps.png")

# Every file the install puts under its prefix, nothing more.
EXPECTED_FILES = sorted(
    ["games/nedor",
     "share/applications/%s.desktop" % APP_ID,
     "share/metainfo/%s.metainfo.xml" % APP_ID,
     "share/man/man6/nedor.6.gz",
     COPYRIGHT, CHANGELOG]
    + ["share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, APP_ID) for n in ICON_SIZES])

# What lintian may say of the package, tag by tag with the reason it stays; any other
# error or warning fails the check.
LINTIAN_ACCEPTED = {
}


def run(args, env=None, cwd=None, timeout=300):
    """Runs a command; a non-zero exit is a failure naming the command and its output."""
    try:
        done = subprocess.run(args, capture_output=True, env=env, cwd=cwd, timeout=timeout,
                              stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise TestFailure("%s did not finish within %d s" % (args[0], timeout))
    except OSError as error:
        raise TestFailure("cannot run %s: %s" % (args[0], error))
    if done.returncode != 0:
        raise TestFailure("%s exited with %d: %s" % (
            " ".join(args), done.returncode,
            (done.stderr or done.stdout).decode(errors="replace").strip()[-2000:]))
    return done


def files_under(root):
    """The files and links under root, as paths relative to it."""
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def check_file_list(root, what):
    found = files_under(root)
    missing = sorted(set(EXPECTED_FILES) - set(found))
    extra = sorted(set(found) - set(EXPECTED_FILES))
    check(not missing and not extra,
          "%s: missing %s, unexpected %s" % (what, missing or "nothing", extra or "nothing"))


def unquote_exec(value):
    """The program of a desktop entry's Exec value: string escapes undone, then the
    quoting of the first argument."""
    text = value.replace("\\s", " ").replace("\\\\", "\\")
    if not text.startswith('"'):
        return text.split(" ")[0].replace("%%", "%")
    out, i = [], 1
    while i < len(text) and text[i] != '"':
        if text[i] == "\\" and i + 1 < len(text):
            i += 1
        out.append(text[i])
        i += 1
    return "".join(out).replace("%%", "%")


def check_desktop_entry(prefix, root):
    """Validates the installed menu entry; returns its StartupWMClass."""
    path = os.path.join(root, "share/applications/%s.desktop" % APP_ID)
    run(["desktop-file-validate", path])
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    group = entry["Desktop Entry"]
    check(group.get("Type") == "Application", "menu entry: Type is %r" % group.get("Type"))
    check(group.get("Name") == "nedOr", "menu entry: Name is %r" % group.get("Name"))
    program = unquote_exec(group.get("Exec", ""))
    check(program == os.path.join(prefix, "games/nedor"),
          "menu entry: Exec starts %r, the game is installed as %r"
          % (program, os.path.join(prefix, "games/nedor")))
    check(group.get("Icon") == APP_ID, "menu entry: Icon is %r" % group.get("Icon"))
    categories = group.get("Categories", "").split(";")
    check("Game" in categories and "LogicGame" in categories,
          "menu entry: Categories %r lack Game or LogicGame" % group.get("Categories"))
    return group.get("StartupWMClass")


def check_metainfo(root, licences):
    """Validates the installed metainfo, whose licence must name the licences of the
    copyright file; returns its newest release as (version, date)."""
    path = os.path.join(root, "share/metainfo/%s.metainfo.xml" % APP_ID)
    run(["appstreamcli", "validate", "--no-net", path])
    component = ElementTree.parse(path).getroot()
    check(component.findtext("id") == APP_ID, "metainfo: id is %r" % component.findtext("id"))
    launchable = component.find("launchable[@type='desktop-id']")
    check(launchable is not None and launchable.text == APP_ID + ".desktop",
          "metainfo: the launchable is not the menu entry %s.desktop" % APP_ID)
    check(component.find("content_rating") is not None, "metainfo: no content rating")
    # An SPDX expression; appstreamcli has checked its identifiers.
    expression = (component.findtext("project_license") or "").strip()
    named = set(re.findall(r"[A-Za-z0-9.+-]+", expression)) - {"AND", "OR", "WITH"}
    check(named == licences, "metainfo: project_license %r names %s, the copyright file %s"
          % (expression, sorted(named), sorted(licences)))
    releases = component.findall("releases/release")
    check(releases, "metainfo: no release")
    return releases[0].get("version"), releases[0].get("date")


def check_copyright(root, source_dir):
    """Reads the installed copyright file in Debian's copyright format 1.0: the code
    under LICENSE's licence with LICENSE's holder, the glyph strip under the font's
    (assets/OFL.txt) with holders that file names, each licence's full text that of its
    file. Returns the short names of the licences the files are under."""
    path = os.path.join(root, COPYRIGHT)
    with open(path, encoding="utf-8") as text:
        try:
            parsed = debian_copyright.Copyright(text, strict=True)
        except (debian_copyright.Error, ValueError) as error:
            raise TestFailure("copyright file: not in Debian's copyright format: %s" % error)
    check(parsed.header.format == COPYRIGHT_FORMAT,
          "copyright file: Format is %r, expected %r" % (parsed.header.format, COPYRIGHT_FORMAT))
    texts = {}
    for paragraph in parsed.all_license_paragraphs():
        check(paragraph.license.synopsis not in texts,
              "copyright file: two texts of %s" % paragraph.license.synopsis)
        texts[paragraph.license.synopsis] = paragraph.license.text

    def lines(text):
        return [line.rstrip() for line in text.strip("\n").split("\n")]

    def expect(source, covered):
        with open(os.path.join(source_dir, source), encoding="utf-8") as text:
            own = text.read()
        name = None
        for file in covered:
            paragraph = parsed.find_files_paragraph(file)
            check(paragraph is not None, "copyright file: no Files paragraph covers %s" % file)
            name = paragraph.license.synopsis
            check(name in texts, "copyright file: %s is under %s, whose text is not there"
                  % (file, name))
            check(lines(texts[name]) == lines(own),
                  "copyright file: %s is under %s, whose text there is not that of %s"
                  % (file, name, source))
            holders = [h.strip() for h in paragraph.copyright.split("\n") if h.strip()]
            check(holders, "copyright file: no copyright holder of %s" % file)
            for holder in holders:
                check(holder in own, "copyright file: %s names %r as a holder of %s, and "
                      "%s does not" % (COPYRIGHT, holder, file, source))
        return name

    code = expect("LICENSE", ("src/desktop/program/main.cpp", "assets/icons/256x256/%s.png" % APP_ID,
                              "data/nedor.6.in"))
    font = expect("assets/OFL.txt", GLYPH_STRIP)
    check(code == "MIT" and font == "OFL-1.1",
          "copyright file: the code is under %s and the glyph strip under %s, expected MIT "
          "and OFL-1.1" % (code, font))
    used = {p.license.synopsis for p in parsed.all_files_paragraphs()}
    return used


def check_changelog(root):
    """Reads the installed changelog as a Debian changelog; returns its newest entry's
    version and date."""
    with gzip.open(os.path.join(root, CHANGELOG), "rt", encoding="utf-8") as text:
        try:
            entries = debian_changelog.Changelog(text, strict=True)
        except debian_changelog.ChangelogParseError as error:
            raise TestFailure("changelog: not a Debian changelog: %s" % error)
    check(len(entries) > 0, "changelog: no entry")
    newest = entries[0]
    return str(newest.version), email.utils.parsedate_to_datetime(newest.date).date().isoformat()


def check_one_version(version, caption, metainfo, manual, changelog):
    """The project's version is the package's and the one every installed document and
    the window caption carry; the documents of a release bear the release's date."""
    release_version, release_date = metainfo
    manual_date, manual_source = manual
    changelog_version, changelog_date = changelog
    for what, got, want in (("metainfo: the newest release", release_version, version),
                            ("manual page: the source line", manual_source, "nedOr " + version),
                            ("changelog: the newest entry", changelog_version, version),
                            ("the window caption", caption, "nedOr v" + version)):
        check(got == want, "%s is %r, expected %r (the project's version %s)"
              % (what, got, want, version))
    check(release_date == manual_date == changelog_date,
          "the release of %s is dated %s in the metainfo, %s in the manual page and %s in "
          "the changelog" % (version, release_date, manual_date, changelog_date))


def check_manual(root):
    """Renders the installed manual page; returns its date and source (.TH)."""
    path = os.path.join(root, "share/man/man6/nedor.6.gz")
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    page = run(["gzip", "-dc", path]).stdout
    rendered = subprocess.run(["groff", "-ww", "-man", "-Tutf8"], input=page,
                              capture_output=True, env=env, timeout=60)
    warnings = rendered.stderr.decode(errors="replace").strip()
    check(rendered.returncode == 0 and not warnings,
          "manual page: groff -ww exited %d with %r" % (rendered.returncode, warnings))
    text = rendered.stdout.decode(errors="replace")
    by_man = run(["man", "--warnings", "-l", path], env=env)
    warnings = by_man.stderr.decode(errors="replace").strip()
    check(not warnings, "manual page: man -l warns %r" % warnings)
    # Bold and underlined text come as overstrikes (a character, a backspace, the
    # character again or after an underscore): keep what is struck last.
    plain = "".join(c for i, c in enumerate(text)
                    if c != "\b" and not (i + 1 < len(text) and text[i + 1] == "\b"))
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "CONTROLS", "OPTIONS", "FILES"):
        check("\n" + heading + "\n" in plain, "manual page: no section %s" % heading)
    check("NEDOR(6)" in plain, "manual page: not in section 6")
    heading = [line for line in page.decode().splitlines() if line.startswith(".TH ")]
    check(len(heading) == 1, "manual page: %d .TH lines" % len(heading))
    fields = shlex.split(heading[0])
    check(len(fields) >= 5, "manual page: .TH without date and source: %r" % heading[0])
    return fields[3], fields[4]


def check_icons(root):
    for size in ICON_SIZES:
        path = os.path.join(root, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
        with open(path, "rb") as png:
            head = png.read(33)
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "%s is not a PNG" % path)
        width, height, depth, colour_type = struct.unpack(">IIBB", head[16:26])
        check((width, height) == (size, size),
              "%s is %d x %d, not %d x %d" % (path, width, height, size, size))
        check(depth == 8 and colour_type == 6, "%s is not 8-bit RGBA" % path)


def window_class(window):
    """The two strings of the window's WM_CLASS."""
    line = tool("xprop", "-id", str(window), "WM_CLASS")
    check("=" in line, "the window has no WM_CLASS: %r" % line)
    return [part.strip().strip('"') for part in line.split("=", 1)[1].split('",')]


def window_name(window):
    """The window's caption (WM_NAME)."""
    line = tool("xprop", "-id", str(window), "WM_NAME")
    match = re.search(r'= "(.*)"$', line.strip())
    check(match is not None, "the window has no WM_NAME: %r" % line)
    return match.group(1)


def check_runs(executable, wm_class, what):
    """The installed game starts, shows its window with the menu entry's class, and ends
    with code 0 on Escape; returns the window's caption."""
    check(os.access(executable, os.X_OK), "%s: %s is not executable" % (what, executable))
    with Game(executable) as game:
        window = game.find_window()
        classes = window_class(window)
        check(wm_class in classes,
              "%s: the window's class is %s, the menu entry's StartupWMClass %r"
              % (what, classes, wm_class))
        caption = window_name(window)
        check(game.wait_exit(0.5) is None, "%s: the game ended by itself (code %s)"
              % (what, game.proc.returncode))
        game.press_key("Escape")
        code = game.wait_exit(EXIT_WITHIN)
        check(code is not None, "%s: still running %.1f s after Escape" % (what, EXIT_WITHIN))
        check(code == 0, "%s: exit code %d after Escape; stderr %r" % (what, code, game.stderr_text()))
        check(game.stderr_text() == "", "%s: unexpected stderr %r" % (what, game.stderr_text()))
    return caption


def deb_field(deb, name):
    return run(["dpkg-deb", "-f", deb, name]).stdout.decode().strip()


def check_package(args, work, staged_usr, wm_class):
    out = os.path.join(work, "package")
    run([args.cpack, "--config", os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", out])
    debs = glob.glob(os.path.join(out, "*.deb"))
    check(len(debs) == 1, "cpack made %s, expected one .deb" % [os.path.basename(d) for d in debs])
    deb = debs[0]
    arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
    expected_name = "nedor_%s_%s.deb" % (args.version, arch)
    check(os.path.basename(deb) == expected_name,
          "the package is %s, expected %s" % (os.path.basename(deb), expected_name))

    for name, want in (("Package", "nedor"), ("Version", args.version), ("Section", "games"),
                       ("Architecture", arch)):
        got = deb_field(deb, name)
        check(got == want, "package field %s is %r, expected %r" % (name, got, want))
    check("@" in deb_field(deb, "Maintainer"), "the package has no maintainer address")
    check(not deb_field(deb, "Homepage"), "the package names a homepage, and we have none")
    check(deb_field(deb, "Description"), "the package has no description")
    depends = [d.strip().split(" ")[0] for d in deb_field(deb, "Depends").split(",")]
    for library in ("libc6", "libglfw3", "libglew2.2", "libpng16-16", "libstdc++6"):
        check(library in depends, "the package's Depends %s lack %s (dpkg-shlibdeps)" % (depends, library))

    # The file list, with owners and modes.
    listing = run(["dpkg-deb", "-c", deb]).stdout.decode().splitlines()
    files = {}
    for line in listing:
        fields = line.split(None, 5)
        mode, owner, path = fields[0], fields[1], fields[5]
        check(owner == "root/root", "package: %s belongs to %s" % (path, owner))
        if not mode.startswith("d"):
            check(path.startswith("./usr/"), "package: %s lies outside /usr" % path)
            files[path[len("./usr/"):]] = mode
    check(sorted(files) == EXPECTED_FILES,
          "package files differ from the install: missing %s, unexpected %s"
          % (sorted(set(EXPECTED_FILES) - set(files)), sorted(set(files) - set(EXPECTED_FILES))))
    for path, mode in files.items():
        want = "-rwxr-xr-x" if path == "games/nedor" else "-rw-r--r--"
        check(mode == want, "package: %s has mode %s, expected %s" % (path, mode, want))

    # The contents: the staged install's, but for the stripped executable.
    unpacked = os.path.join(work, "unpacked")
    run(["dpkg-deb", "-x", deb, unpacked])
    for path in EXPECTED_FILES:
        with open(os.path.join(unpacked, "usr", path), "rb") as a, \
                open(os.path.join(staged_usr, path), "rb") as b:
            packaged, staged = a.read(), b.read()
        if path == "games/nedor":
            check(packaged[:4] == b"\x7fELF" and len(packaged) <= len(staged),
                  "package: the executable is not the installed one, stripped")
        else:
            check(packaged == staged, "package: %s differs from the installed file" % path)
    check_runs(os.path.join(unpacked, "usr/games/nedor"), wm_class, "packaged executable")

    # apt takes it: the dependencies resolve on this machine (nothing is installed).
    run(["apt-get", "--simulate", "install", os.path.abspath(deb)],
        env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    print("package: %s, Depends: %s" % (os.path.basename(deb), deb_field(deb, "Depends")))
    check_lintian(deb)


def check_lintian(deb):
    """Debian's checker on the package: no error, and no warning it is not told to accept."""
    said = run(["lintian", "--fail-on", "none", "--display-info", "--pedantic", "--tag-display-limit", "0",
                deb], timeout=600).stdout.decode(errors="replace").splitlines()
    # Each finding reads "<kind>: <package>[ <type>]: <tag> [<details>]".
    findings = [re.match(r"([EWIPXCO]): [^:]+: (\S+)", line) for line in said]
    findings = [(m.group(1), m.group(2), line) for m, line in zip(findings, said) if m]
    faults = [line for kind, tag, line in findings
              if kind in "EW" and tag not in LINTIAN_ACCEPTED]
    check(not faults, "lintian: %s" % "; ".join(faults))
    for kind, tag, line in findings:
        print("lintian: %s%s" % (line, " (accepted: %s)" % LINTIAN_ACCEPTED[tag]
                                 if tag in LINTIAN_ACCEPTED else ""))
    print("lintian: no error or warning but %d accepted ones" %
          sum(1 for kind, tag, _ in findings if kind in "EW"))


def body(args):
    require_display()
    work = tempfile.mkdtemp(prefix="nedor-install-")
    try:
        # 1. Staging with DESTDIR, and a plain prefix with a space in its name.
        stage = os.path.join(work, "stage")
        run([args.cmake, "--install", args.build_dir, "--prefix", "/usr"],
            env=dict(os.environ, DESTDIR=stage))
        check(os.listdir(stage) == ["usr"], "staging: files outside the prefix: %s" % os.listdir(stage))
        check_file_list(os.path.join(stage, "usr"), "DESTDIR staging")
        prefix = os.path.join(work, "any prefix")
        run([args.cmake, "--install", args.build_dir, "--prefix", prefix],
            env={k: v for k, v in os.environ.items() if k != "DESTDIR"})
        check_file_list(prefix, "prefix install")
        print("install: %d files, in DESTDIR staging and in %r" % (len(EXPECTED_FILES), prefix))

        # 2. Validators and the look of each file.
        staged_usr = os.path.join(stage, "usr")
        check_desktop_entry("/usr", staged_usr)
        wm_class = check_desktop_entry(prefix, prefix)
        licences = check_copyright(prefix, args.source_dir)
        release = check_metainfo(prefix, licences)
        manual = check_manual(prefix)
        changelog = check_changelog(prefix)
        check_icons(prefix)
        print("validators: desktop-file-validate, appstreamcli, groff -ww and man -l pass; "
              "the copyright file (%s) and the changelog read" % ", ".join(sorted(licences)))

        # 3 and 4. The installed game runs, under the caption of this version.
        caption = check_runs(os.path.join(prefix, "games/nedor"), wm_class, "installed executable")
        print("installed executable: window class %r, exit code 0 on Escape" % wm_class)
        check_one_version(args.version, caption, release, manual, changelog)
        print("version %s: the package's, the metainfo's release, the manual page's, the "
              "changelog's and the caption %r, all dated %s" % (args.version, caption, release[1]))

        # 5. The Debian package.
        check_package(args, work, staged_usr, wm_class)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    started = time.monotonic()
    try:
        body(args)
    except TestFailure as failure:
        print("FAIL check_install: %s" % failure)
        sys.exit(1)
    print("PASS check_install (%.0f s)" % (time.monotonic() - started))


if __name__ == "__main__":
    main()
