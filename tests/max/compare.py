#!/usr/bin/env python3
"""The wine test: each case under tests/max/cases/ run twice, by dphost (the patch written as a
.maxpat, its buffers as float32 WAV files) and by run_patch.exe under wine (the .mxe64 plug-ins
on the stand-in MaxAPI.dll and MaxAudio.dll), and every recorded outlet compared bit for bit:
a plain outlet must carry its pair joined (wide_signals.h: the plain half where the hi-res half
is zero or the plain half is not finite, hi-res + plain in double otherwise), a hi-res outlet
and a single outlet their float32 value widened.

  compare.py DPHOST MAX_BUILD [CASE ...]

MAX_BUILD is the DP_MAX_ONLY build folder (max/externals/ and max/test/ in it). Prints one line
per case and exits with status 1 when any case differs.
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_hex(text):
    return struct.unpack("<d", bytes.fromhex(text)[::-1])[0]


def joined(plain, hires):
    if hires == 0.0 or not math.isfinite(plain):
        return plain
    return hires + plain


def split_joined(value):
    plain = f32(value)
    return joined(plain, f32(value - plain))


def read_case(path):
    case = {"sr": 44100.0, "vs": 64, "frames": 256, "buffers": [], "boxes": [], "lines": [],
            "sends": [], "records": [], "expects": [], "maxonly": False, "dphost_lines": [],
            "buffer_expects": []}
    with open(path) as f:
        for text in f:
            w = text.split()
            if not w or w[0].startswith("#"):
                continue
            key = w[0]
            if key in ("sr",):
                case["sr"] = float(w[1])
            elif key in ("vs", "frames"):
                case[key] = int(w[1])
            elif key == "buffer":
                case["buffers"].append((w[1], int(w[2]), int(w[3])))
            elif key == "box":
                case["boxes"].append((w[1], " ".join(w[2:])))
            elif key == "line":
                case["lines"].append((w[1], int(w[2]), w[3], int(w[4])))
            elif key == "joinedline":  # the plain outlet alone here, the pair in dphost
                case["lines"].append((w[1], int(w[2]), w[3], int(w[4])))
                case["dphost_lines"].append((w[1], int(w[2]) + 1, w[3], int(w[4]) + 1))
            elif key == "send":
                case["sends"].append((int(w[1]), w[2], int(w[3]), " ".join(w[4:])))
            elif key == "record":
                case["records"].append(w[1])
            elif key == "expect":  # expect BOX OUTLET split VALUE: every frame carries split(VALUE) joined
                case["expects"].append((w[1], int(w[2]), w[3], float(w[4])))
            elif key == "expect-buffer":  # expect-buffer NAME dirty|views|claims COUNT|some
                case["buffer_expects"].append((w[1], w[2], w[3]))
            elif key == "click":
                case["sends"].append((int(w[1]), w[2], 0, "dblclick"))
            elif key == "rebuild":  # run_patch only: the chain built again, the old one running on
                pass
            elif key == "maxonly":
                case["maxonly"] = True
    return case


def buffer_sample(i, c):
    # As run_patch.cpp computes it: exact in float32.
    return float(((i * 7919 + c * 104729) % 2001) - 1000) / 1024.0


def write_wav(path, frames, channels, sr):
    data = b"".join(struct.pack("<f", buffer_sample(i, c)) for i in range(frames)
                    for c in range(channels))
    fmt = struct.pack("<HHIIHH", 3, channels, int(sr), int(sr) * 4 * channels, 4 * channels, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def run_dphost(dphost, case, scratch):
    boxes = [{"box": {"id": bid, "maxclass": "newobj", "text": text, "varname": bid}}
             for bid, text in case["boxes"]]
    boxes += [{"box": {"id": "buffer-" + name, "maxclass": "newobj",
                       "text": "buffer~ %s" % name}} for name, _, _ in case["buffers"]]
    lines = [{"patchline": {"source": [a, o], "destination": [b, i]}}
             for a, o, b, i in case["lines"] + case["dphost_lines"]]
    patch = os.path.join(scratch, "case.maxpat")
    with open(patch, "w") as f:
        json.dump({"patcher": {"boxes": boxes, "lines": lines}}, f)
    command = [dphost, "render", patch, "--sr", repr(case["sr"]), "--vs", str(case["vs"]),
               "--duration", str(case["frames"]), "--csv", "-"]
    for name, frames, channels in case["buffers"]:
        wav = os.path.join(scratch, name + ".wav")
        write_wav(wav, frames, channels, case["sr"])
        command += ["--load", "%s=%s" % (name, wav)]
    for vector, box, inlet, message in case["sends"]:
        command += ["--send", str(vector * case["vs"]), "%s:%d" % (box, inlet), message]
    for box in case["records"]:
        command += ["--record", box]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("dphost failed: " + result.stderr.strip())
    rows = [line.split(",") for line in result.stdout.strip().splitlines()]
    header = rows[0][1:]
    columns = {}
    for k, name in enumerate(header):
        box = name.rsplit(":", 1)[0]
        columns.setdefault(box, []).append([f32(float(row[k + 1])) for row in rows[1:]])
    return columns


def run_wine(wine, max_build, case_path, scratch):
    out = os.path.join(scratch, "wine.out")
    # Headless, quiet, and without the Mono and Gecko installers a new prefix would offer.
    env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.setdefault("WINEPREFIX", os.path.join(scratch, "prefix"))
    command = [wine, os.path.join(max_build, "max", "test", "run_patch.exe"), case_path,
               os.path.join(max_build, "max", "externals"), out]
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        raise RuntimeError("run_patch failed: " + result.stderr.strip()[-2000:])
    texts, values, calls, buffers = {}, {}, {}, {}
    current = None
    with open(out) as f:
        for line in f:
            w = line.split()
            if w[0] == "record":
                current = w[1]
                texts[current], values[current] = [], None
            elif w[0] == "assist":
                texts[current].append(line[len("assist "):].rstrip("\n"))
            elif w[0] == "call":
                calls[w[1]] = int(w[2])
            elif w[0] == "buffer":
                buffers[w[1]] = {w[k]: int(w[k + 1]) for k in range(2, len(w) - 1, 2)}
            else:
                row = [from_hex(h) for h in w[2:]]
                if values[w[0]] is None:
                    values[w[0]] = [[] for _ in row]
                for k, v in enumerate(row):
                    values[w[0]][k].append(v)
    return texts, values, calls, buffers


def roles(texts):
    # wide_signals.h's roles_from_texts: a "Hi-Res" text right of a single one makes a pair.
    r = ["single"] * len(texts)
    for k in range(1, len(texts)):
        if "Hi-Res" in texts[k] and "Hi-Res" not in texts[k - 1] and r[k - 1] == "single":
            r[k - 1], r[k] = "plain", "hires"
    return r


def same(got, want):
    if math.isnan(want):
        return math.isnan(got)
    return bits(got) == bits(want)


def compare(case, texts, values, columns, buffers):
    """The differences found, and how many values were compared."""
    problems = []
    compared = 0
    for box in case["records"]:
        got = values[box]
        r = roles(texts[box])
        if case["maxonly"]:
            continue
        want = columns.get(box)
        if want is None or len(want) != len(got):
            problems.append("%s: %d outlets here, %s in dphost" % (box, len(got),
                                                                 len(want) if want else 0))
            continue
        for k in range(len(got)):
            for i, value in enumerate(got[k]):
                if r[k] == "plain":
                    expected = joined(want[k][i], want[k + 1][i])
                else:
                    expected = want[k][i]
                compared += 1
                if not same(value, expected):
                    problems.append("%s:%d frame %d: %r (%016x), dphost gives %r (%016x)" % (
                        box, k, i, value, bits(value), expected, bits(expected)))
                    break
    for box, outlet, kind, value in case["expects"]:
        expected = split_joined(value) if kind == "split" else value
        for i, v in enumerate(values[box][outlet]):
            compared += 1
            if not same(v, expected):
                problems.append("%s:%d frame %d: %r, expected %r" % (box, outlet, i, v, expected))
                break
    for name, what, count in case["buffer_expects"]:
        n = buffers.get(name, {}).get(what, 0)
        compared += 1
        if (count == "some" and n == 0) or (count != "some" and n != int(count)):
            problems.append("buffer~ %s: %s %d, expected %s" % (name, what, n, count))
    return problems, compared


def main():
    dphost, max_build = sys.argv[1], sys.argv[2]
    cases = sys.argv[3:] or sorted(os.path.join(HERE, "cases", name)
                                   for name in os.listdir(os.path.join(HERE, "cases"))
                                   if name.endswith(".txt"))
    wine = shutil.which("wine64") or shutil.which("wine") or (
        "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else None)
    if not wine:
        sys.exit("compare.py: no wine64 or wine on the path")
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for path in cases:
            name = os.path.basename(path)
            case = read_case(path)
            try:
                columns = {} if case["maxonly"] else run_dphost(dphost, case, scratch)
                texts, values, _, buffers = run_wine(wine, max_build, path, scratch)
                problems, compared = compare(case, texts, values, columns, buffers)
            except RuntimeError as e:
                problems, compared = [str(e)], 0
            print("%s %s (%d values)" % ("ok  " if not problems else "FAIL", name, compared))
            for p in problems[:10]:
                print("    " + p)
            failed += bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
