#!/usr/bin/env python3
"""Fails when a file includes a header from a floor above its own.

The code is built in floors, each using only the floors below it: the platform knows no
interface of ours, the interfaces no implementation, the shared libraries no deliverable. The
order is LAYERS below, lowest first; a file may include the headers of its own floor and of the
floors beneath it. Besides the floors:
  - the sample server (APART) includes nothing of the client, and only test code, the test
    support and the tools above it include the server's headers;
  - test code (a folder named in TEST_DIRS: tests, benchmarks, fuzzers, demos) stands above
    every floor and may include anything; no floor includes it.
A C++ file in none of these places is an offence too, so that a new folder is given its floor.

An include is found as the compiler would: beside the including file first, then by the path
as written among the tree's files (a name that more than one floor has counts as the one the
file may use, when there is one). Includes that name no file of the tree (Qt's, the system's,
generated files) are not ours and pass.

Prints one line per offence ("path:line: ...") and exits 1 when there is any.
  layercheck.py [--root DIR]
"""

import argparse
import os
import re
import sys

# The floors, lowest first: (name, folders). A file includes only from its own floor and below.
LAYERS = [
    ("platform", ["platform"]),
    ("interfaces", ["interfaces"]),
    ("typed proxies", ["shared/proxies"]),
    ("core", ["shared/core"]),
    ("user interface", ["shared/ui"]),
    ("host", ["shared/host"]),
    ("components", ["components"]),
    ("deliverables", ["client/src", "library/src", "tools/zylupdatetool"]),
    ("test support", ["testsupport"]),
    ("tools", ["tools/libhost"]),
]
# The sample server: a program of its own that shares no code with the client.
APART = ["tools/pdmserver"]
# The first floor that may include the server's headers (its test server).
APART_USERS_FROM = "test support"
# Folders of test code, wherever they are.
TEST_DIRS = {"tests", "e2e", "bench", "fuzz", "demo"}
SKIP_DIRS = {".git", "build", "build-sanitize", "node_modules"}
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cxx", ".cc")

INCLUDE_RE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">]', re.M)

TOP = len(LAYERS)   # test code
SEPARATE = -1       # the sample server


def layer_order():
    return " < ".join(name for name, _ in LAYERS)


def floor_of(path):
    """The floor index of a file (TOP for test code, SEPARATE for the server), None outside."""
    parts = path.split("/")
    if any(part in TEST_DIRS for part in parts[:-1]):
        return TOP
    for prefix in APART:
        if path.startswith(prefix + "/"):
            return SEPARATE
    for index, (_, folders) in enumerate(LAYERS):
        for folder in folders:
            if path.startswith(folder + "/"):
                return index
    return None


def floor_name(index):
    if index == TOP:
        return "test code"
    if index == SEPARATE:
        return "the sample server"
    return LAYERS[index][0]


def may_include(own, target):
    if own == TOP:
        return True
    if target == TOP:
        return False
    if target == SEPARATE:
        users = [name for name, _ in LAYERS].index(APART_USERS_FROM)
        return own == SEPARATE or own >= users
    if own == SEPARATE:
        return False
    return target <= own


def source_files(root):
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("."))
        for name in sorted(names):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root):
    files = list(source_files(root))
    known = set(files)
    # Every file under each of the paths it can be included by ("remote/RemoteBus.h",
    # "RemoteBus.h").
    by_tail = {}
    for path in files:
        parts = path.split("/")
        for start in range(len(parts)):
            by_tail.setdefault("/".join(parts[start:]), []).append(path)

    offences = []
    for path in files:
        own = floor_of(path)
        if own is None:
            offences.append("%s:1: in no floor of the layer check: give its folder a floor in "
                            "tools/namecheck/layercheck.py" % path)
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        for match in INCLUDE_RE.finditer(text):
            written = match.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), written)).replace(os.sep, "/")
            candidates = [beside] if beside in known else by_tail.get(written, [])
            if not candidates:
                continue
            floors = [floor_of(candidate) for candidate in candidates]
            if any(f is not None and may_include(own, f) for f in floors):
                continue
            line = text.count("\n", 0, match.start()) + 1
            target, target_floor = candidates[0], floors[0]
            offences.append('%s:%d: includes "%s" (%s, floor "%s") from the floor "%s"' %
                            (path, line, written, target, floor_name(target_floor), floor_name(own)))
    return offences


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args()
    offences = check(os.path.abspath(args.root))
    for offence in offences:
        print(offence)
    if offences:
        print("%d include(s) against the floors: a file includes only from its own floor and those "
              "below (%s; test code above all; the sample server apart)" % (len(offences), layer_order()))
        return 1
    print("layer check: every include runs down (%s)" % layer_order())
    return 0


if __name__ == "__main__":
    sys.exit(main())
