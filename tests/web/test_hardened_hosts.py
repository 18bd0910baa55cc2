"""The page on hosts as site owners harden, optimise and purge them, each a site of its own:

- Trusted Types required by the site's policy (alone, and with the least a WebAssembly
  game needs): the game plays and is kept, and its policy (caught as the page creates it)
  blesses the game's program and worker and refuses any other script's address; a policy
  that allows no policy of the game's gets a line that names Trusted Types, and no foot
  line;
- a host (or its optimiser) that delivers the page's scripts otherwise: async or deferred,
  moved into the head (where they run before the body is read), or run late by a script of
  its own once the page has loaded, the style a second late: the game plays and is kept;
- plain http with every file but the page cached for a year, then an update: the new page
  plays its own files, with no reload and no line;
- a sandboxed page (`sandbox allow-scripts`, no origin of its own): where the host lets it
  read the game's files the game plays and the foot line says why it is not kept; where
  the host does not, the line says so;
- a purge (`Clear-Site-Data: "cache", "storage"` once, on the page's answer) of a kept
  game: that visit plays, its start held 2 s and the page's answer asked for only after
  its first frame, and its foot line says the site cleared what was kept; the next visit
  keeps the game again;
- a browser whose settings block site data: the game plays and the foot line says why it
  is not kept."""

import json
import os
import re
import shutil
import tempfile

from web_lib import (FIRST_FRAME, KEPT, OFFLINE_LINE, Browser, Game, Host, Site, check, kept_whole, plays, rebuild,
                     run_test, wait_until)

STRICT = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
TRUSTED_TYPES = "require-trusted-types-for 'script'"
# The page's one inline line (a slash for the folder's address without one) is refused by
# a policy that allows no inline script, as the browser says in its console.
REFUSED_INLINE = "Executing inline script violates"
ELSEWHERE = "games.example"  # mapped to this machine for the browser alone

KEPT_LINE = "Kept for offline play: nedOr now plays without a network."
SANDBOXED_LINE = "Not kept for offline play: this page is sandboxed, and a browser keeps nothing for a sandboxed page."
SETTINGS_LINE = "Not kept for offline play: this browser's settings do not let sites keep data."
CLEARED_LINE = ("Not kept for offline play: the site has just cleared what this browser kept of it; a later visit "
                "keeps it again.")


def offline_line(page):
    return page.evaluate(OFFLINE_LINE)


def line_with(page, words, seconds=15):
    """The line in place of the game once it holds `words`, or None."""
    return wait_until(lambda: (lambda s: s if words in s else None)(Game(page).status()), seconds, 0.1)


def errors_but(page, allowed=()):
    return [e for e in page.errors() if not any(words in e for words in allowed)]


def plays_kept(browser, folder, host, where, allowed=(), scripts=(), also=None):
    """`scripts` run before the page's own; `also(page, site, where)` checks more once it plays."""
    site = Site(folder, host=host).__enter__()
    page = browser.open(site.url(""), scripts=scripts)
    plays(page, where)
    if also:
        also(page, site, where)
    line = offline_line(page)
    check(line == KEPT_LINE, "%s: the foot line says %r" % (where, line))
    kept_whole(page, folder, site.url(), where)
    check(errors_but(page, allowed) == [], "%s: the page reported errors: %s" % (where, errors_but(page, allowed)))
    check(host.page_loads == ["/"], "%s: the page was loaded %s, not once" % (where, host.page_loads))
    page.close()
    site.__exit__(None, None, None)
    print("%s: plays, and says %r" % (where, line))


# Keeps every Trusted Types policy the page creates where the test can reach it.
CATCH_POLICIES = """(() => {
  if (!self.trustedTypes) return;
  const create = trustedTypes.createPolicy.bind(trustedTypes);
  self.nedorTestPolicies = {};
  trustedTypes.createPolicy = (name, rules) => (self.nedorTestPolicies[name] = create(name, rules));
})();"""


def blessed(page, url):
    """What the game's policy makes of the script address `url`: its TrustedScriptURL as
    text, or None where the policy throws. (Any answer but the address itself refuses it.)"""
    return page.evaluate("(() => { try { return String(nedorTestPolicies.nedor.createScriptURL(%s)); } "
                         "catch (e) { return null; } })()" % json.dumps(url))


def policy_blesses_only_the_game(page, site, where):
    own = {"the program": page.evaluate("document.querySelector('script[src*=\"nedor.js\"]').src"),
           "the worker": page.evaluate("navigator.serviceWorker.controller.scriptURL")}
    elsewhere = "http://%s:%d/" % (ELSEWHERE, site.port)
    for what, url in own.items():
        name = url[len(site.url()):]
        check(blessed(page, url) == url, "%s: the game's policy does not bless %s, %s" % (where, what, url))
        for foreign in (elsewhere + name, site.url("another/" + name)):
            check(blessed(page, foreign) != foreign, "%s: the game's policy blesses %s, which is not %s"
                  % (where, foreign, what))
    foreign = site.url("another.js")
    check(blessed(page, foreign) != foreign, "%s: the game's policy blesses %s, no script of the game's"
          % (where, foreign))


def trusted_types(browser, folder):
    for policy, allowed in ((TRUSTED_TYPES, ()), (STRICT + "; " + TRUSTED_TYPES, (REFUSED_INLINE,))):
        plays_kept(browser, folder, Host(headers={"Content-Security-Policy": policy}), "under %s" % policy, allowed,
                   scripts=(CATCH_POLICIES,), also=policy_blesses_only_the_game)

    policy = TRUSTED_TYPES + "; trusted-types another-policy"
    where = "under %s" % policy
    host = Host(headers={"Content-Security-Policy": policy})
    site = Site(folder, host=host).__enter__()
    page = browser.open(site.url(""))
    line = line_with(page, "Trusted Types")
    check(line and "security policy" in line and '"nedor"' in line,
          "%s: the page says %r, not that the site's policy allows no Trusted Types policy of the game's"
          % (where, Game(page).status()))
    check(offline_line(page) == "", "%s: beside that line the foot line says %r" % (where, offline_line(page)))
    check(not page.evaluate(FIRST_FRAME), "%s: a frame was drawn" % where)
    check(host.page_loads == ["/"], "%s: the page was loaded %s, not once" % (where, host.page_loads))
    page.close()
    site.__exit__(None, None, None)
    print("%s: %r" % (where, line))


def add_to_scripts(attribute):
    def rewrite(path, data):
        if path in ("/", "/index.html"):
            return re.sub(rb"<script(?=[ >])", b"<script " + attribute, data)
        return data
    return rewrite


def scripts_into_the_head(path, data):
    """Every script of the page moved to the head's start, as some optimisers do: they run
    before the body is read."""
    if path not in ("/", "/index.html"):
        return data
    scripts = re.findall(rb"<script(?! type=\"application/json\").*?</script>\n?", data, re.S)
    for script in scripts:
        data = data.replace(script, b"")
    return data.replace(b"<head>\n", b"<head>\n" + b"".join(scripts), 1)


# A host's optimiser that runs the page's scripts late: each script element is made inert
# and its own script starts them once the page has loaded.
LATE_RUNNER = """addEventListener('load', () => {
  for (const inert of document.querySelectorAll('script[type="text/late"]')) {
    const script = document.createElement('script');
    if (inert.dataset.src) script.src = inert.dataset.src; else script.textContent = inert.textContent;
    inert.replaceWith(script);
  }
});
"""


def run_late(path, data):
    if path not in ("/", "/index.html"):
        return data
    data = re.sub(rb"<script(?=[ >])(?! type=\"application/json\")( src=)?", lambda m: b'<script type="text/late"' +
                  (b" data-src=" if m.group(1) else b""), data)
    return data.replace(b"</body>", b'<script src="late-runner.js"></script>\n</body>', 1)


def scripts_delivered_otherwise(browser, folder, root):
    late = os.path.join(root, "late")
    shutil.copytree(folder, late)
    with open(os.path.join(late, "late-runner.js"), "w") as f:
        f.write(LATE_RUNNER)
    for where, served, rewrite in [
            ("a host that adds async to every script", folder, add_to_scripts(b"async")),
            ("a host that adds defer to every script", folder, add_to_scripts(b"defer")),
            ("a host that moves every script into the head", folder, scripts_into_the_head),
            ("a host whose optimiser runs every script once the page has loaded", late, run_late)]:
        where += ", its style a second late"
        plays_kept(browser, served, Host(rewrite=rewrite, delays={"/nedor.css": 1}), where)


def cached_for_a_year(browser, folder, root):
    """Plain http (no worker): every file but the page cached for a year, as many hosts let
    browsers do, and then the site updated."""
    where = "plain http at %s, every file but the page cached for a year, after an update" % ELSEWHERE
    served = os.path.join(root, "year")
    shutil.copytree(folder, served)
    newer = os.path.join(root, "year-newer")
    rebuild(folder, newer, "the update")

    def year(path):
        if path in ("/", "/index.html"):
            return {"Cache-Control": "no-cache"}
        return {"Cache-Control": "public, max-age=31536000"}
    host = Host(headers=year)
    site = Site(served, host=host).__enter__()
    address = "http://%s:%d/" % (ELSEWHERE, site.port)
    page = browser.open(address)
    plays(page, "%s, the first visit" % where)
    shutil.rmtree(served)
    shutil.copytree(newer, served)
    before = len(host.requests)
    page.call("Page.reload")
    check(wait_until(lambda: page.evaluate(FIRST_FRAME) or "version" in Game(page).status(), 30, 0.2),
          "%s: the game neither played nor said why: %r" % (where, Game(page).status()))
    check(page.evaluate(FIRST_FRAME), "%s: the page says %r" % (where, Game(page).status()))
    with open(os.path.join(newer, "loader.js")) as f:
        build = f.read().split('const BUILD = "', 1)[1].split('"', 1)[0]
    check(page.evaluate("BUILD") == build, "%s: the page runs the loader of %s, not %s"
          % (where, page.evaluate("BUILD"), build))
    # (Chromium marks no page load on plain http at another name: the page is the folder.)
    loads = host.requests[before:].count("/")
    check(loads == 1, "%s: the page was loaded %d times, not once" % (where, loads))
    check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))
    page.close()
    site.__exit__(None, None, None)
    print("%s: the new page plays its own files" % where)


def sandboxed(browser, folder):
    sandbox = {"Content-Security-Policy": "sandbox allow-scripts"}
    where = "a sandboxed page whose host lets it read the game's files"
    site = Site(folder, host=Host(headers={**sandbox, "Access-Control-Allow-Origin": "*"})).__enter__()
    page = browser.open(site.url(""))
    plays(page, where)
    check(page.evaluate("self.origin") == "null", "%s: the page has the origin %s" % (where, page.evaluate("self.origin")))
    line = offline_line(page)
    check(line == SANDBOXED_LINE, "%s: the foot line says %r" % (where, line))
    check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))
    page.close()
    site.__exit__(None, None, None)
    print("%s: plays, and says %r" % (where, line))

    where = "a sandboxed page whose host does not let it read the game's files"
    site = Site(folder, host=Host(headers=sandbox)).__enter__()
    page = browser.open(site.url(""))
    line = line_with(page, "sandboxed")
    check(line and "nedOr cannot start" in line, "%s: the page says %r" % (where, Game(page).status()))
    check(offline_line(page) == "", "%s: beside that line the foot line says %r" % (where, offline_line(page)))
    page.close()
    site.__exit__(None, None, None)
    print("%s: %r" % (where, line))


# Holds the purging visit's start back (the game's module is compiled 2 s late) while the
# worker has at once all it keeps, and marks its first frame in the host's log (the page
# goes on only once the host has answered the mark).
HOLD_THE_START = """(() => {
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...args) =>
      new Promise((later) => setTimeout(later, 2000)).then(() => instantiate.apply(WebAssembly, args));
  document.addEventListener('nedor-first-frame', () => {
    const mark = new XMLHttpRequest();
    mark.open('GET', 'first-frame-drawn', false);
    mark.send();
  }, {once: true});
})();"""
FIRST_FRAME_MARK = "/first-frame-drawn"


def purged(browser, folder):
    where = "a kept game purged by the site (Clear-Site-Data once, on the page's answer)"
    purge = {"left": 0, "asked": None}

    def once(path):
        if purge["left"] and path in ("/", "/index.html"):
            purge["left"] -= 1
            purge["asked"] = len(host.requests) - 1  # this request's place in the host's log
            return {"Clear-Site-Data": '"cache", "storage"'}
        return {}
    host = Host(headers=once, aliases={FIRST_FRAME_MARK: "/nedor.css"})
    site = Site(folder, host=host).__enter__()
    page = browser.open(site.url(""))
    plays(page, where)
    kept_whole(page, folder, site.url(), where)
    purge["left"] = 1
    # A purge in the middle of the start breaks it: the page asks for its answer only once
    # the game has started, however long the start takes.
    hold = page.call("Page.addScriptToEvaluateOnNewDocument", {"source": HOLD_THE_START})["identifier"]
    before = len(host.requests)
    page.call("Page.reload")
    check(wait_until(lambda: page.evaluate(FIRST_FRAME) or (Game(page).status() and
                                                           not Game(page).status().startswith("Loading")), 20, 0.2),
          "%s: 20 s after the purging visit began the page says %r" % (where, Game(page).status()))
    plays(page, "%s, the purging visit" % where)
    page.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": hold})
    check(wait_until(lambda: purge["left"] == 0, 10, 0.1), "%s: the page's answer was never asked for" % where)
    asked = host.requests[before:]
    check(FIRST_FRAME_MARK in asked, "%s: the purging visit's first frame was never marked (the host was asked for %s)"
          % (where, asked))
    check(purge["asked"] > before + asked.index(FIRST_FRAME_MARK),
          "%s: the purging visit asked for the page's answer before its first frame, its start held 2 s (the host was "
          "asked for %s)" % (where, asked))
    check(wait_until(lambda: offline_line(page) == CLEARED_LINE and page.evaluate(KEPT) == [], 10, 0.2),
          "%s: the purging visit's foot line says %r, and the browser keeps %s"
          % (where, offline_line(page), page.evaluate(KEPT)))
    line = offline_line(page)
    print("%s: the purging visit plays, and its foot line says %r" % (where, line))
    page.call("Page.reload")
    plays(page, "%s, the next visit" % where)
    kept_whole(page, folder, site.url(), "%s, the next visit" % where)
    line = offline_line(page)
    check(line == KEPT_LINE, "%s, the next visit: the foot line says %r" % (where, line))
    check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))
    page.close()
    site.__exit__(None, None, None)
    print("%s: the next visit keeps the game again, and says %r" % (where, line))


def site_data_blocked(folder):
    where = "a browser whose settings block site data"
    with Browser(preferences={"profile": {"default_content_setting_values": {"cookies": 2}}}) as browser:
        site = Site(folder).__enter__()
        page = browser.open(site.url(""))
        plays(page, where)
        line = offline_line(page)
        check(line == SETTINGS_LINE, "%s: the foot line says %r" % (where, line))
        check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))
        page.close()
        site.__exit__(None, None, None)
    print("%s: plays, and says %r" % (where, line))


def body(args):
    with tempfile.TemporaryDirectory(prefix="nedor-hardened-") as root:
        folder = os.path.join(root, "site")
        shutil.copytree(args.site, folder)
        with Browser(["--host-resolver-rules=MAP %s 127.0.0.1" % ELSEWHERE]) as browser:
            trusted_types(browser, folder)
            scripts_delivered_otherwise(browser, folder, root)
            cached_for_a_year(browser, folder, root)
            sandboxed(browser, folder)
            purged(browser, folder)
        site_data_blocked(folder)


if __name__ == "__main__":
    run_test(body)
