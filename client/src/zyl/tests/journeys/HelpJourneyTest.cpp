// Journey: Help > Contents shows the help that ships with the program in the program's own help
// window (no program of the desktop is needed): the contents page, whose links lead to the
// pages of a first day and of a week, and Back to the contents again. Without the help files
// the command says which file is missing.

#include "JourneySupport.h"

#include "frmHelp.h"

#include "modEnvironment.h"

#include <QAction>
#include <QFileInfo>
#include <QToolButton>
#include <QUrl>

namespace journeys {

TEST_F(Journey, HelpContentsShowsThePagesInTheProgram) {
    ASSERT_TRUE(startAsAnna());

    // The journey's program runs from the test programs' folder, beside which no help folder
    // lies: as an installation whose help files did not ship.
    step("Help > Contents without the help files: the command says which file is missing");
    expectBox(QStringLiteral("Cannot find the help file client/index.htm"));
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Contents")}), QStringLiteral("Help > Contents"));
    EXPECT_FALSE(frmHelp::window());

    // The program as installed: its help folder beside it.
    modEnvironment::SetProgramFolderOverride(QStringLiteral(ZYL_BUILD_DIR "/bin"));
    step("Help > Contents: the contents page in the program's help window");
    const int before = journeyDialogs().openedDocuments();
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Contents")}), QStringLiteral("Help > Contents"));
    frmHelp* help = frmHelp::window();
    ASSERT_TRUE(help) << "a help window of the program";
    EXPECT_TRUE(waitFor([&] { return help->isVisible(); }, 5000));
    EXPECT_EQ(journeyDialogs().openedDocuments(), before) << "nothing is handed to the desktop";
    EXPECT_TRUE(help->page().endsWith(QStringLiteral("/help/client/index.htm"))) << help->page().toStdString();
    EXPECT_TRUE(help->pageText().contains(QStringLiteral("Your first day"))) << help->pageText().toStdString();
    savePictures(QStringLiteral("-contents"));

    step("The contents' link to the first day, then Back");
    help->followLink(QUrl(QStringLiteral("firstday.htm")));
    EXPECT_TRUE(help->page().endsWith(QStringLiteral("/help/client/firstday.htm"))) << help->page().toStdString();
    EXPECT_TRUE(help->pageText().contains(QStringLiteral("Check out"))) << "the page tells the tasks of a first day";
    auto* back = help->findChild<QToolButton*>(QStringLiteral("cmdBack"));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_TRUE(help->page().endsWith(QStringLiteral("/help/client/index.htm"))) << help->page().toStdString();

    step("Help > Contents again: the same window, in front");
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Contents")}), QStringLiteral("Help > Contents"));
    EXPECT_EQ(frmHelp::window(), help);
    help->close();
    modEnvironment::SetProgramFolderOverride(QString());
    step("done");
}

}  // namespace journeys
