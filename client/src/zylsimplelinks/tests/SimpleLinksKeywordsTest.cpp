// Keywords, customers and projects of the tab, the link dialog, the clipboard, the find
// window, the history revisions and printing: what the commands send and hand over (through
// a recording relay with planned answers and small fakes of the outside components), and how
// they judge the answers.
#include "ctlSimpleLinks.h"

#include "FakeAttributesDialog.h"
#include "FakeChangeComponents.h"
#include "FakePrint.h"
#include "SimpleLinksChangesSupport.h"
#include "SimpleLinksTabTestSupport.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Dialogs.h"
#include "FlexGrid.h"
#include "ICommandBars.h"
#include "Variant.h"
#include "ExpectedCriticalError.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <gtest/gtest.h>

using simplelinkstest::ChangeFakesScope;
using simplelinkstest::ChangeRelay;
using simplelinkstest::FakeDialogHost;
using simplelinkstest::FakeFind;
using simplelinkstest::TabFixture;
using simplelinkstest::changesReply;
using simplelinkstest::changesReplyWithCodes;
using simplelinkstest::rowsetXml;

namespace {

// Sets up a tab of the given kind with a parent, known rows and a selection. The refresh has to
// finish before FillGrid, because a listing that came in later would replace the test's rows. Row
// numbers start at 1, below the header. The first selected row also becomes the current row, which
// some commands read instead of the selection flags; with an empty list neither is touched.
void keywordsTab(TabFixture& f, const QString& element, const QString& type, const QStringList& columns,
                 const QString& parentType, const QStringList& parentKeys, const QStringList& parentValues,
                 const QList<QStringList>& rows, const QList<int>& selected, const QString& baseObject = QString(),
                 const QString& related = QString()) {
    f.pane.init(f.tabNode(element, type, columns, QString(), baseObject, related));
    f.pane.setParentObject(parentType, parentKeys, parentValues);
    f.pane.refresh();
    simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
    f.tab->FillGrid(rowsetXml(rows));
    if (!selected.isEmpty()) f.tab->grid()->setRow(selected.first());
    for (int row : selected) f.tab->grid()->setIsSelected(row, true);
}

// The texts are in the order in which the boxes came up and include the questions, so a question
// the test answers is the first entry.
QStringList keywordsBoxes() {
    QStringList texts;
    for (const auto& r : zyltest::scriptedDialogs().records()) texts << r.text;
    return texts;
}

// The clipboard belongs to the application and not to a tab, so its content outlives the fixture
// that put it there.
QString keywordsClipboard() { return QGuiApplication::clipboard()->text(); }

// Everything on the clipboard: each format with its data.
QString keywordsClipboardAll() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return QString();
    QString all;
    // Two results are equal only when the formats, their order and the data of each agree, which
    // makes this stricter than comparing the text alone.
    for (const QString& format : data->formats()) all += format + QLatin1Char('=') + QString::fromUtf8(data->data(format)) + QLatin1Char('\n');
    return all;
}

// A resource text as the tab's host gives it.
QString keywordsRes(TabFixture& f, const QString& key) {
    // Reading the text from the host's resources keeps the expectations right when the wording of
    // a resource changes.
    return zyl::vbText(zyl::CallByName(f.testHost.objSharedRes(), QStringLiteral("strResString"), QVariantList{key}));
}

// Row 1 is C-01 and row 2 is C-02. The tests fill the grid with these rows again after a reload
// has emptied it.
const QList<QStringList> kKeywordsCustomerRows{
    {"CUSTOMER.CUSTOMER_ID=C-01", "RELATED_CUSTOMER.CUSTOMER_CAT_NO=BR-77", "RELATED_CUSTOMER.CONTROLLED_BY=anna",
     "RELATED_CUSTOMER.CUST_ITEM_DES=Booster pump"},
    {"CUSTOMER.CUSTOMER_ID=C-02", "RELATED_CUSTOMER.CUSTOMER_CAT_NO=HU-1", "RELATED_CUSTOMER.CONTROLLED_BY=ben",
     "RELATED_CUSTOMER.CUST_ITEM_DES=Spare"}};

// The parent has two keys, item key and revision. Which of them reaches a request differs: the
// dialog's data holds both, while the unlink request names the item key alone.
void keywordsCustomers(TabFixture& f, const QList<int>& selected) {
    keywordsTab(f, "CUSTOMERS", "CUSTOMER",
                {"CUSTOMER.CUSTOMER_ID", "RELATED_CUSTOMER.CUSTOMER_CAT_NO", "RELATED_CUSTOMER.CONTROLLED_BY",
                 "RELATED_CUSTOMER.CUST_ITEM_DES"},
                "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}, kKeywordsCustomerRows, selected, "ITEM",
                "RELATED_CUSTOMER");
}

// False also covers a missing tool bar and an unknown id, so a test that wants a command to be off
// should see it on first.
bool keywordsToolEnabled(ctlSimpleLinks* tab, const QString& id) {
    auto* control = qobject_cast<IActiveToolBars*>(tab->toolBarControl());
    return control && control->allTools()->Exists(id) && control->allTools()->tool(id)->Enabled();
}

// The names and values of a two-row table, "name=value" per column.
QStringList keywordsTable(const QVariant& table) {
    // A value of another kind gives a marker text, so the comparison fails with something readable
    // instead of reading past a value that is no array.
    if (!zyl::IsArray(table)) return {QStringLiteral("<not a table>")};
    const zyl::VbArray t = zyl::toArray(table);
    QStringList out;
    // Dimension 2 holds the columns: row 0 has the names and row 1 the values. The table read by
    // keywordsRows lies the other way round, with the name in column 0 and the value in column 1.
    for (int c = t.lbound(2); c <= t.ubound(2); ++c) out << zyl::vbText(t.at(0, c)) + "=" + zyl::vbText(t.at(1, c));
    return out;
}

// The names and values of a name/value table (one row per entry), "name=value" per row.
QStringList keywordsRows(const QVariant& table) {
    if (!zyl::IsArray(table)) return {QStringLiteral("<not a table>")};
    const zyl::VbArray t = zyl::toArray(table);
    QStringList out;
    // Here dimension 1 counts the entries, so the loop runs over the rows.
    for (int r = t.lbound(1); r <= t.ubound(1); ++r) out << zyl::vbText(t.at(r, 0)) + "=" + zyl::vbText(t.at(r, 1));
    return out;
}

}  // namespace

// The question first (No removes nothing), then "DeleteLink" for each chosen keyword, the
// parent named by its first key alone; each answer judged: OK and WARNING reload, FAILED shows
// the code and text, ERROR the text, an unknown code is named; nothing reloads when nothing
// was removed.
TEST(SimpleLinksKeywords, RemovingKeywordsAsksAndJudgesEachAnswer) {
    const QString one = QStringLiteral("Do you want to remove the link to Keyword PUMP?");
    // One entry of replies is planned for each request, and sentKeywords holds the keywords in the
    // order of those requests. Both are empty when the user answers No.
    struct Case {
        const char* name;
        QList<int> selected;
        int answer;
        QStringList replies;  // one per "DeleteLink" sent
        QStringList sentKeywords;
        QStringList boxes;  // after the question
        bool reloads;
    };
    const QString ok = changesReply("OK", {{"OK", ""}});
    // The box shows what follows the code, as a sentence: "E-030409-LINK-NOT_FOUND: gone" becomes
    // "Gone.".
    const QString refused =
        changesReplyWithCodes("FAILED", {{"FAILED", "E-030409-LINK-NOT_FOUND", "E-030409-LINK-NOT_FOUND: gone"}});
    const std::vector<Case> cases = {
        {"No", {1}, zyl::vb::No, {}, {}, {}, false},
        {"OK", {1}, zyl::vb::Yes, {ok}, {"PUMP"}, {}, true},
        {"a warning counts as done", {1}, zyl::vb::Yes,
         {changesReplyWithCodes("WARNING", {{"WARNING", "W-1", "W-1: noted"}})}, {"PUMP"}, {}, true},
        {"refused", {1}, zyl::vb::Yes, {refused}, {"PUMP"}, {"Gone."}, false},
        {"an error", {1}, zyl::vb::Yes,
         {changesReplyWithCodes("ERROR", {{"ERROR", "E-000003-REQ-MISSING_PART", "E-000003-REQ-MISSING_PART: bad"}})}, {"PUMP"},
         {"Bad."}, false},
        {"an unknown code", {1}, zyl::vb::Yes, {changesReply("PENDING", {{"PENDING", ""}})}, {"PUMP"},
         {"The server answered \"PENDING\"."}, false},
        {"two rows: each removed, a refusal does not stop the other", {1, 2}, zyl::vb::Yes, {refused, ok}, {"PUMP", "SEAL"},
         {"Gone."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        keywordsTab(f, "KEYWORD", "KEY_GLOSS", {"KEY_GLOSS.KEYWORD", "KEY_GLOSS.KEYWORD_CLASS"}, "ITEM",
                    {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"},
                    {{"KEY_GLOSS.KEYWORD=PUMP", "KEY_GLOSS.KEYWORD_CLASS=PRODUCT"},
                     {"KEY_GLOSS.KEYWORD=SEAL", "KEY_GLOSS.KEYWORD_CLASS=COMPONENT"}},
                    c.selected);
        // Setting up the tab refreshed it, which already sent requests. They are dropped here so
        // that the SelkoQueryLinks counted below come from the command alone.
        relay.clear();
        for (const QString& reply : c.replies) relay.plan("DeleteLink", reply);
        // The answer must be planned before the command runs, because the command asks its
        // question at once.
        zyltest::scriptedDialogs().planButton(c.answer);
        f.tab->RemoveKeyWord();
        // The removal may still be running when the command returns; requests, boxes and reloads
        // are judged only once the tab is idle.
        ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
        const QStringList sent = relay.bodiesOf("DeleteLink");
        // The loop below reads sentKeywords by the index of the request, so differing sizes must
        // end the test here.
        ASSERT_EQ(sent.size(), c.sentKeywords.size());
        for (int i = 0; i < sent.size(); ++i) {
            EXPECT_TRUE(sent.at(i).contains("<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></PARENT_OBJECT>"))
                << "the parent by its first key alone: " << sent.at(i).toStdString();
            // Only the start of the child object is compared, up to the end of the keyword;
            // whatever other fields follow it are left open.
            EXPECT_TRUE(sent.at(i).contains("<CHILD_OBJECT ID=\"KEY_GLOSS\" TYPE=\"\"><KEY_GLOSS.KEYWORD>" + c.sentKeywords.at(i) +
                                            "</KEY_GLOSS.KEYWORD>"))
                << sent.at(i).toStdString();
            EXPECT_TRUE(sent.at(i).contains("<LINK1  ID=\"RELATED_KEYWORD\"> </LINK1>"));
        }
        // One selected row is named in the question, several are only counted: rows 1 and 2 give
        // "the 2 selected objects".
        const QString question =
            c.selected.size() == 1 ? one : QStringLiteral("Do you want to remove the links to the %1 selected objects?").arg(c.selected.size());
        EXPECT_EQ(keywordsBoxes(), QStringList{question} + c.boxes);
        // At most one reload follows, however many keywords went. With a refusal and then an OK
        // one link is gone, so the count is 1; after a single refusal it is 0.
        EXPECT_EQ(relay.count("SelkoQueryLinks"), c.reloads ? 1 : 0) << relay.methods().join(',').toStdString();
    }
}

// The keyword travels escaped inside the payload; a second one replaces the first; a tab
// without the keyword's column reports instead of putting anything.
TEST(SimpleLinksKeywords, KeywordAsALinkSource) {
    // The report is expected from the second tab further down, but the object has to exist before
    // the error is raised and so spans the whole test.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlSimpleLinks:SelectKeywordSource"));
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    keywordsTab(f, "KEYWORD", "KEY_GLOSS", {"KEY_GLOSS.KEYWORD", "KEY_GLOSS.KEYWORD_CLASS"}, "ITEM", {"ITEM.ITEM_KEY"},
                {"P-1000"},
                {{"KEY_GLOSS.KEYWORD=R&D <x>", "KEY_GLOSS.KEYWORD_CLASS=\"Q\""}, {"KEY_GLOSS.KEYWORD=SEAL", "KEY_GLOSS.KEYWORD_CLASS=COMPONENT"}},
                {1});
    f.tab->SelectKeywordSource();
    // The keyword holds an ampersand and angle brackets and the class holds quotation marks. Each
    // must arrive as an entity, or the payload would no longer be well-formed XML.
    EXPECT_EQ(keywordsClipboard(),
              "<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_KEYWORD</TYPE_FORMAT><XML_DATA><SELECT_KEYWORD><KEYWORD ID=\"R&amp;D &lt;x&gt;\"/>"
              "<CATEGORY ID=\"&quot;Q&quot;\"/></SELECT_KEYWORD></XML_DATA></ZYL_CLIPBOARD>");
    // Just the current row is moved here, and the payload must follow it to SEAL. The text is
    // compared as a whole, so anything left of the first keyword would show.
    f.tab->grid()->setRow(2);
    f.tab->SelectKeywordSource();
    EXPECT_EQ(keywordsClipboard(),
              "<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_KEYWORD</TYPE_FORMAT><XML_DATA><SELECT_KEYWORD><KEYWORD ID=\"SEAL\"/>"
              "<CATEGORY ID=\"COMPONENT\"/></SELECT_KEYWORD></XML_DATA></ZYL_CLIPBOARD>");
    EXPECT_TRUE(keywordsBoxes().isEmpty());

    // This tab lists the keyword but not KEYWORD_CLASS, the column that the CATEGORY of the
    // payload is taken from.
    TabFixture other;
    keywordsTab(other, "KEYWORD", "KEY_GLOSS", {"KEY_GLOSS.KEYWORD"}, "ITEM", {"ITEM.ITEM_KEY"}, {"P-1000"},
                {{"KEY_GLOSS.KEYWORD=ATEX"}}, {1});
    other.tab->SelectKeywordSource();
    EXPECT_EQ(keywordsBoxes().size(), 1);
    // SEAL comes from the first tab's second call. Finding it still there shows that the command
    // gave up before it touched the clipboard.
    EXPECT_TRUE(keywordsClipboard().contains("SEAL")) << "the clipboard is left as it was";
}

// The customer link's data completed with the attributes the server holds (the caller's
// values win, every caller column kept), handed to the dialog host with the seven buffer
// values in order; a second edit replaces the buffer; a cancelled dialog reloads nothing.
TEST(SimpleLinksKeywords, EditingTheCustomerLink) {
    zyltest::ScriptedDialogsScope dialogs;
    ChangeFakesScope fakes;
    ChangeRelay relay;
    TabFixture f;
    keywordsCustomers(f, {1});
    relay.clear();
    // The three columns cover the three ways to merge: CONTROLLED_BY differs from the caller's
    // value, CUSTOMER_CAT_NO is the same, and CONTRACT_NO is known to the server alone.
    const QString serverRow = simplelinkstest::rowsetReply({{"RELATED_CUSTOMER.CONTROLLED_BY=carla",
                                                             "RELATED_CUSTOMER.CUSTOMER_CAT_NO=BR-77",
                                                             "RELATED_CUSTOMER.CONTRACT_NO=K&7"}});
    relay.plan("SelkoQueryLinkWithCondition", serverRow);
    f.tab->UpdateItemCustmerLink();
    ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
    const QStringList query = relay.bodiesOf("SelkoQueryLinkWithCondition");
    ASSERT_EQ(query.size(), 1) << keywordsBoxes().join('\n').toStdString();
    // The query has to name the link by its catalogue number, since a customer can be linked under
    // more than that one value.
    EXPECT_TRUE(query.at(0).contains("BR-77")) << query.at(0).toStdString();
    EXPECT_EQ(FakeDialogHost::sections, QStringList{"ITEM_CUSTOMER"});
    EXPECT_EQ(FakeDialogHost::callingClass.data(), f.tab);
    // The entries are read by index up to 6 below, so a shorter buffer must end the test here.
    ASSERT_EQ(FakeDialogHost::bufferItems.size(), 7);
    // The caller's anna wins over the server's carla, and CONTRACT_NO is added at the end. The
    // ampersand in K&7 comes out as plain text, so the reply was read as XML.
    EXPECT_EQ(keywordsTable(FakeDialogHost::bufferItems.at(0)),
              (QStringList{"ITEM.ITEM_KEY=P-1000", "ITEM.REVISION=B", "CUSTOMER.CUSTOMER_ID=C-01",
                           "RELATED_CUSTOMER.CUSTOMER_CAT_NO=BR-77", "RELATED_CUSTOMER.CONTROLLED_BY=anna",
                           "RELATED_CUSTOMER.CUST_ITEM_DES=Booster pump", "RELATED_CUSTOMER.CONTRACT_NO=K&7"}));
    // Entry 0 is the table checked above; the other six are plain values that the receiver may
    // read by position, so their order counts.
    QStringList rest;
    for (int i = 1; i < 7; ++i) rest << zyl::vbText(FakeDialogHost::bufferItems.at(i));
    EXPECT_EQ(rest, (QStringList{"UPDATE", "True", "UPDATE", "ITEM", "RELATED_CUSTOMER", "CUSTOMER"}));
    // The same entries can be reached by key as well as by position.
    EXPECT_EQ(zyl::vbText(FakeDialogHost::lastBuffer.item("LINKED_OBJECT")), "CUSTOMER");
    EXPECT_EQ(relay.count("SelkoQueryLinks"), 1) << "confirmed: reloaded";

    // Again, cancelled, with a reply without a row: the buffer is replaced, the caller's
    // fields alone, in order; nothing reloads.
    relay.clear();
    // The host now answers as if the user had cancelled the dialog.
    FakeDialogHost::answer = false;
    f.tab->FillGrid(rowsetXml(kKeywordsCustomerRows));  // the reload brought the relay's empty listing
    f.tab->grid()->setRow(2);
    relay.plan("SelkoQueryLinkWithCondition", simplelinkstest::rowsetReply({}));
    f.tab->UpdateItemCustmerLink();
    // The buffer belongs to the tab and is used again. If the second edit added to it instead of
    // replacing it, the count would be 14.
    EXPECT_EQ(f.tab->Buffer().Count(), 7);
    // The reply had no row, so CONTRACT_NO is missing here. That also shows that nothing of the
    // first edit was carried over to C-02.
    EXPECT_EQ(keywordsTable(f.tab->Buffer().item("ARR_CHILD_LINK_DATA")),
              (QStringList{"ITEM.ITEM_KEY=P-1000", "ITEM.REVISION=B", "CUSTOMER.CUSTOMER_ID=C-02",
                           "RELATED_CUSTOMER.CUSTOMER_CAT_NO=HU-1", "RELATED_CUSTOMER.CONTROLLED_BY=ben",
                           "RELATED_CUSTOMER.CUST_ITEM_DES=Spare"}));
    EXPECT_EQ(relay.count("SelkoQueryLinks"), 0);

    // A refused query shows the server's text and goes on with the caller's data; a reply
    // that is no XML adds nothing.
    for (const QString& reply : {changesReplyWithCodes("FAILED", {{"FAILED", "E-1", "E-1: refused"}}), QStringLiteral("no xml")}) {
        // The boxes of the round before are dropped so that each reply is counted from zero.
        zyltest::scriptedDialogs().clear();
        relay.plan("SelkoQueryLinkWithCondition", reply);
        f.tab->UpdateItemCustmerLink();
        // Six entries are the two parent keys and the four listed columns, with nothing from the
        // server.
        EXPECT_EQ(keywordsTable(f.tab->Buffer().item("ARR_CHILD_LINK_DATA")).size(), 6);
        // Each of the two replies leads to exactly one box, including the one that is no XML.
        EXPECT_EQ(keywordsBoxes().size(), 1) << reply.toStdString();
    }
}

// Every customer the question counted is unlinked, each by its own request, one reload at
// the end; the customers as a link source the same whatever the copy flag.
TEST(SimpleLinksKeywords, UnlinkingCustomersAndTakingThemAsSource) {
    zyltest::ScriptedDialogsScope dialogs;
    ChangeRelay relay;
    TabFixture f;
    keywordsCustomers(f, {1, 2});
    relay.clear();
    // The planned replies are used in the order of the requests: C-01 is removed, then C-02 is
    // refused.
    relay.plan("DeleteLink", changesReply("OK", {{"OK", ""}}));
    relay.plan("DeleteLink", changesReplyWithCodes("FAILED", {{"FAILED", "E-030409-LINK-NOT_FOUND", "E-030409-LINK-NOT_FOUND: x"}}));
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    f.tab->UnlinkItemCustomer();
    ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
    const QStringList sent = relay.bodiesOf("DeleteLink");
    ASSERT_EQ(sent.size(), 2);
    // The customer id is not sent alone; the catalogue number goes with it to name the link.
    EXPECT_TRUE(sent.at(0).contains("<CUSTOMER.CUSTOMER_ID>C-01</CUSTOMER.CUSTOMER_ID>"));
    EXPECT_TRUE(sent.at(0).contains("<RELATED_CUSTOMER.CUSTOMER_CAT_NO>BR-77</RELATED_CUSTOMER.CUSTOMER_CAT_NO>"));
    EXPECT_TRUE(sent.at(0).contains("<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></PARENT_OBJECT>"));
    EXPECT_TRUE(sent.at(1).contains("<CUSTOMER.CUSTOMER_ID>C-02</CUSTOMER.CUSTOMER_ID>"));
    // The removal that worked gives no box of its own. The refusal's text "x" becomes "X.", and no
    // box repeats the code.
    EXPECT_EQ(keywordsBoxes(), (QStringList{"Do you want to remove the links to the 2 selected objects?",
                                            "X."}));
    // One of the two links is gone, so the listing is out of date and is fetched again, once for
    // both requests.
    EXPECT_EQ(relay.count("SelkoQueryLinks"), 1);

    // The rows again (the reload brought the relay's empty listing).
    f.tab->FillGrid(rowsetXml(kKeywordsCustomerRows));
    // Filling the grid again replaced the rows, so both the current row and the selection flags
    // are set anew before the commands read them.
    f.tab->grid()->setRow(1);
    f.tab->grid()->setIsSelected(1, true);
    f.tab->grid()->setIsSelected(2, true);
    f.tab->SelectSourceCustomer(true);
    const QString withFlag = keywordsClipboardAll();
    // With an empty clipboard the next command has to write the content itself; otherwise the
    // comparison would pass on what the first one left.
    QGuiApplication::clipboard()->clear();
    f.tab->SelectSourceCustomer(false);
    // Without this the equality below would also hold if both commands put nothing on the
    // clipboard.
    EXPECT_FALSE(withFlag.isEmpty());
    EXPECT_EQ(keywordsClipboardAll(), withFlag);
    f.tab->SelectSource();
    EXPECT_EQ(keywordsClipboardAll(), withFlag) << "the link source";
    f.tab->Copy();
    const QString copied = keywordsClipboardAll();
    EXPECT_NE(copied, withFlag) << "a copy has its own format";
    // The clipboard is emptied for the same reason as above: CopyObject must produce the content
    // of Copy by itself.
    QGuiApplication::clipboard()->clear();
    f.tab->CopyObject();
    EXPECT_EQ(keywordsClipboardAll(), copied);
}

// The hard copy's storage place shown in the attributes dialog.
TEST(SimpleLinksKeywords, StorageOfAHardCopy) {
    zyltest::ScriptedDialogsScope dialogs;
    // The fake records each call with its arguments, and they are checked by position below.
    simplelinkstest::FakeAttributesDialog dialog;
    TabFixture f;
    keywordsTab(f, "HARD_COPY", "HARD_COPY", {"HARD_COPY.HARD_COPY_ID", "HARD_COPY.REVISION", "HARD_COPY.STORAGE_ID"}, "DOC",
                {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-100", "A"},
                {{"HARD_COPY.HARD_COPY_ID=H-1", "HARD_COPY.REVISION=A", "HARD_COPY.STORAGE_ID=ST-01"}}, {1});
    f.tab->DisplayStorage();
    // The first call's arguments are read next, so there must be exactly one.
    ASSERT_EQ(dialog.calls.size(), 1);
    const QVariantList& args = dialog.calls.at(0).args;
    EXPECT_EQ(zyl::vbText(args.at(0)), "STORTREE");
    EXPECT_EQ(zyl::CInt(args.at(1)), 3);
    // The third argument is left out and not passed as an empty value; the two are told apart
    // here.
    EXPECT_TRUE(zyl::IsMissing(args.at(2)));
    // The grid's column is HARD_COPY.STORAGE_ID, but the dialog is asked for a STORTREE object, so
    // the value ST-01 has to travel under that object's own key name.
    EXPECT_EQ(simplelinkstest::changesJoined(args.at(3)), "STORTREE.STORAGE_ID");
    EXPECT_EQ(simplelinkstest::changesJoined(args.at(4)), "ST-01");
}

// One request for all selected projects after the parent's first key; the owner refusal
// explained from its data; any other refusal shown; a reply without messages said so;
// success raises the two events in order.
TEST(SimpleLinksKeywords, WithdrawingProjectAuthorisations) {
    // A refusal or a reply without messages must raise no events, so events is filled only for the
    // warning, which counts as done.
    struct Case {
        const char* name;
        QString reply;
        QStringList boxes;  // after the question
        QStringList events;
    };
    // The third part of the message holds the values for the sentence: Arg1 gives P-1000, Arg2 the
    // type ITEM, shown as Item, and Arg3 the project P100.
    const QString owner = changesReplyWithCodes(
        "FAILED", {{"FAILED", "E-140003-ERR_UNAUTH_OWNER_PROJ", "E-140003-ERR_UNAUTH_OWNER_PROJ: owned",
                    "<Replace Arg1=\"P-1000\" Arg2=\"ITEM\" Arg3=\"P100\"/>"}});
    const std::vector<Case> cases = {
        {"a warning", changesReplyWithCodes("WARNING", {{"WARNING", "W-1", "W-1: partly"}}), {},
         {"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>", "<XML><METHOD>RefreshPropertyPane</METHOD></XML>"}},
        {"the owner", owner, {"P-1000 (Item) is owned by the project P100; its authorisation cannot be withdrawn."}, {}},
        {"another refusal", changesReplyWithCodes("FAILED", {{"FAILED", "E-030409-LINK-NOT_FOUND", "E-030409-LINK-NOT_FOUND: none"}}),
         {"None."}, {}},
        {"no messages", changesReply("FAILED", {{"FAILED", ""}}), {"Faild to send Request"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        keywordsTab(f, "PROJECT", "PROJECT", {"PROJECT.PROJECT_ID", "PROJECT.PROJECT_NAME"}, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"},
                    {"P-1000", "B"},
                    {{"PROJECT.PROJECT_ID=P100"}, {"PROJECT.PROJECT_ID=P200"}, {"PROJECT.PROJECT_ID=P&3"}}, {1, 2, 3});
        // The slot only collects the event texts in the order in which they are raised, which the
        // comparison at the end depends on.
        QStringList events;
        QObject::connect(f.tab, &ctlSimpleLinks::ExecuteEvent, f.tab, [&events](const QString& xml) { events << xml; });
        // The requests made while the tab was set up are dropped, so that the single request
        // counted at the end is the command's own.
        relay.clear();
        relay.plan("UnAuthorizeToProject", c.reply);
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        f.tab->UnAuthorizeToProject();
        // No wait is needed as in the link removals: request, boxes and events are read straight
        // after the call.
        const QStringList sent = relay.bodiesOf("UnAuthorizeToProject");
        ASSERT_EQ(sent.size(), 1);
        // The projects are numbered from 0 in the order of the rows, so three selected rows end at
        // Object2. The parent's revision B is absent, and the ampersand of P&3 is escaped.
        EXPECT_TRUE(sent.at(0).contains(
            "<OBJECTS><IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></IN_OBJECT>"
            "<Object0 ID='PROJECT' TYPE='PARAM_ARRAY'><id>P100</id></Object0>"
            "<Object1 ID='PROJECT' TYPE='PARAM_ARRAY'><id>P200</id></Object1>"
            "<Object2 ID='PROJECT' TYPE='PARAM_ARRAY'><id>P&amp;3</id></Object2></OBJECTS>"))
            << sent.at(0).toStdString();
        EXPECT_TRUE(sent.at(0).contains("<Recursive>Yes</Recursive></PARAMS>"));
        const QStringList boxes = keywordsBoxes();
        // The first box is compared on its own, so it has to be there before it is read.
        ASSERT_GE(boxes.size(), 1);
        EXPECT_EQ(boxes.at(0), "Do you want to withdraw the authorisation of this Item to the selected projects?");
        // The first box is the question; the rest must match the case exactly, so an extra box
        // fails too.
        EXPECT_EQ(boxes.mid(1), c.boxes);
        // The name is turned into a std::string so that the text is compared and not the address
        // of the literal. Title and icon are checked for this refusal alone.
        if (c.name == std::string("the owner")) {
            EXPECT_EQ(zyltest::scriptedDialogs().records().at(1).title, "Cannot remove the access to the project");
            EXPECT_EQ(zyltest::scriptedDialogs().records().at(1).icon(), zyl::vb::Critical);
        }
        EXPECT_EQ(events, c.events);
        // One request in all means that the tab does not list again by itself, even after the
        // warning; the events ask the workspace for that.
        EXPECT_EQ(relay.methods().size(), 1) << "the workspace reloads the pane";
    }
}

// The link dialog's buffer: the eleven keys, the link data from every column with dates as
// "MM/DD/YYYY" and numbers with "." whatever the user's locale.
TEST(SimpleLinksKeywords, TheLinkDialogUnderACommaLocale) {
    zyltest::ScriptedDialogsScope dialogs;
    ChangeFakesScope fakes;
    ChangeRelay relay;
    // A default-constructed QLocale is a copy of the current default, so this keeps the setting
    // that is put back at the end.
    const QLocale before;
    // The German locale swaps the roles of comma and point in numbers and writes the day before
    // the month, so text taken over from the grid unchanged would fail the checks below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TabFixture f;
        // The row holds only key and revision. The two other cells are written by hand below, in
        // the form a user of this locale would see.
        keywordsTab(f, "ITEM", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.DATE_EFF_FROM"}, "DOC",
                    {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-100", "A"}, {{"ITEM.ITEM_KEY=P-1000", "ITEM.REVISION=B"}}, {1});
        zyl::FlexGrid* grid = f.tab->grid();
        const int quantity = grid->ColIndex("ITEM.ITEM_NAME");
        const int from = grid->ColIndex("ITEM.DATE_EFF_FROM");
        ASSERT_GE(quantity, 0);
        ASSERT_GE(from, 0);
        // Any column will do for the number, so the name column is given another data type. The
        // conversion has to follow the column's data type and not its name.
        grid->setColDataType(quantity, 5);
        grid->setColDataType(from, 7);
        // The cell holds 1.234,5 in this locale. The buffer must give 1234.5, so the grouping
        // point has to go and the comma has to become a point.
        grid->setTextMatrix(1, quantity, QLocale().toString(1234.5, 'f', 1));
        QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
        // The test makes the year four digits long. A format that has them already is left alone,
        // because replacing each yy in yyyy would double it.
        if (!dateFormat.contains(QStringLiteral("yyyy"))) dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        // Day and month are both below 13, so a mix-up of the two would still look like a valid
        // date. Only 02/03/2026, with the month first, is right for 3 February.
        grid->setTextMatrix(1, from, QLocale().toString(QDate(2026, 2, 3), dateFormat));
        relay.clear();
        // A cancelled dialog still receives the full buffer, and no reload follows to disturb the
        // checks.
        FakeDialogHost::answer = false;
        f.tab->UpdateDocItemLink();
        EXPECT_EQ(FakeDialogHost::sections, QStringList{"RELATED_ITEM"});
        ASSERT_EQ(FakeDialogHost::bufferItems.size(), 11);
        const zyl::Collection buffer = FakeDialogHost::lastBuffer;
        // This link data has one row for each entry, unlike the customer link's table, so it is
        // read with keywordsRows.
        QStringList data = keywordsRows(buffer.item("ARR_CHILD_LINK_DATA"));
        EXPECT_TRUE(data.contains("ITEM.ITEM_NAME=1234.5")) << data.join(',').toStdString();
        EXPECT_TRUE(data.contains("ITEM.DATE_EFF_FROM=02/03/2026")) << data.join(',').toStdString();
        EXPECT_TRUE(data.contains("ITEM.ITEM_KEY=P-1000"));
        // The values are joined with a bar in the order of the keys: the item key and then its
        // revision.
        EXPECT_EQ(simplelinkstest::changesJoined(buffer.item("ARR_CHILD_VALUES")), "P-1000|B");
        EXPECT_EQ(simplelinkstest::changesJoined(buffer.item("ARR_PARENT_VALUES")), "D-100|A");
        EXPECT_EQ(zyl::vbText(buffer.item("PRM_MODE")), "UPDATE");
        EXPECT_EQ(zyl::vbText(buffer.item("BASE_OBJECT")), "DOC");
        EXPECT_EQ(zyl::vbText(buffer.item("LINKED_OBJECT")), "ITEM");
        // The buffer must hold the tab's own communication object, and so the same pointer, not
        // another object of that kind.
        EXPECT_EQ(zyl::toObject(buffer.item("COMM_OBJ")), f.tab->Comm());
        EXPECT_TRUE(relay.methods().isEmpty()) << "cancelled: nothing reloads";
    }
    // The default locale applies to the whole process. It is put back after the inner block, when
    // the tab that worked under it is gone.
    QLocale::setDefault(before);
}

// The find window over the tab's grid with the caption of the tab's label; the history
// revision of the current row, an empty one on the header row.
TEST(SimpleLinksKeywords, FindAndHistoryRevisions) {
    zyltest::ScriptedDialogsScope dialogs;
    ChangeFakesScope fakes;
    simplelinkstest::FakeAttributesDialog dialog;
    TabFixture f;
    // The document's key D-100 is given before the tab is built; both revision calls below have to
    // pass it on.
    f.pane.setParams(TabFixture::params(QString(), QString(), {"DOC.DOC_KEY", "D-100"}));
    keywordsTab(f, "HISTORY", "DOC", {"DOC_VAULT_HISTORY.REVISION_FROM", "DOC_VAULT_HISTORY.REVISION_TO"}, "DOC",
                {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-100", "A"},
                {{"DOC_VAULT_HISTORY.REVISION_FROM=A", "DOC_VAULT_HISTORY.REVISION_TO=B"}}, {1});
    // Each command leaves the tools as the selection has them ("Refresh" is off only while a
    // command runs).
    f.tab->SetToolbarState(f.tab->setSelectionState());
    // The tool must be on before the first command; only then do the later checks show that it was
    // switched on again.
    ASSERT_TRUE(keywordsToolEnabled(f.tab, "ID_Prop_Refresh"));
    f.tab->FindFiles();
    // The fake joins its arguments with bars: the caption, the grid's name and a flag.
    EXPECT_EQ(FakeFind::shows, QStringList{keywordsRes(f, "LBL_HISTORY") + "|" + f.tab->GridName() + "|False"});
    EXPECT_TRUE(keywordsToolEnabled(f.tab, "ID_Prop_Refresh")) << "after the find window";
    f.tab->DisplayRevTo();
    EXPECT_TRUE(keywordsToolEnabled(f.tab, "ID_Prop_Refresh")) << "after a revision";
    // The header is no data row, so there is no revision to read. The command still opens the
    // dialog, but with an empty revision.
    f.tab->grid()->setRow(0);
    f.tab->DisplayRevFrom();
    EXPECT_TRUE(keywordsToolEnabled(f.tab, "ID_Prop_Refresh")) << "after the header row's revision";
    ASSERT_EQ(dialog.calls.size(), 2);
    // Row 1 holds A in REVISION_FROM and B in REVISION_TO. The first call has to take B, and the
    // second, on the header row, leaves the place after the bar empty.
    EXPECT_EQ(simplelinkstest::changesJoined(dialog.calls.at(0).args.at(4)), "D-100|B");
    EXPECT_EQ(simplelinkstest::changesJoined(dialog.calls.at(1).args.at(4)), "D-100|");
    EXPECT_TRUE(keywordsBoxes().isEmpty());
}

// The page header names the parent (with its revision when it has one) and the tab; a print
// answered False is reported; the aliases print whatever the tab kind.
TEST(SimpleLinksKeywords, PrintingTheGrid) {
    // One value in parentValues stands for a parent without a revision, and identification is the
    // part of the header that depends on it.
    struct Case {
        const char* name;
        QStringList parentValues;
        bool answer;
        QString identification;
    };
    const std::vector<Case> cases = {
        {"with a revision", {"A-100", "B"}, true, "A-100 Revision B"},
        {"without", {"A-100"}, true, "A-100"},
        {"not printed", {"A-100"}, false, "A-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        // The fake keeps its calls and its answer in static members, so they are cleared before
        // each case.
        FakePrint::reset();
        FakePrint::answer = c.answer;
        // The tab gets the print component by its registered name, so the fake must be registered
        // before the command runs. Each request makes a new object, which is why the results are
        // read from the static members.
        zyl::registerComponent("zylprint.IclsPrint", [] { return std::make_shared<FakePrint>(); });
        TabFixture f;
        // The parent's key names are cut to the number of values, so that A-100 alone comes with
        // ITEM.ITEM_KEY and no revision key.
        keywordsTab(f, "FILE", "FILE", {"FILE.FILE_ID", "FILE.REVISION"}, "ITEM",
                    QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}.mid(0, c.parentValues.size()),
                    c.parentValues, {{"FILE.FILE_ID=F-1", "FILE.REVISION=1"}}, {1});
        f.tab->PrintHardCopy();
        // The component is removed before the first assertion, because a failed one leaves the
        // test and would keep the fake registered.
        zyl::unregisterComponent("zylprint.IclsPrint");
        ASSERT_EQ(FakePrint::calls.size(), 1);
        // The record reads like a call. The name with its opening bracket is cut from the front
        // and the closing bracket from the end, and the rest is split at the commas.
        const QStringList args = FakePrint::calls.at(0).mid(QString("printGridContents(").size()).chopped(1).split(',');
        ASSERT_GE(args.size(), 9) << FakePrint::calls.at(0).toStdString();
        EXPECT_EQ(args.at(0), f.tab->GridName());
        EXPECT_EQ(args.at(1), keywordsRes(f, "LBL_SPACES_PRINT_TAB_REPORT_CAPTION"));
        // With a revision and the parent type ITEM the header reads "Item A-100 Revision B - " and
        // then the tab's label; without one the word Revision is left out as well.
        EXPECT_EQ(args.at(3), "Item " + c.identification + " - " + keywordsRes(f, "LBL_FILE"));
        EXPECT_TRUE(args.at(4).startsWith("Printed on "));
        // These three are counted from the end, so a comma inside an earlier argument, such as the
        // printing time, would not shift them.
        EXPECT_EQ(args.mid(args.size() - 3), (QStringList{"False", "1", "False"}));
        // The fake records the call even when it answers False, so the last case passes the same
        // checks and differs only in this box.
        EXPECT_EQ(keywordsBoxes(), c.answer ? QStringList() : QStringList{"The attributes could not be printed."});
    }
}
