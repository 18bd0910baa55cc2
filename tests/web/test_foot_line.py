"""The foot line (whether the game is kept for offline play) is readable and stands beside
the game: its letters at least 12 CSS pixels high in every window; where the window has
room beside or below the scene, it stands there, whole, over none of the scene, and stays;
where the scene fills the window, it keeps to one line at the scene's foot (two where the
window is too narrow for one at that size) and fades away.
Windows: a landscape phone (844 x 390 at ratio 3), a window at 300 % zoom (1280 x 720 device
pixels, so 427 x 240 CSS pixels at ratio 3), an upright phone (390 x 844 at ratio 3), and
windows the scene fills (600 x 800, 300 x 400). Each window is a site of its own, so that
each says that the game is kept."""

import time

from web_lib import OFFLINE_LINE, Browser, Site, check, plays, run_test, wait_until

KEPT_LINE = "Kept for offline play: nedOr now plays without a network."
LEAST = 12  # CSS pixels, the least height of a readable letter
FADES_AFTER = 12  # seconds over the scene

# Where the window leaves room beside or below the scene, and where it does not:
# (what, width, height, ratio, mobile, room, the most lines over the scene).
WINDOWS = [
    ("a landscape phone", 844, 390, 3, True, True, None),
    ("a window at 300 % zoom", 427, 240, 3, False, True, None),
    ("an upright phone", 390, 844, 3, True, True, None),
    ("a narrow window the scene fills", 300, 400, 1, False, False, 2),
    ("a window the scene fills", 600, 800, 1, False, False, 1),
]

PLACE = ("(() => { const line = document.getElementById('offline'), canvas = document.getElementById('canvas');"
         " const l = line.getBoundingClientRect(), c = canvas.getBoundingClientRect(), style = getComputedStyle(line);"
         " return {line: [l.left, l.top, l.right, l.bottom], canvas: [c.left, c.top, c.right, c.bottom],"
         " window: [innerWidth, innerHeight], font: parseFloat(style.fontSize), lineHeight: parseFloat(style.lineHeight),"
         " whole: line.scrollHeight <= line.clientHeight + 1 && line.scrollWidth <= line.clientWidth + 1,"
         " opacity: parseFloat(style.opacity)}; })()")


def overlap(a, b):
    return a[0] < b[2] - 0.5 and b[0] < a[2] - 0.5 and a[1] < b[3] - 0.5 and b[1] < a[3] - 0.5


def placed(page, what, room, lines):
    place = page.evaluate(PLACE)
    where = "%s (%d x %d CSS pixels): the foot line at %s, the scene at %s" % (
        what, *place["window"], [round(v) for v in place["line"]], [round(v) for v in place["canvas"]])
    check(place["font"] >= LEAST, "%s: its letters are %.1f pixels high" % (where, place["font"]))
    line, (width, height) = place["line"], place["window"]
    check(line[0] >= -0.5 and line[1] >= -0.5 and line[2] <= width + 0.5 and line[3] <= height + 0.5,
          "%s: it reaches past the window" % where)
    check(place["whole"], "%s: its text does not fit its box" % where)
    if room:
        check(not overlap(line, place["canvas"]), "%s: it lies over the scene, though the window has room" % where)
    else:
        check(line[3] - line[1] < (lines + 1) * place["lineHeight"], "%s: it takes more than %d line%s"
              % (where, lines, "s" if lines > 1 else ""))
        check(line[3] >= place["canvas"][3] - 0.5, "%s: it is not at the scene's foot" % where)
    return where, place


def body(args):
    with Browser() as browser:
        shown = []
        for what, width, height, ratio, mobile, room, lines in WINDOWS:
            site = Site(args.site).__enter__()
            page = browser.open(site.url(""), width=width, height=height, scale=ratio, mobile=mobile)
            plays(page, what)
            said = page.evaluate(OFFLINE_LINE)
            check(said == KEPT_LINE, "%s: the foot line says %r" % (what, said))
            where, _ = placed(page, what, room, lines)
            shown.append((what, room, page, site, time.monotonic()))
            print("%s: readable and in its place" % where)

        # Some seconds on, the line over the scene has faded and the lines beside it stand.
        time.sleep(max(0, shown[-1][4] + FADES_AFTER + 2 - time.monotonic()))
        for what, room, page, site, _ in reversed(shown):
            page.call("Target.activateTarget", {"targetId": page.target})
            if room:
                time.sleep(1.5)  # (a transition a hidden tab held back runs now)
            faded = wait_until(lambda: page.evaluate(PLACE)["opacity"] == 0, 3 if not room else 0.1, 0.1)
            check(faded != room, "%s: %d s on, the foot line %s" % (
                what, FADES_AFTER + 2, "has faded, though it covers nothing" if room else "still lies over the scene"))
            print("%s: %d s on, the foot line %s" % (what, FADES_AFTER + 2, "stands" if room else "has faded"))
            page.close()
            site.__exit__(None, None, None)


if __name__ == "__main__":
    run_test(body)
