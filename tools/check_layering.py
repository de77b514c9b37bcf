#!/usr/bin/env python3
"""Fails on an #include that points up the link order.

Reads <build>/layering.json (cmake/LayeringMap.cmake: each library of ours with its files,
include path and direct links), resolves every #include of every listed file the way the
compiler does (the file's own folder, then the library's include path) and checks that the
library owning the included header is the including file's own library or one it links,
directly or through others. A header of ours that no library lists is an error too: its layer
would be unknown.

    python3 tools/check_layering.py build-test
"""
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
CODE = (".h", ".hpp", ".cpp", ".mm")


def load(build):
    with open(os.path.join(build, "layering.json")) as f:
        targets = json.load(f)
    for t in targets:
        base = t["source_dir"]
        t["files"] = [os.path.normpath(os.path.join(base, s)) for s in t["sources"] if s.endswith(CODE)]
        t["includes"] = [os.path.normpath(i) for i in t["includes"] if i]
    return targets


def below(targets):
    """Each library mapped to the set of libraries it links, directly or through others."""
    names = {t["name"] for t in targets}
    direct = {t["name"]: {l for l in t["links"] if l in names} for t in targets}
    closure = {}

    def walk(n, seen):
        for d in direct[n]:
            if d not in seen:
                seen.add(d)
                walk(d, seen)
        return seen

    for n in direct:
        closure[n] = walk(n, set())
    return closure


def resolve(name, quoted, here, include_path):
    dirs = ([here] if quoted else []) + include_path
    for d in dirs:
        p = os.path.normpath(os.path.join(d, name))
        if os.path.isfile(p):
            return p
    return None


def check(build, source_root):
    targets = load(build)
    closure = below(targets)
    # A library sees only its own folders and those of the libraries it links, so a bare name of
    # a higher library's header is looked up on every library's path to find its owner.
    every_path = [i for t in targets for i in t["includes"]]
    owners = {}
    for t in targets:
        for f in t["files"]:
            owners.setdefault(f, set()).add(t["name"])
    ours = tuple(os.path.join(source_root, d) + os.sep for d in ("app", "libs", "engine", "plugins"))
    faults = []
    for t in targets:
        allowed = closure[t["name"]] | {t["name"]}
        for f in t["files"]:
            if not os.path.isfile(f):
                continue
            with open(f, errors="replace") as fh:
                text = fh.read()
            for m in INCLUDE.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                header = resolve(m.group(2), m.group(1) == '"', os.path.dirname(f), t["includes"] + every_path)
                if header is None or not header.startswith(ours):
                    continue  # Qt, the system, generated files
                where = f"{os.path.relpath(f, source_root)}:{line}"
                found = owners.get(header)
                if not found:
                    faults.append(f"{where}: {m.group(2)} belongs to no library (list it in its CMakeLists.txt)")
                elif not (found & allowed):
                    faults.append(f"{where}: {t['name']} includes {m.group(2)} of {', '.join(sorted(found))}, "
                                  f"which {t['name']} does not link (an include up the layers)")
    return faults


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    source_root = os.path.normpath(sys.argv[2]) if len(sys.argv) > 2 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    faults = check(build, source_root)
    for f in faults:
        print(f)
    print(f"layering: {len(faults)} include(s) against the link order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
