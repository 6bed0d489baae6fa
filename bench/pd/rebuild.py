#!/usr/bin/env python3
"""Cost of rebuilding Pd's DSP chain with dp objects against the same chain of vanilla objects.

Each patch is a chain of N boxes behind one [sig~ 1] (N `dp.plus~ 1` wired plain outlet to
plain inlet, their hi-res inlets left unconnected as in most patches; or N `+~ 1`), and switches
DSP on and off R times while it loads (each switch on rebuilds the whole chain) or once. The
difference of the two CPU times, divided by R - 1, is one rebuild. The four patches run in turn
for several rounds and the medians are kept. Each Pd is given with the externals built for it:

  bench/pd/rebuild.py --pd pd=build/pd/dp \\
      --pd build-pd/pd-0.56-5=build-pd-0.56-5/pd/dp [--boxes 2000] [--switches 20] [--rounds 5]

The result is a markdown table: per Pd, the ms per rebuild of each chain and their ratio.
"""
import argparse
import os
import statistics
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the checkout free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdrun import Patch, check_console, find_pd, pd_version, run_pd  # noqa: E402


def chain_patch(path, box, boxes, switches):
    p = Patch()
    previous = p.obj("sig~ 1")
    for i in range(boxes):
        b = p.obj(box, 20, 40 + i)
        p.wire(previous, 0, b, 0)
        previous = b
    start = p.obj("loadbang", 400, 20)
    times = p.msg(str(switches), 400, 50)
    loop = p.obj("until", 400, 80)
    order = p.obj("t b b", 400, 110)
    on = p.msg("; pd dsp 1", 400, 140)
    off = p.msg("; pd dsp 0", 500, 140)
    quit_ = p.msg("; pd quit", 400, 170)
    after = p.obj("t b b", 400, 200)
    p.wire(start, 0, after, 0)
    p.wire(after, 1, times, 0)
    p.wire(times, 0, loop, 0)
    p.wire(loop, 0, order, 0)
    p.wire(order, 1, on, 0)
    p.wire(order, 0, off, 0)
    p.wire(after, 0, quit_, 0)
    p.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--pd", action="append", required=True, metavar="PROGRAM=EXTERNALS",
                    help="a Pd and the folder of dp externals built for it; repeatable")
    ap.add_argument("--boxes", type=int, default=2000)
    ap.add_argument("--switches", type=int, default=20)
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()

    scratch = tempfile.mkdtemp(prefix="dp-rebuild-")
    patches = {}
    for name, box in (("dp", "dp.plus~ 1"), ("vanilla", "+~ 1")):
        for switches in (1, args.switches):
            path = os.path.join(scratch, f"{name}-{switches}.pd")
            chain_patch(path, box, args.boxes, switches)
            patches[(name, switches)] = path

    print(f"{args.boxes} boxes in a chain, DSP switched on {args.switches} times; "
          f"median of {args.rounds} rounds, ms per rebuild\n")
    print("| Pd | dp.plus~ | +~ | ratio |")
    print("|---|---|---|---|")
    for given in args.pd:
        program, _, externals = given.partition("=")
        pd = find_pd(program)
        times = {key: [] for key in patches}
        for _ in range(args.rounds):
            for key, path in patches.items():
                output, cpu = run_pd(pd, path, externals)
                check_console(output)
                times[key].append(cpu)
        per_rebuild = {}
        for name in ("dp", "vanilla"):
            many = statistics.median(times[(name, args.switches)])
            once = statistics.median(times[(name, 1)])
            per_rebuild[name] = (many - once) / (args.switches - 1) * 1000
        ratio = per_rebuild["dp"] / per_rebuild["vanilla"] if per_rebuild["vanilla"] > 0 else 0
        print(f"| {pd_version(pd) or program} | {per_rebuild['dp']:.2f} | "
              f"{per_rebuild['vanilla']:.2f} | {ratio:.2f} |")


if __name__ == "__main__":
    main()
