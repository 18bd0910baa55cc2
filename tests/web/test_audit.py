"""The web's own audit of the page, as site owners run it: Lighthouse (npm's lighthouse,
pinned in tests/web/audit, installed by the test web_audit_tool) on a phone (its default,
mobile), in Debian's Chromium, on the site served from this machine by a host that
compresses its answers, as static hosts do. Accessibility, best practices and SEO must each
score 100: the page lets a player zoom (the canvas takes its own taps, without zooming or
scrolling), says what it is (a description), and its text is legible. Performance, a
figure of this machine's load, is printed with its measures, not held."""

import json
import os
import subprocess
import tempfile

from browser import CHROMIUM, FLAGS
from web_lib import Host, Site, check, run_test

HELD = ("accessibility", "best-practices", "seo")
MEASURES = ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift",
            "speed-index")


def failing_audits(report, category):
    """The audits of a category that count for its score and did not pass, with what they say."""
    found = []
    for ref in report["categories"][category]["auditRefs"]:
        audit = report["audits"][ref["id"]]
        if ref["weight"] and audit["score"] is not None and audit["score"] < 1:
            found.append("%s (%s)" % (audit["title"], audit.get("displayValue") or audit["score"]))
    return found


def body(args):
    check(args.audit_tool, "the page's audit needs --audit-tool (run it through CTest)")
    lighthouse = os.path.join(args.audit_tool, "node_modules", "lighthouse", "cli", "index.js")
    check(os.path.exists(lighthouse), "%s is missing: run the test web_audit_tool first" % lighthouse)
    with Site(args.site, host=Host(compress=True)) as site, tempfile.TemporaryDirectory(prefix="nedor-audit-") as out:
        report_path = os.path.join(out, "report.json")
        done = subprocess.run(
            ["node", lighthouse, site.url(""), "--quiet", "--output=json", "--output-path=" + report_path,
             "--only-categories=performance,accessibility,best-practices,seo", "--disable-full-page-screenshot",
             "--chrome-flags=" + " ".join(FLAGS)],
            env=dict(os.environ, CHROME_PATH=CHROMIUM, TMPDIR=out), capture_output=True, text=True, timeout=240)
        check(done.returncode == 0 and os.path.exists(report_path),
              "Lighthouse failed (%d): %s" % (done.returncode, done.stderr[-2000:]))
        with open(report_path) as f:
            report = json.load(f)
    check(not report.get("runtimeError"), "Lighthouse could not audit the page: %s" % report.get("runtimeError"))
    scores = {name: report["categories"][name]["score"] for name in ("performance",) + HELD}
    print("Lighthouse %s in %s, %s: %s" % (report["lighthouseVersion"], report["environment"]["hostUserAgent"],
                                           report["configSettings"]["formFactor"],
                                           ", ".join("%s %s" % (k, round(v * 100) if v is not None else v)
                                                     for k, v in scores.items())))
    print("performance's measures: %s" % ", ".join("%s %s" % (m, report["audits"][m].get("displayValue"))
                                                    for m in MEASURES))
    low = {name: failing_audits(report, name) for name in HELD if scores[name] is None or scores[name] < 1}
    check(not low, "the audit scores under 100: %s" % "; ".join(
        "%s %s: %s" % (name, scores[name], ", ".join(audits) or "no audit named") for name, audits in low.items()))


if __name__ == "__main__":
    run_test(body)
