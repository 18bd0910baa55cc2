"""The page as an app a player keeps. After one visit the service worker holds every file
of the game: with the site gone and the network off, a reload shows the title screen and a
game starts. The manifest parses, the browser finds the page installable, and every icon
loads at its size; the largest icons, which the worker keeps once they are asked for, are
then kept too, and load offline. A rebuilt site replaces the kept version, every file together; a site
caught half uploaded (a new program beside the old WebAssembly) is refused whole, and the
kept version plays on."""

import hashlib
import json
import os
import shutil
import tempfile

from web_lib import (CONTROLLED, KEPT, KEPT_FILES, UPDATE, Browser, Site, cache_name, check, rebuild,
                     run_test, set_offline, starts, wait_until, worker_files)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def put(folder, served, names=None):
    """Copies the files of `folder` (or those named) over the served folder's."""
    for name in names or os.listdir(folder):
        source = os.path.join(folder, name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(served, name), dirs_exist_ok=True)
        else:
            shutil.copyfile(source, os.path.join(served, name))


def manifest_checks(page):
    manifest = page.call("Page.getAppManifest")
    check(manifest.get("errors") == [], "the manifest has errors: %s" % manifest.get("errors"))
    data = json.loads(manifest["data"])
    check(data["display"] == "standalone" and data["orientation"] == "portrait" and data["start_url"] == "./",
          "the manifest asks for %s, %s, %s" % (data["display"], data["orientation"], data["start_url"]))
    check(data["name"] == "nedOr" and data["short_name"] == "nedOr", "the manifest names %s" % data["name"])
    check(data["theme_color"] == data["background_color"] == "#334c80",
          "the manifest's colours are %s and %s, not the sky's" % (data["theme_color"], data["background_color"]))
    installability = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
    check(installability == [], "the browser does not find the page installable: %s" % installability)
    purposes = set()
    for icon in data["icons"]:
        size = page.evaluate("fetch('%s').then(r => r.blob()).then(createImageBitmap).then(b => b.width + 'x' + b.height)"
                             % icon["src"])
        check(size == icon["sizes"], "the icon %s is %s, not %s" % (icon["src"], size, icon["sizes"]))
        purposes.add(icon["purpose"])
    check({"any", "maskable"} <= purposes, "the icons' purposes are %s" % purposes)
    sizes = {icon["sizes"] for icon in data["icons"]}
    check({"192x192", "512x512"} <= sizes, "the icons' sizes are %s" % sizes)
    print("the manifest parses, the page is installable, %d icons load at their sizes" % len(data["icons"]))


def body(args):
    with tempfile.TemporaryDirectory(prefix="nedor-offline-") as root:
        served = os.path.join(root, "served")
        shutil.copytree(args.site, served)
        with Browser() as browser:
            # One visit: the worker takes every file of the game.
            site = Site(served).__enter__()
            port = site.port
            first = cache_name(served, site.url())
            page = browser.open(site.url("index.html"), domains=("Network",))
            starts(page, "the first visit")
            check(wait_until(lambda: page.evaluate(CONTROLLED), 30, 0.2),
                  "no worker took the page over")
            check(wait_until(lambda: page.evaluate(KEPT) == [first], 30, 0.2),
                  "the worker keeps %s, not %s" % (page.evaluate(KEPT), first))
            kept = page.evaluate(KEPT_FILES)
            for name in ("index.html", "nedor.js", "nedor.wasm", "manifest.webmanifest", "icons/nedor-192.png"):
                check(name in kept, "the worker does not keep %s: %s" % (name, kept))
            manifest_checks(page)  # (every icon asked for)
            when_asked = worker_files(served, when_asked=True)
            check(when_asked and wait_until(lambda: set(when_asked) <= set(page.evaluate(KEPT_FILES)), 10, 0.2),
                  "the icons asked for (%s) are not kept: %s" % (when_asked, page.evaluate(KEPT_FILES)))
            kept = page.evaluate(KEPT_FILES)
            check(page.errors() == [], "the first visit reported errors: %s" % page.errors())
            print("one visit: the worker keeps %d files in %s" % (len(kept), first))

            # No site and no network: a reload plays from what the worker keeps.
            site.__exit__(None, None, None)
            set_offline(page, True)
            page.call("Page.reload")
            starts(page, "offline")
            check(page.errors() == [], "offline the page reported errors: %s" % page.errors())
            for name in when_asked:
                size = page.evaluate("fetch(%r).then(r => r.blob()).then(createImageBitmap).then(b => b.width)" % name)
                check(size == int(name.split("-")[-1].split(".")[0]), "offline the icon %s loads at %s" % (name, size))
            gone = page.evaluate("fetch('not-kept.txt').then(() => 'fetched', () => 'failed')")
            check(gone == "failed", "the network is not off: a file the worker does not keep was %s" % gone)
            seen = len(page.errors())  # the refused fetch just made
            print("offline, the site gone: a reload showed the title screen and a game started")

            # A rebuilt site: the new version replaces the kept one, every file together.
            set_offline(page, False)
            second_build = os.path.join(root, "second")
            rebuild(served, second_build, "second build")
            second = cache_name(second_build, site.url())
            check(second != first, "a rebuilt site has the same cache name %s" % first)
            put(second_build, served)
            with Site(served, port=port):
                page.call("Page.reload")
                starts(page, "the reload that finds the new version")
                asked = page.evaluate(UPDATE)
                check(wait_until(lambda: page.evaluate(KEPT) == [second], 30, 0.2),
                      "after a rebuild (update %s) the worker keeps %s, not %s" % (asked, page.evaluate(KEPT), second))
                page.call("Page.reload")
                starts(page, "the rebuilt version")
                page_source = page.evaluate("document.documentElement.outerHTML")
                check(sha256(os.path.join(second_build, "nedor.js")) in page_source and
                      sha256(os.path.join(second_build, "nedor.wasm")) in page_source,
                      "the page after the update is not the rebuilt one")
                check(page.errors()[seen:] == [], "the rebuilt version reported errors: %s" % page.errors()[seen:])
                print("a rebuilt site: the worker replaced %s with %s, and the page plays the new files" % (first, second))

                # Half uploaded: the third build's page, program and worker beside the second
                # build's WebAssembly. The third worker is refused; the second plays on.
                third_build = os.path.join(root, "third")
                rebuild(served, third_build, "third build")
                put(third_build, served, ["index.html", "nedor.js", "service-worker.js"])
                asked = page.evaluate(UPDATE)
                check(asked == "found", "the third build's worker was never tried")
                check(wait_until(lambda: page.evaluate(
                    "navigator.serviceWorker.getRegistration().then(r => !r.installing)"), 30, 0.2),
                    "the third build's worker is still installing")
                check(page.evaluate(KEPT) == [second], "half uploaded (update %s), the worker keeps %s, not %s"
                      % (asked, page.evaluate(KEPT), second))
                page.call("Page.reload")
                starts(page, "half uploaded")
                page_source = page.evaluate("document.documentElement.outerHTML")
                check(sha256(os.path.join(second_build, "nedor.wasm")) in page_source,
                      "half uploaded, the page is not the second build's")
                print("half uploaded: the third build's worker was refused, the second build plays on")


if __name__ == "__main__":
    run_test(body)
