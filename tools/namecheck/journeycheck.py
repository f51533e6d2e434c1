#!/usr/bin/env python3
"""Fails when a journey registers, serves or replaces a component the way the main program does not.

A journey (client/src/zyl/tests/journeys) runs what users run: the programs load their plug-ins,
the main program serves "zyl.Application" and reaches the task list in the task-list program.
Its fixture may play the main program as the program's start does, and nothing more. So every
registration in a journey's source must be one the main program (its code, the libraries and
components it links or loads; not the task-list program's) makes itself, of the same name and
the same kind:
  - zyl::registerComponent(name, factory): a class made in the program's own process (shipped:
    registerComponent in the product's code, or the "progIds" of a plug-in's metadata);
  - zyl::registerRemoteComponent(name, where): a class of another program, over the bus;
  - RemoteBus::serveClass(name, factory): a class this program serves to others.
A test helper that registers components of its own (registerZylFooComponent()) is refused too:
the program loads the plug-ins instead.

Prints one line per offence ("path:line: ...") and exits 1 when there is any.
  journeycheck.py [--root DIR] [--journeys DIR]
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cxxscan  # noqa: E402

PRODUCT_FOLDERS = ("platform", "interfaces", "components", "shared", "client", "library")
SKIP_DIRS = {"tests", "testing", "fuzz", "e2e", "seed", ".git", "bench", "testsupport"}
# The other programs: what they register is theirs, not the main program's.
OTHER_PROGRAMS = (os.path.join("client", "src", "zyltasklist") + os.sep,)
KINDS = {
    "registerComponent": "made in the program's own process",
    "registerRemoteComponent": "made in another program over the bus",
    "serveClass": "served to other programs",
}
CALL_RE = re.compile(r"\b(registerComponent|registerRemoteComponent|serveClass)\s*\(")
HELPER_RE = re.compile(r"\b(register\w+Component)\s*\(\s*\)")


class Source:
    def __init__(self, root, path):
        self.path = os.path.relpath(path, root)
        self.text = cxxscan.read_source(path)
        self.code = cxxscan.blank_comments(self.text)
        self.blank = cxxscan.blank_literals(self.code)


def static_prog_ids(sources):
    """class name -> the identifier its `static QString progId()` returns."""
    ids = {}
    pattern = re.compile(r"class\s+(\w+)[^;{]*\{(?:(?!\bclass\b).)*?static\s+QString\s+progId\s*\(\s*\)\s*(?:const\s*)?\{\s*"
                         r"return\s+(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*" + cxxscan.LITERAL, re.S)
    for src in sources:
        for m in pattern.finditer(src.code):
            ids[m.group(1)] = m.group(2)
    return ids


def constant(src, ident):
    m = re.search(r"\b" + ident + r"\s*(?:=|\{|\()\s*(?:[\w:]+\s*\(\s*)?" + cxxscan.LITERAL, src.code)
    return m.group(1) if m else None


def names_of(src, expr, prog_ids):
    """The identifiers an argument expression stands for; None when it cannot be told."""
    names = cxxscan.literal_values(expr)
    if names is not None:
        return names
    m = re.fullmatch(r"(?:[\w:]*::)?(\w+)::progId\(\)", expr)
    if m and m.group(1) in prog_ids:
        return [prog_ids[m.group(1)]]
    m = re.fullmatch(r"(\w+)", expr)
    value = constant(src, m.group(1)) if m else None
    return [value] if value else None


def registrations(src, prog_ids):
    """(kind, name or None, line, expression) of every registration call of a source."""
    found = []
    for m in CALL_RE.finditer(src.blank):
        close = cxxscan.match_close(src.blank, m.end() - 1)
        if close < 0:
            continue
        args = cxxscan.split_args(src.blank, src.code, m.end() - 1, close)
        # A declaration or definition of the function itself names no component.
        if not args or (m.start() > 0 and re.search(r"(?:void|bool)\s+(?:[\w:]+::)?$", src.blank[:m.start()])):
            continue
        expr = args[0][0]
        names = names_of(src, expr, prog_ids)
        line = cxxscan.line_of(src.text, m.start())
        for name in names if names is not None else [None]:
            found.append((m.group(1), name, line, expr))
    return found


def shipped(root, sources, prog_ids):
    """kind -> folded identifiers the shipped programs register that way."""
    kinds = {kind: set() for kind in KINDS}
    for dirpath, _dirs, files in os.walk(root):
        parts = os.path.relpath(dirpath, root).split(os.sep)
        if any(p in SKIP_DIRS or p.startswith("build") for p in parts):
            continue
        if os.path.basename(dirpath) != "plugin":
            continue
        for f in files:
            if f.endswith(".json"):
                try:
                    with open(os.path.join(dirpath, f), encoding="utf-8") as handle:
                        for progid in json.load(handle).get("progIds", []):
                            kinds["registerComponent"].add(progid.lower())
                except (OSError, ValueError):
                    pass
    for src in sources:
        for kind, name, _line, _expr in registrations(src, prog_ids):
            if name:
                kinds[kind].add(name.lower())
    return kinds


def check(root, journeys):
    everything = [Source(root, p) for p in cxxscan.walk_sources(root, PRODUCT_FOLDERS, SKIP_DIRS)]
    product = [src for src in everything if not src.path.startswith(OTHER_PROGRAMS)]
    journey_sources = []
    for dirpath, _dirs, files in os.walk(journeys):
        for f in sorted(files):
            if f.endswith((".cpp", ".h")):
                journey_sources.append(Source(root, os.path.join(dirpath, f)))
    prog_ids = static_prog_ids(everything + journey_sources)
    known = shipped(root, product, prog_ids)
    problems = []
    for src in journey_sources:
        for kind, name, line, expr in registrations(src, prog_ids):
            if name is None:
                problems.append("%s:%d: %s(%s): the journey registers a component whose name cannot be told"
                                % (src.path, line, kind, expr))
            elif name.lower() not in known[kind]:
                elsewhere = [k for k in KINDS if name.lower() in known[k]]
                how = (" (the main program has it %s)" % KINDS[elsewhere[0]]) if elsewhere else \
                    " (the main program does not register it)"
                problems.append("%s:%d: %s(\"%s\"): the journey has a component %s, which the main program does not%s"
                                % (src.path, line, kind, name, KINDS[kind], how))
        for m in HELPER_RE.finditer(src.blank):
            problems.append("%s:%d: %s(): the journey registers components of its own; the program loads its plug-ins"
                            % (src.path, cxxscan.line_of(src.text, m.start()), m.group(1)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--journeys", default="")
    options = parser.parse_args()
    journeys = options.journeys or os.path.join(options.root, "client", "src", "zyl", "tests", "journeys")
    problems = check(options.root, journeys)
    for line in problems:
        print(line)
    if problems:
        print("%d registration(s) in the journeys that the main program does not make" % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
