// The unit picker on the offscreen platform, over a "convert_def.xml" of a temporary
// per-user tree: the unit chosen, the current unit kept on cancel, and no list without
// units.

#include "clsUom.h"
#include "zyluom.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "modEnvironment.h"

#include <QDialog>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a per-user tree of its own in a temporary folder, with three units in the
// definition file.
class UomTest : public ::testing::Test {
protected:
    // G stands second, so a test that asks for it can tell the preselected unit from the first
    // row.
    void SetUp() override {
        zyltest::writeFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("convert_def.xml"),
                           "<CONVERT_DEF><UNITS><UNIT ID=\"KG\" DESCRIPTION=\"Kilogram\"/>"
                           "<UNIT ID=\"G\" DESCRIPTION=\"Gram\" BASE=\"KG\" FACTOR=\"0.001\"/>"
                           "<UNIT ID=\"L\" DESCRIPTION=\"Litre\"/></UNITS></CONVERT_DEF>");
    }
    // Declared before m_appData, which takes its path: members are built in this order and
    // destroyed in reverse, so the folder outlasts the scope that uses it.
    QTemporaryDir m_dir;
    zyltest::AppDataScope m_appData{m_dir.path(), modEnvironment::ResetCache};
};

QListWidget* uomList(QDialog* dialog) { return dialog->findChild<QListWidget*>(QStringLiteral("lstUnits")); }

TEST_F(UomTest, AnswersTheChosenUnitOrTheCurrentOne) {
    clsUom picker;
    QStringList offered;
    QString selected;
    zyltest::whenModalShown([&](QDialog* dialog) {
        QListWidget* list = uomList(dialog);
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->data(Qt::UserRole).toString();
        selected = list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
        // Rows count from 0, so row 2 is "L", and the answer differs from the "G" passed in.
        list->setCurrentRow(2);
        dialog->accept();
    });
    EXPECT_EQ(picker.SelectUOM(QStringLiteral("G")), "L");
    EXPECT_EQ(offered, (QStringList{"KG", "G", "L"}));
    EXPECT_EQ(selected, "G");

    zyltest::whenModalShown([](QDialog* dialog) {
        // Moves to "KG" before cancelling, so the answer "G" shows that the selection was ignored.
        uomList(dialog)->setCurrentRow(0);
        dialog->reject();
    });
    EXPECT_EQ(picker.SelectUOM(QStringLiteral("G")), "G");
}

TEST_F(UomTest, WithoutUnitsNothingIsShownAndReachedByName) {
    // Replaces the fixture's file with text that does not parse, so units() answers an empty list.
    zyltest::writeFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("convert_def.xml"),
                       "not xml");
    clsUom picker;
    EXPECT_EQ(picker.SelectUOM(QStringLiteral("KG")), "KG");  // no dialog: the call returns at once

    // Called a second time by hand to put the valid file back over the broken one.
    SetUp();
    registerZylUomComponent();
    const std::shared_ptr<QObject> byName = zyl::CreateObject(QStringLiteral("zyluom.clsuom"));
    ASSERT_NE(byName, nullptr);
    // Accepts without touching the list, so the answer is the unit that was preselected.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->accept(); });
    EXPECT_EQ(zyl::vbText(zyl::CallByName(byName.get(), QStringLiteral("SelectUOM"), QVariantList{QStringLiteral("KG")})),
              "KG");
    // Removes the name again, so the registration ends with this test.
    zyl::unregisterComponent(QStringLiteral("zyluom.clsUom"));
}

}  // namespace
