#!/usr/bin/env python3
"""Fails when a name called by name is published by nothing that can receive it.

Reads, as they are in the source tree:
  - every call by a literal member name in the product's code (zyl::CallByName, GetProperty,
    SetProperty, and every function that hands one of its parameters to them, called with a
    literal), and what the product's classes publish to the dispatcher (public Q_INVOKABLE
    members and slots, Q_PROPERTYs, with their bases, Qt's classes included);
  - the shipped files of data/ (settings, command bars, templates, add-ins): the component
    identifiers they name, against the identifiers the components, libraries and plug-ins
    register, and the commands they name, against the members of the objects that run them.

Prints one line per offence ("path:line: ...") and exits 1 when there is any.
  check_names.py [--root DIR] [--qt-include DIR] [--counts]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import codecheck  # noqa: E402
import datacheck  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--qt-include", default="", help="Qt's header folder (QtCore, QtWidgets, ... below it)")
    parser.add_argument("--counts", action="store_true", help="also print the number of calls by name per kind")
    parser.add_argument("--list", metavar="FOLDER", help="list the calls by name of the product below FOLDER")
    options = parser.parse_args()

    qt_include = options.qt_include
    if not qt_include:
        for candidate in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6", "/usr/include/qt6"):
            if os.path.isdir(candidate):
                qt_include = candidate
                break
    sources, classes = codecheck.load(options.root, qt_include)
    problems, scanner = codecheck.check_code(options.root, qt_include, sources, classes)
    problems += datacheck.check_data(options.root, sources, classes)

    if options.counts:
        counts = {}
        for site in scanner.sites:
            key = site.kind if site.kind in codecheck.BY_NAME else "helpers"
            counts[key] = counts.get(key, 0) + 1
        for path, line, kind in scanner.dynamic:
            key = (kind if kind in codecheck.BY_NAME else "helpers") + " (name from data or a variable)"
            counts[key] = counts.get(key, 0) + 1
        for key in sorted(counts):
            print("%-50s %d" % (key, counts[key]))

    if options.list:
        for site in scanner.sites:
            if site.path.startswith(options.list):
                print("%s:%d: %s %s on %s [%s]" % (site.path, site.line, site.kind, ",".join(site.names),
                                                    site.expr or "?", site.receiver or "any"))
    for line in problems:
        print(line)
    if problems:
        print("%d name(s) called or named that nothing publishes" % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
