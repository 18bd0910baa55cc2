"""A browser without WebGL 2 gets a clear message on the page instead of a blank canvas,
and the program stops there (one line on the console says why)."""

from web_lib import check, game_page, run_test, wait_until


def body(args):
    with game_page(args, flags=["--disable-webgl2"], wait_first_frame=False) as (browser, page):
        shown = wait_until(lambda: page.evaluate(
            "typeof Module === 'object' && Module.calledRun === true"
            " && getComputedStyle(document.getElementById('status')).display !== 'none'"
            " && document.getElementById('status').textContent"), 60)
        check(shown and "WebGL 2" in shown, "without WebGL 2 the page shows %r" % shown)
        check(page.evaluate("Module._nedor_frames_drawn()") == 0, "a frame was drawn without WebGL 2")
        check(page.evaluate("typeof WebGL2RenderingContext === 'undefined' || "
                            "document.createElement('canvas').getContext('webgl2') === null"),
              "the browser still offers WebGL 2: the test shows nothing")
        print("without WebGL 2 the page says: %s" % shown)


if __name__ == "__main__":
    run_test(body)
