#!/usr/bin/env python3
"""Checks the deken archives scripts/deken-package wrote, as deken and a Pd user meet them:

- the file name parses as deken parses it (library dp, the project's version, one platform),
  also by deken's own code from Pd's sources where given, which offers it to that platform's
  Pd only;
- the .dek.sha256 holds the archive's SHA-256, as deken compares it;
- the archive is a zip whose one top folder is dp/, holding an external and a help patch for
  every object, dp-meta.pd with the version, LICENSE.txt and README.txt;
- the .dek.txt lists exactly those objects, each with a description;
- every external needs no shared library but the C and C++ runtimes (and libsndfile for
  dp.buffer~), at symbol versions no newer than the stated baseline;
- unpacked into an empty folder, a patch beside dp/ that names it only with [declare -path dp]
  creates every object in each Pd given for the platform, runs a chain of pairs, and writes the
  same bits as the first float32 amd64 run (for Pd64, the same pairs joined into doubles).

  check_archives.py --archives DIR --version 0.1.0 [--pd PLATFORM=COMMAND ...]
                    [--deken-tcl PD/tcl/pd_deken.tcl]

COMMAND is how to start that Pd (e.g. "qemu-aarch64 -L /usr/aarch64-linux-gnu build-pd/.../pd").
The first --pd must be for Linux-amd64-32: its run is the reference of every other one.
"""
import argparse
import hashlib
import math
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

PLATFORMS = ["Linux-amd64-32", "Linux-amd64-64", "Linux-arm64-32"]

# What an external may need from the machine, and the newest symbol version of each runtime
# (glibc 2.34, and the C++ runtime of GCC 11). glibc's own dynamic loader, which every program on
# the machine runs with, is part of the C runtime: on x86-64 a thread_local in a loaded library
# is reached through its __tls_get_addr.
RUNTIMES = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1",
            "ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1"}
EXTRA_NEEDS = {"dp.buffer~": {"libsndfile.so.1"}}
BASELINE = {"GLIBC": (2, 34), "GLIBCXX": (3, 4, 29), "CXXABI": (1, 3, 13), "GCC": (11, 0, 0)}

# The file name as deken parses it (Pd's tcl/pd_deken.tcl, parse_filename).
DEKEN_NAME = re.compile(r"^([^\[\]\(\)]+)((?:\[[^\[\]\(\)]+\])*)((?:\([^\[\]\(\)]+\))*)\.dek$")
EXTERNAL = re.compile(r"^(.+)\.(pd_linux|linux-[a-z0-9]+-(?:32|64)\.so)$")

FRAMES = 2048
SAMPLE_RATE = 48000


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAILED: {what}", flush=True)
        return ok


def parse_deken_name(filename):
    m = DEKEN_NAME.match(filename)
    if not m:
        return None
    options = re.findall(r"\[([^\]]*)\]", m.group(2))
    archs = re.findall(r"\(([^)]*)\)", m.group(3))
    versions = [o[1:] for o in options if o.startswith("v")]
    return m.group(1), (versions[0] if len(versions) == 1 else None), archs


# Deken's own reading of a file name, from Pd's tcl/pd_deken.tcl: the name's parts, and for each
# platform a Pd reports (OS, CPU, float size) whether deken offers the archive to that Pd.
DEKEN_HARNESS = """
namespace eval ::deken::utilities {}
set ::deken::searchtype libraries
set ::deken::userplatform ""
array set ::deken::architecture_substitutes {}
%s
%s
set filename [lindex $argv 0]
foreach {name version archs} [::deken::utilities::parse_filename $filename] break
puts [list $name $version $archs]
foreach platform [lrange $argv 1 end] {
    foreach {os machine floatsize} [split $platform -] break
    array set ::deken::platform [list os $os machine $machine bits 64 floatsize $floatsize]
    puts [::deken::architecture_match $archs]
}
"""


def deken_reads(tcl_file, filename):
    with open(tcl_file, encoding="utf-8") as f:
        source = f.read()
    procs = []
    for proc in ("::deken::utilities::parse_filename", "::deken::architecture_match"):
        m = re.search(r"^proc " + re.escape(proc) + r" .*?^\}$", source, re.M | re.S)
        if not m:
            return None
        procs.append(m.group(0))
    with tempfile.NamedTemporaryFile("w", suffix=".tcl", delete=False) as script:
        script.write(DEKEN_HARNESS % tuple(procs))
    try:
        run = subprocess.run(["tclsh", script.name, filename] + PLATFORMS, capture_output=True,
                             text=True, check=True)
    finally:
        os.remove(script.name)
    lines = run.stdout.splitlines()
    return lines[0], dict(zip(PLATFORMS, (line == "1" for line in lines[1:])))


def unpack(archive, folder):
    """What deken's unzip does: every entry into the folder, with the modes it was packed with."""
    with zipfile.ZipFile(archive) as z:
        for info in z.infolist():
            z.extract(info, folder)
            mode = (info.external_attr >> 16) & 0o777
            if mode and not info.is_dir():
                os.chmod(os.path.join(folder, info.filename), mode)


def version_tuple(text):
    return tuple(int(p) for p in text.split("."))


def elf_needs(path):
    dynamic = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True,
                             check=True).stdout
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic))
    versions = subprocess.run(["readelf", "-V", "-W", path], capture_output=True, text=True,
                              check=True).stdout
    symbol_versions = re.findall(r"Name: ([A-Z]+)_([0-9.]+)\s", versions)
    return needed, symbol_versions


def check_externals(checks, folder, label):
    for name in sorted(os.listdir(folder)):
        m = EXTERNAL.match(name)
        if not m:
            continue
        needed, versions = elf_needs(os.path.join(folder, name))
        allowed = RUNTIMES | EXTRA_NEEDS.get(m.group(1), set())
        checks.expect(needed <= allowed,
                      f"{label}: {name} needs {sorted(needed - allowed)} beyond {sorted(allowed)}")
        for family, number in versions:
            limit = BASELINE.get(family)
            if limit is None:
                checks.expect(False, f"{label}: {name} needs {family}_{number}, of no runtime "
                                     "the baseline allows")
            else:
                checks.expect(version_tuple(number) <= limit,
                              f"{label}: {name} needs {family}_{number}, newer than "
                              f"{family}_{'.'.join(map(str, limit))}")


# The patch beside dp/: every object created, and a chain of pairs recorded for FRAMES samples
# (a float32-exact frequency, so that float32 Pd and Pd64 start from the same number).
CHAIN = ["dp.phasor~ 1234.5", "dp.times~ 3", "dp.wrap~ 1", "dp.sqrt~",
         "dp.biquad~ 0.5 0.25 0.125 0.1 0.05", "dp.rampsmooth~ 3"]
OTHERS = ["dp.plus~ 1", "dp.minus~ 1", "dp.div~ 3", "dp.pow~ 2", "dp.quantize~ 0.25",
          "dp.line~", "dp.count~", "dp.filtercoeff~ lowpass", "dp.buffer~ $0-b 100",
          "dp.index~ $0-b", "dp.play~ $0-b", "dp.wave~ $0-b", "dp.poke~ $0-b"]


def render_patch(bytes_per_sample):
    boxes, lines = ["obj 10 10 declare -path dp"], []
    for k, text in enumerate(CHAIN):
        boxes.append(f"obj 10 {40 + 30 * k} {text.replace('$', chr(92) + '$')}")
        if k:
            lines += [(len(boxes) - 2, 0, len(boxes) - 1, 0), (len(boxes) - 2, 1, len(boxes) - 1, 1)]
    last = len(boxes) - 1
    for k, text in enumerate(OTHERS):
        boxes.append(f"obj 300 {40 + 30 * k} {text.replace('$', chr(92) + '$')}")
    for half in ("plain", "hires"):
        boxes.append(f"obj 10 {300 + 30 * len(boxes)} table \\$0-{half} {FRAMES}")
    writers = len(boxes)
    for k, half in enumerate(("plain", "hires")):
        boxes.append(f"obj 10 {300 + 30 * len(boxes)} tabwrite~ \\$0-{half}")
        lines.append((last, k, writers + k, 0))
    go = len(boxes)
    boxes += ["obj 200 10 loadbang", "obj 200 40 t b b b", "msg 200 70 \\; pd dsp 1",
              f"obj 200 100 delay {FRAMES * 1000 // SAMPLE_RATE + 10}",
              f"msg 200 130 write -bytes {bytes_per_sample} render.wav \\$1-plain \\$1-hires",
              "obj 200 160 soundfiler", "msg 200 190 \\; pd dsp 0 \\; pd quit",
              "obj 200 220 t b b", "obj 200 250 f \\$0"]
    lb, order, dsp, wait, write, filer, quit_, after, dollar = range(go, go + 9)
    lines += [(lb, 0, order, 0), (order, 2, dsp, 0), (order, 1, writers, 0),
              (order, 1, writers + 1, 0), (order, 0, wait, 0), (wait, 0, after, 0),
              (after, 1, dollar, 0), (dollar, 0, write, 0), (write, 0, filer, 0),
              (after, 0, quit_, 0)]
    text = "#N canvas 0 0 700 600 10;\n#X declare -path dp;\n"
    text += "".join(f"#X {b};\n" for b in boxes)
    text += "".join(f"#X connect {a} {o} {b} {i};\n" for a, o, b, i in lines)
    return text


def read_wav(path):
    """The samples of a float WAV file, per channel, as Python floats (exact)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    channels, bits = fmt[1], fmt[5]
    code = {32: "f", 64: "d"}[bits]
    values = struct.unpack(f"<{len(samples) * 8 // bits}{code}", samples)
    return [list(values[c::channels]) for c in range(channels)]


def joined(plain, hires):
    """What a Pd64 plain outlet carries for a float32 pair (bindings/core/wide_signals.h)."""
    if hires == 0.0 or not math.isfinite(plain):
        return plain
    return hires + plain


def run_in_pd(checks, command, folder, label, pd64):
    patch = os.path.join(folder, "render.pd")
    with open(patch, "w") as f:
        f.write(render_patch(8 if pd64 else 4))
    wav = os.path.join(folder, "render.wav")
    if os.path.exists(wav):
        os.remove(wav)
    run = subprocess.run(shlex.split(command) + ["-nogui", "-noaudio", "-nrt", "-batch", "-stderr",
                                                 "-r", str(SAMPLE_RATE), "-open", patch],
                         capture_output=True, text=True, timeout=300, cwd=folder)
    console = run.stdout + run.stderr
    checks.expect(run.returncode == 0, f"{label}: Pd exited with {run.returncode}:\n{console}")
    complaints = [line for line in console.splitlines()
                  if "couldn't create" in line or "error" in line.lower()]
    checks.expect(not complaints, f"{label}: {complaints}; Pd's console:\n{console}")
    if not checks.expect(os.path.exists(wav), f"{label}: no render.wav written:\n{console}"):
        return None
    return read_wav(wav)


def bits(values):
    return [struct.pack("<d", v) for v in values]


def compare(checks, label, result, reference, pd64):
    """Every sample's bits (NaN included) against the reference's."""
    ref_plain, ref_hires = reference
    if pd64:
        ref_plain = [joined(p, h) for p, h in zip(ref_plain, ref_hires)]
    got = list(zip(bits(result[0]), bits(result[1])))
    want = list(zip(bits(ref_plain), bits(ref_hires)))
    first = next((k for k, (g, w) in enumerate(zip(got, want)) if g != w), None)
    checks.expect(got == want and len(got) == FRAMES,
                  f"{label}: the render differs from the amd64 reference "
                  f"({len(got)} frames, first difference at {first})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--archives", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--pd", action="append", default=[], metavar="PLATFORM=COMMAND")
    parser.add_argument("--deken-tcl", help="Pd's tcl/pd_deken.tcl, to read the names with")
    args = parser.parse_args()
    checks = Checks()
    expected = PLATFORMS
    found = sorted(f for f in os.listdir(args.archives) if f.endswith(".dek"))
    checks.expect(found == sorted(f"dp[v{args.version}]({p}).dek" for p in expected),
                  f"the archives written: {found}")

    reference = None
    scratch = tempfile.mkdtemp(prefix="deken-check-")
    for platform in expected:
        name = f"dp[v{args.version}]({platform}).dek"
        archive = os.path.join(args.archives, name)
        if not checks.expect(os.path.isfile(archive), f"{name} missing"):
            continue
        checks.expect(parse_deken_name(name) == ("dp", args.version, [platform]),
                      f"{name}: deken reads {parse_deken_name(name)}")
        if args.deken_tcl:
            parsed, offered = deken_reads(args.deken_tcl, name)
            checks.expect(parsed == f"dp {args.version} {platform}",
                          f"{name}: Pd's deken reads it as {parsed}")
            checks.expect(offered == {p: p == platform for p in PLATFORMS},
                          f"{name}: Pd's deken offers it to {offered}")
        with open(archive, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        with open(archive + ".sha256") as f:
            checks.expect(f.read().strip().lower() == digest, f"{name}.sha256 is not the checksum")

        with zipfile.ZipFile(archive) as z:
            entries = z.namelist()
            checks.expect(z.testzip() is None, f"{name}: a damaged entry")
        checks.expect(all(e.startswith("dp/") and ".." not in e.split("/") for e in entries),
                      f"{name}: entries outside dp/: {[e for e in entries if not e.startswith('dp/')]}")
        folder = os.path.join(scratch, platform)
        os.makedirs(folder)
        unpack(archive, folder)
        dp = os.path.join(folder, "dp")
        files = set(os.listdir(dp))
        objects = {EXTERNAL.match(f).group(1) for f in files if EXTERNAL.match(f)}
        # dp-help.pd, the library's overview, stands beside the objects' help patches.
        helps = {f[: -len("-help.pd")] for f in files if f.endswith("-help.pd")} - {"dp"}
        checks.expect(len(objects) == 19 and helps == objects,
                      f"{name}: {len(objects)} externals, help patches for {sorted(helps)}")
        for extra in ("dp-help.pd", "dp-meta.pd", "LICENSE.txt", "README.txt"):
            checks.expect(extra in files, f"{name}: no {extra}")
        if "dp-meta.pd" in files:
            with open(os.path.join(dp, "dp-meta.pd")) as f:
                checks.expect(f"VERSION {args.version};" in f.read(),
                              f"{name}: dp-meta.pd does not name version {args.version}")
        unfilled = [f for f in sorted(files) if f.endswith((".pd", ".txt"))
                    and "@DP_VERSION@" in open(os.path.join(dp, f), encoding="utf-8").read()]
        checks.expect(not unfilled, f"{name}: the version is not filled in in {unfilled}")
        if "LICENSE.txt" in files:
            with open(os.path.join(dp, "LICENSE.txt")) as f:
                licence = f.read()
            checks.expect("BSD 3-Clause" in licence and "the dp developers" in licence,
                          f"{name}: LICENSE.txt is not the BSD 3-Clause licence of the dp developers")

        with open(archive + ".txt", encoding="utf-8") as f:
            listed = [line.rstrip("\n").split("\t") for line in f]
        checks.expect(all(len(entry) == 2 and entry[1].strip() for entry in listed),
                      f"{name}.txt: a line that is not NAME<tab>DESCRIPTION")
        checks.expect(sorted(entry[0] for entry in listed) == sorted(objects),
                      f"{name}.txt lists {sorted(entry[0] for entry in listed)}")
        check_externals(checks, dp, name)

        for entry in args.pd:
            pd_platform, command = entry.split("=", 1)
            if pd_platform != platform:
                continue
            label = f"{name} in {command}"
            pd64 = platform.endswith("-64")
            result = run_in_pd(checks, command, folder, label, pd64)
            if result is None:
                continue
            if reference is None:
                reference = result
                checks.expect(any(result[0]) and any(result[1]),
                              f"{label}: the reference render is silent in a half")
            else:
                compare(checks, label, result, reference, pd64)
            print(f"ran {label}", flush=True)

    if not checks.failed:
        shutil.rmtree(scratch)
    print(f"deken: {checks.passed} passed, {checks.failed} failed")
    sys.exit(1 if checks.failed else 0)


if __name__ == "__main__":
    main()
