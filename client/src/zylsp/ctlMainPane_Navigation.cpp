// ctlMainPane: expanding nodes on demand (the next level of a structure or collection, the
// folders of a multi-object tree and their contents), the tree queries below the current row,
// selection and object lists, the mouse and keyboard on the tree, and the delayed refresh of
// the property pane.

#include "ctlMainPane.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"

#include "ModGeneral.h"
#include "ICommandBars.h"
#include "clsCommWrapper2.h"
#include "clsGridWrapper.h"
#include "clsTimer.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>

namespace zylsp {

namespace {

const QString kNavDummyText = QStringLiteral("DUMMY_NODE_TEXT");
const QString kNavNoCriteria = QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");

zyl::VbError navPaneError(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

// The hourglass for one scope: the default pointer on every way out.
struct NavHourglass {
    NavHourglass() { ModGeneral::SetMousePointer(11); }
    ~NavHourglass() { ModGeneral::SetMousePointer(0); }
};

// The text read in place: a level button asks this of every row of the tree, and a copy of
// each text (a reference taken and given back) was most of that pass.
bool navIsDummyBelow(const zyl::FlexGridModel* g, int row) {
    return row + 1 >= 0 && row + 1 < g->Rows() && g->Cols() > 0 && g->cellText(row + 1, 0) == kNavDummyText;
}

// The revision option as the server reads it.
QString navRevisionText(qint32 option) {
    if (option == ctlWorkspace::REV_ALL)
        return QStringLiteral("ALL_REVISIONS");
    if (option == ctlWorkspace::REV_EFFECTIVE)
        return QStringLiteral("EFFECTIVE");
    return QString();
}

}  // namespace

// The grid's events reach the handlers below; none lets an error out of a slot.
// A node's two events are taken from the grid's model, whose events the widget passes on as
// its own: a level button raises them for every node of the tree (some 60,000 of a million
// rows), and the second delivery through the widget was some 40 % of each node's change.
void ctlMainPane::connectNavigation() {
    connect(m_grid->model(), &zyl::FlexGridModel::BeforeCollapse, this, [this](int row, int state, bool* cancel) {
        bool c = false;
        TreeExplorer_BeforeCollapse(row, qint16(state), c);
        if (cancel && c)
            *cancel = true;
    });
    connect(m_grid->model(), &zyl::FlexGridModel::AfterCollapse, this,
            [this](int row, int state) { TreeExplorer_AfterCollapse(row, state); });
    connect(m_grid, &zyl::FlexGrid::BeforeOutline, this, [this](int level) { TreeExplorer_BeforeOutline(level); });
    connect(m_grid, &zyl::FlexGrid::AfterOutline, this, [this](int level) { TreeExplorer_AfterOutline(level); });
    connect(m_grid, &zyl::FlexGrid::MouseDown, this,
            [this](int button, int shift, double x, double y) { TreeExplorer_MouseDown(button, shift, x, y); });
    connect(m_grid, &zyl::FlexGrid::MouseMove, this,
            [this](int button, int shift, double x, double y) { TreeExplorer_MouseMove(button, shift, x, y); });
    connect(m_grid, &zyl::FlexGrid::MouseUp, this,
            [this](int button, int shift, double x, double y) { TreeExplorer_MouseUp(button, shift, x, y); });
    connect(m_grid, &zyl::FlexGrid::KeyUp, this, [this](int* keyCode, int shift) {
        if (keyCode)
            TreeExplorer_KeyUp(*keyCode, shift);
    });
    connect(m_grid, &zyl::FlexGrid::KeyDown, this, [this](int* keyCode, int shift) {
        if (keyCode)
            TreeExplorer_KeyDown(*keyCode, shift);
    });
    connect(m_grid, &zyl::FlexGrid::BeforeRowColChange, this,
            [this](int oldRow, int oldCol, int newRow, int newCol, bool*) {
                TreeExplorer_BeforeRowColChange(oldRow, oldCol, newRow, newCol);
            });
}

void ctlMainPane::connectRefreshTimer() {
    if (m_objRefreshMain)
        connect(m_objRefreshMain.get(), &clsTimer::Timer, this, [this] { m_objRefreshMain_Timer(); });
}

// The workspace the pane belongs to; a pane that is not placed on one fails as a call on
// Nothing does.
ctlWorkspace* ctlMainPane::requireWorkspace() const {
    ctlWorkspace* w = ws();
    if (!w)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set (no workspace)"));
    return w;
}

// ---- Expanding nodes -----------------------------------------------------------------------

// Two changes from the expansion as first designed, both for structures and collections:
// - A node whose children are loaded (it has no dummy row) opens from the rows the tree holds;
//   the next level is asked of the server only for a node that still has its dummy row. Asking
//   again on every expansion re-read, for a structure loaded with every level, the whole
//   subtree below the node, replaced it with one level and dummy rows, and made every node
//   below ask again as it opened: one request per node for what the tree already showed. Data
//   changed on the server since the load is read by the refresh, and the commands that change
//   the structure (drop, link, new child) still ask for the level they changed.
// - The hourglass is put back as it was found, not to the default: inside a command that opens
//   or fills many nodes (a level button, a reply added) the pointer changes once for the command.
void ctlMainPane::TreeExplorer_BeforeCollapse(qint32 Row, qint16 State, bool& Cancel) {
    // A node opened or closed by a level button is a step of that command: its levels were
    // asked for before the first node opened, and the property pane and the current node are
    // seen to once at its end.
    if (m_outline) {
        outlineStep(Row, State, Cancel);
        return;
    }
    // The handler reports every error itself and leaves the tree usable: an error of a grid
    // event would otherwise only reach the log.
    zyl::BusyPointer hourglass;
    int removedDummyAt = -1;
    int nodeLevel = 0;
    try {
        if (m_bFind || State == 2)
            return;
        zyl::FlexGridModel* g = m_grid->model();
        // Pending window messages run once, without the user's input (no second expansion
        // can start inside this one).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (Row < 0 || Row >= g->Rows())
            return;
        g->Select(Row, 0, Row, g->Cols() - 1);
        ctlWorkspace* w = ws();
        if (!w)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
        const bool mow = m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE");
        if (navIsDummyBelow(g, Row)) {
            nodeLevel = g->RowOutlineLevel(Row);
            g->RemoveItem(Row + 1);
            removedDummyAt = Row + 1;
            if (mow)
                expandMowNode(Row);
        }
        if (!mow) {
            if (removedDummyAt >= 0 && w->property("RequestNextLevel").toBool()) {
                w->GetNextLevel();
                if (w->nextLevelFailed()) {
                    // The level could not be read: the node keeps its dummy row (collapsed)
                    // so that it can be opened again, rather than looking like a leaf.
                    restoreDummyRow(removedDummyAt, nodeLevel + 1);
                    Cancel = true;
                }
            }
            g->setRow(Row);
        }
        m_bLoaded = false;
        RefreshProperty();
        DiffNode();
        m_bLoaded = true;
    } catch (const std::exception& e) {
        m_bLoaded = true;
        if (removedDummyAt >= 0 && m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE")) {
            restoreDummyRow(removedDummyAt, nodeLevel + 1);
            Cancel = true;
        }
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:TreeExplorer_BeforeCollapse"));
    }
}

// A node of a multi-object tree whose dummy row was just removed: a folder is filled by its
// request, an object node is given its folders.
void ctlMainPane::expandMowNode(int Row) {
    zyl::FlexGridModel* g = m_grid->model();
    ctlWorkspace* w = requireWorkspace();
    QString scratch;
    const QString nodeType = getValueFromMainTreeByKey(QStringLiteral("FLAGS.NODE_TYPE"), scratch);
    const QString objectType = getValueFromMainTreeByKey(QStringLiteral("FLAGS.OBJECT_TYPE"), scratch);
    if (nodeType == QLatin1String("FOLDER_NODE")) {
        const QString parentType = getValueFromMainTreeByKey(QStringLiteral("FLAGS.PARENT_TYPE"), scratch);
        const QString linkKey = getValueFromMainTreeByKey(QStringLiteral("FLAGS.LINK_KEY"), scratch);
        const QString request = GetNextLevelForFolder(parentType, linkKey, objectType);
        if (!request.isEmpty()) {
            auto* comm = qobject_cast<clsCommWrapper2*>(w->ZYLCommWrapper());
            if (!comm)
                zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
            QString code;
            QVariant messages;
            const QString reply = comm->SendRequest(request, code, messages);
            // "OK" and "WARNING" fill the folder (the client's one rule for a result
            // code; a warning's rows were once left out until the next refresh); any
            // other answer leaves it empty.
            if (clsCommWrapper2::IsSuccessCode(code)) {
                addMowTop(objectType, reply);
                g->setRow(Row);
            }
        }
    } else {
        mowGrid()->setobjUI_Def(w->objUI_Def());
        mowGrid()->setobjViewType(w->viewType());
        mowGrid()->addFoldersToMOW(m_grid, objectType, g->Row(), w->configuration()->getViewType());
        g->setRow(Row);
    }
}

// One node of a level button's outline. Nodes that close need nothing. A node that opens
// with its dummy row still below it: in a multi-object tree it is expanded as on its own (a
// folder asks its own request), without the per-node refresh; in a structure or collection its
// level was asked for by the command and could not be read (it stays closed, with its dummy
// row, and can be opened on its own), unless the workspace loads no next level, when the
// dummy row goes as for a single node.
void ctlMainPane::outlineStep(qint32 Row, qint16 State, bool& Cancel) {
    if (m_bFind || State == 2)
        return;
    try {
        zyl::FlexGridModel* g = m_grid->model();
        if (Row < 0 || Row >= g->Rows() || !navIsDummyBelow(g, Row))
            return;
        ctlWorkspace* w = requireWorkspace();
        if (m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE")) {
            const int current = g->Row();
            g->setRow(Row);
            g->RemoveItem(Row + 1);
            expandMowNode(Row);
            if (current < g->Rows())
                g->setRow(current);
        } else if (w->property("RequestNextLevel").toBool()) {
            Cancel = true;
        } else {
            g->RemoveItem(Row + 1);
        }
    } catch (const std::exception& e) {
        Cancel = true;
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:TreeExplorer_BeforeCollapse"));
    }
}

void ctlMainPane::TreeExplorer_BeforeOutline(int level) {
    m_outline = std::make_unique<zyl::BusyPointer>();
    try {
        ctlWorkspace* w = ws();
        if (!w || m_bFind || m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE") ||
            !w->property("RequestNextLevel").toBool())
            return;
        // The nodes that the outline opens and whose children are not loaded yet.
        const zyl::FlexGridModel* g = m_grid->model();
        // The first column's texts read in place by each row's slot (a million rows for a
        // level button of a large structure; only a node's dummy row has the dummy's text).
        QList<int> unloaded;
        if (g->Cols() > 0) {
            const zyl::FlexGridModel::CellTexts& texts = g->columnTexts(0);
            for (int r = g->FixedRows(); r + 1 < g->Rows(); ++r)
                if (texts[g->rowSlot(r + 1)] == kNavDummyText && (level < 0 || g->nodeLevel(r) < level))
                    unloaded << r;
        }
        if (!unloaded.isEmpty())
            w->GetNextLevels(unloaded, level);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:TreeExplorer_BeforeCollapse"));
    }
}

void ctlMainPane::TreeExplorer_AfterOutline(int level) {
    Q_UNUSED(level);
    try {
        if (m_outline && ws()) {
            m_bLoaded = false;
            RefreshProperty();
            DiffNode();
        }
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:TreeExplorer_BeforeCollapse"));
    }
    m_bLoaded = true;
    m_outline.reset();
}

void ctlMainPane::restoreDummyRow(int at, int level) {
    try {
        zyl::FlexGridModel* g = m_grid->model();
        if (at > g->Rows())
            return;
        if (at < g->Rows() && g->TextMatrix(at, 0) == kNavDummyText)
            return;
        g->AddItem(QString(), at);
        g->setRowOutlineLevel(at, level);
        for (int c = 0; c < g->Cols(); ++c) g->setTextMatrix(at, c, kNavDummyText);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:TreeExplorer_BeforeCollapse", QStringLiteral("the dummy row"), e);
    }
}

void ctlMainPane::TreeExplorer_AfterCollapse(qint32 Row, qint32 State) {
    Q_UNUSED(Row);
    Q_UNUSED(State);
    try {
        if (m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE") || !ws())
            return;
        const QVariant bars = ws()->SSActiveToolBars1();
        if (QObject* bar = zyl::toObject(bars))
            zyl::SetProperty(bar, QStringLiteral("Tag"), QString());
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:TreeExplorer_AfterCollapse", QStringLiteral("the tool bar's tag"), e);
    }
}

// Deviation: the link criteria are set only when a request is built, and not set back to empty
// after it (on every way out): the builder clears what it held at each build (docs/PROTOCOL.md,
// section 4), and the criteria of a folder without a link, or the empty ones set back, stayed in
// it for the next request built, whatever its method.
QString ctlMainPane::GetNextLevelForFolder(const QString& strParentType, const QString& strLinkKey,
                                           const QString& strObjectType) {
    ctlWorkspace* w = ws();
    QObject* h = host();
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::hostRequest(h));
    QString result;
    const zyl::XmlNode cols =
        spaceNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/") + strObjectType.toUpper() + QStringLiteral("/GRID_COLS"));
    const QVariant fields =
        zyl::CallByName(w->objUI_Def(), QStringLiteral("getFieldsForRequest"), {QVariant::fromValue(cols)});
    IObjectDefinitions* objDef = zyl::objectAs<IObjectDefinitions>(zyl::hostObjDef(h));
    const QVariant keys = objDef->getObjectKeys(strParentType);
    const QVariant values = getValuesFromTree(keys, parentObjectRow(m_grid->model()->Row()));
    clsXmlWrapper xml;
    const QString criteria = QStringLiteral("<PARAMS><LINK_CRITERIA>") +
                             xml.xmlEncode(w->getLinkedObjectCriteria(strParentType, strLinkKey)) +
                             QStringLiteral("</LINK_CRITERIA></PARAMS>");
    const auto linkOf = [&](const QString& category) {
        return zyl::vbText(objDef->getLinkBetween2Obj(strParentType, strObjectType, category));
    };
    QString linkId, method, params;
    const QString mode = w->property("SpaceMode").toString();
    const QString date = getEffectivityDate();
    const QString revision = navRevisionText(w->revisionOption());
    clsUtils utils;
    bool build = true;
    if (strLinkKey == QLatin1String("LOGICAL_LINK")) {
        linkId = linkOf(QStringLiteral("LOGICAL_LINK"));
        method = QStringLiteral("SelkoQueryLinks");
    } else if (strLinkKey == QLatin1String("PARENT_LINKS")) {
        params = utils.GetParamsXmlForPartlistRequest(mode, date, revision);
        method = QStringLiteral("SelkoWhereUsed");
    } else if (strLinkKey == QLatin1String("CHILD_LINKS")) {
        params = utils.GetParamsXmlForPartlistRequest(QStringLiteral("WIP"), date, QString());
        method = QStringLiteral("SelkoPartList");
    } else if (strLinkKey == QLatin1String("GLOBAL_ALTERNATIVE")) {
        linkId = linkOf(QStringLiteral("LOGICAL_LINK"));
        params = utils.GetParamsXmlForPartlistRequest(mode, date, QString());
        method = QStringLiteral("GAIQueryGlobalAlternateItems");
    } else {
        QString category = QStringLiteral("REFERENCE_LINK");
        if (strLinkKey == QLatin1String("RELATED_FORMULA") && strParentType == QLatin1String("MATERIAL"))
            category = QStringLiteral("PARENT_LINKS");
        else if (strLinkKey == QLatin1String("RELATED_MATERIAL") && strParentType == QLatin1String("FORMULA"))
            category = QStringLiteral("CHILD_LINKS");
        linkId = linkOf(category);
        params = utils.GetParamsXmlForPartlistRequest(mode, date, revision);
        method = QStringLiteral("SelkoQueryLinks");
        build = !linkId.isEmpty();
    }
    if (build) {
        const QString objects = utils.getObjectsXmlForQueryLinksByKeys(strParentType, fields, keys, values, linkId);
        request->setparams(criteria);
        request->setobjects(objects);
        if (!params.isEmpty())
            request->setparams(params);
        result = request->buildrequest(method);
    }
    return result;
}

// The object row a folder hangs under: the nearest row above whose level is one less.
int ctlMainPane::parentObjectRow(int folderRow) const {
    const zyl::FlexGridModel* g = m_grid->model();
    if (folderRow < g->FixedRows() || folderRow >= g->Rows())
        return folderRow;
    const int level = g->RowOutlineLevel(folderRow);
    for (int r = folderRow - 1; r >= g->FixedRows(); --r)
        if (g->RowOutlineLevel(r) == level - 1)
            return r;
    return folderRow;
}

QString ctlMainPane::GetTreeStructure(qint16 intLevels) {
    return treeQuery(intLevels, QVariant(), false);
}

QString ctlMainPane::GetTreeStructWithAddFld(qint16 intLevels, const QVariant& ArrAddFields) {
    return treeQuery(intLevels, ArrAddFields, true);
}

// Deviation: the link criteria are not set back to empty after the build; the builder clears
// what it held at each build (docs/PROTOCOL.md, section 4), and the empty criteria stayed in it
// for the next request built, whatever its method ("EoInitiate" carried them).
QString ctlMainPane::treeQuery(qint16 intLevels, const QVariant& addFields, bool withCriteria) {
    try {
        ctlWorkspace* w = ws();
        if (!w)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
        const QString object = spaceObject();
        const QVariant keys = w->getKeysForObject(object);
        const QVariant values = getValuesFromTree(keys);
        const QString date = w->configuration()->getEffectivityDate();
        const int levels = intLevels == -1 ? w->configuration()->getLevels() : intLevels;
        QVariant fields = w->getFieldsForRequest(QStringLiteral("MAIN"));
        if (withCriteria && zyl::IsArray(addFields) && zyl::IsArray(fields)) {
            const zyl::VbArray main = zyl::toArray(fields);
            const zyl::VbArray more = zyl::toArray(addFields);
            const int mainRows = main.ubound(1) - main.lbound(1) + 1;
            const int moreRows = more.ubound(1) - more.lbound(1) + 1;
            zyl::VbArray joined = zyl::VbArray::make2(0, mainRows + moreRows - 1, main.lbound(2), main.ubound(2));
            for (int r = 0; r < mainRows; ++r)
                for (int c = main.lbound(2); c <= main.ubound(2); ++c) joined.set(r, c, main.at(main.lbound(1) + r, c));
            for (int r = 0; r < moreRows; ++r)
                for (int c = main.lbound(2); c <= main.ubound(2); ++c)
                    if (c >= more.lbound(2) && c <= more.ubound(2))
                        joined.set(mainRows + r, c, more.at(more.lbound(1) + r, c));
            fields = zyl::vbArray(joined);
        }
        clsUtils utils;
        const QString objects = utils.getObjectsXmlByKeys(object, fields, keys, values, QStringLiteral("IN_OBJECT"));
        const QString params = utils.getParamsXmlForQueryTreeRequest(w->property("SpaceMode").toString(), date, levels,
                                                                     QStringLiteral("Yes"), QStringLiteral("Yes"));
        clsXmlWrapper xml;
        const QString criteria = withCriteria ? QStringLiteral("<PARAMS><LINK_CRITERIA>") + xml.xmlEncode(w->getObjectCriteria(object)) +
                                                    QStringLiteral("</LINK_CRITERIA></PARAMS>")
                                              : kNavNoCriteria;
        IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::hostRequest(host()));
        request->setparams(params);
        request->setparams(criteria);
        request->setobjects(objects);
        const QString method = object == QLatin1String("EO") ? QStringLiteral("SelkoQueryTreeEo") : QStringLiteral("SelkoQueryEffectiveTree");
        const QString text = request->buildrequest(method);
        auto* comm = qobject_cast<clsCommWrapper2*>(w->ZYLCommWrapper());
        if (!comm)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
        QString code;
        QVariant messages;
        return comm->SendRequest(text, code, messages);
    } catch (const std::exception& e) {
        const zyl::VbError err = navPaneError(e);
        return QStringLiteral("Error: ") + QString::number(err.number()) + QStringLiteral(", ") + err.description();
    }
}

// ---- Selection -------------------------------------------------------------------------------

void ctlMainPane::SelectionChange() {
    try {
        RaiseMainPaneEvent(Event_SelectionChange);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:SelectionChange"));
    }
}

// The first key column of the space's object type; -1 without one.
int ctlMainPane::firstKeyColumn() {
    const QVariant keys = ws() ? ws()->getKeysForObject(spaceObject()) : QVariant();
    if (!zyl::IsArray(keys))
        return -1;
    const zyl::VbArray k = zyl::toArray(keys);
    if (k.ubound() < k.lbound())
        return -1;
    return m_grid->model()->ColIndex(qualified(zyl::vbText(k.at(k.lbound()))));
}

void ctlMainPane::SelectRow(const QString& sKey) {
    clsGridWrapper wrapper;
    wrapper.setResource(zyl::hostSharedRes(host()));
    zyl::FlexGridModel* g = m_grid->model();
    const int col = firstKeyColumn();
    if (col < 0)
        return;
    if (g->Row() > g->FixedRows() && g->Row() < g->Rows() && g->TextMatrix(g->Row(), col) == sKey)
        return;
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, col) != sKey)
            continue;
        wrapper.ExpandTree(m_grid, r);
        g->Select(r, 1, r, g->Cols() - 1);
        requireWorkspace()->RefreshPropPane();
        return;
    }
    if (g->Rows() > g->FixedRows())
        g->Select(0, 1, 1, g->Cols() - 1);
    else
        g->setRow(-1);
}

bool ctlMainPane::IsRowSelected() {
    const zyl::FlexGridModel* g = m_grid->model();
    const int row = g->Row();
    if (row < g->FixedRows() || row >= g->Rows())
        return false;
    // A row hidden below a collapsed node is not one the user sees selected.
    const int parent = g->GetNodeRow(row, zyl::flex::ntParent);
    if (parent >= 0 && g->IsCollapsed(parent) == 2)
        return false;
    return !g->RowHidden(row);
}

void ctlMainPane::SelectTreeRow(qint32 iNoRow) {
    m_grid->model()->setRow(iNoRow);
}

void ctlMainPane::GetKeysLabelsValuesForTree(const QString& ObjectType, QVariant& Object_Keys, QVariant& Object_KeysLabels,
                                             QVariant& Object_Values) {
    Q_UNUSED(Object_KeysLabels);
    try {
        clsGridWrapper wrapper;
        wrapper.setResource(zyl::hostSharedRes(host()));
        wrapper.IGetObjectKeysValues(m_grid, m_grid->model()->Row(), ObjectType, Object_Keys, Object_Values);
        if (m_grid->model()->Row() < 1)
            Object_Values = zyl::vbNull();
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:GetKeysLabelsValuesForTree"));
    }
}

bool ctlMainPane::IsNodeRoot() {
    const zyl::FlexGridModel* g = m_grid->model();
    if (g->Row() < 0 || g->Row() >= g->Rows())
        return false;
    return g->GetNodeRow(g->Row(), zyl::flex::ntParent) == -1;
}

QVariant ctlMainPane::getTreeParentValues(const QVariant& arrFields, qint32 iRow) {
    const zyl::FlexGridModel* g = m_grid->model();
    const int row = iRow == -1 ? g->Row() : iRow;
    // Without a current row (a tree just emptied, a search under way) there is no parent: the
    // values are empty, where asking the grid for the node of row -1 raised 381 into the tool
    // states.
    const int parent = row >= g->FixedRows() && row < g->Rows() ? g->GetNodeRow(row, zyl::flex::ntParent) : -1;
    const zyl::VbArray fields = zyl::toArray(arrFields);
    zyl::VbArray values = zyl::VbArray::make1(fields.lbound(), fields.ubound());
    for (int i = fields.lbound(); i <= fields.ubound(); ++i) {
        const int col = g->ColIndex(zyl::vbText(fields.at(i)));
        values.set(i, col >= 0 && parent >= 0 ? g->TextMatrix(parent, col) : QString());
    }
    return zyl::vbArray(values);
}

QString ctlMainPane::getParentValueFromTree(const QString& strField) {
    try {
        const zyl::FlexGridModel* g = m_grid->model();
        if (g->Row() < 0 || g->Row() >= g->Rows())
            return QString();
        const int parent = g->GetNodeRow(g->Row(), zyl::flex::ntParent);
        const int col = g->ColIndex(strField);
        if (parent < 0 || col < 0)
            return QString();
        return g->TextMatrix(parent, col);
    } catch (const zyl::VbError&) {
        return QString();
    }
}

qint32 ctlMainPane::OutlineLevel() const {
    const zyl::FlexGridModel* g = m_grid->model();
    if (g->Row() < 0 || g->Row() >= g->Rows())
        return 0;
    return g->RowOutlineLevel(g->Row());
}

bool ctlMainPane::VisibleTree() const {
    return m_grid->isVisibleTo(const_cast<ctlMainPane*>(this));
}

void ctlMainPane::setVisibleTree(bool visible) {
    m_grid->setVisible(visible);
}

QString ctlMainPane::MainFormHwnd() {
    return QString::number(myHwnd());
}

QObject* ctlMainPane::myTreeExplorer() const {
    return m_grid;
}

// ---- Object lists ------------------------------------------------------------------------------

QVariant ctlMainPane::keyTable(int row) {
    const QVariant keys = ws()->getKeysForObject(spaceObject());
    const zyl::VbArray k = zyl::toArray(keys);
    const zyl::FlexGridModel* g = m_grid->model();
    const int count = k.ubound() - k.lbound() + 1;
    if (count < 1)
        return QVariant();
    zyl::VbArray table = zyl::VbArray::make2(0, count - 1, 0, 1);
    for (int i = 0; i < count; ++i) {
        const QString name = zyl::vbText(k.at(k.lbound() + i));
        const int col = g->ColIndex(qualified(name));
        table.set(i, 0, name);
        table.set(i, 1, col >= 0 ? g->TextMatrix(row, col) : QString());
    }
    return zyl::vbArray(table);
}

QVariant ctlMainPane::arrSelectedObjects() {
    try {
        const zyl::FlexGridModel* g = m_grid->model();
        if (isEmptyTree() || g->SelectedRows() >= 2 || g->Row() < 0 || g->Row() >= g->Rows())
            return QVariant();
        return keyTable(g->Row());
    } catch (const std::exception&) {
        return QVariant();
    }
}

QVariant ctlMainPane::arrRootObject() {
    try {
        if (isEmptyTree())
            return QVariant();
        return keyTable(m_grid->model()->FixedRows());
    } catch (const std::exception&) {
        return QVariant();
    }
}

QVariant ctlMainPane::arrAllObjects() {
    try {
        if (isEmptyTree())
            return QVariant();
        const zyl::VbArray k = zyl::toArray(ws()->getKeysForObject(spaceObject()));
        const zyl::FlexGridModel* g = m_grid->model();
        const int count = k.ubound() - k.lbound() + 1;
        zyl::VbArray table = zyl::VbArray::make2(0, g->Rows() - 1, 0, count - 1);
        for (int i = 0; i < count; ++i) {
            const QString name = zyl::vbText(k.at(k.lbound() + i));
            table.set(0, i, name);
            const int col = g->ColIndex(qualified(name));
            for (int r = 1; r < g->Rows(); ++r) table.set(r, i, col >= 0 ? g->TextMatrix(r, col) : QString());
        }
        return zyl::vbArray(table);
    } catch (const std::exception&) {
        return QVariant();
    }
}

QVariant ctlMainPane::arrSelectedRowKeys() {
    const zyl::FlexGridModel* g = m_grid->model();
    zyl::VbArray keys = zyl::VbArray::make1(0, g->Cols() - 1);
    for (int c = 0; c < g->Cols(); ++c) keys.set(c, g->ColKey(c));
    return zyl::vbArray(keys);
}

QVariant ctlMainPane::arrSelectedRowValues() {
    const zyl::FlexGridModel* g = m_grid->model();
    zyl::VbArray values = zyl::VbArray::make1(0, g->Cols() - 1);
    const int row = g->Row();
    for (int c = 0; c < g->Cols(); ++c) values.set(c, row >= 0 && row < g->Rows() ? g->TextMatrix(row, c) : QString());
    return zyl::vbArray(values);
}

QVariant ctlMainPane::getAllObjects() {
    try {
        if (isEmptyTree())
            return QVariant();
        const zyl::FlexGridModel* g = m_grid->model();
        zyl::VbArray table = zyl::VbArray::make2(0, g->Rows() - 1, 0, g->Cols() - 1);
        for (int c = g->FixedCols(); c < g->Cols(); ++c) {
            table.set(0, c, g->ColKey(c));
            for (int r = 1; r < g->Rows(); ++r) table.set(r, c, g->TextMatrix(r, c));
        }
        return zyl::vbArray(table);
    } catch (const std::exception&) {
        return QVariant();
    }
}

QVariant ctlMainPane::getMultiSelectedObjects() {
    try {
        if (isEmptyTree())
            return QVariant();
        const zyl::FlexGridModel* g = m_grid->model();
        const int selected = g->SelectedRows();
        zyl::VbArray table = zyl::VbArray::make2(0, selected, 0, g->Cols() - 1);
        for (int c = g->FixedCols(); c < g->Cols(); ++c) table.set(0, c, g->ColKey(c));
        for (int i = 0; i < selected; ++i) {
            const int row = g->SelectedRow(i);
            if (g->RowHidden(row))
                continue;
            for (int c = g->FixedCols(); c < g->Cols(); ++c) table.set(i + 1, c, g->TextMatrix(row, c));
        }
        return zyl::vbArray(table);
    } catch (const std::exception&) {
        return QVariant();
    }
}

// ---- Mouse and keyboard ------------------------------------------------------------------------

void ctlMainPane::TreeExplorer_MouseDown(int Button, int Shift, double x, double y) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    m_nPressedRow = m_grid->model()->MouseRow();
    m_lngPressedRowCopy = m_nPressedRow;
}

void ctlMainPane::TreeExplorer_MouseMove(int Button, int Shift, double x, double y) {
    Q_UNUSED(Shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    try {
        zyl::FlexGridModel* g = m_grid->model();
        const int mouseRow = g->MouseRow();
        if ((Button & 1) && m_nPressedRow > 0 && mouseRow != m_nPressedRow) {
            const int pressed = m_nPressedRow;
            m_nPressedRow = 0;  // one drag per press
            g->setRow(pressed);
            m_grid->OLEDrag();
        }
        const int mouseCol = g->MouseCol();
        if (mouseRow < g->FixedRows() || mouseRow >= g->Rows() || mouseCol < 0 || mouseCol >= g->Cols())
            g->setToolTipText(QString());
        else
            g->setToolTipText(g->displayText(mouseRow, mouseCol));
    } catch (const std::exception&) {
        // Tool tips and the drag start are conveniences: a failure changes nothing.
    }
}

void ctlMainPane::TreeExplorer_MouseUp(int Button, int Shift, double x, double y) {
    Q_UNUSED(Shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    try {
        zyl::FlexGridModel* g = m_grid->model();
        const int mouseRow = g->MouseRow();
        if (Button == 2) {
            NavHourglass hourglass;
            if (mouseRow >= 1 && mouseRow < g->Rows()) {
                if (mouseRow != g->Row() && g->SelectedRows() == 1) {
                    g->Select(mouseRow, 1, mouseRow, g->Cols() - 1);
                    requireWorkspace()->ToggleSpaceState(3);
                }
                showPopup(QStringLiteral("ID_PopUpMain"));
                if (mouseRow != g->Row())
                    requireWorkspace()->Tab_Click();
            } else if (mouseRow == 0) {
                const int col = g->MouseCol();
                if (col >= 0 && col < g->Cols()) {
                    g->setCol(col);
                    const QString colKey = g->ColKey(col);
                    QObject* tool = hideColumnTool();
                    bool enabled = true;
                    if (tool) {
                        try {
                            enabled = zyl::CBool(zyl::GetProperty(tool, QStringLiteral("Enabled")));
                        } catch (const zyl::VbError&) {
                            enabled = true;
                        }
                        if (enabled)
                            zyl::SetProperty(tool, QStringLiteral("Enabled"), isRemovableColumn(spaceObject(), colKey));
                    }
                }
                showPopup(QStringLiteral("ID_PoPUpMainPanCol"));
            } else {
                showPopup(QStringLiteral("ID_PopUpMainEmpty"));
            }
        } else if (Button == 1 && mouseRow >= g->FixedRows() && mouseRow < g->Rows() && m_bLoaded) {
            NavHourglass hourglass;
            requireWorkspace()->ToggleSpaceState(3);
            const bool changed = DiffNode();
            if ((g->Row() >= 1 && changed) || g->SelectedRows() >= 2) {
                startPropertyRefresh();
                requireWorkspace()->MainPane_SelectionChange();
            }
        }
    } catch (const std::exception& e) {
        m_nPressedRow = 0;
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:TreeExplorer_MouseUp"));
        return;
    }
    m_nPressedRow = 0;
}

void ctlMainPane::followCurrentRow() {
    const zyl::FlexGridModel* g = m_grid->model();
    if (g->Row() < g->FixedRows() || g->Row() >= g->Rows())
        return;
    ctlWorkspace* w = requireWorkspace();
    w->ToggleSpaceState(3);
    if (DiffNode() || g->SelectedRows() >= 2) {
        startPropertyRefresh();
        w->MainPane_SelectionChange();
    }
}

// The tool "ID_HideMainCol" of the tool bar in use; Nothing when it cannot be read.
QObject* ctlMainPane::hideColumnTool() {
    try {
        QObject* bars = zyl::toObject(ws()->SSActiveToolBars1());
        if (!bars)
            return nullptr;
        return zyl::objectAs<IActiveToolBars>(bars, QStringLiteral("the tool bars"))->allTools()->tool(QStringLiteral("ID_HideMainCol"))->toolObject();
    } catch (const zyl::VbError&) {
        return nullptr;
    }
}

void ctlMainPane::showPopup(const QString& toolId) {
    QVariant tool;
    try {
        QObject* bars = zyl::toObject(ws()->SSActiveToolBars1());
        if (bars) tool = zyl::vbObject(zyl::objectAs<IActiveToolBars>(bars, QStringLiteral("the tool bars"))->allTools()->tool(toolId)->toolObject());
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:TreeExplorer_MouseUp", toolId, e);
    }
    m_strLastPopup = toolId;
    // Without a tool bar (a control not placed on a workspace window) there is no menu to show.
    if (QObject* menu = zyl::toObject(tool))
        requireWorkspace()->PopupMenu(menu);
}

// Ctrl+C, Ctrl+V and Ctrl+Shift+V are the workspace's Copy, Paste a copy and Paste as link, as
// the Edit menu shows them beside the tools (whose keys the tree answers itself, so that in the
// property pane they stay the tab's own): the tool runs when it is enabled now, as a click on
// it would; a disabled one does nothing, as a click on it cannot. They act when pressed, so the
// order in which the keys are let go does not matter.
void ctlMainPane::runEditToolByKey(const QString& toolId) {
    QObject* bars = zyl::toObject(ws()->SSActiveToolBars1());
    if (!bars)
        return;
    // The Edit menu's tools take their states as the menu opens (those not on a bar have no
    // other): set now, as the menu would show them for this row and this clipboard.
    requireWorkspace()->toggleEditState(QStringLiteral("ID_mnuEdit"), QString());
    IActiveTool* tool = zyl::objectAs<IActiveToolBars>(bars, QStringLiteral("the tool bars"))->allTools()->tool(toolId);
    if (tool && tool->Enabled())
        requireWorkspace()->SSActiveToolBars1_ToolClick(tool->toolObject());
}

void ctlMainPane::TreeExplorer_KeyUp(int KeyCode, int Shift) {
    try {
        if ((Shift & 2) && KeyCode == 65) {
            zyl::FlexGridModel* g = m_grid->model();
            if (g->Rows() <= g->FixedRows())
                return;
            g->Select(g->FixedRows(), 1, g->Rows() - 1, g->Cols() - 1);
            requireWorkspace()->ToggleSpaceState(3);
            startPropertyRefresh();
        }
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:TreeExplorer_KeyUp"));
    }
}

void ctlMainPane::TreeExplorer_KeyDown(int& KeyCode, int Shift) {
    if ((Shift & 2) && (KeyCode == 67 || KeyCode == 86)) {
        const QString tool = KeyCode == 67 ? QStringLiteral("ID_Copy")
                             : (Shift & 1) ? QStringLiteral("ID_Add_Source_As_Parent")
                                           : QStringLiteral("ID_Paste");
        KeyCode = 0;
        try {
            runEditToolByKey(tool);
        } catch (const std::exception& e) {
            ModGeneral::SetMousePointer(0);
            ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:TreeExplorer_KeyDown"));
        }
        return;
    }
    if (KeyCode == 38 || KeyCode == 40)
        KeyCode = 13;
}

void ctlMainPane::TreeExplorer_BeforeRowColChange(int OldRow, int OldCol, int NewRow, int NewCol) {
    Q_UNUSED(OldRow);
    Q_UNUSED(OldCol);
    Q_UNUSED(NewRow);
    Q_UNUSED(NewCol);
    try {
        zyl::FlexGridModel* g = m_grid->model();
        if (g->Rows() > g->FixedRows() && g->Cols() > g->FixedCols())
            g->setCell(zyl::flex::cpBackColor, g->FixedRows(), g->FixedCols(), g->Rows() - 1, g->Cols() - 1, 0);
    } catch (const std::exception&) {
        // The find colours stay; the row change goes on.
    }
}

// ---- Delayed property refresh -------------------------------------------------------------------

void ctlMainPane::startPropertyRefresh() {
    if (m_bDelayedRefresh && m_objRefreshMain) {
        m_objRefreshMain->setEnabled(false);
        m_objRefreshMain->setEnabled(true);
        requireWorkspace()->EnabledPropertyPane(false);
    } else {
        RefreshProperty();
    }
}

void ctlMainPane::m_objRefreshMain_Timer() {
    try {
        RefreshProperty();
        m_objRefreshMain->setEnabled(false);
        requireWorkspace()->EnabledPropertyPane(true);
    } catch (const std::exception& e) {
        if (m_objRefreshMain)
            m_objRefreshMain->setEnabled(false);
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(navPaneError(e), QStringLiteral("ctlMainPane:m_objRefreshMain_Timer"));
    }
}

// ---- The outline kept across a refresh -----------------------------------------------------

namespace {

// Each data row of the tree named by the first keys of its rows from the top down
// ("P-1000/P-1100/P-1110"), in row order (a dummy row: ""). Revisions are left out: a node whose
// object is shown in another revision after the refresh (checked out, in work) is the same node.
QStringList navRowPaths(const zyl::FlexGridModel* g, int keyColumn) {
    QStringList paths;
    QList<QPair<int, QString>> above;  // (depth, path) of the rows above, nearest last
    for (int r = 0; r < g->Rows(); ++r) {
        if (r < g->FixedRows() || (g->Cols() > 0 && g->cellText(r, 0) == kNavDummyText)) {
            paths << QString();
            continue;
        }
        const int depth = g->nodeLevel(r);
        while (!above.isEmpty() && above.last().first >= depth)
            above.removeLast();
        const QString path =
            (above.isEmpty() ? QString() : above.last().second + QLatin1Char('/')) + g->TextMatrix(r, keyColumn);
        above.append({depth, path});
        paths << path;
    }
    return paths;
}

}  // namespace

// The column of the first key of the space's type (-1 when the tree has none).
int ctlMainPane::treeKeyColumn() const {
    ctlWorkspace* w = ws();
    if (!w)
        return -1;
    try {
        const QVariant keys = w->getKeysForObject(spaceObject());
        if (zyl::IsArray(keys) && zyl::toArray(keys).count() > 0)
            return m_grid->model()->ColIndex(qualified(zyl::vbText(zyl::toArray(keys).at(zyl::toArray(keys).lbound()))));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:treeOutline", QStringLiteral("the key column"), e);
    }
    return -1;
}

ctlMainPane::TreeOutline ctlMainPane::treeOutline() const {
    TreeOutline outline;
    if (!ws() || m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE") || isEmptyTree())
        return outline;
    const zyl::FlexGridModel* g = m_grid->model();
    const int keyColumn = treeKeyColumn();
    if (keyColumn < 0)
        return outline;
    const QStringList paths = navRowPaths(g, keyColumn);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (paths.at(r).isEmpty())
            continue;
        if (r == g->Row())
            outline.current = paths.at(r);
        if (!g->hasChildren(r))
            continue;
        if (g->IsCollapsed(r) == 2)
            outline.closed.insert(paths.at(r));
        else if (!navIsDummyBelow(g, r))
            outline.open.insert(paths.at(r));
    }
    return outline;
}

void ctlMainPane::restoreTreeOutline(const TreeOutline& outline) {
    ctlWorkspace* w = ws();
    if (!w || m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE") || isEmptyTree() ||
        (outline.open.isEmpty() && outline.closed.isEmpty() && outline.current.isEmpty()))
        return;
    zyl::FlexGridModel* g = m_grid->model();
    const int keyColumn = treeKeyColumn();
    if (keyColumn < 0)
        return;
    // Each node opens as a step of one command (as under a level button): no property pane
    // refresh per node.
    m_outline = std::make_unique<zyl::BusyPointer>();
    try {
        QSet<QString> asked;  // nodes whose level was asked for once (a failed read is not asked again)
        const bool loadsLevels = w->property("RequestNextLevel").toBool();
        for (int pass = 0; pass < 256; ++pass) {
            const QStringList paths = navRowPaths(g, keyColumn);
            QList<int> toLoad;
            bool changed = false;
            for (int r = g->FixedRows(); r < g->Rows() && r < paths.size(); ++r) {
                const QString& path = paths.at(r);
                if (path.isEmpty() || !g->hasChildren(r))
                    continue;
                const bool collapsed = g->IsCollapsed(r) == 2;
                if (outline.open.contains(path) && collapsed) {
                    if (navIsDummyBelow(g, r)) {
                        if (loadsLevels && !asked.contains(path)) {
                            asked.insert(path);
                            toLoad << r;
                        }
                    } else {
                        g->setIsCollapsed(r, 0);
                        changed = true;
                    }
                } else if (outline.closed.contains(path) && !collapsed) {
                    g->setIsCollapsed(r, 2);
                    changed = true;
                }
            }
            if (!toLoad.isEmpty()) {
                w->GetNextLevels(toLoad, 0);
                changed = true;
            }
            if (!changed)
                break;
        }
        // The current row again, unless the refresh found it already (by every key: of two
        // revisions of one object, the one that was chosen).
        const QStringList paths = navRowPaths(g, keyColumn);
        if (!outline.current.isEmpty() && paths.value(g->Row()) != outline.current) {
            const int row = paths.indexOf(outline.current);
            if (row >= g->FixedRows()) {
                const int col = g->FixedCols() < g->Cols() ? g->FixedCols() : 0;
                g->Select(row, col);
                g->ShowCell(row, col);
            }
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:restoreTreeOutline", QStringLiteral("the open nodes"), e);
    }
    m_outline.reset();
}

}  // namespace zylsp
