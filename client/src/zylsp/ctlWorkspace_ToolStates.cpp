// ctlWorkspace: tool states. Which tools a user may click follows the workspace's state
// (nothing selected, one row, several rows, a command in progress), the selected object's
// status and class, the workspace mode, the user's type and the authorization rules. The
// per-tool rules are the command-bar wrapper's (clsCbarsWrapper); attached workspaces and
// modification spaces walk the tables themselves. A tool the tool bar lacks (error 40002) is
// passed over statement by statement, so one tool does not stop the others.
//
// The authorization only shapes the interface; the server checks every request itself.

#include "ctlWorkspace.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "modToolTables.h"

#include "clsCbarsWrapper.h"
#include "clsClipboard.h"

#include "ModGeneral.h"
#include "modOleDragDrop.h"
#include "modUserText.h"

#include "IAuthorization.h"
#include "ICommandBars.h"

#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "ResourceTexts.h"

#include <QSet>
#include <QWidget>

#include <functional>

namespace zylsp {

namespace {

// Runs one statement; the tool bar's "tool not found" skips it, with a log line; other errors
// go on to the procedure's trap.
void toolStatement(const char* place, const std::function<void()>& statement) {
    try {
        statement();
    } catch (const zyl::VbError& e) {
        if (e.number() == zyl::err::ToolNotFound) {
            zyl::logSkippedStep(zyl::lcWorkspace(), place, QStringLiteral("a tool statement"), e);
            return;
        }
        throw;
    }
}

IActiveTool* stateTool(IActiveToolBars* bars, const QString& id) {
    return bars->allTools()->tool(id);
}

// The authorization object of the Host; nullptr when there is none (every guarded tool is
// then disabled: fail closed).
IAuthorization* stateAuthorization(QObject* host) {
    if (!host)
        return nullptr;
    try {
        return qobject_cast<IAuthorization*>(zyl::hostAuth(host));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:ToggleMainState", QStringLiteral("the authorization object"));
        return nullptr;
    }
}

// What the object clipboard holds, as the link tools read it.
struct ToolSource {
    QString type;       // the source's object type; empty without one
    bool copy = false;  // put there by Copy: pasted, never linked
    bool keyword = false;
    QString shown;      // the source's first object as a sentence names it ("subcontractor SC-01")
};

ToolSource readToolSource() {
    ToolSource source;
    clsClipboard clipboard;
    QString format;
    if (!clipboard.GetClipboardFormat(format))
        return source;
    if (format == QLatin1String("ZYL_KEYWORD")) {
        source.keyword = true;
        return source;
    }
    QString type, status;
    if (clipboard.ParseFormatName(QString(), format, type, status)) {
        source.copy = true;
        return source;
    }
    source.type = type;
    try {
        QString payload;
        clipboard.GetClipboardObjects(payload, format);
        QVariant keyNames;
        zyl::Collection values;
        QString payloadType;
        modOleDragDrop::GetObjectsFromXML(payload, keyNames, values, payloadType);
        if (!payloadType.isEmpty())
            source.type = payloadType;
        const QStringList keys = values.Count() >= 1 && zyl::IsArray(values.item(1)) ? zyl::toArray(values.item(1)).toStringList()
                                                                                    : QStringList();
        source.shown = modUserText::ObjectText(source.type, keys);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:linkSourceToolStates", QStringLiteral("the source's keys"), e);
        source.shown = modUserText::TypeCaption(source.type).toLower();
    }
    return source;
}

// The four partner commands and the object type each links.
struct PartnerTool {
    const char* id;
    const char* type;
};
const PartnerTool kPartnerTools[] = {{"ID_Lnk_Manufacturer", "MANUFACTURERS"},
                                     {"ID_Lnk_Customer", "CUSTOMER"},
                                     {"ID_Lnk_Supplier", "SUPPLIER"},
                                     {"ID_Lnk_SubContractor", "SUB_CONTRACTOR"}};

}  // namespace

// The partner command that links a source of that type ("" for a type that is no partner).
QString ctlWorkspace::partnerToolFor(const QString& type) {
    for (const PartnerTool& tool : kPartnerTools)
        if (type == QLatin1String(tool.type))
            return QString::fromLatin1(tool.id);
    return QString();
}

// Deviation: besides the tables, the clipboard decides these tools. The link commands that
// link the object clipboard's source to the chosen row end without a word when the clipboard
// holds no source, or a copy (which is for pasting, not for linking), or a source of a type
// they do not link: each partner command links exactly the partner its caption names (a
// manufacturer, a customer, a supplier, a subcontractor), where all four once linked any
// partner by the source's type, so that "as manufacturer" made a subcontractor link; the
// child, reference, material and local-alternate commands link no partner; "as child" links a
// child of the window's own type (a source of another type, which it linked as a reference
// under its caption, is left to "as reference"); "as material" links a material; a local
// alternate is an item; a global alternate an item or a material. So each is offered only while the
// clipboard holds a source it links, never waits for a click that nothing answers, and a
// refused one says why in its tip (shown in the menu too). "Associate selected keyword"
// likewise needs a keyword taken from a keywords tab. Linking as a reference (and as a child,
// which makes a source of another type a reference) needs a reference link between the
// selected row's type and the source's type in the object definitions: without it the server
// refuses the link, so the command is not offered.
void ctlWorkspace::linkSourceToolStates() {
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (!bars)
        return;
    const ToolSource source = readToolSource();
    const QString spaceObject = SpaceObject();
    const QString type = source.type;
    const bool partner = !partnerToolFor(type).isEmpty();
    const bool object = !type.isEmpty() && !partner;
    const bool reference = object && hasReferenceLinkTo(type);
    // Why a command does not link this source ("" when it does): no source, a copy, a
    // partner (which its own command links), or `other` for an object of a kind it does not
    // take.
    const auto refused = [&](bool takes, const QString& other) -> QString {
        if (takes)
            return QString();
        if (source.copy)
            return strResString2(QStringLiteral("MSG_LINK_TOOL_COPY"));
        if (type.isEmpty())
            return strResString2(QStringLiteral("MSG_LINK_TOOL_NO_SOURCE"));
        if (partner)
            return strResString2(QStringLiteral("MSG_LINK_TOOL_PARTNER_SOURCE"), {source.shown, ownToolTip(partnerToolFor(type))});
        return other;
    };
    const auto notA = [&](const char* what) {
        return strResString2(QStringLiteral("MSG_LINK_TOOL_OTHER_SOURCE"), {source.shown, strResString2(QString::fromLatin1(what))});
    };
    const QString noReference =
        strResString2(QStringLiteral("MSG_LINK_TOOL_NO_REFERENCE"), {modUserText::TypeCaption(spaceObject).toLower(), source.shown});
    const bool item = type == QLatin1String("ITEM");
    struct Rule {
        QString id;
        QString reason;
    };
    // An object is linked from the chosen row, which must be in work for that.
    const QString frozen = object ? rowTakesNoNewLinks() : QString();
    const auto fromRow = [&](const QString& reason) { return reason.isEmpty() ? frozen : reason; };
    QList<Rule> rules{
        {QStringLiteral("ID_Lnk_SelSrc_AsChild"),
         fromRow(refused(type == spaceObject && object,
                         reference ? strResString2(QStringLiteral("MSG_LINK_TOOL_PARTNER_SOURCE"),
                                                   {source.shown, ownToolTip(QStringLiteral("ID_Lnk_SelSrc_AsRef"))})
                                   : noReference))},
        {QStringLiteral("ID_Lnk_SelSrc_AsRef"), fromRow(refused(reference, noReference))},
        {QStringLiteral("ID_Lnk_SelSrc_AsAttach"), fromRow(refused(object, QString()))},
        {QStringLiteral("ID_Lnk_SelSrc_AsMaterial"),
         fromRow(refused(type == QLatin1String("MATERIAL"), notA("LBL_LINK_TOOL_A_MATERIAL")))},
        {QStringLiteral("ID_Lnk_SelSrc_AsLocal_Alter"), refused(item, notA("LBL_LINK_TOOL_AN_ITEM"))},
        {QStringLiteral("ID_Lnk_SelSrc_AsGlobal_Alter"),
         refused(item || type == QLatin1String("MATERIAL"), notA("LBL_LINK_TOOL_AN_ITEM_OR_MATERIAL"))},
    };
    for (const PartnerTool& tool : kPartnerTools)
        rules.append({QString::fromLatin1(tool.id),
                      refused(type == QLatin1String(tool.type), notA(("LBL_LINK_TOOL_A_" + QByteArray(tool.type)).constData()))});
    rules.append({QStringLiteral("ID_Associate_Selected_Keyword"),
                  source.keyword ? QString() : strResString2(QStringLiteral("MSG_LINK_TOOL_NO_KEYWORD"))});
    for (const Rule& rule : rules) {
        const QString& name = rule.id;
        if (!bars->allTools()->Exists(name))
            continue;
        try {
            IActiveTool* tool = bars->allTools()->tool(name);
            if (!rule.reason.isEmpty())
                tool->setEnabled(false);
            showToolReason(tool, name, tool->Enabled() ? QString() : rule.reason);
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:linkSourceToolStates", name, e);
        }
    }
}

// Paste makes copies of what Copy put on the clipboard, of this workspace's object type, in a
// collection or a structure; it ends without a word on anything else (no copy, a copy of
// another type, a multi-object tree): so it is offered only where it can paste. In a structure
// the copies go below the one chosen row (or become the root of an empty one), so there it is
// not offered with several rows chosen.
// "Paste as link" (AddSourceAsParent) hands whatever objects the clipboard holds, copied or
// selected as the source, to the main pane as if they were dropped on the chosen row (linked
// to it, or the root or members of an empty workspace); "Add the clipboard's objects"
// (AddSourceToCollection) lists them in a collection (or as the root of an empty structure).
// Both need objects on the clipboard (a keyword is none) and a collection or a structure, and
// are offered only then.
// Deviation: a row whose revision is not in work takes no new link (the server refuses it),
// so neither pasting copies below it nor pasting as a link to it is offered there (a
// partner, which is linked to the item's master, excepted); the tip says why. Both asked for
// find number and quantity first and were refused after.
void ctlWorkspace::clipboardToolStates(const QString& selection) {
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (!bars)
        return;
    clsClipboard clipboard;
    QString format, type, status;
    const bool present = clipboard.GetClipboardFormat(format) && format != QLatin1String("ZYL_KEYWORD");
    const bool copy = present && clipboard.ParseFormatName(QString(), format, type, status);
    const QString mainType = MainType();
    const bool treeEmpty = m_mainPane->TreeIsEmpty();
    const bool collection = mainType == QLatin1String("COLLECTION");
    const bool structure = mainType == QLatin1String("STRUCTURE");
    const bool oneTarget = treeEmpty || selection == QLatin1String("ROW_SELECTED");
    const QString frozen = treeEmpty || partnerToolFor(type).isEmpty() ? rowTakesNoNewLinks() : QString();
    struct Rule {
        const char* id;
        bool offered;
        QString reason;
    };
    const Rule rules[] = {
        {"ID_Paste", copy && type == SpaceObject() && (collection || (structure && oneTarget)),
         structure && !treeEmpty ? frozen : QString()},
        {"ID_Add_Source_As_Parent", present && (collection || structure) && oneTarget, treeEmpty ? QString() : frozen},
        {"ID_Add_Source", present && (collection || treeEmpty), QString()},
    };
    for (const Rule& rule : rules) {
        const QString name = QString::fromLatin1(rule.id);
        if (!bars->allTools()->Exists(name))
            continue;
        try {
            IActiveTool* tool = bars->allTools()->tool(name);
            if (!rule.offered || !rule.reason.isEmpty())
                tool->setEnabled(false);
            showToolReason(tool, name, rule.offered && !tool->Enabled() ? rule.reason : QString());
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:clipboardToolStates", name, e);
        }
    }
}

// Why the chosen row takes no new link from it ("" when it does): its revision is released,
// under change or obsolete (the server changes the links of a revision in work only). A row
// without a status (an order, a partner) takes links as the server says.
QString ctlWorkspace::rowTakesNoNewLinks() {
    try {
        if (!mainRowSelectedForTools() || !m_mainPane->hasTreeField(QStringLiteral("STATUS")))
            return QString();
        QString scratch;
        const QString status = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("STATUS"), scratch);
        static const QStringList frozen{QStringLiteral("RELEASED"), QStringLiteral("UNDER_CHANGE"), QStringLiteral("OBSOLETE")};
        if (!frozen.contains(status))
            return QString();
        const int row = m_mainPane->TreeExplorer()->model()->Row();
        return strResString2(QStringLiteral("MSG_LINK_TOOL_NOT_IN_WORK"), {rowAsText(row), statusInSentence(status)});
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:rowTakesNoNewLinks", QStringLiteral("the row's revision"), e);
        return QString();
    }
}

// Deviation: Send to ERP sends released or obsolete items, materials and formulas only, and
// refused any other revision after it was chosen: on one chosen row in work (or under change)
// it is disabled, its tip saying why. With several rows chosen the command itself says which
// cannot go.
void ctlWorkspace::sendToolStates(const QString& selection) {
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    const QString id = QStringLiteral("ID_Send_To_ERP");
    if (!bars || !bars->allTools()->Exists(id))
        return;
    QString reason;
    try {
        const QString object = SpaceObject();
        const bool tested = object == QLatin1String("ITEM") || object == QLatin1String("MATERIAL") || object == QLatin1String("FORMULA");
        if (tested && selection == QLatin1String("ROW_SELECTED") && mainRowSelectedForTools() &&
            m_mainPane->hasTreeField(QStringLiteral("STATUS"))) {
            QString scratch;
            const QString status = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("STATUS"), scratch);
            if (status == QLatin1String("UNDEFINED") || status == QLatin1String("UNDER_CHANGE"))
                reason = strResString2(QStringLiteral("MSG_SEND_TOOL_ONLY_RELEASED"),
                                       {rowAsText(m_mainPane->TreeExplorer()->model()->Row()), statusInSentence(status)});
        }
        IActiveTool* tool = bars->allTools()->tool(id);
        if (!reason.isEmpty())
            tool->setEnabled(false);
        showToolReason(tool, id, tool->Enabled() ? QString() : reason);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:sendToolStates", id, e);
    }
}

// A status as a sentence reads it: its caption, in small letters ("released", "in work").
QString ctlWorkspace::statusInSentence(const QString& status) {
    QString shown = modUserText::ValueCaption(SpaceObject() + QStringLiteral(".STATUS"), status);
    if (shown.isEmpty())
        return status;
    shown[0] = shown[0].toLower();
    return shown;
}

namespace {

// "Remove from the collection" takes rows out of a collection's list of objects; a structure
// shows what its root holds, where the command removed nothing (or, on the root, emptied the
// window): it is offered in collections only.
void disableCollectionRemovalOutsideCollections(IActiveToolBars* bars, const QString& mainType) {
    const QString id = QStringLiteral("ID_Remove_From_Collection");
    if (bars && mainType != QLatin1String("COLLECTION") && bars->allTools()->Exists(id))
        bars->allTools()->tool(id)->setEnabled(false);
}

}  // namespace

// Deviation: the commands of the order menu follow the order in the current row and the user,
// as the server takes them (docs/PROTOCOL.md, "The order as a whole"). The tables and the
// authorization decide by the user's type and the order's status, and the shipped rules allow
// every command on every order to all but viewers: Initiate stood enabled on an order in
// progress, Suspend and Complete on another user's order, Resume on one that was never held,
// and Approve and Reject in an order workspace, where they answer nothing (they answer a task
// for the items or documents of an attached workspace; "the object type EO has no two keys").
// Each ended in a refusal. Now each is disabled where it cannot apply, and its tip (shown also
// in the menu) says why in one sentence. The author and the responsible are read from the
// tree's columns; a tree without them leaves that rule to the server.
QString ctlWorkspace::orderToolReason(const QString& strToolId) {
    const auto has = [this](const char* field) { return m_mainPane->hasTreeField(QString::fromLatin1(field)); };
    const auto value = [this](const char* field) {
        QString scratch;
        return m_mainPane->getValueFromMainTreeByKey(QString::fromLatin1(field), scratch);
    };
    const bool answer = strToolId == QLatin1String("ID_Approve") || strToolId == QLatin1String("ID_Reject");
    if (answer)
        return strResString2(QStringLiteral("MSG_EO_TOOL_ANSWER_IN_TASK_LIST"));
    const QString eoId = mainRowSelectedForTools() && has("EO_ID") ? value("EO_ID") : QString();
    if (eoId.isEmpty())
        return strResString2(QStringLiteral("MSG_EO_TOOL_CHOOSE_ORDER"));
    const QString status = has("STATUS") ? value("STATUS") : QString();
    QString shownStatus = modUserText::ValueCaption(SpaceObject() + QStringLiteral(".STATUS"), status);
    if (!shownStatus.isEmpty())
        shownStatus[0] = shownStatus[0].toLower();  // "in progress", within the sentence
    const bool closed = status == QLatin1String("COMPLETED") || status == QLatin1String("CANCELLED");
    struct Rule {
        const char* tool;
        const char* statuses;  // the states it applies to ("" any that is not closed)
        const char* stateKey;  // the reason when the state does not fit
        bool owner;            // the author, the responsible or an administrator only
    };
    static const Rule rules[] = {
        {"ID_EO_Initiate", "NEW", "MSG_EO_TOOL_ONLY_NEW", false},
        {"ID_Suspend_EO", "IN_PROGRESS", "MSG_EO_TOOL_ONLY_IN_PROGRESS", true},
        {"ID_Resume_EO", "SUSPENDED", "MSG_EO_TOOL_ONLY_SUSPENDED", false},
        {"ID_Complete_EO", "", "MSG_EO_TOOL_CLOSED", true},
        {"ID_Change_EO_Eff_Date", "", "MSG_EO_TOOL_CLOSED", true},
        {"ID_EO_Attach_Item", "", "MSG_EO_TOOL_CLOSED", false},
        {"ID_EO_Attach_Doc", "", "MSG_EO_TOOL_CLOSED", false},
        {"ID_EO_Attach_Formula", "", "MSG_EO_TOOL_CLOSED", false},
        {"ID_EO_Attach_Material", "", "MSG_EO_TOOL_CLOSED", false},
    };
    for (const Rule& rule : rules) {
        if (strToolId != QLatin1String(rule.tool))
            continue;
        const QStringList statuses = QString::fromLatin1(rule.statuses).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const bool fits = statuses.isEmpty() ? !closed : statuses.contains(status);
        if (!fits)
            return strResString2(QString::fromLatin1(rule.stateKey), {eoId, shownStatus});
        if (rule.owner && has("AUTHOR") && has("RESPONSIBLE")) {
            const QString author = value("AUTHOR");
            const QString responsible = value("RESPONSIBLE");
            const QString user = UserName();
            if (user != author && user != responsible && UserType().toUpper() != QLatin1String("GENERAL ADMINISTRATOR"))
                return strResString2(QStringLiteral("MSG_EO_TOOL_OWNER_ONLY"), {eoId, author, responsible});
        }
        return QString();
    }
    return QString();
}

void ctlWorkspace::disableOrderToolsOutOfReach(const QVariant& covered) {
    if (SpaceObject() != QLatin1String("EO") || m_strSpaceType.contains(QLatin1String("ATTACHED")))
        return;
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (!bars || !zyl::IsCollection(covered))
        return;
    // The tools whose states were just set: an entry of a menu keeps its state until the menu
    // opens (the tables set it then), so it is not disabled here for a row it is not shown for.
    QSet<QString> setNow;
    for (const QVariant& id : zyl::toCollection(covered).items())
        setNow.insert(zyl::vbText(id));
    static const char* const tools[] = {"ID_EO_Initiate",    "ID_Approve",        "ID_Reject",
                                        "ID_Suspend_EO",     "ID_Resume_EO",      "ID_Complete_EO",
                                        "ID_Change_EO_Eff_Date", "ID_EO_Attach_Item", "ID_EO_Attach_Doc",
                                        "ID_EO_Attach_Formula",  "ID_EO_Attach_Material"};
    for (const char* id : tools) {
        const QString name = QString::fromLatin1(id);
        if (!setNow.contains(name) || !bars->allTools()->Exists(name))
            continue;
        try {
            IActiveTool* tool = bars->allTools()->tool(name);
            const QString reason = orderToolReason(name);
            if (!reason.isEmpty())
                tool->setEnabled(false);
            showToolReason(tool, name, reason);
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:disableOrderToolsOutOfReach", name, e);
        }
    }
}

// The first of the chosen rows that hangs under no object of this tree: a structure's root,
// the rows of a collection or of a multi-object tree's roots, a row under a folder (a row
// without keys); -1 when each has a parent. The selection is read as the unlink commands read
// it: the chosen rows with several, else the current row.
int ctlWorkspace::chosenRowWithoutParent() {
    const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
    if (g->Row() < g->FixedRows() || g->Row() >= g->Rows())
        return -1;
    QList<int> rows;
    if (GetSelectionState() == QLatin1String("MRS")) {
        for (int i = 0; i < g->SelectedRows(); ++i)
            rows << g->SelectedRow(i);
    } else {
        rows << g->Row();
    }
    const QVariant keys = getKeysForObject(SpaceObject());
    for (int row : rows) {
        const QVariant parent = m_mainPane->getTreeParentValues(keys, row);
        bool named = false;
        if (zyl::IsArray(parent))
            for (const QString& value : zyl::toArray(parent).toStringList())
                named = named || !value.isEmpty();
        if (!named)
            return row;
    }
    return -1;
}

// A row of the tree as a sentence names it ("item P-1220 A").
QString ctlWorkspace::rowAsText(int row) {
    const QVariant values = m_mainPane->getValuesFromTree(getKeysForObject(SpaceObject()), row);
    return modUserText::ObjectText(SpaceObject(), zyl::IsArray(values) ? zyl::toArray(values).toStringList() : QStringList());
}

// Deviation: "Unlink from the parent" and "Update the link to the parent" act on the link of a
// row to the row it hangs under. They were taken away on the first row of the tree alone, so a
// collection's rows (none of which has a parent there) offered them, asked to remove a link
// without naming a parent and ended in the server's "No item with the keys ,.". They are
// disabled on every row without a parent now, their tips saying which row has none.
void ctlWorkspace::DisableUnlinkIfRoot() {
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (!bars)
        return;
    QString reason;
    try {
        const int row = chosenRowWithoutParent();
        if (row >= 0)
            reason = strResString2(QStringLiteral("MSG_PARENT_TOOL_NO_PARENT"), {rowAsText(row)});
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:DisableUnlinkIfRoot", QStringLiteral("the chosen rows' parents"), e);
    }
    for (const QString& id : {QStringLiteral("ID_Unlink_from_Prt"), QStringLiteral("ID_Update_Lnk_To_Prt")}) {
        if (!bars->allTools()->Exists(id))
            continue;
        try {
            IActiveTool* tool = bars->allTools()->tool(id);
            if (!reason.isEmpty())
                tool->setEnabled(false);
            showToolReason(tool, id, tool->Enabled() ? QString() : reason);
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:DisableUnlinkIfRoot", id, e);
        }
    }
}

// A tool's own tip (its caption as the tip reads it, without a reason after it); "" for a
// tool the bars do not hold.
QString ctlWorkspace::ownToolTip(const QString& name) {
    if (m_toolOwnTips.contains(name))
        return m_toolOwnTips.value(name);
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (!bars || !bars->allTools()->Exists(name))
        return QString();
    return bars->allTools()->tool(name)->ToolTipText();
}

// The tip of a tool: its own, followed by the reason when there is one. The own tip is kept at
// the first sight of the tool (without the no-project sentence that the command-bar wrapper
// may have added to it).
void ctlWorkspace::showToolReason(IActiveTool* tool, const QString& name, const QString& reason) {
    if (!m_toolOwnTips.contains(name)) {
        QString own = tool->ToolTipText();
        const QString noProject = QStringLiteral(": ") + modUserText::NoProjectSentence();
        if (own.endsWith(noProject))
            own.chop(noProject.size());
        m_toolOwnTips.insert(name, own);
    }
    const QString own = m_toolOwnTips.value(name);
    const QString tip = reason.isEmpty() ? own : own.isEmpty() ? reason : own + QStringLiteral(": ") + reason;
    if (tool->ToolTipText() != tip)
        tool->setToolTipText(tip);
}

// A disabled tool that the tables and the authorization leave without a word says why in its
// tip (shown also in the menu), where the reason is plain: the check-out commands on a row
// that is no released revision (only a released revision is checked out), and the two send
// commands that send nothing in any state (the project and the production send). Only the
// tools of `covered`, those whose states were just set; an enabled tool keeps its own tip.
void ctlWorkspace::explainDisabledTools(const QVariant& covered, const QString& strState) {
    if (m_strSpaceType.contains(QLatin1String("ATTACHED")))
        return;  // the drop-down buttons there take their entries' tips
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (!bars || !zyl::IsCollection(covered))
        return;
    QString checkOutReason;
    try {
        if (strState == QLatin1String("ROW_SELECTED") && mainRowSelectedForTools() && m_mainPane->hasTreeField(QStringLiteral("STATUS"))) {
            QString scratch;
            const QString status = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("STATUS"), scratch);
            if (adjustStatusForTools(status) != QLatin1String("RELEASED")) {
                QStringList row;
                const QVariant values = getValuesFromTree(getKeysForObject(SpaceObject()));
                if (zyl::IsArray(values))
                    row = zyl::toArray(values).toStringList();
                checkOutReason = strResString2(QStringLiteral("MSG_CHECK_OUT_ONLY_RELEASED"),
                                               {row.join(QLatin1Char(' ')), statusInSentence(status)});
            }
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:explainDisabledTools", QStringLiteral("the row's revision"), e);
    }
    const QString projectSend = strResString2(TPProject() ? QStringLiteral("MSG_SEND_TOOL_USE_PROJECT_SENDS")
                                                          : QStringLiteral("MSG_SEND_TOOL_NO_PROJECT_INTEGRATION"));
    const QString productionSend = strResString2(zyl::CBool(hostValue("PCFIntegration"))
                                                     ? QStringLiteral("MSG_SEND_TOOL_USE_GENERIC_STRUCTURE")
                                                     : QStringLiteral("MSG_SEND_TOOL_NO_PRODUCTION_INTEGRATION"));
    const struct {
        const char* id;
        const QString& reason;
    } rules[] = {{"ID_Check_Out", checkOutReason},          {"ID_Check_Out_Major", checkOutReason},
                 {"ID_Selective_checkOut", checkOutReason}, {"ID_Selective_checkOutMajor", checkOutReason},
                 {"ID_Check_Out_Drp", checkOutReason},      {"ID_Send_To_TP", projectSend},
                 {"ID_Send_Generic_Item", productionSend}};
    QSet<QString> setNow;
    for (const QVariant& id : zyl::toCollection(covered).items())
        setNow.insert(zyl::vbText(id));
    for (const auto& rule : rules) {
        const QString name = QString::fromLatin1(rule.id);
        if (!setNow.contains(name) || !bars->allTools()->Exists(name))
            continue;
        try {
            IActiveTool* tool = bars->allTools()->tool(name);
            showToolReason(tool, name, tool->Enabled() ? QString() : rule.reason);
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:explainDisabledTools", name, e);
        }
    }
}

QObject* ctlWorkspace::toolBarsObject() {
    if (!m_objToolBars.isValid() || m_objToolBars.isNull())
        return nullptr;
    return zyl::toObject(SSActiveToolBars1());
}

// A control derived from this one may answer the selection state itself (GetSelectionState is
// virtual).
QString ctlWorkspace::selectionStateForTools() { return GetSelectionState(); }

bool ctlWorkspace::mainRowSelectedForTools() {
    return m_mainPane->IsRowSelected();
}

// Whether the object definitions name a reference link from the workspace's object type (the
// selected row's type in a multi-object tree) to the type; false when they cannot be read.
bool ctlWorkspace::hasReferenceLinkTo(const QString& type) {
    try {
        QObject* definitions = zyl::hostObjDef(Host());
        if (!definitions)
            return false;
        return !zyl::vbText(zyl::objectAs<IObjectDefinitions>(definitions)->getLinkBetween2Obj(SpaceObject(), type, QStringLiteral("REFERENCE_LINK")))
                    .isEmpty();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:hasReferenceLinkTo", QStringLiteral("the link definitions"), e);
        return false;
    }
}

void ctlWorkspace::toggleStateByCurrentRow() {
    const zyl::FlexGridModel* grid = m_mainPane->TreeExplorer()->model();
    ToggleSpaceState(grid->Row() - grid->FixedRows() >= 0 ? 3 : 1);
}

// A call without a space state is taken as 0 (the state follows the tree), the call the
// modification-space window makes each time it is activated.
void ctlWorkspace::ToggleSpaceState(const QVariant& mystate) {
    try {
        if (m_bLoadingData)
            return;
        auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
        if (!bars || bars->allTools()->Count() == 0)
            return;
        int state = (zyl::IsMissing(mystate) || !mystate.isValid()) ? 0 : zyl::CInt(mystate);
        if (state == 0)
            state = m_mainPane->TreeIsEmpty() ? 1 : 3;
        const bool attached = m_strSpaceType.contains(QLatin1String("ATTACHED"));
        const bool modification = SpaceObject() == QLatin1String("MODIFICATION");
        if (attached || modification) {
            QString name;
            if (state == 1)
                name = QStringLiteral("NEW_EMPTY");
            else if (state == 2)
                name = QStringLiteral("IN_PROCESS");
            else if (state == 3)
                name = selectionStateForTools();
            if (name.isEmpty())
                return;
            if (attached)
                toggleAttachedState(name);
            else
                toggleModificationState(name);
            return;
        }
        if (state == 1 || state == 3) {
            const QString selection = selectionStateForTools();
            if (!selection.isEmpty())
                ToggleMainState(selection);
        } else if (state == 2) {
            ToggleMainState(QStringLiteral("IN_PROCESS"));
        }
    } catch (const zyl::VbError& e) {
        if (e.number() == zyl::err::ToolNotFound) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:ToggleSpaceState", QStringLiteral("a tool statement"), e);
            return;
        }
        ModGeneral::ShowCriticalError(e, QStringLiteral("Workspace:ToggleSpaceState"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("Workspace:ToggleSpaceState"));
    }
}

void ctlWorkspace::ToggleMainState(const QString& strStateName) {
    const bool multi = m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE");
    QString nodeType;
    QString objectType;
    if (multi) {
        QString scratch;
        nodeType = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("FLAGS.NODE_TYPE"), scratch);
        objectType = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("FLAGS.OBJECT_TYPE"), scratch);
        if (nodeType == QLatin1String("FOLDER_NODE")) {
            if (auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject()))
                bars->barsWidget()->setEnabled(false);
            m_strLastObjectType = objectType;
            m_strLastNodeType = nodeType;
            return;
        }
    }
    enableByAuthorization(QStringLiteral("MAIN"), strStateName, QString());
    // Also here, not only when a menu opens (toggleEditState): the tool bar shows "Unlink from
    // the parent" and "Update the link to the parent" as buttons of their own, and on the root
    // row, which has no parent, they stood enabled, asked to remove a link that is not there
    // or did nothing at all.
    DisableUnlinkIfRoot();
    linkSourceToolStates();
    clipboardToolStates(strStateName);
    sendToolStates(strStateName);
    disableCollectionRemovalOutsideCollections(qobject_cast<IActiveToolBars*>(toolBarsObject()), MainType());
    if (QObject* bars = toolBarsObject()) {
        const QVariant covered = cbarsWrapper()->GetToolIdsOfToolBars(bars, getToolBarNames());
        disableOrderToolsOutOfReach(covered);
        explainDisabledTools(covered, strStateName);
    }
    // Also in an order workspace, where the tables alone left Back and Forward enabled at
    // either end of the trace, so that they stepped nowhere without a word.
    enableTraceNavigation();
    setPrintAttributesTool();
    if (multi && (m_strLastNodeType != nodeType || m_strLastObjectType != objectType)) {
        m_strLastNodeType = nodeType;
        m_strLastObjectType = objectType;
        if (auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject())) {
            QWidget* widget = bars->barsWidget();
            if (widget->testAttribute(Qt::WA_Disabled))
                widget->setEnabled(true);
        }
    }
}

void ctlWorkspace::toggleEditState(const QString& strToolId, const QString& strState) {
    if (m_strSpaceType.contains(QLatin1String("ATTACHED")))
        return;
    QString state = strState;
    if (state.isEmpty()) {
        state = mainRowSelectedForTools() ? selectionStateForTools() : QString();
        if (state.isEmpty())
            state = QStringLiteral("NEW_EMPTY");
    }
    if (SpaceObject() == QLatin1String("MODIFICATION"))
        toggleModificationState(state);
    else
        enableByAuthorization(QStringLiteral("POPUP"), state, strToolId);
    DisableUnlinkIfRoot();
    linkSourceToolStates();
    clipboardToolStates(state);
    sendToolStates(state);
    disableCollectionRemovalOutsideCollections(qobject_cast<IActiveToolBars*>(toolBarsObject()), MainType());
    if (QObject* bars = toolBarsObject()) {
        QString menuTool = strToolId;
        const QVariant covered = cbarsWrapper()->GetToolIdsOfTool(bars, menuTool);
        disableOrderToolsOutOfReach(covered);
        explainDisabledTools(covered, state);
    }
}

// A state that names no column of the tables (the tables are checked for the four states
// when they are taken) leaves the tools as they are, with a log line, where reading the tool
// identifiers as state values would fail tool by tool.
void ctlWorkspace::enableByAuthorization(const QString& strBar, const QString& strState, const QString& strToolId) {
    const char* place = "Workspace:ToggleTool ";
    try {
        if (!modToolTables::isTable(m_vStaticState))
            return;
        const int stateColumn = modToolTables::columnOf(m_vStaticState, strState);
        if (stateColumn == 0) {
            qCWarning(zyl::lcWorkspace()) << "Workspace:ToggleTool: the tool tables have no state" << strState;
            return;
        }
        QObject* bars = toolBarsObject();
        if (!bars)
            return;
        clsCbarsWrapper* cbars = cbarsWrapper();
        toolStatement(place, [&] {
            cbars->setNoneProject(ProjectID().trimmed().isEmpty());
            cbars->setDisableNoneProject(m_strDisableNoneProject);
        });
        QVariant tools;
        QString menuTool = strToolId;
        if (strBar == QLatin1String("MAIN"))
            tools = cbars->GetToolIdsOfToolBars(bars, getToolBarNames());
        else
            tools = cbars->GetToolIdsOfTool(bars, menuTool);
        // A menu the bar does not hold has no tools to set (the wrapper answers Nothing, which
        // would stand for every tool of the tables).
        if (strBar != QLatin1String("MAIN") && !zyl::IsCollection(tools))
            return;
        toolStatement(place, [&] { cbars->setZylAuth(zyl::hostAuth(requiredHost())); });
        cbars->ApplyToolStates(bars, m_vStaticState, strState, stateColumn, tools);
        const int authColumn = modToolTables::columnOf(m_vActionState, QStringLiteral("AUTH_ACTION"));
        if (strState != QLatin1String("MRS")) {
            QString status, parentStatus, adjusted, itemClass;
            QString scratch;
            toolStatement(place, [&] {
                status = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("STATUS"), scratch);
            });
            toolStatement(place, [&] {
                const zyl::VbArray fields = zyl::VbArray::fromStrings({SpaceObject() + QStringLiteral(".STATUS")});
                const QVariant values = m_mainPane->getTreeParentValues(zyl::vbArray(fields));
                if (zyl::IsArray(values)) {
                    const zyl::VbArray array = zyl::toArray(values);
                    if (array.ubound() >= array.lbound())
                        parentStatus = zyl::vbText(array.at(array.lbound()));
                } else {
                    parentStatus = zyl::vbText(values);
                }
            });
            toolStatement(place, [&] { adjusted = adjustStatusForTools(status); });
            // Only item trees have an item class: in the others the column does not exist and
            // the class is empty, as reading it would give (and log as a missing column at every
            // change of selection).
            toolStatement(place, [&] {
                if (m_mainPane->hasTreeField(QStringLiteral("ITEM_CLASS")))
                    itemClass = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("ITEM_CLASS"), scratch);
            });
            cbars->ToggleState(bars, m_vActionState, strState, status, parentStatus, adjusted, itemClass, parentStatus,
                               SpaceObject(), UserType(), m_strSpaceMode, stateColumn, authColumn, tools, TPProject());
        } else {
            cbars->ApplyToolStates(bars, m_vActionState, strState, stateColumn, tools);
        }
        if (menuTool != strToolId)
            cbars->refreshDropDownButton(bars, strToolId);
    } catch (const zyl::VbError& e) {
        if (e.number() == zyl::err::ToolNotFound) {
            zyl::logSkippedStep(zyl::lcWorkspace(), place, QStringLiteral("a tool statement"), e);
            return;
        }
        ModGeneral::ShowCriticalError(e, QString::fromLatin1(place));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
    }
}

QString ctlWorkspace::getToolBarNames() {
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    QString names;
    if (!bars)
        return names;
    for (int i = 1; i <= bars->toolBarCount(); ++i)
        names += bars->toolBar(i)->Name() + QLatin1Char(';');
    return names;
}

// A released generic item is authorized as an obsolete one. A tree without the GENERIC column
// (none of the shipped item templates shows it) reads as not generic, as reading it would give,
// without a missing-column line in the log at every change of selection.
QString ctlWorkspace::adjustStatusForTools(const QString& strStatus) {
    if (SpaceObject() == QLatin1String("ITEM") && strStatus == QLatin1String("RELEASED") &&
        m_mainPane->hasTreeField(QStringLiteral("GENERIC"))) {
        QString scratch;
        if (m_mainPane->getValueFromMainTreeByKey(QStringLiteral("GENERIC"), scratch) == QLatin1String("Yes"))
            return QStringLiteral("OBSOLETE");
    }
    return strStatus;
}

// A workspace whose trace pane is not placed has no trace to step through: Back and Forward
// are disabled then (nothing reported), where leaving them as the tables set them offered two
// tools that answered nothing.
void ctlWorkspace::enableTraceNavigation() {
    try {
        ctlTracePane* trace = tracePane();
        auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
        if (!bars)
            return;
        if (!trace) {
            for (const QString& id : {QStringLiteral("ID_Backward"), QStringLiteral("ID_Forward")})
                if (bars->allTools()->Exists(id))
                    bars->allTools()->tool(id)->setEnabled(false);
            return;
        }
        // Deviation: Back and Forward step through the trace only while the trace pane shows;
        // with the pane hidden they moved a row nobody sees, so they are not offered then.
        const bool shown = spaceComponentShown(QStringLiteral("TRACEPANEL"));
        const zyl::FlexGridModel* grid = trace->grid()->model();
        const int row = shown ? grid->Row() : 0;
        const int rows = shown ? grid->Rows() : 0;
        // A bar without Back and Forward (the attached lists', the modifications') has none to set.
        if (bars->allTools()->Exists(QStringLiteral("ID_Backward")))
            toolStatement("Workspace:EnableImportButtons",
                          [&] { stateTool(bars, QStringLiteral("ID_Backward"))->setEnabled(row > 1); });
        if (bars->allTools()->Exists(QStringLiteral("ID_Forward")))
            toolStatement("Workspace:EnableImportButtons",
                          [&] { stateTool(bars, QStringLiteral("ID_Forward"))->setEnabled(row < rows - 1); });
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("Workspace:EnableImportButtons"));
    }
}

void ctlWorkspace::setPrintAttributesTool() {
    const char* place = "Workspace:setPrintAttributesTool";
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    // A bar without the tool (the attached lists' and the modifications' bars) has no state
    // or caption to set.
    if (!bars || !bars->allTools()->Exists(QStringLiteral("ID_PrintAttributesTab")))
        return;
    QString label;
    try {
        label = strResString(QStringLiteral("LBL_") + SpaceObject().toUpper());
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), place, QStringLiteral("the object label"));
    }
    try {
        const bool selected = mainRowSelectedForTools();
        const bool attributes =
            selected && zyl::CStr(zyl::GetProperty(propertyPane(), QStringLiteral("SelectedTabType"))) ==
                            QLatin1String("ATTRIBUTE");
        stateTool(bars, QStringLiteral("ID_PrintAttributesTab"))->setEnabled(attributes);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), place, QStringLiteral("the print tool's state"));
    }
    try {
        const QString caption = zyl::resText(hostValue("objSharedRes"), QStringLiteral("LBL_PRINT_OBJECT_ATTR"), {label});
        stateTool(bars, QStringLiteral("ID_PrintAttributesTab"))->ChangeAll(cbars::PropertyName, caption);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), place, QStringLiteral("the print tool's caption"));
    }
}

void ctlWorkspace::showRevisionFilterState(QObject* toolBars) {
    // A bar without the revision filter (the attached items' and documents' lists, the
    // modifications) has nothing to show: no step is skipped for it.
    if (auto* bars = qobject_cast<IActiveToolBars*>(toolBars))
        if (!bars->allTools()->Exists(QStringLiteral("ID_Rev_Filter_DropDown")))
            return;
    try {
        setRevisionFilterTool(toolBars, QStringLiteral("ID_Rev_All"), m_lngRevisionOption == REV_ALL);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:showRevisionFilterState", QStringLiteral("ID_Rev_All"));
    }
    try {
        setRevisionFilterTool(toolBars, QStringLiteral("ID_Rev_Effective"), m_lngRevisionOption == REV_EFFECTIVE);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:showRevisionFilterState", QStringLiteral("ID_Rev_Effective"));
    }
}

void ctlWorkspace::setRevisionFilterTool(QObject* toolBars, const QString& strToolId, bool bOn) {
    auto* bars = qobject_cast<IActiveToolBars*>(toolBars);
    if (!bars)
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch (not a tool bar)"));
    IActiveTool* tool = stateTool(bars, strToolId);
    if (!bOn) {
        tool->ChangeAll(cbars::PropertyState, cbars::StateUnchecked);
        return;
    }
    tool->ChangeAll(cbars::PropertyState, cbars::StateChecked);
    IActiveTool* dropDown = stateTool(bars, QStringLiteral("ID_Rev_Filter_DropDown"));
    dropDown->ChangeAll(cbars::PropertyName, tool->Name());
    dropDown->setToolTipText(tool->ToolTipText());
}

void ctlWorkspace::setToolVisibilityByHost() {
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (!bars)
        return;
    struct HostTool {
        const char* tool;
        const char* option;
        bool negate;
    };
    // The table names tools of every workspace type ("ID_Create_Hard_Copy" is a document
    // tool, "ID_Modeler" is on no shipped bar): a tool the bars do not hold is passed over,
    // logged at debug level. Any other failure is a warning.
    const auto apply = [&](const HostTool& rule) {
        try {
            const bool option = zyl::CBool(hostValue(rule.option));
            stateTool(bars, QString::fromLatin1(rule.tool))->setVisible(rule.negate ? !option : option);
        } catch (const zyl::VbError& e) {
            if (e.number() == zyl::err::ToolNotFound) {
                qCDebug(zyl::lcWorkspace()).noquote() << "Workspace:setToolVisibilityByHost: no tool" << rule.tool << "on the bars";
                return;
            }
            zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:setToolVisibilityByHost", QString::fromLatin1(rule.tool), e);
        } catch (...) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:setToolVisibilityByHost", QString::fromLatin1(rule.tool));
        }
    };
    static const HostTool byOption[] = {
        {"ID_UndoCheck_In", "UndoCheckIn", false},
        {"ID_UndoCheck_Out", "UndoCheckOut", false},
        {"ID_Create_Hard_Copy", "HardCopy", false},
        {"ID_Check_Out_Major", "MajorMinor", false},
        {"ID_Lnk_SelSrc_AsLocal_Alter", "AlternateItems", false},
        {"ID_SendToIndProjForSelWBS", "TPProject", false},
        {"ID_SendToIndProjForSelProjItem", "TPProject", false},
        {"ID_SendGenericStructure", "PCFiNtegration", false},
        {"ID_Modeler", "CRMIntegration", false},
        {"ID_Selective_checkOut", "SelectiveCheckOut", false},
        {"ID_Selective_checkOutMajor", "SelectiveCheckOut", false},
    };
    for (const HostTool& rule : byOption)
        apply(rule);
    const QString object = SpaceObject();
    if (object == QLatin1String("ITEM")) {
        apply({"ID_AuthorizeTo", "ProjShareItem", true});
        apply({"ID_Prop_Update_Attributes", "ClassifiedItem", false});
        apply({"ID_Lnk_Customer", "CustomerPartNo", false});
        apply({"ID_Lnk_Supplier", "SupplierPartNo", false});
    } else if (object == QLatin1String("DOC")) {
        apply({"ID_AuthorizeTo", "ProjShareDoc", true});
        apply({"ID_Prop_Update_Attributes", "ClassifiedDoc", false});
    } else if (object == QLatin1String("FOLDER")) {
        apply({"ID_AuthorizeTo", "ProjShareFolder", true});
    }
    apply({"ID_TopDownLoad", "deAddinsInstalled", false});
}

// Attached workspaces: the static value enables a tool whatever number it is but 0 (so "2"
// enables here, as the tables are read for these spaces); the action states ask the
// authorization component with seven arguments, "ID_Create_Drp" as "LINK_TO_CHILD" while one
// row is selected. The shipped tables of the attached types hold no "2".
void ctlWorkspace::toggleAttachedState(const QString& strState) {
    const char* place = "Workspace:ToggleMainState";
    try {
        if (!modToolTables::isTable(m_vStaticState))
            return;
        auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
        if (!bars)
            return;
        const int stateColumn = modToolTables::columnOf(m_vStaticState, strState);
        if (stateColumn == 0) {
            qCWarning(zyl::lcWorkspace()) << place << "the tool tables have no state" << strState;
            return;
        }
        const zyl::VbArray statics = zyl::toArray(m_vStaticState);
        for (int row = statics.lbound(1) + 1; row <= statics.ubound(1); ++row) {
            const QString id = zyl::vbText(statics.at(row, 0));
            const bool enabled = modToolTables::cellNumber(statics.at(row, stateColumn)) != 0;
            toolStatement(place, [&] { stateTool(bars, id)->setEnabled(enabled); });
        }
        if (modToolTables::isTable(m_vActionState)) {
            const int authColumn = modToolTables::columnOf(m_vActionState, QStringLiteral("AUTH_ACTION"));
            QString scratch;
            const QString status = m_mainPane->getValueFromMainTreeByKey(SpaceObject() + QStringLiteral(".STATUS"), scratch);
            const QString response = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("RESPONSE"), scratch);
            IAuthorization* auth = stateAuthorization(m_objHost.data());
            const QString userType = UserType();
            const zyl::VbArray actionRows = zyl::toArray(m_vActionState);
            for (int row = actionRows.lbound(1) + 1; row <= actionRows.ubound(1); ++row) {
                const QString id = zyl::vbText(actionRows.at(row, 0));
                const bool value = modToolTables::cellNumber(actionRows.at(row, stateColumn)) != 0;
                QString action = authColumn > 0 ? zyl::vbText(actionRows.at(row, authColumn)) : QString();
                if (strState == QLatin1String("ROW_SELECTED") && id == QLatin1String("ID_Create_Drp"))
                    action = QStringLiteral("LINK_TO_CHILD");
                bool enabled = false;
                if (value && auth)
                    enabled = auth->IAuthorization_Authorize(userType, action, QStringLiteral("OK"), SpaceObject(), status,
                                                             QString(), response, zyl::vbMissing(), zyl::vbMissing(),
                                                             zyl::vbMissing());
                toolStatement(place, [&] { stateTool(bars, id)->setEnabled(enabled); });
            }
        }
        cbarsWrapper()->replaceDropDownButtonOperation(bars->controlObject());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
    }
}

void ctlWorkspace::toggleModificationState(const QString& strState) {
    const char* place = "Workspace:ToggleMainState";
    try {
        if (!modToolTables::isTable(m_vStaticState))
            return;
        auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
        if (!bars)
            return;
        const int stateColumn = modToolTables::columnOf(m_vStaticState, strState);
        if (stateColumn == 0) {
            qCWarning(zyl::lcWorkspace()) << place << "the tool tables have no state" << strState;
            return;
        }
        clsCbarsWrapper* cbars = cbarsWrapper();
        cbars->setNoneProject(ProjectID().trimmed().isEmpty());
        cbars->setDisableNoneProject(m_strDisableNoneProject);
        const zyl::VbArray statics = zyl::toArray(m_vStaticState);
        for (int row = statics.lbound(1) + 1; row <= statics.ubound(1); ++row) {
            const QString id = zyl::vbText(statics.at(row, 0));
            const bool allowed = modToolTables::cellNumber(statics.at(row, stateColumn)) != 0;
            toolStatement(place, [&] { cbars->setToolEnabledByProject(stateTool(bars, id), id, allowed); });
        }
        if (modToolTables::isTable(m_vActionState)) {
            const int authColumn = modToolTables::columnOf(m_vActionState, QStringLiteral("AUTH_ACTION"));
            QString scratch;
            const QString status =
                m_mainPane->getValueFromMainTreeByKey(SpaceObject() + QStringLiteral(".MBC_STATUS"), scratch);
            const QString author = m_mainPane->getValueFromMainTreeByKey(SpaceObject() + QStringLiteral(".AUTHOR"), scratch);
            IAuthorization* auth = stateAuthorization(m_objHost.data());
            const QString userType = UserType();
            const zyl::VbArray actionRows = zyl::toArray(m_vActionState);
            for (int row = actionRows.lbound(1) + 1; row <= actionRows.ubound(1); ++row) {
                const QString id = zyl::vbText(actionRows.at(row, 0));
                const bool value = modToolTables::cellNumber(actionRows.at(row, stateColumn)) != 0;
                const QString action = authColumn > 0 ? zyl::vbText(actionRows.at(row, authColumn)) : QString();
                bool allowed = false;
                if (value && auth)
                    allowed = auth->IAuthorization_Authorize(userType, action, QStringLiteral("OK"), SpaceObject(), status,
                                                             QString(), QString(), zyl::vbMissing(), zyl::vbMissing(),
                                                             zyl::vbMissing()) &&
                              isModificationActionAllowed(action, author);
                toolStatement(place, [&] { cbars->setToolEnabledByProject(stateTool(bars, id), id, allowed); });
            }
        }
        // Deviation: a button of this window that runs no command stood enabled by the tables
        // and did nothing when clicked ("Perform the modification": the server takes no
        // request that performs a modification, and the window has no command for it). It is
        // disabled, its tip saying why; a menu opens its entries and is left as it is. "Open in
        // collection" asked for a collection workspace of modifications, which no workspace
        // type provides ("Cannot load the add-in of the workspace type
        // MODIFICATION_COLLECTION"): it is disabled too, its tip saying why.
        const QString noCommand = strResString2(QStringLiteral("MSG_MOD_TOOL_NO_COMMAND"));
        const QString openInCollection = QStringLiteral("ID_Open_In_Collection");
        toolStatement(place, [&] {
            if (!bars->allTools()->Exists(openInCollection))
                return;
            IActiveTool* tool = stateTool(bars, openInCollection);
            tool->setEnabled(false);
            showToolReason(tool, openInCollection, strResString2(QStringLiteral("MSG_MOD_TOOL_NO_COLLECTION")));
        });
        for (const QVariant& table : {m_vStaticState, m_vActionState}) {
            if (!modToolTables::isTable(table))
                continue;
            const zyl::VbArray rows = zyl::toArray(table);
            for (int row = rows.lbound(1) + 1; row <= rows.ubound(1); ++row) {
                const QString id = zyl::vbText(rows.at(row, 0));
                toolStatement(place, [&] {
                    IActiveTool* tool = stateTool(bars, id);
                    if (tool->Type() == cbars::TypeMenu || !tool->TagVariant().section(QLatin1Char(';'), 1, 1).isEmpty())
                        return;
                    tool->setEnabled(false);
                    showToolReason(tool, id, noCommand);
                });
            }
        }
        cbars->replaceDropDownButtonOperation(bars->controlObject());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
    }
}

// The general administrator is the user type "GENERAL ADMINISTRATOR", as the server and the
// authorization rules name it (the misspelt "GEGERAL ADMINISTRATOR" is no user type).
bool ctlWorkspace::isModificationActionAllowed(const QString& strAuthAction, const QString& strAuthor) {
    static const QStringList guarded = {QStringLiteral("ADD_ACTION"), QStringLiteral("PERFORM_MODIFICATION"),
                                        QStringLiteral("UPDATE_MODIFICATION"), QStringLiteral("DELETE_MODIFICATION")};
    if (!guarded.contains(strAuthAction))
        return true;
    if (strAuthor == UserName())
        return true;
    const QString userType = UserType();
    return userType == QLatin1String("PROJECT ADMINISTRATOR") || userType == QLatin1String("GENERAL ADMINISTRATOR");
}

}  // namespace zylsp
