#!/usr/bin/env python3
"""Checks what each Max plug-in (.mxe64) takes from and gives to the host, from its import and
export tables (x86_64-w64-mingw32-objdump):

- it imports from MaxAPI.dll, MaxAudio.dll, KERNEL32.dll and msvcrt.dll only;
- every name it imports from MaxAPI.dll or MaxAudio.dll is exported by the SDK's import library
  of that DLL (MaxAPI.lib, MaxAudio.lib: x86_64-w64-mingw32-nm), DllMain excepted: a plug-in
  must have its own entry, never MaxAudio's;
- it exports ext_main and nothing else;
- the stand-in MaxAPI.dll and MaxAudio.dll of the wine test export exactly the names the
  plug-ins import from them (and the stand-in's own dp_standin_host).

  check_imports.py MAX_BUILD MAX_SDK
"""
import os
import re
import subprocess
import sys

TOOLS = "x86_64-w64-mingw32-"
HOST_DLLS = {"MaxAPI.dll": "max-includes/x64/MaxAPI.lib",
             "MaxAudio.dll": "msp-includes/x64/MaxAudio.lib"}
WINDOWS_DLLS = {"KERNEL32.dll", "msvcrt.dll"}


def tables(path):
    """Imports by DLL name, and the exported names."""
    text = subprocess.run([TOOLS + "objdump", "-p", path], capture_output=True, text=True,
                          check=True).stdout
    imports, exports = {}, []
    current = None
    in_exports = False
    for line in text.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            current = imports.setdefault(m.group(1), set())
            continue
        if current is not None:
            m = re.match(r"\s*[0-9a-f]+\s+[0-9]+\s+(\S+)$", line)
            if m:
                current.add(m.group(1))
                continue
            if not line.strip():
                current = None
        if "[Ordinal/Name Pointer] Table" in line:
            in_exports = True
            continue
        if in_exports:
            m = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if m:
                exports.append(m.group(1))
            elif not line.strip():
                in_exports = False
    return imports, exports


def library_names(path):
    text = subprocess.run([TOOLS + "nm", path], capture_output=True, text=True, check=True).stdout
    return {m.group(1) for m in re.finditer(r"^[0-9a-f]+ T (\S+)$", text, re.M)}


def main():
    build, sdk = sys.argv[1], sys.argv[2]
    folder = os.path.join(build, "max", "externals")
    plugins = sorted(f for f in os.listdir(folder) if f.endswith(".mxe64"))
    if not plugins:
        sys.exit("check_imports.py: no .mxe64 in " + folder)
    sdk_names = {dll: library_names(os.path.join(sdk, "c74support", lib))
                 for dll, lib in HOST_DLLS.items()}
    problems = []
    used = {dll: set() for dll in HOST_DLLS}
    for plugin in plugins:
        imports, exports = tables(os.path.join(folder, plugin))
        for dll, names in imports.items():
            if dll in HOST_DLLS:
                used[dll] |= names
                for name in sorted(names - sdk_names[dll]):
                    problems.append("%s imports %s from %s, which the SDK's library lacks" %
                                    (plugin, name, dll))
                if "DllMain" in names:
                    problems.append("%s imports DllMain from %s" % (plugin, dll))
            elif dll not in WINDOWS_DLLS:
                problems.append("%s imports from %s" % (plugin, dll))
        if exports != ["ext_main"]:
            problems.append("%s exports %s" % (plugin, ", ".join(exports) or "nothing"))
    for dll in HOST_DLLS:
        _, exports = tables(os.path.join(build, "max", "test", dll))
        extra = set(exports) - used[dll] - {"dp_standin_host"}
        missing = used[dll] - set(exports)
        if extra or missing:
            problems.append("stand-in %s: exports %s beyond the plug-ins' imports, lacks %s" %
                            (dll, sorted(extra), sorted(missing)))
    for p in problems:
        print(p)
    print("%d plug-ins; imported from the host: %s" % (
        len(plugins), "; ".join("%s %d names" % (dll, len(n)) for dll, n in used.items())))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
