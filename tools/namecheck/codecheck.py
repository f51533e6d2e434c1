"""The calls by name of the product's code, and what its classes publish."""

import os
import re
from dataclasses import dataclass

import cxxscan
from cxxscan import IDENT

# The folders of the product (tests, test support, benchmarks and fuzzers are not the product).
PRODUCT_FOLDERS = ("platform", "interfaces", "components", "shared", "client", "library", "tools")
SKIP_DIRS = {"tests", "testing", "fuzz", "e2e", "seed", ".git"}
# The dispatcher itself, and the bus layer that hands a name received from another program
# to it.
DISPATCH_FILES = ("platform/Dispatch.h", "platform/Dispatch.cpp")
BY_NAME = {"CallByName": 2, "GetProperty": 2, "SetProperty": 3}
CALL_RE = re.compile(r"(?<![\w.>])(?:zyl::)?(CallByName|GetProperty|SetProperty)\s*\(")
# The functions that make a component from its identifier.
CREATORS = ("CreateObject", "CreateComponent", "myCreateObject", "createObjectAs")
# Types that say nothing about the object behind them.
GENERIC_TYPES = {"QObject", "QWidget", "QVariant", "auto", "LateBoundObject", "QDialog", "QMainWindow"}


@dataclass
class CallSite:
    path: str
    line: int
    kind: str           # CallByName, GetProperty, SetProperty, or the helper that calls by name
    names: list         # the member names it calls
    receiver: str       # the class of the receiver when known at the call, "" otherwise
    via: str = ""       # the helper's own by-name call, for helper calls
    expr: str = ""      # the receiver as written


class Source:
    def __init__(self, root, path):
        self.path = os.path.relpath(path, root)
        self.text = cxxscan.read_source(path)
        self.code = cxxscan.blank_comments(self.text)
        self.blank = cxxscan.blank_literals(self.code)
        self._functions = None

    @property
    def functions(self):
        if self._functions is None:
            self._functions = cxxscan.parse_functions(self.code, self.blank)
        return self._functions

    def line(self, pos):
        return cxxscan.line_of(self.text, pos)


class Classes:
    """Every class of the product with its meta-object's members, and the Qt classes they
    derive from."""

    def __init__(self, sources, qt_include):
        self.by_name = {}
        macros = {}
        for src in sources:
            if src.path.endswith(".h") and "#" in src.text:
                macros.update(cxxscan.collect_macros(src.text))
        # Only the macros that declare members matter here.
        macros = {k: v for k, v in macros.items() if re.search(r"Q_PROPERTY|Q_INVOKABLE|\b[A-Z_]+\s*\(", v[1])}
        for src in sources:
            if not src.path.endswith((".h", ".cpp")):
                continue
            text = src.text
            if macros and re.search(r"\b(" + "|".join(map(re.escape, macros)) + r")\s*\(", text):
                text = cxxscan.expand_macros(text, macros)
            for info in cxxscan.parse_classes(src.path, text):
                self.by_name.setdefault(info.name, []).append(info)
        self.product = set(self.by_name)
        self.qt_include = qt_include
        self._qt_loaded = set()
        self._published = {}
        for name in list(self.product):
            for info in self.by_name[name]:
                for base in info.bases:
                    self._load_qt(base)

    def _load_qt(self, name):
        """Reads a Qt class (and its bases) from Qt's headers the first time it is named."""
        if name in self.by_name or name in self._qt_loaded or not name.startswith("Q") or not self.qt_include \
                or not os.path.isdir(self.qt_include):
            return
        self._qt_loaded.add(name)
        for module in sorted(os.listdir(self.qt_include)):
            header = os.path.join(self.qt_include, module, name.lower() + ".h")
            if os.path.isfile(header):
                for info in cxxscan.parse_classes(header, cxxscan.read_source(header)):
                    if info.name == name:
                        self.by_name.setdefault(name, []).append(info)
                        for base in info.bases:
                            self._load_qt(base)
                return

    def meta_class(self, name):
        """True when objects of the class have a meta-object the dispatcher reads."""
        seen = set()
        stack = [name]
        while stack:
            n = stack.pop()
            if n in seen:
                continue
            seen.add(n)
            for info in self.by_name.get(n, []):
                if info.meta:
                    return True
                stack.extend(info.bases)
        return False

    def published(self, name):
        """Names published by the class and its bases (QObject's own are not reachable)."""
        if name in self._published:
            return self._published[name]
        out = {}
        self._published[name] = out
        if name == "QObject":
            return out
        for info in self.by_name.get(name, []):
            for member, kind in info.members.items():
                out.setdefault(member, (name, kind))
            for base in info.bases:
                for member, owner in self.published(base).items():
                    out.setdefault(member, owner)
        return out

    def derived(self, name):
        """The product classes deriving from the class, at any depth."""
        out = set()
        changed = True
        while changed:
            changed = False
            for cls in self.product:
                if cls in out:
                    continue
                for info in self.by_name[cls]:
                    if name in info.bases or out.intersection(info.bases):
                        out.add(cls)
                        changed = True
                        break
        return out

    def union(self):
        """Every name a product object can publish, folded to lower case -> spellings."""
        if not hasattr(self, "_union"):
            names = {}
            for cls in self.product:
                if not self.meta_class(cls):
                    continue
                for member in self.published(cls):
                    names.setdefault(member.lower(), set()).add(member)
            self._union = names
        return self._union


# ---- Finding the calls ------------------------------------------------------------------------

def constant_values(src, ident):
    """The literal text of a constant defined in the source (kName = "..."), or None."""
    m = re.search(r"\b" + ident + r"\s*(?:\[\s*\])?\s*(?:=|\{|\()\s*(" + r"(?:[\w:]+\s*\(\s*)?" + cxxscan.LITERAL + r"\s*\)?)\s*[;},)]",
                  src.code)
    if m:
        return cxxscan.literal_values(m.group(1))
    return None


TYPE_PATTERNS = (
    r"(?:QPointer|std::shared_ptr|std::unique_ptr|std::weak_ptr|shared_ptr|unique_ptr)\s*<\s*([\w:]+)\s*>\s*&?\s*{x}\b",
    r"\b([\w:]+)\s*(?:const\s*)?\*\s*(?:const\s*)?{x}\b(?!\s*\()",
    r"\bauto\s*\*?\s*{x}\s*=\s*(?:qobject_cast|static_cast|dynamic_cast|reinterpret_cast)\s*<\s*([\w:]+)\s*\*\s*>",
    r"\b(QVariant)\s*&?\s*{x}\b",
    r"\b([\w:]+)\s*&\s*{x}\b",
)
FUNC_TYPE_PATTERNS = (
    r"(?:QPointer|std::shared_ptr|std::unique_ptr)\s*<\s*([\w:]+)\s*>\s*{x}\s*\(\s*\)",
    r"\b([\w:]+)\s*\*\s*(?:\w+::)?{x}\s*\(\s*\)",
    r"\b(QVariant)\s+(?:\w+::)?{x}\s*\(\s*\)",
)


def datacheck_constant(src, ident):
    import datacheck
    return datacheck._constant(src, ident)


def find_type(texts, ident, function=False):
    for text in texts:
        for pattern in (FUNC_TYPE_PATTERNS if function else TYPE_PATTERNS):
            m = re.search(pattern.format(x=re.escape(ident)), text)
            if m:
                t = m.group(1).split("::")[-1]
                if t in ("const", "return", "new", "delete", "else", "case"):
                    continue
                return t
    return None


class Scanner:
    def __init__(self, root, sources, classes):
        self.root = root
        self.sources = sources
        self.by_path = {s.path: s for s in sources}
        self.classes = classes
        self.sites = []
        self.dynamic = []      # calls whose member comes from data: (path, line, kind)
        self.unreadable = []   # calls the scanner could not read
        self._registry = None  # the component identifiers and their classes, read when first needed

    # -- receivers --

    def class_texts(self, cls):
        """The bodies of a class's declarations (members are declared there)."""
        return [info.body for info in self.classes.by_name.get(cls, [])]

    def receiver_class(self, src, pos, func, expr):
        expr = expr.strip()
        while True:
            m = re.fullmatch(r"(?:zyl::vbObject|QVariant::fromValue(?:<[^>]*>)?|zyl::toObject)\s*\((.*)\)", expr, re.S)
            if not m:
                break
            expr = m.group(1).strip()
        m = re.fullmatch(r"(?:qobject_cast|static_cast|dynamic_cast)\s*<\s*([\w:]+)\s*\*\s*>\s*\(.*\)", expr, re.S)
        if m:
            return m.group(1).split("::")[-1]
        if expr == "this":
            return self.enclosing_class(src, pos, func)
        m = re.fullmatch(r"(" + IDENT + r")\s*(\(\s*\))?(?:\s*\.\s*(?:data|get)\s*\(\s*\))?", expr)
        if not m:
            return ""
        ident, is_call = m.group(1), bool(m.group(2))
        cls = self.enclosing_class(src, pos, func)
        texts = []
        if func and not is_call:
            for name, ptype in zip(func.params, func.param_types):
                if name == ident:
                    texts.append(ptype + " " + name)
            outer = [f for f in src.functions if f.start <= func.start and f.end >= func.end]
            for f in sorted(outer, key=lambda f: f.start):
                for name, ptype in zip(f.params, f.param_types):
                    if name == ident:
                        texts.append(ptype + " " + name)
            start = min(f.start for f in outer) if outer else func.start
            texts.append(src.code[start:pos])
        if cls:
            texts.extend(self.class_texts(cls))
            for info in self.classes.by_name.get(cls, []):
                for base in info.bases:
                    texts.extend(self.class_texts(base))
        texts.append(src.code)
        header = self.by_path.get(re.sub(r"\.cpp$", ".h", src.path))
        if header:
            texts.append(header.code)
        t = find_type(texts, ident, function=is_call)
        if (not t or t in GENERIC_TYPES) and not is_call:
            made = self.created_class(src, header, ident)
            if made:
                return made
        return t or ""

    def created_class(self, src, header, ident, depth=0):
        """The class a variable or member holds when the code makes it from a literal component
        identifier ("m_editor = zyl::CreateObject(QStringLiteral("x.Y"))"; the identifier also
        through a constant of the file): the class the registry makes for that identifier."""
        if self._registry is None:
            import datacheck  # late: datacheck reads the classes this module collects
            self._registry = datacheck.Registry(self.root, self.sources, self.classes)
        pattern = re.compile(r"\b" + re.escape(ident) + r"\s*=\s*(?:[\w:]+::)?(?:" + "|".join(CREATORS) +
                             r")\s*(?:<[^>]*>\s*)?\(\s*(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?(" +
                             cxxscan.LITERAL + r"|\w+)")
        found = set()
        for source in (src, header):
            if source is None:
                continue
            # A variable taken over from another ("editor = std::move(m_editor)") holds what
            # the other holds.
            for m in re.finditer(r"\b" + re.escape(ident) + r"\s*(?:=|\{|\()\s*std::move\s*\(\s*(" + IDENT + r")\s*\)",
                                 source.code):
                if m.group(1) != ident and depth < 3:
                    cls = self.created_class(src, header, m.group(1), depth + 1)
                    if cls:
                        found.add(cls)
            for m in pattern.finditer(source.code):
                literal = m.group(2)
                progid = literal if literal is not None else datacheck_constant(source, m.group(1))
                cls = self._registry.class_of(progid) if progid else ""
                if not cls:
                    return ""   # made from something the check cannot read: left to the name alone
                found.add(cls)
        return found.pop() if len(found) == 1 else ""

    def enclosing_class(self, src, pos, func):
        if func is not None:
            outer = [f for f in src.functions if f.start <= func.start and f.end >= func.end and not f.lambda_]
            for f in sorted(outer, key=lambda f: -f.start):
                if f.cls:
                    return f.cls
        # An inline member: the class whose body holds the place.
        best = None
        for m in cxxscan.CLASS_RE.finditer(src.blank):
            if m.start() < pos:
                close = cxxscan.match_close(src.blank, m.end() - 1)
                if close > pos and (best is None or m.start() > best[0]):
                    best = (m.start(), m.group(2))
        return best[1] if best else ""

    # -- calls --

    def scan(self):
        helpers = {}   # (directory, function name) -> list of helper descriptions
        for src in self.sources:
            if src.path in DISPATCH_FILES:
                continue
            for m in CALL_RE.finditer(src.blank):
                kind = m.group(1)
                open_paren = m.end() - 1
                close = cxxscan.match_close(src.blank, open_paren)
                if close < 0:
                    continue
                args = cxxscan.split_args(src.blank, src.code, open_paren, close)
                if len(args) < BY_NAME[kind] or (kind != "CallByName" and len(args) != BY_NAME[kind]):
                    continue
                # A declaration (a type before every parameter) is no call.
                if all(re.match(r"(?:const\s+)?[\w:<>]+\s*[*&]?\s*" + IDENT + r"\s*(=.*)?$", a) and
                       re.match(r"(?:const\s+)?(?:QObject|QVariant|QString|QVariantList)\b", a) for a, _ in args):
                    continue
                self.record(src, m.start(), kind, args[0][0], args[1][0], "", helpers, None)
        # Helpers: a function handing one of its parameters to a by-name call is a by-name call
        # itself wherever it is called with a literal.
        done = set()
        while helpers:
            key, descs = helpers.popitem()
            if key in done:
                continue
            done.add(key)
            folder, name = key
            for src in self.sources:
                if os.path.dirname(src.path) != folder:
                    continue
                for m in re.finditer(r"(?<![\w~])" + re.escape(name) + r"\s*\(", src.blank):
                    open_paren = m.end() - 1
                    if any(f.name == name and not f.lambda_ and src.blank.rfind("(", 0, f.start) == open_paren
                           for f in src.functions):
                        continue
                    close = cxxscan.match_close(src.blank, open_paren)
                    if close < 0:
                        continue
                    before = src.blank[: m.start()].rstrip()
                    word = re.search(r"(\w+)$", before)
                    if word and word.group(1) not in ("return", "else", "case", "throw") and not before.endswith("::"):
                        continue  # a declaration ("QVariant hostValue(const char* name)")
                    if before.endswith("::"):
                        after = src.blank[close + 1 : close + 60]
                        if re.match(r"\s*(const\s*)?(override\s*)?\{", after):
                            continue
                    args = cxxscan.split_args(src.blank, src.code, open_paren, close)
                    for desc in descs:
                        index, receiver, recv_param, via = desc
                        if index >= len(args):
                            continue
                        recv_expr = ""
                        if recv_param is not None and recv_param < len(args):
                            recv_expr = args[recv_param][0]
                        self.record(src, m.start(), name, recv_expr, args[index][0], via, helpers, receiver
                                    if recv_param is None else None)

    def record(self, src, pos, kind, receiver_expr, member_expr, via, helpers, fixed_receiver):
        func = cxxscan.enclosing(src.functions, pos)
        line = src.line(pos)
        names = cxxscan.literal_values(member_expr)
        if names is None:
            ident = cxxscan.unwrap_identifier(member_expr)
            if ident and func is not None and ident in func.params:
                index = func.params.index(ident)
                recv_ident = re.fullmatch(r"(" + IDENT + r")(?:\s*\.\s*(?:data|get)\s*\(\s*\))?", receiver_expr.strip())
                recv_param = None
                if fixed_receiver is None and recv_ident and recv_ident.group(1) in func.params:
                    recv_param = func.params.index(recv_ident.group(1))
                receiver = fixed_receiver if fixed_receiver is not None else (
                    "" if recv_param is not None else self.receiver_class(src, pos, func, receiver_expr))
                hname = func.name
                if not hname:
                    self.dynamic.append((src.path, line, kind))
                    return
                helpers.setdefault((os.path.dirname(src.path), hname), []).append(
                    (index, receiver, recv_param, "%s:%d" % (src.path, line)))
                return
            if ident:
                names = constant_values(src, ident)
            if names is None:
                self.dynamic.append((src.path, line, kind))
                return
        receiver = fixed_receiver if fixed_receiver is not None else self.receiver_class(src, pos, func, receiver_expr)
        self.sites.append(CallSite(src.path, line, kind, names, receiver, via, " ".join(receiver_expr.split())))


# ---- Judging the calls ------------------------------------------------------------------------

def judge(site, name, classes):
    """None when the name is published where the call can reach, else the reason."""
    receiver = site.receiver if site.receiver not in GENERIC_TYPES else ""
    if receiver and receiver in classes.by_name and receiver in classes.product:
        if classes.meta_class(receiver):
            published = classes.published(receiver)
            if name in published:
                return None
            other = [m for m in published if m.lower() == name.lower()]
            if other:
                return "published by %s only as \"%s\"" % (receiver, other[0])
            return "not published by %s (nor its bases)" % receiver
        derived = [d for d in classes.derived(receiver) if classes.meta_class(d)]
        if derived:
            spellings = set()
            for d in derived:
                published = classes.published(d)
                if name in published:
                    return None
                spellings.update(m for m in published if m.lower() == name.lower())
            if spellings:
                return "published by the classes of %s only as \"%s\"" % (receiver, sorted(spellings)[0])
            return "not published by any class implementing %s" % receiver
    spellings = classes.union().get(name.lower())
    if not spellings:
        return "published by no class of the product"
    if name in spellings:
        return None
    return "published only as \"%s\"" % sorted(spellings)[0]


def load(root, qt_include):
    paths = list(cxxscan.walk_sources(root, PRODUCT_FOLDERS, SKIP_DIRS))
    sources = [Source(root, p) for p in paths]
    classes = Classes(sources, qt_include)
    return sources, classes


def check_code(root, qt_include, sources=None, classes=None):
    if sources is None:
        sources, classes = load(root, qt_include)
    scanner = Scanner(root, sources, classes)
    scanner.scan()
    problems = []
    for site in scanner.sites:
        for name in site.names:
            reason = judge(site, name, classes)
            if reason:
                via = " (through %s)" % site.via if site.via else ""
                problems.append("%s:%d: %s \"%s\"%s: %s" % (site.path, site.line, site.kind, name, via, reason))
    return problems, scanner
