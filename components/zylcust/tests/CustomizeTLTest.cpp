// The column customiser of a grid on a document without the columns asked for: it says so
// and changes nothing.

#include "CustomizeTL.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class CustomizeTLTest : public ::testing::Test {
protected:
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(CustomizeTLTest, ColumnsThatAreNotThereAreSaidSoAndNothingChanges) {
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<SPACE><COMPONENTS><MAIN><GRID_COLS ID=\"MAIN\"/></MAIN></COMPONENTS></SPACE>")));
    const QString before = doc.xml();
    CustomizeTL dialog;
    dialog.setXmlDomDoc(QVariant::fromValue(doc));
    dialog.Show(QStringLiteral("//SPACE/COMPONENTS/MAIN/ITEM/GRID_COLS"), QString());
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, "There are no columns to customize here.");
    EXPECT_EQ(boxes.at(0).title, "Customize columns");
    EXPECT_FALSE(dialog.ChangeMade());
    EXPECT_EQ(dialog.XmlDomDoc().value<zyl::XmlDocument>().xml(), before);
}

}  // namespace
