#!/usr/bin/env python3
"""Writes docs/performance.md (to standard output) from Google Benchmark JSON results and the
JSON of the side-by-side in Pd (bench/pd/cost.py --json).

First a summary, one row per object: its cost in Pd beside its float32 peer's at blocks 64 and
8, and the distance of its perform routine from the ideal loop of its kind of work (Google
Benchmark, same run); then the targets, the reference loops, the machine, block 1 and the cost
of a DSP rebuild; then every routine in detail. Each routine's benchmark may carry a label
"ideal=KIND peer=NAME" (bench/reference/reference_benchmarks.h) naming its ideal loop
"ideal/KIND" and float32 peer model "float32/NAME".
"""
import argparse
import json
import os
import platform
import re
import subprocess
import sys
from collections import OrderedDict

SIZES = (1, 8, 64)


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


# Per object: the routine the Pd side-by-side runs (its benchmark's name without the size), the
# ideal loop of its kind of work, and the objects' order in the summary.
SUMMARY = OrderedDict([
    ("plus", ("plus/signal_plain", "pair_add")),
    ("minus", ("minus/signal_plain", "pair_add")),
    ("times", ("times/signal_plain", "pair_multiply")),
    ("div", ("div/signal_plain", "pair_multiply")),
    ("pow", ("pow/signal_plain", None)),
    ("sqrt", ("sqrt/signal", "pair_multiply_scalar")),
    ("quantize", ("quantize/scalar/quantum:1", "pair_multiply_scalar")),
    ("wrap", ("wrap/signal/input_signal:1/modulo_signal:0/mode:0", "pair_multiply_scalar")),
    ("phasor", ("BM_PhasorScalar", "serial_sum")),
    ("line", ("BM_LineRamp", "serial_sum")),
    ("count", ("BM_CountRunning", "serial_sum")),
    ("rampsmooth", ("BM_RampSmoothChanging", "smoothing_chain")),
    ("biquad", ("BiquadFixed", "biquad_chain")),
    ("filtercoeff", ("FiltercoeffFixed", None)),
    ("play", ("play/channels:1", "table_cubic")),
    ("wave", ("wave/channels:1", "table_linear")),
    ("index", ("index/channels:1", "table_read")),
    ("poke", ("poke_signal_index/channels:1", "table_read")),
])

# The ideal loop of each object's kind of work, for routines whose benchmark names none.
DEFAULT_IDEALS = {o: kind for o, (_, kind) in SUMMARY.items() if kind}

# The targets in Pd, per row of bench/pd/cost.py: the largest ratio to the peer, and for the
# objects bound by a serial chain, the largest distance from the ideal loop of that chain in Pd
# that also meets it.
TARGETS = OrderedDict([
    ("plus", (2.5, None)), ("minus", (2.5, None)), ("times", (2.5, None)), ("div", (2.5, None)),
    ("pow", (1.1, None)), ("sqrt", (1.0, None)), ("quantize", (1.0, None)),
    ("wrap", (1.0, None)), ("phasor", (1.0, None)), ("line", (2.0, 1.05)),
    ("count", (1.0, None)), ("rampsmooth", (1.0, None)), ("biquad", (1.0, 1.05)),
    ("play", (1.0, None)), ("wave", (1.0, None)), ("index", (1.0, None)),
    ("index-tabread", (1.0, None)), ("poke", (1.0, None)),
])

BUFFER_OBJECTS = ("index", "play", "wave", "poke")

IN_USE_NOTE = (
    "**The in-use count.** A buffer object raises the buffer's in-use count before it reads the "
    "view and lowers it after, with no lock, and the host changes a buffer only when it has "
    "cleared the buffer's validity flag and seen the count at zero. For the reader to see a "
    "cleared flag after raising the count (and the host to see the raised count after "
    "clearing the flag), the raise must be a sequentially consistent read-modify-write, and "
    "the lowering must be an atomic read-modify-write too, since readers on several threads "
    "share the count: on x86-64 two locked instructions a vector, which wait for the stores "
    "before them to land. That is the floor of this protocol; the objects take no other "
    "locked step (`dp.play~` no longer swaps its previous time in one, and `dp.index~` lowers "
    "the count before it writes its outlet at 8 and 16 samples). What would close the rest "
    "is another protocol, for the lead to decide: a host whose signal chain and buffer "
    "changes run on one thread (Pd) could say so in the view, and readers would then raise "
    "and lower the count with plain moves; or each reader could own a flag of its own that "
    "the host reads (set and cleared with plain stores, the host issuing the fence when it "
    "wants to change a buffer); or the host could raise the count once for a whole DSP tick.")

# Why a target is missed and what would close it, printed beside a missed target.
WHY = {
    "biquad": "The recursion is a multiply and two subtractions a sample in a fixed order "
              "(the output bits depend on it), which Pd's float32 `biquad~` orders otherwise; "
              "at block 64 the object runs at the chain's own speed. At block 8 the routine "
              "spends about 2 ns a call more than the ideal loop with the same chain and the "
              "same loop (the same instructions per sample; the difference is around the "
              "loop: the record's history and coefficients read and written through atomic "
              "accesses, the clear request, the disabled flag). Closing it: history owned by "
              "the perform routine alone (\"clear\" only through its request), read and "
              "written in one piece.",
    "line": "A running ramp is a serial sum of doubles, one add a sample in order (the bits "
            "of every sample depend on it), where Pd's `line~` sums float32 and its compiler "
            "may spread the sum over vector lanes. The ideal loop of the same chain in the "
            "same run shows the chain's own cost; what is left is the call around it.",
    "index": "Every vector of a buffer reader raises and lowers the buffer's in-use count, two "
             "locked read-modify-write instructions (about 4.5 ns each on this machine, most of "
             "the object's cost at block 8 and below); cyclone's objects take no such step. "
             "Closing it needs another protocol (see the in-use count below).",
    "index-tabread": "As for cyclone's `index~`: the two locked steps of the in-use count.",
    "poke": "The two locked steps of the in-use count every vector, and the buffer found by "
            "name and marked changed every vector, as the object is specified to; cyclone's "
            "`poke~` does neither. At block 64 the figure also moves from run to run by more "
            "than its distance from the peer (0.49 to 0.58 ns a sample for the same build, "
            "the previous build's alike, in runs of the same day).",
    "play": "The two locked steps of the in-use count every vector (about 9 ns a call), which "
            "at block 8 weigh about 1.1 ns a sample.",
    "wave": "The two locked steps of the in-use count every vector.",
    "phasor": "At block 8 the phase is found and split sample by sample in one pass; what is "
              "left is the call around it (the phase request, the disabled test, the state "
              "written back).",
    "sqrt": "The call around the loop at block 8.",
    "rampsmooth": "The smoothed value is a serial chain of a subtraction, a multiply and an "
                  "add a sample in double in a fixed order, which the float32 peer runs in "
                  "float32; the ideal loop of that chain (smoothing_chain) is within a few "
                  "per cent of the object's routine.",
    "count": "The call around the count at block 8.",
    "wrap": "The call around the loop at block 8.",
    "pow": "The maths library's pow in double on every sample, which the peer calls too; "
           "what is left is the call around it.",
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


def is_reference(routine):
    first = routine.split("/")[0]
    return (first in ("ideal", "float32", "reference", "peer") or "Ideal" in first
            or first.endswith("Model"))


def figure(by_size, n):
    return (by_size or {}).get(n, (None,))[0]


def find(programs, routine):
    for routines in programs.values():
        if routine in routines:
            return routines[routine]
    return None


def pd_rows(pd):
    return pd.get("objects", {}) if pd else {}


def row_label(pd, name):
    """The object's class, and the row's key where it is not the object's own row."""
    row = pd_rows(pd)[name]
    own = row["class"] == f"dp.{name}~"
    return row["class"] + ("" if own else f" ({name})")


def pd_figure(pd, name, block, key):
    r = pd_rows(pd).get(name, {}).get("blocks", {}).get(str(block), {})
    return r.get(key)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--cpu", default="?")
    parser.add_argument("--repetitions", default="?")
    parser.add_argument("--pd", help="markdown fragment of the side-by-side in Pd")
    parser.add_argument("--pd-json", help="its figures (bench/pd/cost.py --json)")
    parser.add_argument("results", nargs="+")
    args = parser.parse_args()

    programs, context = load(args.results)
    pd = None
    if args.pd_json and os.path.exists(args.pd_json):
        with open(args.pd_json) as f:
            pd = json.load(f)
    model, cores = machine()
    cxx, flags = compiler(args.build)
    out = []
    w = out.append

    def pd_ratio(name, block):
        dp, peer = pd_figure(pd, name, block, "dp"), pd_figure(pd, name, block, "peer")
        return ratio(dp, peer) if peer and peer > 0.005 else None

    def pd_distance(name, block):
        dp, ideal = pd_figure(pd, name, block, "dp"), pd_figure(pd, name, block, "ideal")
        return ratio(dp, ideal) if ideal and ideal > 0.005 else None

    def distance(obj, n):
        routine, kind = SUMMARY[obj]
        if not kind:
            return None
        return ratio(figure(find(programs, routine), n), figure(find(programs, f"ideal/{kind}"), n))

    w("# Performance")
    w("")
    w("Written by `bench/run-all`; do not edit by hand. Nanoseconds per sample throughout.")
    w("")
    w("## Summary")
    w("")
    if pd:
        w(f"In Pd ({pd['pd']}): {pd['instances']} instances of each object and of its nearest "
          "float32 peer, each in a patch of its own fed the same float32 signals, "
          f"{pd['seconds']} s of audio at 48 kHz inside a subpatch reblocked to 64 or 8, the "
          f"median of {pd['rounds']} interleaved rounds (details and method below); "
          "**ratio** = dp / peer. **distance** = the object's perform routine / the ideal loop "
          "of its kind of work (`bench/reference/ideal_loops.cpp`, built with the same flags "
          "and clones), both called directly on vectors of 64 and 8 samples in the same run "
          "of Google Benchmark; below 1 the routine is shaped beyond the plain loop.")
    else:
        w("The side-by-side in Pd was not run (it needs `pd`, `pd-cyclone` and the Pd build); "
          "only the distances from the ideal loops are given.")
    w("")
    w("| object | peer in Pd | dp 64 | peer 64 | ratio 64 | dp 8 | peer 8 | ratio 8 "
      "| ideal loop | distance 64 | distance 8 |")
    w("|---|---|---:|---:|---:|---:|---:|---:|---|---:|---:|")
    for obj, (routine, kind) in SUMMARY.items():
        row = pd_rows(pd).get(obj, {})
        peer = row.get("peer")
        w(f"| dp.{obj}~ | {'`' + peer.split()[0] + '`' if peer else '–'} "
          f"| {cell(pd_figure(pd, obj, 64, 'dp'))} | {cell(pd_figure(pd, obj, 64, 'peer'))} "
          f"| {cell(pd_ratio(obj, 64))} "
          f"| {cell(pd_figure(pd, obj, 8, 'dp'))} | {cell(pd_figure(pd, obj, 8, 'peer'))} "
          f"| {cell(pd_ratio(obj, 8))} "
          f"| {kind or '–'} | {cell(distance(obj, 64))} | {cell(distance(obj, 8))} |")
    w("")

    if pd:
        w("## Targets")
        w("")
        w("Ratios in Pd at blocks 64 and 8; for `dp.line~` and `dp.biquad~` also the distance "
          "from the ideal loop of their serial chain in the same Pd run (`bench/pd/ideal/`), "
          "which meets the target at 1.05 or below. *dp / before*: the object against the "
          "build before this round's changes, in the same rounds (below 1 is faster).")
        w("")
        w("| row | target | ratio 64 | ratio 8 | distance 64 | distance 8 | dp / before 64 "
          "| dp / before 8 | met |")
        w("|---|---|---:|---:|---:|---:|---:|---:|---|")
        missed = []
        for name, (limit, chain) in TARGETS.items():
            if name not in pd_rows(pd):
                continue
            r64, r8 = pd_ratio(name, 64), pd_ratio(name, 8)
            d64, d8 = pd_distance(name, 64), pd_distance(name, 8)
            b64 = ratio(pd_figure(pd, name, 64, "dp"), pd_figure(pd, name, 64, "before"))
            b8 = ratio(pd_figure(pd, name, 8, "dp"), pd_figure(pd, name, 8, "before"))
            met_blocks = []
            for block, r, d in ((64, r64, d64), (8, r8, d8)):
                ok = r is not None and r <= limit + 0.005
                if chain and d is not None and d <= chain + 0.005:
                    ok = True
                met_blocks.append(ok)
                if not ok and r is not None:
                    over = (r / limit - 1) * 100
                    chain_text = (f", {(d / chain - 1) * 100:.0f} % past the chain's ideal "
                                  "+ 5 %" if chain and d is not None else "")
                    missed.append((name, block, over, chain_text))
            target = f"ratio ≤ {limit}" + (f" or distance ≤ {chain}" if chain else "")
            w(f"| {pd_rows(pd)[name]['class']} / `{pd_rows(pd)[name]['peer'].split()[0]}` | {target} "
              f"| {cell(r64)} | {cell(r8)} | {cell(d64)} | {cell(d8)} | {cell(b64)} "
              f"| {cell(b8)} | {'yes' if all(met_blocks) else 'no'} |")
        w("")
        if missed:
            w("Missed:")
            w("")
            for name, block, over, chain_text in missed:
                why = WHY.get(name.split("-")[0] if name not in WHY else name, "")
                row = pd_rows(pd)[name]
                w(f"- {row['class']} / `{row['peer'].split()[0]}` at block {block}: {over:.0f} % "
                  f"over its target ratio{chain_text}. {why}")
            w("")
            if any(name.split("-")[0] in BUFFER_OBJECTS for name, *_ in missed):
                w(IN_USE_NOTE)
                w("")

    w("## Reference loops")
    w("")
    w("The ideal loops (`ideal/`) and the float32 models of the peers (`float32/`, `peer/`, "
      "`*Model`), called directly like the routines, at vector sizes 1, 8 and 64.")
    w("")
    w("| loop | program | 1 | 8 | 64 |")
    w("|---|---|---:|---:|---:|")
    seen = {}
    for program, routines in programs.items():
        for routine, by_size in routines.items():
            if is_reference(routine) and routine not in seen:
                seen[routine] = (program, by_size)
    for routine, (program, by_size) in sorted(seen.items()):
        w(f"| `{routine}` | {program} | {cell(figure(by_size, 1))} | {cell(figure(by_size, 8))} "
          f"| {cell(figure(by_size, 64))} |")
    w("")

    w("## Machine and build")
    w("")
    w(f"- CPU: {model}, {cores} logical cores ({isa_flags()}); benchmarks pinned to core "
      f"{args.cpu}" + (f", every Pd to core {pd['cpu']}" if pd and pd.get("cpu") is not None
                       else "") +
      "; the perform routines ran their x86-64-v4 clone where the CPU has AVX-512")
    w(f"- Compiler: {cxx}")
    w(f"- Object flags: `{flags}`")
    w(f"- Pd: {pd['pd'] if pd else 'not run'}")
    w(f"- Google Benchmark {context.get('library_version') or benchmark_version()}, "
      f"{args.repetitions} repetitions in random order; load average at the start: "
      f"{', '.join(f'{x:.2f}' for x in context.get('load_avg', [])) or '?'}")
    w(f"- Date: {context.get('date', '?')}")
    w("")

    if pd and 1 in pd.get("blocks", []):
        w("## Block 1 in Pd")
        w("")
        w("The same side-by-side at `block~ 1` (no target): every cost is then one call a sample.")
        w("")
        w("| row | dp | peer | ratio |")
        w("|---|---:|---:|---:|")
        for name, row in pd_rows(pd).items():
            w(f"| {row_label(pd, name)} / `{(row['peer'] or '–').split()[0]}` "
              f"| {cell(pd_figure(pd, name, 1, 'dp'))} "
              f"| {cell(pd_figure(pd, name, 1, 'peer'))} | {cell(pd_ratio(name, 1))} |")
        w("")
    if pd and any(row.get("rebuild_us") for row in pd_rows(pd).values()):
        w("## DSP rebuild in Pd")
        w("")
        w("Microseconds of CPU per box for one rebuild of the DSP chain (dsp on, then off), "
          "measured over many rebuilds of 1000 boxes.")
        w("")
        w("| object | dp | peer |")
        w("|---|---:|---:|")
        for name, row in pd_rows(pd).items():
            r = row.get("rebuild_us") or {}
            if r:
                w(f"| {row_label(pd, name)} | {cell(r.get('dp'))} | {cell(r.get('peer'))} |")
        w("")

    w("## Every routine")
    w("")
    w("Each perform routine called directly on vectors of 1, 8 and 64 samples, the clone the "
      "dsp method adds (or the one a row names). *ideal*: the loop its distance is taken "
      "from (marked * where it ran in another program of the same run); *peer*: the float32 "
      "model its ratio is taken from.")
    w("")
    all_references = {}
    for routines in programs.values():
        for r, v in routines.items():
            if r.startswith("ideal/"):
                all_references.setdefault(r, v)
    for program, routines in programs.items():
        rows = [r for r in routines if not is_reference(r)]
        if not rows:
            continue
        w(f"### {program}")
        w("")
        w("| routine | 1 | 8 | 64 | ideal | distance 8 | distance 64 | peer | ratio 8 "
          "| ratio 64 |")
        w("|---|---:|---:|---:|---|---:|---:|---|---:|---:|")
        for routine in sorted(rows, key=lambda r: (object_of(r), r)):
            by_size = routines[routine]
            label = next((l for _, l in by_size.values() if l), "")
            ideal, peer = label_field(label, "ideal"), label_field(label, "peer")
            ideal_figures = routines.get(f"ideal/{ideal}") if ideal else None
            if not ideal and object_of(routine) in DEFAULT_IDEALS:
                ideal = DEFAULT_IDEALS[object_of(routine)]
                ideal_figures = routines.get(f"ideal/{ideal}")
                if not ideal_figures:
                    ideal_figures = all_references.get(f"ideal/{ideal}")
                    ideal += "*"
            peer_figures = routines.get(f"float32/{peer}") if peer else None
            t = [figure(by_size, n) for n in SIZES]
            d = [ratio(figure(by_size, n), figure(ideal_figures, n)) for n in (8, 64)]
            r = [ratio(figure(by_size, n), figure(peer_figures, n)) for n in (8, 64)]
            w(f"| `{routine}` | {cell(t[0])} | {cell(t[1])} | {cell(t[2])} | {ideal or '–'} "
              f"| {cell(d[0])} | {cell(d[1])} | {peer or '–'} | {cell(r[0])} | {cell(r[1])} |")
        w("")

    w("## Side by side in Pd, in detail")
    w("")
    if args.pd and os.path.exists(args.pd):
        with open(args.pd) as f:
            w(f.read().rstrip())
    else:
        w("Not run: it needs `pd`, `pd-cyclone` and the Pd build of the objects.")
    w("")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
