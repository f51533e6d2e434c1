"""The shipped files of data/: the component identifiers and the commands they name.

What counts as known:
  - a component identifier: one the product registers (the plug-ins' metadata "progIds", the
    identifiers handed to zyl::registerComponent / registerRemoteComponent in the product's code);
  - the class behind an identifier: the class the registration makes (std::make_shared<Class>);
  - a command of a command-bar file: a row of the file's ACTION_MAPPING for owners that keep an
    action table (an "InternalAction" row's METHOD marked by the owner's class information
    "zylActions" and published by it; a component row's PROGID registered and its METHOD
    published by that component); without a table, a command the owner takes: one its
    "zylActions" class information marks, or a key of a command table in the owner's code
    ({QStringLiteral("Name"), handler}). A key the table lacks is taken when the owner hands
    such keys on as its ExecuteEvent (the property-pane tabs).
  - the owner of a command-bar file: the class of the workspace control of the add-ins whose
    template names it, the tab control a tab element names with it, or the class whose code
    names the file.
"""

import os
import re
import xml.etree.ElementTree as ET

import cxxscan

DATA = os.path.join("data", "KvoPLM", "config")


def rel(root, path):
    return os.path.relpath(path, root)


def parse(path):
    try:
        return ET.parse(path).getroot()
    except ET.ParseError:
        return None


def line_of_text(path, text):
    """The first line of the file holding the text (1 when it is not found)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                if text in line:
                    return number
    except OSError:
        pass
    return 1


def local(tag):
    return tag.split("}")[-1]


class Registry:
    """The component identifiers the product registers, and the class each one makes."""

    def __init__(self, root, sources, classes):
        self.ids = {}        # folded identifier -> spelling
        self.classes = {}    # folded identifier -> class name
        for dirpath, _dirs, files in os.walk(root):
            parts = rel(root, dirpath).split(os.sep)
            if any(p in ("tests", "testsupport", "bench", "fuzz", ".git") or p.startswith("build") for p in parts):
                continue
            for f in files:
                if f.endswith(".json") and os.path.basename(dirpath) == "plugin":
                    try:
                        import json
                        with open(os.path.join(dirpath, f), encoding="utf-8") as handle:
                            for progid in json.load(handle).get("progIds", []):
                                self.ids.setdefault(progid.lower(), progid)
                    except (OSError, ValueError):
                        pass
        static_ids = {}
        for src in sources:
            for m in re.finditer(r"static\s+QString\s+progId\s*\(\s*\)\s*(?:const\s*)?\{\s*return\s+(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*" + cxxscan.LITERAL, src.code):
                cls = _class_at(src, m.start())
                static_ids[cls] = m.group(1)
                if cls:
                    self.classes.setdefault(m.group(1).lower(), cls)
        for src in sources:
            for m in re.finditer(r"\b(registerComponent|registerRemoteComponent)\s*\(", src.blank):
                close = cxxscan.match_close(src.blank, m.end() - 1)
                if close < 0:
                    continue
                args = cxxscan.split_args(src.blank, src.code, m.end() - 1, close)
                if len(args) < 2:
                    continue
                first = args[0][0]
                names = cxxscan.literal_values(first)
                if names is None:
                    sm = re.fullmatch(r"([\w:]+)::progId\(\)", first)
                    if sm and sm.group(1).split("::")[-1] in static_ids:
                        names = [static_ids[sm.group(1).split("::")[-1]]]
                    else:
                        cm = re.fullmatch(r"(\w+)", first)
                        const = _constant(src, cm.group(1)) if cm else None
                        names = [const] if const else []
                for name in names:
                    self.ids.setdefault(name.lower(), name)
                    made = re.search(r"make_shared\s*<\s*([\w:]+)\s*>", args[1][0])
                    if made:
                        self.classes.setdefault(name.lower(), made.group(1).split("::")[-1])
            # Plug-ins: "progId.compare(QLatin1String("x"), ...) == 0) return std::make_shared<C>()".
            for m in re.finditer(r"compare\s*\(\s*(?:QLatin1String|QStringLiteral)\s*\(\s*" + cxxscan.LITERAL +
                                 r"\s*\)[^;]*?\)\s*(?:==\s*0\s*\)?)?\s*\)?\s*return\s+std::make_shared\s*<\s*([\w:]+)\s*>",
                                 src.code):
                self.classes.setdefault(m.group(1).lower(), m.group(2).split("::")[-1])

    def known(self, progid):
        return progid.lower() in self.ids

    def class_of(self, progid):
        return self.classes.get(progid.lower(), "")

    def prefixes(self):
        return {i.split(".")[0].lower() for i in self.ids}


def _constant(src, ident):
    m = re.search(r"\b" + ident + r"\s*(?:=|\{|\()\s*(?:[\w:]+\s*\(\s*)?" + cxxscan.LITERAL, src.code)
    return m.group(1) if m else None


def _class_at(src, pos):
    best = None
    for m in cxxscan.CLASS_RE.finditer(src.blank):
        if m.start() < pos:
            close = cxxscan.match_close(src.blank, m.end() - 1)
            if close > pos and (best is None or m.start() > best[0]):
                best = (m.start(), m.group(2))
    return best[1] if best else ""


class Owners:
    """What the product's code says of the classes that own command-bar files."""

    def __init__(self, sources, classes):
        self.sources = sources
        self.classes = classes
        self._tables = {}

    def actions(self, cls):
        """The members the class's "zylActions" class information marks (with its bases)."""
        out = set()
        seen = set()
        stack = [cls]
        while stack:
            c = stack.pop()
            if c in seen:
                continue
            seen.add(c)
            for info in self.classes.by_name.get(c, []):
                for text in info.classinfo.get("zylActions", []):
                    out.update(n.strip() for n in re.split(r"[;,]", text) if n.strip())
                stack.extend(info.bases)
        return out

    def command_table(self, cls):
        """The keys of the command tables in the class's code ({QStringLiteral("Key"), handler})."""
        if cls in self._tables:
            return self._tables[cls]
        keys = set()
        for src in self.sources:
            if not src.path.endswith(".cpp"):
                continue
            if not re.search(r"\b" + re.escape(cls) + r"::", src.code):
                continue
            for f in src.functions:
                if f.cls != cls or f.lambda_:
                    continue
                body = src.code[f.start : f.end]
                for m in re.finditer(r"\{\s*(?:QStringLiteral|QLatin1String)\s*\(\s*" + cxxscan.LITERAL + r"\s*\)\s*,\s*(?:\[|&)", body):
                    keys.add(m.group(1))
        self._tables[cls] = keys
        return keys

    def forwards_events(self, cls):
        """True when the class hands keys it does not run on as its ExecuteEvent."""
        seen = set()
        stack = [cls]
        while stack:
            c = stack.pop()
            if c in seen:
                continue
            seen.add(c)
            for info in self.classes.by_name.get(c, []):
                if re.search(r"\bvoid\s+ExecuteEvent\s*\(", info.body):
                    return True
                stack.extend(info.bases)
        return False

    def named_in_code(self, filename):
        """The classes whose code names the file ("mnuzyl.xml")."""
        out = set()
        for src in self.sources:
            for m in re.finditer(r"\"" + re.escape(filename) + r"\"", src.code):
                func = cxxscan.enclosing(src.functions, m.start(), want_lambda=False)
                if func and func.cls:
                    out.add(func.cls)
                else:
                    cls = _class_at(src, m.start())
                    if cls:
                        out.add(cls)
        return out


def check_data(root, sources, classes):
    problems = []
    config = os.path.join(root, DATA)
    if not os.path.isdir(config):
        return ["%s: the shipped configuration is missing" % DATA]
    registry = Registry(root, sources, classes)
    owners = Owners(sources, classes)
    prefixes = registry.prefixes()

    files = []
    for dirpath, _dirs, names in os.walk(config):
        for name in sorted(names):
            path = os.path.join(dirpath, name)
            if name.startswith("."):
                continue
            if name.endswith(".xml") or os.path.basename(dirpath) == "templates":
                files.append(path)

    def report(path, text, message):
        problems.append("%s:%d: %s" % (rel(root, path), line_of_text(path, text), message))

    def check_id(path, progid, what):
        if not progid:
            return
        if not registry.known(progid):
            report(path, progid, "%s \"%s\" is no identifier the product registers" % (what, progid))

    cbar_owners = {}   # command-bar file name -> set of owner classes
    settings = os.path.join(config, "settings")

    def own(filename, cls, path):
        if not filename:
            return
        cbar_owners.setdefault(filename, set())
        if cls:
            cbar_owners[filename].add(cls)
        if not os.path.isfile(os.path.join(settings, filename)):
            report(path, filename, "command-bar file \"%s\" is not shipped in the settings folder" % filename)

    # Add-ins: the component and, for a stand-alone one, its commands; the template's workspace.
    template_owner = {}
    for path in files:
        root_el = parse(path)
        if root_el is None or local(root_el.tag).upper() != "ZYLADDIN":
            continue
        component = (root_el.findtext(".//COMPONENT_ID") or "").strip()
        check_id(path, component, "COMPONENT_ID")
        cls = registry.class_of(component)
        kind = (root_el.findtext(".//TYPE") or "").strip().upper()
        template = (root_el.findtext(".//TEMPLATE") or "").strip()
        if kind == "WORKSPACE" and template:
            template_owner.setdefault(template, set()).add(cls)
        for cmd in root_el.iter():
            if local(cmd.tag) == "COMMANDITEMS":
                for item in cmd:
                    action = item.get("ACTION", "").strip()
                    if not action or item.get("EXTERNAL", "").strip().upper() == "TRUE":
                        continue
                    if cls and not _publishes(classes, cls, action):
                        report(path, action, "command \"%s\" is no member of %s (%s)" % (action, cls, component))

    def _tab_check(tab, path):
        tab_id = (tab.findtext("COMPONENT_ID") or "").strip()
        check_id(path, tab_id, "COMPONENT_ID of tab %s" % local(tab.tag))
        cbars = (tab.findtext("COMMANDBARS_FILE") or "").strip()
        own(cbars, registry.class_of(tab_id) if tab_id else "", path)

    # Space documents (templates): identifiers, and the command-bar files they name.
    for path in files:
        root_el = parse(path)
        if root_el is None or local(root_el.tag) != "SPACE":
            continue
        name = os.path.basename(path)
        workspace = {c for c in template_owner.get(name, set()) if c}
        if not workspace:
            # A template no workspace add-in names (the modification space's): every workspace
            # control of the add-ins reads space documents.
            workspace = {c for s in template_owner.values() for c in s if c}
        datasource = (root_el.findtext("DATASOURCE") or "").strip()
        check_id(path, datasource, "DATASOURCE")
        main = root_el.find("COMPONENTS/MAIN")
        if main is not None:
            for cls in workspace or {""}:
                own((main.findtext("COMMANDBARS_FILE") or "").strip(), cls, path)
                for el in main.iter("COMMANDBAR_FILE"):
                    own(el.get("FILE", "").strip(), cls, path)
        pane = root_el.find("COMPONENTS/PROPERTYPANEL")
        if pane is not None:
            pane_id = (pane.findtext("COMPONENT_ID") or "").strip()
            check_id(path, pane_id, "COMPONENT_ID")
            own((pane.findtext("COMMANDBARS_FILE") or "").strip(), registry.class_of(pane_id), path)
            tabs = pane.find("TABS")
            if tabs is not None:
                for tab in tabs:
                    _tab_check(tab, path)

    # Other settings: tab lists outside space documents, dialog sections.
    for path in files:
        root_el = parse(path)
        if root_el is None or local(root_el.tag) in ("SPACE", "COMMANDBARS") or local(root_el.tag).upper() == "ZYLADDIN":
            continue
        for el in root_el.iter():
            tag = local(el.tag)
            text = (el.text or "").strip()
            if tag == "COMPONENT_ID":
                check_id(path, text, "COMPONENT_ID")
            elif tag == "CONTROL_ID":
                check_id(path, text, "CONTROL_ID")
                cls = registry.class_of(text)
                if cls and not _publishes(classes, cls, "PageInit"):
                    report(path, text, "CONTROL_ID \"%s\": %s offers no PageInit" % (text, cls))
            elif tag == "TABS":
                for tab in el:
                    _tab_check(tab, path)

    # Any other value naming a component of a registered library ("zylsp.ctlWorkspce").
    for path in files:
        root_el = parse(path)
        if root_el is None:
            continue
        for el in root_el.iter():
            values = [(el.text or "").strip()] + [v.strip() for v in el.attrib.values()]
            for value in values:
                m = re.fullmatch(r"([A-Za-z]\w*)\.([A-Za-z]\w*)", value)
                if m and m.group(1).lower() in prefixes and not registry.known(value) and \
                        local(el.tag) not in ("COMPONENT_ID", "CONTROL_ID", "DATASOURCE", "PROGID"):
                    report(path, value, "\"%s\" names no component the product registers" % value)

    # Tab descriptions kept beside the product's code (the library host's provider tab).
    for folder in ("client", "library", "components", "tools", "shared"):
        for dirpath, dirnames, names in os.walk(os.path.join(root, folder)):
            dirnames[:] = [d for d in dirnames if d not in ("tests", "testing", "fuzz", "seed", "e2e")]
            for name in names:
                if not name.endswith(".xml"):
                    continue
                path = os.path.join(dirpath, name)
                root_el = parse(path)
                if root_el is None:
                    continue
                for el in root_el.iter():
                    if el.find("COMMANDBARS_FILE") is not None and el.find("COMPONENT_ID") is not None:
                        _tab_check(el, path)

    # Command-bar files named in the code of their owners ("mnuzyl.xml").
    for path in files:
        root_el = parse(path)
        if root_el is None or local(root_el.tag) != "COMMANDBARS":
            continue
        name = os.path.basename(path)
        for cls in owners.named_in_code(name):
            cbar_owners.setdefault(name, set()).add(cls)

    # The commands of every command-bar file.
    for path in files:
        root_el = parse(path)
        if root_el is None or local(root_el.tag) != "COMMANDBARS":
            continue
        name = os.path.basename(path)
        owner_set = {c for c in cbar_owners.get(name, set()) if c}
        mapping = root_el.find("ACTION_MAPPING")
        rows = {}
        if mapping is not None:
            for row in mapping:
                rows[local(row.tag)] = row
        if not owner_set:
            # No shipped file or code names its owner: every command must be one that some
            # owner of command bars takes.
            _check_unowned(path, root_el, rows, classes, owners, registry, report)
            continue
        for cls in sorted(owner_set):
            marked = owners.actions(cls)
            for action, row in rows.items():
                rtype = (row.findtext("TYPE") or "").strip()
                method = (row.findtext("METHOD") or "").strip()
                progid = (row.findtext("PROGID") or "").strip()
                if rtype == "InternalAction":
                    if not any(m.lower() == method.lower() for m in marked):
                        report(path, "<%s>" % action, "action \"%s\": %s does not mark \"%s\" as an action (zylActions)" % (action, cls, method))
                    elif not _publishes(classes, cls, method):
                        report(path, "<%s>" % action, "action \"%s\": \"%s\" is not published by %s" % (action, method, cls))
                elif rtype in ("DllAction", "ExeAction"):
                    check_id(path, progid, "PROGID of action \"%s\"" % action)
                    target = registry.class_of(progid)
                    if target and not _publishes(classes, target, method):
                        report(path, "<%s>" % action, "action \"%s\": \"%s\" is not published by %s (%s)" % (action, method, target, progid))
                else:
                    report(path, "<%s>" % action, "action \"%s\": unknown TYPE \"%s\"" % (action, rtype))
            table = owners.command_table(cls)
            forwards = owners.forwards_events(cls)
            for tool in root_el.iter("TOOL"):
                action = tool.get("ACTION", "").strip()
                if not action:
                    continue
                if mapping is not None:
                    if action in rows or forwards:
                        continue
                    report(path, 'ACTION="%s"' % action, "tool %s: action \"%s\" is no row of ACTION_MAPPING" % (tool.get("ID"), action))
                else:
                    if any(m.lower() == action.lower() for m in marked) and _publishes(classes, cls, action, exact=False):
                        continue
                    if action in table:
                        continue
                    report(path, 'ACTION="%s"' % action, "tool %s: command \"%s\" is taken by no handler of %s" % (tool.get("ID"), action, cls))
    return problems


def _check_unowned(path, root_el, rows, classes, owners, registry, report):
    candidates = [c for c in classes.product if owners.actions(c)]
    for action, row in rows.items():
        rtype = (row.findtext("TYPE") or "").strip()
        method = (row.findtext("METHOD") or "").strip()
        if rtype == "InternalAction":
            if not any(any(m.lower() == method.lower() for m in owners.actions(c)) and _publishes(classes, c, method)
                       for c in candidates):
                report(path, "<%s>" % action, "action \"%s\": no class marks \"%s\" as an action" % (action, method))
        elif rtype in ("DllAction", "ExeAction"):
            progid = (row.findtext("PROGID") or "").strip()
            if not registry.known(progid):
                report(path, "<%s>" % action, "PROGID of action \"%s\" \"%s\" is no identifier the product registers" % (action, progid))
    for tool in root_el.iter("TOOL"):
        action = tool.get("ACTION", "").strip()
        if not action or action in rows:
            continue
        if rows and any(owners.forwards_events(c) for c in candidates):
            continue
        if any(action in owners.command_table(c) or any(m.lower() == action.lower() for m in owners.actions(c))
               for c in candidates):
            continue
        report(path, 'ACTION="%s"' % action, "tool %s: command \"%s\" is taken by no handler" % (tool.get("ID"), action))


def _publishes(classes, cls, name, exact=True):
    published = classes.published(cls)
    if name in published:
        return True
    if not exact:
        return any(m.lower() == name.lower() for m in published)
    return False
