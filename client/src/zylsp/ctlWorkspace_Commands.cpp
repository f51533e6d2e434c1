// ctlWorkspace: commands. A click on a tool becomes the action identifier of its tag (field 1),
// the action table of the command-bar file turns it into a call (a public member of the
// workspace marked as an action, or a method of a registered function component), and a
// component action is followed by the refresh its kind of workspace needs. Also: drop-down
// menus, the view-type combo, reading the command-bar file's three tables, and the property
// tabs an action refreshes ("zylRefTabsByActions.xml").

#include "ctlWorkspace.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"

#include "clsActions.h"
#include "clsCbarsWrapper.h"

#include "modToolTables.h"

#include "ModGeneral.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"
#include "modLog.h"

#include "ICommandBars.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "ResourceTexts.h"

#include <memory>

namespace zylsp {

namespace {

IActiveTool* commandTool(QObject* tool) {
    auto* t = qobject_cast<IActiveTool*>(tool);
    if (!t)
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch (not a tool)"));
    return t;
}

// The tabs-by-action document: loaded once per thread on first use and kept unchanged; an
// empty document when the file cannot be read.
zyl::XmlDocument& commandTabsByActionDocument() {
    thread_local std::unique_ptr<zyl::XmlDocument> document;
    if (!document) {
        document = std::make_unique<zyl::XmlDocument>();
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) +
                             QStringLiteral("zylRefTabsByActions.xml");
        if (!document->load(path))
            qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:refreshTabsByAction: cannot read" << path;
    }
    return *document;
}

// The tabs of a tab collection: a keyed collection, an array, or a list of objects.
QList<QObject*> commandTabsOf(const QVariant& tabs) {
    QList<QObject*> result;
    if (zyl::IsCollection(tabs)) {
        const zyl::Collection coll = zyl::toCollection(tabs);
        for (int i = 1; i <= coll.Count(); ++i)
            if (QObject* tab = zyl::toObject(coll.item(i)))
                result << tab;
    } else if (zyl::IsArray(tabs)) {
        const zyl::VbArray array = zyl::toArray(tabs);
        for (int i = array.lbound(); i <= array.ubound(); ++i)
            if (QObject* tab = zyl::toObject(array.at(i)))
                result << tab;
    } else if (tabs.userType() == QMetaType::QVariantList) {
        for (const QVariant& v : tabs.toList())
            if (QObject* tab = zyl::toObject(v))
                result << tab;
    } else if (QObject* object = zyl::toObject(tabs)) {
        // A collection object of the container: Count and Item(i) from 1.
        const int count = zyl::CInt(zyl::GetProperty(object, QStringLiteral("Count")));
        for (int i = 1; i <= count; ++i)
            if (QObject* tab = zyl::toObject(zyl::CallByName(object, QStringLiteral("Item"), {i})))
                result << tab;
    }
    return result;
}

}  // namespace

clsCbarsWrapper* ctlWorkspace::cbarsWrapper() {
    if (!m_objCbars)
        m_objCbars = std::make_unique<clsCbarsWrapper>();
    return m_objCbars.get();
}

// A drop-down tool (2) or a menu tool (7) first gets its menu's states for the selection (a
// drop-down also takes the action of the first entry enabled now); a drop-down without an
// action says so. Any other tool runs the action of its tag's field 1.
//
// A tag with fewer than two fields has no action field: such a tool runs nothing and the
// click is written to the trace log, where reading field 1 unchecked would fail.
void ctlWorkspace::SSActiveToolBars1_ToolClick(QObject* Tool) {
    IActiveTool* tool = commandTool(Tool);
    const int type = tool->Type();
    if (type == cbars::TypeMenu || type == cbars::TypeDropDown)
        toggleEditState(tool->ID(), QString());
    const QStringList fields = tool->TagVariant().split(QLatin1Char(';'));
    if (fields.size() < 2) {
        modLog::WriteTrace(QStringLiteral("tool without an action field: ") + tool->ID(), QStringLiteral("zylsp"),
                           QStringLiteral("ctlworkspace"), QStringLiteral("SSActiveToolBars1_ToolClick"));
        return;
    }
    const QString action = fields.at(1);
    if (action.isEmpty() && type == cbars::TypeDropDown) {
        const QVariant shared = hostValue("objSharedRes");
        QString caption = tool->Name();
        caption.remove(QLatin1Char('&'));
        const QString text =
            zyl::resText(shared, QStringLiteral("MSG_NO_ACTION"), {caption});
        const QString title =
            zyl::resText(shared, QStringLiteral("TTL_NO_ACTION"));
        zyl::MsgBox(text, zyl::vb::Information, title);
        return;
    }
    ButtonOperation(action);
}

// The action runs through the action object, which creates only registered action
// components and calls only members this control marks as actions; a refused, missing or
// failing component or member is reported there and counts as not done, so no refresh
// follows it (a component that cannot be created is not taken for a success).
//
// An action may close the workspace (a refresh the user ends by declining the root's mode):
// the clean-up then hands the action object to a later deletion, and nothing more is done
// here. An action may also build the tool bars again, with a new action object: its type is
// read from the object the workspace holds after the action.
void ctlWorkspace::ButtonOperation(const QString& ButtonKey) {
    if (!IsActive() || !m_objActions)
        return;
    if (!m_objActions->ExecuteAction(ButtonKey) || m_bClosed || !m_objActions)
        return;
    if (m_objActions->ActionType() != QLatin1String("DllAction"))
        return;
    if (m_strSpaceType == QLatin1String("MODIF_MANAGER"))
        return;
    qint32 flags = PROPERTYPANE_REFRESH_RESTORE;
    QString action = ButtonKey;
    if (zyl::CBool(hostValue("FullRefresh"))) {
        flags = ALL_REFRESH_RESTORE;
        action.clear();
    } else if (m_strMainType == QLatin1String("MULTI_OBJECT_TREE")) {
        flags = ALL_REFRESH_RESTORE;
    }
    qCDebug(zyl::lcWorkspace()) << "ButtonOperation: refresh" << flags << action;
    RefreshWorkSpace(flags, rrObjectChanged, action);
}

void ctlWorkspace::SSActiveToolBars1_ToolDropDown(QObject* Tool, float ScreenX, float ScreenY) {
    Q_UNUSED(ScreenX);
    Q_UNUSED(ScreenY);
    try {
        const QStringList fields = commandTool(Tool)->TagVariant().split(QLatin1Char(';'));
        if (fields.size() < 4 || fields.at(3).isEmpty())
            return;
        auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
        if (!bars)
            return;
        PopupMenu(bars->allTools()->tool(fields.at(3))->toolObject());
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:SSActiveToolBars1_ToolDropDown", QStringLiteral("the menu"));
    }
}

void ctlWorkspace::PopupMenu(QObject* Tool) {
    IActiveTool* tool = commandTool(Tool);
    toggleEditState(tool->ID(), QString());
    const bool hourglass = zyl::mousePointer() == 11;
    ModGeneral::SetMousePointer(0);
    auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
    if (bars)
        bars->PopupMenu(zyl::vbObject(Tool));
    if (hourglass)
        ModGeneral::SetMousePointer(11);
}

void ctlWorkspace::SSActiveToolBars1_ComboCloseUp(qint16 index, QObject* Tool) {
    Q_UNUSED(index);
    try {
        const QVariant combo = zyl::GetProperty(Tool, QStringLiteral("ComboBox"));
        const int listIndex = zyl::CInt(zyl::GetProperty(combo, QStringLiteral("ListIndex")));
        if (listIndex == -1)
            return;
        const zyl::VbArray views = zyl::toArray(viewTypeComponent().getuserviews());
        const QString view = zyl::CStr(views.at(listIndex, views.lbound(2)));
        SelectViewType(view);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("Workspace:SSActiveToolBars1_ComboCloseUp"));
    }
}

// The tables are checked as they are taken (setToolTables): a table that would fail tool by
// tool later is reported once, and the tools keep the states the command-bar component gave
// them.
void ctlWorkspace::loadActionStates() {
    m_objActions = std::make_unique<clsActions>();
    m_objActions->setCallingClass(this);
    QString name;
    if (m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE")) {
        name = configuration()->getMainPaneCbarsFile(QString());
    } else {
        QString scratch;
        QString type = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("FLAGS.OBJECT_TYPE"), scratch);
        if (type.isEmpty())
            type = SpaceObject();
        name = configuration()->getMainPaneCbarsFile(type);
    }
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + name;
    // The file's tables as the process keeps them (the bars of this window were built from the
    // same file a moment ago).
    QVariantList tables;
    QString error;
    if (!name.isEmpty() &&
        !clsXmlWrapper::fileTables(path, {QStringLiteral("//STATIC_STATE"), QStringLiteral("//ACTION_STATE"), QStringLiteral("//ACTION_MAPPING")},
                                   tables, error))
        qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:loadActionStates:" << path << error;
    m_objActions->setActions(tables.value(2));
    setToolTables(name, tables.value(0), tables.value(1));
}

// A name from data is checked when its file is read, never first when a user clicks: a tool
// whose command the file's action table does not take (no row; an internal action this control
// does not mark as an action or does not publish; a component that is no registered action
// component) leaves a line in the log naming the file and the command, and is shown disabled.
// The action table is the one the command-bar component read from the file as it built the bars
// (the file is not read a second time).
void ctlWorkspace::markMissingCommands(QObject* bars, const QString& file, const QVariant& actionMapping) {
    auto* control = qobject_cast<IActiveToolBars*>(bars);
    if (!control || file.isEmpty())
        return;
    clsActions table;
    table.setCallingClass(this);
    table.setActions(actionMapping);
    clsActions::MarkMissingCommands(control, file, [&table](const QString& action) { return table.TakesAction(action); });
}

void ctlWorkspace::setToolTables(const QString& strFile, const QVariant& staticState, const QVariant& actionState) {
    const QString bad = modToolTables::firstBadTable(staticState, actionState);
    if (!bad.isEmpty()) {
        setStaticState(QVariant());
        setActionState(QVariant());
        modToolTables::reportBadTable(strFile, bad);
        return;
    }
    setStaticState(staticState);
    setActionState(actionState);
}

// The entry of the action is found by comparing the "ID" attributes in code, so an
// identifier is never made part of an XPath text (an apostrophe in it marks nothing and
// raises nothing).
void ctlWorkspace::refreshTabsByAction(const QString& strActionID, const QVariant& tabs) {
    try {
        const QList<QObject*> list = commandTabsOf(tabs);
        if (strActionID.isEmpty()) {
            for (QObject* tab : list)
                zyl::SetProperty(tab, QStringLiteral("IsDirty"), true);
            return;
        }
        const zyl::XmlDocument& doc = commandTabsByActionDocument();
        QString tabsText;
        bool found = false;
        for (const zyl::XmlNode& entry : doc.selectNodes(QStringLiteral("//ACTIONS/ACTION"))) {
            if (entry.getAttribute(QStringLiteral("ID")) == strActionID) {
                tabsText = entry.getAttribute(QStringLiteral("TABS"));
                found = true;
                break;
            }
        }
        if (!found)
            return;
        const bool byInternalName = m_strMainType == QLatin1String("MULTI_OBJECT_TREE");
        for (const QString& key : tabsText.split(QLatin1Char(';'))) {
            for (QObject* tab : list) {
                const QString own = zyl::CStr(
                    zyl::GetProperty(tab, byInternalName ? QStringLiteral("internalName") : QStringLiteral("ComponantKey")));
                if (own == key)
                    zyl::SetProperty(tab, QStringLiteral("IsDirty"), true);
            }
        }
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:refreshTabsByAction", QStringLiteral("marking the tabs"));
    }
}

}  // namespace zylsp
