#!/usr/bin/env python3
"""Cost of the dp objects against their nearest float32 peers, side by side in one Pd.

For each object and block size, patches are generated: one holding only the inputs the
instances share, one adding N instances of the dp object, one adding N instances of its peer
(and, for the objects bound by a serial chain, one of N instances of the ideal loop of that
chain, bench/pd/ideal/; with --before, one of the dp object from another build), each fed alike,
all inside a subpatch reblocked to the block size. Each patch runs in `pd -nogui -noaudio
-batch` for S seconds of audio and for one block; the difference of the two CPU times is the
cost of running it. The patches run in turn (base, dp, peer, ..., base, dp, peer, ...) for
several rounds, and the median of each is kept, so that the machine's drift hits all alike. The
cost of an object is its patch's minus the base patch's, in ns per sample and instance. With
--rebuilds K, each patch also runs K DSP rebuilds (dsp off and on) in one block, which gives
the cost of a rebuild per box. The result is a markdown fragment and a JSON file.

  bench/pd/cost.py --externals build/pd/dp [--objects plus,biquad] [--rounds 5] [--blocks 64,8]
"""
import argparse
import json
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
    "index-tabread": ("dp.index~ cost-buffer", "tabread~ cost-array", "Pd's `tabread~`",
                      [("frames", 0, 0)]),
    "poke": ("dp.poke~ cost-buffer", "cyclone/poke~ cost-array", "cyclone's `poke~`",
             [("noise~", 0, 0), ("frames", 1, 1)]),
}


# The ideal loop of the serial chain that bounds an object, as a box fed like the dp object:
# name: (box, [inlet of each shared input, None for none]).
IDEALS = {
    "line": ("ideal_ramp~", [0]),
    "biquad": ("ideal_biquad~ 0.2 0.4 0.2 -0.5 0.3", [0]),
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


def patch(name, variant, seconds, instances, block, rebuilds=0):
    """variant: 'base', 'dp', 'before', 'peer' or 'ideal'. seconds 0 runs one block. rebuilds:
    DSP rebuilds (dsp on, then off) made before the run starts, at load time."""
    dp_box, peer_box, _, inputs = OBJECTS[name]
    p = Patch()
    p.begin_subpatch("bench")
    p.obj(f"block~ {block}")
    lb = p.obj("loadbang")
    start = p.obj("t b b")
    if rebuilds:
        trigger = p.obj("t b b")
        p.wire(lb, 0, trigger, 0)
        loop = p.obj(f"until")
        count = p.msg(str(rebuilds))
        p.wire(trigger, 1, count, 0)
        p.wire(count, 0, loop, 0)
        rebuild = p.msg("; pd dsp 1; pd dsp 0")
        p.wire(loop, 0, rebuild, 0)
        p.wire(trigger, 0, start, 0)
    else:
        p.wire(lb, 0, start, 0)
    on = p.msg("; pd dsp 1")
    p.wire(start, 0, on, 0)
    stop = p.obj(f"delay {seconds * 1000 if seconds else block * 1000 / RATE}")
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
    if variant != "base":
        if variant == "ideal":
            text, inlets = IDEALS[name]
            inlets = inlets + [None] * (len(feeds) - len(inlets))
        else:
            text = peer_box if variant == "peer" else dp_box
            column = 2 if variant == "peer" else 1
            inlets = [feed[column] for feed in feeds]
        for _ in range(instances):
            o = p.obj(text)
            for (box, *_rest), inlet in zip(feeds, inlets):
                if inlet is not None:
                    p.wire(box, 0, o, inlet)
    p.end_subpatch("bench")
    return p


def cpu_of(run, name, variant, seconds, block, rebuilds=0):
    """The CPU seconds of a run of S seconds minus those of a run of one block; with rebuilds,
    instead, those of one block after that many rebuilds minus those of one block."""
    lengths = ((0, rebuilds), (0, 0)) if rebuilds else ((seconds, 0), (0, 0))
    cpu = []
    for length, k in lengths:
        path = os.path.join(run.scratch, f"{name}-{variant}-{block}-{length}-{k}.pd")
        patch(name, variant, length, run.instances, block, k).save(path)
        externals = run.before if variant == "before" else run.externals
        output, seconds_used = run_pd(run.pd, path, externals, RATE, 64, prefix=run.prefix,
                                      more_paths=run.more_paths)
        check_console(output)
        cpu.append(seconds_used)
    return cpu[0] - cpu[1]


def machine():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or platform.machine()


class Run:
    """What every run of Pd in one measurement shares."""

    def __init__(self, args, scratch):
        self.pd = find_pd(args.pd)
        self.externals = args.externals
        self.before = args.before
        self.instances = args.instances
        self.scratch = scratch
        self.prefix = ["taskset", "-c", str(args.cpu)] if args.cpu is not None else []
        ideal = os.path.join(os.path.dirname(os.path.abspath(args.externals)), "ideal")
        self.more_paths = [ideal] if os.path.isdir(ideal) else []


def measure(run, name, block, args):
    variants = ["base", "dp"] + (["before"] if args.before else []) + \
        (["peer"] if OBJECTS[name][1] else []) + (["ideal"] if name in IDEALS and run.more_paths
                                                   else [])
    runs = {v: [] for v in variants}
    for _ in range(args.rounds):
        for v in variants:
            runs[v].append(cpu_of(run, name, v, args.seconds, block))
    per_sample = args.seconds * RATE * args.instances / 1e9  # seconds of CPU per ns/sample
    base = statistics.median(runs["base"])
    result = {v: (statistics.median(runs[v]) - base) / per_sample for v in variants if v != "base"}
    # The ratio to the peer within each round, to show how far the rounds agree.
    if "peer" in runs:
        ratios = [(d - b) / (q - b) for b, d, q in zip(runs["base"], runs["dp"], runs["peer"])
                  if q - b > 0]
        if ratios:
            result["spread"] = (min(ratios), max(ratios))
    return result


def measure_rebuilds(run, name, args):
    """Microseconds a DSP rebuild costs per box, for the dp object and its peer."""
    variants = ["base", "dp"] + (["peer"] if OBJECTS[name][1] else [])
    runs = {v: [] for v in variants}
    for _ in range(args.rounds):
        for v in variants:
            runs[v].append(cpu_of(run, name, v, 0, 64, args.rebuilds))
    base = statistics.median(runs["base"])
    per_box = args.rebuilds * args.instances / 1e6
    return {v: (statistics.median(runs[v]) - base) / per_box for v in variants if v != "base"}


def fmt(v, digits=2):
    return "" if v is None else f"{v:.{digits}f}"


def markdown(args, pd, blocks, rows, rebuilds):
    out = ["<!-- Written by bench/pd/cost.py; run it again rather than editing. -->", "",
           f"{args.instances} instances of each object against {args.instances} of its nearest "
           f"float32 peer, in one Pd, {args.seconds} s of audio at {RATE} Hz, inside a subpatch "
           "reblocked to the block size: the CPU time of the run (the run minus a run of one "
           "block, so without start-up and patch loading) minus that of a patch holding only "
           f"the shared inputs, the median of {args.rounds} interleaved rounds, in ns per "
           "sample and instance" + (f", each Pd pinned to core {args.cpu}" if args.cpu is not
                                    None else "") + ". The dp objects get the same plain float32 "
           "inputs as their peers (unconnected hi-res inlets read zeros) and compute in double; "
           "ratio = dp / peer. *ideal* is a plain Pd external running only the serial chain "
           "that bounds the object (bench/pd/ideal/), measured in the same rounds; "
           "distance = dp / ideal." + (" *before* is the same object from the build in "
                                       f"`{args.before_label}`, in the same rounds."
                                       if args.before else ""),
           "", f"Machine: {machine()}; {pd_version(pd)}.", ""]
    for block in blocks:
        out += [f"### Block {block}", "",
                "| object | peer | dp ns | peer ns | ratio | ratio in single rounds | ideal ns "
                "| distance |" + (" before ns | dp / before |" if args.before else ""),
                "|---|---|---:|---:|---:|---:|---:|---:|" + ("---:|---:|" if args.before else "")]
        for name in rows:
            r = rows[name][block]
            dp, peer, ideal, before = (r.get(k) for k in ("dp", "peer", "ideal", "before"))
            spread = r.get("spread")
            line = (f"| {class_of(name)} | {OBJECTS[name][2]} | {fmt(dp)} | {fmt(peer)} | "
                    f"{fmt(dp / peer if peer and peer > 0.005 else None)} | "
                    f"{fmt(spread[0], 1) + ' – ' + fmt(spread[1], 1) if spread else ''} | "
                    f"{fmt(ideal)} | {fmt(dp / ideal if ideal and ideal > 0.005 else None)} |")
            if args.before:
                line += f" {fmt(before)} | {fmt(dp / before if before and before > 0.005 else None)} |"
            out.append(line)
        out.append("")
    if rebuilds:
        out += ["### DSP rebuild", "",
                f"Microseconds of CPU per box for one DSP rebuild (dsp on and off; "
                f"{args.rebuilds} rebuilds of {args.instances} boxes at load time, minus the "
                "same patch without them, minus the shared inputs' patch likewise).", "",
                "| object | dp µs | peer µs |", "|---|---:|---:|"]
        for name, r in rebuilds.items():
            out.append(f"| {class_of(name)} | {fmt(r.get('dp'))} | {fmt(r.get('peer'))} |")
        out.append("")
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pd", default="pd")
    parser.add_argument("--externals", required=True, help="folder holding dp.<name>~.pd_linux")
    parser.add_argument("--before", help="another build's externals folder, run in the same "
                        "rounds (e.g. to show a change)")
    parser.add_argument("--objects", default=",".join(OBJECTS),
                        help="comma-separated keys of the OBJECTS table: plus, plus-pairs, "
                        "biquad ... (default: all)")
    parser.add_argument("--blocks", default="64,8", help="comma-separated block sizes")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--instances", type=int, default=1000)
    parser.add_argument("--rebuilds", type=int, default=0,
                        help="also measure the cost of a DSP rebuild, over this many")
    parser.add_argument("--cpu", type=int, help="pin every Pd to this core (taskset)")
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "docs",
                                                      "performance-pd.md"))
    parser.add_argument("--json", help="also write the figures here")
    args = parser.parse_args()
    args.before_label = args.before
    names = [n for n in args.objects.split(",") if n]
    unknown = [n for n in names if n not in OBJECTS]
    if unknown:
        sys.exit(f"unknown objects: {', '.join(unknown)}; known: {', '.join(OBJECTS)}")
    blocks = [int(b) for b in args.blocks.split(",") if b]
    check_externals(args.externals, ["dp.buffer~"] + [class_of(n) for n in names])
    if args.before:
        check_externals(args.before, ["dp.buffer~"] + [class_of(n) for n in names])

    rows, rebuilds = {}, {}
    with tempfile.TemporaryDirectory() as scratch:
        run = Run(args, scratch)
        for name in names:
            rows[name] = {}
            for block in blocks:
                r = measure(run, name, block, args)
                rows[name][block] = r
                print(f"{name} @{block}: " + ", ".join(
                    f"{k} {v:.2f}" for k, v in r.items() if k != "spread"), file=sys.stderr)
            if args.rebuilds:
                rebuilds[name] = measure_rebuilds(run, name, args)
                print(f"{name} rebuild: " + ", ".join(f"{k} {v:.2f} us"
                                                      for k, v in rebuilds[name].items()),
                      file=sys.stderr)

    text = markdown(args, run.pd, blocks, rows, rebuilds)
    with open(args.out, "w") as f:
        f.write(text)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"machine": machine(), "pd": pd_version(run.pd), "rounds": args.rounds,
                       "seconds": args.seconds, "instances": args.instances, "blocks": blocks,
                       "cpu": args.cpu,
                       "objects": {n: {"class": class_of(n), "peer": OBJECTS[n][1],
                                       "why": OBJECTS[n][2],
                                       "blocks": {str(b): rows[n][b] for b in blocks},
                                       "rebuild_us": rebuilds.get(n)} for n in names}},
                      f, indent=1)
    print(text)


if __name__ == "__main__":
    main()
