"""The browser's presenter draws consecutive runs of one programme, blending and texture in
one draw, each vertex bringing its falloff to the light programme (a `flat` attribute). Its
pictures must be, to the bit, those of the same frames drawn one draw a run, each quad cut
to the same shape: every frame of every scene of the scripted game, both ways in headless
Chromium on SwiftShader, read back and compared pixel by pixel.

Each way draws the frames in the game's order, each frame by a presenter that has just
drawn the one before, as in play; the page hands back a 64-bit hash of each picture's
bytes, and two pictures of a frame must hash alike. A frame whose pictures differ is
drawn again both ways and compared byte by byte, to say how much differs.

Every third frame is drawn a third way too, with every quad whole: the shapes give each pixel the same input up to the rounding of interpolation
across other triangles. SwiftShader rounds that interpolation more coarsely than llvmpipe,
so in a light it cuts many pixels differ by a step or two of a channel (three where cut
lights overlap), a few per cent of a frame's pixels; a light missing or out of place
differs by tens of steps. (The desktop's tests hold the shapes' pixels to the quads' more
closely, and the browser's pictures stay within the limits of the comparison with the
desktop's, tests/web/test_pictures.py.)"""

from web_lib import Browser, Site, check, run_test

STEP = 1
CHUNK = 100  # frames a call to the page draws
WHOLE_STEP = 3  # frames compared with the quads drawn whole
MOST_OFF_WHOLE = 30000  # pixels of a frame that may differ from the quads drawn whole
LARGEST_WHOLE = 4  # steps of a channel

# The hashes of frames [from, to) drawn one way (1: a draw a run, 0: the game's presenter),
# the presenter made anew for the first.
DIGESTS = """((way, from, to) => {
  if (from === 0) Module._pictures_way(way);
  const digests = [];
  for (let i = from; i < to; ++i) digests.push(UTF8ToString(Module._pictures_digest(i)));
  return digests;
})(%d, %d, %d)"""

# Draws frame i one way (1: a draw a run, 0: the game's presenter, 2: the game's presenter
# with every quad whole) by a presenter made anew, with `warm` first drawing frame 0 so that
# frame i is drawn by one that has drawn, and keeps its pixels; compares two pictures.
HELPERS = """window.grabWay = function (i, way, warm) {
  Module._pictures_way(way);
  if (warm) Module._pictures_finish(0);
  const at = Module._pictures_draw(i);
  return Module.HEAPU8.slice(at, at + 600 * 800 * 4);
};
// Bytes that differ among the first `channels` of each pixel, by how much at most, and the
// pixels that differ.
window.differ = function (a, b, channels) {
  let off = 0, largest = 0, pixels = 0;
  for (let p = 0; p < a.length; p += 4) {
    let d = 0;
    for (let c = 0; c < channels; ++c) {
      const e = Math.abs(a[p + c] - b[p + c]);
      if (e > 0) ++off;
      d = Math.max(d, e);
    }
    if (d > 0) ++pixels;
    largest = Math.max(largest, d);
  }
  return {off: off, largest: largest, pixels: pixels};
};"""


def body(args):
    with Site(args.pictures) as site, Browser() as browser:
        page = browser.open(site.url("pictures.html"), width=600, height=800)
        check(page.wait_for("typeof Module === 'object' && Module.calledRun === true", 60),
              "the picture page did not start: %s" % page.errors())
        count = page.evaluate("Module._pictures_prepare(%d)" % STEP, timeout=300)
        check(count > 1000, "only %d frames to compare" % count)
        page.evaluate(HELPERS)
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
            r = page.evaluate("differ(grabWay(%d, 1, true), grabWay(%d, 0, true), 4)" % (i, i), timeout=120)
            details.append("%s: %d bytes differ, by up to %d" % (
                page.evaluate("UTF8ToString(Module._pictures_line(%d))" % i), r["off"], r["largest"]))

        whole = {}  # scene: frames, identical, pixels that differ, the most in a frame, the largest difference
        for i in range(0, count, WHOLE_STEP):
            d = page.evaluate("differ(grabWay(%d, 2, false), grabWay(%d, 0, false), 3)" % (i, i), timeout=120)
            line = page.evaluate("UTF8ToString(Module._pictures_line(%d))" % i)
            w = whole.setdefault(line.split()[0], [0, 0, 0, 0, 0, ""])
            w[0] += 1
            w[1] += d["pixels"] == 0
            w[2] += d["pixels"]
            if d["pixels"] > w[3]:
                w[3], w[5] = d["pixels"], line
            w[4] = max(w[4], d["largest"])
        check(page.errors() == [], "the picture page reported errors: %s" % page.errors())
    print("%d frames compared both ways, %d differ; %.1f runs a frame drawn in %.1f draws"
          % (count, len(differing), runs / count, draws / count))
    for line in details:
        print("  " + line)
    print("the lights as shapes against the quads whole, every %d frames:" % WHOLE_STEP)
    for scene, (frames, identical, pixels, most, largest, worst) in whole.items():
        print("  %-6s %3d frames, %3d identical; %6d pixels differ in all (at most %d in a frame), largest "
              "difference %d" % (scene, frames, identical, pixels, most, largest))
    print("  all    %d frames, %d identical" % (sum(w[0] for w in whole.values()), sum(w[1] for w in whole.values())))
    for scene, (frames, identical, pixels, most, largest, worst) in whole.items():
        check(most <= MOST_OFF_WHOLE, "%s: %d pixels differ from the quads drawn whole" % (worst, most))
        check(largest <= LARGEST_WHOLE, "%s: a pixel differs from the quads drawn whole by %d" % (scene, largest))
    check(not differing, "%d frames differ between one draw a run and the merged draws" % len(differing))
    # The comparison means something only where runs were merged.
    check(draws * 5 < runs, "the frames were drawn in %d draws for %d runs: too few merged" % (draws, runs))


if __name__ == "__main__":
    run_test(body)
