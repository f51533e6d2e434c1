// ctlWorkspace: the panes and what the control reads of them, the grid services the panes
// call back, the forwarders to the main pane and the trace pane, and how the selection of
// the two panes follows each other.
//
// The trace pane ("ctlTracePane1") and the property-pane control ("PropertyPane1") are found
// among the control's children by name. Where one is not placed (the property-pane component
// is not installed), the members that reach it fail as a call on Nothing does (error 91) and
// the visibility test of the trace pane reads False.

#include "ctlWorkspace.h"

#include "clsGrid.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"

#include "clsGridWrapper.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlNode.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace zylsp {

namespace {

template <class Pane>
Pane* requirePane(Pane* pane, const char* name) {
    if (!pane)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (no %1)")
                               .arg(QString::fromLatin1(name)));
    return pane;
}

zyl::FlexGridModel* gridModelOf(QObject* grid) {
    if (auto* widget = qobject_cast<zyl::FlexGrid*>(grid))
        return widget->model();
    if (auto* model = qobject_cast<zyl::FlexGridModel*>(grid))
        return model;
    zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch (no grid)"));
}

}  // namespace

QObject* ctlWorkspace::MainPane() const {
    return m_mainPane;
}

ctlTracePane* ctlWorkspace::tracePane() const {
    return findChild<ctlTracePane*>(QStringLiteral("ctlTracePane1"));
}

QObject* ctlWorkspace::propertyPane() const {
    return findChild<QObject*>(QStringLiteral("PropertyPane1"));
}

QString ctlWorkspace::Status() {
    const QString type = SpaceObject();
    QString scratch;
    if (type == QLatin1String("ITEM"))
        return m_mainPane->getValueFromMainTreeByKey(QStringLiteral("ITEM.STATUS"), scratch);
    if (type == QLatin1String("DOC"))
        return m_mainPane->getValueFromMainTreeByKey(QStringLiteral("DOC.STATUS"), scratch);
    return QString();
}

QString ctlWorkspace::dtmEffectiveDateAsString() {
    if (m_strMainType != QLatin1String("STRUCTURE"))
        return QString();
    return m_mainPane->getEffectivityDate();
}

// The main pane's date as a day number since 30 December 1899, rounded half to even.
qint32 ctlWorkspace::dtmEffectiveDate() {
    if (m_strMainType != QLatin1String("STRUCTURE"))
        return 0;
    return dayNumberOf(dtmEffectiveDateAsString());
}

// The text is read as the server writes dates ("MM/DD/YYYY", with or without a time), else in
// the user's format; a text that is no date fails with 13.
qint32 ctlWorkspace::dayNumberOf(const QString& dateText) {
    const QString text = dateText.trimmed();
    QDateTime when = QDateTime::fromString(text, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime(QDate::fromString(text, QStringLiteral("MM/dd/yyyy")), QTime(0, 0));
    if (!when.isValid())
        when = QLocale().toDateTime(text, QLocale::ShortFormat);
    if (!when.isValid())
        when = QDateTime(QLocale().toDate(text, QLocale::ShortFormat), QTime(0, 0));
    if (!when.isValid())
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch (no date: %1)").arg(text));
    const double days = QDate(1899, 12, 30).daysTo(when.date()) + when.time().msecsSinceStartOfDay() / 86400000.0;
    return qint32(std::nearbyint(days));
}

void ctlWorkspace::setSSActiveToolBars1(const QVariant& holders) {
    m_objToolBars = holders;
    m_strPrevToolBarType.clear();
    m_prevToolBar = QVariant();
}

QVariant ctlWorkspace::SSActiveToolBars1() {
    if (m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE")) {
        if (m_strSpaceType == QLatin1String("MODIF_MANAGER"))
            return m_objToolBars;
        const zyl::VbArray holders = zyl::toArray(m_objToolBars);
        return zyl::GetProperty(holders.at(holders.lbound()), QStringLiteral("SSActiveToolBars"));
    }
    QString scratch;
    QString type = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("FLAGS.OBJECT_TYPE"), scratch);
    if (type.isEmpty())
        type = SpaceObject();
    if (type == m_strPrevToolBarType && m_prevToolBar.isValid())
        return m_prevToolBar;
    buildObjectTypeToolBar(cbarsWrapper(), type);
    // The holder of the row's object type shows; the others hide. A change between two known
    // types reloads the tool-state tables of the new type.
    const zyl::VbArray holders = zyl::toArray(m_objToolBars);
    QWidget* container = parentWidget() ? parentWidget()->window() : nullptr;
    if (container)
        container->setUpdatesEnabled(false);
    QVariant result;
    for (int i = holders.lbound(); i <= holders.ubound(); ++i) {
        const QVariant holder = holders.at(i);
        const bool mine = zyl::CStr(zyl::GetProperty(holder, QStringLiteral("objectType"))) == type;
        zyl::SetProperty(holder, QStringLiteral("Visible"), mine);
        if (mine) {
            result = zyl::GetProperty(holder, QStringLiteral("SSActiveToolBars"));
            m_prevToolBar = result;
            if (!type.isEmpty() && !m_strPrevToolBarType.isEmpty() && type != m_strPrevToolBarType)
                loadActionStates();
        }
    }
    if (container)
        container->setUpdatesEnabled(true);
    m_strPrevToolBarType = type;
    return result;
}

// The native window id of the control's window (used only to place panes); 0 before the
// window exists. No native window is created for asking.
qint32 ctlWorkspace::myHwnd() {
    return qint32(effectiveWinId());
}

QVariant ctlWorkspace::arrAllObjects() {
    return m_mainPane->arrAllObjects();
}

QVariant ctlWorkspace::arrRootObject() {
    return m_mainPane->arrRootObject();
}

QVariant ctlWorkspace::arrSelectedObjects() {
    return m_mainPane->arrSelectedObjects();
}

QVariant ctlWorkspace::arrVisibleTabs() {
    return zyl::GetProperty(requirePane(propertyPane(), "property pane"), QStringLiteral("arrVisibleTabs"));
}

QVariant ctlWorkspace::TraceSelectedRows() {
    return requirePane(tracePane(), "trace pane")->SelectedRows();
}

QString ctlWorkspace::TraceObjectID() {
    return requirePane(tracePane(), "trace pane")->ObjectID();
}

QString ctlWorkspace::TraceRowID() {
    return requirePane(tracePane(), "trace pane")->RowID();
}

bool ctlWorkspace::Grouping() {
    return zyl::CBool(hostValue("Grouping"));
}

bool ctlWorkspace::RefDesignation() {
    return zyl::CBool(hostValue("RefDesignation"));
}

bool ctlWorkspace::TPProject() {
    return zyl::CBool(hostValue("TPProject"));
}

QVariant ctlWorkspace::ValidCommands() const {
    return zyl::vbCollection(m_colValidCommands);
}

// ---- Grid services ------------------------------------------------------------------------

void ctlWorkspace::SetGridProperty(QObject* vsGrid, bool Sorted) {
    zyl::FlexGridModel* g = gridModelOf(vsGrid);
    g->setScrollTrack(true);
    g->setExplorerBar(Sorted ? 7 : 2);
    g->setAutoSearch(1);
    g->setEditable(1);
    g->setAllowUserResizing(1);
}

void ctlWorkspace::UpdateGridByXML(QObject* vsGrid, const QVariant& xmlGridOptionsNode, QString& strReturn,
                                   const QString& strObjectType) {
    clsGridWrapper wrapper;
    wrapper.setResource(zyl::toObject(hostValue("objSharedRes")));
    wrapper.setobjUI_Def(objUI_Def());
    QVariant node = xmlGridOptionsNode;
    wrapper.UpdateGridByXML(vsGrid, node, strReturn, strObjectType, QString(), QString());
    if (m_strMainType == QLatin1String("COLLECTION")) {
        wrapper.updateDateCols(vsGrid);
        // The layout gives back the sort the user chose (the column's kept sort setting); the
        // rows are sorted by it too, as a grid filled from a reply is: a sorted collection
        // opened again otherwise showed the sort mark over rows in the server's order.
        if (strReturn == QLatin1String("OK"))
            clsGrid::SortByColumns(*gridModelOf(vsGrid));
    }
}

void ctlWorkspace::UpdateGridByXML(QObject* vsGrid, const zyl::XmlNode& xmlGridOptionsNode, QString& strReturn,
                                   const QString& strObjectType) {
    UpdateGridByXML(vsGrid, QVariant::fromValue(xmlGridOptionsNode), strReturn, strObjectType);
}

// ---- Forwarders -----------------------------------------------------------------------------

QString ctlWorkspace::GetTreeStructure(qint16 intLevels) {
    return m_mainPane->GetTreeStructure(intLevels);
}

QString ctlWorkspace::GetTreeStructWithAddFld(qint16 intLevels, const QVariant& arrAddFileds) {
    return m_mainPane->GetTreeStructWithAddFld(intLevels, arrAddFileds);
}

QVariant ctlWorkspace::getValuesFromTree(const QVariant& arrFields) {
    return m_mainPane->getValuesFromTree(arrFields);
}

QVariant ctlWorkspace::collSelectedObjects() {
    return m_mainPane->collSelectedObjects();
}

QString ctlWorkspace::getValueFromMainTree(const QString& fieldName) {
    QString scratch;
    return m_mainPane->getValueFromMainTreeByKey(fieldName, scratch);
}

QVariant ctlWorkspace::getCollectionValuesFromMainTree(const QString& fieldName) {
    QString scratch;
    return m_mainPane->getCollectionValuesFromTreeByKey(fieldName, scratch);
}

qint16 ctlWorkspace::MainPaneCount(const QVariant& strFindText, const QString& strColID, QVariant& intMaxResults) {
    return m_mainPane->Count(zyl::CStr(strFindText), strColID,
                             zyl::IsMissing(intMaxResults) ? qint16(0) : zyl::CInt(intMaxResults));
}

void ctlWorkspace::PrintMainPane() {
    m_mainPane->printGrid2();
}

void ctlWorkspace::TraceNextRow() {
    requirePane(tracePane(), "trace pane")->SetNextRow();
}

void ctlWorkspace::TracePrevRow() {
    requirePane(tracePane(), "trace pane")->SetPrevRow();
}

void ctlWorkspace::SetTraceVisible(bool ComponentVisible) {
    VisibleComponent(QStringLiteral("TRACEPANEL"), ComponentVisible);
}

void ctlWorkspace::activateModSpace() {
    try {
        raiseGotFocus();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:activateModSpace", QStringLiteral("the focus event"), e);
    }
}

void ctlWorkspace::TracePane_SelectionChange(QString& sKey) {
    m_mainPane->SelectRow(sKey);
    m_mainPane->DiffNode();
}

void ctlWorkspace::MainPane_SelectionChange() {
    const QString key = m_mainPane->sKey();
    requirePane(tracePane(), "trace pane")->SelectRow(key);
}

// The main pane's selection event: followed in the trace pane when that pane shows. It is
// a slot of the pane's signal, so no error leaves it: a failure is logged.
void ctlWorkspace::m_objMainPane_SelectionChange(QString* sKey) {
    try {
        ctlTracePane* trace = tracePane();
        if (!trace || !trace->isVisible())
            return;
        trace->SelectRow(sKey ? *sKey : QString());
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:m_objMainPane_SelectionChange",
                            QStringLiteral("the trace pane's row"), e);
    }
}

}  // namespace zylsp
