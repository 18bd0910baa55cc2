"""The same picture in the browser: every third frame of every scene of the scripted game
(tests/scenes, the frames the rendering benchmark draws), drawn by the desktop's OpenGL
presenter on Mesa's llvmpipe (nedor_scene_pictures, in the X server of $DISPLAY) and by the
WebGL 2 presenter in headless Chromium on SwiftShader, read back and compared pixel by
pixel. Both sides draw the same draw list (its hash is checked frame by frame).

Two software renderers round differently where a quad's edge or a light's rim crosses a
pixel, in the interpolated colours and in the texture filtering of the text: that is
where pixels may differ, by a few steps of a channel. A light that is missing or out of
place changes hundreds of pixels by far more; the limits below let none through."""

import os
import subprocess
import tempfile

from web_lib import LARGEST, MOST_OVER_8, MOST_OVER_16, Browser, Site, check, run_test

STEP = 3
# The limits per frame (web_lib) come from what the two renderers do on these scenes (the
# figures this test prints) with a margin: rounding moves a pixel by a step or two, and
# only the rims of the lights and the edges of text by more.


def body(args):
    native_program = os.path.join(args.native_build, "tests", "web", "nedor_scene_pictures")
    check(os.path.exists(native_program), "%s is missing (build the default preset first)" % native_program)
    check(os.environ.get("DISPLAY"), "the desktop's pictures need an X server in DISPLAY")
    with tempfile.TemporaryDirectory(prefix="nedor-pictures-") as root:
        native = os.path.join(root, "native")
        os.mkdir(native)
        done = subprocess.run([native_program, native, "--step", str(STEP)], capture_output=True, text=True,
                              timeout=600)
        check(done.returncode == 0, "the desktop's pictures failed: %s" % done.stderr.strip())
        with open(os.path.join(native, "index.txt")) as f:
            index = f.read().splitlines()
        for name in os.listdir(args.pictures):
            os.symlink(os.path.abspath(os.path.join(args.pictures, name)), os.path.join(root, name))

        with Site(root) as site, Browser() as browser:
            page = browser.open(site.url("pictures.html"), width=600, height=800)
            check(page.wait_for("typeof Module === 'object' && Module.calledRun === true", 60),
                  "the picture page did not start: %s" % page.errors())
            count = page.evaluate("Module._pictures_prepare(%d)" % STEP, timeout=300)
            check(count == len(index), "the browser chose %d frames, the desktop %d" % (count, len(index)))
            scenes = {}
            worst = []
            for i in range(count):
                r = page.evaluate("compare(%d)" % i)
                check(r["line"] == index[i], "frame %d: the browser drew %s, the desktop %s" % (i, r["line"], index[i]))
                scene = r["line"].split()[0]
                s = scenes.setdefault(scene, {"frames": 0, "identical": 0, "off": 0, "most": 0, "largest": 0,
                                              "bins": [0] * 8})
                s["frames"] += 1
                s["identical"] += r["off"] == 0
                s["off"] += r["off"]
                s["most"] = max(s["most"], r["off"])
                s["largest"] = max(s["largest"], r["largest"])
                s["bins"] = [a + b for a, b in zip(s["bins"], r["bins"])]
                over8, over16 = sum(r["bins"][4:]), sum(r["bins"][5:])
                s["over8"] = max(s.get("over8", 0), over8)
                s["over16"] = max(s.get("over16", 0), over16)
                worst.append((over16, over8, r["largest"], r["off"], r["line"]))
            check(page.errors() == [], "the picture page reported errors: %s" % page.errors())

    pixels = 600 * 800
    print("%-7s %6s %9s %14s %15s %7s %7s %7s   by 1, 2, 3-4, 5-8, 9-16, 17-32, 33-64, more"
          % ("scene", "frames", "identical", "pixels differ", "most in a frame", ">8", ">16", "largest"))
    total_frames = total_off = 0
    total_bins = [0] * 8
    for name, s in scenes.items():
        print("%-7s %6d %9d %13.2f%% %14.2f%% %7d %7d %7d   %s" % (
            name, s["frames"], s["identical"], 100.0 * s["off"] / (s["frames"] * pixels), 100.0 * s["most"] / pixels,
            s["over8"], s["over16"], s["largest"], " ".join(str(b) for b in s["bins"])))
        total_frames += s["frames"]
        total_off += s["off"]
        total_bins = [a + b for a, b in zip(total_bins, s["bins"])]
    print("(>8, >16: the most pixels of one frame that differ by more than 8 or 16 steps of a channel)")
    print("all     %d frames: %.1f%% of their pixels differ, %.1f%% of those by 1 or 2 steps, %.3f%% by more than 8"
          % (total_frames, 100.0 * total_off / (total_frames * pixels), 100.0 * sum(total_bins[:2]) / max(total_off, 1),
             100.0 * sum(total_bins[4:]) / max(total_off, 1)))
    worst.sort(reverse=True)
    for over16, over8, largest, off, line in worst[:3]:
        print("  %s: %d pixels differ by more than 16 steps, %d by more than 8, largest %d" % (line, over16, over8, largest))
    for over16, over8, largest, off, line in worst:
        check(over16 <= MOST_OVER_16, "%s: %d pixels differ by more than 16 steps" % (line, over16))
        check(over8 <= MOST_OVER_8, "%s: %d pixels differ by more than 8 steps" % (line, over8))
        check(largest <= LARGEST, "%s: a pixel differs by %d steps" % (line, largest))


if __name__ == "__main__":
    run_test(body)
