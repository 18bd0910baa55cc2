"""The browser's presenter draws consecutive runs of one programme, blending and texture in
one draw, each vertex bringing its falloff to the light programme (a `flat` attribute). Its
pictures must be, to the bit, those of the same frames drawn one draw a run with the
falloff a uniform set between them (per_run_webgl.h), the way the soft-light shader takes
it, each quad cut to the same shape: every frame of every scene of the scripted game, both ways in headless Chromium on
SwiftShader, read back and compared pixel by pixel.

Every third frame is drawn a third way too, with every quad whole as before the lights had
shapes: the shapes give each pixel the same input up to the rounding of interpolation
across other triangles. SwiftShader rounds that interpolation more coarsely than llvmpipe,
so in a light it cuts many pixels differ by a step or two of a channel (three where cut
lights overlap), a few per cent of a frame's pixels; a light missing or out of place
differs by tens of steps. (The desktop's tests hold the shapes' pixels to the quads' more
closely, and the browser's pictures stay within the limits of the comparison with the
desktop's, tests/web/test_pictures.py.)"""

from web_lib import Browser, Site, check, run_test

STEP = 1
WHOLE_STEP = 3  # frames compared with the quads drawn whole
MOST_OFF_WHOLE = 30000  # pixels of a frame that may differ from the quads drawn whole
LARGEST_WHOLE = 4  # steps of a channel

# Draws frame i one way (1: a draw a run, 0: the game's presenter, 2: the game's presenter
# with every quad whole) and keeps its pixels; a presenter made anew first draws frame 0,
# so frame i is drawn by one that has drawn.
GRAB = """window.grabWay = function (i, way) {
  Module._pictures_way(way);
  Module._pictures_finish(0);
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
};
window.compareWays = function (i, whole) {
  const perRun = grabWay(i, 1), merged = grabWay(i, 0);
  const d = differ(perRun, merged, 4);
  const r = {line: UTF8ToString(Module._pictures_line(i)), off: d.off, largest: d.largest,
             runs: Module._pictures_runs(i), draws: Module._pictures_draws(i)};
  if (whole) r.whole = differ(grabWay(i, 2), merged, 3);
  return r;
};"""


def body(args):
    with Site(args.pictures) as site, Browser() as browser:
        page = browser.open(site.url("pictures.html"), width=600, height=800)
        check(page.wait_for("typeof Module === 'object' && Module.calledRun === true", 60),
              "the picture page did not start: %s" % page.errors())
        count = page.evaluate("Module._pictures_prepare(%d)" % STEP, timeout=300)
        check(count > 1000, "only %d frames to compare" % count)
        page.evaluate(GRAB)
        differing = []
        runs = draws = 0
        whole = {}  # scene: frames, identical, pixels that differ, the most in a frame, the largest difference
        for i in range(count):
            r = page.evaluate("compareWays(%d, %s)" % (i, "true" if i % WHOLE_STEP == 0 else "false"), timeout=120)
            runs += r["runs"]
            draws += r["draws"]
            if r["off"] > 0:
                differing.append("%s: %d bytes differ, by up to %d" % (r["line"], r["off"], r["largest"]))
            if "whole" in r:
                w = whole.setdefault(r["line"].split()[0], [0, 0, 0, 0, 0, ""])
                d = r["whole"]
                w[0] += 1
                w[1] += d["pixels"] == 0
                w[2] += d["pixels"]
                if d["pixels"] > w[3]:
                    w[3], w[5] = d["pixels"], r["line"]
                w[4] = max(w[4], d["largest"])
        check(page.errors() == [], "the picture page reported errors: %s" % page.errors())
    print("%d frames compared both ways, %d differ; %.1f runs a frame drawn in %.1f draws"
          % (count, len(differing), runs / count, draws / count))
    for line in differing[:5]:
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
