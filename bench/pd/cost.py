#!/usr/bin/env python3
"""Cost of the dp objects against their nearest float32 peers, side by side in one Pd.

For each object three patches are generated: one holding only the inputs the instances share,
one adding N instances of the dp object, one adding N instances of its peer, each fed alike.
Each patch runs in `pd -nogui -noaudio -batch` for S seconds of audio and for one block; the
difference of the two CPU times is the cost of running it. The three patches run in turn
(base, dp, peer, base, dp, peer, ...) for several rounds, and the median of each is kept, so
that the machine's drift hits all three alike. The cost of an object is its patch's minus the
base patch's, in ns per sample and instance. The result is a markdown fragment.

  bench/pd/cost.py --externals build/pd [--objects plus,biquad] [--rounds 5]
"""
import argparse
import os
import platform
import statistics
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the checkout free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdrun import (Patch, check_console, check_externals, find_pd, pd_version,  # noqa: E402
                   run_pd)

RATE = 48000
BLOCK = 64
TABLE_MS = 1000  # the buffer and the array the readers and the writer share

# name: (dp box, peer box or None, why that peer, inputs)
# inputs: (source, dp inlet, peer inlet) for each shared input; a source is a box text, or
# "start: MESSAGE" for a message sent at start to both (to the inlet given).
OBJECTS = {
    "plus": ("dp.plus~", "+~", "Pd's `+~`", [("osc~ 440", 0, 0), ("osc~ 330", 2, 1)]),
    # As in a chain of pairs: Pd fills every signal inlet without a connection every block,
    # which the row above pays for its two hi-res inlets.
    "plus-pairs": ("dp.plus~", "+~", "Pd's `+~`; dp.plus~ with its hi-res inlets fed too",
                   [("osc~ 440", 0, 0), ("sig~ 0", 1, None), ("osc~ 330", 2, 1),
                    ("sig~ 0", 3, None)]),
    "minus": ("dp.minus~", "-~", "Pd's `-~`", [("osc~ 440", 0, 0), ("osc~ 330", 2, 1)]),
    "times": ("dp.times~", "*~", "Pd's `*~`", [("osc~ 440", 0, 0), ("osc~ 330", 2, 1)]),
    "div": ("dp.div~", "/~", "Pd's `/~`", [("osc~ 440", 0, 0), ("+~ 2", 2, 1)]),
    "pow": ("dp.pow~", "pow~", "Pd's `pow~`", [("+~ 2", 0, 0), ("osc~ 330", 2, 1)]),
    "sqrt": ("dp.sqrt~", "sqrt~", "Pd's `sqrt~` (a table approximation)", [("+~ 2", 0, 0)]),
    "quantize": ("dp.quantize~ 0.1", "cyclone/round~ 0.1 0",
                 "cyclone's `round~` in its truncating mode", [("osc~ 440", 0, 0)]),
    "wrap": ("dp.wrap~ 1", "wrap~", "Pd's `wrap~` (modulo 1)", [("+~ 2", 0, 0)]),
    "phasor": ("dp.phasor~ 440", "phasor~ 440", "Pd's `phasor~`", []),
    "line": ("dp.line~", "line~", "Pd's `line~`", [("start: 1 100000", 0, 0)]),
    "count": ("dp.count~", "cyclone/count~", "cyclone's `count~`", [("start: bang", 0, 0)]),
    "rampsmooth": ("dp.rampsmooth~ 100", "cyclone/rampsmooth~ 100", "cyclone's `rampsmooth~`",
                   [("noise~", 0, 0)]),
    "biquad": ("dp.biquad~ 0.2 0.4 0.2 -0.5 0.3", "biquad~ 0.5 -0.3 0.2 0.4 0.2",
               "Pd's `biquad~`", [("noise~", 0, 0)]),
    "filtercoeff": ("dp.filtercoeff~ lowpass", None, "none in Pd or cyclone",
                    []),
    "play": ("dp.play~ cost-buffer", "tabread4~ cost-array",
             "Pd's `tabread4~` (4-point, index in samples)", [("time", 0, 0)]),
    "wave": ("dp.wave~ cost-buffer", "cyclone/wave~ cost-array", "cyclone's `wave~`",
             [("phasor~ 3", 0, 0)]),
    "index": ("dp.index~ cost-buffer", "cyclone/index~ cost-array", "cyclone's `index~`",
              [("frames", 0, 0)]),
    "poke": ("dp.poke~ cost-buffer", "cyclone/poke~ cost-array", "cyclone's `poke~`",
             [("noise~", 0, 0), ("frames", 1, 1)]),
}


def class_of(name):
    return OBJECTS[name][0].split()[0]


def source_boxes(p, source):
    """The box giving a shared input; ramps over the table in ms ("time") or frames."""
    if source == "time":  # 0 .. TABLE_MS ms for dp.play~, and the same in samples below
        ph = p.obj("phasor~ 1")
        return p.obj(f"*~ {TABLE_MS - 1}"), ph
    if source == "frames":
        ph = p.obj("phasor~ 1")
        return p.obj(f"*~ {RATE * TABLE_MS // 1000 - 1}"), ph
    if source.startswith("+~"):
        osc = p.obj("osc~ 220")
        return p.obj(source), osc
    return p.obj(source), None


def patch(name, variant, seconds, instances):
    """variant: 'base', 'dp' or 'peer'. seconds 0 runs one block."""
    dp_box, peer_box, _, inputs = OBJECTS[name]
    p = Patch()
    lb = p.obj("loadbang")
    start = p.obj("t b b")
    p.wire(lb, 0, start, 0)
    on = p.msg("; pd dsp 1")
    p.wire(start, 0, on, 0)
    stop = p.obj(f"delay {seconds * 1000 if seconds else BLOCK * 1000 / RATE}")
    p.wire(start, 0, stop, 0)
    quit_ = p.msg("; pd dsp 0; pd quit")
    p.wire(stop, 0, quit_, 0)
    p.obj(f"dp.buffer~ cost-buffer {TABLE_MS}")
    p.obj(f"table cost-array {RATE * TABLE_MS // 1000}")

    feeds = []
    for source, dp_inlet, peer_inlet in inputs:
        if source.startswith("start: "):
            box = p.msg(source[len("start: "):])
            p.wire(start, 1, box, 0)
            feeds.append((box, dp_inlet, peer_inlet, True))
            continue
        box, feeder = source_boxes(p, source)
        if feeder is not None:
            p.wire(feeder, 0, box, 0)
        feeds.append((box, dp_inlet, peer_inlet, False))
        # The second instance of a time ramp: samples for the peer, ms for dp.play~.
        if source == "time":
            samples = p.obj(f"*~ {RATE / 1000}")
            p.wire(box, 0, samples, 0)
            feeds[-1] = (box, dp_inlet, None, False)
            feeds.append((samples, None, peer_inlet, False))
    if variant == "base":
        pass
    else:
        text = dp_box if variant == "dp" else peer_box
        for _ in range(instances):
            o = p.obj(text)
            for box, dp_inlet, peer_inlet, _message in feeds:
                inlet = dp_inlet if variant == "dp" else peer_inlet
                if inlet is not None:
                    p.wire(box, 0, o, inlet)
    return p


def cpu_of(pd, externals, scratch, name, variant, seconds, instances):
    run_cost = []
    for length in (seconds, 0):
        path = os.path.join(scratch, f"{name}-{variant}-{length}.pd")
        patch(name, variant, length, instances).save(path)
        output, cpu = run_pd(pd, path, externals, RATE, BLOCK)
        check_console(output)
        run_cost.append(cpu)
    return run_cost[0] - run_cost[1]


def machine():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or platform.machine()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pd", default="pd")
    parser.add_argument("--externals", required=True, help="folder holding dp.<name>~.pd_linux")
    parser.add_argument("--objects", default=",".join(OBJECTS),
                        help="comma-separated keys of the OBJECTS table: plus, plus-pairs, "
                        "biquad ... (default: all)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--instances", type=int, default=1000)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "docs",
                                                      "performance-pd.md"))
    args = parser.parse_args()
    pd = find_pd(args.pd)
    names = [n for n in args.objects.split(",") if n]
    unknown = [n for n in names if n not in OBJECTS]
    if unknown:
        sys.exit(f"unknown objects: {', '.join(unknown)}; known: {', '.join(OBJECTS)}")
    check_externals(args.externals, ["dp.buffer~"] + [class_of(n) for n in names])

    per_sample = args.seconds * RATE * args.instances / 1e9  # seconds of CPU per ns/sample
    rows = []
    with tempfile.TemporaryDirectory() as scratch:
        for name in names:
            variants = ["base", "dp"] + (["peer"] if OBJECTS[name][1] else [])
            runs = {v: [] for v in variants}
            for _ in range(args.rounds):
                for v in variants:
                    runs[v].append(cpu_of(pd, args.externals, scratch, name, v, args.seconds,
                                          args.instances))
            base = statistics.median(runs["base"])
            dp = (statistics.median(runs["dp"]) - base) / per_sample
            peer = (statistics.median(runs["peer"]) - base) / per_sample if "peer" in runs else None
            # The ratio within each round, to show how far the rounds agree.
            spread = None
            if peer is not None:
                rounds = zip(runs["base"], runs["dp"], runs["peer"])
                ratios = [(d - b) / (q - b) for b, d, q in rounds if q - b > 0]
                spread = (min(ratios), max(ratios)) if ratios else None
            rows.append((name, dp, peer, spread))
            print(f"{name}: {dp:.2f} ns" + (f", peer {peer:.2f} ns" if peer else ""),
                  file=sys.stderr)

    out = ["<!-- Written by bench/pd/cost.py; run it again rather than editing. -->",
           "", f"{args.instances} instances of each object against {args.instances} of its "
           f"nearest float32 peer, in one Pd, {args.seconds} s of audio at {RATE} Hz, vector "
           f"{BLOCK}: the CPU time of the run (the run minus a run of one block, so without "
           "start-up and patch loading) minus that of a patch holding only the shared inputs, "
           f"the median of {args.rounds} interleaved rounds, in ns per sample and instance. "
           "The dp objects get the same plain float32 inputs as their peers (unconnected "
           "hi-res inlets read zeros) and compute in double; ratio = dp / peer.",
           "", f"Machine: {machine()}; {pd_version(pd)}.", "",
           "| object | peer | dp ns | peer ns | ratio | ratio in single rounds |",
           "|---|---|---:|---:|---:|---:|"]
    for name, dp, peer, spread in rows:
        why = OBJECTS[name][2]
        if peer is None:
            out.append(f"| {class_of(name)} | {why} | {dp:.2f} | | | |")
        else:
            ratio = f"{dp / peer:.1f}" if peer > 0.005 else "—"
            rounds = f"{spread[0]:.1f} – {spread[1]:.1f}" if spread else ""
            out.append(f"| {class_of(name)} | {why} | {dp:.2f} | {peer:.2f} | {ratio} | {rounds} |")
    text = "\n".join(out) + "\n"
    with open(args.out, "w") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
