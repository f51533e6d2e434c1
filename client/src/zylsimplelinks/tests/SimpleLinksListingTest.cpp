// The attached-items tab end to end: created by identifier in the pane host, listing the
// sample data of the loopback server (anna in P100) without ever blocking, and what its
// refresh does with a second request, a failed answer and the synchronous path.
#include "ctlSimpleLinks.h"
#include "ICommWrapper.h"

#include "SimpleLinksTabTestSupport.h"

#include "LoopbackHttpServer.h"

#include "FlexGrid.h"
#include "IComm.h"
#include "ICommandBars.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "xml/XmlDocument.h"
#include "Variant.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>

#include <gtest/gtest.h>

using simplelinkstest::TabFixture;
using simplelinkstest::host;
using simplelinkstest::runUntil;

namespace {

// The order of this list matters: the parent values are matched to it by position, so {"P-1000",
// "B"} means ITEM_KEY P-1000 with REVISION B.
const QStringList kListingItemKeys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};

// False has three causes: the control offers no IActiveToolBars, the tool does not exist, or it
// exists but is disabled. True therefore proves all three at once. Exists is asked before tool()
// so that an unknown identifier is not looked up.
bool tabToolEnabledInListing(ctlSimpleLinks* tab, const char* id) {
    auto* control = qobject_cast<IActiveToolBars*>(tab->toolBarControl());
    const QString tool = QString::fromLatin1(id);
    return control && control->allTools()->Exists(tool) && control->allTools()->tool(tool)->Enabled();
}

}  // namespace

// A synchronous communication object of a container, recognised by its class name: it
// answers with the code and messages it is given.
class XMLRequestPars : public QObject, public IclsCommWrapper {
    Q_OBJECT
    Q_INTERFACES(IclsCommWrapper)
public:
    // The test sets code, messages and response before the refresh, and SendRequest hands them out
    // unchanged. A test can so pair a refusal with a response that holds rows.
    QString code;
    QVariant messages;
    QString response;
    // Counts the calls, so a test can tell one request from none or two.
    int sent = 0;
    // The request text is ignored; the answer depends on the fields alone. The result code and the
    // messages go back through the reference parameters, the response as the return value, all
    // before the call returns. Q_INVOKABLE also lets the method be called by name. Putting the
    // class into a named namespace would change the class name that Qt reports, and the tab goes
    // by that name.
    Q_INVOKABLE QString SendRequest(const QString&, QString& resultCode, QVariant& arrMessages,
                                    const QVariant& = QVariant()) override {
        ++sent;
        resultCode = code;
        arrMessages = messages;
        return response;
    }
};

// Each case builds a fresh tab from its own configuration node, lists one parent and compares one
// or two columns with the sample data. The order in which the server sends the rows does not
// matter, because the texts are sorted before the comparison.
TEST(SimpleLinksListing, TheSampleRowsOfEveryKind) {
    struct Case {
        const char* element;
        const char* kind;  // "" : the element's name
        const char* objectType;
        QString parentType;
        QStringList parentKeys, parentValues;
        QStringList columns;
        QString checkedColumn;
        // An empty text is a valid entry and sorts first. The FOLDER case expects "", "D-100",
        // "D-110", where the empty one belongs to the subfolder row, which has no document key.
        QStringList expected;  // that column's texts, sorted
        QString otherColumn;
        // Entry i belongs to entry i of expected. In the FOLDER case "FD-2" stands beside the
        // empty document key, and the two documents have an empty folder identifier.
        QStringList otherExpected;  // its texts in the order of the sorted first column
        QString baseObject = QString(), relatedObjects = QString();  // of the columns
    };
    const QStringList doc{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")};
    const std::vector<Case> cases = {
        {"ITEM", "", "DOC", "ITEM", kListingItemKeys, {"P-1000", "B"}, {"DOC.DOC_KEY", "DOC.REVISION"}, "DOC.DOC_KEY", {"D-100"}, "", {}},
        {"KEYWORD", "", "KEY_GLOSS", "ITEM", kListingItemKeys, {"P-1000", "B"}, {"KEY_GLOSS.KEYWORD"}, "KEY_GLOSS.KEYWORD", {"PUMP"}, "", {}},
        {"CUSTOMERS", "", "CUSTOMER", "ITEM", kListingItemKeys, {"P-1000", "B"},
         {"CUSTOMER.CUSTOMER_ID", "RELATED_CUSTOMER.CUSTOMER_CAT_NO"}, "CUSTOMER.CUSTOMER_ID", {"C-01"},
         "RELATED_CUSTOMER.CUSTOMER_CAT_NO", {"BR-77"}, "ITEM", "RELATED_CUSTOMER"},
        {"PROJECT", "", "PROJECT", "ITEM", kListingItemKeys, {"P-1000", "B"}, {"PROJECT.PROJECT_ID"}, "PROJECT.PROJECT_ID", {"P200"}, "", {}},
        {"WHEREUSED", "", "ITEM", "ITEM", kListingItemKeys, {"P-1220", "A"},
         {"ITEM.ITEM_KEY", "ITEM.REVISION", "PARENT_LINKS.FIND_NO"}, "ITEM.ITEM_KEY", {"P-1000", "P-1000", "P-1200"},
         "PARENT_LINKS.FIND_NO", {"20", "20", "20"}, "ITEM", "PARENT_LINKS"},
        {"FILE", "", "FILE", "DOC", doc, {"D-100", "A"}, {"FILE.FILE_ID", "FILE.FILE_NAME"}, "FILE.FILE_ID", {"F-1", "F-2"}, "", {}},
        {"HARD_COPY", "", "HARD_COPY", "DOC", doc, {"D-100", "A"}, {"HARD_COPY.HARD_COPY_ID"}, "HARD_COPY.HARD_COPY_ID", {"H-1"}, "", {}},
        {"CHILD", "", "DOC", "FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}, {"FD-1", "A"}, {"DOC.DOC_KEY", "FOLDER.FOLDER_ID"},
         "DOC.DOC_KEY", {"", "D-100", "D-110"}, "FOLDER.FOLDER_ID", {"FD-2", "", ""}},
        {"ITEM", "", "ITEM", "EO", {"EO.EO_ID"}, {"EO-1"}, {"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"},
         "ITEM.ITEM_KEY", {"P-1300"}, "RELATED_ITEM.LOCK_TYPE", {"Locked"}, "EO", "RELATED_ITEM"},
        {"STEP_ITEMS", "ATTACHED_STEP_ITEM", "ITEM", "EO_ROUTE_USER_STEP",
         {"EO_ROUTE_USER_STEP.EO_ID", "EO_ROUTE_USER_STEP.ROUTE_ID", "EO_ROUTE_USER_STEP.STEP_ID"}, {"EO-1", "R-ECO", "20"},
         {"ITEM.ITEM_KEY", "ITEM.REVISION"}, "ITEM.ITEM_KEY", {"P-1300"}, "ITEM.REVISION", {"C"}},
        {"AFFECTED", "ITEM_AFFECTED", "ITEM", "MODIFICATION", {"MODIFICATION.MODIFICATION_ID"}, {"MOD-1"},
         {"ITEM.ITEM_KEY", "ITEM.REVISION"}, "ITEM.ITEM_KEY", {"P-1100", "P-1200"}, "ITEM.REVISION", {"A", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.parentType + QStringLiteral(" ") + c.parentValues.join(QLatin1Char('/')) + QStringLiteral(" ") +
                      QString::fromLatin1(c.element))
                         .toStdString());
        // Captures message boxes for this case, so that a box cannot halt the run and the check at
        // the end of the loop can read its text.
        zyltest::ScriptedDialogsScope dialogs;
        TabFixture f;
        f.pane.setParams(TabFixture::params(QStringLiteral("STRUCTURE"), QStringLiteral("WIP")));
        QString more;
        // The two extra elements are added when the kind differs from the element's name:
        // STEP_ITEMS is configured as ATTACHED_STEP_ITEM and AFFECTED as ITEM_AFFECTED. For an
        // empty kind the node carries neither.
        if (*c.kind)
            more = QStringLiteral("<INT_NAME>") + QString::fromLatin1(c.kind) + QStringLiteral("</INT_NAME><COMMANDBAR_NAME>") +
                   QString::fromLatin1(c.kind) + QStringLiteral("</COMMANDBAR_NAME>");
        f.pane.init(f.tabNode(QString::fromLatin1(c.element), QString::fromLatin1(c.objectType), c.columns, more,
                              c.baseObject, c.relatedObjects));
        // A failed ASSERT leaves the whole test function, so the remaining cases do not run after
        // it; a failed EXPECT lets them go on.
        ASSERT_TRUE(f.list(c.parentType, c.parentKeys, c.parentValues));
        EXPECT_EQ(f.tab->statusText(), "");
        QStringList first = f.column(c.checkedColumn);
        // The unsorted list is kept because its positions are the row positions, which the lookup
        // in the second column needs.
        QStringList sorted = first;
        sorted.sort();
        EXPECT_EQ(sorted, c.expected);
        if (!c.otherColumn.isEmpty()) {
            const QStringList other = f.column(c.otherColumn);
            QStringList otherSorted;
            // Takes each sorted key back to its row and reads the other column there. A key that
            // occurs twice is found at its first row both times: for P-1000, P-1000, P-1200 the
            // value of the first P-1000 row is used twice. A key that is not found gives index -1,
            // for which value() returns an empty string.
            for (const QString& key : sorted) otherSorted << other.value(first.indexOf(key));
            EXPECT_EQ(otherSorted, c.otherExpected);
        }
        EXPECT_EQ(f.tab->grid()->Row(), -1);
        // A listing that works must open no box. Each captured one becomes a failure that shows
        // its own text.
        for (const auto& record : zyltest::scriptedDialogs().records()) ADD_FAILURE() << record.text.toStdString();
    }
}

// While the request is out the window keeps working; after the answer no row is current and
// the tools are those of "NEW_EMPTY"; selecting a row drives them.
TEST(SimpleLinksListing, TheAnswerFillsTheGridAndSelectingDrivesTheTools) {
    // The parent is document D-100 A, whose two files the sample data names F-1 and F-2.
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"),
                          {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION"), QStringLiteral("FILE.FILE_NAME")}));
    f.pane.setParentObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")},
                           {QStringLiteral("D-100"), QStringLiteral("A")});
    // False does not by itself say that a request went out, since a tab that sends nothing returns
    // it too. The busy state in the next line tells the difference.
    EXPECT_FALSE(f.pane.refresh());
    EXPECT_TRUE(f.tab->isBusy());
    // No event loop has run since the refresh, so the answer cannot have been handled yet. Before
    // the first answer the grid does not even have its heading row, hence 0 and not 1.
    EXPECT_EQ(f.tab->grid()->Rows(), 0) << "the answer came inside Refresh";
    ASSERT_TRUE(runUntil([&] { return !f.tab->isBusy(); }));
    // One heading row and two files.
    EXPECT_EQ(f.tab->grid()->Rows(), 3);
    EXPECT_EQ(f.tab->grid()->Row(), -1);
    EXPECT_FALSE(tabToolEnabledInListing(f.tab, "ID_Prop_View_File"));

    // Row 1 is the first data row, as row 0 holds the headings. The current row and the selected
    // mark are set separately, and the tools follow when the state that setSelectionState returns
    // is passed to SetToolbarState.
    f.tab->grid()->setRow(1);
    f.tab->grid()->setIsSelected(1, true);
    f.tab->SetToolbarState(f.tab->setSelectionState());
    EXPECT_TRUE(tabToolEnabledInListing(f.tab, "ID_Prop_View_File"));
    const QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings({"FILE.FILE_ID", "FILE.REVISION"}));
    // The values come back in the order of the keys asked for, so entry 0 is the FILE_ID. It must
    // equal entry 0 of column(), which counts data rows without the heading.
    EXPECT_EQ(zyl::toArray(f.tab->getValuesFromGrid(keys)).toStringList().at(0), f.column(QStringLiteral("FILE.FILE_ID")).at(0));
}

// A refresh asked for while an answer is outstanding answers True and is not lost: the grid
// ends with the rows of the last parent; a filter change sends at once and the stale answer
// is dropped.
TEST(SimpleLinksListing, ASecondRefreshIsSentWhenTheFirstAnswerCame) {
    // The three parents make the result readable: P-1000 lists D-100, while P-1110 lists D-110.
    // Nothing lets the event loop run between the three refreshes, so the first answer is
    // certainly still outstanding at the second and third.
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
    f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    EXPECT_FALSE(f.pane.refresh());
    f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1200"), QStringLiteral("A")});
    EXPECT_TRUE(f.pane.refresh());
    f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1110"), QStringLiteral("A")});
    EXPECT_TRUE(f.pane.refresh());
    // The tab has to stay busy from the first answer through the follow-up request. If it were
    // idle in between, this wait could end with the rows of the first parent.
    ASSERT_TRUE(runUntil([&] { return !f.tab->isBusy(); }));
    EXPECT_EQ(f.column(QStringLiteral("DOC.DOC_KEY")), QStringList{"D-110"});

    f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    EXPECT_FALSE(f.pane.refresh());
    f.tab->FilterEffective();  // sends again at once
    ASSERT_TRUE(runUntil([&] { return !f.tab->isBusy(); }));
    // Both requests asked for the same parent, so a stale answer that was not dropped could show
    // up as a second D-100. Exactly one row is expected.
    EXPECT_EQ(f.column(QStringLiteral("DOC.DOC_KEY")), QStringList{"D-100"});
}

// A slow server while the parent changes three times: one request of the tab is out at a
// time, the middle parent is never asked for, the last one is; an answer after CloseMe
// fills nothing.
TEST(SimpleLinksListing, ASlowServerSeesOneRequestAtATime) {
    zyltest::LoopbackHttpServer server;
    zyltest::LoopbackHttpServer::Reply reply = zyltest::LoopbackHttpServer::Reply::xml(QStringLiteral(
        "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
        "<MethodID>1</MethodID><Name>SelkoQueryLinks</Name><ResultCode>OK</ResultCode><Messages></Messages>"
        "<DeResult><xml><rs:data><z:row DOC.DOC_KEY=\"D-SLOW\"/></rs:data></xml></DeResult></MethodResponse>"
        "</MethodResponses></Response>"));
    // The delay keeps the first answer outstanding while the parent changes, and later while the
    // tab is closed.
    reply.delayMs = 300;
    server.setReply(reply);
    // Has to come before the fixture, because a tab whose wrapper already exists keeps its old
    // server.
    host().setCommDefaults(server.host(), server.port(), 5000);
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
    f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    EXPECT_FALSE(f.pane.refresh());
    f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1200"), QStringLiteral("A")});
    EXPECT_TRUE(f.pane.refresh());
    f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1110"), QStringLiteral("A")});
    EXPECT_TRUE(f.pane.refresh());
    // Waits until the first request has arrived. The count must then be exactly 1, although
    // refresh was called three times.
    EXPECT_TRUE(runUntil([&] { return server.requestCount() >= 1; }));
    EXPECT_EQ(server.requestCount(), 1);
    // Both conditions are needed: the tab must be idle and the second request must have reached
    // the server. Being idle alone would not show that the last parent was asked for.
    const bool answered = runUntil([&] { return !f.tab->isBusy() && server.requestCount() == 2; });
    EXPECT_TRUE(answered);
    const QList<zyltest::LoopbackHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The server gives the same rows to every request, so the grid cannot show which parent was
    // asked for. The request bodies can: P-1000 first, then P-1110, with P-1200 skipped.
    EXPECT_TRUE(requests.at(0).body.contains("P-1000"));
    EXPECT_TRUE(requests.at(1).body.contains("P-1110"));
    EXPECT_FALSE(requests.at(1).body.contains("P-1200"));
    EXPECT_EQ(f.column(QStringLiteral("DOC.DOC_KEY")), QStringList{"D-SLOW"});

    // Closed while an answer is out: the answer is dropped.
    zyl::FlexGrid* grid = f.tab->grid();
    // Cuts the grid back to its heading rows, so that D-SLOW from the earlier answer cannot be
    // mistaken for a row filled in after the close.
    grid->setRows(grid->FixedRows());
    EXPECT_FALSE(f.pane.refresh());
    f.pane.closeMe();
    // 800 ms is well beyond the reply's delay of 300 ms, so the late answer has time to arrive.
    // Events are processed all the while, because without them the answer would not be handled and
    // the check below would prove nothing.
    QDeadlineTimer wait(800);
    while (!wait.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The defaults belong to the host that the tests share, so they are put back before the next
    // test creates a tab.
    host().restoreCommDefaults();
    EXPECT_EQ(grid->Rows(), grid->FixedRows());
}

TEST(SimpleLinksListing, WhatIsNotSent) {
    {
        SCOPED_TRACE("Clear on an ITEM parent sends nothing and keeps the rows");
        TabFixture f;
        f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
        ASSERT_TRUE(f.list(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")}));
        // Both checks are needed: not busy shows that no request went out, and the unchanged D-100
        // shows that the rows were not removed either.
        f.tab->Clear();
        EXPECT_FALSE(f.tab->isBusy());
        EXPECT_EQ(f.column(QStringLiteral("DOC.DOC_KEY")), QStringList{"D-100"});
    }
    {
        SCOPED_TRACE("Clear on a FILE parent sends");
        TabFixture f;
        f.pane.init(f.tabNode(QStringLiteral("PARENT"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
        f.pane.setParentObject(QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION")},
                               {QStringLiteral("F-1"), QStringLiteral("1")});
        // No refresh is called here, so the busy state can come from Clear alone. The test then
        // waits for the answer before the fixture goes away.
        f.tab->Clear();
        EXPECT_TRUE(f.tab->isBusy());
        ASSERT_TRUE(runUntil([&] { return !f.tab->isBusy(); }));
    }
    {
        SCOPED_TRACE("A providers tab never sends");
        TabFixture f;
        f.pane.init(f.tabNode(QStringLiteral("PROVIDERS"), QStringLiteral("SUPPLIER"), {QStringLiteral("SUPPLIER.SUPPLIER_ID")}));
        f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1110"), QStringLiteral("A")});
        // The parent is complete and valid, so it is the kind of tab that keeps the request back.
        EXPECT_FALSE(f.pane.refresh());
        EXPECT_FALSE(f.tab->isBusy());
    }
}

// A failed answer empties the grid of the old rows and shows the error in the tab (no box);
// the tools go to "NEW_EMPTY"; the next refresh works again.
TEST(SimpleLinksListing, AFailedAnswerClearsTheGridAndSaysWhy) {
    struct Case {
        zyltest::LoopbackHttpServer::Reply reply;
        // The beginning of the status text, not all of it: the second message goes on with the
        // address of the server, whose port is not fixed in the test.
        QString shown;
    };
    // The first reply is well formed but refuses, and its code and description become "ERROR =
    // [code]description". The second is not XML at all, so the tab has to report the reply itself.
    const std::vector<Case> cases = {
        {zyltest::LoopbackHttpServer::Reply::xml(QStringLiteral(
             "<Response><ResultCode>FAILED</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
             "<MethodID>1</MethodID><Name>SelkoQueryLinks</Name><ResultCode>FAILED</ResultCode><Messages><Message>"
             "<Code>E-030407-OBJ-NOT_FOUND</Code><Description>no such item</Description><Data></Data></Message>"
             "</Messages></MethodResponse></MethodResponses></Response>")),
         QStringLiteral("ERROR = [E-030407-OBJ-NOT_FOUND]no such item")},
        {zyltest::LoopbackHttpServer::Reply::xml(QStringLiteral("this is no reply")), QStringLiteral("The reply of the server at http://")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        zyltest::ScriptedDialogsScope dialogs;
        // This tab is created before the defaults change and lists from the sample data. It shows
        // that the same configuration works when the server answers properly.
        TabFixture f;
        f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
        ASSERT_TRUE(f.list(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")}));
        ASSERT_EQ(f.column(QStringLiteral("DOC.DOC_KEY")), QStringList{"D-100"});
        zyltest::LoopbackHttpServer server;
        server.setReply(c.reply);
        host().setCommDefaults(server.host(), server.port(), 5000);
        // The tab's wrapper exists already: a new tab sends to the loopback server.
        TabFixture failing;
        failing.pane.init(failing.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
        // Puts in a row without a request, so that the failed answer has something to clear. On an
        // empty grid the row count below would prove nothing.
        failing.tab->FillGrid(simplelinkstest::rowsetXml({{"DOC.DOC_KEY=D-OLD"}}));
        // True means that the answer came in, not that it was a good one; a refused request counts
        // as answered.
        const bool answered = failing.list(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1200"), QStringLiteral("A")});
        // Restored before the ASSERT, so that leaving the test early does not affect later ones.
        // The tab keeps the wrapper it has and still reaches this server for its next listing.
        host().restoreCommDefaults();
        ASSERT_TRUE(answered);
        EXPECT_TRUE(failing.tab->statusText().startsWith(c.shown)) << failing.tab->statusText().toStdString();
        EXPECT_EQ(failing.tab->grid()->Rows(), failing.tab->grid()->FixedRows());
        EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
        // The next listing works and takes the text away.
        server.setReply(zyltest::LoopbackHttpServer::Reply::xml(QStringLiteral(
            "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
            "<MethodID>1</MethodID><Name>SelkoQueryLinks</Name><ResultCode>OK</ResultCode><Messages></Messages>"
            "<DeResult><xml><rs:data><z:row DOC.DOC_KEY=\"D-100\"/></rs:data></xml></DeResult></MethodResponse>"
            "</MethodResponses></Response>")));
        // The same tab is used again on purpose: the error text and the emptied grid must not stay
        // behind from the failure.
        ASSERT_TRUE(failing.list(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")}));
        EXPECT_EQ(failing.tab->statusText(), "");
        EXPECT_EQ(failing.column(QStringLiteral("DOC.DOC_KEY")), QStringList{"D-100"});
    }
}

// A workspace's communication object that keeps the record of its loads (its trace).
class ReplyRecord : public QObject, public ICommReplyRecord {
    Q_OBJECT
    Q_INTERFACES(ICommReplyRecord)
public:
    // The texts in the order they were reported, so the size is the number of recorded loads.
    QStringList replies;
    void recordReply(const QString& strReply) override { replies << strReply; }
};

// The answer a tab receives on its own wrapper reaches the record of the container's
// communication object, which the workspace's trace lists: the parents a Where used tab found
// are loads of the workspace. A failed answer lists nothing and is not recorded.
TEST(SimpleLinksListing, TheAnswerReachesTheWorkspacesRecordOfLoads) {
    // Declared outside the inner block because both tabs report to it: the good answer leaves one
    // entry, and the failed one must not add a second.
    ReplyRecord record;
    {
        TabFixture f;
        // The object implements ICommReplyRecord but not IclsCommWrapper, so it can be told about
        // answers but cannot send. The request therefore goes through the tab's own wrapper.
        f.pane.setComm(&record);
        f.pane.init(f.tabNode(QStringLiteral("WHEREUSED"), QStringLiteral("ITEM"), kListingItemKeys,
                              QString(), QStringLiteral("ITEM"), QStringLiteral("PARENT_LINKS")));
        ASSERT_TRUE(f.list(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1100"), QStringLiteral("A")}));
        ASSERT_EQ(f.column(QStringLiteral("ITEM.REVISION")).size(), 2) << f.column(QStringLiteral("ITEM.ITEM_KEY")).join(' ').toStdString();
        ASSERT_EQ(record.replies.size(), 1);
        zyl::XmlDocument reply;
        // The recorded text has to be the reply as XML with its rows, not a summary. It must hold
        // the two P-1000 rows that the grid shows.
        ASSERT_TRUE(reply.loadXML(record.replies.at(0)));
        EXPECT_EQ(reply.selectNodes(QStringLiteral("//rs:data/z:row[@ITEM.ITEM_KEY='P-1000']")).length(), 2)
            << record.replies.at(0).left(400).toStdString();
    }
    zyltest::ScriptedDialogsScope dialogs;
    zyltest::LoopbackHttpServer server;
    server.setReply(zyltest::LoopbackHttpServer::Reply::xml(QStringLiteral(
        "<Response><ResultCode>FAILED</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
        "<MethodID>1</MethodID><Name>SelkoWhereUsed</Name><ResultCode>FAILED</ResultCode><Messages><Message>"
        "<Code>E-030407-OBJ-NOT_FOUND</Code><Description>no such item</Description><Data></Data></Message>"
        "</Messages></MethodResponse></MethodResponses></Response>")));
    host().setCommDefaults(server.host(), server.port(), 5000);
    TabFixture failing;
    failing.pane.setComm(&record);
    failing.pane.init(failing.tabNode(QStringLiteral("WHEREUSED"), QStringLiteral("ITEM"), kListingItemKeys,
                                      QString(), QStringLiteral("ITEM"), QStringLiteral("PARENT_LINKS")));
    const bool answered = failing.list(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1100"), QStringLiteral("A")});
    host().restoreCommDefaults();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(failing.tab->statusText().isEmpty());
    // The count is still that of the first tab.
    EXPECT_EQ(record.replies.size(), 1) << "the failed answer is not recorded";
}

// A container's synchronous communication object of the class "XMLRequestPars".
TEST(SimpleLinksListing, TheSynchronousPathShowsTheServersText) {
    struct Case {
        QString code;
        QVariant messages;
        QString shown;  // "" : no box
    };
    // The first index runs from 0 to 1 and picks code or text; the second picks the message and
    // has the single value 0. This table is thus one message, E-1 with "first text".
    zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, 0);
    table.set(0, 0, QStringLiteral("E-1"));
    table.set(1, 0, QStringLiteral("first text"));
    // The form of the messages decides the text. A table gives the code in brackets with the text
    // after it, a plain string stands in the brackets alone, and with no messages the result code
    // is quoted. OK shows no box.
    const std::vector<Case> cases = {
        {"FAILED", zyl::vbArray(table), "ERROR = [E-1]first text"},
        {"ERROR", QStringLiteral("it broke"), "ERROR = [it broke]"},
        // A refusal without a message still says so.
        {"FAILED", QVariant(), "The server answered \"FAILED\"."},
        {"OK", QVariant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.shown.toStdString());
        zyltest::ScriptedDialogsScope dialogs;
        TabFixture f;
        XMLRequestPars pars;
        pars.code = c.code;
        pars.messages = c.messages;
        // Every case gets a row, the refused ones too. D-9 in the grid would then show that a
        // refused response had been filled in.
        pars.response = simplelinkstest::rowsetXml({{"DOC.DOC_KEY=D-9"}});
        f.pane.setComm(&pars);
        f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
        f.pane.setParentObject(QStringLiteral("ITEM"), kListingItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
        EXPECT_FALSE(f.pane.refresh());
        // Checked without running the event loop: on this path the answer is complete when refresh
        // returns, so the tab is idle again at once.
        EXPECT_EQ(pars.sent, 1);
        EXPECT_FALSE(f.tab->isBusy());
        const auto& records = zyltest::scriptedDialogs().records();
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(records.isEmpty()) << records.value(0).text.toStdString() << " | " << records.value(0).title.toStdString();
        } else {
            ASSERT_EQ(records.size(), 1);
            EXPECT_EQ(records.at(0).text, c.shown);
            EXPECT_EQ(records.at(0).title, "ZYL Client");
        }
        // The placeholder is what column() returns for a grid without that column. After a refusal
        // this new tab has not set up its columns, because no answer was filled in.
        EXPECT_EQ(f.column(QStringLiteral("DOC.DOC_KEY")),
                  c.code == QLatin1String("OK") ? QStringList{"D-9"} : QStringList{"<no column DOC.DOC_KEY>"});
        // pars is declared after the fixture and so is destroyed before it. Detaching it first
        // keeps the pane from holding a pointer to an object that is gone.
        f.pane.setComm(nullptr);
    }
}

// The tab of the plugin, created by identifier and driven by name only, as a container does.
TEST(SimpleLinksListing, ThePluginsTabListsByName) {
    // With the linked class registered, the identifier could be answered from this program instead
    // of the plugin. It is registered again right after the creation, before a check can end the
    // test, because other tests need it.
    simplelinkstest::unregisterLinkedTab();
    zyltest::TestHost testHost;
    zyltest::PaneHost pane;
    pane.setHost(&testHost);
    pane.createTab(QStringLiteral("zylsimplelinks.ctlSimpleLinks"));
    simplelinkstest::registerLinkedTab();
    // The cast goes by the meta object of the class linked into this program, so the plugin's own
    // copy does not match. From here on the tab is reached through property and object names.
    EXPECT_EQ(qobject_cast<ctlSimpleLinks*>(pane.tab()), nullptr) << "the linked library's class answered";
    zyl::XmlDocument node;
    node.loadXML(QStringLiteral("<FILE><BASE_CLASS>FILE</BASE_CLASS><COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE>"
                                "<GRID_COLS ID=\"SL_PLUGIN\" BASE_OBJECT=\"FILE\"><FILE.FILE_ID WIDTH=\"1500\"/></GRID_COLS></FILE>"));
    pane.init(node.documentElement());
    pane.setParentObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")},
                         {QStringLiteral("D-100"), QStringLiteral("A")});
    EXPECT_FALSE(pane.refresh());
    // The rows come while the event loop runs; the key read-out then names the file type.
    QObject* tab = pane.tabObject();
    // Read before the rows are waited for, so the key names do not depend on a finished listing.
    EXPECT_EQ(zyl::toArray(zyl::GetProperty(tab, QStringLiteral("SelectedKeys"))).toStringList(),
              (QStringList{"FILE.FILE_ID", "FILE.REVISION"}));
    // Looked up as a plain QWidget by its object name, since the plugin's grid class cannot be
    // relied on to match the linked one.
    auto* grid = pane.tab()->findChild<QWidget*>(QStringLiteral("fg_FILE_FILE"));
    ASSERT_NE(grid, nullptr);
    // The heading row and the files F-1 and F-2. The property arrives as a variant, which CLng
    // turns into a number for the comparison.
    ASSERT_TRUE(runUntil([&] { return zyl::CLng(zyl::GetProperty(grid, QStringLiteral("Rows"))) == 3; }));
    // A key the tab does not handle is passed on to the container as an event, with the key inside
    // METHOD.
    pane.buttonOperation(QStringLiteral("NoSuchKey"));
    EXPECT_EQ(pane.events(), QStringList{"<XML><METHOD>NoSuchKey</METHOD></XML>"});
    pane.closeMe();
}

// The tab as a person sees it: its tool bar over the listed files.
TEST(SimpleLinksListing, PictureOfTheFileTab) {
    TabFixture f;
    // A fixed size makes the picture and the geometry checks independent of the screen.
    f.pane.resize(900, 300);
    f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"),
                          {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION"), QStringLiteral("FILE.FILE_NAME"),
                           QStringLiteral("FILE.FILE_TYPE")}));
    ASSERT_TRUE(f.list(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")},
                       {QStringLiteral("D-100"), QStringLiteral("A")}));
    const QImage picture = f.pane.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    // The picture is written when the variable names a path; without it the test leaves no file
    // behind.
    const QByteArray out = qgetenv("ZYL_SIMPLELINKS_PICTURE");
    if (!out.isEmpty()) picture.save(QString::fromLocal8Bit(out));
    // The grid lies below the tool bar, inside the tab.
    ASSERT_NE(f.tab->grid(), nullptr);
    // A top above 0 leaves room for the tool bar. QRect::bottom() is top + height - 1, so a grid
    // of height 270 at top 30 ends at 299 and fits a tab of height 300.
    EXPECT_GT(f.tab->grid()->geometry().top(), 0);
    EXPECT_LE(f.tab->grid()->geometry().bottom(), f.tab->height());
}

#include "SimpleLinksListingTest.moc"
