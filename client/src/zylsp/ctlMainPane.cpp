#include "ctlMainPane.h"
#include "IHostServices.h"
#include "ResourceTexts.h"

#include <QRegularExpression>

#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "clsGrid.h"
#include "clsGridWrapper.h"
#include "clsTimer.h"
#include "modEnvironment.h"
#include "modRegional.h"

#include "Collection.h"
#include "Dialogs.h"
#include "ProcessMemory.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNodeList.h"

#include <QFile>
#include <QFont>
#include <QPixmap>
#include <QSet>

#include <exception>
#include <limits>

namespace zylsp {

namespace {

const QString kDummyNodeText = QStringLiteral("DUMMY_NODE_TEXT");
const QString kMainGridCols = QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS");

// A picture file below the release folder's icons; a missing or unreadable file fails.
QVariant loadPicture(const QString& fileName) {
    const QString path =
        modEnvironment::GetFolderPath(QStringLiteral("RELEASE_DIR")) + QStringLiteral("icons/256colors/") + fileName;
    if (!QFile::exists(path))
        zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("File not found: ") + path);
    QPixmap picture(path);
    if (picture.isNull())
        zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("The picture cannot be read: ") + path);
    return QVariant::fromValue(picture);
}

// An error of any kind as the error record the critical-error report shows.
zyl::VbError asVbError(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

}  // namespace

ctlMainPane::ctlMainPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlMainPane1"));
    m_grid = new zyl::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("TreeExplorer"));
    m_grid->model()->setRows(1);
    m_grid->model()->setFixedRows(1);
    // The tree's own setting: a multi-object tree, for which the set-up by space kind sets
    // nothing, shows its outline so that its nodes and folders open with the mouse.
    m_grid->model()->setOutlineBar(4);
    // The tree shows the server's objects: its cells are never edited in place, although the
    // workspace's grid set-up (SetGridProperty) makes its grids editable. An edit of a key cell
    // would otherwise send requests for an object the user never chose.
    connect(m_grid, &zyl::FlexGrid::BeforeEdit, this, [](int, int, bool* cancel) {
        if (cancel)
            *cancel = true;
    });
    connectColumnEvents();
    connectNavigation();
    connectDragEvents();
}

ctlMainPane::~ctlMainPane() = default;

QObject* ctlMainPane::treeExplorerObject() const {
    return m_grid;
}

QObject* ctlMainPane::Workspace() const {
    return m_workspace.data();
}

void ctlMainPane::setWorkspace(QObject* workspace) {
    m_workspace = workspace;
}

ctlWorkspace* ctlMainPane::ws() const {
    return qobject_cast<ctlWorkspace*>(m_workspace.data());
}

QObject* ctlMainPane::host() const {
    ctlWorkspace* w = ws();
    if (!w || !w->Host())
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace host"));
    return w->Host();
}

QString ctlMainPane::spaceObject() const {
    ctlWorkspace* w = ws();
    if (!w)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
    return w->SpaceObject();
}

QString ctlMainPane::qualified(const QString& attrName) const {
    if (attrName.contains(QLatin1Char('.')))
        return attrName;
    return spaceObject() + QLatin1Char('.') + attrName;
}

zyl::XmlNode ctlMainPane::spaceNode(const QString& xpath) const {
    ctlWorkspace* w = ws();
    if (!w)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
    return w->configuration()->xmlOptSpace().selectSingleNode(xpath);
}

bool ctlMainPane::isEmptyTree() const {
    const zyl::FlexGridModel* g = m_grid->model();
    return g->Rows() <= g->FixedRows();
}

// ---- Lifecycle and events ------------------------------------------------------------------

qint32 ctlMainPane::refreshIntervalMs(const QString& interval, const QString& unit) {
    if (interval.isEmpty() || unit.isEmpty())
        return 0;
    // The interval is a user preference: a text that is no 16-bit number gives 0 rather than
    // an error that would stop the workspace from opening.
    bool ok = false;
    const int n = interval.trimmed().toInt(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return 0;
    qint32 ms = 0;
    if (unit == QLatin1String("Second(s)"))
        ms = n * 1000;
    else if (unit == QLatin1String("Mitute(s)"))
        ms = n * 60000;
    return ms < 1 ? 0 : ms;
}

void ctlMainPane::Init(const QString& MainPaneType) {
    m_bAttached = MainPaneType == QLatin1String("ATTACHED");
    m_objRefreshMain = std::make_unique<clsTimer>();
    qint32 interval = 0;
    if (ws() && ws()->Host()) {
        const QString text = zyl::CStr(zyl::GetProperty(ws()->Host(), QStringLiteral("RefreshInterval")));
        const QString unit = zyl::CStr(zyl::GetProperty(ws()->Host(), QStringLiteral("RefreshIntervalUnit")));
        interval = refreshIntervalMs(text, unit);
    }
    m_objRefreshMain->setInterval(interval);
    m_bDelayedRefresh = m_objRefreshMain->Interval() >= 1;
    m_objRefreshMain->setEnabled(false);
    connectRefreshTimer();
}

void ctlMainPane::Load() {
    m_strRequestChild =
        zyl::CBool(zyl::GetProperty(host(), QStringLiteral("RequestChild"))) ? QStringLiteral("Yes") : QStringLiteral("No");
    RaiseMainPaneEvent(Event_load);
    myProperties();
    Setfont();
    m_bLoaded = true;
}

void ctlMainPane::RaiseMainPaneEvent(int EventNumber) {
    switch (EventNumber) {
    case Event_load: emit PaneLoad(); break;
    case Event_ShowMe: emit PaneShowMe(); break;
    case Event_SelectionChange: {
        QString key = sKey();
        emit SelectionChange(&key);
        break;
    }
    case Event_LayoutChanged: emit LayoutChanged(); break;
    default: break;
    }
}

void ctlMainPane::ShowMe() {
    RaiseMainPaneEvent(Event_ShowMe);
}

QString ctlMainPane::sKey() {
    try {
        if (isEmptyTree() || m_grid->model()->Row() < m_grid->model()->FixedRows())
            return QString();
        const QVariant keys = ws() ? ws()->getKeysForObject(spaceObject()) : QVariant();
        if (!zyl::IsArray(keys))
            return QString();
        const zyl::VbArray k = zyl::toArray(keys);
        if (k.ubound() < k.lbound())
            return QString();
        const int col = m_grid->model()->ColIndex(qualified(zyl::vbText(k.at(k.lbound()))));
        return col < 0 ? QString() : m_grid->model()->TextMatrix(m_grid->model()->Row(), col);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:sKey", QStringLiteral("the current row's key"), e);
        return QString();
    }
}

// ---- Filling the tree ---------------------------------------------------------------------

QVariant ctlMainPane::pictureOf(const QString& objectType) const {
    if (objectType == QLatin1String("ITEM")) return myImageItem();
    if (objectType == QLatin1String("DOC")) return myImageDoc();
    if (objectType == QLatin1String("FOLDER")) return myImageFolder();
    if (objectType == QLatin1String("EO")) return myImageEO();
    if (objectType == QLatin1String("MODIFICATION")) return myImageMod();
    if (objectType == QLatin1String("FORMULA")) return myImageFormula();
    if (objectType == QLatin1String("MATERIAL")) return myImageMaterial();
    return QVariant();
}

void ctlMainPane::BuildTree(const QString& strSpaceObject, const QString& strXml, qint32 ilvls,
                            const QVariant& arrRequiredFields) {
    buildTreeWith(strSpaceObject, strXml.size(), arrRequiredFields, [&](clsGridWrapper& wrapper, const QVariant& picture) {
        wrapper.AddTreeToMain(m_grid, picture, m_grid->model()->Row(), strXml, ilvls);
    });
}

void ctlMainPane::BuildTree(const QString& strSpaceObject, zyl::Recordset* rows, qsizetype replyBytes, qint32 ilvls,
                            const QVariant& arrRequiredFields) {
    buildTreeWith(strSpaceObject, replyBytes, arrRequiredFields, [&](clsGridWrapper& wrapper, const QVariant& picture) {
        wrapper.AddTreeRowsToMain(m_grid, picture, m_grid->model()->Row(), rows, ilvls);
    });
}

void ctlMainPane::buildTreeWith(const QString& strSpaceObject, qsizetype replyLength, const QVariant& arrRequiredFields,
                                const std::function<void(clsGridWrapper&, const QVariant&)>& fill) {
    // The fill closes every node that gets a dummy row, each with its collapse event: the
    // hourglass is shown for the fill as a whole, not once per node.
    zyl::BusyPointer busy;
    try {
        clsGridWrapper wrapper;
        wrapper.setResource(zyl::hostSharedRes(host()));
        zyl::FlexGridModel* g = m_grid->model();
        bool addRows = true;
        if (g->Row() == 0) {
            m_grid->setVisible(false);
            wrapper.buildDefaultTree(m_grid, arrRequiredFields);
            const zyl::XmlNode gridCols = spaceNode(kMainGridCols);
            if (gridCols.isNull()) {
                addRows = false;
            } else {
                QString result;
                applyColumns(arrRequiredFields, gridCols, result);
                addRows = result == QLatin1String("OK");
            }
        }
        if (addRows) {
            const QVariant picture = pictureOf(strSpaceObject);
            if (picture.isValid())
                fill(wrapper, picture);
        }
        m_grid->setVisible(true);
        // A large reply's temporaries (its text, its parsed document) lie freed between the
        // rows the grid keeps: their pages go back to the system instead of staying with the
        // program for as long as it runs.
        if (replyLength >= kLargeReplyLength)
            zyl::releaseFreedHeap();
    } catch (const std::exception& e) {
        m_grid->setVisible(true);
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("ctlMainPane:BuildTree"));
    }
}

// Steps 3 to 5 of re-applying the layout: the grid's properties by space kind, the column
// element, and the grid component's update; strReturn is "OK" when the component accepted it.
void ctlMainPane::applyColumns(const QVariant& fields, const zyl::XmlNode& gridCols, QString& strReturn) {
    ctlWorkspace* w = ws();
    if (!w)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
    w->SetGridProperty(m_grid, w->MainType() == QLatin1String("COLLECTION"));
    const zyl::XmlNode element = columnElement(fields, gridCols);
    w->UpdateGridByXML(m_grid, element, strReturn, spaceObject());
}

zyl::XmlNode ctlMainPane::columnElement(const QVariant& fields, const zyl::XmlNode& gridCols) {
    zyl::XmlDocument doc;
    zyl::XmlNode element;
    try {
        element = doc.createElement(gridCols.nodeName());
        doc.appendChild(element);
        const zyl::XmlNamedNodeMap attrs = gridCols.attributes();
        for (int i = 0; !attrs.isNull() && i < attrs.length(); ++i)
            element.setAttribute(attrs.item(i).nodeName(), attrs.item(i).value());
        QStringList names;
        if (zyl::IsArray(fields)) {
            const zyl::VbArray list = zyl::toArray(fields);
            if (list.dimensions() == 2) {
                for (int i = list.lbound(1); i <= list.ubound(1); ++i) names << zyl::vbText(list.at(i, list.lbound(2)));
            } else {
                for (int i = list.lbound(); i <= list.ubound(); ++i) names << zyl::vbText(list.at(i));
            }
        } else {
            // Without a field list (the layout refresh) the element holds the node's own columns.
            for (const zyl::XmlNode& child : gridCols.elementChildren()) names << child.nodeName();
        }
        for (const QString& name : names) {
            zyl::XmlNode child = doc.createElement(name);
            // Compared in code: a field name is never pasted into an XPath.
            zyl::XmlNode listed;
            for (const zyl::XmlNode& c : gridCols.elementChildren())
                if (c.nodeName() == name) {
                    listed = c;
                    break;
                }
            setNodeAttributes(child, listed);
            element.appendChild(child);
        }
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowErrorBox(e, QStringLiteral("ctlMainPane:getElement"), QString(), zyl::vb::OKOnly);
    }
    return element;
}

// The grid holds a column for every field the workspace asks the server for: the columns the
// user chose (the columns node) and the fields its commands read beside them (the keys, the
// originating application of "View in the originating application"). The layout applied
// without a field list (after a collection's rows came, after a refresh) named only the chosen
// ones and left the others as the rows had made them, shown: a collection showed "Originating
// application" though the user never chose it, Customize columns listed it unticked, and the
// print printed it. Those fields stay in the grid, hidden, as a structure's first fill hides
// them (setNodeAttributes).
void ctlMainPane::hideUnchosenColumns(const zyl::XmlNode& gridCols) {
    QSet<QString> chosen;
    for (const zyl::XmlNode& column : gridCols.elementChildren()) chosen.insert(column.nodeName());
    zyl::FlexGridModel* g = m_grid->model();
    for (int c = 0; c < g->Cols(); ++c)
        if (!chosen.contains(g->ColKey(c))) g->setColHidden(c, true);
}

void ctlMainPane::setNodeAttributes(zyl::XmlNode& element, const zyl::XmlNode& listed) {
    try {
        element.setAttribute(QStringLiteral("VISIBLE"), listed.isNull() ? QStringLiteral("False") : QStringLiteral("True"));
        if (listed.isNull())
            return;
        const zyl::XmlNamedNodeMap attrs = listed.attributes();
        for (int i = 0; !attrs.isNull() && i < attrs.length(); ++i)
            element.setAttribute(attrs.item(i).nodeName().toUpper(), attrs.item(i).value());
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("clsMainPane.setNodeAttributes"));
    }
}

void ctlMainPane::AddChild(const QString& strXml) {
    try {
        clsGridWrapper wrapper;
        wrapper.setResource(zyl::hostSharedRes(host()));
        const QString type = spaceObject();
        // FORMULA and MATERIAL children are not added (their rows come from whole-tree fills).
        if (type == QLatin1String("ITEM") || type == QLatin1String("DOC") || type == QLatin1String("EO") ||
            type == QLatin1String("MODIFICATION") || type == QLatin1String("FOLDER"))
            wrapper.addChildToTree(m_grid, pictureOf(type), m_grid->model()->Row(), strXml);
        m_grid->setVisible(true);
    } catch (const std::exception& e) {
        m_grid->setVisible(true);
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("ctlMainPane:AddChild"));
    }
}

void ctlMainPane::ReplaceNodeInGrid(const QString& strXml) {
    clsGridWrapper wrapper;
    wrapper.setResource(zyl::hostSharedRes(host()));
    const QString type = spaceObject();
    const QVariant keys = ws()->getKeysForObject(type);
    const QVariant values = getValuesFromTree(keys);
    if (!zyl::IsArray(keys) || !zyl::IsArray(values))
        return;
    const zyl::VbArray k = zyl::toArray(keys);
    const zyl::VbArray v = zyl::toArray(values);
    zyl::FlexGridModel* g = m_grid->model();
    QList<int> matching;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        bool match = true;
        for (int i = k.lbound(); i <= k.ubound() && match; ++i) {
            const int col = g->ColIndex(zyl::vbText(k.at(i)));
            match = col >= 0 && g->TextMatrix(r, col) == zyl::vbText(v.at(i - k.lbound() + v.lbound()));
        }
        if (match)
            matching << r;
    }
    for (int r : matching)
        wrapper.ReplaceNodeInGrid2(m_grid, r, strXml, QStringLiteral("//DeResult/") + type);
}

bool ctlMainPane::DiffNode() {
    try {
        zyl::FlexGridModel* g = m_grid->model();
        const int row = g->Row();
        if (row < 1)
            return false;
        const QVariant keys = ws()->getKeysForObject(spaceObject());
        QVariant current;
        if (g->SelectedRows() == 1)
            current = getValuesFromTree(keys);
        bool result = true;
        if (zyl::IsArray(m_vPrevKeyValues) && zyl::IsArray(current) && zyl::IsArray(keys)) {
            const zyl::VbArray k = zyl::toArray(keys);
            const zyl::VbArray prev = zyl::toArray(m_vPrevKeyValues);
            const zyl::VbArray cur = zyl::toArray(current);
            bool differs = false;
            for (int i = k.lbound(); i <= k.ubound() && !differs; ++i)
                differs = zyl::vbText(prev.at(i)) != zyl::vbText(cur.at(i));
            result = differs || m_lngPrevRow != row;
        }
        m_vPrevKeyValues = current;
        m_lngPrevRow = row;
        return result;
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:DiffNode", QStringLiteral("the comparison"), e);
        return false;
    }
}

// ---- Lookups --------------------------------------------------------------------------------

QVariant ctlMainPane::getValuesFromTree(const QVariant& arrFields, qint32 iRow) {
    try {
        if (isEmptyTree() || !zyl::IsArray(arrFields))
            return QVariant();
        const zyl::FlexGridModel* g = m_grid->model();
        const int row = iRow == 0 ? g->Row() : iRow;
        const zyl::VbArray fields = zyl::toArray(arrFields);
        zyl::VbArray values = zyl::VbArray::make1(0, fields.ubound());
        for (int i = fields.lbound(); i <= fields.ubound(); ++i) {
            const int col = g->ColIndex(zyl::vbText(fields.at(i)));
            values.set(i, col >= 0 && row >= 0 && row < g->Rows() ? g->TextMatrix(row, col) : QString());
        }
        return zyl::vbArray(values);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:getValuesFromTree", QStringLiteral("the row's values"), e);
        return QVariant();
    }
}

// The tree's cells hold decimal numbers as the server sent them ("1.5"): such a text in a
// decimal column is kept as it is. Read as a display text under a locale whose group
// separator is "." (German), "1.5" would become "15" and the line sent would match no line at
// the server. Whole numbers (a "." there can only be grouping) and texts not in the server's
// form are converted from the user's form.
QString ctlMainPane::cellNumberToServer(const QString& text, int dataType) {
    static const QRegularExpression serverForm(QStringLiteral("^\\s*-?[0-9]*\\.[0-9]+\\s*$"));
    if (dataType == 5 && serverForm.match(text).hasMatch())
        return text.trimmed();
    return modRegional::DisplayToServerNumber(text);
}

// The tree's date cells hold the server's texts ("MM/DD/YYYY"; the grid shows them in the
// user's form): such a text is the server's date as it stands. Read in the user's form first,
// "03/01/2024" was January 3 to a user whose dates are day first.
static QString treeDateToServer(const QString& text) {
    const clsDate dates;
    if (dates.IsServerDate(text) && !dates.ToDisplayDate(text).isEmpty()) return text;
    return dates.ToServerDate(text);
}

QString ctlMainPane::getValueFromMainTreeByKey(const QString& AttrName, QString& Retval) {
    Retval.clear();
    QString text;
    try {
        const zyl::FlexGridModel* g = m_grid->model();
        const int col = g->ColIndex(qualified(AttrName));
        if (col < 0)
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("No column ") + qualified(AttrName));
        text = g->TextMatrix(g->Row(), col);
        const int type = g->ColDataType(col);
        if ((type == 3 || type == 5) && zyl::IsNumeric(text))
            text = cellNumberToServer(text, type);
        else if (type == 7)
            text = treeDateToServer(text);
        Retval = QStringLiteral("OK");
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:getValueFromMainTreeByKey", AttrName, e);
    }
    return text;
}

bool ctlMainPane::hasTreeField(const QString& AttrName) const {
    return m_grid && m_grid->model()->ColIndex(qualified(AttrName)) >= 0;
}

QString ctlMainPane::getRootValueFromMainTreeByKey(const QString& AttrName, QString& Retval) {
    if (isEmptyTree())
        return QString();
    Retval.clear();
    QString text;
    try {
        const zyl::FlexGridModel* g = m_grid->model();
        const int col = g->ColIndex(qualified(AttrName));
        if (col < 0)
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("No column ") + qualified(AttrName));
        text = g->TextMatrix(g->FixedRows(), col);
        if (g->ColDataType(col) == 7)
            text = treeDateToServer(text);
        Retval = QStringLiteral("OK");
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:getRootValueFromMainTreeByKey", AttrName, e);
    }
    return text;
}

QVariant ctlMainPane::getCollectionValuesFromTreeByKey(const QString& AttrName, QString& Retval) {
    Retval.clear();
    try {
        const zyl::FlexGridModel* g = m_grid->model();
        const int col = g->ColIndex(qualified(AttrName));
        if (col < 0)
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("No column ") + qualified(AttrName));
        zyl::VbArray values = zyl::VbArray::make1(0, g->Rows() - 2);
        for (int r = 1; r < g->Rows(); ++r) values.set(r - 1, g->TextMatrix(r, col));
        Retval = QStringLiteral("OK");
        return zyl::vbArray(values);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:getCollectionValuesFromTreeByKey", AttrName, e);
        return QVariant();
    }
}

// The selected objects: the key names, then one key-value array per selected row. A
// placeholder row and a hidden row (a row of a collapsed node the selection still holds)
// are no object the user chose. The list is a zyl::Collection inside a QVariant.
QVariant ctlMainPane::collSelectedObjects() {
    if (isEmptyTree())
        return zyl::vbNothing();
    zyl::Collection list;
    try {
        const QVariant keys = ws()->getKeysForObject(spaceObject());
        list.Add(keys);
        const zyl::FlexGridModel* g = m_grid->model();
        const int selected = g->SelectedRows();
        for (int i = 0; i < selected; ++i) {
            const int row = g->SelectedRow(i);
            const QVariant values = getValuesFromTree(keys, row);
            if (zyl::IsArray(values)) {
                const zyl::VbArray v = zyl::toArray(values);
                if (v.ubound() >= v.lbound() && zyl::vbText(v.at(v.lbound())) == kDummyNodeText)
                    continue;
            }
            if (g->TextMatrix(row, 0) == kDummyNodeText || g->RowHidden(row))
                continue;
            list.Add(values);
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:collSelectedObjects", QStringLiteral("the rest of the list"), e);
    }
    return zyl::vbCollection(list);
}

// ---- Columns --------------------------------------------------------------------------------

bool ctlMainPane::isRemovableColumn(const QString& objectType, const QString& colKey) {
    try {
        QObject* uiDef = ws() ? ws()->objUI_Def() : nullptr;
        if (!uiDef)
            return false;
        const QString table = colKey.section(QLatin1Char('.'), 0, 0);
        QVariant flags;
        if (table != objectType)
            flags = zyl::CallByName(uiDef, QStringLiteral("GetLinkAttributeValuesCol"),
                                    QVariantList{objectType, table, colKey});
        else
            flags = zyl::CallByName(uiDef, QStringLiteral("GetAttributeValuesCol"), QVariantList{objectType, colKey});
        return zyl::CBool(zyl::CallByName(flags, QStringLiteral("Item"), QVariantList{QStringLiteral("UI_REMOVABLE")}));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:isRemovableColumn", colKey, e);
        return false;
    }
}

// A column that may not be hidden, or no column chosen, is told to the user: the command
// once did nothing at all then, which read as a tool that does not work.
void ctlMainPane::RemoveColumn() {
    const zyl::FlexGridModel* g = m_grid->model();
    const QString title = QStringLiteral("Hide column");
    if (g->Col() < 0 || g->Col() >= g->Cols() || g->ColHidden(g->Col())) {
        zyl::MsgBox(QStringLiteral("Click a cell or the heading of the column to hide first."), zyl::vb::Information, title);
        return;
    }
    if (isRemovableColumn(spaceObject(), g->ColKey(g->Col()))) {
        RemoveCol();
        return;
    }
    const QString heading = g->Rows() > 0 ? g->TextMatrix(0, g->Col()) : g->ColKey(g->Col());
    zyl::MsgBox(QStringLiteral("The column \"%1\" cannot be hidden: the workspace needs it.").arg(heading),
                zyl::vb::Information, title);
}

void ctlMainPane::RemoveCol() {
    zyl::FlexGridModel* g = m_grid->model();
    g->setColHidden(g->Col(), true);
    SaveMainPane();
    RaiseMainPaneEvent(Event_LayoutChanged);
}

void ctlMainPane::SaveMainPane() {
    const zyl::XmlNode main = spaceNode(QStringLiteral("//SPACE/COMPONENTS/MAIN"));
    clsGrid layout;
    layout.SaveGridLayout(*m_grid, main, QString(), QStringLiteral("GRID_COLS"));
}

void ctlMainPane::RefreshMainGridByUserOptions(QString& strReturn) {
    strReturn.clear();
    try {
        const zyl::XmlNode gridCols = spaceNode(kMainGridCols);
        if (gridCols.isNull())
            return;
        QString result;
        applyColumns(QVariant(), gridCols, result);
        if (result == QLatin1String("OK")) {
            hideUnchosenColumns(gridCols);
            m_grid->setVisible(true);
            strReturn = QStringLiteral("OK");
        }
    } catch (const std::exception& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:RefreshMainGridByUserOptions",
                            QStringLiteral("the column layout"), asVbError(e));
        strReturn = QStringLiteral("Error: RefresfGridByUserOptions Failed");
    }
}

// ---- Appearance and small services --------------------------------------------------------

void ctlMainPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MyResize();
}

void ctlMainPane::MyResize() {
    if (m_grid)
        m_grid->setGeometry(contentsRect());
}

void ctlMainPane::ClearMainPane() {
    zyl::FlexGridModel* g = m_grid->model();
    g->Clear();
    g->setRows(1);
    g->setRow(0);
    g->setCols(1);
}

void ctlMainPane::RefreshProperty() { requireWorkspace()->Tab_Click(); }

void ctlMainPane::RefreshTracePane() { requireWorkspace()->RefreshWorkSpace(ctlWorkspace::TRACEPANE_REFRESH); }

void ctlMainPane::myProperties() {
    zyl::FlexGridModel* g = m_grid->model();
    const QString kind = ws() ? ws()->MainType() : QString();
    if (kind == QLatin1String("STRUCTURE")) {
        g->setOutlineBar(4);
        g->setExplorerBar(0);
    } else if (kind == QLatin1String("COLLECTION")) {
        g->setOutlineBar(0);
        g->setExplorerBar(7);
    }
    g->setAllowUserResizing(3);
    g->setExtendLastCol(true);
    g->setSelectionMode(1);
}

void ctlMainPane::Setfont() {
    QObject* res = zyl::hostSharedRes(host());
    const auto text = [res](const char* key) {
        return zyl::resText(res, QString::fromLatin1(key));
    };
    QFont font(text("FONT1"));
    bool ok = false;
    const double size = text("FONT_SMALL_SIZE").toDouble(&ok);
    if (ok && size > 0)
        font.setPointSizeF(size);
    // The character set has no counterpart in Qt's fonts (text is Unicode); it is read as the
    // resources give it and not applied.
    setFont(font);
    m_grid->setFont(font);
}

qint32 ctlMainPane::myHwnd() {
    return qint32(winId());
}

QVariant ctlMainPane::myImageItem() const { return loadPicture(QStringLiteral("BMP_ITEM.ico")); }
QVariant ctlMainPane::myImageDoc() const { return loadPicture(QStringLiteral("BMP_DOCUMENT.ico")); }
QVariant ctlMainPane::myImageFolder() const { return loadPicture(QStringLiteral("BMP_FOLDER.ico")); }
QVariant ctlMainPane::myImageEO() const { return loadPicture(QStringLiteral("BMP_EO.ico")); }
QVariant ctlMainPane::myImageMod() const { return loadPicture(QStringLiteral("MODIFICATION.ico")); }
QVariant ctlMainPane::myImageFormula() const { return loadPicture(QStringLiteral("ICO_FORMULA.ico")); }
QVariant ctlMainPane::myImageMaterial() const { return loadPicture(QStringLiteral("ICO_MATERIAL.ico")); }

}  // namespace zylsp
