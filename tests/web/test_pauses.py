"""A pause is not a slow frame, whichever of the page's lifecycle events tells of it: the
page hidden (visibilitychange), frozen (freeze) or put away (pagehide, as into the
back-forward cache). Each event is sent on its own, and the page's main thread then held
for 800 ms, as a browser holds a page it has put aside: the frame after runs one step. The
same hold with no event is a slow frame, and the frame after keeps real time with a burst
of steps (up to its cap)."""

from web_lib import check, game_page, run_test

HOLD_MS = 800
LEAST_BURST = 10  # steps the frame after an 800 ms slow frame runs at the least (48 due, 15 the cap)

# The steps the first frame after the hold ran: the game's frame callback runs before
# this one's in each frame (it asked for the frame first), so the count is its own.
AFTER_A_HOLD = """(async () => {
  await new Promise((frame) => requestAnimationFrame(frame));
  const before = Module._nedor_steps();
  %s
  const until = performance.now() + %d;
  while (performance.now() < until) {}
  %s
  await new Promise((frame) => requestAnimationFrame(frame));
  return Module._nedor_steps() - before;
})()"""

CASES = [
    # (what, the event sent before the hold, what undoes it after, the steps the frame after runs)
    ("hidden", "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
               " document.dispatchEvent(new Event('visibilitychange'));",
     "delete document.visibilityState; document.dispatchEvent(new Event('visibilitychange'));", "one"),
    ("frozen", "document.dispatchEvent(new Event('freeze'));", "document.dispatchEvent(new Event('resume'));", "one"),
    ("put away", "window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: true}));",
     "window.dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true}));", "one"),
    ("held with no event", "", "", "a burst"),
]


def body(args):
    with game_page(args) as (browser, page):
        for what, before, after, wanted in CASES:
            steps = page.evaluate(AFTER_A_HOLD % (before, HOLD_MS, after))
            if wanted == "one":
                check(steps == 1, "%s for %d ms: the frame after ran %d steps, not one" % (what, HOLD_MS, steps))
            else:
                check(steps >= LEAST_BURST, "%s for %d ms: the frame after ran %d steps, not a burst of %d or more"
                      % (what, HOLD_MS, steps, LEAST_BURST))
            print("%s for %d ms: the frame after ran %d step%s" % (what, HOLD_MS, steps, "" if steps == 1 else "s"))
        check(page.errors() == [], "the page reported errors: %s" % page.errors())


if __name__ == "__main__":
    run_test(body)
