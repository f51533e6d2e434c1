// The unit editor on the offscreen platform: the three texts shown and written back on OK,
// left on Cancel, and the call by name with its by-reference arguments.

#include "clsUnitEdit.h"
#include "zyluniteditor.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Answers null for a name the form does not have, and the tests use the result unchecked, so the
// names must match those ShowComplexUnit sets.
QLineEdit* ueField(QDialog* dialog, const char* name) { return dialog->findChild<QLineEdit*>(QLatin1String(name)); }

TEST(UnitEditTest, AcceptedTextsComeBackCancelledOnesStay) {
    clsUnitEdit editor;
    QString value = QStringLiteral("7.8"), unit1 = QStringLiteral("KG"), unit2 = QStringLiteral("L");
    QString title;
    QStringList shown;
    // Set up before the call, because ShowComplexUnit blocks until its dialog is closed; this
    // handler is what closes it.
    zyltest::whenModalShown([&](QDialog* dialog) {
        title = dialog->windowTitle();
        shown = {ueField(dialog, "txtValue")->text(), ueField(dialog, "txtUnit1")->text(), ueField(dialog, "txtUnit2")->text()};
        ueField(dialog, "txtValue")->setText(QStringLiteral("7.85"));
        ueField(dialog, "txtUnit2")->setText(QStringLiteral("ML"));
        dialog->accept();
    });
    EXPECT_TRUE(editor.ShowComplexUnit(value, QStringLiteral("Density"), unit1, unit2));
    EXPECT_EQ(title, "Density");
    EXPECT_EQ(shown, (QStringList{"7.8", "KG", "L"}));
    // The unit that was not edited comes back as it went in, beside the two changed texts.
    EXPECT_EQ((QStringList{value, unit1, unit2}), (QStringList{"7.85", "KG", "ML"}));

    zyltest::whenModalShown([](QDialog* dialog) {
        ueField(dialog, "txtValue")->setText(QStringLiteral("0"));
        dialog->reject();
    });
    // The "0" typed before the cancel is dropped, and the 7.85 of the first round stays.
    EXPECT_FALSE(editor.ShowComplexUnit(value, QStringLiteral("Density"), unit1, unit2));
    EXPECT_EQ(value, "7.85");
}

TEST(UnitEditTest, ReachedByNameWithItsTextsByReference) {
    registerZylUnitEditorComponent();
    // The name is in lower case here although it was registered in mixed case, so the look-up must
    // ignore case.
    const std::shared_ptr<QObject> editor = zyl::CreateObject(QStringLiteral("zyluniteditor.iclsunitedit"));
    ASSERT_NE(editor, nullptr);
    // The order is that of the parameters: value, caption, first unit, second unit. Index 2 is
    // therefore the unit that the handler changes to "G" and the test reads back from the list.
    QVariantList args{QStringLiteral("1"), QStringLiteral("Density"), QStringLiteral("KG"), QStringLiteral("L")};
    zyltest::whenModalShown([](QDialog* dialog) {
        ueField(dialog, "txtUnit1")->setText(QStringLiteral("G"));
        dialog->accept();
    });
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(editor.get(), QStringLiteral("ShowComplexUnit"), args)));
    EXPECT_EQ(zyl::vbText(args.at(2)), "G");
    // Takes the registration back so that it does not outlast this test.
    zyl::unregisterComponent(QStringLiteral("zyluniteditor.IclsUnitEdit"));
}

}  // namespace
