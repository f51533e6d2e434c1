#!/usr/bin/env python3
"""The calls by a literal member name that remain in the product's code, against their list.

A call by a literal name is zyl::CallByName(receiver, "Member", ...), zyl::GetProperty(receiver,
"Member") or zyl::SetProperty(receiver, "Member", value) (the name written as
QStringLiteral("..."), QLatin1String("..."), u"..." or "...") in the product's folders, tests,
test support, benchmarks and fuzzers aside. Calls to one of our interfaces go through the
interface (zyl::objectAs, zyl::createObjectAs, qobject_cast) instead; what is left is listed,
in docs/ARCHITECTURE.md between the two markers below, grouped by the kind of receiver, each
member with its own reason (bynamereasons.py); a call to a member without one fails the check.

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

import bynamereasons  # noqa: E402
import cxxscan  # noqa: E402

PRODUCT_FOLDERS = ("platform", "interfaces", "components", "shared", "client", "library", "tools")
SKIP_DIRS = {"tests", "testing", "fuzz", "e2e", "seed", ".git"}
# The dispatcher itself hands on names it was given.
SKIP_FILES = {"platform/Dispatch.h", "platform/Dispatch.cpp"}
LIST_FILE = "docs/ARCHITECTURE.md"
BEGIN = "<!-- by-name-calls: begin -->"
END = "<!-- by-name-calls: end -->"
CALL_RE = re.compile(r"(?<![\w.>])(?:zyl::)?(?:CallByName|GetProperty|SetProperty)\s*\(")
LITERAL_RE = re.compile(
    r'^\s*(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8|QString)?'
    r'\s*\(?\s*u?"([A-Za-z_][A-Za-z0-9_]*)"\s*\)?\s*$')

# Why each member is still called by its name, by the kind of receiver. A call's reason is the
# one of its file and member, else of its file, else of its member; the keys of REASONS are the
# list's groups, in order. A member named nowhere below falls to "late".
REASONS = OrderedDict([
    ("helper", "the fallback of a typed helper (`zyl::hostRequest`, `hostSharedRes`, `hostObjDef`, "
               "`hostUserName`, `hostUserType`, `hostProjectID`, `hostAuth`, `hostWorkDirForEdit`, "
               "`hostEditedFiles`, `PluginCaller`, `handCallingClass`, `handHostAndComm`, "
               "`commResponse`): the object lacks the interface, a script's object or a component of "
               "another maker, and answers the member by name"),
    ("remote", "a typed proxy's forwarding (shared/proxies/TypedProxies.cpp): the member of an "
               "object in another program (a Host, the main program's application object and "
               "workspace manager, the task list's object), called by its name on the bus"),
    ("container", "a property-pane tab and its container, a dialog host and its page, a wizard and "
                  "its step page: each holds the other as any object, the tab, page or step being "
                  "the component that the space's settings, the dialog's section or the wizard's "
                  "steps name"),
    ("host", "a member of the Host that the host contract does not hold: the Host is one of several "
             "classes (the main program's clsHostServices, the host-services component of the other "
             "programs, another program's Host) and only some of them offer it"),
    ("caller", "a member of the object that handed itself as the `CallingClass` (the workspace, its "
               "main pane, a simple-links tab, the provider tab): the plug-in or dialog is handed any "
               "of them and asks what that one offers"),
    ("uidef", "the UI definition, view type and grids a workspace hands out: classes of the core "
              "and interface libraries, which each deliverable links its own copy of, so another "
              "deliverable's object cannot be cast to the caller's class"),
    ("request", "helper builders of the host's request builder that its interface `IclsRequest` "
                "does not declare (the builder is handed as any object and may be another "
                "program's)"),
    ("attrsreply", "the reply object of the attributes control's last action (its `clsResponse`, "
                   "inside the control's plug-in), read by the dialogs of other plug-ins"),
    ("toolbars", "the tool-bar control of the window a workspace sits in, and its tools and "
                 "combos, which the workspace reaches through its holders as any object"),
    ("workspace", "members of a workspace control that `IWorkspaceControl` does not hold: a control "
                  "of another add-in may lack them, and the caller skips it"),
    ("collection", "a collection handed as any object (the workspace's roots, `cKeysValues`, the "
                   "objects a dialog hands back), whose class lives in another deliverable: its "
                   "`Count` and `Item` by name, as VB's default members"),
    ("component", "a component made by identifier for one command, without an interface of ours: "
                  "each member is called at one place"),
    ("outside", "the member belongs to a component outside this project (no interface of ours)"),
    ("resources", "the resource texts (`strResString`, `LoadResFile`) of the shared-resource "
                  "objects that hosts hand out as any object"),
    ("late", "the receiver is one of our forms, tabs, controls, dialogs or components that its "
             "caller holds as any object (the system late-binds these)"),
])
MEMBER_REASON = {
    "strResString": "resources",
    "LoadResFile": "resources",
}
for _reason, _members in {
    "host": "AskSaveSpace ChangeProject DefaultTemplate DBConnoonection OpenChildInNewWS RefreshInterval "
            "RefreshIntervalUnit RequestChild FullRefresh SupplierPartNo objUI_Def ActiveWorkspace PortNumber "
            "ServerName",
    "caller": "getKeysForObject getValuesFromTree proposedOrderId getValueFromMainTreeByKey getValuesFromGrid "
              "layouChanged ManufacturerClick ManufacturerChangeSelected ApprovedSupplier mXmlSection SpaceObject "
              "MainPane MainType AddSourceToCollection VisibleComponent",
    "container": "Init printGrid PageInit DialogReady wizardPageInit wizardPageReady wizardPageRefresh "
                 "ControlDataAsArray clearme FillValuesForUpdate ParentKeys ParentValues ParentType Cbars Tabs "
                 "SelectedTab SelectedTabType arrVisibleTabs ComponantKey internalName cacheFilePrefix",
    "uidef": "getFieldsForRequest GetAttributeValuesCol GetLinkAttributeValuesCol GetUIAttributeValue "
             "GetUILinkAttributeValue XmlString getLinkedObjectCriteria ViewID ColIndex ColHidden ColSort "
             "ColWidth TextMatrix Rows FixedRows",
    "request": "getObjByKeysValuesAndArrayAsXml getObjectsXmlForCreateLink2 getObjectsXmlForCreateRefLink "
               "getObjectsXmlForQueryByKeys getObjectsXmlForQueryByKeysAndConditions getChangeEffectiveDateEORequest "
               "getLinkLocalAlternateRequest",
    "attrsreply": "ResultCode strResult",
    "toolbars": "Tools Enabled ComboBox ListIndex AddItem Clear STYLE ID State Tag SSActiveToolBars objectType "
                "PopupMenu",
    "collection": "Count Item",
    "workspace": "ChangedObjects MarkOutOfDate RefreshWorkSpace SaveSpaceData SetNewSpaceParameters "
                 "dtmEffectiveDateAsString",
    "component": "ShowClassify ShowDirectLink ShowManualCheckOut GetManualCheckOutResult ShowComplexUnit SendToERP "
                 "showExport ShowMe Show ShowAddToCollection copyBom EoDetachObjFromSingleStep Edit CompleteEdit "
                 "GetAttributeValue ViewInBrowser EditFileDlg ViewFileDlg closeAddin MarkFoundRows SelectUOM Convert "
                 "GetGridlinkMetadata getObjectFieldsIncludeVirtual getObjectFields IAuthorization_Authorize GetTrace "
                 "Criteria Apply Objects SelectObject SetField SetOperator SetValue SetActionSwitch UserAction "
                 "colSelectedObjects colValues arrKeys Keys Values Workspace hWnd lastError LastResult MethodBuffer "
                 "GetValueByKey getData DiffNode Version Description OpenWorkspace CloseMainFrame MainFrame",
}.items():
    for _member in _members.split():
        MEMBER_REASON[_member] = _reason
# The typed proxies hand each member to the call by name under the member's own name.
FORWARDING_FILES = {"shared/proxies/TypedProxies.cpp"}
FORWARD_RE = re.compile(r"(?<![\w.>])forward\s*\(")
FILE_REASON = {
    "shared/proxies/TypedProxies.cpp": "remote",
    "interfaces/IHostServices.h": "helper",
    "interfaces/IHostedComponent.h": "helper",
    "shared/core/CommResponse.h": "helper",
    "tools/libhost/ProviderMenu.cpp": "container",
    "library/src/zyldialog/frmDialog.cpp": "container",
    "components/zylgenproperty/ctlgenproperty.cpp": "container",
}
# Members whose reason depends on the receiver at that file.
FILE_MEMBER_REASON = {
    ("client/src/zyl/clsHostServices.cpp", "ChangeProject"): "component",
    ("components/zylfuncprov/FuncProv.cpp", "Host"): "container",
    ("components/zylfuncprov/FuncProv.cpp", "Buffer"): "container",
    ("components/zylfuncprov/FuncProv.cpp", "CloseMe"): "container",
    ("client/src/zylsimplelinks/ctlSimpleLinks_Steps.cpp", "CloseMe"): "component",
    ("client/src/zylprov/ctlProvider.cpp", "Comm"): "container",
    ("client/src/zylsimplelinks/ctlSimpleLinks.cpp", "Comm"): "container",
    ("client/src/zylsp/ctlWorkspace_Properties.cpp", "Comm"): "component",
    ("library/src/zyldialog/clsdialog.cpp", "Comm"): "caller",
    ("components/zylfunctoolkit/clsFuncToolkit.cpp", "Comm"): "caller",
    ("client/src/zyl/MainFrame_Query.cpp", "Host"): "component",
    ("client/src/zylsp/ctlWorkspace_Commands.cpp", "IsDirty"): "container",
    ("client/src/zylsp/ctlWorkspace_PropPane.cpp", "Visible"): "container",
    ("client/src/zylsp/ctlWorkspace_Save.cpp", "Visible"): "container",
    ("client/src/zylsp/ctlWorkspace_Panes.cpp", "Visible"): "toolbars",
    ("client/src/zylsp/ctlWorkspace_ToolBars.cpp", "ObjectType"): "toolbars",
    ("client/src/zylsp/ctlWorkspace_Customize.cpp", "ObjectType"): "component",
    ("client/src/zylsp/ctlWorkspace_NewLinked.cpp", "ObjectType"): "component",
    ("client/src/zyltasklist/clsDelegate.cpp", "Params"): "component",
    ("client/src/zyltasklist/clsDelegate.cpp", "load"): "component",
    ("client/src/zylsp/ctlWorkspace_Workflow.cpp", "LastActionResponse"): "attrsreply",
    ("client/src/zylsp/ctlWorkspace_Workflow.cpp", "ObjectKeys"): "attrsreply",
    ("client/src/zylsp/ctlWorkspace_Workflow.cpp", "ObjectValues"): "attrsreply",
    ("client/src/zylsp/ctlWorkspace_Properties.cpp", "KEY"): "component",
    ("client/src/zyl/clsAddinManager.cpp", "SpaceType"): "workspace",
    ("shared/core/ModGeneral.cpp", "Item"): "toolbars",
    ("shared/core/ModGeneral.cpp", "Count"): "toolbars",
    ("client/src/zylsp/ctlWorkspace_Commands.cpp", "Item"): "toolbars",
    ("client/src/zylsp/ctlWorkspace_Commands.cpp", "Count"): "toolbars",
    ("client/src/zylsp/ctlMainPane.cpp", "Item"): "uidef",
    ("library/src/zylfind/frmFind.cpp", "Caption"): "component",
    ("library/src/zylattrscontrol/clsAttributes.cpp", "Visible"): "component",
    ("library/src/zylattrscontrol/clsAttributes.cpp", "Key"): "component",
    ("components/zylfuncbp/EoEffectiveDate.cpp", "Response"): "caller",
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
    return (FILE_MEMBER_REASON.get((path, member)) or FILE_REASON.get(path) or MEMBER_REASON.get(member)
            or "late")


def render(calls):
    lines = [BEGIN, "", "%d calls by a literal name, by the kind of receiver; each line a member, then the files "
             "that call it and how often, and under it the member's own reason (`scripts/by-name-calls --write` "
             "writes this list from the code and tools/namecheck/bynamereasons.py)." % sum(calls.values()), ""]
    for key, text in REASONS.items():
        members = {}
        for (path, member), count in calls.items():
            if reason_of(path, member) == key:
                members.setdefault(member, []).append((path, count))
        if not members:
            continue
        lines.append("- Receiver: %s." % text)
        for member in sorted(members, key=lambda m: (m.lower(), m)):
            where = ", ".join("%s %d" % (p, c) for p, c in sorted(members[member]))
            lines.append("  - `%s`: %s" % (member, where))
            whys = []
            for p, _ in sorted(members[member]):
                why = bynamereasons.reason(p, member) or "no reason given"
                if why not in whys:
                    whys.append(why)
            lines.append("    Why: %s." % "; ".join(whys))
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
    for (path, member) in sorted(calls):
        if not bynamereasons.reason(path, member):
            print("%s: calls %s by its literal name with no reason of its own: give it one in "
                  "tools/namecheck/bynamereasons.py, or call it through its interface" % (path, member))
            problems += 1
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
