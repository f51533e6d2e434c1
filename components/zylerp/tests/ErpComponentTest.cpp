// The ERP component's request fragments and the sends it refuses without asking the user.

#include "clserp.h"

#include "Collection.h"
#include "TestSupport.h"
#include "Variant.h"

#include <gtest/gtest.h>

namespace {

using zylerp::clserp;

// Each inner list is one field: its name, then one value per object. The width comes from the
// first row, so the list must not be empty and no row may be longer than the first.
QVariant erpTable(const QList<QStringList>& rows) {
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, int(rows.first().size()) - 1);
    for (int f = 0; f < rows.size(); ++f)
        for (int c = 0; c < rows[f].size(); ++c) table.set(f, c, rows[f][c]);
    return zyl::vbArray(table);
}

}  // namespace

TEST(ErpComponent, ModesAndFragments) {
    // The position in the list is the mode number, so the empty texts at both ends check 0 and 5
    // as unknown modes.
    const QStringList modes{"", "SEND2ERP", "SendToIndProjForSelWBS", "SendToIndProjForSelProjItem", "SendGenericStructure", ""};
    for (int i = 0; i < modes.size(); ++i) EXPECT_EQ(clserp::modeText(i), modes[i]) << i;

    // The third name contains a space and angle brackets and must be missing from both objects
    // below, while "R&D <1>" must come out encoded exactly once.
    const QVariant fields = erpTable({{"ITEM.ITEM_KEY", "P-1100", "R&D <1>"},
                                      {"ITEM.REVISION", "A", "B"},
                                      {"bad name<x>", "1", "2"}});
    EXPECT_EQ(clserp::objectsFragment("ITEM", fields),
              "<OBJECTS><IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
              "</IN_OBJECT><IN_OBJECT0 ID=\"ITEM\"><ITEM.ITEM_KEY>R&amp;D &lt;1&gt;</ITEM.ITEM_KEY>"
              "<ITEM.REVISION>B</ITEM.REVISION></IN_OBJECT0></OBJECTS>");
    EXPECT_EQ(clserp::paramsFragment("SEND2ERP", "P&1"),
              "<PARAMS><MODE>SEND2ERP</MODE><PROJECT_NAME>P&amp;1</PROJECT_NAME></PARAMS>");
}

TEST(ErpComponent, NothingToSendShowsNothing) {
    // Must be in place before the calls, because the last check reads what it recorded.
    zyltest::ScriptedDialogsScope dialogs;
    clserp erp;
    zyl::Collection params;
    params.Add(erpTable({{"ITEM.ITEM_KEY"}}), "FIELDS");  // no object column
    params.Add(QString(), "PROJECT_NAME");
    params.Add(true, "WITH_LOGIC");
    params.Add(QStringLiteral("ITEM"), "OBJECT_TYPE");
    QVariant coll = zyl::vbCollection(params);
    EXPECT_FALSE(erp.SendToERP(1, coll));
    QVariant unknownMode = zyl::vbCollection(params);
    // Mode 9 has no text, so this call ends at the first check, before the table's columns are
    // looked at.
    EXPECT_FALSE(erp.SendToERP(9, unknownMode));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}
