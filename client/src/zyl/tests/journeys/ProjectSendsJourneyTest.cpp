// Journeys: the Send menu's project and production sends. As the server's preferences are
// shipped (no project integration, no generic-structure integration) the sends to a project's
// work-breakdown element or item and of a generic structure are not offered. With both
// integrations on (the server's preferences changed for the journey): a released
// work-breakdown element is sent to the project for the WBS, shown in the send window with its
// mode and recorded with the project; as a project item it is refused (a part is sent as one);
// a released generic assembly's structure is sent; an element still in work is refused with
// the reason. "Send to the project" and "Send the generic item to production" have no send of
// their own and are never offered.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

namespace journeys {

namespace {

// Presses the shown button of that caption inside the window, as the user clicks it.
void sendsPressButton(QWidget* window, const QString& caption) {
    // Goes through the buttons at every depth of the window and presses the first visible match
    // only; a hidden button with the same caption is passed over.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && plainCaption(button->text()) == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    // Records a failure without leaving the caller, so the test goes on to its own checks after a
    // missing button.
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// Names the tree column in which a row is found and also the key by which the server's send
// history is asked.
const QString kSendKey = QStringLiteral("ITEM.ITEM_KEY");

// The mode the send window says it sends as ("Send as: ..."); OK pressed.
std::function<void(QDialog*)> sendsConfirm(QString* mode) {
    // The act keeps only the address of the string and fills it when the window shows, so the
    // caller's variable must outlive the send.
    return [mode](QDialog* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblMode"));
        ASSERT_TRUE(label);
        *mode = label->text();
        // Pressed last, because the label has to be read while the window is still open.
        sendsPressButton(dialog, QStringLiteral("OK"));
    };
}

}  // namespace

// The server's preferences with the project and the generic-structure integrations on: the
// shipped preferences file with the two values changed, stored on the server as its download.
class ProjectSendsJourney : public Journey {
protected:
    // A fixture's constructor runs before SetUp and the test body, so the changed preferences are
    // in place before startAsAnna(). ASSERT cannot be used in a constructor, hence the plain
    // returns: if a step fails, nothing is added to the data and the test's own checks on the tips
    // and sends fail instead.
    ProjectSendsJourney() {
        QFile shipped(QStringLiteral(ZYL_SOURCE_DIR "/data/KvoPLM/config/download/prefs.xml"));
        if (!shipped.open(QIODevice::ReadOnly)) return;
        QByteArray text = shipped.readAll();
        // Name and value are matched together, so other preferences set to NO stay as they are.
        // The match is literal: if the shipped file changes the order or spacing of these
        // attributes, replace() finds nothing and leaves the text as it was, without an error.
        text.replace("PREF_NAME=\"TP_PROJECT\" PREF_VALUE=\"NO\"", "PREF_NAME=\"TP_PROJECT\" PREF_VALUE=\"YES\"");
        text.replace("PREF_NAME=\"INTEGRATION_TO_PCF\" PREF_VALUE=\"NO\"", "PREF_NAME=\"INTEGRATION_TO_PCF\" PREF_VALUE=\"YES\"");
        QSaveFile changed(m_downloads.filePath(QStringLiteral("prefs.xml")));
        // A short write counts as a failure too. QSaveFile puts prefs.xml in place only at
        // commit(), so the folder holds either the whole file or none.
        if (!changed.open(QIODevice::WriteOnly) || changed.write(text) != text.size() || !changed.commit()) return;
        // Reached only once the file is committed, so the data never names a folder without
        // preferences in it.
        addToData("<DOWNLOADS DIR=\"" + m_downloads.path().toUtf8() + "\"/>");
    }

private:
    // Removed together with the fixture, so the folder lasts through the whole test, TearDown
    // included.
    QTemporaryDir m_downloads;
};

// Two forms of "not offered" are told apart: three entries must be absent or hidden, while two
// must be present but disabled, with a tip giving the reason. Nothing is sent, so no history is
// read.
TEST_F(Journey, ProjectSendsAreNotOfferedWithoutTheirIntegrations) {
    ASSERT_TRUE(startAsAnna());
    step("shipped preferences: an item collection on W-02; the Send menu offers none of the project sends");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("W-02"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, kSendKey, QStringLiteral("W-02")), kSendKey);
    ASSERT_TRUE(openMenu(workspaceTool(workspace, {QStringLiteral("Send")})));
    for (const char* entry : {"Send to the project for the project item", "Send to the project for the WBS", "Send the generic structure"}) {
        QAction* action = workspaceTool(workspace, {QStringLiteral("Send"), QString::fromLatin1(entry)});
        // A missing action and a hidden one both count as not offered.
        EXPECT_TRUE(!action || !action->isVisible()) << entry;
    }
    const QList<QPair<const char*, QString>> sendsNothing{
        {"Send to the project", QStringLiteral("Send to the project: the project integration is not set up in this installation")},
        {"Send the generic item to production",
         QStringLiteral("Send the generic item to production: the production integration is not set up in this installation")}};
    for (const auto& [entry, why] : sendsNothing) {
        QAction* action = workspaceTool(workspace, {QStringLiteral("Send"), QString::fromLatin1(entry)});
        // Unlike the entries above, these must exist; the ASSERT also keeps the next lines from
        // using a null action.
        ASSERT_TRUE(action) << entry;
        EXPECT_FALSE(action->isEnabled()) << entry << ": offered, but it sends nothing";
        EXPECT_EQ(action->toolTip(), why) << "its tip says why";
    }
}

// One workspace is used throughout, and rows are added to it as the steps need them. Each send
// follows the same order: choose the row, register the answer to the window or box, open the menu,
// click the entry, then compare the history on the server. The steps build on each other, since
// the refusal on W-02 counts on the one line left by the send before it.
TEST_F(ProjectSendsJourney, ProjectAndGenericStructureSendsWithTheIntegrationsOn) {
    ASSERT_TRUE(startAsAnna());
    step("Both integrations on: an item collection on the released element W-02");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("W-02"));
    ASSERT_TRUE(workspace.isValid());
    const auto choose = [&](const QString& key) {
        clickCell(workspace.tree, findRow(workspace.tree, kSendKey, key), kSendKey);
    };
    // Asks the server afresh at each call. A line reads "mode | project", such as
    // "SendToIndProjForSelWBS | P100"; without a project the part after the bar is empty. Only
    // revision A of the key is looked at.
    const auto sends = [&](const QString& key) {
        return historyLines(server(), QStringLiteral("QuerySendToErpHistory"), QStringLiteral("ITEM"),
                            {{kSendKey, key}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                            {QStringLiteral("ERP_HISTORY.MODE"), QStringLiteral("ERP_HISTORY.PROJECT_NAME")});
    };
    choose(QStringLiteral("W-02"));
    ASSERT_TRUE(openMenu(workspaceTool(workspace, {QStringLiteral("Send")})));
    // The same two entries stay disabled with the integrations on, but their tips now point to the
    // entries that do send.
    const QList<QPair<const char*, QString>> sendsNothing{
        {"Send to the project",
         QStringLiteral("Send to the project: the project receives the rows with Send to the project for the project item or for the WBS")},
        {"Send the generic item to production",
         QStringLiteral("Send the generic item to production: production receives a generic item with Send the generic structure")}};
    for (const auto& [entry, why] : sendsNothing) {
        QAction* action = workspaceTool(workspace, {QStringLiteral("Send"), QString::fromLatin1(entry)});
        ASSERT_TRUE(action) << entry;
        EXPECT_FALSE(action->isEnabled()) << entry << ": offered, but it sends nothing";
        EXPECT_EQ(action->toolTip(), why) << "its tip names the send that does it";
    }

    step("Send > Send to the project for the WBS: sent as a work-breakdown element of P100, recorded");
    // Shared by the three sends that succeed. Their expected texts all differ, so a value left
    // from an earlier send cannot pass for a later one.
    QString mode;
    onDialog(QStringLiteral("frmErpSend"), sendsConfirm(&mode));
    openMenu(workspaceTool(workspace, {QStringLiteral("Send")}));
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Send to the project for the WBS")}),
          QStringLiteral("Send > Send to the project for the WBS"));
    EXPECT_EQ(mode, "Send as: Work-breakdown element");
    EXPECT_EQ(sends(QStringLiteral("W-02")), QStringList({"SendToIndProjForSelWBS | P100"}));

    step("Send > Send to the project for the project item on the element: refused, a WBS is no project item");
    choose(QStringLiteral("W-02"));
    // Only a box is expected here and no act for the send window is registered, since the refusal
    // is to come in place of that window.
    expectBox(QStringLiteral("Every object sent as Project item must be released or obsolete, and you must be allowed to send it."));
    openMenu(workspaceTool(workspace, {QStringLiteral("Send")}));
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Send to the project for the project item")}),
          QStringLiteral("Send > Send to the project for the project item"));
    // The one line is the send for the WBS made above; a refused send must not add a second.
    EXPECT_EQ(sends(QStringLiteral("W-02")).size(), 1) << sends(QStringLiteral("W-02")).join(" / ").toStdString();

    step("The released part P-1600 added; Send > Send to the project for the project item: sent as a project item, recorded");
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-1600"), {"P-1600"}));
    ASSERT_TRUE(chooseFromContextMenuPath(workspace.tree->viewport(), belowTheRows(workspace.tree), {QStringLiteral("Add existing...")}));
    // The row has to be in the tree before it is chosen, because findRow gives a negative number
    // for a key it does not find.
    ASSERT_TRUE(waitFor([&] { return findRow(workspace.tree, kSendKey, QStringLiteral("P-1600")) >= 0; }, 5000));
    // Moves the choice from W-02 to the new part, so the send works on P-1600.
    choose(QStringLiteral("P-1600"));
    onDialog(QStringLiteral("frmErpSend"), sendsConfirm(&mode));
    openMenu(workspaceTool(workspace, {QStringLiteral("Send")}));
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Send to the project for the project item")}),
          QStringLiteral("Send > Send to the project for the project item"));
    EXPECT_EQ(mode, "Send as: Project item");
    // The bar with nothing after it is the empty project name; the send for the WBS recorded P100
    // in that place.
    EXPECT_EQ(sends(QStringLiteral("P-1600")), QStringList({"SendToIndProjForSelProjItem | "})) << "no project for a project item";

    step("The generic pump family P-2500 added; Send > Send the generic structure");
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-2500"), {"P-2500"}));
    ASSERT_TRUE(chooseFromContextMenuPath(workspace.tree->viewport(), belowTheRows(workspace.tree), {QStringLiteral("Add existing...")}));
    ASSERT_TRUE(waitFor([&] { return findRow(workspace.tree, kSendKey, QStringLiteral("P-2500")) >= 0; }, 5000));
    // Chosen anew because the step before left P-1600 as the chosen row.
    choose(QStringLiteral("P-2500"));
    onDialog(QStringLiteral("frmErpSend"), sendsConfirm(&mode));
    openMenu(workspaceTool(workspace, {QStringLiteral("Send")}));
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Send the generic structure")}),
          QStringLiteral("Send > Send the generic structure"));
    EXPECT_EQ(mode, "Send as: Generic structure");
    EXPECT_EQ(sends(QStringLiteral("P-2500")), QStringList({"SendGenericStructure | "}));

    step("The element W-01 in work added; Send > Send to the project for the WBS: refused, and why");
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("W-01"), {"W-01"}));
    ASSERT_TRUE(chooseFromContextMenuPath(workspace.tree->viewport(), belowTheRows(workspace.tree), {QStringLiteral("Add existing...")}));
    ASSERT_TRUE(waitFor([&] { return findRow(workspace.tree, kSendKey, QStringLiteral("W-01")) >= 0; }, 5000));
    choose(QStringLiteral("W-01"));
    // The expected text names the mode, so it tells this refusal from the one for the project item
    // above, which begins in the same way.
    expectBox(QStringLiteral("Every object sent as Work-breakdown element must be released or obsolete"));
    openMenu(workspaceTool(workspace, {QStringLiteral("Send")}));
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Send to the project for the WBS")}),
          QStringLiteral("Send > Send to the project for the WBS"));
    // W-01 has not been sent before in this test, so its history must be empty, where W-02 kept
    // one line.
    EXPECT_TRUE(sends(QStringLiteral("W-01")).isEmpty()) << sends(QStringLiteral("W-01")).join(" / ").toStdString();
}

}  // namespace journeys
