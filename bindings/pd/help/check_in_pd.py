#!/usr/bin/env python3
"""Opens every help patch in a real Pd and checks that every object loads by name.

Each help patch (and the library's overview, dp-help.pd, whose clicks open all the others at
once) is opened, twice at once, in `pd -nogui -noaudio -batch` together with a small runner patch
that turns audio on, lets the patch run for a while of logical time and quits; then a copy of
it in which every message box is clicked in turn while audio runs (all but the ones that
switch audio), so that every message a help patch offers is one its object takes. The check
fails on any console error, on an object that cannot be created, on a Pd that crashes or
hangs, and on a help patch that is missing. Every object must also be loaded by its own name
from the externals folder given, each in a patch of its own.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

OBJECTS = ["plus", "minus", "times", "div", "pow", "sqrt", "quantize", "wrap", "phasor", "line",
           "count", "rampsmooth", "biquad", "filtercoeff", "play", "wave", "index", "poke"]
OVERVIEW = "dp"  # dp-help.pd, the library's overview
CLASS_NAME = re.compile(r"^#X obj -?\d+ -?\d+ (dp\.\w+~)")

# Box text that creates each object; the buffer readers get a buffer beside them.
BOX_ARGS = {"play": "check-buffer", "wave": "check-buffer", "index": "check-buffer",
            "poke": "check-buffer", "buffer": "check-buffer 10"}

BAD_LINE = re.compile(r"^(error|warning)\b|couldn't create|^verbose\(0\)|\bbad arguments\b|"
                      r"segmentation|\babort", re.IGNORECASE)
DONE_MARK = "dp-help-check: done"


def runner_patch(milliseconds):
    return "\n".join([
        "#N canvas 0 50 450 300 12;",
        "#X obj 20 20 loadbang;",
        "#X msg 20 50 \\; pd dsp 1;",
        f"#X obj 20 80 delay {milliseconds};",
        "#X obj 20 110 t b b;",
        "#X msg 20 140 \\; pd dsp 0 \\; pd quit;",
        "#X obj 120 140 print dp-help-check;",
        "#X msg 120 110 done;",
        "#X connect 0 0 1 0;",
        "#X connect 0 0 2 0;",
        "#X connect 2 0 3 0;",
        "#X connect 3 0 4 0;",
        "#X connect 3 1 6 0;",
        "#X connect 6 0 5 0;",
    ]) + "\n"


CLICK_START_MS = 200
CLICK_EVERY_MS = 100


def records(text):
    """The records of a patch file: split at every unescaped semicolon."""
    return [r.strip() for r in re.split(r"(?<!\\);\s*\n", text) if r.strip()]


def message_boxes(text):
    """Numbers (as Pd counts boxes) of the top-level message boxes that do not send to
    receivers, and the number of top-level boxes."""
    depth, count, found = 0, 0, []
    for i, r in enumerate(records(text)):
        if r.startswith("#N canvas"):
            depth += i > 0
            continue
        if r.startswith("#X restore"):
            depth -= 1
            if depth == 0:
                count += 1
            continue
        kind = r.split()[1] if r.startswith("#X ") else None
        if depth or kind is None or kind in ("connect", "coords", "array", "declare"):
            continue
        if kind == "msg":
            fields = r.split(None, 4)
            if not (len(fields) > 4 and fields[4].startswith("\\;")):
                found.append(count)
        count += 1
    return found, count


def clicked_copy(help_patch, scratch):
    """A copy of the patch that bangs each of its message boxes in turn once audio runs.
    Returns the copy's path and the logical time its clicks take."""
    with open(help_patch) as f:
        text = f.read()
    boxes, count = message_boxes(text)
    added, links = [], []
    for k, box in enumerate(boxes):
        at_ms = CLICK_START_MS + CLICK_EVERY_MS * k
        added += ["#X obj 0 0 loadbang;", f"#X obj 0 0 delay {at_ms};"]
        lb = count + 2 * k
        links += [f"#X connect {lb} 0 {lb + 1} 0;", f"#X connect {lb + 1} 0 {box} 0;"]
    path = os.path.join(scratch, "clicked-" + os.path.basename(help_patch))
    with open(path, "w") as f:
        f.write(text.rstrip("\n") + "\n" + "\n".join(added + links) + "\n")
    return path, CLICK_START_MS + CLICK_EVERY_MS * len(boxes)


def run_pd(pd, externals, patches, extra=(), timeout=120):
    cmd = [pd, "-nogui", "-noaudio", "-batch", "-stderr", *extra, "-path", externals]
    for patch in patches:
        cmd += ["-open", patch]
    try:
        done = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "Pd did not quit within %d s" % timeout
    return done.returncode, done.stdout + done.stderr


def problems_in(returncode, output):
    if returncode is None:
        return [output]
    found = [line for line in output.splitlines() if BAD_LINE.search(line)]
    if returncode != 0:
        found.append("Pd exited with status %d" % returncode)
    if DONE_MARK not in output:
        found.append("the runner patch never finished (Pd stopped early)")
    return found


def version_problems(patch, version):
    """The version the build put into the patch: its "updated for" line and, in an object's
    help, [pd META]'s VERSION beside one DESCRIPTION (the line deken lists the object by)."""
    with open(patch) as f:
        text = f.read()
    found = []
    if "@DP_VERSION@" in text:
        found.append("@DP_VERSION@ was left in (the build copies the patches with configure_file)")
    updated = re.findall(r"updated for dp (\S+?)(?:, f \d+)?;", text)
    if updated != [version]:
        found.append(f"'updated for dp' reads {updated}, not {version}")
    if os.path.basename(patch) != f"{OVERVIEW}-help.pd":
        if re.findall(r"#X text \d+ \d+ VERSION (\S+?)(?:, f \d+)?;", text) != [version]:
            found.append(f"[pd META] has no VERSION {version}")
        if len(re.findall(r"#X text \d+ \d+ DESCRIPTION ", text)) != 1:
            found.append("[pd META] needs one DESCRIPTION")
    return found


def dp_classes(patch):
    with open(patch) as f:
        return {m.group(1) for m in map(CLASS_NAME.match, records(f.read())) if m}


def check_help(pd, externals, help_dir, scratch, run_ms, built, version):
    """Every object's help patch, then the overview, whose clicks open them all at once.
    They are run from copies in the scratch folder, where the overview finds them."""
    failures = 0
    for name in glob.glob(os.path.join(help_dir, "*-help.pd")):
        shutil.copy(name, scratch)
    everything = {f"dp.{name}~" for name in OBJECTS + ["buffer"]}
    for name in [f"dp.{name}~" for name in OBJECTS + ["buffer"]] + [OVERVIEW]:
        if name != OVERVIEW and name not in built:
            continue
        if name == OVERVIEW and built != everything:
            print(f"skip {OVERVIEW}-help.pd: it opens the help of every object")
            continue
        patch = os.path.join(scratch, f"{name}-help.pd")
        if not os.path.isfile(patch):
            print(f"FAIL {name}: no help patch {os.path.join(help_dir, name + '-help.pd')}")
            failures += 1
            continue
        missing = dp_classes(patch) - built
        if missing:
            print(f"skip {name}-help.pd: uses {', '.join(sorted(missing))}, not built")
            continue
        if version:
            found = version_problems(patch, version)
            if found:
                failures += 1
                print(f"FAIL {name}-help.pd, version:")
                for line in found:
                    print("    " + line)
        clicked, clicks_ms = clicked_copy(patch, scratch)
        # Opened twice at once (a second copy, as Pd shows a patch already open instead of
        # opening it again): the names a help patch takes must be its own ($0-).
        again = os.path.join(scratch, "again-" + os.path.basename(patch))
        shutil.copy(patch, again)
        for label, opened, ms in (("opened twice", [patch, again], run_ms),
                                  ("every message clicked", [clicked], clicks_ms + run_ms)):
            runner = os.path.join(scratch, f"runner-{ms}.pd")
            with open(runner, "w") as f:
                f.write(runner_patch(ms))
            code, output = run_pd(pd, externals, opened + [runner])
            found = problems_in(code, output)
            if found:
                failures += 1
                print(f"FAIL {name}-help.pd, {label}:")
                for line in found:
                    print("    " + line)
            else:
                print(f"ok   {name}-help.pd, {label}")
    return failures


def check_loading(pd, externals, scratch, runner, built):
    """Each object alone in a patch, loaded from the externals folder by its name."""
    failures = 0
    for name in OBJECTS + ["buffer"]:
        if f"dp.{name}~" not in built:
            continue
        box = f"dp.{name}~ {BOX_ARGS.get(name, '')}".strip()
        patch = os.path.join(scratch, f"load-{name}.pd")
        with open(patch, "w") as f:
            f.write(f"#N canvas 0 50 450 300 12;\n#X obj 20 20 {box};\n")
            if name in BOX_ARGS and name != "buffer":
                f.write("#X obj 20 60 dp.buffer~ check-buffer 10;\n")
        code, output = run_pd(pd, externals, [patch, runner], extra=["-verbose"])
        # Pd reports every file it tries; the object's own file must be the one that loaded.
        loaded = re.search(r"tried (\S*/dp\.%s~\.[\w.-]+) and succeeded" % name, output)
        if loaded and os.path.realpath(os.path.dirname(loaded.group(1))) != \
                os.path.realpath(externals):
            loaded = None
        found = problems_in(code, output)
        if not loaded:
            found.append(f"dp.{name}~ was not loaded from {externals}")
        if found:
            failures += 1
            print(f"FAIL loading dp.{name}~:")
            for line in sorted(set(found)):
                print("    " + line)
        else:
            print(f"ok   dp.{name}~ loads from {loaded.group(1)}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pd", default="pd")
    parser.add_argument("--externals", required=True, help="folder holding dp.<name>~.pd_linux")
    parser.add_argument("--help-dir", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--run-ms", type=int, default=3000, help="logical time each patch runs")
    parser.add_argument("--objects", help="the classes built, comma-separated (default: all)")
    parser.add_argument("--version", help="the version each help patch must name")
    args = parser.parse_args()
    everything = {f"dp.{name}~" for name in OBJECTS + ["buffer"]}
    built = set(args.objects.split(",")) & everything if args.objects else everything

    with tempfile.TemporaryDirectory() as scratch:
        runner = os.path.join(scratch, "runner.pd")
        with open(runner, "w") as f:
            f.write(runner_patch(args.run_ms))
        failures = check_loading(args.pd, args.externals, scratch, runner, built)
        failures += check_help(args.pd, args.externals, args.help_dir, scratch, args.run_ms,
                               built, args.version)
    if failures:
        print(f"{failures} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
