"""The page on the hosts players meet, not only on a plain folder server. On each, a player
visits once, comes back (a reload), and comes back with no network: the game plays every
time, from the worker's cache the last time.

- a host that redirects index.html to the folder, one that redirects the folder to
  index.html, and one that does neither; there a page load of nedor.html gets the
  one-file game and one of the manifest gets the manifest, not the page;
- a host that adds a script and a comment to every page and recompresses the icons;
- the browser's cache storage cleared while the worker stays: the next visit with a
  network fills the cache again;
- two copies of the game in two folders of one site: each keeps its own files, and a new
  version in one folder leaves the other's alone.
One browser for every case; each case is a site of its own (another port, another origin)."""

import os
import shutil
import tempfile
import zlib

from web_lib import (KEPT, Browser, Host, Site, caches_holding, check, kept_whole, plays, rebuild, run_test,
                     set_offline, wait_until)

# Asks the browser to look for a new worker now, and waits for its answer.
LOOK_FOR_A_NEW_WORKER = "navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => 'asked')"


def comes_back_offline(page, site, where):
    """Reloads with the site gone and the network off: the game plays from the cache."""
    site.__exit__(None, None, None)
    set_offline(page, True)
    page.call("Page.reload")
    plays(page, "%s, offline" % where)
    set_offline(page, False)


def navigates_to(page, url, expression, where):
    page.call("Page.navigate", {"url": url})
    check(wait_until(lambda: page.evaluate("location.href === %r && document.readyState === 'complete'" % url),
                     20, 0.1), "%s: %s did not load" % (where, url))
    check(page.evaluate(expression), "%s: a page load of %s did not get that file (%s)" % (where, url, expression))


def host_addresses(browser, folder):
    cases = [
        ("a host that redirects index.html to the folder", {"/index.html": "/"}),
        ("a host that redirects the folder to index.html", {"/": "/index.html"}),
        ("a host that does neither", {}),
    ]
    for where, redirects in cases:
        host = Host(redirects=redirects)
        site = Site(folder, host=host).__enter__()
        page = browser.open(site.url(""))
        plays(page, where)
        kept_whole(page, folder, site.url(), where)
        page.call("Page.reload")
        plays(page, "%s, the second visit" % where)
        check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))
        # The site's other files are themselves, not the page.
        navigates_to(page, site.url("nedor.html"), "document.getElementById('nedor-wasm') !== null", where)
        navigates_to(page, site.url("manifest.webmanifest"), "JSON.parse(document.body.innerText).name === 'nedOr'",
                     where)
        page.call("Page.navigate", {"url": site.url("")})
        plays(page, "%s, back at the game" % where)
        comes_back_offline(page, site, where)
        page.close()
        print("%s (%s): plays on the first visit, the second, and offline; nedor.html and the manifest are"
              " themselves" % (where, ", ".join("%s -> %s" % r for r in redirects.items()) or "no redirect"))


def recompressed_png(data):
    """The same image in other bytes: its pixel data compressed again at another level."""
    at, chunks, idat = 8, [], b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.append((kind, body))
        at += 12 + length

    def chunk(kind, body):
        return len(body).to_bytes(4, "big") + kind + body + zlib.crc32(kind + body).to_bytes(4, "big")
    again = zlib.compress(zlib.decompress(idat), 1)
    out = data[:8]
    for kind, body in chunks:
        if kind == b"IEND":
            out += chunk(b"IDAT", again)
        out += chunk(kind, body)
    check(out != data, "the icon came out the same bytes")
    return out


def host_that_rewrites(path, data):
    if path.endswith(".html") or path.endswith("/"):
        return data + b"\n<!-- served by a friendly host -->\n<script>window.hostWasHere = true;</script>\n"
    if path.endswith(".png"):
        return recompressed_png(data)
    return data


def rewriting_host(browser, folder):
    where = "a host that adds to every page and recompresses the icons"
    site = Site(folder, host=Host(rewrite=host_that_rewrites)).__enter__()
    page = browser.open(site.url("index.html"))
    plays(page, where)
    check(page.evaluate("window.hostWasHere === true"), "%s: the host's script did not run" % where)
    kept_whole(page, folder, site.url(), where)
    comes_back_offline(page, site, where)
    check(page.evaluate("window.hostWasHere === true"), "%s: offline the page is not the one the host served" % where)
    page.close()
    print("%s: kept as served, and plays offline" % where)


def cleared_storage(browser, folder):
    where = "the cache storage cleared with the worker kept"
    site = Site(folder).__enter__()
    page = browser.open(site.url("index.html"))
    plays(page, where)
    kept_whole(page, folder, site.url(), where)
    page.evaluate("caches.keys().then(names => Promise.all(names.map(name => caches.delete(name))))")
    check(page.evaluate(KEPT) == [], "%s: the caches are still there" % where)
    page.call("Page.reload")  # the next visit, with a network
    plays(page, "%s, the next visit" % where)
    kept_whole(page, folder, site.url(), "%s, after the next visit" % where)
    comes_back_offline(page, site, where)
    page.close()
    print("%s: the next visit filled the cache again, and the game plays offline" % where)


def two_copies(browser, folder, root):
    where = "two copies in two folders of one site"
    served = os.path.join(root, "two")
    os.makedirs(served)
    for copy in ("a", "b"):
        shutil.copytree(folder, os.path.join(served, copy))
    site = Site(served).__enter__()
    port = site.port
    pages = {}
    for copy in ("a", "b"):
        page = browser.open(site.url(copy + "/index.html"))
        plays(page, "%s: %s/" % (where, copy))
        kept_whole(page, os.path.join(served, copy), site.url(copy + "/"), "%s: %s/" % (where, copy))
        pages[copy] = page
    caches_of_b = caches_holding(pages["a"], "b/nedor.js")

    # A new version in a/: its worker replaces a/'s cache and leaves b/'s alone.
    new = os.path.join(root, "new-a")
    rebuild(os.path.join(served, "a"), new, "a new version in a/")
    shutil.rmtree(os.path.join(served, "a"))
    shutil.copytree(new, os.path.join(served, "a"))
    page = pages["a"]
    page.call("Page.bringToFront")  # a tab behind another gets no animation frames
    page.call("Page.reload")
    plays(page, "%s: a/ with the new version" % where)
    check(page.evaluate(LOOK_FOR_A_NEW_WORKER) == "asked", "no answer about the new worker")
    kept_whole(page, new, site.url("a/"), "%s: a/'s new version" % where)
    # Once the new worker has taken over, a/'s old cache goes.
    check(wait_until(lambda: len(caches_holding(page, "a/nedor.js")) == 1, 30, 0.2),
          "%s: a/'s old cache is still kept beside the new one: %s" % (where, page.evaluate(KEPT)))
    check(caches_holding(page, "b/nedor.js") == caches_of_b,
          "%s: a new version in a/ changed b/'s caches: %s, before %s" % (where, page.evaluate(KEPT), caches_of_b))

    # Both play offline.
    site.__exit__(None, None, None)
    for copy in ("a", "b"):
        page = pages[copy]
        page.call("Page.bringToFront")
        set_offline(page, True)
        page.call("Page.reload")
        plays(page, "%s: %s/ offline" % (where, copy))
        set_offline(page, False)
        page.close()
    print("%s (port %d): each keeps its own cache, a new version in a/ left b/'s alone, both play offline"
          % (where, port))


def body(args):
    with tempfile.TemporaryDirectory(prefix="nedor-hosts-") as root:
        folder = os.path.join(root, "site")
        shutil.copytree(args.site, folder)
        with Browser() as browser:
            host_addresses(browser, folder)
            rewriting_host(browser, folder)
            cleared_storage(browser, folder)
            two_copies(browser, folder, root)


if __name__ == "__main__":
    run_test(body)
