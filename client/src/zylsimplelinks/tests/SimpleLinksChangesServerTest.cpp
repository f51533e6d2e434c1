// The tab's change commands end to end against the PDM server with the sample data (anna in
// P100): what the server then holds, what it refuses and how the tab shows it. The data set
// is loaded again before and after each test; the step responses use a server of their own
// in which ben holds his task.
#include "ctlSimpleLinks.h"

#include "SimpleLinksChangesSupport.h"
#include "SimpleLinksTabTestSupport.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "Variant.h"

#include <gtest/gtest.h>

using simplelinkstest::ChangeRelay;
using simplelinkstest::TabFixture;
using simplelinkstest::host;

namespace {

// Loads the sample data again when made and when left.
class ServerChangesScope {
public:
    ServerChangesScope() { reseed(); }
    ~ServerChangesScope() { reseed(); }

private:
    static void reseed() {
        if (pdmtest::TestServer* server = host().server()) {
            EXPECT_TRUE(server->control("reseed"));
        }
    }
};

const QStringList kServerItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
const QStringList kServerDocKeys{"DOC.DOC_KEY", "DOC.REVISION"};

// The tab laid out and listed under the parent; false when the listing did not come.
bool serverList(TabFixture& f, const QString& element, const QString& type, const QStringList& columns, const QString& parentType,
                const QStringList& parentKeys, const QStringList& parentValues, const QString& baseObject = QString(),
                const QString& related = QString()) {
    f.pane.setParams(TabFixture::params(QStringLiteral("STRUCTURE"), QStringLiteral("WIP")));
    f.pane.init(f.tabNode(element, type, columns, QString(), baseObject, related));
    return f.list(parentType, parentKeys, parentValues);
}

// Selects the rows whose text in the column is one of the values (the first one current).
void serverSelect(TabFixture& f, const QString& column, const QStringList& values) {
    zyl::FlexGrid* grid = f.tab->grid();
    const QStringList texts = f.column(column);
    for (int i = 0; i < texts.size(); ++i) {
        if (!values.contains(texts.at(i))) continue;
        grid->setRow(i + grid->FixedRows());
        break;
    }
    for (int i = 0; i < texts.size(); ++i) grid->setIsSelected(i + grid->FixedRows(), values.contains(texts.at(i)));
}

// The texts of a column of the data rows; none when the grid has no data row (a listing
// without rows leaves no columns either).
QStringList serverColumn(TabFixture& f, const QString& key) {
    if (f.tab->grid()->Rows() <= f.tab->grid()->FixedRows()) return {};
    return f.column(key);
}

QStringList serverBoxes() {
    QStringList texts;
    for (const auto& r : zyltest::scriptedDialogs().records()) texts << r.text;
    return texts;
}

}  // namespace

// Two files of the work-in-progress D-110 deleted in one request; the workspace is told,
// and a new listing shows the third file alone.
TEST(SimpleLinksChangesServer, FilesOfAWorkInProgressDocument) {
    ServerChangesScope data;
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    ASSERT_TRUE(serverList(f, "FILE", "FILE", {"FILE.FILE_ID", "FILE.REVISION"}, "DOC", kServerDocKeys, {"D-110", "A"}));
    ASSERT_EQ(f.column("FILE.FILE_ID"), (QStringList{"F-3", "F-4", "F-5"}));
    serverSelect(f, "FILE.FILE_ID", {"F-4", "F-5"});
    QStringList events;
    QObject::connect(f.tab, &ctlSimpleLinks::ExecuteEvent, f.tab, [&events](const QString& xml) { events << xml; });
    f.tab->UnlinkAndDeleteFile();
    EXPECT_EQ(events, QStringList{"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>"});
    EXPECT_EQ(serverBoxes().size(), 2) << "the two confirmations alone";
    ASSERT_TRUE(f.list("DOC", kServerDocKeys, {"D-110", "A"}));
    EXPECT_EQ(f.column("FILE.FILE_ID"), QStringList{"F-3"});
    // The tab as its user sees it now (set the variable to a PNG path to keep a picture).
    const QByteArray out = qgetenv("ZYL_SIMPLELINKS_TAB_PICTURE");
    if (!out.isEmpty()) f.pane.grab().save(QString::fromLocal8Bit(out));

    // The released D-100 refuses: the server's text, nothing raised.
    zyltest::scriptedDialogs().clear();
    events.clear();
    ASSERT_TRUE(f.list("DOC", kServerDocKeys, {"D-100", "A"}));
    serverSelect(f, "FILE.FILE_ID", {"F-1"});
    f.tab->UnlinkAndDeleteFile();
    ASSERT_EQ(serverBoxes().size(), 2);
    EXPECT_EQ(serverBoxes().at(1), "The document D-100 A is not a work-in-progress revision.");
    EXPECT_TRUE(events.isEmpty());
}

// A keyword removed from the pump; the tab reloads and shows what the server holds.
TEST(SimpleLinksChangesServer, KeywordRemoved) {
    ServerChangesScope data;
    zyltest::ScriptedDialogsScope dialogs;
    ChangeRelay relay(host().server(), QString());
    TabFixture f;
    ASSERT_TRUE(serverList(f, "KEYWORD", "KEY_GLOSS", {"KEY_GLOSS.KEYWORD"}, "ITEM", kServerItemKeys, {"P-1000", "B"}));
    ASSERT_EQ(f.column("KEY_GLOSS.KEYWORD"), QStringList{"PUMP"});
    serverSelect(f, "KEY_GLOSS.KEYWORD", {"PUMP"});
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    f.tab->RemoveKeyWord();
    ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
    EXPECT_EQ(serverBoxes(), QStringList{"Do you want to remove the link to Keyword PUMP?"});
    EXPECT_TRUE(serverColumn(f, "KEY_GLOSS.KEYWORD").isEmpty()) << relay.methods().join(',').toStdString();
}

// The where-used line under the released P-1200 A is refused and shown; the tab stays.
TEST(SimpleLinksChangesServer, WhereUsedLineUnderAReleasedParent) {
    ServerChangesScope data;
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    ASSERT_TRUE(serverList(f, "WHEREUSED", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "PARENT_LINKS.FIND_NO"}, "ITEM", kServerItemKeys,
                           {"P-1220", "A"}, "ITEM", "PARENT_LINKS"));
    serverSelect(f, "ITEM.ITEM_KEY", {"P-1200"});
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    f.tab->UnlinkParentChild();
    ASSERT_EQ(serverBoxes().size(), 2);
    EXPECT_TRUE(serverBoxes().at(1).startsWith("The structure of item P-1200 A changes only in a work-in-progress revision"))
        << serverBoxes().at(1).toStdString();
    ASSERT_TRUE(f.list("ITEM", kServerItemKeys, {"P-1220", "A"}));
    EXPECT_EQ(f.column("ITEM.ITEM_KEY"), (QStringList{"P-1200", "P-1000", "P-1000"})) << "the assembly and the pumps above it";
}

// The owner project cannot be withdrawn; another project can, and the workspace is told.
TEST(SimpleLinksChangesServer, ProjectAuthorisations) {
    ServerChangesScope data;
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    ASSERT_TRUE(serverList(f, "PROJECT", "PROJECT", {"PROJECT.PROJECT_ID"}, "ITEM", kServerItemKeys, {"P-1000", "B"}));
    QStringList events;
    QObject::connect(f.tab, &ctlSimpleLinks::ExecuteEvent, f.tab, [&events](const QString& xml) { events << xml; });
    f.tab->FillGrid(simplelinkstest::rowsetXml({{"PROJECT.PROJECT_ID=P100"}}));
    serverSelect(f, "PROJECT.PROJECT_ID", {"P100"});
    f.tab->UnAuthorizeToProject();
    EXPECT_EQ(serverBoxes().mid(1), QStringList{"P-1000 (Item) is owned by the project P100; its authorisation cannot be withdrawn."});
    EXPECT_TRUE(events.isEmpty());

    zyltest::scriptedDialogs().clear();
    ASSERT_TRUE(f.list("ITEM", kServerItemKeys, {"P-1000", "B"}));
    serverSelect(f, "PROJECT.PROJECT_ID", {"P200"});
    f.tab->UnAuthorizeToProject();
    EXPECT_EQ(serverBoxes().size(), 1) << serverBoxes().join('\n').toStdString();
    EXPECT_EQ(events, (QStringList{"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>", "<XML><METHOD>RefreshPropertyPane</METHOD></XML>"}));
    ASSERT_TRUE(f.list("ITEM", kServerItemKeys, {"P-1000", "B"}));
    EXPECT_TRUE(serverColumn(f, "PROJECT.PROJECT_ID").isEmpty());
}

// Attaching to all steps of EO-1: P-1300 C is attached and the tab reloads; the affected
// P-1100 is refused with the fixed message.
TEST(SimpleLinksChangesServer, AttachingToAllSteps) {
    ServerChangesScope data;
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    ASSERT_TRUE(serverList(f, "ITEM", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"}, "EO", {"EO.EO_ID"},
                           {"EO-1"}, "EO", "RELATED_ITEM"));
    serverSelect(f, "ITEM.ITEM_KEY", {"P-1300"});
    f.tab->EoAttachObjAllSteps();
    ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
    EXPECT_TRUE(serverBoxes().isEmpty()) << serverBoxes().join('\n').toStdString();
    EXPECT_EQ(f.column("ITEM.ITEM_KEY"), QStringList{"P-1300"});

    f.tab->FillGrid(simplelinkstest::rowsetXml({{"ITEM.ITEM_KEY=P-1100", "ITEM.REVISION=A", "RELATED_ITEM.LOCK_TYPE="}}));
    serverSelect(f, "ITEM.ITEM_KEY", {"P-1100"});
    f.tab->EoAttachObjAllSteps();
    EXPECT_FALSE(f.tab->isBusy()) << "not reloaded";
    EXPECT_EQ(serverBoxes(), QStringList{"P-1100 A is an affected item of an open modification and cannot be attached to the steps."});
}

// Ben holds his task at step 20 of EO-1: his approval of P-1300 C is kept, that of an item not
// attached to the step is refused and shown; the tab reloads once and tells the task list.
TEST(SimpleLinksChangesServer, StepResponsesOfTheTaskHolder) {
    zyltest::ScriptedDialogsScope dialogs;
    pdmtest::TestServer own;
    QString error;
    ASSERT_TRUE(simplelinkstest::startOwnServer(own, true, &error)) << error.toStdString();
    ChangeRelay relay(&own, own.login("ben", "ben-pw", "P100"));
    TabFixture f;
    f.pane.init(f.tabNode("ITEM", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    f.pane.setParentObject("EO_USER_TASK", {"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID"},
                           {"EO-1", "R-ECO", "20"});
    f.tab->FillGrid(simplelinkstest::rowsetXml({{"ITEM.ITEM_KEY=P-1300", "ITEM.REVISION=C"}, {"ITEM.ITEM_KEY=P-1100", "ITEM.REVISION=A"}}));
    serverSelect(f, "ITEM.ITEM_KEY", {"P-1300", "P-1100"});
    QStringList events;
    QObject::connect(f.tab, &ctlSimpleLinks::ExecuteEvent, f.tab, [&events](const QString& xml) { events << xml; });
    f.tab->ApproveItem();
    simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
    ASSERT_EQ(serverBoxes().size(), 1);
    EXPECT_EQ(serverBoxes().at(0), "Item P-1100 A is not attached to step 20 of EO-1.");
    EXPECT_EQ(events, QStringList{"<XML><METHOD>ObjectApproved</METHOD></XML>"});
    EXPECT_EQ(relay.count("MultiMethodsRequest"), 1);
    EXPECT_EQ(relay.methods().size(), 2) << "the answers and one reload: " << relay.methods().join(',').toStdString();
}
