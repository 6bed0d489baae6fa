#!/usr/bin/env python3
"""Precision of the dp objects against their float32 peers, side by side in one Pd.

Three measurements, each a patch generated here and run in `pd -nogui -noaudio -batch`; the
signals are recorded with tabwrite~ into tables and written by soundfiler as float32 WAV files,
then compared here against exact or double-precision references:

  phasor   dp.phasor~ and Pd's phasor~ at 440 Hz over an hour, against the exact phase
  index    dp.count~ -> dp.index~ and cyclone's count~ -> index~ across frame 2^24: which
           frame each one reads
  biquad   a 20 Hz lowpass, dp.filtercoeff~ -> dp.biquad~ and Pd's biquad~ with the same
           design, step response against a double-precision reference

The figures go to a markdown page (docs/pd-precision.md by default).

  bench/pd/precision.py --externals build/pd [--only phasor,index,biquad] [--minutes 60]
"""
import argparse
import array
import math
import os
import platform
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the checkout free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdrun import (Patch, check_console, check_externals, find_pd, pd_version,  # noqa: E402
                   read_wav, run_pd, write_wav)

RATE = 48000
BLOCK = 64


def start_and_quit(p, total_ms):
    """At load, a trigger: what is wired to its right outlet happens first (before audio runs),
    then its left outlet turns audio on; total_ms of logical time later audio stops and Pd
    quits. Returns the trigger."""
    lb = p.obj("loadbang")
    start = p.obj("t b b")
    p.wire(lb, 0, start, 0)
    on = p.msg("; pd dsp 1")
    p.wire(start, 0, on, 0)
    stop = p.obj(f"delay {total_ms}")
    p.wire(start, 0, stop, 0)
    quit_ = p.msg("; pd dsp 0; pd quit")
    p.wire(stop, 0, quit_, 0)
    return start


def record(p, start, sources, frames, at_ms, path):
    """Tables of `frames` samples for each (box, outlet) in sources, armed at_ms after the
    start (0: with the start itself), written to path once full."""
    names = []
    writers = []
    for k, (box, outlet) in enumerate(sources):
        name = f"rec{len(p.lines)}-{k}"
        p.obj(f"table {name} {frames}")
        w = p.obj(f"tabwrite~ {name}")
        p.wire(box, outlet, w, 0)
        names.append(name)
        writers.append(w)
    arm = start
    arm_outlet = 1
    if at_ms:
        arm = p.obj(f"delay {at_ms}")
        p.wire(start, 1, arm, 0)
        arm_outlet = 0
    for w in writers:
        p.wire(arm, arm_outlet, w, 0)
    # Written one block after the tables are full.
    done = p.obj(f"delay {(frames + BLOCK) * 1000 / RATE}")
    p.wire(arm, arm_outlet, done, 0)
    write = p.msg(f"write -bytes 4 {path} {' '.join(names)}")
    p.wire(done, 0, write, 0)
    sf = p.obj("soundfiler")
    p.wire(write, 0, sf, 0)


def run(pd, externals, patch):
    output, _ = run_pd(pd, patch, externals, RATE, BLOCK)
    check_console(output)
    return output


def fmt(x):
    return f"{x:.3g}" if x else "0"


# ---------------------------------------------------------------- phasor over an hour

def phasor(pd, externals, scratch, minutes):
    freq = 440
    total_s = minutes * 60
    window = RATE  # one second per window
    # Windows at every tenth of the run, and the last second.
    starts_s = [round(total_s * k / 10) for k in range(10)] + [total_s - 1]
    p = Patch()
    start = start_and_quit(p, total_s * 1000 + 100)
    count = p.obj("dp.count~")
    p.wire(start, 1, count, 0)
    dp = p.obj(f"dp.phasor~ {freq}")
    vanilla = p.obj(f"phasor~ {freq}")
    files = []
    for s in starts_s:
        path = os.path.join(scratch, f"phasor-{s}.wav")
        record(p, start, [(count, 0), (count, 1), (dp, 0), (dp, 1), (vanilla, 0)], window,
               s * 1000, path)
        files.append(path)
    patch = os.path.join(scratch, "phasor.pd")
    p.save(patch)
    run(pd, externals, patch)

    def error(value, n):
        # The exact phase after n steps of freq / RATE is (n * freq mod RATE) / RATE: whole
        # numbers, then one division (within 1e-16 of the exact fraction).
        e = value - (n * freq % RATE) / RATE
        return e - round(e)  # the distance on the circle

    rows = []
    for s, path in zip(starts_s, files):
        c_lo, c_hi, d_lo, d_hi, v = read_wav(path)
        dp_pair = dp_plain = pd_err = 0.0
        for i in range(window):
            n = int(c_lo[i]) + int(c_hi[i])  # the count is whole in both halves
            # dp.phasor~ advances before it outputs, Pd's phasor~ after.
            dp_pair = max(dp_pair, abs(error(float(d_lo[i]) + float(d_hi[i]), n + 1)))
            dp_plain = max(dp_plain, abs(error(float(d_lo[i]), n + 1)))
            pd_err = max(pd_err, abs(error(float(v[i]), n)))
        first = int(c_lo[0]) + int(c_hi[0])
        rows.append((s, first, dp_pair, dp_plain, pd_err))
    return freq, rows


# ---------------------------------------------------------------- counting past 2^24

def index(pd, externals, scratch):
    base = 2**24 - 2**20  # value v in frame i is i - base: exact in float32 for i < 2^25
    frames = 2**24 + 2**16
    first = 2**24 - RATE // 2  # the counts cross 2^24 half way through one second
    path = os.path.join(scratch, "frames.wav")
    samples = array.array("f", range(-base, frames - base))
    write_wav(path, samples, RATE)
    del samples

    p = Patch()
    start = start_and_quit(p, 2000)
    p.obj(f"dp.buffer~ dp-frames {path}")
    p.obj(f"table cyclone-frames {frames}")
    load = p.msg(f"read {path} cyclone-frames")
    p.wire(start, 1, load, 0)  # before audio starts
    sf = p.obj("soundfiler")
    p.wire(load, 0, sf, 0)
    dp_count = p.obj(f"dp.count~ {first}")
    p.wire(start, 1, dp_count, 0)
    dp_index = p.obj("dp.index~ dp-frames")
    p.wire(dp_count, 0, dp_index, 0)
    p.wire(dp_count, 1, dp_index, 1)
    cy_count = p.obj(f"cyclone/count~ {first}")
    p.wire(start, 1, cy_count, 0)
    cy_index = p.obj("cyclone/index~ cyclone-frames")
    p.wire(cy_count, 0, cy_index, 0)
    out = os.path.join(scratch, "index.wav")
    record(p, start, [(dp_index, 0), (cy_index, 0), (cy_count, 0)], RATE, 0, out)
    patch = os.path.join(scratch, "index.pd")
    p.save(patch)
    run(pd, externals, patch)

    dp_read, cy_read, cy_counted = read_wav(out)
    result = {}
    for label, reads in (("dp", dp_read), ("cyclone", cy_read)):
        read_frames = [int(v) + base for v in reads]
        past = [(first + n, f) for n, f in enumerate(read_frames) if first + n >= 2**24]
        wrong = [(want, got) for want, got in past if want != got]
        result[label] = {
            "past": len(past),
            "right": len(past) - len(wrong),
            "max_off": max((abs(w - g) for w, g in wrong), default=0),
            "distinct": len(set(f for _, f in past)),
            "sample": [f for _, f in past[:8]],
        }
    result["cyclone_counts"] = [int(v) for v in cy_counted[RATE // 2:RATE // 2 + 8]]
    result["first"] = first
    return result


# ---------------------------------------------------------------- 20 Hz lowpass step

def lowpass_design(freq, q):
    """The cookbook lowpass divided through by 1 + alpha, in double, in the order of operations
    dp.filtercoeff~ uses: (a0, a1, a2, b1, b2) of y = a0 x + a1 x1 + a2 x2 - b1 y1 - b2 y2."""
    w = (6.283185307179586 / RATE) * freq
    s, c = math.sin(w), math.cos(w)
    alpha = (s * 0.5) * (1.0 / q)
    reciprocal_d = 1.0 / (alpha + 1.0)
    a0 = (0.5 * (1.0 - c)) * reciprocal_d
    return (a0, (1.0 - c) * reciprocal_d, a0, (c * -2.0) * reciprocal_d,
            (1.0 - alpha) * reciprocal_d)


def biquad(pd, externals, scratch, seconds):
    freq = 20
    q = float(array.array("f", [1 / math.sqrt(2)])[0])  # the Q a message can carry
    a0, a1, a2, b1, b2 = lowpass_design(freq, q)
    frames = seconds * RATE
    p = Patch()
    start = start_and_quit(p, seconds * 1000 + 200)
    step = p.obj("sig~ 1")
    fc = p.obj("dp.filtercoeff~ lowpass")
    design = p.msg(f"list {freq} 1 {q!r}")
    p.wire(start, 1, design, 0)
    p.wire(design, 0, fc, 0)
    dp = p.obj("dp.biquad~")
    p.wire(step, 0, dp, 0)
    for k in range(10):
        p.wire(fc, k, dp, k + 2)
    # Pd's biquad~ takes fb1 fb2 ff1 ff2 ff3 with y = ff1 w + ff2 w1 + ff3 w2 and
    # w = x + fb1 w1 + fb2 w2: the feedback with the opposite sign. The numbers are rounded to
    # float32 when Pd reads the message, as every number in Pd is.
    vanilla = p.obj("biquad~")
    coefficients = p.msg(f"{-b1!r} {-b2!r} {a0!r} {a1!r} {a2!r}")
    p.wire(start, 1, coefficients, 0)
    p.wire(coefficients, 0, vanilla, 0)
    p.wire(step, 0, vanilla, 0)
    out = os.path.join(scratch, "biquad.wav")
    record(p, start, [(dp, 0), (dp, 1), (vanilla, 0)], frames, 0, out)
    patch = os.path.join(scratch, "biquad.pd")
    p.save(patch)
    run(pd, externals, patch)
    lo, hi, v = read_wav(out)

    x1 = x2 = y1 = y2 = 0.0
    dp_max = dp_plain_max = pd_max = 0.0
    for i in range(frames):
        y = a0 * 1.0 + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2
        x2, x1, y2, y1 = x1, 1.0, y1, y
        dp_max = max(dp_max, abs(float(lo[i]) + float(hi[i]) - y))
        dp_plain_max = max(dp_plain_max, abs(float(lo[i]) - y))
        pd_max = max(pd_max, abs(float(v[i]) - y))
    final = {"reference": y, "dp": float(lo[-1]) + float(hi[-1]), "pd": float(v[-1])}
    return {"freq": freq, "q": q, "seconds": seconds, "dp": dp_max, "dp_plain": dp_plain_max,
            "pd": pd_max, "final": final, "b1": b1, "b2": b2}


# ---------------------------------------------------------------- the page

def page(pd, results, minutes):
    out = ["# Precision in Pure Data, side by side", "",
           "Written by `bench/pd/precision.py` (do not edit by hand): each figure comes from a",
           "patch run in one Pd, the dp objects and their float32 peers fed alike, recorded",
           "with `tabwrite~` and written with `soundfiler` as float32, and compared against",
           "exact or double-precision references. A pair is read as hi-res + plain in double.",
           "", f"{pd_version(pd)}, {platform.machine()}, {RATE} Hz, vector {BLOCK}.", ""]
    if "phasor" in results:
        freq, rows = results["phasor"]
        out += [f"## `dp.phasor~` and `phasor~`, {freq} Hz for {minutes} minutes", "",
                "Largest distance from the exact phase n · f / sr (in cycles) within one second",
                "recorded at each point; `dp.phasor~` as its pair and as its plain half alone.",
                "", "| from second | first sample | dp.phasor~ pair | dp.phasor~ plain | phasor~ |",
                "|---:|---:|---:|---:|---:|"]
        for s, first, pair, plain, vanilla in rows:
            out.append(f"| {s} | {first} | {fmt(pair)} | {fmt(plain)} | {fmt(vanilla)} |")
        worst = [max(r[i] for r in rows) for i in (2, 3, 4)]
        out += ["", f"Over all windows: the pair within {fmt(worst[0])} cycles, its plain half "
                f"within {fmt(worst[1])} (float32 rounding of a phase below 1), `phasor~` "
                f"within {fmt(worst[2])}. Both errors grow in proportion to the time run, as an "
                "increment off by a constant amount every sample gives; the pair's is its "
                "double step's rounding, `phasor~`'s that of a float32 one.", ""]
    if "index" in results:
        r = results["index"]
        out += ["## `dp.count~` → `dp.index~` and cyclone's `count~` → `index~` "
                "across 2^24", "",
                f"Both count from {r['first']} (2^24 − {2**24 - r['first']}) for one second and",
                "read a buffer whose every frame holds its own number (an exact float32 offset",
                "from it), so each output names the frame read. Samples past 2^24:", "",
                "| chain | samples | right frame | distinct frames | worst miss "
                "| first frames read |",
                "|---|---:|---:|---:|---:|---|"]
        for label, chain in (("dp", "dp.count~ → dp.index~"), ("cyclone", "count~ → index~")):
            c = r[label]
            out.append(f"| {chain} | {c['past']} | {c['right']} | {c['distinct']} | "
                       f"{c['max_off']} | {', '.join(map(str, c['sample']))} |")
        out += ["", "cyclone's `count~` itself sends " +
                ", ".join(map(str, r["cyclone_counts"])) +
                " from 2^24 on: a float32 count steps by 2 there.", ""]
    if "biquad" in results:
        r = results["biquad"]
        f = r["final"]
        out += [f"## 20 Hz lowpass: `dp.filtercoeff~` → `dp.biquad~` and `biquad~`", "",
                f"Cookbook lowpass, {r['freq']} Hz, Q {r['q']!r} (the float32 of 1/√2), unit "
                f"step for {r['seconds']} s. Reference: the same design and difference "
                "equation in double. `biquad~` gets the design's coefficients as a message "
                "(rounded to float32, as every Pd number is) and filters in float32; "
                f"`dp.filtercoeff~` sends them as pairs. b1 = {r['b1']!r}, b2 = {r['b2']!r}.",
                "", "| output | largest error against the reference | value at the end |",
                "|---|---:|---:|",
                f"| reference | | {f['reference']!r} |",
                f"| dp.biquad~ pair | {fmt(r['dp'])} | {f['dp']!r} |",
                f"| dp.biquad~ plain half | {fmt(r['dp_plain'])} | |",
                f"| biquad~ | {fmt(r['pd'])} | {f['pd']!r} |", "",
                "At the end of the step the output is the filter's gain at 0 Hz: "
                f"`dp.biquad~` is off the reference's by {fmt(f['dp'] / f['reference'] - 1)}, "
                f"`biquad~` by {fmt(f['pd'] / f['reference'] - 1)}.", ""]
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pd", default="pd")
    parser.add_argument("--externals", required=True, help="folder holding dp.<name>~.pd_linux")
    parser.add_argument("--only", default="phasor,index,biquad")
    parser.add_argument("--minutes", type=int, default=60, help="length of the phasor run")
    parser.add_argument("--biquad-seconds", type=int, default=10)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "docs", "pd-precision.md"))
    args = parser.parse_args()
    pd = find_pd(args.pd)
    check_externals(args.externals, ["dp.phasor~", "dp.count~", "dp.index~", "dp.buffer~",
                                     "dp.filtercoeff~", "dp.biquad~"])
    wanted = args.only.split(",")
    results = {}
    with tempfile.TemporaryDirectory() as scratch:
        if "phasor" in wanted:
            results["phasor"] = phasor(pd, args.externals, scratch, args.minutes)
        if "index" in wanted:
            results["index"] = index(pd, args.externals, scratch)
        if "biquad" in wanted:
            results["biquad"] = biquad(pd, args.externals, scratch, args.biquad_seconds)
    text = page(pd, results, args.minutes)
    with open(args.out, "w") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
