// Journey: a workspace window's own file tools and its title bar, and the File menu's save and
// close-all. The structure's Save as... stores it under the name typed (its window and the
// recent files follow); Save as template... keeps its make-up as a template, without its
// objects, the workspace itself unchanged. Changed (another view type), the window's title-bar close
// asks: Cancel keeps it open and changed, Yes saves the change and closes. Opened again, its
// Close tool closes it without a question. A new collection is named by File > Save
// Workspace; File > Close All Workspaces asks only for the changed one and closes both, the
// answer No leaving its file as it was.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace journeys {

namespace {

// The saved file of that name in the per-user tree; empty when there is none.
QString deskFile(const QString& appData, const QString& fileName) {
    // The walk goes down through the subdirectories and ends at the first file whose whole name
    // matches, extension included. QDirIterator promises no order, so a name asked for here should
    // stand once in the tree.
    QDirIterator it(appData, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == fileName) return path;
    }
    return QString();
}

// A file that is not there gives deskFile's empty path, which cannot be opened, so the result is
// empty text. A check that the text lacks a word therefore needs another check showing that the
// file exists.
QString deskFileText(const QString& appData, const QString& fileName) {
    QFile file(deskFile(appData, fileName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The list is known by its content, not by an object name: the first visible combo box holding the
// entry "Engineering". Null when there is none, which callers have to test.
QComboBox* deskViewList(const WorkspaceWindow& workspace) {
    for (QComboBox* box : workspace.form->findChildren<QComboBox*>())
        if (box->isVisible() && box->findText(QStringLiteral("Engineering")) >= 0) return box;
    return nullptr;
}

}  // namespace

TEST_F(Journey, WorkspaceWindowSaveCloseAndTemplateTools) {
    ASSERT_TRUE(startAsAnna());
    // The question the window asks before it closes: its text, and the button pressed.
    QStringList asked;
    // Called before the action that brings up the question. The button's name is captured by value
    // because the handler runs after this call has returned; asked is captured by reference and
    // grows over the whole test, so its size counts the questions so far: 1, 2, still 2, then 3.
    const auto answerSaveQuestion = [&](const QString& button) {
        onDialog(QStringLiteral("frmMsgResponse"), [&asked, button](QDialog* dialog) {
            asked << shownTexts(dialog).join(QStringLiteral(" / "));
            pressButton(dialog, button);
        });
    };

    step("Item structure on P-1000; the window's Save as...: stored under the name typed");
    WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    // The answer is set up before the click that opens the dialog. An ASSERT inside a handler
    // leaves just the handler, not the test, so the checks after the click still run.
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Pump desk"))); });
    click(workspaceTool(pump, {QStringLiteral("Save as...")}), QStringLiteral("Save as..."));
    // The bracket after the name pins its end: a title beginning "Pump desk layout" would not
    // pass. The same prefix after the template step shows that the window did not take the
    // template's name.
    EXPECT_TRUE(waitFor([&] { return pump.title().startsWith(QLatin1String("Pump desk (")); }, 5000)) << pump.title().toStdString();
    EXPECT_FALSE(deskFile(appDataPath(), QStringLiteral("Pump desk.zylitms")).isEmpty());
    EXPECT_EQ(recentFileEntries(mainWindow()).value(0), "1 Pump desk (Item Structure)");

    step("the window's Save as template...: the template stored without the workspace's objects, the workspace as it was");
    onDialog(QStringLiteral("dlgSaveAsTemplate"), [](QDialog* dialog) {
        ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Pump desk layout")));
    });
    click(workspaceTool(pump, {QStringLiteral("Save as template...")}), QStringLiteral("Save as template..."));
    EXPECT_TRUE(pump.title().startsWith(QLatin1String("Pump desk ("))) << pump.title().toStdString();
    EXPECT_EQ(recentFileEntries(mainWindow()).value(0), "1 Pump desk (Item Structure)");
    QString templateFile;
    QDirIterator files(appDataPath(), QDir::Files, QDirIterator::Subdirectories);
    // The comma expression first advances the iterator, then tests the name it stands on. The
    // match is by the start of the name, so the template's extension plays no part.
    while (files.hasNext() && templateFile.isEmpty())
        if (files.next(), files.fileName().startsWith(QLatin1String("Pump desk layout"))) templateFile = files.filePath();
    ASSERT_FALSE(templateFile.isEmpty()) << "the template is stored";
    const QString templateText = QString::fromUtf8(zyltest::readFile(templateFile));
    // The "<SPACE" half shows that the file has content; without it an empty file would pass as
    // holding no P-1000.
    EXPECT_TRUE(templateText.contains(QLatin1String("<SPACE")) && !templateText.contains(QLatin1String("P-1000")))
        << "a template holds the workspace's make-up, not its objects";

    step("another view type chosen; the title bar's close: the question, Cancel keeps the window");
    QComboBox* views = deskViewList(pump);
    ASSERT_TRUE(views);
    ASSERT_TRUE(chooseFromDropDown(views, QStringLiteral("Engineering")));
    answerSaveQuestion(QStringLiteral("Cancel"));
    pump.window->close();
    settle();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("Do you want to save the changes to Pump desk?"))) << asked.first().toStdString();
    ASSERT_TRUE(pump.window && pump.window->isVisible()) << "Cancel keeps the window open";
    // The file was shown to exist after Save as..., so the absent word means the new view type has
    // not been written. The same word is looked for again after Yes.
    EXPECT_FALSE(deskFileText(appDataPath(), QStringLiteral("Pump desk.zylitms")).contains(QLatin1String("ENGINEERING")));

    step("the title bar's close again, Yes: the change saved, the window closed");
    answerSaveQuestion(QStringLiteral("Yes"));
    pump.window->close();
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(deskFileText(appDataPath(), QStringLiteral("Pump desk.zylitms")).contains(QLatin1String("ENGINEERING")))
        << "the view type chosen is in the file";

    step("opened again from the recent files: the view kept; the window's Close tool closes it without a question");
    QAction* recent = recentFileEntry(mainWindow(), 1);
    ASSERT_TRUE(recent);
    click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
    pump = activeWorkspace(5000);
    ASSERT_TRUE(pump.isValid());
    // The list is looked up anew on each poll and tested for null before its text is read, so the
    // wait also covers the time until the list is shown.
    ASSERT_TRUE(waitFor([&] { return deskViewList(pump) && deskViewList(pump)->currentText() == QLatin1String("Engineering"); }, 5000));
    click(workspaceTool(pump, {QStringLiteral("Close")}), QStringLiteral("Close"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    EXPECT_EQ(asked.size(), 2) << "an unchanged workspace closes without a question";

    step("a new item collection named by File > Save Workspace");
    const WorkspaceWindow motor = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(motor.isValid());
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Motor desk"))); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace")}), QStringLiteral("File > Save Workspace"));
    EXPECT_TRUE(waitFor([&] { return motor.title().startsWith(QLatin1String("Motor desk")); }, 5000)) << motor.title().toStdString();
    EXPECT_TRUE(deskFileText(appDataPath(), QStringLiteral("Motor desk.zylitmc")).contains(QLatin1String("P-1110")));

    step("the pump opened again, its view changed; File > Close All Workspaces: one question, No; both closed");
    // Motor desk was saved in between, so the pump's place in the recent files is found by name.
    // The entries count from 0 and recentFileEntry from 1: found at index 1, it is entry 2.
    recent = nullptr;
    const QStringList entries = recentFileEntries(mainWindow());
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).contains(QLatin1String("Pump desk"))) recent = recentFileEntry(mainWindow(), i + 1);
    ASSERT_TRUE(recent) << entries.join(", ").toStdString();
    click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
    ASSERT_TRUE(waitFor([&] { return workspaces().size() == 2; }, 5000));
    pump = activeWorkspace(5000);
    ASSERT_TRUE(pump.isValid() && deskViewList(pump));
    // The file holds ENGINEERING from the earlier Yes, so Manufacturing makes this workspace
    // differ from its file, while the collection has just been saved. Two windows should thus
    // bring one question.
    ASSERT_TRUE(chooseFromDropDown(deskViewList(pump), QStringLiteral("Manufacturing")));
    answerSaveQuestion(QStringLiteral("No"));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close All Workspaces")}), QStringLiteral("File > Close All Workspaces"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    ASSERT_EQ(asked.size(), 3) << asked.join('\n').toStdString();
    EXPECT_TRUE(asked.last().contains(QStringLiteral("Pump desk"))) << asked.last().toStdString();
    const QString kept = deskFileText(appDataPath(), QStringLiteral("Pump desk.zylitms"));
    // The kept ENGINEERING also proves that the file was found and read, which the absent
    // MANUFACTURING alone would not.
    EXPECT_TRUE(kept.contains(QLatin1String("ENGINEERING")) && !kept.contains(QLatin1String("MANUFACTURING")))
        << "No leaves the file as it was";
    savePictures(QString());
}

}  // namespace journeys
