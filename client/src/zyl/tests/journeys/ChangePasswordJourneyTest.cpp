// Journey: anna changes her password. Tools > Change Password...: a confirmation that differs
// and a mistyped old password are each refused in the dialog with a sentence, which stays
// open; the right ones change the password on the server ("Your password has been changed.").
// After File > Disconnect, File > Connect... takes the new password; the old one no longer opens
// a session.

#include "JourneySupport.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace journeys {

namespace {

// The user types the three passwords into the dialog (each field emptied first) and presses OK;
// the sentence the dialog shows afterwards (empty when it closed without one).
QString tryPasswords(QDialog* dialog, const QString& oldPassword, const QString& newPassword, const QString& confirmation) {
    const QList<QPair<QString, QString>> fields{{QStringLiteral("txtOldPassword"), oldPassword},
                                                {QStringLiteral("txtNewPassword"), newPassword},
                                                {QStringLiteral("txtConfirmPassword"), confirmation}};
    for (const auto& [name, text] : fields) {
        auto* field = dialog->findChild<QLineEdit*>(name);
        if (!field) return QStringLiteral("(no field %1)").arg(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    QTest::keyClick(dialog, Qt::Key_Return);
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
    return dialog->isVisible() && message && message->isVisible() ? message->text() : QString();
}

}  // namespace

TEST_F(Journey, ChangePasswordRefusesMistakesAndTheNewOneOpensTheNextSession) {
    ASSERT_TRUE(startAsAnna());

    step("Tools > Change Password...: a confirmation that differs, a wrong old password, then the right ones");
    QStringList refusals;
    bool closed = false;
    onDialog(QStringLiteral("frmPassword"), [&](QDialog* dialog) {
        refusals << tryPasswords(dialog, QStringLiteral("anna-pw"), QStringLiteral("Sommer-2026"), QStringLiteral("Sommer-2025"));
        refusals << tryPasswords(dialog, QStringLiteral("anna-pw-typo"), QStringLiteral("Sommer-2026"), QStringLiteral("Sommer-2026"));
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after a refusal";
        tryPasswords(dialog, QStringLiteral("anna-pw"), QStringLiteral("Sommer-2026"), QStringLiteral("Sommer-2026"));
        closed = !dialog->isVisible();
    });
    expectBox(QStringLiteral("Your password has been changed."));
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Change Password...")}), QStringLiteral("Tools > Change Password..."));
    step("the password changed");
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_EQ(refusals.at(0), "The new password and its confirmation differ.");
    EXPECT_FALSE(refusals.at(1).isEmpty()) << "a wrong old password is refused with a sentence";
    EXPECT_FALSE(refusals.at(1).contains(QStringLiteral("Sommer"))) << refusals.at(1).toStdString();
    EXPECT_TRUE(closed) << "the right passwords close the dialog";
    EXPECT_FALSE(server().login(QStringLiteral("anna"), QStringLiteral("Sommer-2026"), QStringLiteral("P100")).isEmpty())
        << "the server takes the new password";
    EXPECT_TRUE(server().login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100")).isEmpty())
        << "and no longer the old one";

    step("File > Disconnect, File > Connect... with the new password");
    activateMainWindow();
    click(mainTool({QStringLiteral("File"), QStringLiteral("Disconnect")}), QStringLiteral("File > Disconnect"));
    ASSERT_TRUE(waitFor([&] { return mainTool({QStringLiteral("File"), QStringLiteral("Connect...")})->isEnabled(); }, 5000));
    onDialog(QStringLiteral("frmLogin"), [](QDialog* dialog) {
        typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("Sommer-2026"), QStringLiteral("P100"));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Connect...")}), QStringLiteral("File > Connect..."));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyUser")) == QLatin1String("anna"); }, 10000))
        << "the status bar: " << statusPanel(QStringLiteral("keyUser")).toStdString();
    EXPECT_TRUE(mainTool({QStringLiteral("File"), QStringLiteral("Disconnect")})->isEnabled()) << "connected again";
    savePictures(QStringLiteral("-connected-again"));
}

}  // namespace journeys
