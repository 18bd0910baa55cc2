"""Makes the web build's site around the linked game (nedor.js and nedor.wasm, already in
the site folder):

  index.html            the page: its style (nedor.css) and its loader (loader.js) are
                        files of the site, and its data names the size and SHA-256 digest
                        of each file of the game's code, so that a strict security policy
                        that allows the site's own files plays it. It asks for every file
                        of the site at an address that carries the file's version (its
                        digest, in the query: nedor.wasm?v=...), so a host may let browsers
                        keep them as long as it likes, and it asks for the game's program
                        and WebAssembly from its start (preloads), beside its loader;
  nedor.css, loader.js  the page's style and loader, of the page's build (each names it);
  nedor.html            the one-file game: the same page with its style, its loader and
                        both files of the game inside it (the WebAssembly in base64), which
                        plays opened straight from disk;
  manifest.webmanifest  the web app manifest, with the icons in icons/;
  service-worker.js     the worker that keeps the site's files for offline play, under a
                        cache named after its scope, the version and the digest of every
                        file.

The loader (loader.js) and the digest function the one-file game and the worker use
(sha256_hex.js) come from the templates' folder; the loader and the worker are written
without their comment lines. The page's one inline line gives the
folder's address a slash where the address lacks it (a host that serves a folder's page
without one), before anything of the page is fetched.

The templates hold @NAME@ placeholders; a placeholder left unfilled, or a program text that
cannot be put inside a page's script element, stops the build with a line saying so.

    python3 web_site.py --site DIR --templates DIR --icons DIR --constants FILE --caption TEXT --version V
"""

import argparse
import base64
import hashlib
import json
import os
import re
import shutil
import sys

# The web icons, by their names (the icon tool, tools/icon, draws them): nedor-SIZE.png for
# any use, nedor-maskable-SIZE.png for a phone's mask, nedor-touch-SIZE.png for the home
# screens that take the page's touch icon.
ICON_NAME = re.compile(r"^nedor-(?:(maskable|touch)-)?(\d+)\.png$")


class SiteError(Exception):
    pass


def fill(template, values):
    for key, value in values.items():
        template = template.replace("@%s@" % key, value)
    left = re.findall(r"@[A-Z_]+@", template)
    if left:
        raise SiteError("placeholders left unfilled: %s" % ", ".join(sorted(set(left))))
    return template


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise SiteError("cannot read %s: %s" % (path, e.strerror))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def sky_colour(constants):
    """The sky's top colour (SKY_TOP in values/constants.h) as #rrggbb, each channel the
    8-bit step nearest its decimal value (half to even)."""
    text = read(constants).decode()
    found = re.search(r"constexpr color SKY_TOP\{([0-9.]+)f?, ([0-9.]+)f?, ([0-9.]+)f?\}", text)
    if not found:
        raise SiteError("%s does not define SKY_TOP as three numbers" % constants)
    return "#" + "".join("%02x" % round(float(c) * 255) for c in found.groups())


def icons_in(folder):
    """The icons of the folder, each (name, purpose, size), purpose any, maskable or touch."""
    try:
        names = sorted(os.listdir(folder))
    except OSError as e:
        raise SiteError("cannot list the icons in %s: %s" % (folder, e.strerror))
    icons = []
    for name in names:
        found = ICON_NAME.match(name)
        if not found:
            raise SiteError("%s in %s is not an icon's name (nedor-[maskable-|touch-]SIZE.png)" % (name, folder))
        icons.append((name, found.group(1) or "any", int(found.group(2))))
    if not any(p == "any" for _, p, _ in icons) or not any(p == "touch" for _, p, _ in icons):
        raise SiteError("%s holds no icon for any use or no touch icon" % folder)
    return icons


def pin(name, kind, data):
    """A file of the site: its name, its kind, its size and digest, and the address the page
    asks for it at (its version in the query)."""
    digest = hashlib.sha256(data)
    return {"name": name, "kind": kind, "size": len(data), "sha256": digest.hexdigest(),
            "integrity": "sha256-" + base64.b64encode(digest.digest()).decode(),
            "path": "%s?v=%s" % (name, digest.hexdigest()[:16])}


# The largest icon the worker keeps at the install: the page's own, the touch icon and the
# manifest's icons a home screen shows (192 pixels). Larger ones (a splash screen's) are
# kept when the browser asks for them, so that a first visit does not download them.
KEPT_ICON_SIZE = 192


# The page's one inline line: where the address names the folder without its slash
# (/games/nedor), the page's files are the folder's all the same.
FOLDER_BASE = ("<script>if (!/(\\/|\\.[^/]*)$/.test(location.pathname)) { const base = document.createElement('base');"
               " base.href = location.pathname + '/'; document.head.appendChild(base); }</script>")


def code_only(text):
    """A script without its comment lines and blank lines: what a browser runs, in fewer
    bytes (a comment at a line's end stays; no line of these scripts starts inside a
    string)."""
    return "".join(line for line in text.splitlines(True) if line.strip() and not line.lstrip().startswith("//"))


def script_text(name, data):
    """The text of a file, as it may stand inside a script element of a page."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise SiteError("%s is not UTF-8 text" % name)
    lowered = text.lower()
    for sequence in ("</script", "<!--", "\r"):
        if sequence in lowered:
            raise SiteError("%s holds %r, which cannot stand inside a page's script element" % (name, sequence))
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", required=True, help="the site folder, holding nedor.js and nedor.wasm")
    parser.add_argument("--templates", required=True, help="the folder of the page, worker and manifest templates")
    parser.add_argument("--icons", required=True, help="the folder of the web icons")
    parser.add_argument("--constants", required=True, help="the game's constants (values/constants.h), for the sky")
    parser.add_argument("--caption", required=True, help="the page's title")
    parser.add_argument("--version", required=True, help="the game's version")
    args = parser.parse_args()

    program = read(os.path.join(args.site, "nedor.js"))
    wasm = read(os.path.join(args.site, "nedor.wasm"))
    page_template = read(os.path.join(args.templates, "index.html.in")).decode()
    style_template = read(os.path.join(args.templates, "nedor.css.in")).decode()
    sha256_hex = code_only(script_text("sha256_hex.js", read(os.path.join(args.templates, "sha256_hex.js"))))
    loader_source = code_only(script_text("loader.js", read(os.path.join(args.templates, "loader.js"))))
    theme = sky_colour(args.constants)
    icons = icons_in(args.icons)

    # The build the page, its style and its loader belong to: a digest of what they are
    # made of.
    build = "%s-%s" % (args.version, hashlib.sha256(b"\0".join([
        program, wasm, page_template.encode(), style_template.encode(), sha256_hex.encode(),
        loader_source.encode()])).hexdigest()[:16])
    style = fill(style_template, {"BUILD": build})
    loader = "'use strict';\nconst BUILD = %s;\n%s\n%s" % (json.dumps(build), sha256_hex, loader_source)
    files = {"js": pin("nedor.js", "js", program), "wasm": pin("nedor.wasm", "wasm", wasm)}
    own = {"loader": pin("loader.js", "code", loader.encode()), "style": pin("nedor.css", "code", style.encode())}

    def page_of(links, base, preloads, style_part, embedded, loader_part, one_file, kept_bytes):
        data = {"build": build, "oneFile": one_file, "serviceWorker": "" if one_file else "service-worker.js",
                "keptBytes": kept_bytes, "files": files}
        if not one_file:
            # The loader's and the style's digests: no code reads them, but the worker keeps
            # a page only when it names every digest of the code, these two included.
            data["own"] = own
        return fill(page_template, {
            "CAPTION": args.caption, "THEME_COLOUR": theme, "LINKS": links, "BASE": base, "PRELOADS": preloads,
            "STYLE": style_part, "EMBEDDED": embedded, "LOADER": loader_part, "PAGE": json.dumps(data)})

    # The one-file game: no manifest, worker or icon files, which a page opened from disk
    # cannot have, and its style and scripts inside it (no policy applies on the disk).
    embedded = "\n".join([
        '<script type="text/plain" id="nedor-js">%s</script>' % script_text("nedor.js", program),
        '<script type="application/octet-stream" id="nedor-wasm">%s</script>' % base64.b64encode(wasm).decode()])
    write(os.path.join(args.site, "nedor.html"),
          page_of('<link rel="icon" href="data:,">', "", "", "<style>\n%s</style>" % style, embedded,
                  "<script>\n%s</script>" % script_text("the loader", loader.encode()), True, 0))
    write(os.path.join(args.site, "nedor.css"), style)
    write(os.path.join(args.site, "loader.js"), loader)

    icon_files = {name: pin("icons/" + name, "asset", read(os.path.join(args.icons, name))) for name, _, _ in icons}
    manifest_icons = [{"src": icon_files[name]["path"], "sizes": "%dx%d" % (size, size), "type": "image/png",
                       "purpose": purpose} for name, purpose, size in icons if purpose != "touch"]
    manifest = fill(read(os.path.join(args.templates, "manifest.webmanifest.in")).decode(),
                    {"THEME_COLOUR": theme, "ICONS": json.dumps(manifest_icons, indent=4).replace("\n", "\n  ")})
    try:
        json.loads(manifest)
    except ValueError as e:
        raise SiteError("the manifest is not JSON: %s" % e)
    write(os.path.join(args.site, "manifest.webmanifest"), manifest)

    # What the worker keeps: the code checked byte for byte, the page by the code it names,
    # the assets as the host serves them (the largest icons once the browser asks for them).
    # The page names the room all of it takes.
    os.makedirs(os.path.join(args.site, "icons"), exist_ok=True)
    manifest_file = pin("manifest.webmanifest", "asset", manifest.encode())
    kept = [pin("nedor.js", "code", program), pin("nedor.wasm", "code", wasm), own["loader"], own["style"],
            manifest_file]
    for icon, _, size in icons:
        shutil.copyfile(os.path.join(args.icons, icon), os.path.join(args.site, "icons", icon))
        kept.append(dict(icon_files[icon], whenAsked=size > KEPT_ICON_SIZE))
    smallest = min((size, name) for name, purpose, size in icons if purpose == "any")[1]
    touch = next(name for name, purpose, _ in icons if purpose == "touch")
    links = "\n".join([
        '<link rel="manifest" href="%s">' % manifest_file["path"],
        '<link rel="icon" href="%s">' % icon_files[smallest]["path"],
        '<link rel="apple-touch-icon" href="%s">' % icon_files[touch]["path"]])
    # The game's program and WebAssembly, asked for with the page (the loader asks for them
    # at the same addresses, with the same digests, and gets these answers).
    preloads = "\n".join([
        '<link rel="preload" href="%s" as="fetch" crossorigin integrity="%s">' % (files["wasm"]["path"],
                                                                                 files["wasm"]["integrity"]),
        '<link rel="preload" href="%s" as="script" crossorigin integrity="%s">' % (files["js"]["path"],
                                                                                  files["js"]["integrity"])])
    sizes = sum(f["size"] for f in kept)
    page = page_of(links, FOLDER_BASE, preloads, '<link rel="stylesheet" href="%s">' % own["style"]["path"], "",
                   '<script src="%s"></script>' % own["loader"]["path"], False, 2 * (sizes + 64 * 1024))
    write(os.path.join(args.site, "index.html"), page)
    kept.insert(0, dict(pin("index.html", "page", page.encode()), path="index.html"))

    everything = hashlib.sha256("".join(f["name"] + f["sha256"] for f in kept).encode()).hexdigest()

    def worker_entry(f):
        entry = {"name": f["name"], "kind": f["kind"], "path": f["path"]}
        if f["kind"] == "code":
            entry["sha256"] = f["sha256"]
        if f.get("whenAsked"):
            entry["whenAsked"] = True
        return entry
    worker = fill(code_only(read(os.path.join(args.templates, "service-worker.js.in")).decode()), {
        "VERSION": "%s-%s" % (args.version, everything[:12]), "SHA256_HEX": sha256_hex,
        "FILES": json.dumps([worker_entry(f) for f in kept], indent=2)})
    missing = [f["name"] for f in kept if f["kind"] == "code" and f["sha256"] not in page]
    if missing:
        raise SiteError("the page does not name the digests of %s" % ", ".join(missing))
    write(os.path.join(args.site, "service-worker.js"), worker)


if __name__ == "__main__":
    try:
        main()
    except SiteError as e:
        sys.exit("web_site.py: %s" % e)
