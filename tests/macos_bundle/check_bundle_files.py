#!/usr/bin/env python3
"""Checks the macOS bundle's files as the build configures them.

  check_bundle_files.py --plist P --entitlements E --xib X --icon SVG --package-info CMD
      Checks the files; prints one line per problem and exits 1 if there is any.
  ... --reject-bad
      Checks broken variants of each file instead (a table below) and exits 1 unless every
      variant is rejected for the reason its row names.

The information file must agree with what the package-information plug-in reports (CMD prints
that as JSON), because the program and the bundle must name one identifier and one version.
"""

import argparse
import json
import os
import plistlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ENTITLEMENTS = [
    "com.apple.security.app-sandbox",
    "com.apple.security.network.client",
    "com.apple.security.network.server",
    "com.apple.security.files.user-selected.read-write",
    "com.apple.security.files.downloads.read-write",
    "com.apple.security.cs.allow-jit",
]
# Each would let code that the bundle's signature does not cover run in the process that holds
# the user's sign-in and files, or let a debugger attach to it.
FORBIDDEN_ENTITLEMENTS = [
    "com.apple.security.cs.disable-library-validation",
    "com.apple.security.cs.allow-dyld-environment-variables",
    "com.apple.security.cs.allow-unsigned-executable-memory",
    "com.apple.security.get-task-allow",
]
VERSION = re.compile(r"^\d+(\.\d+){0,2}$")
BUNDLE_ID = re.compile(r"^[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$")


def read_plist(path, what):
    try:
        with open(path, "rb") as f:
            value = plistlib.load(f)
    except Exception as e:  # a damaged file is a finding, not a crash
        return None, [f"{what}: cannot be read as a property list ({e})"]
    if not isinstance(value, dict):
        return None, [f"{what}: the top level is not a dictionary"]
    return value, []


def same(value, expected):
    # True == 1 in Python; a plist's <true/> and <integer>1</integer> differ.
    return type(value) is type(expected) and value == expected


def check_plist(path, package_info):
    info, problems = read_plist(path, "Info.plist")
    if info is None:
        return problems
    expected = {
        "CFBundleExecutable": "Tolven",
        "CFBundleName": package_info.get("appName"),
        "CFBundleDisplayName": "Tolven",
        "CFBundleIdentifier": package_info.get("packageName"),
        "CFBundlePackageType": "APPL",
        "CFBundleShortVersionString": package_info.get("version"),
        "CFBundleVersion": package_info.get("buildNumber"),
        "CFBundleInfoDictionaryVersion": "6.0",
        "CFBundleIconFile": "Tolven",
        "CFBundleLocalizations": ["en", "zh_CN"],
        "LSMinimumSystemVersion": "12.3",
        "NSPrincipalClass": "NSApplication",
        "NSHighResolutionCapable": True,
    }
    for key, want in expected.items():
        if key not in info:
            problems.append(f"Info.plist: missing {key}")
        elif not same(info[key], want):
            problems.append(f"Info.plist: {key} is {info[key]!r}, expected {want!r}")
    # main.mm loads the nib itself, after Qt has started.
    if "NSMainNibFile" in info:
        problems.append("Info.plist: NSMainNibFile must not be set")
    ident = info.get("CFBundleIdentifier")
    if isinstance(ident, str) and not BUNDLE_ID.match(ident):
        problems.append(f"Info.plist: CFBundleIdentifier {ident!r} is not a reverse-DNS name")
    for key in ("CFBundleShortVersionString", "CFBundleVersion"):
        if isinstance(info.get(key), str) and not VERSION.match(info[key]):
            problems.append(f"Info.plist: {key} {info[key]!r} is not one to three numbers separated by dots")
    return problems


def check_entitlements(path):
    ent, problems = read_plist(path, "entitlements")
    if ent is None:
        return problems
    for key in FORBIDDEN_ENTITLEMENTS:
        if key in ent:
            problems.append(f"entitlements: forbidden {key}")
    for key in ENTITLEMENTS:
        if key not in ent:
            problems.append(f"entitlements: missing {key}")
        elif ent[key] is not True:
            problems.append(f"entitlements: {key} must be true, is {ent[key]!r}")
    for key in sorted(set(ent) - set(ENTITLEMENTS) - set(FORBIDDEN_ENTITLEMENTS)):
        problems.append(f"entitlements: unexpected {key}")
    return problems


def check_xib(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"MainMenu.xib: not well-formed XML ({e})"]
    problems = []
    if root.tag != "document" or root.get("type") != "com.apple.InterfaceBuilder3.Cocoa.XIB":
        problems.append("MainMenu.xib: not a Cocoa XIB document")
    ids = [e.get("id") for e in root.iter() if e.get("id") is not None]
    duplicates = sorted({i for i in ids if ids.count(i) > 1})
    if duplicates:
        problems.append(f"MainMenu.xib: duplicate ids {duplicates}")

    if not any(e.get("customClass") == "AppDelegate" for e in root.iter("customObject")):
        problems.append("MainMenu.xib: no AppDelegate object")
    for outlet in root.iter("outlet"):
        if outlet.get("property") == "delegate":
            problems.append("MainMenu.xib: a delegate outlet (main.mm sets the delegate before Qt starts)")

    windows = [w for w in root.iter("window") if w.get("customClass") == "MainHostWindow"]
    if len(windows) != 1:
        problems.append(f"MainMenu.xib: expected one MainHostWindow window, found {len(windows)}")
    else:
        w = windows[0]
        if w.get("title") != "Tolven":
            problems.append(f"MainMenu.xib: window title {w.get('title')!r}, expected 'Tolven'")
        rect = next((r for r in w.findall("rect") if r.get("key") == "contentRect"), None)
        if rect is None or (rect.get("width"), rect.get("height")) != ("1200", "800"):
            problems.append("MainMenu.xib: the window's content is not 1200 x 800")
        size = next((v for v in w.findall("value") if v.get("key") == "minSize"), None)
        if size is None or (size.get("width"), size.get("height")) != ("400", "500"):
            problems.append("MainMenu.xib: the window's minimum is not 400 x 500")
        if w.get("releasedWhenClosed") != "NO":
            problems.append("MainMenu.xib: the window must not be released when closed (main ends its engine)")

    # Every menu command the program offers: title -> (action, key equivalent or None).
    items = {}
    for item in root.iter("menuItem"):
        action = item.find("connections/action")
        if action is not None:
            items[item.get("title")] = (action.get("selector"), item.get("keyEquivalent"))
    wanted = {
        "About Tolven": ("orderFrontStandardAboutPanel:", None),
        "Hide Tolven": ("hide:", "h"),
        "Quit Tolven": ("terminate:", "q"),
        "Undo": ("undo:", "z"),
        "Redo": ("redo:", "Z"),
        "Cut": ("cut:", "x"),
        "Copy": ("copy:", "c"),
        "Paste": ("paste:", "v"),
        "Select All": ("selectAll:", "a"),
    }
    for title, want in wanted.items():
        if items.get(title) != want:
            problems.append(f"MainMenu.xib: menu item {title!r} is {items.get(title)!r}, expected {want!r}")
    menus = {m.get("systemMenu") for m in root.iter("menu")}
    for system_menu in ("main", "apple", "window"):
        if system_menu not in menus:
            problems.append(f"MainMenu.xib: no {system_menu} menu")
    return problems


def check_icon(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"icon: not well-formed SVG ({e})"]
    if root.get("viewBox") != "0 0 1024 1024":
        return [f"icon: viewBox {root.get('viewBox')!r}, expected the 1024 px icon canvas"]
    return []


def check_all(files, package_info):
    return (check_plist(files["plist"], package_info) + check_entitlements(files["entitlements"])
            + check_xib(files["xib"]) + check_icon(files["icon"]))


def plist_variant(change):
    def make(text):
        value = plistlib.loads(text.encode())
        change(value)
        return plistlib.dumps(value).decode()
    return make


def without(key):
    return lambda d: d.pop(key)


def setting(key, value):
    return lambda d: d.__setitem__(key, value)


# (file, how it is broken, the problem it must be rejected for)
BAD_VARIANTS = [
    ("entitlements", plist_variant(setting("com.apple.security.cs.disable-library-validation", True)),
     "forbidden com.apple.security.cs.disable-library-validation"),
    ("entitlements", plist_variant(setting("com.apple.security.cs.allow-unsigned-executable-memory", True)),
     "forbidden com.apple.security.cs.allow-unsigned-executable-memory"),
    ("entitlements", plist_variant(setting("com.apple.security.get-task-allow", True)),
     "forbidden com.apple.security.get-task-allow"),
    ("entitlements", plist_variant(setting("com.apple.security.network.client", False)),
     "com.apple.security.network.client must be true"),
    ("entitlements", plist_variant(setting("com.apple.security.app-sandbox", "YES")),
     "com.apple.security.app-sandbox must be true"),
    ("entitlements", plist_variant(without("com.apple.security.files.user-selected.read-write")),
     "missing com.apple.security.files.user-selected.read-write"),
    ("entitlements", lambda text: text.replace("</dict>", ""), "cannot be read as a property list"),
    ("plist", plist_variant(without("LSMinimumSystemVersion")), "missing LSMinimumSystemVersion"),
    ("plist", plist_variant(setting("NSHighResolutionCapable", "true")), "NSHighResolutionCapable is 'true'"),
    ("plist", plist_variant(setting("CFBundleIdentifier", "com.example.other")), "CFBundleIdentifier is"),
    ("plist", plist_variant(setting("CFBundleVersion", "7")), "CFBundleVersion is '7'"),
    ("plist", plist_variant(setting("CFBundleLocalizations", ["en"])), "CFBundleLocalizations is"),
    ("plist", plist_variant(setting("NSMainNibFile", "MainMenu")), "NSMainNibFile must not be set"),
    ("xib", lambda text: text.replace("</objects>", ""), "not well-formed"),
    ("xib", lambda text: text.replace('customClass="MainHostWindow"', ""), "expected one MainHostWindow"),
    ("xib", lambda text: text.replace('customClass="AppDelegate"', 'customClass="NSObject"'), "no AppDelegate"),
    ("xib", lambda text: text.replace('<customObject id="-3" userLabel="Application" customClass="NSObject"/>',
                                      '<customObject id="-3" userLabel="Application" customClass="NSObject">'
                                      '<connections><outlet property="delegate" destination="-2" id="dl-gt-001"/>'
                                      '</connections></customObject>'), "a delegate outlet"),
    ("xib", lambda text: text.replace('keyEquivalent="q"', 'keyEquivalent="w"', 1), "'Quit Tolven'"),
    ("xib", lambda text: text.replace('id="tMm-ed-027"', 'id="tMm-ed-022"'), "duplicate ids"),
    ("xib", lambda text: text.replace('width="400" height="500"', 'width="200" height="500"'), "minimum"),
]


def reject_bad(files, package_info):
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for n, (kind, breaker, reason) in enumerate(BAD_VARIANTS):
            with open(files[kind], encoding="utf-8") as f:
                good = f.read()
            broken = breaker(good)
            if broken == good:
                print(f"FAIL {kind} #{n}: the variant is the same as the good file")
                failures += 1
                continue
            path = os.path.join(tmp, f"{n}-{os.path.basename(files[kind])}")
            with open(path, "w", encoding="utf-8") as f:
                f.write(broken)
            problems = check_all(dict(files, **{kind: path}), package_info)
            if any(reason in p for p in problems):
                print(f"ok   {kind}: rejected ({reason})")
            else:
                print(f"FAIL {kind} #{n}: expected a problem with {reason!r}, got {problems}")
                failures += 1
    return failures


def main():
    parser = argparse.ArgumentParser()
    for name in ("plist", "entitlements", "xib", "icon", "package-info"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--reject-bad", action="store_true")
    args = parser.parse_args()
    files = {"plist": args.plist, "entitlements": args.entitlements, "xib": args.xib, "icon": args.icon}

    report = subprocess.run([args.package_info], capture_output=True, text=True, timeout=30)
    if report.returncode != 0:
        print(f"package information: {args.package_info} failed: {report.stderr.strip()}")
        return 1
    package_info = json.loads(report.stdout)

    if args.reject_bad:
        return 1 if reject_bad(files, package_info) else 0
    problems = check_all(files, package_info)
    for p in problems:
        print(p)
    if not problems:
        print("bundle files ok:", package_info.get("packageName"), package_info.get("version"),
              package_info.get("buildNumber"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
