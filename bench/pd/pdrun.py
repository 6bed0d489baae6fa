"""What the Pd measurement scripts share: a writer of Pd patch files, a runner of Pd in batch
mode, and float32 WAV files read and written with the standard library alone."""
import array
import os
import resource
import shutil
import struct
import subprocess
import sys

CYCLONE_DIR = "/usr/lib/pd/extra"


def _escape(text):
    return " ".join(w.replace("$", "\\$").replace(",", " \\,").replace(";", " \\;")
                    for w in text.split(" "))


class Patch:
    """Boxes are numbered in the order they are added, as Pd numbers them."""

    def __init__(self):
        self.lines = ["#N canvas 0 50 800 600 12;"]
        self.links = []
        self.count = 0
        self.outer = None  # (lines, links, count) of the top level while a subpatch is open

    def _add(self, line):
        self.lines.append(line)
        self.count += 1
        return self.count - 1

    def obj(self, text, x=20, y=20):
        return self._add(f"#X obj {x} {y} {_escape(text)};")

    def msg(self, text, x=20, y=20):
        return self._add(f"#X msg {x} {y} {_escape(text)};")

    def wire(self, a, outlet, b, inlet):
        self.links.append(f"#X connect {a} {outlet} {b} {inlet};")

    def begin_subpatch(self, name):
        """Boxes added from here on go into a subpatch (numbered from 0 within it) until
        end_subpatch; a subpatch and the top level cannot be wired to each other here."""
        self.outer = (self.lines, self.links, self.count)
        self.lines, self.links, self.count = [f"#N canvas 0 50 800 600 {name} 0;"], [], 0

    def end_subpatch(self, name):
        lines, links = self.lines + self.links, None
        self.lines, self.links, self.count = self.outer
        self.outer = None
        self.lines.extend(lines)
        return self._add(f"#X restore 20 20 pd {name};")

    def save(self, path):
        with open(path, "w") as f:
            f.write("\n".join(self.lines + self.links) + "\n")


def find_pd(pd):
    path = shutil.which(pd)
    if not path:
        sys.exit(f"{pd} not found: install puredata-core (and pd-cyclone)")
    return path


def check_externals(folder, names):
    """Stops with one line when the folder lacks an external the script needs."""
    missing = [n for n in names if not os.path.isfile(os.path.join(folder, n + ".pd_linux"))]
    if missing:
        sys.exit(f"{folder}: no {', '.join(missing)} (build the Pd externals first, "
                 "e.g. ninja -C build; they land in build/pd/dp)")


def pd_version(pd):
    out = subprocess.run([pd, "-version"], capture_output=True, text=True)
    return (out.stdout + out.stderr).split("(")[0].strip()


def run_pd(pd, patch, externals, sample_rate=48000, block=64, timeout=3600, prefix=(),
           more_paths=()):
    """Runs one patch in batch mode; returns (console text, child CPU seconds). prefix is put
    before the command (e.g. taskset -c 3), more_paths are searched after the externals."""
    extra = [a for path in more_paths for a in ("-path", path)]
    cmd = list(prefix) + [pd, "-nogui", "-noaudio", "-batch", "-stderr", "-r", str(sample_rate),
           "-blocksize", str(block), "-path", externals, *extra, "-path", CYCLONE_DIR, "-open", patch]
    # getrusage counts in microseconds; os.times and Pd's own [cputime] in 10 ms ticks.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=timeout)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    output = done.stdout + done.stderr
    if done.returncode != 0:
        sys.exit(f"Pd failed ({done.returncode}) on {patch}:\n{output}")
    return output, cpu


def check_console(output, allowed=()):
    bad = [line for line in output.splitlines()
           if ("error" in line or "couldn't create" in line)
           and not any(a in line for a in allowed)]
    if bad:
        sys.exit("Pd reported:\n" + "\n".join(bad))


def read_wav(path):
    """Returns the channels of a float32 WAV file as lists of floats."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, channels, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt, channels = struct.unpack("<HH", body[:4])
            bits = struct.unpack("<H", body[14:16])[0]
            if fmt == 0xFFFE:
                fmt = struct.unpack("<H", body[24:26])[0]
            if fmt != 3 or bits != 32:
                sys.exit(f"{path}: not float32 (format {fmt}, {bits} bits)")
        elif tag == b"data":
            samples = array.array("f")
            samples.frombytes(body[:len(body) // 4 * 4])
        pos += 8 + size + (size & 1)
    if channels is None or samples is None:
        sys.exit(f"{path}: no fmt or data chunk")
    if sys.byteorder != "little":
        samples.byteswap()
    return [samples[c::channels] for c in range(channels)]


def write_wav(path, samples, sample_rate):
    """Writes one channel of float32 samples (an array.array('f'))."""
    data = samples.tobytes() if sys.byteorder == "little" else _swapped(samples)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 3,
                         1, sample_rate, sample_rate * 4, 4, 32, b"data", len(data))
    with open(path, "wb") as f:
        f.write(header)
        f.write(data)


def _swapped(samples):
    copy = array.array("f", samples)
    copy.byteswap()
    return copy.tobytes()
