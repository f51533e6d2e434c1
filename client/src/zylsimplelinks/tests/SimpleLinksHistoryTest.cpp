// The history tabs end to end against the sample data of the loopback server: the vault,
// roll-up and ERP histories of P-1000 listed, and the history row's commands (revisions and
// the engineering order) opening what the listed rows name.
#include "ctlSimpleLinks.h"

#include "SimpleLinksTabTestSupport.h"

#include "FlexGrid.h"

#include "Dialogs.h"
#include "Variant.h"

#include <gtest/gtest.h>

using simplelinkstest::TabFixture;

namespace {

// These names pair by position with the values P-1000 and B that both tests pass to list().
const QStringList kHistoryItemKeys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};

// Builds the whole call the test host should have recorded when a command opens a workspace. It is
// compared as one string, so the spaces around the equals signs, the order of the keys and the
// empty elements all count. Without mode and date their elements are still written, but empty.
// Values are inserted as they are, which suits the plain keys used here.
QString historyOpenInfo(const QString& type, const QString& objectType, const QList<QPair<QString, QString>>& keys,
                        const QString& mode = QString(), const QString& date = QString()) {
    QString object = QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"") +
                     objectType + QStringLiteral("\" /> <KEYS>");
    for (const auto& [name, value] : keys)
        object += QLatin1Char('<') + name + QStringLiteral(" Value = \"") + value + QStringLiteral("\" />");
    object += QStringLiteral("</KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>");
    return QStringLiteral("AddWorkspace|<ZYL_WORKSPACE_INFO><TYPE>") + type + QStringLiteral("</TYPE><WORKSPACE_MODE>") +
           mode + QStringLiteral("</WORKSPACE_MODE><EFFECTIVITY_DATE>") + date +
           QStringLiteral("</EFFECTIVITY_DATE><EFFECTIVITY_FROM></EFFECTIVITY_FROM><EFFECTIVITY_THRU></EFFECTIVITY_THRU>"
                          "<ROOT_OBJECTS>") +
           object + QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// Setting the current row and the range end is not enough, because the rows carry selection flags
// of their own. The loop sets the flag of the wanted row and clears the others, so that a row
// chosen for an earlier case does not stay selected. It starts at FixedRows() and so leaves the
// header out.
void historySelectRow(ctlSimpleLinks* tab, int row) {
    zyl::FlexGrid* grid = tab->grid();
    grid->setRow(row);
    grid->setRowSel(row);
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) grid->setIsSelected(r, r == row);
}

}  // namespace

TEST(SimpleLinksHistory, TheVaultHistoryOfAnItemAndItsRowCommands) {
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    const QString h = QStringLiteral("ITEM_VAULT_HISTORY.");
    // The item's keys are given to the pane before init, so that they are there when the tab is
    // built.
    f.pane.setParams(TabFixture::params(QString(), QString(), {"ITEM.ITEM_KEY", "P-1000", "ITEM.REVISION", "B"}));
    f.pane.init(f.tabNode(QStringLiteral("HISTORY"), QStringLiteral("ITEM"),
                          {h + "ACTION", h + "CHECK_TYPE", h + "USER_NAME", h + "ACTION_DATE", h + "REVISION_FROM",
                           h + "REVISION_TO", h + "EO_ID", h + "COMMENTS"},
                          QString(), QStringLiteral("ITEM_VAULT_HISTORY")));
    // The row commands below need real rows, so a listing that fails ends the test here.
    ASSERT_TRUE(f.list(QStringLiteral("ITEM"), kHistoryItemKeys, {"P-1000", "B"}));
    // This order fixes the row numbers used below: row 1 is the check-out, row 2 the release and
    // row 3 the creation.
    EXPECT_EQ(f.column(h + "ACTION"), QStringList({"CHECK_OUT", "RELEASE", "CREATE"})) << "newest first";
    EXPECT_EQ(f.column(h + "CHECK_TYPE"), QStringList({"CHECK_OUT", "RELEASE", ""}));
    EXPECT_EQ(f.column(h + "ACTION_DATE"), QStringList({"15 Feb 2024", "1 Jan 2024", "1 Oct 2023"})) << "shown as dates";
    EXPECT_EQ(f.column(h + "REVISION_FROM"), QStringList({"A", "A", ""}));
    EXPECT_EQ(f.column(h + "REVISION_TO"), QStringList({"B", "A", "A"}));
    EXPECT_EQ(f.column(h + "EO_ID"), QStringList({"", "EO-6", ""}));
    // No box may have come up so far; the count of one box at the end of the test relies on it.
    ASSERT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    const QList<QPair<QString, QString>> revA{{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "A"}};
    const QList<QPair<QString, QString>> revB{{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}};
    // A case selects the row, runs the command by its name and expects exactly one recorded call.
    struct Case {
        int row;
        const char* command;
        QString expected;
    };
    // The check-out row: from A (under change: released, its effective-from date) to B (not
    // released: work in progress with B's empty effective-from date); the release row names
    // its order.
    const std::vector<Case> cases = {
        {1, "OpenRevFromStr", historyOpenInfo("ITEM_STRUCTURE", "ITEM", revA, "Released", "01/01/2024")},
        {1, "OpenRevToStr", historyOpenInfo("ITEM_STRUCTURE", "ITEM", revB, "Work-in-progress", "")},
        {1, "OpenRevToCol", historyOpenInfo("ITEM_COLLECTION", "ITEM", revB)},
        {2, "OpenRevFromCol", historyOpenInfo("ITEM_COLLECTION", "ITEM", revA)},
        {2, "OpenEO", historyOpenInfo("EO_COLLECTION", "EO", {{"EO.EO_ID", "EO-6"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " row " + std::to_string(c.row));
        // The calls of the case before are dropped, so that the comparison below covers this
        // command alone.
        f.testHost.clearCalls();
        historySelectRow(f.tab, c.row);
        // The command is called by name through Qt's meta-object system, so it has to stay a slot
        // or an invokable method. For a name that is not found nothing runs, no call is recorded,
        // and the comparison below fails.
        QMetaObject::invokeMethod(f.tab, c.command);
        EXPECT_EQ(f.testHost.calls(), QStringList{c.expected});
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // The check-out row names no order: the box with its check type, nothing opened.
    f.testHost.clearCalls();
    historySelectRow(f.tab, 1);
    f.tab->OpenEO();
    // EO_ID is empty in row 1, where row 2 holds EO-6. The command must stop before it opens a
    // workspace with an empty key.
    EXPECT_TRUE(f.testHost.calls().isEmpty());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).text.contains(QStringLiteral("CHECK_OUT")))
        << zyltest::scriptedDialogs().records().at(0).text.toStdString();
}

TEST(SimpleLinksHistory, RollupAndErpHistoriesOfAnItem) {
    zyltest::ScriptedDialogsScope dialogs;
    // A case lists one history with the given columns and compares the values of a single one,
    // named by checked, from the first row down.
    struct Case {
        const char* element;
        QStringList columns;
        QString checked;
        QStringList expected;
    };
    // Each history is listed with two sets of columns, so a value has to be found by its column's
    // name and not by a fixed position: ROLLUP_HISTORY.VALUE is the fourth column in one set and
    // the second in the other. The two roll-up rows are COST with 380.00 and WEIGHT with 42.5.
    const std::vector<Case> cases = {
        {"ROLLUP_HISTORY",
         {"ROLLUP_HISTORY.CALC_DATE", "ROLLUP_HISTORY.USER_NAME", "ROLLUP_HISTORY.KIND", "ROLLUP_HISTORY.VALUE"},
         "ROLLUP_HISTORY.KIND",
         {"COST", "WEIGHT"}},
        {"ROLLUP_HISTORY", {"ROLLUP_HISTORY.KIND", "ROLLUP_HISTORY.VALUE"}, "ROLLUP_HISTORY.VALUE", {"380.00", "42.5"}},
        {"SEND_HISTORY",
         {"ERP_HISTORY.SEND_DATE", "ERP_HISTORY.USER_NAME", "ERP_HISTORY.MODE", "ERP_HISTORY.PROJECT_NAME",
          "ERP_HISTORY.STATUS"},
         "ERP_HISTORY.SEND_DATE",
         {"1 Feb 2024"}},
        {"SEND_HISTORY", {"ERP_HISTORY.USER_NAME", "ERP_HISTORY.STATUS"}, "ERP_HISTORY.STATUS", {"OK"}},
    };
    for (const Case& c : cases) {
        // The inner brackets make a std::string first; two plain character pointers could not be
        // added.
        SCOPED_TRACE(c.element + (" " + c.checked.toStdString()));
        TabFixture f;
        f.pane.setParams(TabFixture::params());
        f.pane.init(f.tabNode(QString::fromLatin1(c.element), QStringLiteral("ITEM"), c.columns));
        // The key and revision asked for are the same in each case; only the kind of tab and its
        // columns change.
        ASSERT_TRUE(f.list(QStringLiteral("ITEM"), kHistoryItemKeys, {"P-1000", "B"}));
        EXPECT_EQ(f.column(c.checked), c.expected);
    }
    // One scope of dialogs spans all four cases, so a box in any of them shows up here.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}
