// The reference-designator finder through "zylFind.IclsQueryFind": end to end against the
// PDM server of the shared host on the grid of P-1100 A's structure (designators "M1" on
// find number 10, "C1" on 20), the request texts against a recording loopback server, and
// the failures: a server that is down or silent, a refusal, replies that cannot be used.

#include "FindTestSupport.h"

#include "IclsQueryFind.h"
#include "LoopbackHttpServer.h"

#include "xml/Xml.h"
#include "ExpectedCriticalError.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace findtest;
using zyltest::LoopbackHttpServer;

namespace {

// The query name that search() passes unless a test gives another.
const QString kQuery = QStringLiteral("FindChildItemsByRefDesignators");
const QString kQueryNotFound = QStringLiteral("Find|Nothing matching the text was found.|64");
// Boxes are compared as whole texts, so the spelling here has to be the one the library shows.
const QString kFaildBox = QStringLiteral("zyltest|Faild to send Request|48");

// The data rows of the host's grid whose find number is one of `numbers`.
QList<int> rowsWithFindNumbers(zyl::FlexGrid& grid, const QStringList& numbers) {
    QList<int> rows;
    // Looked up by key, so the helper does not depend on the position of the column.
    const int col = grid.ColIndex(QStringLiteral("CHILD_LINKS.FIND_NO"));
    // Starts after the fixed heading rows. The numbers are compared as text, so "010" would not
    // count as "10".
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (numbers.contains(grid.TextMatrix(r, col))) rows << r;
    return rows;
}

// Looks for the item key in column 0 and gives the first row that has it, or -1 when no row does.
int rowOfItem(zyl::FlexGrid& grid, const char* key) {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, 0) == QLatin1String(key)) return r;
    return -1;
}

// A reply of one "SelkoQuery" method: a rowset with these rows (each a row's attributes).
QByteArray rowsetReply(const QStringList& rows, const QByteArray& code = "OK") {
    QByteArray data;
    // The row text goes into the tag unescaped, so callers must pass well-formed attributes:
    // OTHER="1" becomes a z:row element with that one attribute.
    for (const QString& row : rows) data += "<z:row " + row.toUtf8() + "></z:row>";
    // The code is written twice, for the whole response and for its one method, so both levels
    // agree.
    return "<Response><ResultCode>" + code + "</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
           "<MethodID>1</MethodID><Name>SelkoQuery</Name><ResultCode>" + code + "</ResultCode><Messages></Messages>"
           "<DeResult><xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>" + data +
           "</rs:data></xml></DeResult></MethodResponse></MethodResponses></Response>";
}

class QueryFinderTest : public ::testing::Test {
protected:
    // The grid shows one of its rows (each as tall as the window), so that any marked row
    // can become the top row.
    void SetUp() override {
        // The grid belongs to the shared host and some tests change it, by cutting its rows or
        // renaming a column, so each test loads the structure again.
        ASSERT_TRUE(host().loadStructure()) << host().errorString().toStdString();
        for (int r = grid().FixedRows(); r < grid().Rows(); ++r) grid().setRowHeight(r, 15 * 1000);
        // Lets the grid take in the new row heights before the top row is set and read back.
        QCoreApplication::processEvents();
        grid().setTopRow(grid().Rows() - 1);
        // If two rows fitted in the window, the last row could not be scrolled to the top.
        // Reaching it proves that every data row can be the top row.
        ASSERT_EQ(grid().TopRow(), grid().Rows() - 1) << "the grid shows more than one row";
        // Back to the first data row, so that a later change of the top row comes from the search.
        grid().setTopRow(1);
    }
    // Tests may point the shared host at a loopback server or a closed port; the next test needs
    // the usual server again.
    void TearDown() override { host().restoreCommDefaults(); }

    zyl::FlexGrid& grid() { return *host().grid(); }

    // One search on the host's grid; the finder made after the defaults in force now.
    void search(const Search& s, bool isTree = false, const QString& query = kQuery, bool onTop = false) {
        // Runs a whole search and returns when it is over, so callers can check marks, boxes and
        // events straight afterwards.
        QObject* object = nullptr;
        auto finder = create<IclsQueryFind>("zylFind.IclsQueryFind", &object);
        // Listens before Show is called, so that OpenFind is recorded too. A second search in the
        // same test starts with a fresh list of events.
        m_events = std::make_unique<FindEvents>(object);
        // Has to be planned before Show, since nothing else operates the window. The callback
        // notes whether the window is still open once the search has run.
        planSearch(s, [this](FindWindow& window) { m_openAfterSearch = window.dialog->isVisible(); });
        // The item key and revision given here come back in the request as the values of
        // CONDITION1 and CONDITION2.
        finder->Show(&grid(), query, QStringLiteral("P-1100"), QStringLiteral("A"), isTree, QString(), onTop);
    }

    // A member of the fixture, so the scripted dialogs are in force from before SetUp until after
    // TearDown.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<FindEvents> m_events;
    // Starts as true, so in a test with one search a check for false passes only if the callback
    // really ran.
    bool m_openAfterSearch = true;
};

struct DesignatorCase {
    const char* name;
    Search search;
    QStringList findNumbers;  // the rows marked: those with these find numbers
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const DesignatorCase& c, std::ostream* os) { *os << c.name; }

class QueryFinderDesignators : public QueryFinderTest, public ::testing::WithParamInterface<DesignatorCase> {};

TEST_P(QueryFinderDesignators, MarksTheRowsOfTheFindNumbersTheServerGives) {
    const DesignatorCase& c = GetParam();
    // Five items and the heading row make six.
    ASSERT_EQ(grid().Rows(), 6) << "P-1100 A and its four descendants";
    search(c.search);
    // The expected rows are worked out from the find numbers in the grid: "10" gives rows 2 and 3,
    // "20" gives rows 4 and 5.
    const QList<int> expected = rowsWithFindNumbers(grid(), c.findNumbers);
    EXPECT_EQ(markedRows(*grid().model()), expected);
    EXPECT_FALSE(m_openAfterSearch);
    EXPECT_EQ(m_events->events, (QStringList{"OpenFind:hidden", "CloseFind:hidden"}));
    if (expected.isEmpty()) {
        EXPECT_EQ(boxes(), QStringList{kQueryNotFound});
    } else {
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
        // The first marked row is brought to the top, which SetUp made possible for any row.
        EXPECT_EQ(grid().TopRow(), expected.first());
    }
}

// With M1 on 10 and C1 on 20, "1" is contained in both and marks four rows, while "M" as an exact
// text is not "M1" and marks none. The find number alone decides what is marked, so P-1111 is
// marked along with P-1110 although it lies a level deeper.
INSTANTIATE_TEST_SUITE_P(
    AgainstTheServer, QueryFinderDesignators,
    ::testing::Values(DesignatorCase{"ContainsM", {"m", "Contains", false}, {"10"}},
                      DesignatorCase{"ContainsOne", {"1", "Contains", false}, {"10", "20"}},
                      DesignatorCase{"ExactC1", {"C1", "Exact", false}, {"20"}},
                      DesignatorCase{"StartsC", {"c", "Starts", false}, {"20"}},
                      DesignatorCase{"CaseSensitiveMFindsNothing", {"m", "Contains", true}, {}},
                      DesignatorCase{"ExactPartFindsNothing", {"M", "Exact", false}, {}}));

TEST_F(QueryFinderTest, WithTheOutlineTheMarkedRowsAreMadeVisible) {
    const int motor = rowOfItem(grid(), "P-1110");
    const int stator = rowOfItem(grid(), "P-1111");
    ASSERT_GT(motor, 0);
    // The row below P-1110 needs find number 10 as well, or the search would have no reason to
    // mark it and show it.
    ASSERT_EQ(grid().TextMatrix(stator, grid().ColIndex(QStringLiteral("CHILD_LINKS.FIND_NO"))), "10");
    // Collapsing P-1110 hides its child P-1111; the next line makes sure of that, because
    // otherwise the last check would prove nothing.
    grid().setIsCollapsed(motor, zyl::flex::outlineCollapsed);
    ASSERT_TRUE(grid().RowHidden(stator));
    // The second argument is isTree, which tells the finder that the grid shows an outline.
    search({QStringLiteral("m")}, true);
    EXPECT_EQ(markedRows(*grid().model()), (QList<int>{motor, stator}));
    EXPECT_FALSE(grid().RowHidden(stator));
}

TEST_F(QueryFinderTest, AServerThatIsDownOrSilentShowsFaildToSendRequestThenTheNotFoundBox) {
    // Listening and closing again yields a port number on which nothing answers, without fixing
    // one in the test.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    LoopbackHttpServer silent;
    silent.setReply(LoopbackHttpServer::Reply::hold());
    struct Case {
        const char* name;
        quint16 port;
        int timeoutMs;
    };
    // A closed loopback port refuses the connection at once, so its timeout hardly matters. The
    // silent server is waited for until the timeout, which is kept short for that reason.
    for (const Case& c : {Case{"down", closedPort, 2000}, Case{"silent", silent.port(), 300}}) {
        // Drops the boxes of the case before, so that each case is compared with its own two.
        zyltest::scriptedDialogs().clear();
        host().setCommDefaults(QStringLiteral("127.0.0.1"), c.port, c.timeoutMs);
        search({QStringLiteral("m")});
        // The order counts: first the failed request, then the box for a search that found
        // nothing.
        EXPECT_EQ(boxes(), (QStringList{kFaildBox, kQueryNotFound})) << c.name;
        EXPECT_TRUE(markedRows(*grid().model()).isEmpty()) << c.name;
    }
}

TEST_F(QueryFinderTest, TheRequestCarriesThePatternOfTheConditionEncodedOnce) {
    LoopbackHttpServer server;
    // A rowset without rows is enough, as only the request is examined here.
    server.setReply(LoopbackHttpServer::Reply::xml(rowsetReply({})));
    host().setCommDefaults(server.host(), server.port());
    struct Case {
        Search search;
        QString value;
    };
    // "Contains" puts a star on both sides, "Starts" one at the end, "Exact" and "WildCard" none.
    // Unless the search is case-sensitive the text is put in capitals: "r1" with "Starts" becomes
    // "R1*". The last case holds characters that XML has to escape.
    const QList<Case> cases{
        {{"r1", "Contains", false}, "*R1*"},  {{"r1", "Starts", false}, "R1*"}, {{"r1", "Exact", false}, "R1"},
        {{"r1", "WildCard", false}, "R1"},    {{"r1", "Contains", true}, "*r1*"}, {{"r1", "Starts", true}, "r1*"},
        {{"r1", "Exact", true}, "r1"},        {{"<&\"'", "Exact", true}, "<&\"'"},
    };
    for (const Case& c : cases) {
        // Makes the count below that of this one search.
        server.clearRequests();
        search(c.search);
        ASSERT_EQ(server.requestCount(), 1) << c.value.toStdString();
        zyl::XmlDocument request;
        // Parsing undoes one level of escaping. A value that had been escaped twice would still
        // show entities such as &lt; in its text and fail the comparison.
        ASSERT_TRUE(request.loadXML(QString::fromUtf8(server.lastBody()))) << server.lastBody().constData();
        // As "(none)" stands for a missing element, the checks below can tell a condition that was
        // not written from one that is empty.
        auto text = [&request](const QString& xpath) {
            const zyl::XmlNode node = request.selectSingleNode(xpath);
            return node.isNull() ? QStringLiteral("(none)") : node.text();
        };
        const QString objects = QStringLiteral("/Request/Method/OBJECTS/");
        EXPECT_EQ(text(QStringLiteral("/Request/Method/Name")), "SelkoQuery");
        EXPECT_EQ(text(objects + "CONDITION3/Value"), c.value);
        EXPECT_EQ(text(objects + "CONDITION3/Field"), "REFERENCE_DESIGNATION.DESIGNATION_KEY");
        EXPECT_EQ(text(objects + "CONDITION1/Value"), "P-1100");
        EXPECT_EQ(text(objects + "CONDITION2/Value"), "A");
        EXPECT_EQ(text(objects + "CONDITION2/Relation"), "AND");
        // The bracket positions have no field: they write no condition.
        EXPECT_EQ(text(objects + "CONDITION0"), "(none)");
        EXPECT_EQ(text(objects + "CONDITION4"), "(none)");
        EXPECT_EQ(request.selectNodes(QStringLiteral("/Request/Method/PARAMS")).length(), 0);
        // The selected field is an element without text: its name alone carries the request.
        EXPECT_EQ(text(objects + "SELECT_FIELDS/REFERENCE_DESIGNATION.FIND_NO"), "");
        // The session of the host's login authenticates the request.
        EXPECT_FALSE(text(QStringLiteral("/Request/ConnectInfo/SESSION_ID")).isEmpty());
    }
}

TEST_F(QueryFinderTest, AnUnknownQueryOrAGridWithoutRowsSendsNothingAndShowsTheNotFoundBox) {
    LoopbackHttpServer server;
    // The reply would mark rows of the grid, so a request sent by mistake would show in the marks
    // as well as in the count.
    server.setReply(LoopbackHttpServer::Reply::xml(rowsetReply({"REFERENCE_DESIGNATION.FIND_NO=\"10\""})));
    host().setCommDefaults(server.host(), server.port());
    // A query name other than kQuery: the finder sends nothing and ends as if nothing had been
    // found.
    search({QStringLiteral("m")}, false, QStringLiteral("FindParentItems"));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(boxes(), QStringList{kQueryNotFound});
    EXPECT_TRUE(markedRows(*grid().model()).isEmpty());

    zyltest::scriptedDialogs().clear();
    // Leaves just the heading row.
    grid().setRows(1);
    search({QStringLiteral("m")});
    // The count is not reset between the two halves, so zero here covers both searches.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(boxes(), QStringList{kQueryNotFound});
}

TEST_F(QueryFinderTest, RepliesThatCannotBeUsedMarkNothingAndEndWithTheNotFoundBox) {
    // Announces the critical error that one of the cases provokes on purpose; it has to live as
    // long as the searches run.
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsQueryFind:getArrValues"));
    LoopbackHttpServer server;
    host().setCommDefaults(server.host(), server.port());
    // The method itself is refused and carries a message, and the text of that message is what the
    // box shows.
    const QByteArray refusal =
        "<Response><ResultCode>FAILED</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>1"
        "</MethodID><Name>SelkoQuery</Name><ResultCode>FAILED</ResultCode><Messages><Message><Code>E-1</Code>"
        "<Description>E-1: no such item</Description></Message></Messages><DeResult></DeResult></MethodResponse>"
        "</MethodResponses></Response>";
    // Here the message belongs to the response as a whole and there is no method response, so the
    // user sees the general box for a failed request and not the text of E-2.
    const QByteArray envelopeRefusal =
        "<Response><ResultCode>ERROR</ResultCode><Messages><Message><Code>E-2</Code><Description>E-2: bad session"
        "</Description></Message></Messages><MethodResponses></MethodResponses></Response>";
    struct Case {
        const char* name;
        LoopbackHttpServer::Reply reply;
        QStringList boxesBefore;  // what comes before the not-found box
        QList<int> marked;
    };
    // In the case of the missing find number the first row is usable, yet nothing is marked: one
    // bad row spoils the whole reply. The "warning" case marks rows 4 and 5. "010" finds no row,
    // since the grid holds "10" and the texts are compared, not the numbers.
    const QList<Case> cases{
        {"not XML", LoopbackHttpServer::Reply::text("this is no reply"), {kFaildBox}, {}},
        {"a refusal with a note", LoopbackHttpServer::Reply::xml(refusal), {"zyltest|E-1: no such item|48"}, {}},
        {"a refusal without method responses", LoopbackHttpServer::Reply::xml(envelopeRefusal), {kFaildBox}, {}},
        {"a row without its find number",
         LoopbackHttpServer::Reply::xml(rowsetReply({"REFERENCE_DESIGNATION.FIND_NO=\"10\"", "OTHER=\"1\""})),
         {"critical:clsQueryFind:getArrValues"},
         {}},
        {"no rows", LoopbackHttpServer::Reply::xml(rowsetReply({})), {}, {}},
        {"a warning in small letters counts as success",
         LoopbackHttpServer::Reply::xml(rowsetReply({"REFERENCE_DESIGNATION.FIND_NO=\"20\""}, "warning")),
         {},
         rowsWithFindNumbers(grid(), {"20"})},
        {"a find number that differs in its text", LoopbackHttpServer::Reply::xml(rowsetReply({"REFERENCE_DESIGNATION.FIND_NO=\"010\""})),
         {},
         {}},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        server.setReply(c.reply);
        search({QStringLiteral("m")});
        QStringList got = boxes();
        // The critical box holds more text than matters here, so it is cut down to the place it
        // names. If it names another place the full text is kept, and the failure message then
        // shows it.
        for (QString& box : got)
            if (box.contains(QLatin1String("A critical error occurred in")))
                box = QStringLiteral("critical:") + (box.contains(QLatin1String("clsQueryFind:getArrValues"))
                                                         ? QStringLiteral("clsQueryFind:getArrValues")
                                                         : box);
        QStringList expected = c.boxesBefore;
        // Whenever nothing is marked the not-found box comes last, after any box about the failure
        // itself.
        if (c.marked.isEmpty()) expected << kQueryNotFound;
        EXPECT_EQ(got, expected) << c.name;
        EXPECT_EQ(markedRows(*grid().model()), c.marked) << c.name;
        EXPECT_FALSE(m_openAfterSearch) << c.name;
    }
}

TEST_F(QueryFinderTest, WithoutTheFindNumberColumnTheSearchStopsWithTheCriticalBoxAndTheWindowOpen) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsQueryFind:MarkFoundRows"));
    LoopbackHttpServer server;
    // A usable reply, so that the search gets as far as marking rows before it fails.
    server.setReply(LoopbackHttpServer::Reply::xml(rowsetReply({"REFERENCE_DESIGNATION.FIND_NO=\"10\""})));
    host().setCommDefaults(server.host(), server.port());
    // With the key renamed, the grid no longer has a column called CHILD_LINKS.FIND_NO, which the
    // marking needs.
    grid().setColKey(grid().ColIndex(QStringLiteral("CHILD_LINKS.FIND_NO")), QStringLiteral("SOMETHING_ELSE"));
    search({QStringLiteral("m")});
    // One box and no more: after this error the not-found box does not follow. The assertion also
    // guards the calls to first() below.
    ASSERT_EQ(boxes().size(), 1);
    // The critical-error box is titled with the program's name; its details name the library,
    // whose title it took when it was loaded, and the place.
    EXPECT_TRUE(boxes().first().startsWith(QLatin1String("ZYL Client|"))) << boxes().first().toStdString();
    EXPECT_TRUE(boxes().first().contains(QLatin1String("|A critical error occurred in: Find Component.clsQueryFind:MarkFoundRows")))
        << boxes().first().toStdString();
    // Unlike the searches that end with the not-found box, this one leaves the window open.
    EXPECT_TRUE(m_openAfterSearch);
    // CloseFind is still raised once, when the window goes away afterwards.
    EXPECT_EQ(m_events->events, (QStringList{"OpenFind:hidden", "CloseFind:hidden"}));
}

}  // namespace
