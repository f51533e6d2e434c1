// Viewing and editing the current row's file, with fakes of the file component and the
// integration tool kit; a file reported ready is opened only when it is safe to.
#include "ctlSimpleLinks.h"

#include "FakeFileComponents.h"
#include "SimpleLinksTabTestSupport.h"

#include "FlexGrid.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"
#include "ExpectedCriticalError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using simplelinkstest::FakeFileComponent;
using simplelinkstest::FakeToolKit;
using simplelinkstest::TabFixture;
using simplelinkstest::rowsetXml;

namespace {

// A file tab with F-1/1 and F-2/1; with `current` the first row is the current one.
void filesFill(TabFixture& f, bool current) {
    f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION")}));
    f.tab->FillGrid(rowsetXml({{"FILE.FILE_ID=F-1", "FILE.REVISION=1"}, {"FILE.FILE_ID=F-2", "FILE.REVISION=1"}}));
    if (current) {
        f.tab->grid()->setRow(1);
        f.tab->grid()->setIsSelected(1, true);
    }
}

QString filesWrite(const QString& path, const QByteArray& content = "pdf", bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

}  // namespace

TEST(SimpleLinksFiles, TheViewDialogAndNoRow) {
    zyltest::ScriptedDialogsScope dialogs;
    FakeFileComponent file;
    FakeToolKit kit;
    TabFixture f;
    filesFill(f, true);
    f.tab->ShowViewFileDlg();
    EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>ShowLinksViewFileDlg</METHOD><OBJECT_TYPE>FILE</OBJECT_TYPE><KEYS>"
                                           "<FILE.FILE_ID>F-1</FILE.FILE_ID><FILE.REVISION>1</FILE.REVISION></KEYS></XML>"});
    // No current row: nothing is called, nothing shown, the pointer is normal.
    TabFixture g;
    filesFill(g, false);
    g.tab->ShowEditFileDlg();
    g.tab->EditFileInIntegration();
    g.tab->ViewFileForItemInBrowser();
    g.tab->ViewWithRedlineFile();
    g.tab->RedlineFileInBrowser();
    EXPECT_TRUE(file.calls.isEmpty());
    EXPECT_TRUE(kit.calls.isEmpty());
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_EQ(g.tab->objFile(), nullptr);
    // Viewing in the originating application is asked even so, with empty lists.
    g.tab->ViewFileInIntegration();
    EXPECT_EQ(kit.calls, QStringList{"View|FILE||"});
}

// A check-out records the file once, and only when it succeeded.
TEST(SimpleLinksFiles, CheckingOutForEditing) {
    FakeFileComponent file;
    TabFixture f;
    filesFill(f, true);
    file.editAnswer = false;
    f.tab->ShowEditFileDlg();
    EXPECT_EQ(file.calls, QStringList{"Edit|FILE.FILE_ID;FILE.REVISION|F-1;1|missing|FILE"});
    EXPECT_EQ(file.Host(), &f.testHost);
    EXPECT_EQ(file.Comm(), f.tab->Comm());
    EXPECT_TRUE(f.testHost.editedFiles().ids().isEmpty());
    file.editAnswer = true;
    f.tab->ShowEditFileDlg();
    f.tab->ShowEditFileDlg();
    EXPECT_EQ(f.testHost.editedFiles().ids(), QStringList{"F-1"});
}

// Completing an edit hands the row's keys to the file component; when it completed, the
// file leaves the edited files and the workspace hears of the change.
TEST(SimpleLinksFiles, CompletingAnEdit) {
    FakeFileComponent file;
    TabFixture f;
    filesFill(f, true);
    f.testHost.editedFiles().Add(QStringLiteral("F-1"));
    file.completeAnswer = false;
    f.tab->CompleteEditFile();
    EXPECT_EQ(file.calls, QStringList{"CompleteEdit|FILE.FILE_ID;FILE.REVISION|F-1;1|missing|FILE"});
    EXPECT_EQ(file.Host(), &f.testHost);
    EXPECT_EQ(file.Comm(), f.tab->Comm());
    EXPECT_EQ(f.testHost.editedFiles().ids(), QStringList{"F-1"});
    EXPECT_TRUE(f.pane.events().isEmpty());
    file.completeAnswer = true;
    f.tab->CompleteEditFile();
    EXPECT_TRUE(f.testHost.editedFiles().ids().isEmpty());
    EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>"});
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST(SimpleLinksFiles, TheIntegrationToolKitGetsTheOriginatingApplication) {
    FakeToolKit kit;
    TabFixture f;
    filesFill(f, true);
    f.tab->EditFileInIntegration();
    f.tab->ViewFileInIntegration();
    // A blank (here: missing) originating application still gives its pair.
    EXPECT_EQ(kit.calls, (QStringList{"Edit|FILE|FILE.FILE_ID;FILE.REVISION;DOC.ORIGINATING_APP|F-1;1;",
                                      "View|FILE|FILE.FILE_ID;FILE.REVISION;DOC.ORIGINATING_APP|F-1;1;"}));
    EXPECT_EQ(kit.CallingClass(), f.tab);
}

// The red-line commands: the file is opened with the desktop's program only when it is a
// document in the client's temporary or download folder; the component is released after.
TEST(SimpleLinksFiles, AFileReportedReadyIsOpenedOnlyWhenSafe) {
    const QString temp = zyltest::LibraryHost::folder(QStringLiteral("TEMP_DIR"));
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        QString action;
        QString path;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"a document in the temporary folder", "VIEW", filesWrite(temp + "sl/pump.pdf"), true},
        {"a mark-up", "REDLINE_MARKUP", filesWrite(temp + "sl/pump-markup.pdf"), true},
        {"another action", "EDIT", filesWrite(temp + "sl/edit.pdf"), false},
        {"outside the client's folders", "VIEW", filesWrite(elsewhere.path() + "/pump.pdf"), false},
        {"a script", "VIEW", filesWrite(temp + "sl/run.sh", "#!/bin/sh\n"), false},
        {"an executable file", "VIEW", filesWrite(temp + "sl/tool.pdf", "x", true), false},
        {"a folder", "VIEW", temp + "sl", false},
        {"a file that is not there", "VIEW", temp + "sl/missing.pdf", false},
        {"a way out of the folder", "VIEW", temp + "sl/../../../../etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        FakeFileComponent file;
        file.progAction = c.action;
        file.progPath = c.path;
        TabFixture f;
        filesFill(f, true);
        f.tab->ViewWithRedlineFile();
        EXPECT_EQ(file.calls, QStringList{"ViewWithRedline|FILE.FILE_ID;FILE.REVISION|F-1;1|missing|FILE|DOC|BP"});
        // The component is given the tab's Host and Comm, which it asks the server through.
        EXPECT_EQ(file.Host(), &f.testHost);
        EXPECT_EQ(file.Comm(), f.tab->Comm());
        EXPECT_EQ(f.tab->objFile(), nullptr);
        const QList<QUrl> opened = zyltest::scriptedDialogs().openedDocuments();
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.at(0).toLocalFile(), QFileInfo(c.path).canonicalFilePath());
        } else {
            EXPECT_TRUE(opened.isEmpty());
            // A refused file says so; another action is simply not for opening.
            const bool boxed = !zyltest::scriptedDialogs().records().isEmpty() &&
                               zyltest::scriptedDialogs().records().last().kind == zyl::ScriptedDialogs::Kind::MsgBox;
            EXPECT_EQ(boxed, c.action != QLatin1String("EDIT"));
        }
        f.tab->RedlineFileInBrowser();
        EXPECT_EQ(f.tab->objFile(), nullptr);
    }
}

TEST(SimpleLinksFiles, AMissingComponentIsNamedInTheReport) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlsimplelinks.ViewFileForItemInBrowser"));
    zyltest::ScriptedDialogsScope dialogs;
    // The file component is installed with the program: here it is made missing.
    zyl::registerComponent(QStringLiteral("zylfile2.iclsfile"), []() -> std::shared_ptr<QObject> {
        throw zyl::VbError(zyl::err::CannotCreateObject, QStringLiteral("ActiveX component can't create object"));
    });
    TabFixture f;
    filesFill(f, true);
    f.tab->ViewFileForItemInBrowser();
    zyl::unregisterComponent(QStringLiteral("zylfile2.iclsfile"));
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains(QStringLiteral("zylfile2.iclsfile")))
        << zyltest::scriptedDialogs().records().at(0).text.toStdString();
    EXPECT_EQ(zyl::mousePointer(), 0);
}
