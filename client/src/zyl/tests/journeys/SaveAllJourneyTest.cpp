// Journey: two new workspaces, an item structure and an item collection, saved at once with
// File > Save All Workspaces: each asks for its name in turn, is stored under the name typed
// (with its type's extension), is named after it in its title bar, and both are offered by the
// recent files; a second Save All, nothing changed since, asks nothing.

#include "JourneySupport.h"

#include <QAction>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

namespace journeys {

namespace {

// The workspace files of the per-user tree whose names start with `prefix`, sorted.
QStringList filesSavedUnder(const QString& appData, const QString& prefix) {
    QStringList names;
    QDirIterator it(appData, {prefix + QStringLiteral("*")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!names.contains(it.fileName())) names << it.fileName();
    }
    names.sort();
    return names;
}

}  // namespace

TEST_F(Journey, SaveAllWorkspacesNamesEachNewOne) {
    ASSERT_TRUE(startAsAnna());
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1100"));
    ASSERT_TRUE(collection.isValid());

    step("File > Save All Workspaces: a name asked for each, typed as the dialog opens");
    QStringList offered;
    const QStringList names{QStringLiteral("Morning A"), QStringLiteral("Morning B")};
    std::function<void(QDialog*)> answer;
    int asked = 0;
    answer = [&](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_TRUE(field);
        offered << field->text();
        const QString name = names.value(asked++);
        if (asked < names.size()) onDialog(QStringLiteral("dlgSave"), answer);
        QWidget* focus = dialog->focusWidget();
        QTest::keyClicks(focus ? focus : dialog, name);
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
    };
    onDialog(QStringLiteral("dlgSave"), answer);
    activateMainWindow();
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save All Workspaces")}), QStringLiteral("File > Save All Workspaces"));
    step("both saved");
    EXPECT_EQ(asked, 2) << "offered: " << offered.join(", ").toStdString();
    const QStringList files = filesSavedUnder(appDataPath(), QStringLiteral("Morning"));
    EXPECT_EQ(files.size(), 2) << files.join(", ").toStdString();
    QStringList titles{structure.title(), collection.title()};
    titles.sort();
    EXPECT_TRUE(titles.value(0).startsWith(QStringLiteral("Morning A (")) && titles.value(1).startsWith(QStringLiteral("Morning B")))
        << titles.join(" / ").toStdString();
    const QStringList recent = recentFileEntries(mainWindow());
    EXPECT_TRUE(recent.join('\n').contains(QStringLiteral("Morning A")) && recent.join('\n').contains(QStringLiteral("Morning B")))
        << recent.join(", ").toStdString();
    savePictures(QStringLiteral("-saved"));

    step("Save All again: nothing changed, nothing asked");
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save All Workspaces")}), QStringLiteral("File > Save All Workspaces"));
    EXPECT_EQ(filesSavedUnder(appDataPath(), QStringLiteral("Morning")), files);
}

}  // namespace journeys
