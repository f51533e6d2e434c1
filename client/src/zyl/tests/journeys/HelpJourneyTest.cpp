// Journey: Help > Contents opens the help that ships with the program (the page "zyl.xml"
// names, in the help folder, handed to the desktop's program); on a desktop that has no
// program for it, the command says which help it could not open instead of doing nothing.

#include "JourneySupport.h"

#include "modEnvironment.h"

#include <QAction>
#include <QFileInfo>
#include <QUrl>

namespace journeys {

TEST_F(Journey, HelpContentsOpensTheHelpOrSaysWhy) {
    ASSERT_TRUE(startAsAnna());

    // The journey's program runs from the test programs' folder, beside which no help folder
    // lies: as an installation whose help files did not ship.
    step("Help > Contents without the help files: the command says which file is missing");
    expectBox(QStringLiteral("Cannot find the help file client/index.htm"));
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Contents")}), QStringLiteral("Help > Contents"));
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty());

    // The program as installed: its help folder beside it.
    modEnvironment::SetProgramFolderOverride(QStringLiteral(ZYL_BUILD_DIR "/bin"));
    step("Help > Contents: the help page handed to the desktop");
    const int before = journeyDialogs().openedDocuments();
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Contents")}), QStringLiteral("Help > Contents"));
    EXPECT_EQ(journeyDialogs().openedDocuments(), before + 1) << "the help was handed to the desktop";
    const QList<QUrl> opened = zyltest::scriptedDialogs().openedDocuments();
    ASSERT_FALSE(opened.isEmpty());
    const QString page = opened.last().toLocalFile();
    EXPECT_TRUE(page.endsWith(QStringLiteral("/help/client/index.htm"))) << page.toStdString();
    EXPECT_TRUE(QFileInfo(page).isFile()) << "the help page ships with the program: " << page.toStdString();

    step("A desktop without a program for the help: the command says so");
    zyltest::scriptedDialogs().setOpenDocumentResult(false);
    expectBox(QStringLiteral("The help cannot be shown: the desktop has no program that opens ") + page);
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Contents")}), QStringLiteral("Help > Contents"));
    zyltest::scriptedDialogs().setOpenDocumentResult(true);
    modEnvironment::SetProgramFolderOverride(QString());
    step("done");
}

}  // namespace journeys
