#!/usr/bin/env python3
"""Static analysis of our C++: clang-tidy-16 (checks in .clang-tidy), clazy's level 1 checks and
the coroutine parameter rule (a clang-query-16 matcher).

Runs over the compile database of a built tree, on our own sources only (not the moc and
QML-cache files the build generates), both tools on all cores, and fails on any finding.
The build must be complete: the sources include generated headers.

    python3 tools/lint.py build-test [--jobs N] [--only clang-tidy|clazy] [FILE...]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OURS = ("app", "libs", "engine", "plugins", "host")
# GCC options clang does not know. The compiler's own warnings (-W...) are left to GCC.
GCC_ONLY = {"-fcoroutines", "-fno-sanitize=vptr", "-fsanitize=address,undefined"}
OUR_PREFIXES = tuple(os.path.join(ROOT, d) + os.sep for d in OURS)
FINDING = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*)$")


def our_commands(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        db = json.load(f)
    kept = []
    for entry in db:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if not path.startswith(OUR_PREFIXES) or not path.endswith(".cpp"):
            continue
        args = entry.get("arguments") or shlex.split(entry["command"])
        kept.append({"directory": entry["directory"], "file": path,
                     "arguments": [a for a in args if a not in GCC_ONLY and not a.startswith("-W")]})
    return kept


# clazy's level 1 without non-pod-global-static: our libraries keep their key names and texts
# as QString constants at file scope, made once at load; no library reads another's at load.


def header_filter():
    # Our headers, not the generated ones in a build folder inside the checkout.
    return "^" + re.escape(ROOT) + "/(" + "|".join(OURS) + ")/"


# Rule 4 of docs/COROUTINES.md: a coroutine (a function whose body is a coroutine body, not a
# compound statement) takes no reference parameter. clang-tidy-16's
# cppcoreguidelines-avoid-reference-coroutine-parameters also flags every lambda written
# inside a coroutine (its parameters and its implicit move constructor), so this matcher
# checks the rule instead.
COROUTINE_RULE = ("m functionDecl(hasBody(stmt(unless(anyOf(compoundStmt(), cxxTryStmt())))), "
                  "hasAnyParameter(hasType(referenceType())), unless(isExpansionInSystemHeader()))"
                  ".bind(\"coroutine\")")
COROUTINE_FINDING = re.compile(r'^(/[^:]+:\d+:\d+): note: "coroutine" binds here$')


def run(tool, lintdir, path):
    if tool == "coroutines":
        cmd = ["clang-query-16", "-p", lintdir, "-c", "set bind-root false", "-c", COROUTINE_RULE, path]
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        text = "\n".join(m.group(1) + ": warning: a coroutine takes a reference parameter, which dangles after "
                         "its first suspension (docs/COROUTINES.md, rule 4)"
                         for m in map(COROUTINE_FINDING.match, out.stdout.splitlines()) if m)
        return tool, path, (0 if "error:" not in out.stdout else 1) if not text else 1, text or out.stdout
    if tool == "clang-tidy":
        cmd = ["clang-tidy-16", "--quiet", "-p", lintdir, "--header-filter", header_filter(), path]
    else:
        cmd = ["clazy-standalone", "-p", lintdir, "--checks=level1,no-non-pod-global-static", "--header-filter", header_filter(),
               "--extra-arg=-Wno-unknown-warning-option", path]
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return tool, path, out.returncode, out.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--only", choices=["clang-tidy", "clazy", "coroutines"])
    ap.add_argument("files", nargs="*")
    a = ap.parse_intermixed_args()
    build = os.path.abspath(a.build)
    commands = our_commands(build)
    lintdir = os.path.join(build, "lint")
    os.makedirs(lintdir, exist_ok=True)
    with open(os.path.join(lintdir, "compile_commands.json"), "w") as f:
        json.dump(commands, f, indent=1)
    if a.files:
        wanted = {os.path.abspath(f) for f in a.files}
        commands = [c for c in commands if c["file"] in wanted]
    tools = [a.only] if a.only else ["clang-tidy", "clazy", "coroutines"]
    started = time.monotonic()
    findings, failures = {}, []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = [pool.submit(run, t, lintdir, c["file"]) for t in tools for c in commands]
        for job in concurrent.futures.as_completed(jobs):
            tool, path, rc, out = job.result()
            lines = out.splitlines()
            found = False
            for i, line in enumerate(lines):
                m = FINDING.match(line)
                if not m:
                    continue
                found = True
                # The finding and its context lines, once however many sources include it.
                block = [line]
                for more in lines[i + 1:]:
                    if FINDING.match(more) or not more.startswith((" ", "\t")) and "note:" not in more:
                        break
                    block.append(more)
                if m.group(1).startswith(OUR_PREFIXES):
                    findings.setdefault((m.group(1), int(m.group(2)), m.group(5)), (tool, "\n".join(block)))
            if rc != 0 and not found:
                failures.append(f"{tool} failed on {os.path.relpath(path, ROOT)}:\n{out[-2000:]}")
    for key in sorted(findings):
        tool, block = findings[key]
        print(f"[{tool}] {block}")
    for f in failures:
        print(f)
    print(f"lint: {len(commands)} files, {len(findings)} finding(s), {len(failures)} tool failure(s), "
          f"{time.monotonic() - started:.0f} s on {a.jobs} jobs")
    return 1 if findings or failures else 0


if __name__ == "__main__":
    sys.exit(main())
