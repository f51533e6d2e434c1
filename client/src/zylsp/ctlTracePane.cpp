/*
 * Fills a flat grid with the trace reply of the workspace's communication object and keeps the
 * grid's current row matched to the object shown in the main pane. Refresh drives this: it fetches
 * the reply, loads and colours the rows, lets RefreshGrid apply the configured columns, sorts, and
 * then has SelectRow pick the row. In the other direction, clicks, key releases and the next and
 * previous moves end in SelectionChange, which hands the row's key to the workspace. The sort
 * remembered by the grid's sort event is shared state that the next Refresh applies again. The
 * workspace has to be set first, because nearly every step reaches it through ws(), which raises
 * an error without one.
 */
#include "ctlTracePane.h"
#include "IHostServices.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsGridWrapper.h"

#include "ModGeneral.h"
#include "modLog.h"

#include "Collection.h"
#include "ICommandBars.h"
#include "Dispatch.h"
#include "IclsFind.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "ResourceTexts.h"

#include <algorithm>

#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace zylsp {

namespace {

// A node of the workspace's space document (the held document of its configuration); Nothing
// when the document has no such node.
zyl::XmlNode traceSpaceNode(ctlWorkspace* workspace, const QString& xpath) {
    // The workspace must not be null here; callers pass ws(), which raises rather than returning
    // null.
    return workspace->configuration()->xmlOptSpace().selectSingleNode(xpath);
}

constexpr int kTraceTitleHeight = 255;  // twips
constexpr int kTraceButtonSize = 260;

// Both colours have the top bit set and so exceed the signed 32-bit range; they are held unsigned
// and cast to qint32 where the grid wrapper takes them.
constexpr quint32 kTraceHistoryColour = 0x8000000C;
constexpr quint32 kTraceRowColour = 0x80000008;

int tracePx(int twips) {
    return zyl::HostedControl::toPixels(twips);
}

// A "HISTORY" text read as a truth value: "True"/"False" (any case) or a number; anything
// else counts as False, so an odd cell in a reply never ends the refresh.
bool traceHistory(const QString& text) {
    // Trimming comes first so that padded cells count too: " true " and "-1" give true, while "0",
    // "abc" and an empty cell give false.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok && number != 0;
}

}  // namespace

// Builds the title band, the close button and the grid, all owned by the pane as child widgets.
// Nothing here touches the workspace, which is only assigned later, so texts and fonts wait for
// ShowMe.
ctlTracePane::ctlTracePane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlTracePane1"));
    m_lblObjectDetails = new QLabel(this);
    m_lblObjectDetails->setObjectName(QStringLiteral("lblObjectDetails"));
    // Without automatic filling the label would not paint the Window colour that the palette sets
    // just below.
    m_lblObjectDetails->setAutoFillBackground(true);
    QPalette band = m_lblObjectDetails->palette();
    band.setColor(QPalette::Window, band.color(QPalette::Mid));
    band.setColor(QPalette::WindowText, band.color(QPalette::HighlightedText));
    m_lblObjectDetails->setPalette(band);
    QFont bold = m_lblObjectDetails->font();
    bold.setBold(true);
    m_lblObjectDetails->setFont(bold);
    m_cmdclose = new QToolButton(this);
    m_cmdclose->setObjectName(QStringLiteral("cmdclose"));
    m_cmdclose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_cmdclose->setAutoRaise(true);
    m_cmdclose->resize(tracePx(kTraceButtonSize), tracePx(kTraceButtonSize));
    connect(m_cmdclose, &QToolButton::clicked, this, &ctlTracePane::cmdclose_Click);
    m_grid = new zyl::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("TraceGrid"));
    // One row that is also fixed means a header and no data, which the later tests of Rows() >
    // FixedRows() treat as an empty trace.
    m_grid->model()->setRows(1);
    m_grid->model()->setFixedRows(1);
    connectGrid();
}

ctlTracePane::~ctlTracePane() = default;

QObject* ctlTracePane::Grid() const {
    return m_grid;
}

// effectiveWinId gives the nearest native ancestor's window when the pane has none of its own, so
// asking for the handle does not force a native window into being.
qint32 ctlTracePane::myHwnd() const {
    return qint32(effectiveWinId());
}

// Resolves the workspace anew at each call. The guarded pointer turns null once the workspace is
// destroyed, and an object of another class fails the cast, so both cases raise the same error as
// a missing workspace.
ctlWorkspace* ctlTracePane::ws() const {
    auto* workspace = qobject_cast<ctlWorkspace*>(m_workspace.data());
    if (!workspace)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (no workspace)"));
    return workspace;
}

QString ctlTracePane::res(const QString& key) const {
    return zyl::hostResText(ws()->Host(), key);
}

QString ctlTracePane::spaceObject() const { return ws()->SpaceObject(); }

// The first name in the space object's key list, or an empty string when there is no list or it is
// empty. The lower bound is asked for rather than assumed to be 0.
QString ctlTracePane::keyField() const {
    const QVariant keys = ws()->getKeysForObject(spaceObject());
    if (!zyl::IsArray(keys))
        return QString();
    const zyl::VbArray a = zyl::toArray(keys);
    return a.isEmptyArray() ? QString() : zyl::CStr(a.at(a.lbound()));
}

// Gives -1 when the object has no key field; callers must test for that before reading a cell.
int ctlTracePane::keyColumn() const {
    const QString key = keyField();
    return key.isEmpty() ? -1 : m_grid->model()->ColIndex(key);
}

// Reads by column key and gives an empty string for an unknown column, the header row 0 or a row
// outside the grid, so callers can pass a mouse row or a stale row unchecked.
QString ctlTracePane::cell(int row, const QString& key) const {
    const zyl::FlexGridModel* g = m_grid->model();
    const int col = g->ColIndex(key);
    if (col < 0 || row < 1 || row >= g->Rows())
        return QString();
    return g->TextMatrix(row, col);
}

// The workspace's tool state; a failure is logged (the state codes are the tool-state code's).
void ctlTracePane::toggleSpaceState(int state) {
    // The error stops here, so a state that cannot be set does not break off the selection or
    // refresh that asked for it.
    try {
        ws()->ToggleSpaceState(state);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlTracePane:ToggleSpaceState", QString::number(state), e);
    }
}

// Wires the grid's signals once, from the constructor. Handlers that can raise are wrapped or
// catch for themselves, because an exception must not travel out of a slot through Qt's event
// delivery.
void ctlTracePane::connectGrid() {
    const auto guarded = [](const char* place, const std::function<void()>& body) {
        try {
            body();
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), place, QStringLiteral("the grid event"), e);
        }
    };
    // Click and KeyUp are the only user events that report a row; moves made in code call
    // SelectionChange themselves.
    connect(m_grid, &zyl::FlexGrid::Click, this, [this] { SelectionChange(); });
    connect(m_grid, &zyl::FlexGrid::KeyUp, this, [this](int*, int) { SelectionChange(); });
    connect(m_grid, &zyl::FlexGrid::KeyDown, this, [this](int* keyCode, int) {
        if (keyCode && (*keyCode == 38 || *keyCode == 40))
            m_arrowKey = true;
    });
    // Colours painted by a find disappear; Up and Down leave the row where it is.
    connect(m_grid, &zyl::FlexGrid::BeforeRowColChange, this, [this, guarded](int, int, int, int, bool* cancel) {
        guarded("ctlTracePane:BeforeRowColChange", [&] {
            // Resets the back colour of the whole data block, from the first unfixed cell to the
            // last one. The size test keeps the range valid when only headers exist.
            zyl::FlexGridModel* g = m_grid->model();
            if (g->Rows() > g->FixedRows() && g->Cols() > g->FixedCols())
                g->setCell(zyl::flex::cpBackColor, g->FixedRows(), g->FixedCols(), g->Rows() - 1, g->Cols() - 1, 0);
        });
        if (m_arrowKey && cancel)
            *cancel = true;
        // The flag counts for one row change only; left set, it would also cancel a later change
        // made with the mouse.
        m_arrowKey = false;
    });
    connect(m_grid, &zyl::FlexGrid::AfterSort, this, [this](int col, int order) {
        // Kept for the next Refresh, which reloads the rows and would otherwise fall back to the
        // default sort.
        m_sortRemembered = true;
        m_sortCol = col;
        m_sortOrder = qint16(order);
    });
    // A column marked "RESIZE_LOCK" in element 1 of its user data keeps its width; a column
    // whose user data is no array may be resized.
    connect(m_grid, &zyl::FlexGrid::BeforeUserResize, this, [this](int, int col, bool* cancel) {
        const QVariant data = m_grid->model()->ColData(col);
        if (!zyl::IsArray(data))
            return;
        const zyl::VbArray a = zyl::toArray(data);
        // Counted from the lower bound: in a 0-based array the mark is read at index 1, in a
        // 1-based one at index 2. An array with a single element has no mark, and its column stays
        // resizable.
        const int index = a.lbound() + 1;
        if (index <= a.ubound() && zyl::vbText(a.at(index)) == QLatin1String("RESIZE_LOCK") && cancel)
            *cancel = true;
    });
    connect(m_grid, &zyl::FlexGrid::MouseMove, this, [this](int, int, double, double) {
        zyl::FlexGridModel* g = m_grid->model();
        // The header row and positions outside the cells clear the tip, so the text of the last
        // cell does not linger there.
        const int row = g->MouseRow(), col = g->MouseCol();
        if (col >= 0 && row >= 1 && row < g->Rows() && col < g->Cols())
            g->setToolTipText(g->TextMatrix(row, col));
        else
            g->setToolTipText(QString());
    });
    connect(m_grid, &zyl::FlexGrid::MouseUp, this, [this, guarded](int button, int, double, double) {
        if (button != 2)
            return;
        guarded("ctlTracePane:MouseUp", [&] { showPopupMenu(m_grid->model()->MouseRow()); });
    });
}

// Takes fonts and title from the host's resources. An empty font name or a size that is no
// positive number leaves the pane's own font value in force.
void ctlTracePane::ShowMe() {
    try {
        QFont font = this->font();
        const QString name = res(QStringLiteral("FONT1"));
        if (!name.isEmpty())
            font.setFamily(name);
        bool ok = false;
        const double size = res(QStringLiteral("FONT_SMALL_SIZE")).toDouble(&ok);
        if (ok && size > 0)
            font.setPointSizeF(size);
        // The grid gets the font before it is made bold, so only the title is bold.
        m_grid->setFont(font);
        font.setBold(true);
        m_lblObjectDetails->setFont(font);
        m_lblObjectDetails->setText(res(QStringLiteral("LBL_IMPORT")));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlTracePane:ShowMe", QStringLiteral("the fonts and title"), e);
    }
}

void ctlTracePane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MyResize();
}

// Stacks the title band over the grid across the full width; a pane lower than the band gives the
// grid height 0, never a negative one.
void ctlTracePane::MyResize() {
    const int titleHeight = tracePx(kTraceTitleHeight);
    m_lblObjectDetails->setGeometry(0, 0, width(), titleHeight);
    m_grid->setGeometry(0, titleHeight, width(), std::max(0, height() - titleHeight));
    m_cmdclose->move(m_lblObjectDetails->x() + m_lblObjectDetails->width() - m_cmdclose->width() - tracePx(25), 0);
    // The button is 260 twips high and the band 255, and the grid was created after the button, so
    // without raising it the grid would cover its lower edge.
    m_cmdclose->raise();
}

// A communication object without "GetTrace" (the core library's wrapper) gives an empty
// trace and one trace-file entry, not a critical-error box at every refresh.
bool ctlTracePane::Refresh(bool bRestore) {
    try {
        // A fresh wrapper serves each refresh and needs the host's shared resources before it
        // loads anything.
        clsGridWrapper wrapper;
        wrapper.setResource(zyl::hostSharedRes(ws()->Host()));
        // Without the trace component in this space nothing is fetched, and the grid keeps what it
        // has.
        if (!zyl::CBool(ws()->getSpaceVisibilityComponent(QStringLiteral("TRACEPANEL"))))
            return false;
        // Read before Clear, since clearing the grid loses the current row and its "NO" cell.
        const QString remembered = bRestore ? RowID() : QString();
        zyl::FlexGridModel* g = m_grid->model();
        g->Clear();
        QString objectType = spaceObject();
        QString reply;
        QObject* comm = ws()->ZYLCommWrapper();
        // The exact signature is looked up, so a GetTrace taking other parameters counts as absent
        // and leaves the reply empty.
        if (comm && comm->metaObject()->indexOfMethod("GetTrace(QString&)") >= 0) {
            QVariantList args{objectType};
            reply = zyl::CStr(zyl::CallByName(comm, QStringLiteral("GetTrace"), args));
        } else {
            modLog::WriteTrace(QStringLiteral("The communication object has no GetTrace; the trace is empty"),
                               QStringLiteral("zylsp"), QStringLiteral("ctlTracePane"), QStringLiteral("Refresh"));
        }
        // Hidden while rows are loaded and coloured, so the half-filled grid is not painted.
        m_grid->setVisible(false);
        wrapper.loadResults2Grid(m_grid, reply);
        if (g->Rows() > g->FixedRows()) {
            const int historyCol = g->ColIndex(QStringLiteral("HISTORY"));
            // With one fixed row the upper limit is the last row: five rows give 1 to 4.
            for (int row = g->FixedRows(); row <= g->Rows() - g->FixedRows(); ++row) {
                const bool history = historyCol >= 0 && traceHistory(g->TextMatrix(row, historyCol));
                wrapper.RowFontOption(m_grid, row, QString(), 0, QString(),
                                      qint32(history ? kTraceHistoryColour : kTraceRowColour), QString());
            }
        }
        m_grid->setVisible(true);
        // RefreshGrid empties and refills the string it is given, so it works on a copy of the
        // reply.
        QString result = reply;
        RefreshGrid(m_grid, result);
        if (g->Rows() > g->FixedRows() && g->Cols() > 0) {
            // setSort takes only an order, so the column to sort by is selected first. Without a
            // remembered sort, column 1 is used with order code 1.
            if (m_sortRemembered) {
                g->Select(1, m_sortCol);
                g->setSort(m_sortOrder);
            } else {
                g->Select(1, 1);
                g->setSort(1);
            }
        }
        const QString mainKey = ws()->mainPane()->sKey();
        // Must follow the sort, which moves rows to other numbers; the remembered row is therefore
        // found again by its "NO" text, not by its old position.
        SelectRow(mainKey, remembered);
        toggleSpaceState(3);
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlTracePane:Refresh"));
    }
    return false;
}

void ctlTracePane::RefreshGrid(zyl::FlexGrid* grid, QString& strResult) {
    try {
        clsGridWrapper wrapper;
        wrapper.setResource(zyl::hostSharedRes(ws()->Host()));
        // From here on the string carries the outcome of the column step; whatever the caller
        // passed in is dropped.
        strResult.clear();
        const zyl::XmlNode columnsNode = traceSpaceNode(ws(), QStringLiteral("/SPACE/COMPONENTS/TRACEPANEL/GRID_COLS"));
        const QVariant node = columnsNode.isNull() ? zyl::vbNothing() : QVariant::fromValue(columnsNode);
        // The column step gets its own copy, so the icon step below still receives the node as it
        // was read.
        QVariant columns = node;
        wrapper.UpdateGridByXML_OLD(grid, columns, strResult, spaceObject(), QString(), QString());
        if (grid->model()->Rows() > 0)
            wrapper.LoadIcons2Grid(grid, node);
        // Only the exact text "OK" leads to the grid properties, the cleared current row and the
        // normal mouse pointer.
        if (strResult == QLatin1String("OK")) {
            ws()->SetGridProperty(grid, true);
            grid->setVisible(true);
            grid->model()->setRow(-1);
            ModGeneral::SetMousePointer(0);
        }
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlTracePane:RefreshGrid"));
    }
}

// Selects from column 1 to the last column and scrolls the row into view. The row must exist,
// which SelectRow ensures by passing only rows it has found.
void ctlTracePane::selectWholeRow(int row) {
    zyl::FlexGridModel* g = m_grid->model();
    g->Select(row, 1, row, g->Cols() - 1);
    g->ShowCell(row, 1);
}

// The row marked is the one of the object the tree shows: the trace lists each revision that
// was loaded (a Where used tab lists P-1110 A while the tree shows P-1110 B), so the first key
// alone marked whichever revision came first.
void ctlTracePane::SelectRow(const QString& sKey, const QString& sLastRowID) {
    // Without a key column no row can be judged, so the selection stays untouched and only the
    // tool state is sent.
    zyl::FlexGridModel* g = m_grid->model();
    const int col = keyColumn();
    if (col >= 0) {
        // The remembered row, else the first row: of the tree's revision where the trace lists
        // it, else of the key alone. A current row that fits stays.
        const int noCol = g->ColIndex(QStringLiteral("NO"));
        // Returns at once on a fitting row whose "NO" equals the remembered one, otherwise the
        // first fitting row, or -1. A remembered row that no longer shows the tree's object is
        // passed over.
        const auto rowOf = [&](const QList<QPair<int, QString>>& keys) {
            int first = -1;
            for (int row = 1; row < g->Rows(); ++row) {
                if (!rowShowsTreeObject(row, sKey, keys))
                    continue;
                if (!sLastRowID.isEmpty() && noCol >= 0 && g->TextMatrix(row, noCol) == sLastRowID)
                    return row;
                if (first < 0)
                    first = row;
            }
            return first;
        };
        // Say row 1 holds P-1110 A and row 2 holds P-1110 B. With the tree on B the keys hold the
        // revision column with "B", and row 2 is found. With the tree on C nothing fits, so the
        // keys are emptied and the second search gives row 1. The emptied list also applies to the
        // test of the current row below.
        QList<QPair<int, QString>> keys = treeRowKeys(sKey);
        int found = rowOf(keys);
        if (found < 0) {
            keys.clear();
            found = rowOf(keys);
        }
        // The strict comparison leaves out the first data row. The sort in Refresh makes row 1
        // current, so that row must not count as chosen, or the remembered row would lose to it.
        if (!(g->Row() > g->FixedRows() && rowShowsTreeObject(g->Row(), sKey, keys))) {
            if (found >= 0)
                selectWholeRow(found);
            else
                g->setRow(-1);
        }
    }
    toggleSpaceState(6);
}

// Compares cell texts exactly, including case. An empty treeKeys list leaves the decision to the
// first key alone, which SelectRow uses as its fallback.
bool ctlTracePane::rowShowsTreeObject(int row, const QString& sKey, const QList<QPair<int, QString>>& treeKeys) const {
    const zyl::FlexGridModel* g = m_grid->model();
    const int col = keyColumn();
    if (col < 0 || row < g->FixedRows() || row >= g->Rows() || g->TextMatrix(row, col) != sKey)
        return false;
    for (const auto& [column, value] : treeKeys)
        if (g->TextMatrix(row, column) != value)
            return false;
    return true;
}

QList<QPair<int, QString>> ctlTracePane::treeRowKeys(const QString& sKey) const {
    QList<QPair<int, QString>> keys;
    try {
        ctlMainPane* main = ws()->mainPane();
        const QVariant names = ws()->getKeysForObject(spaceObject());
        if (!main || sKey.isEmpty() || !zyl::IsArray(names))
            return keys;
        const QVariant values = main->getValuesFromTree(names);
        if (!zyl::IsArray(values))
            return keys;
        const zyl::VbArray n = zyl::toArray(names);
        const zyl::VbArray v = zyl::toArray(values);
        // The tree's current row may belong to another object than sKey; its revision would then
        // rule out the right rows, so no keys are given.
        if (v.count() < 1 || zyl::vbText(v.at(v.lbound())) != sKey)
            return keys;
        // Starts at the second key, as the first was just compared. The two arrays may have
        // different lower bounds: with names from 0 and values from 1, name 1 is paired with value
        // 2. The loop ends with the shorter array.
        for (int i = n.lbound() + 1; i <= n.ubound() && i - n.lbound() + v.lbound() <= v.ubound(); ++i) {
            // A key without a column in the grid is left out, so it cannot prevent a match.
            const int column = m_grid->model()->ColIndex(zyl::vbText(n.at(i)));
            if (column >= 0)
                keys.append({column, zyl::vbText(v.at(i - n.lbound() + v.lbound()))});
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlTracePane:SelectRow", QStringLiteral("the tree row's keys"), e);
    }
    return keys;
}

// The key stays empty when no data row is current or the key column is absent, and the workspace
// is told of that as well.
void ctlTracePane::SelectionChange() {
    try {
        toggleSpaceState(3);
        const zyl::FlexGridModel* g = m_grid->model();
        const int col = keyColumn();
        QString key;
        if (col >= 0 && g->Row() >= 1 && g->Row() < g->Rows())
            key = g->TextMatrix(g->Row(), col);
        ws()->TracePane_SelectionChange(key);
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlTracePane:SelectionChange"));
    }
}

// Gives a collection of two-element arrays, the object id and the "NO" text. Without a current row
// or an "_OBJECT_ID" column the result is a null object instead of an empty collection.
QVariant ctlTracePane::SelectedRows() const {
    const zyl::FlexGridModel* g = m_grid->model();
    const int idCol = g->ColIndex(QStringLiteral("_OBJECT_ID"));
    if (g->Row() < 1 || idCol < 0)
        return zyl::vbObject(nullptr);
    const int noCol = g->ColIndex(QStringLiteral("NO"));
    // Every selected row, in row order: the grid's own list of selected rows, which is the
    // block from Row to RowSel or, where the grid lets rows be selected apart (list box), the
    // rows selected (the block alone gave only the current row of rows 1 and 3).
    QList<int> selected;
    for (int i = 0; i < g->SelectedRows(); ++i) {
        const int row = g->SelectedRow(i);
        if (row >= 1 && row < g->Rows()) selected << row;
    }
    // std::unique drops only neighbouring duplicates, so sorting has to come first: 3, 1, 3
    // becomes 1, 3.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    zyl::Collection rows;
    for (const int row : selected) {
        const QVariantList pair{g->TextMatrix(row, idCol), noCol >= 0 ? g->TextMatrix(row, noCol) : QString()};
        rows.Add(zyl::vbArray(zyl::VbArray::fromList(pair)));
    }
    return zyl::vbCollection(rows);
}

// Row decides whether anything is selected, but the text comes from RowSel, the far end of a
// block: with Row 2 and RowSel 5, row 5 is read.
QString ctlTracePane::ObjectID() const {
    const zyl::FlexGridModel* g = m_grid->model();
    if (g->Row() < 1)
        return QString();
    return cell(g->RowSel(), QStringLiteral("_OBJECT_ID"));
}

QString ctlTracePane::RowID() const {
    const zyl::FlexGridModel* g = m_grid->model();
    if (g->Row() < 1)
        return QString();
    return cell(g->RowSel(), QStringLiteral("NO"));
}

// Without a current row (the main pane's object is not in the trace) Forward goes to the first
// row of the trace, not to the header row above it, where it selected nothing.
void ctlTracePane::SetNextRow() {
    zyl::FlexGridModel* g = m_grid->model();
    // The last row is Rows() - 1, so with five rows a current row 4 stays put and nothing is
    // reported.
    if (g->Row() < g->Rows() - 1) {
        g->setRow(std::max(g->Row() + 1, g->FixedRows()));
        g->ShowCell(g->Row(), 1);
        SelectionChange();
    }
}

void ctlTracePane::SetPrevRow() {
    zyl::FlexGridModel* g = m_grid->model();
    // Stops at the first data row; it also does nothing when there is no current row.
    if (g->Row() > g->FixedRows()) {
        g->setRow(g->Row() - 1);
        g->ShowCell(g->Row(), 1);
        SelectionChange();
    }
}

// Lends the pane's grid to the caller's find window, whose caption is set before it is shown.
void ctlTracePane::showFind(QObject* ObjFind, const QString& strCaption) {
    IclsFind& find = zyl::findWindow(ObjFind);
    find.setCaption(strCaption);
    find.Show(m_grid, true);
}

// Gives a path for every row number, negative ones meaning the area outside the rows. Whether a
// menu exists there is settled in showPopupMenu, which stops when the document has no such node.
QString ctlTracePane::popupMenuPath(int mouseRow) const {
    const QString base = QStringLiteral("//SPACE/COMPONENTS/TRACEPANEL/");
    if (mouseRow < 0)
        return base + QStringLiteral("EMPTY_POPUP_MENU");
    if (mouseRow == 0)
        return base + QStringLiteral("HEADER_POPUP_MENU");
    // A row without a readable "HISTORY" cell gets the ordinary trace menu.
    if (traceHistory(cell(mouseRow, QStringLiteral("HISTORY"))))
        return base + QStringLiteral("HISTORY_TRACE_POPUP_MENU");
    return base + QStringLiteral("TRACE_POPUP_MENU");
}

void ctlTracePane::showPopupMenu(int mouseRow) {
    const zyl::XmlNode node = traceSpaceNode(ws(), popupMenuPath(mouseRow));
    if (node.isNull())
        return;
    QObject* tool = nullptr;
    try {
        auto* bars = qobject_cast<IActiveToolBars*>(zyl::toObject(ws()->SSActiveToolBars1()));
        if (!bars)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no tool bar"));
        // The node's text is the name of a tool on the workspace's bars; a name that cannot be
        // resolved is logged and no menu appears.
        tool = bars->allTools()->tool(node.text())->toolObject();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlTracePane:PopupMenu", node.text(), e);
        return;
    }
    if (!tool)
        return;
    ws()->PopupMenu(tool);
}

// Hiding goes through the workspace, which is given the component's name, instead of hiding this
// widget directly.
void ctlTracePane::cmdclose_Click() {
    try {
        ws()->VisibleComponent(QStringLiteral("TRACEPANEL"), false);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlTracePane:cmdclose_Click", QStringLiteral("hiding the pane"), e);
    }
}

}  // namespace zylsp
