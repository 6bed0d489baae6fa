#!/usr/bin/env python3
"""Writes docs/performance.md (to standard output) from Google Benchmark JSON results.

Each routine's benchmark may carry a label "ideal=KIND peer=NAME" (bench/reference/
reference_benchmarks.h); the ideal loop "ideal/KIND" and the float32 peer model "float32/NAME"
ran in the same program, so the distance and the ratio printed come from one run.
"""
import argparse
import json
import os
import platform
import re
import subprocess
import sys
from collections import OrderedDict

SIZES = (64, 512)


def size_and_routine(run_name):
    """'plus/signal/64' -> (64, 'plus/signal'); 'wrap/signal/n:64/mode:1' -> (64, 'wrap/signal/mode:1')."""
    parts = run_name.split("/")
    for k, part in enumerate(parts):
        m = re.fullmatch(r"(?:n:)?(\d+)", part)
        if m and k > 0:
            return int(m.group(1)), "/".join(parts[:k] + parts[k + 1:])
    return None, run_name


OBJECTS = sorted((d for d in os.listdir(os.path.join(os.path.dirname(__file__), "..", "objects"))
                  if os.path.isfile(os.path.join(os.path.dirname(__file__), "..", "objects", d,
                                                 "CMakeLists.txt"))),
                 key=len, reverse=True)


def object_of(routine):
    """The object a routine belongs to, by the longest object folder name its first name component
    starts with ('BM_RampSmoothSettled' -> 'rampsmooth', 'plus/signal' -> 'plus'); else that
    component."""
    first = routine.split("/")[0]
    key = first.removeprefix("BM_").lower()
    return next((o for o in OBJECTS if key.startswith(o)), first)


def load(paths):
    """{program: {routine: {n: (ns_per_sample, label)}}} from the median aggregates."""
    programs = OrderedDict()
    context = None
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data.get("context", {})
        program = os.path.basename(path).removesuffix(".json")
        routines = programs.setdefault(program, OrderedDict())
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if "ns_per_sample" not in b:
                continue
            n, routine = size_and_routine(b.get("run_name", b["name"]))
            if n is None:
                continue
            routines.setdefault(routine, {})[n] = (b["ns_per_sample"] * 1e9, b.get("label", ""))
    return programs, context or {}


# The ideal loop of each object's kind of work, for routines whose benchmark names none: the
# figure then comes from another program of the same run of bench/run-all (marked *).
DEFAULT_IDEALS = {
    "phasor": "serial_sum", "line": "serial_sum", "count": "serial_sum",
    "rampsmooth": "serial_sum", "biquad": "serial_sum", "index": "table_read",
    "play": "table_read", "wave": "table_read", "poke": "table_read",
}


def label_field(label, key):
    m = re.search(key + r"=(\S+)", label or "")
    return m.group(1) if m else None


def cell(v, digits=3):
    return "–" if v is None else f"{v:.{digits}g}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def machine():
    model, cores = platform.processor() or "?", os.cpu_count()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return model, cores


def isa_flags():
    try:
        with open("/proc/cpuinfo") as f:
            flags = next(l for l in f if l.startswith("flags")).split()
    except (OSError, StopIteration):
        return "?"
    return ", ".join(x for x in ("avx2", "fma", "avx512f", "avx512bw", "avx512dq", "avx512vl")
                     if x in flags)


def benchmark_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libbenchmark-dev"],
                              capture_output=True, text=True).stdout.strip() or "?"
    except OSError:
        return "?"


def compiler(build):
    """The compiler and the flags one object core was compiled with, from compile_commands.json."""
    cxx, flags = "?", "?"
    try:
        with open(os.path.join(build, "compile_commands.json")) as f:
            commands = json.load(f)
        command = next(c["command"] for c in commands if c["file"].endswith("objects/plus/plus.cpp"))
        words = command.split()
        cxx = words[0]
        keep = [w for w in words[1:] if w.startswith(("-O", "-f", "-W", "-std", "-m", "-g", "-D"))
                and not w.startswith("-DDP_PLUGIN")]
        flags = " ".join(keep)
        version = subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout
        cxx = version.splitlines()[0] if version else cxx
    except (OSError, StopIteration, ValueError):
        pass
    return cxx, flags


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--cpu", default="?")
    parser.add_argument("--repetitions", default="?")
    parser.add_argument("--pd", help="markdown fragment of the side-by-side in Pd")
    parser.add_argument("results", nargs="+")
    args = parser.parse_args()

    programs, context = load(args.results)
    model, cores = machine()
    cxx, flags = compiler(args.build)
    out = []
    w = out.append
    w("# Performance")
    w("")
    w("Written by `bench/run-all`; do not edit by hand. Every figure is nanoseconds per sample, "
      "the median of the repetitions of one run, each routine called directly on vectors of 64 "
      "and 512 samples (the object's own loop, no chain around it).")
    w("")
    w("- **ideal**: the plainest loop of the routine's kind of work (pair add, pair multiply, "
      "serial sum, table read; `bench/reference/ideal_loops.cpp`), built with the same flags and "
      "clones; **distance** = routine / ideal. Below 1, the routine's loop is shaped beyond "
      "the compiler's plain one (the binary operators' eight-lane loop in the x86-64-v4 "
      "clone). An ideal marked * comes from another program of the same run (that "
      "program's benchmarks name no ideal of their own yet).")
    w("- **peer**: a float32 model of the Pd or cyclone object users have today "
      "(`bench/reference/float32_peers.cpp`); **ratio** = routine / peer. The side-by-side in a "
      "real Pd run, when it was run, is at the end. `dp.pow~` is compared with `pow~` calling "
      "the double `pow`; its ratio to the `powf` model is in the references table.")
    w("")
    w("## Machine and build")
    w("")
    w(f"- CPU: {model}, {cores} logical cores ({isa_flags()}); runs pinned to core {args.cpu}; "
      f"the perform routines ran their x86-64-v4 clone where the CPU has AVX-512")
    w(f"- Compiler: {cxx}")
    w(f"- Object flags: `{flags}`")
    w(f"- Google Benchmark {context.get('library_version') or benchmark_version()}, "
      f"{args.repetitions} repetitions "
      f"in random order; load average at the start: "
      f"{', '.join(f'{x:.2f}' for x in context.get('load_avg', [])) or '?'}")
    w(f"- Date: {context.get('date', '?')}")
    w("")

    all_references = {}
    for routines in programs.values():
        for r, v in routines.items():
            if r.startswith("ideal/"):
                all_references.setdefault(r, v)

    sections = []  # (program, [(object, [row])], references)
    for program, routines in programs.items():
        references = {r: v for r, v in routines.items()
                      if r.startswith(("ideal/", "float32/", "reference/"))}
        groups = OrderedDict()
        for routine in sorted(routines, key=lambda r: (object_of(r), r)):
            by_size = routines[routine]
            if routine in references:
                continue
            label = next((l for _, l in by_size.values() if l), "")
            ideal, peer = label_field(label, "ideal"), label_field(label, "peer")
            ideal_figures = references.get(f"ideal/{ideal}") if ideal else None
            if not label and object_of(routine) in DEFAULT_IDEALS:
                ideal = DEFAULT_IDEALS[object_of(routine)]
                ideal_figures = all_references.get(f"ideal/{ideal}")
                if ideal_figures:
                    ideal += "*"
            t = [by_size.get(n, (None,))[0] for n in SIZES]
            i = [(ideal_figures or {}).get(n, (None,))[0] for n in SIZES]
            p = [references.get(f"float32/{peer}", {}).get(n, (None,))[0] if peer else None
                 for n in SIZES]
            groups.setdefault(object_of(routine), []).append(
                dict(routine=routine, ideal=ideal, peer=peer, t=t, i=i, p=p,
                     d=[ratio(a, b) for a, b in zip(t, i)],
                     r=[ratio(a, b) for a, b in zip(t, p)]))
        if groups:
            sections.append((program, groups, references))

    def worst(rows, key, k):
        values = [row[key][k] for row in rows if row[key][k] is not None]
        return max(values) if values else None

    w("## Summary")
    w("")
    w("Per object, the largest distance from the ideal and the largest ratio to the float32 peer "
      "over its routines.")
    w("")
    w("| object | routines | distance 64 | distance 512 | ratio 64 | ratio 512 |")
    w("|---|---|---|---|---|---|")
    for program, groups, _ in sections:
        for obj, rows in groups.items():
            w(f"| {obj} | {len(rows)} | {cell(worst(rows, 'd', 0))} | {cell(worst(rows, 'd', 1))} "
              f"| {cell(worst(rows, 'r', 0))} | {cell(worst(rows, 'r', 1))} |")
    w("")

    for program, groups, references in sections:
        w(f"## {program}")
        w("")
        for obj, rows in groups.items():
            w(f"### {obj}")
            w("")
            w("| routine | 64 | 512 | ideal | ideal 64 | ideal 512 | distance 64 | distance 512 "
              "| peer | peer 64 | peer 512 | ratio 64 | ratio 512 |")
            w("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
            for row in rows:
                t, i, p, d, r = row["t"], row["i"], row["p"], row["d"], row["r"]
                w(f"| `{row['routine']}` | {cell(t[0])} | {cell(t[1])} | {row['ideal'] or '–'} "
                  f"| {cell(i[0])} | {cell(i[1])} | {cell(d[0])} | {cell(d[1])} "
                  f"| {row['peer'] or '–'} | {cell(p[0])} | {cell(p[1])} | {cell(r[0])} "
                  f"| {cell(r[1])} |")
            w("")
        if references:
            w(f"#### References run in {program}")
            w("")
            w("| loop | 64 | 512 |")
            w("|---|---|---|")
            for routine, by_size in sorted(references.items()):
                w(f"| `{routine}` | {cell(by_size.get(64, (None,))[0])} "
                  f"| {cell(by_size.get(512, (None,))[0])} |")
            w("")

    w("## Side by side in Pd")
    w("")
    if args.pd and os.path.exists(args.pd):
        with open(args.pd) as f:
            w(f.read().rstrip())
    else:
        w("Not run: it needs `pd`, `pd-cyclone`, `bench/pd/cost` and the Pd build of the objects.")
    w("")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
