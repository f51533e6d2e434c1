#!/usr/bin/env python3
"""The calls by a literal member name that remain in the product's code, against their list.

A call by a literal name is zyl::CallByName(receiver, "Member", ...) (the name written as
QStringLiteral("..."), QLatin1String("..."), u"..." or "...") in the product's folders, tests,
test support, benchmarks and fuzzers aside. Calls to one of our interfaces go through the
interface (zyl::objectAs, zyl::createObjectAs, qobject_cast) instead; what is left is listed,
with its reason, in docs/ARCHITECTURE.md between the two markers below.

  literalcalls.py [--root DIR]            fails (exit 1) on every file and member whose calls
                                          outnumber the list's (a new call by a literal name)
  literalcalls.py [--root DIR] --write    writes the list from the code as it is
  literalcalls.py [--root DIR] --count    prints the number of calls
"""

import argparse
import os
import re
import sys
from collections import Counter, OrderedDict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cxxscan  # noqa: E402

PRODUCT_FOLDERS = ("platform", "interfaces", "components", "shared", "client", "library", "tools")
SKIP_DIRS = {"tests", "testing", "fuzz", "e2e", "seed", ".git"}
# The dispatcher itself hands on names it was given.
SKIP_FILES = {"platform/Dispatch.h", "platform/Dispatch.cpp"}
LIST_FILE = "docs/ARCHITECTURE.md"
BEGIN = "<!-- by-name-calls: begin -->"
END = "<!-- by-name-calls: end -->"
CALL_RE = re.compile(r"(?<![\w.>])(?:zyl::)?CallByName\s*\(")
LITERAL_RE = re.compile(
    r'^\s*(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8|QString)?'
    r'\s*\(?\s*u?"([A-Za-z_][A-Za-z0-9_]*)"\s*\)?\s*$')

# Why each member is still called by its name, by the kind of receiver; a member not named here
# is late-bound between deliverables. The keys of REASONS are the list's groups.
REASONS = OrderedDict([
    ("late", "the receiver is one of our forms, tabs, controls, dialogs or components that its "
             "caller holds as any object: a container and its tab, a dialog host and its page, the "
             "Host's members, a plug-in or add-in made by identifier (the system late-binds these)"),
    ("remote", "a typed proxy's forwarding (shared/proxies/TypedProxies.cpp): the member of an "
               "object in another program, called by its name on the bus"),
    ("outside", "the member belongs to a component outside this project (no interface of ours)"),
    ("resources", "the resource texts (`strResString`, `LoadResFile`) of the shared-resource "
                  "objects that hosts hand out as any object"),
])
MEMBER_REASON = {
    "strResString": "resources",
    "LoadResFile": "resources",
}
# The typed proxies hand each member to the call by name under the member's own name.
FORWARDING_FILES = {"shared/proxies/TypedProxies.cpp"}
FORWARD_RE = re.compile(r"(?<![\w.>])forward\s*\(")
FILE_REASON = {
    "shared/proxies/TypedProxies.cpp": "remote",
}


def product_files(root):
    for path in cxxscan.walk_sources(root, PRODUCT_FOLDERS, SKIP_DIRS):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        if rel not in SKIP_FILES:
            yield rel, path


def literal_names(code, blank, pattern, position):
    """The member names written literally as argument `position` of the calls `pattern` finds."""
    for match in pattern.finditer(blank):
        close = cxxscan.match_close(blank, match.end() - 1)
        if close < 0:
            continue
        args = cxxscan.split_args(blank, code, match.end() - 1, close)
        if len(args) > position:
            literal = LITERAL_RE.match(args[position][0])
            if literal:
                yield literal.group(1)


def scan(root):
    """Counter of (file, member) over the calls by a literal name."""
    calls = Counter()
    for rel, path in product_files(root):
        code = cxxscan.blank_comments(cxxscan.read_source(path))
        blank = cxxscan.blank_literals(code)
        for member in literal_names(code, blank, CALL_RE, 1):
            calls[(rel, member)] += 1
        if rel in FORWARDING_FILES:
            for member in literal_names(code, blank, FORWARD_RE, 0):
                calls[(rel, member)] += 1
    return calls


def reason_of(path, member):
    return FILE_REASON.get(path) or MEMBER_REASON.get(member) or "late"


def render(calls):
    lines = [BEGIN, "", "%d calls by a literal name, by reason; each line a member, then the files that call it "
             "and how often (`scripts/by-name-calls --write` writes this list)." % sum(calls.values()), ""]
    for key, text in REASONS.items():
        members = {}
        for (path, member), count in calls.items():
            if reason_of(path, member) == key:
                members.setdefault(member, []).append((path, count))
        if not members:
            continue
        lines.append("- Reason: %s." % text)
        for member in sorted(members, key=lambda m: (m.lower(), m)):
            where = ", ".join("%s %d" % (p, c) for p, c in sorted(members[member]))
            lines.append("  - `%s`: %s" % (member, where))
    lines += ["", END]
    return "\n".join(lines)


ENTRY_RE = re.compile(r"^\s*- `([A-Za-z_][A-Za-z0-9_]*)`: (.*)$")


def listed(root):
    """Counter of (file, member) from the list; None when the markers are missing."""
    with open(os.path.join(root, LIST_FILE), encoding="utf-8") as handle:
        text = handle.read()
    if BEGIN not in text or END not in text:
        return None
    body = text[text.index(BEGIN):text.index(END)]
    result = Counter()
    for line in body.splitlines():
        entry = ENTRY_RE.match(line)
        if not entry:
            continue
        for part in entry.group(2).split(", "):
            path, _, count = part.strip().rpartition(" ")
            result[(path, entry.group(1))] += int(count)
    return result


def write(root, calls):
    path = os.path.join(root, LIST_FILE)
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    block = render(calls)
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + block + text[text.index(END) + len(END):]
    else:
        text = text.rstrip("\n") + "\n\n" + block + "\n"
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8") as handle:
        handle.write(text)
    os.replace(temp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--count", action="store_true")
    options = parser.parse_args()
    calls = scan(options.root)
    if options.count:
        print(sum(calls.values()))
        return 0
    if options.write:
        write(options.root, calls)
        return 0
    known = listed(options.root)
    if known is None:
        print("%s: the list of calls by a literal name is missing (%s ... %s)" % (LIST_FILE, BEGIN, END))
        return 1
    problems = 0
    for (path, member), count in sorted(calls.items()):
        if count > known.get((path, member), 0):
            print("%s: calls %s by its literal name %d time(s), the list in %s names %d: call it through its "
                  "interface, or list it with its reason (scripts/by-name-calls --write)"
                  % (path, member, count, LIST_FILE, known.get((path, member), 0)))
            problems += 1
    stale = sum(1 for key, count in known.items() if calls.get(key, 0) < count)
    if stale:
        print("note: %d listed file/member pair(s) have fewer calls now; scripts/by-name-calls --write "
              "shortens the list" % stale)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
