"""Whether the game is kept for offline play, said truly at the foot of the window, and kept
only as the worker promises. Each case a site of its own, in one browser:

- a site as built: once kept, the line says so, once; the next visit says nothing;
- a browser that offers no service workers: the game plays and the line says so;
- the worker's file missing, or served as another type than JavaScript: the game plays
  and the line says the site's offline file is missing or wrong;
- storage too small for the game's files: the line says so, and a later visit downloads
  nothing for the worker again (no worker file, none of the icons only it keeps);
- a host whose page names only some of the code's digests (the WebAssembly's changed): the
  game plays from the site, but the worker keeps nothing, and the line says so;
- caches of an earlier worker (named without a scope): the worker deletes its own scope's,
  found by the address of its own program, and leaves another folder's;
- a kept file lost from the cache while the site holds another version's: the page asks
  the worker for it, and the worker answers from the site but never keeps that answer."""

import hashlib
import os
import shutil
import tempfile

from web_lib import (FIRST_FRAME, KEPT, OFFLINE_LINE, Browser, Game, Host, Site, cache_name, check, kept_whole, plays,
                     rebuild, run_test, wait_until, worker_files)

# The icons the page itself never asks for: only the worker fetches them.
WORKERS_OWN = ("/icons/nedor-512.png", "/icons/nedor-maskable-192.png", "/icons/nedor-maskable-512.png")


def line_of(page):
    return page.evaluate(OFFLINE_LINE)


def kept_once(browser, folder):
    where = "a site as built"
    site = Site(folder).__enter__()
    page = browser.open(site.url(""))
    plays(page, where)
    first = line_of(page)
    check(first == "Kept for offline play: nedOr now plays without a network.",
          "%s: the first visit says %r" % (where, first))
    kept_whole(page, folder, site.url(), where)
    page.call("Page.reload")
    plays(page, "%s, the next visit" % where)
    check(line_of(page) == "", "%s: the next visit says %r" % (where, line_of(page)))
    page.close()
    site.__exit__(None, None, None)
    print("%s: said once, %r" % (where, first))


NO_WORKERS = "delete Navigator.prototype.serviceWorker"  # as browsers that keep no sites offer none


def no_workers(browser, folder):
    where = "a browser that offers no service workers"
    site = Site(folder).__enter__()
    page = browser.open(site.url(""), scripts=[NO_WORKERS])
    plays(page, where)
    check(page.evaluate("isSecureContext && !('serviceWorker' in navigator)"),
          "%s: the page is not a secure context without workers" % where)
    line = line_of(page)
    check(line == "Not kept for offline play: this browser does not keep sites for offline use.",
          "%s: the line says %r" % (where, line))
    check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))
    page.close()
    site.__exit__(None, None, None)
    print("%s: plays, and says %r" % (where, line))


def worker_file_wrong(browser, folder, root):
    missing = os.path.join(root, "no-worker")
    shutil.copytree(folder, missing)
    os.remove(os.path.join(missing, "service-worker.js"))
    for where, served, host in [
            ("the worker's file missing", missing, Host()),
            ("the worker's file served as text", folder, Host(types={"/service-worker.js": "text/plain"}))]:
        site = Site(served, host=host).__enter__()
        page = browser.open(site.url(""))
        plays(page, where)
        line = line_of(page)
        check("not kept" in line.lower() and "service-worker.js is missing or wrong" in line,
              "%s: the line says %r" % (where, line))
        check(page.evaluate(KEPT) == [], "%s: something was kept: %s" % (where, page.evaluate(KEPT)))
        page.close()
        site.__exit__(None, None, None)
        print("%s: plays, and says %r" % (where, line))


def too_little_room(browser, folder):
    where = "storage too small for the game's files"
    host = Host()
    site = Site(folder, host=host).__enter__()
    page = browser.open("about:blank")
    page.call("Storage.overrideQuotaForOrigin", {"origin": site.url()[:-1], "quotaSize": 100 * 1024})
    for visit in ("the first visit", "a later visit"):
        before = len(host.requests)
        page.call("Page.navigate", {"url": site.url("")})
        plays(page, "%s, %s" % (where, visit))
        line = line_of(page)
        check("not kept" in line.lower() and "too little storage" in line,
              "%s, %s: the line says %r" % (where, visit, line))
        asked = host.requests[before:]
        for_the_worker = [path for path in asked if path in WORKERS_OWN or path == "/service-worker.js"]
        if visit == "a later visit":
            check(for_the_worker == [], "%s, %s: the worker's files were downloaded again: %s" % (where, visit, asked))
        print("%s, %s: says %r; asked for %d files" % (where, visit, line, len(asked)))
    check(page.evaluate(KEPT) == [], "%s: something was kept: %s" % (where, page.evaluate(KEPT)))
    page.close()
    site.__exit__(None, None, None)


def page_naming_some_code(browser, folder):
    where = "a page that names only some of the code's digests"
    with open(os.path.join(folder, "nedor.wasm"), "rb") as f:
        wasm_digest = hashlib.sha256(f.read()).hexdigest().encode()

    def forget_the_wasm(path, data):
        if path in ("/", "/index.html"):
            return data.replace(wasm_digest, b"0" * len(wasm_digest))
        return data
    site = Site(folder, host=Host(rewrite=forget_the_wasm)).__enter__()
    page = browser.open(site.url(""))
    plays(page, where)  # the page itself checks the WebAssembly by its integrity
    line = line_of(page)
    check("not kept" in line.lower() and "keeping its files failed" in line, "%s: the line says %r" % (where, line))
    check(page.evaluate(KEPT) == [], "%s: the worker kept a cache: %s" % (where, page.evaluate(KEPT)))
    page.close()
    site.__exit__(None, None, None)
    print("%s: plays, nothing kept, and says %r" % (where, line))


def earlier_workers_caches(browser, folder, root):
    where = "caches of an earlier worker, of this folder and of another"
    served = os.path.join(root, "earlier")
    shutil.copytree(folder, os.path.join(served, "games", "nedor"))
    os.makedirs(os.path.join(served, "other"))
    with open(os.path.join(served, "other", "blank.html"), "w") as f:
        f.write("<!doctype html><title>another folder</title>")
    site = Site(served).__enter__()
    page = browser.open(site.url("other/blank.html"))
    check(wait_until(lambda: page.evaluate("document.readyState === 'complete'"), 10, 0.1), "the blank page did not load")
    page.evaluate("Promise.all(["
                  "caches.open('nedor-1.3-mine').then(c => c.put('/games/nedor/nedor.js', new Response('old'))),"
                  "caches.open('nedor-1.3-other').then(c => c.put('/other/nedor/nedor.js', new Response('old'))),"
                  "caches.open('nedor-1.3-elsewhere').then(c => c.put('/games/nedor/old/nedor.js', new Response('old')))"
                  "]).then(() => 'made')")
    page.call("Page.navigate", {"url": site.url("games/nedor/")})
    plays(page, where)
    kept_whole(page, os.path.join(served, "games", "nedor"), site.url("games/nedor/"), where)
    ours = cache_name(os.path.join(served, "games", "nedor"), site.url("games/nedor/"))
    check(wait_until(lambda: "nedor-1.3-mine" not in page.evaluate(KEPT), 20, 0.2),
          "%s: this folder's earlier cache is still there: %s" % (where, page.evaluate(KEPT)))
    kept = page.evaluate(KEPT)
    check(kept == sorted([ours, "nedor-1.3-other", "nedor-1.3-elsewhere"]),
          "%s: the caches are %s: another folder's earlier caches must stay" % (where, kept))
    page.close()
    site.__exit__(None, None, None)
    print("%s: this folder's earlier cache deleted, the others' kept: %s" % (where, kept))


def lost_file_answered(browser, folder, root):
    where = "a kept file lost while the site holds another version's"
    served = os.path.join(root, "lost")
    shutil.copytree(folder, served)
    site = Site(served).__enter__()
    page = browser.open(site.url(""))
    plays(page, where)
    kept_whole(page, folder, site.url(), where)
    cache = cache_name(folder, site.url())
    wasm = site.url("nedor.wasm")
    page.evaluate("caches.open(%r).then(c => c.delete(%r))" % (cache, wasm))
    other = os.path.join(root, "lost-other")
    rebuild(folder, other, "another version's WebAssembly")
    shutil.copyfile(os.path.join(other, "nedor.wasm"), os.path.join(served, "nedor.wasm"))
    page.call("Page.reload")  # the page asks the worker for the WebAssembly it lacks
    check(wait_until(lambda: "another version" in Game(page).status() or page.evaluate(FIRST_FRAME), 30, 0.2),
          "%s: the page neither played nor said why: %r" % (where, Game(page).status()))
    with open(os.path.join(folder, "nedor.wasm"), "rb") as f:
        right = hashlib.sha256(f.read()).hexdigest()
    kept = page.evaluate("caches.open(%r).then(c => c.match(%r)).then(r => r ? r.arrayBuffer() : null)"
                         ".then(b => b ? crypto.subtle.digest('SHA-256', b) : null)"
                         ".then(d => d ? Array.from(new Uint8Array(d), x => x.toString(16).padStart(2, '0')).join('')"
                         " : null)" % (cache, wasm))
    check(kept in (None, right), "%s: the worker kept the site's other WebAssembly" % where)
    page.close()
    site.__exit__(None, None, None)
    print("%s: the other version's file was never kept (%s)" % (where, "none kept" if kept is None else "the right one"))


def body(args):
    with tempfile.TemporaryDirectory(prefix="nedor-offline-said-") as root:
        folder = os.path.join(root, "site")
        shutil.copytree(args.site, folder)
        check(worker_files(folder), "the site's worker keeps no files")
        with Browser() as browser:
            kept_once(browser, folder)
            no_workers(browser, folder)
            worker_file_wrong(browser, folder, root)
            too_little_room(browser, folder)
            page_naming_some_code(browser, folder)
            earlier_workers_caches(browser, folder, root)
            lost_file_answered(browser, folder, root)


if __name__ == "__main__":
    run_test(body)
