"""Makes the web build's site around the linked game (nedor.js and nedor.wasm, already in
the site folder):

  index.html            the page, which loads nedor.js and nedor.wasm and knows the size
                        and SHA-256 digest of each;
  nedor.html            the one-file game: the same page with both files inside it (the
                        WebAssembly in base64), which plays opened straight from disk;
  manifest.webmanifest  the web app manifest, with the icons in icons/;
  service-worker.js     the worker that keeps the site's files for offline play, under a
                        cache named after its scope, the version and the digest of every
                        file.

The page's loader (loader.js) and the digest function both the page and the worker use
(sha256_hex.js) are put into the page and the worker from the templates' folder.

The templates hold @NAME@ placeholders; a placeholder left unfilled, or a program text that
cannot be put inside a page's script element, stops the build with a line saying so.

    python3 web_site.py --site DIR --templates DIR --icons DIR --caption TEXT --version V
"""

import argparse
import base64
import hashlib
import json
import os
import re
import shutil
import sys

ICONS = ["nedor-192.png", "nedor-512.png", "nedor-maskable-192.png", "nedor-maskable-512.png",
         "nedor-touch-180.png"]
# The sky's top colour, where the game's background starts (0.2, 0.3, 0.5).
THEME_COLOUR = "#334c80"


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


def pin(name, kind, data):
    return {"name": name, "kind": kind, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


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
    parser.add_argument("--caption", required=True, help="the page's title")
    parser.add_argument("--version", required=True, help="the game's version")
    args = parser.parse_args()

    program = read(os.path.join(args.site, "nedor.js"))
    wasm = read(os.path.join(args.site, "nedor.wasm"))
    page_template = read(os.path.join(args.templates, "index.html.in")).decode()
    sha256_hex = script_text("sha256_hex.js", read(os.path.join(args.templates, "sha256_hex.js")))
    loader = script_text("loader.js", read(os.path.join(args.templates, "loader.js")))
    files = {"js": pin("nedor.js", "js", program), "wasm": pin("nedor.wasm", "wasm", wasm)}

    def page_of(links, embedded, one_file):
        return fill(page_template, {
            "CAPTION": args.caption, "THEME_COLOUR": THEME_COLOUR, "LINKS": links, "EMBEDDED": embedded,
            "SHA256_HEX": sha256_hex, "LOADER": loader,
            "PAGE": json.dumps({"oneFile": one_file, "serviceWorker": "" if one_file else "service-worker.js",
                                "files": files})})

    page = page_of("\n".join([
        '<link rel="manifest" href="manifest.webmanifest">',
        '<link rel="icon" href="icons/nedor-192.png">',
        '<link rel="apple-touch-icon" href="icons/nedor-touch-180.png">']), "", False)
    write(os.path.join(args.site, "index.html"), page)

    # The one-file game: no manifest, worker or icon files, which a page opened from disk
    # cannot have.
    embedded = "\n".join([
        '<script type="text/plain" id="nedor-js">%s</script>' % script_text("nedor.js", program),
        '<script type="application/octet-stream" id="nedor-wasm">%s</script>' % base64.b64encode(wasm).decode()])
    write(os.path.join(args.site, "nedor.html"), page_of('<link rel="icon" href="data:,">', embedded, True))

    manifest = fill(read(os.path.join(args.templates, "manifest.webmanifest.in")).decode(),
                    {"THEME_COLOUR": THEME_COLOUR})
    try:
        json.loads(manifest)
    except ValueError as e:
        raise SiteError("the manifest is not JSON: %s" % e)
    write(os.path.join(args.site, "manifest.webmanifest"), manifest)

    # What the worker keeps: the code checked byte for byte, the page by the code it names,
    # the assets as the host serves them.
    os.makedirs(os.path.join(args.site, "icons"), exist_ok=True)
    kept = [pin("index.html", "page", page.encode()), pin("nedor.js", "code", program),
            pin("nedor.wasm", "code", wasm), pin("manifest.webmanifest", "asset", manifest.encode())]
    for icon in ICONS:
        data = read(os.path.join(args.icons, icon))
        shutil.copyfile(os.path.join(args.icons, icon), os.path.join(args.site, "icons", icon))
        kept.append(pin("icons/" + icon, "asset", data))

    everything = hashlib.sha256("".join(f["name"] + f["sha256"] for f in kept).encode()).hexdigest()
    worker = fill(read(os.path.join(args.templates, "service-worker.js.in")).decode(), {
        "VERSION": "%s-%s" % (args.version, everything[:12]), "SHA256_HEX": sha256_hex,
        "FILES": json.dumps([{"name": f["name"], "kind": f["kind"], **({"sha256": f["sha256"]} if f["kind"] == "code"
                                                                      else {})} for f in kept], indent=2)})
    write(os.path.join(args.site, "service-worker.js"), worker)


if __name__ == "__main__":
    try:
        main()
    except SiteError as e:
        sys.exit("web_site.py: %s" % e)
