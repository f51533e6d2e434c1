"""A small reader of the project's C++ sources: comments and literals, classes and what their
meta-objects publish (Q_INVOKABLE members, public slots, Q_PROPERTYs, class information), the
function definitions around a place, and the arguments of a call.

It reads the code as written, without a compiler: it knows the shapes this project writes and
errs on the side of reporting (a call it cannot read is reported, never passed over).
"""

import os
import re
from dataclasses import dataclass, field

IDENT = r"[A-Za-z_]\w*"


def blank_comments(text):
    """The text with every comment replaced by blanks (newlines kept), literals unchanged."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append(text[i:end])
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    break
                j += 1
            out.append(text[i : j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blank_literals(code):
    """Comment-free code with the contents of string and character literals blanked, so that
    brackets inside them do not count."""
    def repl(m):
        s = m.group(0)
        return s[0] + " " * (len(s) - 2) + s[-1]
    code = re.sub(r'R"([^(\s]*)\((?:.|\n)*?\)\1"', lambda m: "R" + '"' + " " * (len(m.group(0)) - 3) + '"', code)
    return re.sub(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', repl, code)


def match_close(blank, start):
    """Index of the bracket closing the one at `start` (in literal-blanked code), or -1."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    opener = blank[start]
    closer = pairs[opener]
    depth = 0
    for i in range(start, len(blank)):
        c = blank[i]
        if c == opener:
            depth += 1
        elif c == closer:
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_args(blank, code, start, end):
    """The top-level arguments between the brackets at start and end: (text, offset) pairs."""
    args = []
    depth = 0
    piece = start + 1
    for i in range(start + 1, end):
        c = blank[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append((code[piece:i].strip(), piece))
            piece = i + 1
    last = code[piece:end].strip()
    if last or args:
        args.append((last, piece))
    return args


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


STRING_WRAPPERS = ("QStringLiteral", "QLatin1String", "QLatin1StringView", "QString::fromLatin1",
                   "QString::fromUtf8", "QString", "QByteArrayLiteral", "QLatin1Char")


LITERAL = r'u?"((?:[^"\\]|\\.)*)"(?:_s|_L1)?'


def _top_level(expr, char):
    """Index of the first `char` outside brackets (a ":" that is part of "::" never counts)."""
    depth = 0
    for i, c in enumerate(expr):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == char and depth == 0:
            if char == ":" and (expr[i + 1 : i + 2] == ":" or expr[i - 1 : i] == ":"):
                continue
            return i
    return -1


def literal_values(expr):
    """The texts an argument expression names literally: one for a literal, two for a choice
    between two literals (a ? "x" : "y"); None when the argument is not a literal."""
    expr = expr.strip()
    m = re.fullmatch(LITERAL, expr)
    if m:
        return [m.group(1)]
    m = re.fullmatch(r"([\w:]+)\s*\(\s*" + LITERAL + r"\s*\)", expr)
    if m and m.group(1) in STRING_WRAPPERS:
        return [m.group(2)]
    q = _top_level(expr, "?")
    if q >= 0:
        rest = expr[q + 1 :]
        c = _top_level(rest, ":")
        if c >= 0:
            a, b = literal_values(rest[:c]), literal_values(rest[c + 1 :])
            if a is not None and b is not None:
                return a + b
    return None


def unwrap_identifier(expr):
    """The identifier an argument names through a text conversion (QString::fromLatin1(member),
    QLatin1String(name), name), or None."""
    expr = expr.strip()
    while True:
        m = re.fullmatch(r"(?:QString::fromLatin1|QString::fromUtf8|QLatin1String|QLatin1StringView|QString)\s*\((.*)\)", expr)
        if not m:
            break
        expr = m.group(1).strip()
    m = re.fullmatch(r"(" + IDENT + r")(?:\.(?:\w+)\b)?", expr)
    if m:
        return m.group(1)
    return None


# ---- Classes ------------------------------------------------------------------------------

@dataclass
class ClassInfo:
    name: str
    path: str
    line: int
    bases: list
    meta: bool = False                              # Q_OBJECT or Q_GADGET
    members: dict = field(default_factory=dict)     # published name -> kind
    classinfo: dict = field(default_factory=dict)   # Q_CLASSINFO name -> list of texts
    methods: set = field(default_factory=set)       # every method name declared (any access)
    body: str = ""                                  # the class body (comments blanked)


ACCESS_RE = re.compile(r"\b(public|protected|private)\s*(?:(slots|Q_SLOTS)\s*)?:(?!:)|\b(signals|Q_SIGNALS)\s*:(?!:)")
CLASS_RE = re.compile(r"\b(class|struct)\s+(?:[A-Z][A-Z0-9_]*_EXPORT\s+|Q_DECL_\w+\s+)*(" + IDENT + r")\s*(?:final\s*)?(:[^{;()]*)?\{")
PROPERTY_RE = re.compile(r"Q_PROPERTY\s*\(\s*(.+?)\s+\*?\s*(" + IDENT + r")\s+(?:READ|MEMBER|WRITE|BINDABLE)\b", re.S)


def depth_one(blank, start, end):
    """The body between start and end with every nested bracket's content blanked."""
    out = []
    depth = 0
    for i in range(start, end):
        c = blank[i]
        if c == "{":
            depth += 1
            out.append(c if depth == 1 else " ")
        elif c == "}":
            out.append(c if depth == 1 else " ")
            depth -= 1
        else:
            out.append(c if depth == 0 or c == "\n" else " ")
    return "".join(out)


def declared_name(decl):
    """The name a member declaration declares when it is a function, or None."""
    decl = re.sub(r"\b(Q_INVOKABLE|Q_SCRIPTABLE|virtual|static|inline|explicit|constexpr|friend)\b", " ", decl)
    m = re.search(r"(~?" + IDENT + r"|operator\s*\S+?)\s*\(", decl)
    if not m:
        return None
    name = m.group(1)
    if name in ("Q_PROPERTY", "Q_CLASSINFO", "Q_ENUM", "Q_FLAG", "Q_DECLARE_FLAGS", "Q_DISABLE_COPY",
                "Q_DISABLE_COPY_MOVE", "Q_INTERFACES", "Q_PLUGIN_METADATA", "Q_DECLARE_PRIVATE",
                "Q_PRIVATE_SLOT", "Q_ENUMS", "Q_FLAGS", "Q_REVISION", "QT_DEPRECATED_X", "Q_DECL_DEPRECATED_X"):
        return None
    return name


def parse_classes(path, text):
    code = blank_comments(text)
    blank = blank_literals(code)
    classes = []
    for m in CLASS_RE.finditer(blank):
        open_brace = m.end() - 1
        close = match_close(blank, open_brace)
        if close < 0:
            continue
        name = m.group(2)
        bases = []
        if m.group(3):
            for part in m.group(3)[1:].split(","):
                part = re.sub(r"\b(public|protected|private|virtual)\b", " ", part).strip()
                part = re.sub(r"<.*", "", part).strip()
                if part:
                    bases.append(part.split("::")[-1])
        info = ClassInfo(name=name, path=path, line=line_of(text, m.start()), bases=bases)
        body_blank = depth_one(blank, open_brace + 1, close)
        body_code = code[open_brace + 1 : close]
        info.body = body_code
        info.meta = bool(re.search(r"\b(Q_OBJECT|Q_GADGET|Q_GADGET_EXPORT)\b", body_blank))
        default = "private" if m.group(1) == "class" else "public"
        # Access sections.
        sections = []
        pos, access, slots = 0, default, False
        for a in ACCESS_RE.finditer(body_blank):
            sections.append((pos, a.start(), access, slots))
            if a.group(3):
                access, slots = "signals", False
            else:
                access, slots = a.group(1), bool(a.group(2))
            pos = a.end()
        sections.append((pos, len(body_blank), access, slots))
        for start, end, access, slots in sections:
            part_blank = body_blank[start:end]
            part_code = body_code[start:end]
            for p in PROPERTY_RE.finditer(part_code):
                info.members.setdefault(p.group(2), "property")
            for ci in re.finditer(r"Q_CLASSINFO\s*\(\s*\"(\w+)\"\s*,((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*\)", part_code):
                texts = "".join(re.findall(r"\"((?:[^\"\\]|\\.)*)\"", ci.group(2)))
                info.classinfo.setdefault(ci.group(1), []).append(texts)
            # Declarations: pieces ended by ";" or a body's "}" at depth one.
            for decl in re.split(r"[;{}]", part_blank):
                if "(" not in decl:
                    continue
                if re.search(r"\bQ_PROPERTY\b|\bQ_CLASSINFO\b", decl) and not re.search(r"\bQ_INVOKABLE\b", decl):
                    # A macro line may precede a declaration in the same piece.
                    decl = re.sub(r"Q_(PROPERTY|CLASSINFO)\s*\([^)]*\)", " ", decl)
                    if "(" not in decl:
                        continue
                name = declared_name(decl)
                if not name or name == info.name or name.startswith("~") or name.startswith("operator"):
                    continue
                info.methods.add(name)
                if access == "public" and (slots or re.search(r"\bQ_INVOKABLE\b", decl)):
                    info.members.setdefault(name, "slot" if slots else "invokable")
        classes.append(info)
    return classes


# ---- Macros -------------------------------------------------------------------------------

DEFINE_RE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(" + IDENT + r")\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*)", re.M)


def collect_macros(text):
    """The function-like macros a header defines: name -> (parameters, body)."""
    macros = {}
    for m in DEFINE_RE.finditer(blank_comments(text)):
        params = [p.strip() for p in m.group(2).split(",") if p.strip()]
        body = m.group(3).replace("\\\n", " ")
        macros[m.group(1)] = (params, body)
    return macros


def expand_macros(text, macros, depth=0):
    """The text with the invocations of the given macros expanded (preprocessor lines blanked)."""
    if not macros or depth > 4:
        return text
    text = re.sub(r"^[ \t]*#[ \t]*define(?:[^\n]*\\\n)*[^\n]*", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.M)
    pattern = re.compile(r"\b(" + "|".join(map(re.escape, macros)) + r")\s*\(")
    out = []
    pos = 0
    blank = blank_literals(blank_comments(text))
    for m in pattern.finditer(blank):
        if m.start() < pos:
            continue
        close = match_close(blank, m.end() - 1)
        if close < 0:
            continue
        params, body = macros[m.group(1)]
        args = [a for a, _ in split_args(blank, text, m.end() - 1, close)]
        expansion = body
        for p, a in zip(params, args):
            expansion = re.sub(r"\b" + re.escape(p) + r"\b", lambda _m, a=a: a, expansion)
        out.append(text[pos : m.start()])
        out.append(expand_macros(expansion, macros, depth + 1))
        pos = close + 1
    out.append(text[pos:])
    return "".join(out)


# ---- Functions ----------------------------------------------------------------------------

@dataclass
class Function:
    name: str          # the function's name, or the variable a lambda is assigned to
    cls: str           # the class of a member function ("" otherwise)
    params: list       # parameter names, in order
    param_types: list  # parameter types as written
    start: int         # its body: from "{" ...
    end: int           # ... to "}"
    lambda_: bool = False


KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "noexcept",
            "static_assert", "Q_FOREACH", "foreach", "defined", "throw"}


def parse_params(params_text):
    names, types = [], []
    depth = 0
    pieces, cur = [], ""
    for c in params_text:
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        if c == "," and depth == 0:
            pieces.append(cur)
            cur = ""
        else:
            cur += c
    if cur.strip():
        pieces.append(cur)
    for p in pieces:
        p = p.split("=")[0].strip()
        m = re.search(r"(" + IDENT + r")\s*(\[\s*\])?$", p)
        if m and p[: m.start()].strip():
            names.append(m.group(1))
            types.append(p[: m.start()].strip())
        else:
            names.append("")
            types.append(p)
    return names, types


def parse_functions(code, blank):
    """The function bodies of a source (member functions, free functions, lambdas)."""
    functions = []
    for i, c in enumerate(blank):
        if c != "{":
            continue
        j = i - 1
        # Skip qualifiers between ")" and "{".
        head = blank[max(0, i - 300) : i]
        m = re.search(r"\)\s*(?:const\s*)?(?:mutable\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:->\s*[\w:<>*&\s]+?)?\s*$", head)
        if not m:
            continue
        close_paren = max(0, i - 300) + m.start()
        # Find the matching "(".
        depth = 0
        k = close_paren
        while k >= 0:
            if blank[k] == ")":
                depth += 1
            elif blank[k] == "(":
                depth -= 1
                if depth == 0:
                    break
            k -= 1
        if k < 0:
            continue
        before = blank[max(0, k - 200) : k]
        end = match_close(blank, i)
        if end < 0:
            continue
        params_text = code[k + 1 : close_paren]
        # A constructor's initialiser list: "Class::Class(...) : a(b), c(d) {" ends with ")" too.
        nm = re.search(r"(" + IDENT + r"(?:\s*::\s*~?" + IDENT + r")*)\s*$", before)
        if before.rstrip().endswith("]"):
            # A lambda: the variable it is assigned to, when there is one.
            lb = before.rstrip()
            depth = 0
            q = len(lb) - 1
            while q >= 0:
                if lb[q] == "]":
                    depth += 1
                elif lb[q] == "[":
                    depth -= 1
                    if depth == 0:
                        break
                q -= 1
            assign = re.search(r"(" + IDENT + r")\s*=\s*$", lb[:q])
            names, types = parse_params(params_text)
            functions.append(Function(assign.group(1) if assign else "", "", names, types, i, end, True))
            continue
        if not nm:
            continue
        qualified = re.sub(r"\s+", "", nm.group(1))
        parts = qualified.split("::")
        name = parts[-1]
        if name in KEYWORDS:
            continue
        # A call inside an initialiser list ("m_x(y) {") is not a definition: the word before
        # the name is a type, "::" or nothing at the start of a line.
        pre = before[: nm.start()].rstrip()
        if pre.endswith((",", ":")) and not pre.endswith("::"):
            # Could be an initialiser list entry: find the real definition further back.
            continue
        names, types = parse_params(params_text)
        cls = parts[-2] if len(parts) >= 2 else ""
        functions.append(Function(name, cls, names, types, i, end))
    return functions


def enclosing(functions, pos, want_lambda=True):
    best = None
    for f in functions:
        if f.start < pos < f.end and (want_lambda or not f.lambda_):
            if best is None or f.start > best.start:
                best = f
    return best


def read_source(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        return handle.read()


def walk_sources(root, folders, skip_dirs):
    for folder in folders:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d not in skip_dirs and not d.startswith("build"))
            for f in sorted(filenames):
                if f.endswith((".h", ".cpp", ".hpp")):
                    yield os.path.join(dirpath, f)
