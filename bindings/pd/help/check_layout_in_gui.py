#!/usr/bin/env python3
"""Opens every help patch in Pd's real GUI on a virtual display and checks its layout.

Pd and its GUI run under xvfb-run, with the help patches (and each one's named subpatches,
such as [pd reference] and [pd META], opened too) and a GUI plugin (layout-plugin.tcl) that
writes the bounding box Tk gives every item of every patch window, then quits Pd. The check
fails when the boxes or comments of two different boxes overlap, when a cord crosses a box
or comment it does not connect, when an item lies outside its window, when a window is
missing or shows nothing, and when Pd's GUI does not draw in DejaVu Sans Mono (the font Pd
asks for; another one would measure differently from what users see).
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

from check_in_pd import dp_classes

SCREEN = "2560x1600x24"
NAMED_SUBPATCH = re.compile(r"^(#N canvas -?\d+ -?\d+ \d+ \d+ )(?!\(subpatch\))(\S+) 0;$", re.M)
# Tk's bounding boxes reach a pixel past what is drawn, so boxes side by side touch.
SLACK = 1


def opened_copy(patch, scratch):
    """A copy of the patch whose named subpatches open with it; the windows it will show.
    Pd titles a subpatch's window with its name and folder only, so each copy goes into a
    folder of the patch's name."""
    with open(patch) as f:
        text = f.read()
    text, subpatches = NAMED_SUBPATCH.subn(r"\g<1>\g<2> 1;", text)
    folder = os.path.join(scratch, os.path.basename(patch))
    os.makedirs(folder)
    path = os.path.join(folder, os.path.basename(patch))
    with open(path, "w") as f:
        f.write(text)
    return path, 1 + subpatches


def run_gui(pd, externals, patches, windows, scratch, timeout):
    plugin_dir = os.path.join(scratch, "plugin")
    os.makedirs(plugin_dir)
    here = os.path.dirname(os.path.abspath(__file__))
    shutil.copy(os.path.join(here, "layout-plugin.tcl"),
                os.path.join(plugin_dir, "dp-layout-plugin.tcl"))
    out = os.path.join(scratch, "layout.txt")
    env = dict(os.environ, DP_LAYOUT_OUT=out, DP_LAYOUT_WINDOWS=str(windows))
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN}", pd, "-noprefs", "-nrt", "-noaudio",
           "-nomidi", "-path", plugin_dir, "-path", externals]
    for patch in patches:
        cmd += ["-open", patch]
    try:
        subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                       timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return None
    if not os.path.isfile(out):
        return None
    with open(out) as f:
        return f.read()


def parse(dump):
    """{window title: (width, height, left, top, [(owner, x1, y1, x2, y2, text)], [cords])},
    font; a cord is (x1, y1, x2, y2)."""
    windows, titles, font = {}, {}, None
    for line in dump.splitlines():
        fields = line.split("\t")
        if fields[0] == "font":
            font = fields[1]
        elif fields[0] == "window":
            _, n, title, w, h, left, top = fields
            titles[n] = title
            windows[title] = (float(w), float(h), float(left), float(top), [], [])
        elif fields[0] == "item":
            _, n, owner, x1, y1, x2, y2, text = (fields + [""])[:8]
            windows[titles[n]][4].append((owner, int(x1), int(y1), int(x2), int(y2), text))
        elif fields[0] == "cord":
            windows[titles[fields[1]]][5].append(tuple(float(v) for v in fields[2:6]))
    return windows, font


def box_of(owner):
    """Pd tags a box's border, inlets and outlets with its text's tag and a suffix."""
    return re.sub(r"(R|[io]\d+)$", "", owner)


def names(items):
    """What a reader sees of each box: its text, or the kind of item it is."""
    seen = {}
    for owner, *_, text in items:
        box = box_of(owner)
        if text and box not in seen:
            seen[box] = text
    return seen


def crosses(cord, x1, y1, x2, y2):
    """Whether the segment passes through the inside of the rectangle (Liang-Barsky)."""
    ax, ay, bx, by = cord
    lo, hi = 0.0, 1.0
    for p, q in ((ax - bx, ax - x1), (bx - ax, x2 - ax), (ay - by, ay - y1), (by - ay, y2 - ay)):
        if p == 0:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            lo = max(lo, t)
        else:
            hi = min(hi, t)
        if lo > hi:
            return False
    return True


def problems_in(width, height, left, top, items, cords):
    found = []
    label = names(items)

    def called(owner):
        # Pd's GUI boxes (toggles, bangs, canvases) have tags of their own and no text.
        text = label.get(box_of(owner), "a GUI box" if owner.endswith("OBJ") else owner)
        return repr(text if len(text) <= 40 else text[:37] + "...")

    outside = set()
    for owner, x1, y1, x2, y2, _ in items:
        if box_of(owner) not in outside and (
                x1 < left - SLACK or y1 < top - SLACK or x2 > left + width + SLACK or
                y2 > top + height + SLACK):
            outside.add(box_of(owner))
            found.append(f"{called(owner)} at ({x1},{y1})-({x2},{y2}) lies outside the "
                         f"{int(width)}x{int(height)} window")
    reported = set()
    for i, (a, ax1, ay1, ax2, ay2, _) in enumerate(items):
        for b, bx1, by1, bx2, by2, _ in items[i + 1:]:
            pair = tuple(sorted((box_of(a), box_of(b))))
            if pair[0] == pair[1] or pair in reported:
                continue
            if min(ax2, bx2) - max(ax1, bx1) > 2 * SLACK and \
                    min(ay2, by2) - max(ay1, by1) > 2 * SLACK:
                reported.add(pair)
                found.append(f"{called(a)} overlaps {called(b)}")
    # A cord starts in its outlet and ends in its inlet, on its two boxes' edges; any other box
    # or comment it passes through is hidden under it.
    boxes = {}
    for owner, x1, y1, x2, y2, _ in items:
        boxes.setdefault(box_of(owner), []).append((x1, y1, x2, y2))
    for cord in cords:
        ends = [(cord[0], cord[1]), (cord[2], cord[3])]
        for box, rects in boxes.items():
            if any(x1 - 2 <= x <= x2 + 2 and y1 - 2 <= y <= y2 + 2
                   for x1, y1, x2, y2 in rects for x, y in ends):
                continue
            if any(crosses(cord, x1 + SLACK, y1 + SLACK, x2 - SLACK, y2 - SLACK)
                   for x1, y1, x2, y2 in rects):
                found.append(f"a cord from ({cord[0]:.0f},{cord[1]:.0f}) to "
                             f"({cord[2]:.0f},{cord[3]:.0f}) crosses {called(box)}")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pd", default="pd")
    parser.add_argument("--externals", required=True, help="folder holding dp.<name>~.pd_linux")
    parser.add_argument("--help-dir", required=True, help="folder of the help patches to check")
    parser.add_argument("--objects", help="the classes built, comma-separated (default: all)")
    parser.add_argument("--timeout", type=int, default=120)
    args = parser.parse_args()
    if not shutil.which("xvfb-run"):
        print("skipped: xvfb-run is missing (Debian: xvfb)")
        return 77
    # Debian's Pd starts the GUI installed beside it; a Pd built without one has none to check.
    pd = shutil.which(args.pd) or args.pd
    if not os.path.exists(os.path.join(os.path.dirname(os.path.realpath(pd)), "pd-gui")) and \
            not os.path.exists(os.path.join(os.path.dirname(pd), "pd-gui")):
        print(f"skipped: no pd-gui beside {pd} (Debian: puredata-gui)")
        return 77

    patches = sorted(glob.glob(os.path.join(args.help_dir, "*-help.pd")))
    if not patches:
        print(f"FAIL no help patches in {args.help_dir}")
        return 1
    if args.objects:
        # A patch showing objects the build did not make would show broken boxes.
        built = set(args.objects.split(","))
        for patch in list(patches):
            missing = dp_classes(patch) - built
            if missing:
                print(f"skip {os.path.basename(patch)}: uses {', '.join(sorted(missing))}, "
                      "not built")
                patches.remove(patch)
    with tempfile.TemporaryDirectory() as scratch:
        copies, expected = [], {}
        for patch in patches:
            copy, expected[patch] = opened_copy(patch, scratch)
            copies.append(copy)
        dump = run_gui(args.pd, args.externals, copies, sum(expected.values()), scratch,
                       args.timeout)
        if dump is None:
            print("FAIL Pd's GUI did not report its windows (did it start?)")
            return 1
        drawn, font = parse(dump)

    failures = 0
    if font != "DejaVu Sans Mono":
        print(f"FAIL Pd's GUI draws in {font!r}, not DejaVu Sans Mono (Debian: fonts-dejavu-core)")
        failures += 1
    for patch in patches:
        name = os.path.basename(patch)
        mine = {t: w for t, w in drawn.items() if t.endswith("/" + name)}
        found = []
        if len(mine) != expected[patch]:
            found.append(f"{expected[patch]} windows expected, {len(mine)} drawn")
        for title in sorted(mine):
            window = title.split(" - ")[0].strip()
            if not mine[title][4]:
                found.append(f"[{window}] the plugin saw nothing drawn in it")
            found += [f"[{window}] {p}" for p in problems_in(*mine[title])]
        if found:
            failures += 1
            print(f"FAIL {name}:")
            for line in found:
                print("    " + line)
        else:
            print(f"ok   {name}: {len(mine)} window(s)")
    if failures:
        print(f"{failures} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
