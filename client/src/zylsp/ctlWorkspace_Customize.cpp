// ctlWorkspace: finding in the main pane and the trace pane, the customisation dialogs of
// the workspace, removing a main-grid column, the export of an object's structure and the
// revision check of the root objects.

#include "ctlWorkspace.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"

#include "ModGeneral.h"
#include "clsGrid.h"
#include "clsUI_DefWrapper.h"
#include "modUserText.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ICustomize.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"

#include <exception>

namespace zylsp {

namespace {

zyl::VbError customizeErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

}  // namespace

QString ctlWorkspace::findCaptionKey(const QString& objectType, bool tracePane) {
    if (objectType == QLatin1String("ITEM"))
        return QStringLiteral("LBL_ITEM");
    if (objectType == QLatin1String("DOC"))
        return QStringLiteral("LBL_DOCUMENT");
    if (objectType == QLatin1String("EO"))
        return QStringLiteral("LBL_EO");
    if (tracePane)
        return QString();
    if (objectType == QLatin1String("FOLDER"))
        return QStringLiteral("LBL_FOLDER");
    if (objectType == QLatin1String("MODIFICATION"))
        return QStringLiteral("LBL_MODIFICATION");
    if (objectType == QLatin1String("FORMULA"))
        return QStringLiteral("LBL_FORMULA");
    if (objectType == QLatin1String("MATERIAL"))
        return QStringLiteral("LBL_MATERIAL");
    return QString();
}

// ---- Find --------------------------------------------------------------------------------------

// The pane's Find flag is reset also when the find fails, so expanding works again afterwards.
void ctlWorkspace::showFind() {
    std::shared_ptr<QObject> find;
    try {
        find = zyl::CreateObject(QStringLiteral("zylFind.IclsFind"));
        m_objFind = find.get();
        m_mainPane->setFind(true);
        const QString key = findCaptionKey(SpaceObject(), false);
        if (!key.isEmpty())
            m_mainPane->showFind(find.get(), strResString(key));
        m_mainPane->setFind(false);
        // The search leaves the first row found current (or the row that was current when it
        // found nothing), and the tools and the property pane follow that row as after a
        // click. The tools are no longer set to the in-progress state when the tree is left
        // without a current row: that greyed every tool until the user clicked a row.
        const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
        if (g->Row() >= g->FixedRows() && g->Row() < g->Rows())
            m_mainPane->followCurrentRow();
        else
            ToggleSpaceState(qint32(0));
        ModGeneral::UnlockWindowUpdates();
        ModGeneral::SetMousePointer(0);
        m_objFind.clear();
    } catch (const std::exception& e) {
        m_mainPane->setFind(false);
        m_objFind.clear();
        ModGeneral::SetMousePointer(0);
        ModGeneral::UnlockWindowUpdates();
        ModGeneral::ShowCriticalError(customizeErrorOf(e), QStringLiteral("ctlWorkspace:showFind"));
    }
}

void ctlWorkspace::showTraceFind() {
    std::shared_ptr<QObject> find;
    try {
        find = zyl::CreateObject(QStringLiteral("zylFind.IclsFind"));
        m_objFind = find.get();
        ToggleSpaceState(qint32(2));
        const QString key = findCaptionKey(SpaceObject(), true);
        if (!key.isEmpty()) {
            ctlTracePane* trace = tracePane();
            if (!trace)
                zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                             QStringLiteral("Object variable or With block variable not set (no trace pane)"));
            trace->showFind(find.get(), strResString(key));
        }
        ToggleSpaceState(qint32(0));
        ModGeneral::SetMousePointer(0);
        m_objFind.clear();
    } catch (const std::exception& e) {
        m_objFind.clear();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(customizeErrorOf(e), QStringLiteral("ctlWorkspace:showTraceFind"));
    }
}

// ---- Columns and empty commands ------------------------------------------------------------

void ctlWorkspace::RemoveColFromMain() {
    m_mainPane->RemoveColumn();
}

// ---- Customisation ---------------------------------------------------------------------------

void ctlWorkspace::showCustMain() {
    CustomizeWorkSpace(QStringLiteral("CUST_TAB_MAIN"), QString());
}

void ctlWorkspace::showCustTabs() {
    CustomizeWorkSpace(QStringLiteral("CUST_TAB_TABS"), QString());
}

void ctlWorkspace::ShowCustFields() {
    CustomizeWorkSpace(QStringLiteral("CUST_TAB_FIELDS"), currentPropertyTab());
}

QString ctlWorkspace::currentPropertyTab() {
    QObject* container = propertyPane();
    if (!container)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                     QStringLiteral("Object variable or With block variable not set (no property pane)"));
    QObject* tab = zyl::toObject(zyl::GetProperty(container, QStringLiteral("SelectedTab")));
    if (!tab)
        return QString();
    return zyl::CStr(zyl::GetProperty(tab, QStringLiteral("ComponantKey")));
}

// The document a dialog hands back: a copy the workspace may take over, or Nothing when it
// is not a space document (the user is told; the workspace keeps its own).
bool ctlWorkspace::takeCustomizedDocument(const QVariant& handed, zyl::XmlDocument& document) {
    zyl::XmlDocument changed;
    bool ok = false;
    if (handed.canConvert<zyl::XmlDocument>()) {
        const zyl::XmlDocument given = handed.value<zyl::XmlDocument>();
        const zyl::XmlNode root = given.documentElement();
        ok = !root.isNull() && root.nodeName() == QLatin1String("SPACE") && changed.loadXML(given.xml());
    }
    if (!ok) {
        zyl::MsgBox(strResString(QStringLiteral("MSG_CUST_NOT_SPACE_DOCUMENT")), zyl::vb::Exclamation,
                    strResString(QStringLiteral("LBL_ZYL_TITLE")));
        return false;
    }
    document = changed;
    return true;
}

zyl::XmlDocument ctlWorkspace::spaceDocumentCopy() {
    zyl::XmlDocument copy;
    copy.loadXML(configuration()->xmlOptSpace().xml());
    return copy;
}

// The layouts of the workspace's own grids and of its property pane's tabs, which the pane keeps
// under the workspace's caption (a caption the workspace took by a Save as since it loaded too).
void ctlWorkspace::deleteCachedGridLayouts() {
    QStringList prefixes{m_strLayoutPrefix.isEmpty() ? SpaceCaption() : m_strLayoutPrefix};
    if (!prefixes.contains(SpaceCaption()))
        prefixes << SpaceCaption();
    for (const QString& prefix : std::as_const(prefixes)) {
        clsGrid layouts;
        layouts.setLayoutPrefix(prefix);
        layouts.DeleteLayoutFiles();
    }
}

// The dialog receives a copy of the space document; the workspace's own document is replaced
// only when the dialog reports a change and hands back a space document, so a cancelled or
// failing dialog leaves it exactly as it was.
void ctlWorkspace::CustomizeWorkSpace(const QString& strCustTabID, const QString& ssTabId) {
    std::shared_ptr<QObject> dialog;
    try {
        dialog = zyl::CreateObject(QStringLiteral("zylCust.CustomizeWS"));
        ICustomizeWorkspace& customizer = zyl::customizeWorkspace(dialog.get());
        auto* uiDef = qobject_cast<clsUI_DefWrapper*>(objUI_Def());
        customizer.setUIxmlString(uiDef ? uiDef->XmlString() : QString());
        customizer.setobjViewType(objViewTypeValue());
        customizer.setPdmObject(SpaceObject());
        customizer.setisattached(m_strSpaceType.toUpper().contains(QLatin1String("ATTACH")));
        customizer.setSpaceType(m_strMainType);
        customizer.setCurrentXmlDom(configuration()->xmlOptSpace().xml());
        customizer.setXmlDomDoc(QVariant::fromValue(spaceDocumentCopy()));
        customizer.setSpaceLayout(getLayout());
        const QString effectiveDate = m_mainPane->getEffectivityDate();
        const QVariant selected = collSelectedObjects();
        // The first selected object only when there is one: a list of key names alone has no
        // second item.
        if (!zyl::IsNothing(selected) && zyl::CLng(zyl::GetProperty(selected, QStringLiteral("Count"))) >= 2) {
            const zyl::Collection objects = zyl::toCollection(selected);
            customizer.setObjectKeys(objects.item(1));
            customizer.setObjectValues(objects.item(2));
        }
        customizer.Show(strCustTabID, ssTabId);
        zyl::XmlDocument changed;
        if (!customizer.ChangeMade() || !takeCustomizedDocument(customizer.XmlDomDoc(), changed)) {
            customizer.CloseMe();
        } else {
            if (zyl::CBool(hostValue("SaveLayout")))
                setIsDirty(true);
            configuration()->setXmlOptSpace(changed);
            customizer.CloseMe();
            dialog.reset();
            configuration()->setEffectivityDate(effectiveDate);
            deleteCachedGridLayouts();
            ModGeneral::LockWindowUpdates(qobject_cast<QWidget*>(myParent()) ? qobject_cast<QWidget*>(myParent()) : this);
            arrangePanes();
            ModGeneral::SetMousePointer(11);
            for (const char* pane : {"TRACEPANEL", "VIEWER", "PROPERTYPANEL"}) {
                const QString name = QString::fromLatin1(pane);
                VisibleComponent(name, spaceComponentShown(name));
            }
            LoadPropPaneWithoutBuildToolbar();
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
            Tab_Click();
        }
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(customizeErrorOf(e), QStringLiteral("ctlWorkspace:CustomizeWorkSpace"));
    }
    ModGeneral::SetMousePointer(0);
    ModGeneral::UnlockWindowUpdates();
    dialog.reset();
}

void ctlWorkspace::PersonalizeModSpace(const QString& strCustTabID, const QString& ssTabId) {
    std::shared_ptr<QObject> dialog;
    try {
        dialog = zyl::CreateObject(QStringLiteral("zylCust.CustomizeWS"));
        ICustomizeWorkspace& customizer = zyl::customizeWorkspace(dialog.get());
        customizer.setPdmObject(SpaceObject());
        customizer.setSpaceType(m_strMainType);
        customizer.setCurrentXmlDom(configuration()->xmlOptSpace().xml());
        customizer.setXmlDomDoc(QVariant::fromValue(spaceDocumentCopy()));
        customizer.setSpaceLayout(getLayout());
        customizer.Show(strCustTabID, ssTabId);
        zyl::XmlDocument changed;
        if (!customizer.ChangeMade() || !takeCustomizedDocument(customizer.XmlDomDoc(), changed)) {
            customizer.CloseMe();
        } else {
            configuration()->setXmlOptSpace(changed);
            customizer.CloseMe();
            dialog.reset();
            arrangePanes();
            ModGeneral::SetMousePointer(11);
            for (const char* pane : {"TRACEPANEL", "VIEWER", "PROPERTYPANEL"}) {
                const QString name = QString::fromLatin1(pane);
                VisibleComponent(name, spaceComponentShown(name));
            }
            LoadPropPane();
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
            Tab_Click();
        }
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(customizeErrorOf(e), QStringLiteral("ctlWorkspace:PersonalizeModSpace"));
    }
    ModGeneral::SetMousePointer(0);
    ModGeneral::UnlockWindowUpdates();
    dialog.reset();
}

// As for the workspace customisation, the column dialog receives a copy of the space document
// and the workspace takes over only a changed space document it hands back.
void ctlWorkspace::ShowCustGenMain() {
    std::shared_ptr<QObject> dialog;
    try {
        dialog = zyl::CreateObject(QStringLiteral("zylcust.IclsCustomizeTL"));
        ICustomizeColumns& columns = zyl::customizeColumns(dialog.get());
        auto* uiDef = qobject_cast<clsUI_DefWrapper*>(objUI_Def());
        columns.setUIxmlString(uiDef ? uiDef->XmlString() : QString());
        columns.setXmlDomDoc(QVariant::fromValue(spaceDocumentCopy()));
        // The columns of the object type under MAIN are a multi-object tree's; every other
        // workspace keeps its columns in MAIN/GRID_COLS itself (which the main pane shows), where
        // the type's path finds nothing and the command could only say there were no columns.
        QString xpath = QStringLiteral("//SPACE/COMPONENTS/MAIN/") + SpaceObject().toUpper() + QStringLiteral("/GRID_COLS");
        const zyl::XmlDocument space = configuration()->xmlOptSpace();
        if (space.selectSingleNode(xpath).isNull() && !space.selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS")).isNull())
            xpath = QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS");
        columns.Show(xpath, QString());
        zyl::XmlDocument changed;
        if (columns.ChangeMade() && takeCustomizedDocument(columns.XmlDomDoc(), changed)) {
            configuration()->setXmlOptSpace(changed);
            deleteCachedGridLayouts();
            setSpaceObject(configuration()->getSpaceObject());
            m_mainPane->ClearMainPane();
            m_mainPane->TreeExplorer()->model()->setRow(0);
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        }
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(customizeErrorOf(e), QStringLiteral("ctlWorkspace:ShowCustGenMain"));
    }
    dialog.reset();
}

// ---- Export ------------------------------------------------------------------------------------

// The connection details reach the export component only: they are never logged or written
// here. A type of one key field passes an empty second value.
//
// Deviation: the export of a structure starts at its root. Asked on a row below the root, the
// user chooses between the whole structure (from its root) and the part below the chosen row;
// exporting only what hangs below the row chosen last, without a word, cut the pump's
// structure to one of its parts. An empty workspace says there is nothing to export, where
// the export was asked for an object without keys.
void ctlWorkspace::showExport() {
    if (m_mainPane->TreeIsEmpty()) {
        zyl::MsgBox(QStringLiteral("The workspace shows no object to export."), zyl::vb::OKOnly | zyl::vb::Information,
                    QStringLiteral("Export"));
        return;
    }
    const QVariant keys = getKeysForObject(SpaceObject());
    const int row = exportRow(keys);
    if (row < 0)
        return;
    std::shared_ptr<QObject> connection = zyl::CreateObject(QStringLiteral("zylconn2.IConnect"));
    std::shared_ptr<QObject> exporter = zyl::CreateObject(QStringLiteral("zylexport.IclsExport"));
    const QVariant values = m_mainPane->getValuesFromTree(keys, row);
    const zyl::VbArray v = zyl::toArray(values);
    const QString first = zyl::vbText(v.at(v.lbound()));
    const QString second = v.ubound() > v.lbound() ? zyl::vbText(v.at(v.lbound() + 1)) : QString();
    const QString info = zyl::objectAs<IConnect>(connection.get(), QStringLiteral("the connection component"))->ConnectInfo();
    QVariantList args{first, second, info};
    zyl::CallByName(exporter.get(), QStringLiteral("showExport"), args);
}

// The row whose object the export starts at: in a structure its root, or the chosen row when
// the user prefers the part below it; elsewhere the chosen row (0: the current one). -1 when
// the user cancelled.
int ctlWorkspace::exportRow(const QVariant& keys) {
    const zyl::FlexGridModel* grid = m_mainPane->TreeExplorer()->model();
    const int current = grid->Row();
    if (MainType() != QLatin1String("STRUCTURE"))
        return 0;
    if (current < grid->FixedRows() || current >= grid->Rows())
        return grid->FixedRows();
    int root = current;
    for (int parent = grid->GetNodeRow(root, zyl::flex::ntParent); parent >= 0;
         parent = grid->GetNodeRow(root, zyl::flex::ntParent))
        root = parent;
    if (root == current)
        return root;
    const auto named = [&](int row) {
        const zyl::VbArray values = zyl::toArray(m_mainPane->getValuesFromTree(keys, row));
        QStringList texts;
        for (int i = values.lbound(); i <= values.ubound(); ++i)
            texts << zyl::vbText(values.at(i));
        return modUserText::ObjectText(SpaceObject(), texts);
    };
    const int answer = zyl::MsgBox(
        QStringLiteral("Export the whole structure, from its root %1?\n\nYes: the whole structure of %1.\n"
                       "No: only the part below the chosen %2.")
            .arg(named(root), named(current)),
        zyl::vb::YesNoCancel | zyl::vb::Question, QStringLiteral("Export"));
    if (answer == zyl::vb::Yes)
        return root;
    if (answer == zyl::vb::No)
        return current;
    return -1;
}

// ---- Revision check ----------------------------------------------------------------------

// "add" skips a chosen object that is already a root (it would show twice); with no root
// object the command does nothing.
void ctlWorkspace::chkObjectsRevisions() {
    auto* roots = qobject_cast<cKeysValues*>(KeysValues());
    if (!roots || roots->Count() == 0)
        return;
    std::shared_ptr<QObject> dialog = ModGeneral::CreateComponent(QStringLiteral("zylchkrevision.clschkrevision"));
    if (!dialog)
        return;
    QObject* d = dialog.get();
    zyl::SetProperty(d, QStringLiteral("ObjectType"), SpaceObject());
    zyl::SetProperty(d, QStringLiteral("colValues"), QVariant::fromValue<QObject*>(roots));
    zyl::CallByName(d, QStringLiteral("Show"));
    const qint32 action = zyl::CLng(zyl::GetProperty(d, QStringLiteral("UserAction")));
    if (action == 0)
        return;
    const QVariant chosenValue = zyl::GetProperty(d, QStringLiteral("colSelectedObjects"));
    QVariantList chosen;
    if (!zyl::IsNothing(chosenValue) && !zyl::IsEmpty(chosenValue)) {
        const qint32 n = zyl::CLng(zyl::GetProperty(chosenValue, QStringLiteral("Count")));
        for (qint32 i = 1; i <= n; ++i) chosen << zyl::CallByName(chosenValue, QStringLiteral("Item"), {i});
    }
    const QVariant keyNames = roots->member(1)->Keys();
    if (action == 1) {
        for (const QVariant& values : chosen)
            if (!roots->IsExist(keyNames, values))
                roots->Add(keyNames, values, QString());
    } else if (action == 2) {
        const auto firstOf = [](const QVariant& values) {
            const zyl::VbArray a = zyl::toArray(values);
            return a.ubound() >= a.lbound() ? zyl::vbText(a.at(a.lbound())) : QString();
        };
        QStringList chosenFirst;
        for (const QVariant& values : chosen) chosenFirst << firstOf(values);
        QList<QPair<QVariant, QVariant>> kept;
        for (int i = 1; i <= roots->Count(); ++i) {
            clsKeysValue* member = roots->member(i);
            if (!chosenFirst.contains(firstOf(member->Values())))
                kept.append({member->Keys(), member->Values()});
        }
        // The list itself is refilled, so every holder of the control's root list sees the new roots.
        while (roots->Count() > 0) roots->Remove(1);
        for (const auto& member : kept) roots->Add(member.first, member.second, QString());
        for (const QVariant& values : chosen) roots->Add(keyNames, values, QString());
    }
    RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
}

}  // namespace zylsp
