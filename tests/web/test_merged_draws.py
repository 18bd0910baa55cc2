"""The browser's presenter draws consecutive runs of one programme, blending and texture in
one draw, each vertex bringing its falloff to the light programme (a `flat` attribute). Its
pictures must be, to the bit, those of the same frames drawn one draw a run with the
falloff a uniform set between them (per_run_webgl.h), the way the soft-light shader takes
it: every frame of every scene of the scripted game, both ways in headless Chromium on
SwiftShader, read back and compared pixel by pixel.

Each way draws the frames in the game's order, each frame by a presenter that has just
drawn the one before, as in play; the page hands back a 64-bit hash of each picture's
bytes, and two pictures of a frame must hash alike. A frame whose pictures differ is
drawn again both ways and compared byte by byte, to say how much differs."""

from web_lib import Browser, Site, check, run_test

STEP = 1
CHUNK = 100  # frames a call to the page draws

# The hashes of frames [from, to) drawn one way (1: a draw a run, 0: the game's presenter),
# the presenter made anew for the first.
DIGESTS = """((way, from, to) => {
  if (from === 0) Module._pictures_per_run(way);
  const digests = [];
  for (let i = from; i < to; ++i) digests.push(UTF8ToString(Module._pictures_digest(i)));
  return digests;
})(%d, %d, %d)"""

# Frame i drawn both ways, each by a presenter made anew that has drawn frame 0 first, and
# compared byte by byte.
COMPARE_WAYS = """(i => {
  const grab = (way) => {
    Module._pictures_per_run(way);
    Module._pictures_finish(0);
    const at = Module._pictures_draw(i);
    return Module.HEAPU8.slice(at, at + 600 * 800 * 4);
  };
  const perRun = grab(1), merged = grab(0);
  let off = 0, largest = 0;
  for (let p = 0; p < perRun.length; ++p) {
    const d = Math.abs(perRun[p] - merged[p]);
    if (d > 0) { ++off; largest = Math.max(largest, d); }
  }
  return {off: off, largest: largest};
})(%d)"""


def body(args):
    with Site(args.pictures) as site, Browser() as browser:
        page = browser.open(site.url("pictures.html"), width=600, height=800)
        check(page.wait_for("typeof Module === 'object' && Module.calledRun === true", 60),
              "the picture page did not start: %s" % page.errors())
        count = page.evaluate("Module._pictures_prepare(%d)" % STEP, timeout=300)
        check(count > 1000, "only %d frames to compare" % count)
        digests = {}
        for way in (1, 0):
            digests[way] = []
            for start in range(0, count, CHUNK):
                digests[way] += page.evaluate(DIGESTS % (way, start, min(count, start + CHUNK)), timeout=300)
            check(len(digests[way]) == count and all(len(d) == 16 for d in digests[way]),
                  "the page gave %d hashes for %d frames" % (len(digests[way]), count))
        runs, draws = page.evaluate("[0, 1].map(d => Array.from({length: %d}, (_, i) => d ? Module._pictures_draws(i)"
                                    " : Module._pictures_runs(i)).reduce((a, b) => a + b, 0))" % count)
        differing = [i for i in range(count) if digests[0][i] != digests[1][i]]
        details = []
        for i in differing[:5]:
            r = page.evaluate(COMPARE_WAYS % i, timeout=120)
            details.append("%s: %d bytes differ, by up to %d" % (
                page.evaluate("UTF8ToString(Module._pictures_line(%d))" % i), r["off"], r["largest"]))
        check(page.errors() == [], "the picture page reported errors: %s" % page.errors())
    print("%d frames compared both ways, %d differ; %.1f runs a frame drawn in %.1f draws"
          % (count, len(differing), runs / count, draws / count))
    for line in details:
        print("  " + line)
    check(not differing, "%d frames differ between one draw a run and the merged draws" % len(differing))
    # The comparison means something only where runs were merged.
    check(draws * 5 < runs, "the frames were drawn in %d draws for %d runs: too few merged" % (draws, runs))


if __name__ == "__main__":
    run_test(body)
