"""The page on hosts that make it hard, each a site of its own in one browser:

- a host that sends a strict security policy with every answer (`default-src 'self';
  script-src 'self' 'wasm-unsafe-eval'`, the least a WebAssembly game needs): the game
  plays at its full size, is kept, and plays offline; a policy that forbids WebAssembly
  (`default-src 'self'`) gets a line that names the site's security policy;
- a host that serves the folder's page at the folder's address without its slash: the
  page finds its files in the folder, and says it is kept for offline play only at the
  address with the slash;
- plain http under a name other than this machine's (no secure context, no worker, no
  digest function in the page): the game plays and the page says it cannot be kept; a page
  of one build beside a WebAssembly of another of the same size never runs them together;
- a page-only update held back by a cache in front of the host: once the host serves the
  new page, a visit or two later the tab shows it;
- a slow first visit (the WebAssembly takes 5 s to come): the game's code comes once, and a
  player who leaves two seconds after the first frame, the host then gone with its open
  connections cut, plays offline on the next visit."""

import os
import shutil
import tempfile
import time

from web_lib import (FIRST_FRAME, KEPT, OFFLINE_LINE, UPDATE, Browser, Game, Host, Site, cache_name, check, kept_whole,
                     plays, rebuild, repage, run_test, set_offline, wait_until)

STRICT = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
NO_WASM = "default-src 'self'"
# The page's one inline line (a slash for the folder's address without one) is refused by
# such a policy, as the browser says in its console; nothing else of the page may be.
REFUSED_INLINE = "Executing inline script violates"
ELSEWHERE = "games.example"  # mapped to this machine for the browser alone


def other_errors(page):
    return [e for e in page.errors() if REFUSED_INLINE not in e]


def offline_line(page):
    return page.evaluate(OFFLINE_LINE)


def at_full_size(page, where):
    """The page's style applies: the canvas takes the whole 600 x 800 window, its backing
    store as large."""
    box = Game(page).canvas_box()
    store = page.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]")
    check(box[2:] == [600, 800] and store == [600, 800],
          "%s: the canvas is %s on the page with a store of %s, not the window's 600 x 800" % (where, box, store))


def strict_policies(browser, folder):
    where = "a host with the policy %s" % STRICT
    site = Site(folder, host=Host(headers={"Content-Security-Policy": STRICT})).__enter__()
    page = browser.open(site.url(""))
    plays(page, where)
    at_full_size(page, where)
    kept_whole(page, folder, site.url(), where)
    page.call("Page.reload")
    plays(page, "%s, the second visit" % where)
    check(other_errors(page) == [], "%s: the page reported errors: %s" % (where, other_errors(page)))
    site.go_away()
    set_offline(page, True)
    page.call("Page.reload")
    plays(page, "%s, offline" % where)
    page.close()
    print("%s: plays at full size, kept, and offline" % where)

    where = "a host with the policy %s" % NO_WASM
    site = Site(folder, host=Host(headers={"Content-Security-Policy": NO_WASM})).__enter__()
    page = browser.open(site.url(""))
    line = wait_until(lambda: Game(page).status() if "security policy" in Game(page).status() else None, 15, 0.2)
    check(line and "WebAssembly" in line,
          "%s: the page says %r, not that the site's security policy forbids WebAssembly" % (where, Game(page).status()))
    check(site.host.page_loads == ["/"], "%s: the page was loaded %s, not once" % (where, site.host.page_loads))
    page.close()
    site.__exit__(None, None, None)
    print("%s: %r" % (where, line))


def folder_without_slash(browser, folder, root):
    where = "a host that serves the folder's page without its slash"
    served = os.path.join(root, "no-slash")
    shutil.copytree(folder, os.path.join(served, "games", "nedor"))
    host = Host(aliases={"/games/nedor": "/games/nedor/index.html"})
    site = Site(served, host=host).__enter__()
    page = browser.open(site.url("games/nedor"))
    plays(page, where)
    # (The browser's look-ahead may ask for the style and the loader beside the folder
    # before the page's first line has given the address its slash.)
    found = [name for name in ("nedor.css", "loader.js", "nedor.js", "nedor.wasm", "manifest.webmanifest")
             if "/games/nedor/" + name in host.requests]
    check(len(found) == 5, "%s: of the page's files only %s came from its folder; it asked for %s"
          % (where, found, host.requests))
    line = offline_line(page)
    check(site.url("games/nedor/") in line, "%s: the offline line is %r, not where the game is kept" % (where, line))
    astray = sorted(set(path for path in host.requests if not path.startswith("/games/nedor")))
    check(set(astray) <= {"/games/loader.js", "/games/nedor.css"},
          "%s: the page asked for files outside its folder: %s" % (where, astray))
    errors = [e for e in page.errors() if not (astray and "404" in e)]
    check(errors == [], "%s: the page reported errors: %s" % (where, errors))
    page.close()
    site.__exit__(None, None, None)
    print("%s: plays, its files all from the folder; it says %r" % (where, line))


def plain_http_elsewhere(browser, folder, root):
    where = "plain http at %s" % ELSEWHERE
    site = Site(folder).__enter__()
    address = "http://%s:%d/" % (ELSEWHERE, site.port)
    page = browser.open(address)
    plays(page, where)
    check(page.evaluate("isSecureContext") is False, "%s: the page is a secure context" % where)
    line = offline_line(page)
    check(line == "Not kept for offline play: this site is not served over https.",
          "%s: the offline line is %r, not that plain http cannot keep the game" % (where, line))
    check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))
    page.close()
    site.__exit__(None, None, None)
    print("%s: plays, and says %r" % (where, line))

    # Two builds of one size: a page of the one beside the other's WebAssembly.
    where = "plain http at %s, a page of one build and a WebAssembly of another of its size" % ELSEWHERE
    one, other = os.path.join(root, "one"), os.path.join(root, "other")
    rebuild(folder, one, "build one")
    rebuild(folder, other, "build two")
    check(os.path.getsize(os.path.join(one, "nedor.wasm")) == os.path.getsize(os.path.join(other, "nedor.wasm")),
          "the two builds' WebAssembly differ in size")
    shutil.copyfile(os.path.join(other, "nedor.wasm"), os.path.join(one, "nedor.wasm"))
    site = Site(one).__enter__()
    page = browser.open("http://%s:%d/" % (ELSEWHERE, site.port))
    for visit in range(3):
        if visit:
            page.call("Page.reload")
        line = wait_until(lambda: Game(page).status() if "another version" in Game(page).status() else None, 20, 0.2)
        check(line and "nedor.wasm" in line, "%s, visit %d: the page says %r" % (where, visit + 1, Game(page).status()))
        check(not page.evaluate("typeof Module === 'object' && Module.calledRun === true"),
              "%s, visit %d: the program ran with the other build's WebAssembly" % (where, visit + 1))
    page.close()
    site.__exit__(None, None, None)
    print("%s: never run together, three visits in a row: %r" % (where, line))


def lagging_page(browser, folder, root):
    where = "a page-only update held back by a cache in front of the host"
    served = os.path.join(root, "lagging")
    shutil.copytree(folder, served)
    with open(os.path.join(folder, "index.html"), "rb") as f:
        old_page = f.read()
    newer = os.path.join(root, "newer-page")
    repage(folder, newer, "nedOr with a new page")
    lag = {"on": False}

    def edge_cache(path, data):
        return old_page if lag["on"] and path in ("/", "/index.html") else data
    site = Site(served, host=Host(rewrite=edge_cache)).__enter__()
    page = browser.open(site.url(""))
    plays(page, where)
    kept_whole(page, folder, site.url(), where)
    # The new version is uploaded while the cache in front still answers the old page.
    lag["on"] = True
    shutil.rmtree(served)
    shutil.copytree(newer, served)
    page.call("Page.reload")
    plays(page, "%s, the cache answering the old page" % where)
    check(page.evaluate(UPDATE) == "found", "%s: the browser found no new worker" % where)
    new_cache = cache_name(newer, site.url())
    check(wait_until(lambda: page.evaluate("caches.keys().then(k => k.length === 1 && k[0] === %r)" % new_cache), 30,
                     0.2), "%s: the new worker did not take over: the caches are %s" % (where, page.evaluate(KEPT)))
    kept_whole(page, newer, site.url(), "%s, the new worker" % where)
    # The cache in front now answers the new page: within two visits the tab shows it.
    lag["on"] = False
    shown = []
    for visit in range(2):
        page.call("Page.reload")
        plays(page, "%s, visit %d after the host serves the new page" % (where, visit + 1))
        shown.append(page.evaluate("document.title"))
    check(shown[-1] == "nedOr with a new page",
          "%s: the visits after the host served the new page showed %s" % (where, shown))
    site.go_away()
    set_offline(page, True)
    page.call("Page.reload")
    plays(page, "%s, offline" % where)
    check(page.evaluate("document.title") == "nedOr with a new page", "%s: offline the old page is back" % where)
    page.close()
    print("%s: the visits after the host served the new page showed %s, and offline the new one" % (where, shown))


def slow_first_visit(browser, folder):
    where = "a slow first visit, the host gone two seconds after the first frame"
    host = Host(delays={"/nedor.wasm": 5})
    site = Site(folder, host=host).__enter__()
    page = browser.open(site.url(""))
    check(page.wait_for(FIRST_FRAME, 60), "%s: the game drew no frame (%r)" % (where, Game(page).status()))
    time.sleep(2)
    site.go_away()
    fetched = host.requests.count("/nedor.wasm"), host.requests.count("/nedor.js")
    check(fetched == (1, 1), "%s: nedor.wasm and nedor.js were asked for %s times, not once each" % (where, fetched))
    set_offline(page, True)
    page.call("Page.reload")
    plays(page, "%s, the next visit offline" % where)
    page.close()
    print("%s: the code came once and the next visit plays offline" % where)


def body(args):
    with tempfile.TemporaryDirectory(prefix="nedor-any-host-") as root:
        folder = os.path.join(root, "site")
        shutil.copytree(args.site, folder)
        with Browser(["--host-resolver-rules=MAP %s 127.0.0.1" % ELSEWHERE]) as browser:
            strict_policies(browser, folder)
            folder_without_slash(browser, folder, root)
            plain_http_elsewhere(browser, folder, root)
            lagging_page(browser, folder, root)
            slow_first_visit(browser, folder)


if __name__ == "__main__":
    run_test(body)
