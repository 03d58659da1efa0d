#!/usr/bin/python3
"""zebmap's HTML page in a real browser: headless Chromium driven by Selenium.

The sample's page fetches nothing (its text is checked by
zebmap_html_test.cpp; here, what the browser asked for), logs no error, holds every record by its
data-ident, shows a record's fields at a click and at Enter, says what the
section BAYAREA leaves out, finds OAK, hides the NDBs at their switch, never
lets labels overlap and draws a picture that is not blank; a package across
the 180th meridian stays one piece; a world-sized package opens, gathered
into clusters, and the time it takes is printed (and so does the world's
import from flightgear-data-base, where that is installed).

Exits 77 (skipped) with its reason where no browser, driver or Selenium is
installed.
"""
import argparse
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

SAMPLE_IDENTS = (
    ["KSFO", "KOAK", "KHWD", "KPAO", "KSJC"]
    + ["runway-1-1", "runway-1-2", "runway-2-1", "runway-2-2", "runway-3-1", "runway-4-1", "runway-5-1",
       "runway-5-2"]
    + ["PYE", "OSI", "SJC", "SFO", "SAU", "OAK", "HWD", "SJ", "point-1"]
    + ["object-1", "object-2", "object-3", "object-4", "geo-area-1", "atis-1", "atis-2", "atis-3"]
)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, flush=True)
    return condition


def skip(reason):
    print("SKIPPED: " + reason, flush=True)
    sys.exit(SKIP)


def run(command, cwd=None):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        print("command failed: %s\n%s%s" % (" ".join(command), done.stdout, done.stderr))
        sys.exit(1)
    return done


def make_page(args, folder, text_path, sections, name="map.html"):
    run([args.zebpack, text_path, "-o", os.path.join(folder, "PKG.zeb")])
    run([args.zebmap, "PKG", *sections, "-o", name], cwd=folder)
    return os.path.join(folder, name)


def browser(work):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    options.add_argument("--headless=new")
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    for flag in ("--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--disable-dev-shm-usage", "--window-size=1280,860"):
        options.add_argument(flag)
    options.add_argument("--user-data-dir=" + os.path.join(work, "chromium-profile"))
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)


def open_page(driver, page_path, timeout=120):
    """Loads the page and waits for its first drawing; the milliseconds from
    the start of the navigation to the page being drawn."""
    from selenium.webdriver.support.ui import WebDriverWait

    driver.get("file://" + page_path)
    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return document.body && document.body.getAttribute('data-ready') === 'true'"))
    return driver.execute_script("return window.zebMap.readyMs")


def console_problems(driver):
    return [e["message"] for e in driver.get_log("browser") if e["level"] in ("SEVERE", "WARNING")]


def requests_made(driver, page_url):
    """What the page asked for: the browser's own pages (its new tab) ask
    for theirs, which are not the page's."""
    import json

    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent" and message["params"].get("documentURL") == page_url:
            urls.append(message["params"]["request"]["url"])
    return urls


def png_pixels(png):
    """The RGBA rows of a PNG as Chromium writes a screenshot (8-bit RGB or
    RGBA, not interlaced)."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    assert depth == 8 and colour in (2, 6), "screenshot PNG of depth %d colour %d" % (depth, colour)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            up_left = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, step, rows


def screenshot_is_drawn(png):
    """The colours of the map's part (left of the panel), and the share of
    its pixels that are not its background's colour."""
    width, height, step, rows = png_pixels(png)
    counts = {}
    for y in range(0, height, 2):
        row = rows[y]
        for x in range(0, width - 300, 2):
            pixel = row[x * step:x * step + 3]
            counts[pixel] = counts.get(pixel, 0) + 1
    total = sum(counts.values())
    return len(counts), 1 - max(counts.values()) / total


def elements(driver, selector):
    return driver.find_elements("css selector", selector)


def details_text(driver):
    return driver.find_element("id", "zeb-details").text


def overlapping_labels(driver):
    return driver.execute_script("""
        var boxes = Array.from(document.querySelectorAll('.zeb-label')).map(function (e) {
          return e.getBoundingClientRect(); });
        var met = [];
        for (var i = 0; i < boxes.length; ++i)
          for (var k = i + 1; k < boxes.length; ++k) {
            var a = boxes[i], b = boxes[k];
            if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
              met.push([i, k]);
          }
        return [boxes.length, met.length];""")


def sample_checks(driver, args, work):
    from selenium.webdriver.common.keys import Keys

    folder = os.path.join(work, "sample")
    os.makedirs(folder)
    shutil.copy(args.remove_lst, os.path.join(folder, "remove.lst"))
    page = make_page(args, folder, args.sample_text, ["BAYAREA"])
    driver.get_log("performance")
    milliseconds = open_page(driver, page)
    print("the sample's page was drawn %.0f ms after its navigation began" % milliseconds)

    check(console_problems(driver) == [], "no error or warning in the console: %s" % console_problems(driver))
    loads = [u for u in requests_made(driver, "file://" + page) if not u.startswith("data:")]
    check(loads == ["file://" + page], "the page fetched nothing but itself: %s" % loads)

    present = {e.get_attribute("data-ident") for e in elements(driver, "[data-ident]")}
    check(set(SAMPLE_IDENTS) <= present, "every record of the sample is drawn: missing %s" %
          sorted(set(SAMPLE_IDENTS) - present))
    check(all(e.get_attribute("data-kind") for e in elements(driver, "[data-ident]")),
          "every record drawn says its kind")
    kinds = {e.get_attribute("data-ident"): e.get_attribute("data-kind") for e in elements(driver, "#zeb-map [data-ident]")}
    check(kinds.get("KSFO") == "airport" and kinds.get("OAK") == "vor" and kinds.get("HWD") == "ndb" and
          kinds.get("runway-1-1") == "runway" and kinds.get("object-3") == "object" and kinds.get("atis-2") == "atis",
          "the records' kinds: %s" % kinds)

    labels, met = overlapping_labels(driver)
    check(labels >= 8 and met == 0, "labels are drawn (%d) and none meets another (%d pairs do)" % (labels, met))

    png = driver.get_screenshot_as_png()
    with open(os.path.join(args.out, "zebmap-sample-page.png"), "wb") as f:
        f.write(png)
    colours, drawn = screenshot_is_drawn(png)
    check(colours >= 12 and drawn >= 0.03, "the screenshot is drawn (%d colours, %.1f%% of the map's pixels off "
          "its background)" % (colours, 100 * drawn))

    # A click on KSFO: its runways' headings in degrees true, left out by BAYAREA.
    elements(driver, "#zeb-map [data-ident='KSFO'][data-kind='airport']")[0].click()
    text = details_text(driver)
    check("118.0\u00b0 true" in text and "28.0\u00b0 true" in text and "11870 ft" in text,
          "KSFO's fields show its runways' headings and lengths: %r" % text)
    check("by section BAYAREA" in text, "KSFO's fields say BAYAREA leaves it out: %r" % text)
    check("37.61900\u00b0N, 122.37500\u00b0W" in text, "KSFO's position: %r" % text)
    excluded_key = driver.find_element("id", "zeb-key-excluded").text
    check("BAYAREA" in excluded_key, "the key names the section: %r" % excluded_key)

    # Enter on a focused record: Hayward, which BAYAREA keeps; its NDB it leaves out.
    khwd = elements(driver, "#zeb-map [data-ident='KHWD']")[0]
    driver.execute_script("arguments[0].focus()", khwd)
    khwd.send_keys(Keys.ENTER)
    text = details_text(driver)
    check("KHWD" in text and re.search(r"Left out\s+no\b", text),
          "Enter on KHWD shows it, kept: %r" % text)
    driver.find_element("id", "zeb-search").send_keys("HWD" + Keys.ENTER)
    check("by section BAYAREA" in details_text(driver) and "kHz" in details_text(driver),
          "the NDB HWD is left out, its frequency in kHz: %r" % details_text(driver))
    check(elements(driver, "#zeb-map [data-ident='HWD']")[0].get_attribute("data-excluded") == "BAYAREA",
          "HWD is drawn apart as left out")

    # The search finds OAK and centres it.
    box = driver.find_element("id", "zeb-search")
    box.clear()
    box.send_keys("oak" + Keys.ENTER)
    time.sleep(0.6)
    text = details_text(driver)
    check("OAK" in text and "OAKLAND" in text and "116.80 MHz" in text, "the search finds OAK: %r" % text)
    centre = driver.execute_script("var c = window.zebMap.map.getCenter(); return [c.lat, c.lng];")
    check(abs(centre[0] - 37.7259) < 0.01 and abs(centre[1] + 122.2236) < 0.01, "OAK is centred: %s" % centre)
    check(elements(driver, "#zeb-map [data-ident='OAK'].zeb-selected"), "OAK is marked as chosen")

    # The NDB switch hides the NDBs and nothing else.
    vors = len(elements(driver, "#zeb-map [data-kind='vor']"))
    driver.execute_script("window.zebMap.render(true)")  # what the view holds, as the switches draw it
    ndbs = len(elements(driver, "#zeb-map [data-kind='ndb']"))
    check(ndbs > 0, "NDBs are drawn before their switch")
    driver.find_element("css selector", "input[data-switch='ndb']").click()
    check(len(elements(driver, "#zeb-map [data-kind='ndb']")) == 0, "the NDB switch hides the NDBs")
    check(len(elements(driver, "#zeb-map [data-kind='vor']")) == vors and vors > 0, "the VORs stay")
    check(not elements(driver, ".zeb-label[data-label-of='SJ']"), "and so does the NDBs' labels")
    driver.find_element("css selector", "input[data-switch='ndb']").click()
    check(len(elements(driver, "#zeb-map [data-kind='ndb']")) == ndbs, "the NDBs come back")
    check(console_problems(driver) == [], "no error after the clicks: %s" % console_problems(driver))


def meridian_checks(driver, args, work):
    """Two airports either side of 180 degrees, 21 km apart, are drawn 21 km
    apart, west to east, not the world apart."""
    folder = os.path.join(work, "meridian")
    os.makedirs(folder)
    text = os.path.join(folder, "fiji.txt")
    with open(text, "w") as f:
        f.write("[bounds]\nnorth = -16.0\nsouth = -18.0\nwest = 179.5\neast = -179.5\n")
        for ident, lon in (("NFFA ", 179.9), ("NFFB ", -179.9), ("NFFC ", 179.9995)):
            f.write('[[airport]]\nident = "%s"\nlatitude = -17.0\nlongitude = %.4f\nrange = 20\n' % (ident, lon))
        # A runway of 10 000 ft from east to west across the meridian.
        f.write("[[airport.runway]]\nlatitude = -17.0\nlongitude = 179.9995\nheading = 90.0\nlength = 10000\n"
                "width = 150\n")
    page = make_page(args, folder, text, [])
    open_page(driver, page)
    xs, km = driver.execute_script("""
        var map = window.zebMap.map, box = document.getElementById('zeb-map').getBoundingClientRect();
        var at = ['NFFA', 'NFFB'].map(function (id) {
          var r = document.querySelector("[data-ident='" + id + "']").getBoundingClientRect();
          return map.containerPointToLatLng([r.left + r.width / 2 - box.left, r.top + r.height / 2 - box.top]); });
        return [[at[0].lng, at[1].lng], map.distance(at[0], at[1]) / 1000];""")
    check(xs[0] < xs[1] and 19 < km < 24,
          "across 180 degrees the map is one piece: NFFA west of NFFB, %.1f km apart (%s)" % (km, xs))
    runway_km = driver.execute_script("""
        var map = window.zebMap.map, box = document.getElementById('zeb-map').getBoundingClientRect();
        var r = document.querySelector("[data-ident='runway-3-1']").getBoundingClientRect();
        var y = r.top + r.height / 2 - box.top;
        return map.distance(map.containerPointToLatLng([r.left - box.left, y]),
                            map.containerPointToLatLng([r.right - box.left, y])) / 1000;""")
    check(2.8 < runway_km < 3.4, "a runway across 180 degrees is drawn 3 km long, not round the world: %.1f km"
          % runway_km)
    check(console_problems(driver) == [], "no error on the meridian's page: %s" % console_problems(driver))

    # A box round the whole world, where the map is cut away from 180
    # degrees (in the widest gap, east of 179.9), keeps its width.
    text = os.path.join(folder, "band.txt")
    with open(text, "w") as f:
        for ident, lon in (("NFFA ", 179.9), ("NFFB ", -179.9)):
            f.write('[[airport]]\nident = "%s"\nlatitude = -17.0\nlongitude = %.4f\nrange = 20\n' % (ident, lon))
        f.write("[[object]]\nlower_latitude = 10.0\nupper_latitude = 20.0\nlower_longitude = -180.0\n"
                "upper_longitude = 180.0\n")
    open_page(driver, make_page(args, folder, text, [], "band.html"))
    width, world = driver.execute_script("""
        var map = window.zebMap.map;
        return [document.querySelector("[data-ident='object-1']").getBoundingClientRect().width,
                map.latLngToContainerPoint([15, 360]).x - map.latLngToContainerPoint([15, 0]).x];""")
    check(abs(width - world) < 4, "a box round the world is as wide as the world: %.0f of %.0f pixels" % (width, world))


def world_text(path, airports=14000, vors=6000, ndbs=6000):
    """A package the size of the world's import, its records spread over
    every continent's latitudes, the same for every run."""
    rng = random.Random(1999)
    with open(path, "w") as f:
        f.write("[vor_frequencies]\nlowest = 108.00\nhighest = 117.95\n\n")
        for i in range(airports):
            lat, lon = rng.uniform(-60, 72), rng.uniform(-180, 180)
            f.write('[[airport]]\nident = "W%04d"\nlatitude = %.5f\nlongitude = %.5f\nrange = 20\n' % (i, lat, lon))
            for k in range(1 + i % 2):
                f.write("[[airport.runway]]\nlatitude = %.5f\nlongitude = %.5f\nheading = %.1f\nlength = %d\n"
                        "width = 150\n" % (lat, lon, (37 * i + 90 * k) % 360, 3000 + i % 9000))
        for i in range(vors):
            f.write('[[vor]]\nident = "V%03d"\nname = "VOR %d"\nlatitude = %.5f\nlongitude = %.5f\n'
                    "frequency = %.2f\n" % (i % 1000, i, rng.uniform(-60, 72), rng.uniform(-180, 180),
                                            108 + (i % 200) * 0.05))
        for i in range(ndbs):
            f.write('[[ndb]]\nident = "N%03d"\nname = "NDB %d"\nlatitude = %.5f\nlongitude = %.5f\nrange = 20\n'
                    % (i % 1000, i, rng.uniform(-60, 72), rng.uniform(-180, 180)))
    return airports * 2 + airports // 2 + vors + ndbs


def big_page_checks(driver, page, what, records, ident):
    """A big package's page opens, gathered into clusters, and is timed;
    zoomed in on one airport, its records are drawn one by one."""
    megabytes = os.path.getsize(page) / 1e6
    milliseconds = open_page(driver, page)
    drawn = driver.execute_script("return window.zebMap.lastRender")
    print("%s (%d records, a page of %.1f MB) was drawn %.0f ms after its navigation began; "
          "its first view: %d markers and %d clusters, drawn in %.0f ms"
          % (what, records, megabytes, milliseconds, drawn["markers"], drawn["clusters"], drawn["ms"]), flush=True)
    check(console_problems(driver) == [], "no error on the page of %s: %s" % (what, console_problems(driver)))
    check(drawn["clusters"] > 0 and drawn["markers"] + drawn["clusters"] <= 3000,
          "the first view of %s gathers its records: %s" % (what, drawn))
    labels, met = overlapping_labels(driver)
    check(met == 0, "no label meets another on the first view of %s (%d labels, %d pairs meet)" % (what, labels, met))

    # Panning the whole view to and fro: the time of each drawing, stated.
    times = driver.execute_script("""
        var map = window.zebMap.map, times = [];
        for (var k = 0; k < 6; ++k) {
          map.panBy([k % 2 ? -300 : 300, 0], { animate: false });
          window.zebMap.render(true);
          times.push(window.zebMap.lastRender.ms);
        }
        return times;""")
    print("  drawing its view again after a pan: %s ms" % ", ".join("%.0f" % t for t in times), flush=True)

    # A click on a cluster zooms in on its records.
    zoom = driver.execute_script("return window.zebMap.map.getZoom()")
    elements(driver, "#zeb-map [data-kind='cluster']")[0].click()
    time.sleep(0.8)
    check(driver.execute_script("return window.zebMap.map.getZoom()") > zoom, "a click on a cluster zooms in")

    driver.find_element("id", "zeb-search").send_keys(ident + "\n")
    time.sleep(0.8)
    check(elements(driver, "#zeb-map [data-ident='%s'][data-kind='airport']" % ident),
          "zoomed in on %s, it is drawn by itself" % ident)
    check(ident in details_text(driver), "and its fields are shown")
    labels, met = overlapping_labels(driver)
    check(labels > 0 and met == 0, "zoomed in, labels are drawn (%d) and none meets another (%d pairs)" % (labels, met))
    check(console_problems(driver) == [], "no error after zooming in: %s" % console_problems(driver))


def world_checks(driver, args, work):
    folder = os.path.join(work, "world")
    os.makedirs(folder)
    text = os.path.join(folder, "world.txt")
    records = world_text(text)
    big_page_checks(driver, make_page(args, folder, text, []), "a world-sized package", records, "W0042")


def world_import_checks(driver, args, work):
    """The world's import from Debian's flightgear-data-base, where it is
    installed (CI has it not: the made-up world above stands for it)."""
    apt = "/usr/share/games/flightgear/Airports/apt.dat.gz"
    nav = "/usr/share/games/flightgear/Navaids/nav.dat.gz"
    if not (os.path.exists(apt) and os.path.exists(nav)):
        print("the world's import is not timed: flightgear-data-base is not installed")
        return
    folder = os.path.join(work, "world-import")
    os.makedirs(folder)
    text = os.path.join(folder, "world.txt")
    run([args.zebimport, apt, nav, "-o", text])
    page = make_page(args, folder, text, [])
    with open(text) as f:
        records = sum(1 for line in f if line.startswith("[["))
    big_page_checks(driver, page, "the world's import", records, "KSFO")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zebmap", required=True)
    parser.add_argument("--zebpack", required=True)
    parser.add_argument("--zebimport", required=True)
    parser.add_argument("--sample-text", required=True)
    parser.add_argument("--remove-lst", required=True)
    parser.add_argument("--out", required=True, help="where the screenshot is kept")
    args = parser.parse_args()

    for path, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver")):
        if not os.access(path, os.X_OK):
            skip("%s is not installed (Debian's %s; scripts/install-deps.sh --dev)" % (path, package))
    try:
        import selenium  # noqa: F401
    except ImportError:
        skip("Python's selenium module is not installed (Debian's python3-selenium; scripts/install-deps.sh --dev)")

    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="zebmap-browser-")
    driver = None
    try:
        driver = browser(work)
        sample_checks(driver, args, work)
        meridian_checks(driver, args, work)
        world_checks(driver, args, work)
        world_import_checks(driver, args, work)
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d checks failed" % len(failures))
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
