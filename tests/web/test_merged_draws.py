"""The browser's presenter draws consecutive runs of one programme, blending and texture in
one draw, each vertex bringing its falloff to the light programme (a `flat` attribute). Its
pictures must be, to the bit, those of the same frames drawn one draw a run with the
falloff a uniform set between them (per_run_webgl.h), the way the soft-light shader takes
it: every frame of every scene of the scripted game, both ways in headless Chromium on
SwiftShader, read back and compared pixel by pixel."""

from web_lib import Browser, Site, check, run_test

STEP = 1

# Draws frame i one way (1: a draw a run, 0: the game's presenter) and keeps its pixels; a
# presenter made anew first draws frame 0, so frame i is drawn by one that has drawn.
GRAB = """window.grabWay = function (i, way) {
  Module._pictures_per_run(way);
  Module._pictures_finish(0);
  const at = Module._pictures_draw(i);
  return Module.HEAPU8.slice(at, at + 600 * 800 * 4);
};
window.compareWays = function (i) {
  const perRun = grabWay(i, 1), merged = grabWay(i, 0);
  let off = 0, largest = 0;
  for (let p = 0; p < perRun.length; ++p) {
    const d = Math.abs(perRun[p] - merged[p]);
    if (d > 0) { ++off; largest = Math.max(largest, d); }
  }
  return {line: UTF8ToString(Module._pictures_line(i)), off: off, largest: largest,
          runs: Module._pictures_runs(i), draws: Module._pictures_draws(i)};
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
        for i in range(count):
            r = page.evaluate("compareWays(%d)" % i, timeout=120)
            runs += r["runs"]
            draws += r["draws"]
            if r["off"] > 0:
                differing.append("%s: %d bytes differ, by up to %d" % (r["line"], r["off"], r["largest"]))
        check(page.errors() == [], "the picture page reported errors: %s" % page.errors())
    print("%d frames compared both ways, %d differ; %.1f runs a frame drawn in %.1f draws"
          % (count, len(differing), runs / count, draws / count))
    for line in differing[:5]:
        print("  " + line)
    check(not differing, "%d frames differ between one draw a run and the merged draws" % len(differing))
    # The comparison means something only where runs were merged.
    check(draws * 5 < runs, "the frames were drawn in %d draws for %d runs: too few merged" % (draws, runs))


if __name__ == "__main__":
    run_test(body)
