// The trace: the communication class that records what the replies returned and answers the
// trace rowset, and the trace pane in a workspace opened against the PDM server on loopback
// (anna in P100): history rows greyed, following the main pane's selection, the user's sort
// kept, rows reselected after a refresh, navigation, pop-up menus, the close button, and a
// communication object without a trace.

#include "clsTraceComm.h"
#include "Comm2Response.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modLog.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IclsFind.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QToolButton>

namespace trtest {

// A communication object whose trace is what the test sets.
class TrFakeComm : public QObject {
    Q_OBJECT
public:
    QString trace;
    QStringList asked;
    Q_INVOKABLE QString GetTrace(QString& strObjectType) {
        asked << strObjectType;
        return trace;
    }
};

// A find window: what it was asked to show.
class TrFind : public QObject, public IclsFind {
    Q_OBJECT
    Q_INTERFACES(IclsFind)
public:
    QString caption;
    QObject* grid = nullptr;
    void Show(QObject* g, bool modeless, const QString& = QString(), bool = false) override {
        grid = g;
        shownModeless = modeless;
    }
    QString Caption() const override { return caption; }
    void setCaption(const QString& text) override { caption = text; }
    qint32 Count() const override { return 0; }
    bool shownModeless = false;
};

// A communication object without a trace.
class TrPlainComm : public QObject {
    Q_OBJECT
};

}  // namespace trtest

namespace {

using zylsp::ctlTracePane;
using zylsp::ctlWorkspace;

// A trace rowset of rows {NO, HISTORY, key, name}.
QString trRowset(const QList<QStringList>& rows) {
    QString out = QStringLiteral(
        "<DeResult><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
        "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
        "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">");
    const QStringList cols{"_OBJECT_ID", "NO", "HISTORY", "ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"};
    for (int i = 0; i < cols.size(); ++i)
        out += QStringLiteral("<s:AttributeType name=\"%1\" rs:number=\"%2\"><s:datatype dt:type=\"string\"/>"
                              "</s:AttributeType>").arg(cols.at(i)).arg(i + 1);
    out += "</s:ElementType></s:Schema><rs:data>";
    // Each row: number, history, key, name and, when given, the revision (else "A").
    for (const QStringList& r : rows)
        out += QStringLiteral("<z:row _OBJECT_ID=\"ITEM;%3;%5\" NO=\"%1\" HISTORY=\"%2\" ITEM.ITEM_KEY=\"%3\" "
                              "ITEM.REVISION=\"%5\" ITEM.ITEM_NAME=\"%4\"/>")
                   .arg(r.value(0), r.value(1), r.value(2), r.value(3), r.size() > 4 ? r.value(4) : QStringLiteral("A"));
    return out + "</rs:data></xml></DeResult>";
}

QString trSpace(const QString& dataSource, const QString& menus = QString()) {
    return QStringLiteral("<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS>"
                          "<VIEW_TYPE></VIEW_TYPE><TITLE>ITEM_STRUCTURE</TITLE><LAYOUT>SpaceLayout1</LAYOUT>"
                          "<ALLOW_DRAG>True</ALLOW_DRAG><ALLOW_DROP>True</ALLOW_DROP>"
                          "<REQUEST_NEXT_LEVEL>True</REQUEST_NEXT_LEVEL><DATASOURCE>%1</DATASOURCE>"
                          "<SAVE_ACTION>SaveWorkspace</SAVE_ACTION><COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE></DATE>"
                          "<FILTER_OPTION>0</FILTER_OPTION><GRID_COLS ID=\"MAIN\" BASE_OBJECT=\"ITEM\" OBJECTS=\"ITEM\" "
                          "RELATED_OBJECTS=\"CHILD_LINKS\"><ITEM.ITEM_KEY WIDTH=\"2700\"/><ITEM.REVISION WIDTH=\"900\"/>"
                          "</GRID_COLS></MAIN><PROPERTYPANEL><VISIBLE>0</VISIBLE></PROPERTYPANEL>"
                          "<VIEWER><VISIBLE>0</VISIBLE></VIEWER><TRACEPANEL><VISIBLE>1</VISIBLE>"
                          "<GRID_COLS ID=\"TRACE\" BASE_OBJECT=\"ITEM\" OBJECTS=\"ITEM\"><NO WIDTH=\"600\"/>"
                          "<ITEM.ITEM_KEY WIDTH=\"1500\"/><ITEM.REVISION WIDTH=\"600\"/><ITEM.ITEM_NAME WIDTH=\"2500\"/>"
                          "<HISTORY WIDTH=\"600\"/><_OBJECT_ID WIDTH=\"600\"/></GRID_COLS>%2</TRACEPANEL>"
                          "</COMPONENTS></SPACE>")
        .arg(dataSource, menus);
}

QString trInfo(const QString& space) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                          "<FILENAME>trace.zylitms</FILENAME><CONST_XML_FILE_STRING>%1</CONST_XML_FILE_STRING>"
                          "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/>"
                          "<ITEM.REVISION Value='B'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>")
        .arg(space);
}

class TracePaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
    }
    void TearDown() override {
        QFile::remove(modLog::GetTraceFilePath());
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }
    std::unique_ptr<ctlWorkspace> opened(const QString& dataSource, const QString& menus = QString()) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 600);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        EXPECT_TRUE(ws->Load(trInfo(trSpace(dataSource, menus))));
        EXPECT_TRUE(ws->loadData());
        return ws;
    }
    // A workspace whose trace is the fake's rows (the tree is the server's).
    std::unique_ptr<ctlWorkspace> withTrace(const QList<QStringList>& rows, const QString& menus = QString()) {
        auto ws = opened(QString(), menus);
        m_fake.trace = trRowset(rows);
        ws->setZYLCommWrapper(&m_fake);
        trace(*ws)->Refresh(false);
        return ws;
    }
    static ctlTracePane* trace(ctlWorkspace& ws) { return qobject_cast<ctlTracePane*>(ws.tracePane()); }
    static zyl::FlexGridModel* grid(ctlWorkspace& ws) { return trace(ws)->grid()->model(); }
    static QString cell(ctlWorkspace& ws, int row, const char* key) {
        zyl::FlexGridModel* g = grid(ws);
        return g->TextMatrix(row, g->ColIndex(QString::fromLatin1(key)));
    }
    static QString currentKey(ctlWorkspace& ws) {
        const int row = grid(ws)->Row();
        return row < 1 ? QString() : cell(ws, row, "ITEM.ITEM_KEY");
    }
    static void selectMain(ctlWorkspace& ws, const QString& key) {
        zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) {
                g->setRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    trtest::TrFakeComm m_fake;
};

const QList<QStringList> kTrFive = {{"1", "True", "P-1000", "Pump"},   {"2", "True", "P-1100", "Frame"},
                                    {"3", "False", "P-1000", "Pump"},  {"4", "False", "P-1110", "Motor"},
                                    {"5", "False", "P-1120", "Cover"}};

}  // namespace

TEST(TraceCommTest, TheRepliesAreRecordedAsLoadsAndAnsweredAsARowset) {
    zylsp::clsTraceComm comm;
    const auto rowsetReply = [](const QStringList& keys) {
        QString rows;
        for (const QString& k : keys)
            rows += QStringLiteral("<z:row ITEM.ITEM_KEY=\"%1\" ITEM.REVISION=\"A\" ITEM.ITEM_NAME=\"N &amp; %1\" "
                                   "FLAGS.OBJECT_TYPE=\"ITEM\"/>").arg(k);
        return QStringLiteral("<Response><DeResult><xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
                              "xmlns:z=\"#RowsetSchema\"><rs:data>") + rows + "</rs:data></xml></DeResult></Response>";
    };
    comm.recordReply(rowsetReply({"P-1000", "P-1100"}));
    comm.recordReply("not xml");
    comm.recordReply("<Response><DeResult></DeResult></Response>");  // nothing returned: no load
    // An object reply, and a document among the rows (another type).
    comm.recordReply("<Response><DeResult><ITEM><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
                     "<ITEM.ITEM_NAME>Seal kit</ITEM.ITEM_NAME></ITEM></DeResult></Response>");
    comm.recordReply(rowsetReply({"P-1110"}).replace("</rs:data>", "<z:row DOC.DOC_KEY=\"D-1\" DOC.REVISION=\"A\"/></rs:data>"));
    QString type = QStringLiteral("ITEM");
    const QString reply = comm.GetTrace(type);
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(reply)) << reply.toStdString();
    const zyl::XmlNodeList rows = doc.selectNodes("//rs:data/z:row");
    const QStringList expected[] = {{"ITEM;P-1000;A", "1", "True", "P-1000", "N & P-1000"},
                                    {"ITEM;P-1100;A", "2", "True", "P-1100", "N & P-1100"},
                                    {"ITEM;P-1500;A", "3", "True", "P-1500", "Seal kit"},
                                    {"ITEM;P-1110;A", "4", "False", "P-1110", "N & P-1110"}};
    ASSERT_EQ(rows.length(), 4);
    for (int i = 0; i < 4; ++i) {
        const zyl::XmlNode row = rows.item(i);
        EXPECT_EQ((QStringList{row.getAttribute("_OBJECT_ID"), row.getAttribute("NO"), row.getAttribute("HISTORY"),
                               row.getAttribute("ITEM.ITEM_KEY"), row.getAttribute("ITEM.ITEM_NAME")}),
                  expected[i]);
    }
    // An object returned again (twice in one reply here) is listed once, at its newest place.
    comm.recordReply(rowsetReply({"P-1000", "P-1000"}));
    ASSERT_TRUE(doc.loadXML(comm.GetTrace(type)));
    QStringList again;
    const zyl::XmlNodeList moved = doc.selectNodes("//rs:data/z:row");
    for (int i = 0; i < moved.length(); ++i)
        again << moved.item(i).getAttribute("NO") + " " + moved.item(i).getAttribute("ITEM.ITEM_KEY") + " " +
                     moved.item(i).getAttribute("HISTORY");
    EXPECT_EQ(again, QStringList({"1 P-1100 True", "2 P-1500 True", "3 P-1110 True", "4 P-1000 False"}));
    // The record keeps the newest objects only.
    QStringList keys;
    for (int i = 0; i < zylsp::clsTraceComm::kMaxEntries + 10; ++i)
        keys << QStringLiteral("K-%1").arg(i);
    comm.recordReply(rowsetReply(keys));
    EXPECT_EQ(comm.recordedCount(), zylsp::clsTraceComm::kMaxEntries);
}

// A large reply is recorded from its end (its newest rows only) with the same entries that
// reading it whole gives: the rows' order, their texts with references and ">" in values,
// rows written with an end tag, and an object result after the rows (read whole then).
TEST(TraceCommTest, ALargeReplyKeepsItsNewestObjectsAsAWholeReadingDoes) {
    const auto bigReply = [](int count, const QString& tail) {
        QString rows;
        for (int i = 0; i < count; ++i) {
            const QString row = QStringLiteral("<z:row ITEM.ITEM_KEY=\"K-%1\" ITEM.REVISION=\"A\" ITEM.ITEM_NAME=\"Part &lt;%1&gt; "
                                               "a&gt;b &amp; a long name to make the reply large\" FLAGS.OBJECT_TYPE=\"ITEM\"")
                                    .arg(i);
            rows += i % 2 ? row + QStringLiteral("></z:row>") : row + QStringLiteral("/>");
        }
        return QStringLiteral("<Response><MethodResponses><MethodResponse><DeResult><xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
                              "xmlns:z=\"#RowsetSchema\"><rs:data>") +
               rows + QStringLiteral("</rs:data></xml></DeResult></MethodResponse>") + tail +
               QStringLiteral("</MethodResponses></Response>");
    };
    const QString objectResult = QStringLiteral(
        "<MethodResponse><DeResult><ITEM><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
        "<ITEM.ITEM_NAME>Seal kit</ITEM.ITEM_NAME></ITEM></DeResult></MethodResponse>");
    // A second rowset whose row has no type field: its type is its first field's.
    const QString documentRows = QStringLiteral(
        "<MethodResponse><DeResult><xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>"
        "<z:row DOC.DOC_KEY=\"D-1\" DOC.REVISION=\"B\" DOC.DOC_NAME=\"Drawing &amp; 1\"/></rs:data></xml></DeResult>"
        "</MethodResponse>");
    struct Case {
        const char* name;
        QString tail;
        QString last;  // the key of the newest item
        int first;     // the number of the oldest item kept
        QString document;  // the document's trace row ("" when none is recorded)
    };
    const Case cases[] = {{"rows only", QString(), QStringLiteral("K-4999"), 3000, QString()},
                          {"rows and an object", objectResult, QStringLiteral("P-1500"), 3001, QString()},
                          {"rows of two types", documentRows, QStringLiteral("K-4999"), 3001,
                           QStringLiteral("DOC;D-1;B 1 False D-1 B Drawing & 1")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zylsp::clsTraceComm comm;
        const QString reply = bigReply(5000, c.tail);
        ASSERT_GT(reply.size(), zylsp::clsTraceComm::kWholeReplyLength);
        comm.recordReply(reply);
        ASSERT_EQ(comm.recordedCount(), zylsp::clsTraceComm::kMaxEntries);
        QString type = QStringLiteral("ITEM");
        // Received as bytes (a tree kept as its bytes), the reply is recorded alike without its
        // text being made whole.
        zylsp::clsTraceComm fromBytes;
        fromBytes.recordReplyBytes(*zylcomm2::readReply(reply.toUtf8(), QStringLiteral("test"), 0));
        EXPECT_EQ(fromBytes.GetTrace(type), comm.GetTrace(type));
        zyl::XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(comm.GetTrace(type)));
        const zyl::XmlNodeList rows = doc.selectNodes("//rs:data/z:row");
        ASSERT_EQ(rows.length(), zylsp::clsTraceComm::kMaxEntries - (c.document.isEmpty() ? 0 : 1));
        const int first = c.first;
        EXPECT_EQ(rows.item(0).getAttribute("ITEM.ITEM_KEY"), QStringLiteral("K-%1").arg(first));
        EXPECT_EQ(rows.item(0).getAttribute("ITEM.ITEM_NAME"),
                  QStringLiteral("Part <%1> a>b & a long name to make the reply large").arg(first));
        EXPECT_EQ(rows.item(1).getAttribute("ITEM.ITEM_KEY"), QStringLiteral("K-%1").arg(first + 1));
        EXPECT_EQ(rows.item(rows.length() - 1).getAttribute("ITEM.ITEM_KEY"), c.last);
        QString docType = QStringLiteral("DOC");
        ASSERT_TRUE(doc.loadXML(comm.GetTrace(docType)));
        const zyl::XmlNodeList documents = doc.selectNodes("//rs:data/z:row");
        QStringList listed;
        for (int i = 0; i < documents.length(); ++i) {
            const zyl::XmlNode row = documents.item(i);
            listed << QStringList{row.getAttribute("_OBJECT_ID"), row.getAttribute("NO"), row.getAttribute("HISTORY"),
                                  row.getAttribute("DOC.DOC_KEY"), row.getAttribute("DOC.REVISION"),
                                  row.getAttribute("DOC.DOC_NAME")}
                          .join(QLatin1Char(' '));
        }
        EXPECT_EQ(listed, c.document.isEmpty() ? QStringList() : QStringList{c.document});
    }
}

TEST_F(TracePaneTest, TheTraceOfTheWorkspaceShowsItsLoadsWithTheHistoryGreyed) {
    auto ws = opened(QStringLiteral("zylsp.clsTraceComm"));
    ASSERT_NE(ws->ZYLCommWrapper(), nullptr) << boxes().value(0).text.toStdString();
    ASSERT_EQ(QByteArray(ws->ZYLCommWrapper()->metaObject()->className()), QByteArray("zylsp::clsTraceComm"));
    // A load of one object (the attributes of a chosen row): the objects only earlier loads
    // returned become history.
    ws->RefreshWorkSpace();
    auto* traceComm = qobject_cast<zylsp::clsTraceComm*>(ws->ZYLCommWrapper());
    ASSERT_NE(traceComm, nullptr);
    traceComm->recordReply(QStringLiteral("<Response><DeResult><ITEM><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY><ITEM.REVISION>A"
                                          "</ITEM.REVISION></ITEM></DeResult></Response>"));
    trace(*ws)->Refresh(false);
    zyl::FlexGridModel* g = grid(*ws);
    ASSERT_GT(g->Rows(), 2);
    int history = 0, current = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        const bool isHistory = cell(*ws, r, "HISTORY") == "True";
        (isHistory ? history : current) += 1;
        EXPECT_EQ(g->Cell(zyl::flex::cpForeColor, r, 1).toUInt(), isHistory ? 0x8000000Cu : 0x80000008u) << r;
    }
    EXPECT_GT(history, 0);
    EXPECT_GT(current, 0);
    // The columns of the space document come first, the others are hidden.
    EXPECT_EQ(g->ColKey(0), "NO");
    EXPECT_FALSE(g->ColHidden(g->ColIndex("ITEM.ITEM_KEY")));
    // Selecting P-1110 in the main pane selects its trace row.
    selectMain(*ws, "P-1110");
    ws->MainPane_SelectionChange();
    EXPECT_EQ(currentKey(*ws), "P-1110");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    if (qEnvironmentVariableIsSet("ZYL_TRACE_SCREENSHOT")) {
        ws->show();
        ws->VisibleComponent("TRACEPANEL", true);
        QApplication::processEvents();
        ws->grab().save(qEnvironmentVariable("ZYL_TRACE_SCREENSHOT"));
    }
}

TEST_F(TracePaneTest, ACommunicationObjectWithoutATraceGivesAnEmptyTrace) {
    auto ws = opened(QString());
    trtest::TrPlainComm plain;
    ws->setZYLCommWrapper(&plain);
    zyltest::writeFile(modLog::GetTraceFilePath(), QByteArray());
    trace(*ws)->Refresh(false);
    trace(*ws)->Refresh(true);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(grid(*ws)->Rows(), 1);
    QFile file(modLog::GetTraceFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count("has no GetTrace"), 2);
    // SelectedRows with no current row is no list at all.
    EXPECT_EQ(zyl::toObject(trace(*ws)->SelectedRows()), nullptr);
    EXPECT_FALSE(zyl::IsCollection(trace(*ws)->SelectedRows()));
    EXPECT_EQ(trace(*ws)->ObjectID(), QString());
    EXPECT_EQ(trace(*ws)->RowID(), QString());
}

TEST_F(TracePaneTest, RowsFollowTheMainPaneAndAreReselectedAfterARefresh) {
    auto ws = withTrace(kTrFive);
    EXPECT_EQ(m_fake.asked.value(0), "ITEM");
    zyl::FlexGridModel* g = grid(*ws);
    ASSERT_EQ(g->Rows(), 6);
    // Two rows of one key: the upper one.
    trace(*ws)->SelectRow("P-1000");
    EXPECT_EQ(cell(*ws, g->Row(), "NO"), "1");
    // The user moved to the other row of that object: Refresh(True) keeps that row.
    trace(*ws)->SelectRow("P-1000", "3");
    EXPECT_EQ(cell(*ws, g->Row(), "NO"), "3");
    EXPECT_EQ(trace(*ws)->RowID(), "3");
    EXPECT_EQ(trace(*ws)->ObjectID(), "ITEM;P-1000;A");
    const zyl::Collection selected = zyl::toCollection(trace(*ws)->SelectedRows());
    ASSERT_EQ(selected.Count(), 1);
    EXPECT_EQ(zyl::toArray(selected.item(1)).toStringList(), (QStringList{"ITEM;P-1000;A", "3"}));
    selectMain(*ws, "P-1000");
    trace(*ws)->Refresh(true);
    EXPECT_EQ(trace(*ws)->RowID(), "3");
    // The remembered row gone: the first row of the main pane's object.
    m_fake.trace = trRowset({kTrFive[0], kTrFive[1]});
    trace(*ws)->Refresh(true);
    EXPECT_EQ(trace(*ws)->RowID(), "1");
    // A key that no row has: no row current.
    trace(*ws)->SelectRow("P-9999");
    EXPECT_LT(g->Row(), 1);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// The trace lists every revision that was loaded (a Where used tab's B of an assembly before the
// tree's A): the row the main pane's choice marks is the revision the tree shows.
TEST_F(TracePaneTest, TheMarkedRowIsTheRevisionTheTreeShows) {
    auto ws = withTrace({{"1", "True", "P-1000", "Pump", "B"},
                         {"2", "False", "P-1110", "Motor", "B"},
                         {"3", "False", "P-1110", "Motor", "A"}});
    selectMain(*ws, "P-1110");
    ws->MainPane_SelectionChange();
    EXPECT_EQ(cell(*ws, grid(*ws)->Row(), "NO"), "3") << "the tree shows P-1110 A";
    selectMain(*ws, "P-1000");
    ws->MainPane_SelectionChange();
    EXPECT_EQ(cell(*ws, grid(*ws)->Row(), "NO"), "1");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// Every selected row, in row order: the block from the current row to the selection's end,
// or, where the grid lets the user select rows apart, exactly the rows selected.
TEST_F(TracePaneTest, SelectedRowsAreEveryRowSelected) {
    auto ws = withTrace(kTrFive);
    zyl::FlexGridModel* g = grid(*ws);
    ASSERT_EQ(g->Rows(), 6);
    const struct {
        const char* what;
        int mode;
        int row, rowSel;      // the block (mode other than list box)
        QList<int> selected;  // the rows selected apart, in the order selected (list box)
        QList<int> answered;  // the rows the pane answers, in order
    } cases[] = {
        {"one row", zyl::flex::selFree, 3, 3, {}, {3}},
        {"a block upwards", zyl::flex::selByRow, 4, 2, {}, {2, 3, 4}},
        {"rows 1 and 3 apart", zyl::flex::selListBox, 1, 1, {1, 3}, {1, 3}},
        {"rows selected apart in another order", zyl::flex::selListBox, 5, 5, {5, 2, 4}, {2, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g->setSelectionMode(c.mode);
        g->setRow(c.row);
        if (c.mode == zyl::flex::selListBox) {
            for (int r = 1; r < g->Rows(); ++r) g->setIsSelected(r, false);
            for (int r : c.selected) g->setIsSelected(r, true);
        } else {
            g->setRowSel(c.rowSel);
        }
        QList<QStringList> expected, answered;
        for (int r : c.answered) expected << QStringList{cell(*ws, r, "_OBJECT_ID"), cell(*ws, r, "NO")};
        const zyl::Collection rows = zyl::toCollection(trace(*ws)->SelectedRows());
        for (int i = 1; i <= rows.Count(); ++i) answered << zyl::toArray(rows.item(i)).toStringList();
        EXPECT_EQ(answered, expected);
    }
}

TEST_F(TracePaneTest, NavigationKeysSortAndHistoryCells) {
    auto ws = withTrace(kTrFive);
    ctlTracePane* pane = trace(*ws);
    zyl::FlexGridModel* g = grid(*ws);
    const bool mainSelects = ws->mainPane()->metaObject()->indexOfMethod("SelectRow(QString&)") >= 0 ||
                             ws->mainPane()->metaObject()->indexOfMethod("SelectRow(QString)") >= 0;
    // Next on the last row and previous on the first do nothing.
    g->setRow(5);
    zyltest::scriptedDialogs().clear();
    if (mainSelects) {
        pane->SetNextRow();
        EXPECT_EQ(g->Row(), 5);
        g->setRow(1);
        pane->SetPrevRow();
        EXPECT_EQ(g->Row(), 1);
        ws->TraceNextRow();
        EXPECT_EQ(g->Row(), 2);
        ws->TracePrevRow();
        EXPECT_EQ(g->Row(), 1);
        // Without a current row (the main pane's object is not traced) next goes to the first
        // row, not to the header.
        g->setRow(-1);
        pane->SetNextRow();
        EXPECT_EQ(g->Row(), 1);
    }
    // Up and Down keep the row.
    g->setRow(2);
    pane->grid()->setFocus();
    int down = 40;
    emit pane->grid()->KeyDown(&down, 0);
    bool cancel = false;
    emit pane->grid()->BeforeRowColChange(2, 1, 3, 1, &cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    emit pane->grid()->BeforeRowColChange(2, 1, 3, 1, &cancel);
    EXPECT_FALSE(cancel) << "the flag lasts for one change";
    // Colours painted by a find disappear at a change of cell.
    g->setCell(zyl::flex::cpBackColor, 3, 1, 3, 1, 0xFFu);
    emit pane->grid()->BeforeRowColChange(2, 1, 3, 1, &cancel);
    EXPECT_EQ(g->Cell(zyl::flex::cpBackColor, 3, 1).toUInt(), 0u);

    // A user sort on column 3 descending survives a refresh.
    emit pane->grid()->AfterSort(3, 2);
    pane->Refresh(false);
    EXPECT_TRUE(pane->sortRemembered());
    QStringList column;
    for (int r = 1; r < g->Rows(); ++r)
        column << g->TextMatrix(r, 3);
    QStringList sorted = column;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    EXPECT_EQ(column, sorted);

    // A column marked RESIZE_LOCK keeps its width; one without an array user data may be resized.
    g->setColData(2, zyl::vbArray(zyl::VbArray::fromList({"", "RESIZE_LOCK"})));
    cancel = false;
    emit pane->grid()->BeforeUserResize(0, 2, &cancel);
    EXPECT_TRUE(cancel);
    g->setColData(2, QStringLiteral("text"));
    cancel = false;
    emit pane->grid()->BeforeUserResize(0, 2, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

TEST_F(TracePaneTest, AHistoryCellThatIsNoTruthValueCountsAsCurrent) {
    auto ws = withTrace({{"1", "maybe", "P-1000", "Pump"}, {"2", "1", "P-1100", "Frame"}, {"3", "", "P-1110", "M"}});
    zyl::FlexGridModel* g = grid(*ws);
    ASSERT_EQ(g->Rows(), 4);
    for (int r = 1; r < 4; ++r) {
        const bool history = cell(*ws, r, "HISTORY") == "1";
        EXPECT_EQ(g->Cell(zyl::flex::cpForeColor, r, 1).toUInt(), history ? 0x8000000Cu : 0x80000008u) << r;
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

TEST_F(TracePaneTest, PopupMenusAndTheCloseButton) {
    auto ws = withTrace(kTrFive, "<TRACE_POPUP_MENU>ID_TraceMenu</TRACE_POPUP_MENU>"
                                 "<HISTORY_TRACE_POPUP_MENU>ID_HistoryMenu</HISTORY_TRACE_POPUP_MENU>");
    ctlTracePane* pane = trace(*ws);
    EXPECT_EQ(pane->popupMenuPath(-1), "//SPACE/COMPONENTS/TRACEPANEL/EMPTY_POPUP_MENU");
    EXPECT_EQ(pane->popupMenuPath(0), "//SPACE/COMPONENTS/TRACEPANEL/HEADER_POPUP_MENU");
    for (int row = 1; row < grid(*ws)->Rows(); ++row)
        EXPECT_EQ(pane->popupMenuPath(row), cell(*ws, row, "HISTORY") == "True"
                                                ? "//SPACE/COMPONENTS/TRACEPANEL/HISTORY_TRACE_POPUP_MENU"
                                                : "//SPACE/COMPONENTS/TRACEPANEL/TRACE_POPUP_MENU")
            << row;
    // A row without a readable "HISTORY" cell: the ordinary menu.
    EXPECT_EQ(pane->popupMenuPath(99), "//SPACE/COMPONENTS/TRACEPANEL/TRACE_POPUP_MENU");
    // No menu node, or a tool the tool bar does not have: no menu, no error.
    for (int row : {-1, 0, 1, 3})
        EXPECT_NO_THROW(pane->showPopupMenu(row)) << row;
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    // Find: the caption set, the grid shown in the find window.
    trtest::TrFind find;
    pane->showFind(&find, "Find in trace");
    EXPECT_EQ(find.caption, "Find in trace");
    EXPECT_EQ(find.grid, pane->Grid());
    EXPECT_TRUE(find.shownModeless);
    // The close button hides the pane.
    pane->findChild<QToolButton*>("cmdclose")->click();
    EXPECT_EQ(ws->getSpaceVisibilityComponent("TRACEPANEL"), "0");
    // A hidden trace is not refreshed.
    m_fake.asked.clear();
    pane->Refresh(false);
    EXPECT_TRUE(m_fake.asked.isEmpty());
}

TEST_F(TracePaneTest, AClickOnATraceRowSelectsTheObjectInTheMainPane) {
    auto ws = withTrace(kTrFive);
    grid(*ws)->setRow(4);
    emit trace(*ws)->grid()->Click();
    EXPECT_EQ(ws->mainPane()->sKey().contains("P-1110"), true);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

#include "TracePaneTest.moc"
