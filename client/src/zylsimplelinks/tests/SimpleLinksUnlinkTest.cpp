// Unlinking from the tab: the requests the commands send (through a recording relay with
// planned answers), the questions they ask, how they judge each method's answer, and what
// they do afterwards (reload, events).
#include "ctlSimpleLinks.h"

#include "SimpleLinksChangesSupport.h"
#include "SimpleLinksTabTestSupport.h"

#include "FlexGrid.h"
#include "ModGeneral.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"

#include <gtest/gtest.h>

using simplelinkstest::ChangeRelay;
using simplelinkstest::TabFixture;
using simplelinkstest::changesReply;
using simplelinkstest::rowsetXml;

namespace {

// A tab of `type` rows under the parent, filled with the rows (each "FIELD=value" pairs); the
// rows given by number (from 1) are selected, the first of them current.
void unlinkTab(TabFixture& f, const QString& element, const QString& type, const QStringList& columns,
               const QString& parentType, const QStringList& parentKeys, const QStringList& parentValues,
               const QList<QStringList>& rows, const QList<int>& selected, const QString& baseObject = QString(),
               const QString& related = QString()) {
    // The configuration comes first, then the parent, then the refresh, which makes the tab load
    // itself once in the ordinary way before the test's own rows replace the result.
    f.pane.init(f.tabNode(element, type, columns, QString(), baseObject, related));
    f.pane.setParentObject(parentType, parentKeys, parentValues);
    f.pane.refresh();
    // The tab has to be idle before FillGrid, because an answer still on its way could replace the
    // rows the test puts in.
    simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
    f.tab->FillGrid(rowsetXml(rows));
    zyl::FlexGrid* grid = f.tab->grid();
    // With an empty selection the current row is left alone, and the test sets it itself, as the
    // modification test does.
    if (!selected.isEmpty()) grid->setRow(selected.first());
    for (int row : selected) grid->setIsSelected(row, true);
}

QStringList unlinkEvents(ctlSimpleLinks* tab, QStringList* events) {
    // Connecting after unlinkTab keeps events from the first load out of the list. Events are
    // appended in the order they are raised, so comparing the whole list also checks how many
    // there were.
    QObject::connect(tab, &ctlSimpleLinks::ExecuteEvent, tab, [events](const QString& xml) { events->append(xml); });
    return {};
}

// The texts come in the order the boxes were shown: questions first, then whatever the answers
// brought up. That is why the tests compare the tail with mid.
QStringList unlinkBoxTexts() {
    QStringList texts;
    for (const auto& r : zyltest::scriptedDialogs().records()) texts << r.text;
    return texts;
}

const QString kUnlinkEvent = QStringLiteral("<XML><METHOD>SimpleLinkUpdate</METHOD></XML>");

// All three rows are selected. The third ID holds characters that XML reserves, so the carried
// body shows whether they are escaped. The parent's keys are those of a document whatever
// parentType says, which the folder case relies on.
void unlinkFiles(TabFixture& f, const QString& parentType) {
    unlinkTab(f, QStringLiteral("FILE"), QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION")},
              parentType, {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")}, {QStringLiteral("D-110"), QStringLiteral("A")},
              {{"FILE.FILE_ID=F-A", "FILE.REVISION=1"}, {"FILE.FILE_ID=F-B", "FILE.REVISION=1"}, {"FILE.FILE_ID=F-C&<1>", "FILE.REVISION=1"}},
              {1, 2, 3});
}

}  // namespace

// One confirmation per file; the confirmed files travel in one carrier; the outcome counts a
// request as done when its overall code is OK or WARNING or when any of its methods was done.
// The parent is always written as a document, even on a tab whose parent is something else.
TEST(SimpleLinksUnlink, FilesDeletedWithTheirLinks) {
    // The size of sent is also the expected number of methods in the carrier, so a case needs
    // exactly one entry in it per confirmed file.
    struct Case {
        const char* name;
        QList<int> answers;  // per file: OK or Cancel
        QString reply;       // "" when nothing is to be sent
        QStringList sent;    // the files in the carried body
        QStringList notSent;
        QStringList errorBoxes;
        bool event;
        QString parentType = QStringLiteral("DOC");
    };
    // In the first case the answers OK, Cancel, OK leave F-A and F-C&<1> to be sent: two entries
    // in sent, two methods in the reply, and F-B must not appear. The folder case confirms one
    // file, so its single entry can be the parent's text instead of a file's.
    const std::vector<Case> cases = {
        {"cancel on the second", {zyl::vb::OK, zyl::vb::Cancel, zyl::vb::OK},
         changesReply("OK", {{"OK", ""}, {"OK", ""}}), {"<FILE.FILE_ID>F-A</FILE.FILE_ID>", "<FILE.FILE_ID>F-C&amp;&lt;1&gt;</FILE.FILE_ID>"},
         {"F-B"}, {}, true},
        {"cancel on every file", {zyl::vb::Cancel, zyl::vb::Cancel, zyl::vb::Cancel}, "", {}, {}, {}, false},
        {"the request failed but one method was done", {zyl::vb::OK, zyl::vb::OK, zyl::vb::Cancel},
         changesReply("ERROR", {{"FAILED", "E-050001-FILE-LOCKED: the file F-A is locked by ben"}, {"OK", ""}}),
         {"F-A", "F-B"}, {"F-C"}, {"The file F-A is locked by ben."}, true},
        {"every method refused", {zyl::vb::OK, zyl::vb::OK, zyl::vb::Cancel},
         changesReply("FAILED", {{"FAILED", "E-010062-DOC-NOT_WIP: one"}, {"FAILED", "E-010062-DOC-NOT_WIP: two"}}), {"F-A", "F-B"}, {},
         {"One.", "Two."}, false},
        {"a folder's files tab still names a document", {zyl::vb::OK, zyl::vb::Cancel, zyl::vb::Cancel},
         changesReply("OK", {{"OK", ""}}), {"<PARENT_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>D-110</DOC.DOC_KEY>"}, {}, {}, true,
         QStringLiteral("FOLDER")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialogs and the relay are declared before the fixture and so destroyed after it: the
        // fixture closes its tab while both are still in place.
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        unlinkFiles(f, c.parentType);
        QStringList events;
        unlinkEvents(f.tab, &events);
        // Drops the requests made while the tab was filled, so the counts below cover the command
        // alone.
        relay.clear();
        // An empty reply marks a case in which nothing may be sent, so no answer is planned for
        // it.
        if (!c.reply.isEmpty()) relay.plan("MultiMethodsRequest", c.reply);
        for (int answer : c.answers) zyltest::scriptedDialogs().planButton(answer);
        f.tab->UnlinkAndDeleteFile();
        const QStringList carriers = relay.bodiesOf("MultiMethodsRequest");
        // Counts requests of every kind, so it also shows that the tab sends no query to reload
        // itself after the deletion.
        EXPECT_EQ(relay.methods().size(), c.reply.isEmpty() ? 0 : 1) << relay.methods().join(',').toStdString();
        if (!c.reply.isEmpty()) {
            ASSERT_EQ(carriers.size(), 1);
            // One method per confirmed file inside the single carrier.
            EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<Name>UnlinkAndDeleteFile</Name>"), int(c.sent.size()));
            for (const QString& s : c.sent) EXPECT_TRUE(carriers.at(0).contains(s)) << s.toStdString();
            for (const QString& s : c.notSent) EXPECT_FALSE(carriers.at(0).contains(s)) << s.toStdString();
            // The methods must sit in one request element, not in a request wrapped in another.
            EXPECT_FALSE(carriers.at(0).contains("<Request><Request>"));
        }
        QStringList boxes = unlinkBoxTexts();
        // All three questions are asked in every case, since Cancel skips its own file and does
        // not end the loop. The check also guards the indexed reads that follow.
        ASSERT_GE(boxes.size(), 3);
        EXPECT_EQ(boxes.at(0), "Do you want to delete File F-A with its link?");
        EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).title, "Delete File F-A");
        EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).style, zyl::vb::OKCancel | zyl::vb::Exclamation);
        // Everything after the three questions is an error box. The code before the colon is
        // dropped, the first letter raised and a full stop added: "E-010062-DOC-NOT_WIP: one" is
        // shown as "One."
        EXPECT_EQ(boxes.mid(3), c.errorBoxes);
        // The whole list is compared, so the event must come exactly once or not at all. One
        // finished method is enough for it even when the overall code is ERROR.
        EXPECT_EQ(events, c.event ? QStringList{kUnlinkEvent} : QStringList());
        EXPECT_FALSE(f.tab->isBusy()) << "the workspace reloads the pane, not the tab";
    }
}

// Hard copies: one question for all (the selection's wording for several), one carrier per
// hard copy, one reload at the end when any was deleted; Cancel ends the command.
TEST(SimpleLinksUnlink, HardCopiesDeletedWithTheirLinks) {
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        unlinkTab(f, QStringLiteral("HARD_COPY"), QStringLiteral("HARD_COPY"),
                  {QStringLiteral("HARD_COPY.HARD_COPY_ID"), QStringLiteral("HARD_COPY.REVISION")}, QStringLiteral("DOC"),
                  {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")}, {QStringLiteral("D-110"), QStringLiteral("A")},
                  {{"HARD_COPY.HARD_COPY_ID=H-2", "HARD_COPY.REVISION=A"}, {"HARD_COPY.HARD_COPY_ID=H-3", "HARD_COPY.REVISION=A"}}, {1, 2});
        relay.clear();
        // The first answer refuses H-2 and the second accepts H-3, so the test shows that a
        // refusal does not stop the hard copies after it.
        relay.plan("GeneralRequest", changesReply("FAILED", {{"FAILED", "E-010062-DOC-NOT_WIP: refused"}}));
        relay.plan("GeneralRequest", changesReply("OK", {{"OK", ""}}));
        // A single planned button is enough, because one question covers both rows.
        zyltest::scriptedDialogs().planButton(confirm ? zyl::vb::OK : zyl::vb::Cancel);
        f.tab->UnlinkAndDeleteHardCopy();
        // The reload is answered asynchronously, so the requests are counted only once the tab is
        // idle.
        ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
        const QStringList boxes = unlinkBoxTexts();
        ASSERT_GE(boxes.size(), 1);
        EXPECT_EQ(boxes.at(0), "Do you want to delete the selected hard copies with their links?");
        EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).title, "Delete hard copies ");
        if (!confirm) {
            // After Cancel not even a reload goes out, and the question stays the only box.
            EXPECT_TRUE(relay.methods().isEmpty());
            EXPECT_EQ(boxes.size(), 1);
            continue;
        }
        const QStringList general = relay.bodiesOf("GeneralRequest");
        // Unlike files, hard copies do not share a carrier: two rows make two requests, in row
        // order.
        ASSERT_EQ(general.size(), 2);
        EXPECT_TRUE(general.at(0).contains("<HARD_COPY.HARD_COPY_ID>H-2</HARD_COPY.HARD_COPY_ID>"));
        EXPECT_TRUE(general.at(1).contains("<HARD_COPY.HARD_COPY_ID>H-3</HARD_COPY.HARD_COPY_ID>"));
        // Only the refused hard copy adds a box; the deleted one is not reported.
        EXPECT_EQ(boxes.mid(1), QStringList{"Refused."});
        // Two requests, one of them refused, still lead to exactly one reload.
        EXPECT_EQ(relay.count("SelkoQueryLinks"), 1) << relay.methods().join(',').toStdString();
    }
}

// The link kind by the listed type and the parent type (references) or by the tab kind
// (structure): the link the definitions name for that kind, or the kind itself. An item's
// documents are unlinked by the reference link the definitions give an item and a document
// (they give the two no logical link).
TEST(SimpleLinksUnlink, TheLinkKindOfEachTab) {
    struct Case {
        const char* command;
        QString element;  // the tab kind
        QString type;
        QString parentType;
        QString kind;
        QString link = QString();  // the link unlinked, where it is not the kind's own
    };
    // The same listed type can need different kinds: FORMULA is a REFERENCE_LINK under MATERIAL
    // but a LOGICAL_LINK under FORMULA. The REFERENCE tab of documents under an item appears
    // twice, because the two commands unlink different links there: RELATED_DOC for
    // UnlinkReference, the link of kind REFERENCE_LINK for UnlinkParentChild.
    const std::vector<Case> cases = {
        {"UnlinkReference", "FORMULA", "FORMULA", "MATERIAL", "REFERENCE_LINK"},
        {"UnlinkReference", "FORMULA", "FORMULA", "FORMULA", "LOGICAL_LINK"},
        {"UnlinkReference", "MATERIAL", "MATERIAL", "ITEM", "REFERENCE_LINK"},
        {"UnlinkReference", "REFERENCE", "DOC", "ITEM", "LOGICAL_LINK", "RELATED_DOC"},
        {"UnlinkReference", "ITEM", "ITEM", "DOC", "LOGICAL_LINK"},
        {"UnlinkParentChild", "WHEREUSED", "ITEM", "ITEM", "PARENT_LINKS"},
        {"UnlinkParentChild", "PARENT", "ITEM", "ITEM", "PARENT_LINKS"},
        {"UnlinkParentChild", "CHILD", "DOC", "DOC", "CHILD_LINKS"},
        {"UnlinkParentChild", "REFERENCE", "DOC", "ITEM", "REFERENCE_LINK"},
    };
    // Each type has two key columns, to match the two parent values X-1 and A. A type added to the
    // cases needs an entry here, or rowKeys.at(0) below has nothing to read.
    const QHash<QString, QStringList> keys{{"ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}},
                                           {"DOC", {"DOC.DOC_KEY", "DOC.REVISION"}},
                                           {"FORMULA", {"FORMULA.FORMULA_ID", "FORMULA.REVISION"}},
                                           {"MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(QString::fromLatin1(c.command) + " " + c.element + " " + c.type + " under " + c.parentType).toStdString());
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        // The key names serve both as grid columns and as row fields: for DOC the first row
        // becomes DOC.DOC_KEY=R-1, DOC.REVISION=A.
        const QStringList rowKeys = keys.value(c.type);
        unlinkTab(f, c.element, c.type, rowKeys, c.parentType, keys.value(c.parentType), {"X-1", "A"},
                  {{rowKeys.at(0) + "=R-1", rowKeys.at(1) + "=A"}, {rowKeys.at(0) + "=R-2", rowKeys.at(1) + "=B"}}, {1, 2});
        QStringList events;
        unlinkEvents(f.tab, &events);
        relay.clear();
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        // The command is text in the case table, so it is called by name and must stay callable
        // that way on the tab.
        zyl::CallByName(f.tab, QString::fromLatin1(c.command));
        ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
        QString link = c.link;
        // The expected link is settled in three steps: the one named in the case, else the one the
        // host's definitions give for parent type, listed type and kind, else the kind itself.
        // Asking the definitions keeps the expectation in step with the data the host has loaded.
        if (link.isEmpty())
            link = zyl::vbText(zyl::CallByName(f.testHost.objObj_Def(), "getLinkBetween2Obj", {c.parentType, c.type, c.kind}));
        if (link.isEmpty()) link = c.kind;
        const QStringList carriers = relay.bodiesOf("MultiMethodsRequest");
        ASSERT_EQ(carriers.size(), 1);
        // Two selected rows make two methods in one carrier.
        EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<Name>DeleteLinkWithoutConnection</Name>"), 2);
        // The match is literal, including the two spaces after LINK1, so a change in how the tab
        // writes its XML shows up here.
        EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<LINK1  ID=\"" + link + "\">"), 2) << carriers.at(0).toStdString();
        // With several rows the question gives their number; a single row is named instead, as the
        // next test shows.
        EXPECT_EQ(unlinkBoxTexts(), QStringList{"Do you want to remove the links to the 2 selected objects?"});
        EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).title, "Are you sure?");
        EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).style, zyl::vb::YesNo | zyl::vb::Question);
        // Which query reloads the tab depends on its kind, so the three counts are added up: a sum
        // of 1 means one reload, whichever query made it.
        EXPECT_EQ(relay.count("SelkoQueryLinks") + relay.count("SelkoWhereUsed") + relay.count("SelkoPartList"), 1)
            << "reloaded once: " << relay.methods().join(',').toStdString();
        EXPECT_EQ(events, QStringList{kUnlinkEvent});
    }
}

// One row: the question names the type and the row; No sends nothing; a refused method is
// shown and the others count; no selected row asks nothing.
TEST(SimpleLinksUnlink, QuestionAnswersAndRefusals) {
    zyltest::ScriptedDialogsScope dialogs;
    ChangeRelay relay;
    TabFixture f;
    // Only row 2 is selected, so the question must name D-130 and not the first row.
    unlinkTab(f, "REFERENCE", "DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"},
              {{"DOC.DOC_KEY=D-100", "DOC.REVISION=A"}, {"DOC.DOC_KEY=D-130", "DOC.REVISION=A"}}, {2});
    QStringList events;
    unlinkEvents(f.tab, &events);
    relay.clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    f.tab->UnlinkReference();
    EXPECT_EQ(unlinkBoxTexts(), QStringList{"Do you want to remove the link to Document D-130?"});
    // No ends the command before anything is sent, the reload included.
    EXPECT_TRUE(relay.methods().isEmpty());

    // Removed by another user meanwhile: that method is refused and shown, the tab reloads
    // for the other.
    zyltest::scriptedDialogs().clear();
    // Row 2 is still selected, so row 1 makes it two methods, matching the two results in the
    // planned answer.
    f.tab->grid()->setIsSelected(1, true);
    relay.plan("MultiMethodsRequest",
               changesReply("FAILED", {{"FAILED", "E-030409-LINK-NOT_FOUND: no such link"}, {"OK", ""}}));
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    f.tab->UnlinkReference();
    ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
    // The first box is the question again; after it comes a single box, for the refused method.
    EXPECT_EQ(unlinkBoxTexts().mid(1), QStringList{"No such link."});
    // The list has been filling since the start of the test, so one entry means that No raised no
    // event and the partly refused request raised one.
    EXPECT_EQ(events, QStringList{kUnlinkEvent});

    // No row selected: nothing asked, nothing sent.
    zyltest::scriptedDialogs().clear();
    // The reload above may have changed the rows, so the grid is filled afresh before the
    // selection is taken away.
    f.tab->FillGrid(rowsetXml({{"DOC.DOC_KEY=D-100", "DOC.REVISION=A"}, {"DOC.DOC_KEY=D-130", "DOC.REVISION=A"}}));
    relay.clear();
    // Both rows are deselected explicitly, so the check does not depend on the selection FillGrid
    // leaves behind.
    f.tab->grid()->setIsSelected(1, false);
    f.tab->grid()->setIsSelected(2, false);
    // No button is planned, since none of the three commands may get as far as its question.
    f.tab->UnlinkReference();
    f.tab->UnlinkParentChild();
    f.tab->UnlinkAttachObject();
    EXPECT_TRUE(unlinkBoxTexts().isEmpty());
    EXPECT_TRUE(relay.methods().isEmpty());
}

// Where-used rows are written as items under "PARENT_LINKS", each with its find number.
TEST(SimpleLinksUnlink, ChildParentCarriesTheFindNumbers) {
    zyltest::ScriptedDialogsScope dialogs;
    ChangeRelay relay;
    TabFixture f;
    // The find number belongs to the link and not to the item, so the grid's base object is ITEM
    // and PARENT_LINKS is named as the related object whose field is shown.
    unlinkTab(f, "WHEREUSED", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "PARENT_LINKS.FIND_NO"}, "ITEM",
              {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1220", "A"},
              {{"ITEM.ITEM_KEY=P-1200", "ITEM.REVISION=A", "PARENT_LINKS.FIND_NO=20"},
               {"ITEM.ITEM_KEY=P-9&9", "ITEM.REVISION=A", "PARENT_LINKS.FIND_NO=30"}},
              {1, 2}, "ITEM", "PARENT_LINKS");
    relay.clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    f.tab->UnlinkChildParent();
    // Only the sent body matters here, so the test reads it straight after the command without
    // waiting for the reload.
    const QStringList carriers = relay.bodiesOf("MultiMethodsRequest");
    ASSERT_EQ(carriers.size(), 1);
    // The listed row goes in as the child object and the tab's own parent, P-1220, as the parent
    // object, which the last check confirms.
    EXPECT_TRUE(carriers.at(0).contains("<CHILD_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1200</ITEM.ITEM_KEY>"));
    // rowsetXml escapes the key for the grid and the tab escapes it again for the request. Had it
    // kept the escaped form in between, the body would hold &amp;amp; here.
    EXPECT_TRUE(carriers.at(0).contains("<ITEM.ITEM_KEY>P-9&amp;9</ITEM.ITEM_KEY>")) << "escaped once";
    // The text is matched literally, with the space before the closing tag.
    EXPECT_TRUE(carriers.at(0).contains("<LINK1  ID=\"PARENT_LINKS\"><PARENT_LINKS.FIND_NO>20</PARENT_LINKS.FIND_NO> </LINK1>"))
        << carriers.at(0).toStdString();
    // The second method carries its own row's number, 30, and not the 20 of the current row.
    EXPECT_TRUE(carriers.at(0).contains("<PARENT_LINKS.FIND_NO>30</PARENT_LINKS.FIND_NO>"));
    EXPECT_TRUE(carriers.at(0).contains("<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1220</ITEM.ITEM_KEY>"));
}

// Objects attached to an order: the route from the tab's parameter, else read from the order
// (EO), or the parent's second key (a user's step); when nothing was detached the final box
// names the refused objects.
TEST(SimpleLinksUnlink, DetachingFromAnOrder) {
    // The params are name and value pairs as TabFixture::params takes them; an empty list leaves
    // the route to be found in another way.
    struct Case {
        const char* name;
        QString parentType;
        QStringList parentKeys, parentValues;
        QStringList params;
        QString reply;
        QString route;
        QStringList boxesAfterQuestion;
        bool reloads;
    };
    // The order's own route, R-ECO, differs from the R-PARAM of the first case, so the route in
    // the request shows which source was used.
    const QString eoRow = simplelinkstest::rowsetReply({{"EO.EO_ID=EO-1", "EO.ROUTE_ID=R-ECO"}});
    // In the user's step the route is the second parent value, R-ECO, and an overall WARNING with
    // both methods OK still counts as detached. For the completed order each refusal gets its own
    // box, and a third box sums up by naming both keys, because nothing was detached.
    const std::vector<Case> cases = {
        {"route from the parameter", "EO", {"EO.EO_ID"}, {"EO-1"}, {"EO.ROUTE_ID", "R-PARAM"},
         changesReply("OK", {{"OK", ""}, {"OK", ""}}), "R-PARAM", {}, true},
        {"route read from the order", "EO", {"EO.EO_ID"}, {"EO-1"}, {}, changesReply("OK", {{"OK", ""}, {"OK", ""}}), "R-ECO", {}, true},
        {"a user's step", "EO_USER_TASK", {"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID"},
         {"EO-1", "R-ECO", "20"}, {}, changesReply("WARNING", {{"OK", ""}, {"OK", ""}}), "R-ECO", {}, true},
        {"a completed order", "EO", {"EO.EO_ID"}, {"EO-6"}, {"EO.ROUTE_ID", "R-ECO"},
         changesReply("FAILED", {{"FAILED", "W-002015-WF-EO-COMP: completed"}, {"FAILED", "W-002015-WF-EO-COMP: completed"}}), "R-ECO",
         {"Completed.", "Completed.",
          "No object was detached from the engineering order. Refused: P-1300, D-100."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        // The parameters go in before unlinkTab, so they are in place when the tab is initialised
        // and first refreshed.
        f.pane.setParams(TabFixture::params(QString(), QString(), c.params));
        unlinkTab(f, "ATTACHED_ITEM", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, c.parentType, c.parentKeys, c.parentValues,
                  {{"ITEM.ITEM_KEY=P-1300", "ITEM.REVISION=C"}, {"ITEM.ITEM_KEY=D-100", "ITEM.REVISION=A"}}, {1, 2});
        relay.clear();
        // Planned in every case, though only the case without a parameter and with an order as
        // parent has to read the route this way.
        relay.plan("SelkoQuery", eoRow);
        relay.plan("MultiMethodsRequest", c.reply);
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        f.tab->UnlinkAttachObject();
        ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
        const QStringList carriers = relay.bodiesOf("MultiMethodsRequest");
        ASSERT_EQ(carriers.size(), 1) << relay.methods().join(',').toStdString();
        // The route is repeated in each method, so two rows give two occurrences.
        EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<EO.ROUTE_ID>" + c.route + "</EO.ROUTE_ID>"), 2)
            << carriers.at(0).toStdString();
        // The first parent value is the order's ID in both kinds of parent, on its own for an
        // order and ahead of route and step for a user's step.
        EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<EO.EO_ID>" + c.parentValues.at(0) + "</EO.EO_ID>"), 2);
        // This command writes the ID attribute in single quotes, and the match depends on it.
        EXPECT_TRUE(carriers.at(0).contains("<IN_OBJECT1 ID='ITEM'><ITEM.ITEM_KEY>P-1300</ITEM.ITEM_KEY><ITEM.REVISION>C</ITEM.REVISION></IN_OBJECT1>"));
        // Leaves out the question, so just the refusals and the closing box are compared.
        EXPECT_EQ(unlinkBoxTexts().mid(1), c.boxesAfterQuestion);
        // The reload query differs between the kinds of parent, so either name counts. Whole names
        // are compared, so the SelkoQuery that reads the route is not taken for a reload.
        EXPECT_EQ(relay.methods().contains("SelkoQueryLinks") || relay.methods().contains("QueryTaskRelatedObjects"), c.reloads)
            << relay.methods().join(',').toStdString();
    }
}

// The current row leaves the modification; a refusal shows the server's text under the
// product's and the library's names.
TEST(SimpleLinksUnlink, AffectedItemLeavesTheModification) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "done");
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        // The selection is left empty because this command works on the current row, set just
        // below.
        unlinkTab(f, "ITEM_AFFECTED", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, "MODIFICATION", {"MODIFICATION.MODIFICATION_ID"},
                  {"MOD-1"}, {{"ITEM.ITEM_KEY=P-1100", "ITEM.REVISION=A"}, {"ITEM.ITEM_KEY=P-1200", "ITEM.REVISION=A"}}, {});
        // Row 2 is P-1200; the body checked below must name it and not P-1100 of the first row.
        f.tab->grid()->setRow(2);  // a tab of one selected row at most
        relay.clear();
        if (refused)
            relay.plan("UnlinkObjectFromTop", changesReply("FAILED", {{"FAILED", "E-030409-LINK-NOT_FOUND: not affected"}}));
        f.tab->UnlinkObjectFromModification();
        ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
        const QStringList sent = relay.bodiesOf("UnlinkObjectFromTop");
        ASSERT_EQ(sent.size(), 1);
        // The adjacent literals form one text, so the modification must come first and the item
        // second, with the keys in this order.
        EXPECT_TRUE(sent.at(0).contains("<OBJECTS><IN_OBJECT1 ID=\"MODIFICATION\" TYPE=\"\"><MODIFICATION.MODIFICATION_ID>MOD-1"
                                        "</MODIFICATION.MODIFICATION_ID></IN_OBJECT1><IN_OBJECT2 ID=\"ITEM\" TYPE=\"\">"
                                        "<ITEM.ITEM_KEY>P-1200</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT2></OBJECTS>"))
            << sent.at(0).toStdString();
        if (refused) {
            // The refusal is the only box, and its text is made from "not affected" by the same
            // rule as in the other commands. The check also guards the read of the first record.
            ASSERT_EQ(unlinkBoxTexts(), QStringList{"Not affected."});
            // The library's title (its plugin sets it when loaded; here the test program's).
            EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).title, "ZYL-" + ModGeneral::AppTitle());
            // A refusal changes nothing, so the list is not queried again.
            EXPECT_EQ(relay.count("TopAffectedObjects"), 0);
        } else {
            // The command asks for no confirmation, so when it succeeds no box appears at all.
            EXPECT_TRUE(unlinkBoxTexts().isEmpty());
            // This kind of tab reloads through TopAffectedObjects, and it does so exactly once.
            EXPECT_EQ(relay.count("TopAffectedObjects"), 1) << relay.methods().join(',').toStdString();
        }
    }
}
