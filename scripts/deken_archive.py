#!/usr/bin/env python3
"""Writes one deken archive of a library folder, as deken lays it out:

  NAME[vVERSION](ARCH).dek          a zip archive whose one top folder is the library folder
  NAME[vVERSION](ARCH).dek.sha256   the archive's SHA-256, in hex (deken checks a download by it)
  NAME[vVERSION](ARCH).dek.txt      the objects list: per object its name, a tab, and the
                                    DESCRIPTION of the [pd META] in its help patch

  deken_archive.py --folder STAGE/dp --version 0.1.0 --arch Linux-amd64-32 --out DIR
                   --objects dp.plus~,dp.minus~,...

Every object named must have a help patch with a DESCRIPTION in the folder: a list without one
would leave the object out of deken's search. The archive is the same bytes for the same files
(sorted entries, fixed times), so that its checksum changes only when its contents do.
"""
import argparse
import hashlib
import os
import re
import sys
import zipfile

# 1980-01-01, the earliest time a zip entry holds.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def pd_records(text):
    """The records of a .pd file (each up to an unescaped ';'), with line breaks as spaces."""
    records, current, i = [], [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            current.append(text[i : i + 2])
            i += 2
            continue
        if c == ";":
            records.append(re.sub(r"\s+", " ", "".join(current)).strip())
            current = []
        else:
            current.append(c)
        i += 1
    return records


def unescape(words):
    """A comment's words as Pd shows them: without the width the editor may have set (an
    unescaped ', f N' at the end), with '\\,' as ',', '\\;' as ';' and '\\$' as '$'."""
    text = re.sub(r"(?<!\\) ?, ?f \d+$", "", " ".join(words))
    text = re.sub(r" ?\\([,;])", r"\1", text)
    return text.replace("\\$", "$").replace("\\\\", "\\")


def meta_description(help_patch):
    """The DESCRIPTION comment inside the patch's [pd META] subpatch, or None."""
    with open(help_patch, encoding="utf-8") as f:
        records = pd_records(f.read())
    # Canvases nest: '#N canvas' opens one, '#X restore ... pd NAME' closes it with its name;
    # the comments of each open canvas are kept until it is closed.
    stack = []
    for record in records:
        words = record.split(" ")
        if words[:2] == ["#N", "canvas"]:
            stack.append([])
        elif words[:2] == ["#X", "text"] and stack:
            stack[-1].append(words[4:])
        elif words[:2] == ["#X", "restore"] and len(stack) > 1:
            comments = stack.pop()
            if words[4:6] == ["pd", "META"]:
                for comment in comments:
                    if comment and comment[0] == "DESCRIPTION":
                        return unescape(comment[1:])
    return None


def objects_list(folder, objects):
    lines, missing = [], []
    for name in objects:
        patch = os.path.join(folder, name + "-help.pd")
        description = meta_description(patch) if os.path.isfile(patch) else None
        if not description:
            missing.append(os.path.basename(patch))
            continue
        lines.append(f"{name}\t{description}\n")
    if missing:
        sys.exit("deken_archive: no [pd META] DESCRIPTION in " + ", ".join(missing))
    return "".join(lines)


def write_zip(folder, path):
    top = os.path.basename(os.path.normpath(folder))
    files = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(root, name)
            files.append((full, os.path.join(top, os.path.relpath(full, folder))))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        info = zipfile.ZipInfo(top + "/", FIXED_TIME)
        info.external_attr = (0o40755 << 16) | 0x10
        archive.writestr(info, b"")
        for full, inside in sorted(files, key=lambda f: f[1]):
            info = zipfile.ZipInfo(inside, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            mode = 0o755 if os.access(full, os.X_OK) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            with open(full, "rb") as f:
                archive.writestr(info, f.read())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--folder", required=True, help="the library folder, e.g. STAGE/dp")
    parser.add_argument("--version", required=True)
    parser.add_argument("--arch", required=True, help="deken's OS-CPU-FLOATSIZE, e.g. Linux-amd64-32")
    parser.add_argument("--objects", required=True, help="the objects, separated by commas")
    parser.add_argument("--out", required=True, help="the folder the three files go to")
    args = parser.parse_args()

    name = os.path.basename(os.path.normpath(args.folder))
    base = os.path.join(args.out, f"{name}[v{args.version}]({args.arch}).dek")
    objects = objects_list(args.folder, [o for o in args.objects.split(",") if o])
    write_zip(args.folder, base)
    with open(base, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(base + ".sha256", "w", encoding="ascii") as f:
        f.write(digest + "\n")
    with open(base + ".txt", "w", encoding="utf-8") as f:
        f.write(objects)
    print(base)


if __name__ == "__main__":
    main()
