// The attributes of related objects: the tab's Display and Update through clsAttrsWrapper,
// with a fake of the attributes dialog, and the multi-object update for real against the
// server (anna in P100).
#include "ctlSimpleLinks.h"

#include "clsAttrsWrapper.h"

#include "FakeAttributesDialog.h"
#include "SimpleLinksTabTestSupport.h"

#include "FlexGrid.h"

#include "Dialogs.h"
#include "Variant.h"

#include <gtest/gtest.h>

using simplelinkstest::FakeAttributesDialog;
using simplelinkstest::RecordingRequestBuilder;
using simplelinkstest::TabFixture;
using simplelinkstest::rowsetXml;

namespace {

const QStringList kAttrsItemColumns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                                    QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("ITEM.STATUS")};

// A tab of items with the rows given ("key", "revision", "name", "status" each).
void attrsFillItems(TabFixture& f, const QList<QStringList>& rows) {
    f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("ITEM"), kAttrsItemColumns));
    f.pane.setParentObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")},
                           {QStringLiteral("D-100"), QStringLiteral("A")});
    f.pane.refresh();  // hands the wrapper its type and grid (the answer is not waited for)
    simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
    QList<QStringList> rowset;
    for (const QStringList& r : rows)
        rowset << QStringList{"ITEM.ITEM_KEY=" + r.at(0), "ITEM.REVISION=" + r.at(1), "ITEM.ITEM_NAME=" + r.at(2),
                              "ITEM.STATUS=" + r.at(3)};
    f.tab->FillGrid(rowsetXml(rowset));
}

QVariant attrsGridData(const QList<QPair<QString, QVariant>>& rows) {
    zyl::VbArray data = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
    for (int i = 0; i < rows.size(); ++i) {
        data.set(i, 0, rows.at(i).first);
        data.set(i, 1, rows.at(i).second);
    }
    return zyl::vbArray(data);
}

QString attrsNameOnServer(ctlSimpleLinks* tab, const QString& key, const QString& revision) {
    const QVariant values = tab->sendQueryAll(
        QStringLiteral("ITEM"), zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_NAME", "ITEM.NO_SUCH_FIELD"})),
        zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"})),
        zyl::vbArray(zyl::VbArray::fromStrings({key, revision})));
    return zyl::IsArray(values) ? zyl::vbText(zyl::toArray(values).at(0)) : QStringLiteral("<nothing>");
}

}  // namespace

// Display and the single-object update hand the dialog the type, the mode, the flag, the
// current row's keys, six left-out arguments, Comm and Host.
TEST(SimpleLinksAttrs, DisplayAndUpdateOfTheCurrentRow) {
    zyltest::ScriptedDialogsScope dialogs;
    FakeAttributesDialog dialog;
    TabFixture f;
    attrsFillItems(f, {{"P-1100", "A", "Motor unit", "RELEASED"}, {"P-1200", "A", "Pump housing", "RELEASED"}});
    f.tab->grid()->setRow(2);
    f.tab->grid()->setIsSelected(2, true);
    f.tab->Display();
    ASSERT_EQ(dialog.calls.size(), 1);
    const QVariantList& shown = dialog.calls.at(0).args;
    ASSERT_EQ(shown.size(), 13);
    EXPECT_EQ(zyl::vbText(shown.at(0)), "ITEM");
    EXPECT_EQ(zyl::CInt(shown.at(1)), 3);
    EXPECT_TRUE(zyl::IsMissing(shown.at(2)));
    EXPECT_EQ(zyl::toArray(shown.at(3)).toStringList(), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(zyl::toArray(shown.at(4)).toStringList(), (QStringList{"P-1200", "A"}));
    for (int i = 5; i <= 10; ++i) EXPECT_TRUE(zyl::IsMissing(shown.at(i))) << i;
    EXPECT_EQ(zyl::toObject(shown.at(11)), f.tab->Comm());
    EXPECT_EQ(zyl::toObject(shown.at(12)), &f.testHost);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // The history display passes five arguments only.
    dialog.calls.clear();
    f.tab->attrsWrapper()->Display2History(QStringLiteral("ITEM"), zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY"})),
                                           zyl::vbArray(zyl::VbArray::fromStrings({"P-1000"})));
    ASSERT_EQ(dialog.calls.size(), 1);
    EXPECT_EQ(dialog.calls.at(0).args.size(), 5);

    // An update the user cancels changes nothing and raises nothing; one that changed the
    // object reloads the tab and tells the workspace.
    for (bool changed : {false, true}) {
        dialog.calls.clear();
        f.pane.clearEvents();
        dialog.answer = changed;
        f.tab->Update();
        ASSERT_EQ(dialog.calls.size(), 1);
        EXPECT_EQ(zyl::CInt(dialog.calls.at(0).args.at(1)), 2);
        EXPECT_EQ(zyl::vbText(dialog.calls.at(0).args.at(2)), "UI_ENABLED_UPDATE");
        EXPECT_EQ(f.pane.events(), changed ? QStringList{"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>"} : QStringList{});
        EXPECT_EQ(f.tab->isBusy(), changed);
        simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
    }
}

// The values to update: the attributes given a value, escapes undone once; "" when none.
TEST(SimpleLinksAttrs, ValuesToUpdate) {
    QVariant result = QStringLiteral("untouched");
    clsAttrsWrapper::SetArrValuesToUpdate(result, QVariant());
    EXPECT_EQ(zyl::vbText(result), "untouched");
    clsAttrsWrapper::SetArrValuesToUpdate(
        result, attrsGridData({{"ITEM.ITEM_NAME", QVariant()}, {"ITEM.UNIT", QStringLiteral("1 &lt; 2")}, {"ITEM.GENERIC", QVariant()}}));
    ASSERT_TRUE(zyl::IsArray(result));
    const zyl::VbArray rows = zyl::toArray(result);
    ASSERT_EQ(rows.ubound(1), 0);
    EXPECT_EQ(zyl::vbText(rows.at(0, 0)), "ITEM.UNIT");
    EXPECT_EQ(zyl::vbText(rows.at(0, 1)), "1 < 2");
    clsAttrsWrapper::SetArrValuesToUpdate(result, attrsGridData({{"ITEM.ITEM_NAME", QVariant()}}));
    EXPECT_EQ(result, QVariant(QString()));
}

// Several rows: released rows are refused in one box with the singular or plural caption;
// the others are updated on the server in one request, each method named by its keys; a
// value with markup reaches the server unchanged; arrGridData is emptied.
TEST(SimpleLinksAttrs, SeveralRowsAreUpdatedOnTheServer) {
    {
        SCOPED_TRACE("one of two released");
        zyltest::ScriptedDialogsScope dialogs;
        FakeAttributesDialog dialog;
        dialog.plannedGridData = attrsGridData({{"ITEM.ITEM_NAME", QStringLiteral("Pump 1 &lt; 2")}});
        TabFixture f;
        RecordingRequestBuilder builder;
        f.testHost.setObjRequest(&builder);
        attrsFillItems(f, {{"P-1000", "B", "Centrifugal pump assembly", "UNDEFINED"}, {"P-1100", "A", "Motor unit", "RELEASED"}});
        f.tab->grid()->setRow(1);
        f.tab->grid()->setIsSelected(1, true);
        f.tab->grid()->setIsSelected(2, true);
        builder.clear();
        f.pane.clearEvents();
        f.tab->Update();
        ASSERT_EQ(dialog.calls.size(), 1);
        EXPECT_EQ(dialog.calls.at(0).member, "ShowByData");
        // One object's method in the carrier (then the tab's reload).
        EXPECT_EQ(builder.methods.mid(0, 2), (QStringList{"UpdateCollectionObjectsWC", "MultiMethodsRequest"}));
        ASSERT_FALSE(builder.params.isEmpty());
        EXPECT_EQ(builder.params.first().count(QStringLiteral("&lt;Name&gt;UpdateCollectionObjectsWC&lt;/Name&gt;")), 1);
        EXPECT_TRUE(builder.params.first().contains(QStringLiteral("&lt;MethodID&gt;ID=P-1000, REV=B&lt;/MethodID&gt;")))
            << builder.params.first().toStdString();
        // The value escaped once by the builder, the body once more as a whole.
        EXPECT_TRUE(builder.params.first().contains(QStringLiteral("&lt;ITEM.ITEM_NAME&gt;Pump 1 &amp;lt; 2&lt;/ITEM.ITEM_NAME&gt;")))
            << builder.params.first().toStdString();
        const auto& records = zyltest::scriptedDialogs().records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_TRUE(records.at(0).text.contains(QStringLiteral("(Item): P-1100 A"))) << records.at(0).text.toStdString();
        EXPECT_EQ(records.at(0).title, "Item not updated");
        EXPECT_EQ(zyl::vbText(dialog.arrGridData()), "");
        EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>"});
        EXPECT_EQ(attrsNameOnServer(f.tab, QStringLiteral("P-1000"), QStringLiteral("B")), "Pump 1 < 2");
        simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
        f.testHost.setObjRequest(nullptr);
    }
    {
        SCOPED_TRACE("all released");
        zyltest::ScriptedDialogsScope dialogs;
        FakeAttributesDialog dialog;
        dialog.plannedGridData = attrsGridData({{"ITEM.ITEM_NAME", QStringLiteral("x")}});
        TabFixture f;
        RecordingRequestBuilder builder;
        f.testHost.setObjRequest(&builder);
        attrsFillItems(f, {{"P-1100", "A", "Motor unit", "RELEASED"}, {"P-1200", "A", "Pump housing", "RELEASED"}});
        f.tab->grid()->setRow(1);
        f.tab->grid()->setIsSelected(1, true);
        f.tab->grid()->setIsSelected(2, true);
        builder.clear();
        f.pane.clearEvents();
        f.tab->Update();
        EXPECT_TRUE(builder.methods.isEmpty());
        const auto& records = zyltest::scriptedDialogs().records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_TRUE(records.at(0).text.contains(QStringLiteral("(Items): P-1100 A, P-1200 A"))) << records.at(0).text.toStdString();
        EXPECT_TRUE(f.pane.events().isEmpty());
        EXPECT_EQ(zyl::vbText(dialog.arrGridData()), "");
        f.testHost.setObjRequest(nullptr);
    }
}

// Two objects updated together on the server, both changed; one the server refuses is shown
// once and the other still changes.
TEST(SimpleLinksAttrs, TheServerJudgesEachObject) {
    zyltest::ScriptedDialogsScope dialogs;
    FakeAttributesDialog dialog;
    dialog.plannedGridData = attrsGridData({{"ITEM.ITEM_NAME", QStringLiteral("Renamed together")}});
    TabFixture f;
    // P-1100 A is released on the server although the row says otherwise (another user
    // released it since the listing).
    attrsFillItems(f, {{"P-1000", "B", "Centrifugal pump assembly", "UNDEFINED"}, {"P-1100", "A", "Motor unit", "UNDEFINED"}});
    f.tab->grid()->setRow(1);
    f.tab->grid()->setIsSelected(1, true);
    f.tab->grid()->setIsSelected(2, true);
    f.tab->Update();
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.at(0).text.contains(QStringLiteral("E-000405"))) << records.at(0).text.toStdString();
    EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>"});
    EXPECT_EQ(attrsNameOnServer(f.tab, QStringLiteral("P-1000"), QStringLiteral("B")), "Renamed together");
    EXPECT_EQ(attrsNameOnServer(f.tab, QStringLiteral("P-1100"), QStringLiteral("A")), "Motor unit");
    simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
}
