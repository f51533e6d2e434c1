// Journeys: the life of a document's files through the program's own windows. A new
// document gets a file from the menu and one dropped from the desktop; a checked-out
// document's file is taken out for editing, changed on disk, given back and checked in, and
// both revisions are reached again; two files of one name taken out at once keep a copy each,
// and each edit completed sends its own; another user may not edit a released document's file
// nor unlock a file he does not hold, and the holder unlocks it.
//
// Files handed to the desktop's program go through the journey's dialogs service, which
// records them (the journey changes the edited copy on disk in the user's place) and opens
// nothing.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <tuple>
#include <utility>

namespace journeys {

namespace {

// These names serve two ends: as column keys when a grid's rows are read and as field names in the
// server's queries. A changed spelling therefore has to fit both the Files tab and the server.
const QString kLifeFileId = QStringLiteral("FILE.FILE_ID");
const QString kLifeFileName = QStringLiteral("FILE.FILE_NAME");

// The bytes of a vault file as anna's session gets them from the server.
QByteArray lifeServerFile(const pdmtest::TestServer& server, const QString& vaultPath) {
    // Each call logs in anew, so the read goes through a session of its own and does not depend on
    // which user the program under test is connected as.
    const QString anna = server.login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    // The vault path travels as one query value, so it is percent-encoded whole:
    // "/vault/F-1/1/pump.pdf" is sent as "%2Fvault%2FF-1%2F1%2Fpump.pdf". An unencoded "&" in a
    // file name would end the value early, and umlauts need the encoding too.
    const pdmtest::HttpReply reply = server.get(QByteArray("/FileTransfer/file_transfer?path=") + QUrl::toPercentEncoding(vaultPath) +
                                                "&session=" + anna.toUtf8());
    // Any other status comes back as text, for example "HTTP 404", so a failed comparison prints
    // the reason. A caller that keeps the result as its reference content must first rule out that
    // prefix, or two failed reads would count as equal.
    return reply.status == 200 ? reply.body : QByteArray("HTTP ") + QByteArray::number(reply.status);
}

// A document revision's files on the server: "F-1 | 2 | pump.pdf | /vault/F-1/2/pump.pdf | anna".
QStringList lifeFilesOnServer(const pdmtest::TestServer& server, const QString& key, const QString& revision) {
    // The order of the fields is part of the contract: callers compare whole lines, and one takes
    // the vault path by its position, index 3 counted from 0. A file nobody holds has an empty
    // last field, so its line ends in " | ".
    return linkedLines(server, QStringLiteral("DOC"), {{QStringLiteral("DOC.DOC_KEY"), key}, {QStringLiteral("DOC.REVISION"), revision}},
                       QStringLiteral("RELATED_FILES"),
                       {kLifeFileId, QStringLiteral("FILE.REVISION"), kLifeFileName, QStringLiteral("FILE.FILE_URL_PATH"),
                        QStringLiteral("FILE.LOCKED_BY")});
}

// An unreadable file and an empty one both give an empty array. The comparisons in these journeys
// expect content with bytes in it, so a copy that is missing shows up as a difference.
QByteArray lifeRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate drops the old content, so a shorter text leaves no tail of the longer one behind. The
// QFile is closed as the function returns, which flushes its buffer before the program is asked to
// read the file.
bool lifeWrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A Files tab's row by the file's name, clicked as the user clicks it.
void lifeClickFile(zyl::FlexGrid* files, const QString& name) {
    // A row that is not found gives a negative index and a fatal failure, but ASSERT_GE leaves
    // this helper alone: the calling test goes on with nothing clicked. The message lists the
    // names the grid does show.
    const int row = findRow(files, kLifeFileName, name);
    ASSERT_GE(row, 0) << name.toStdString() << " among " << visibleRows(files, {kLifeFileName}).join(", ").toStdString();
    clickCell(files, row, kLifeFileName);
}

// A new file of a document made on the server as anna (the upload staged, then claimed): its id.
QString lifeAddFile(const pdmtest::TestServer& server, const QString& docKey, const QString& docRevision, const QString& name,
                    const QByteArray& content) {
    const QString anna = server.login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    // The staged path carries nothing but the file's name, so two files called same.pdf both pass
    // through /incoming/same.pdf. Each call claims its upload before it returns, which keeps the
    // second upload from being staged while the first still waits.
    const pdmtest::HttpReply staged = server.post(QByteArray("/FileTransfer/file_transfer?session=") + anna.toUtf8() + "&path=" +
                                                      QUrl::toPercentEncoding("/incoming/" + name),
                                                  content, {{"Content-Type", "application/octet-stream"}});
    // An upload that answers anything but 201 (created) leaves nothing to claim; the empty id
    // tells the caller, who has to check for it.
    if (staged.status != 201) return QString();
    // The claim must name the very path that was staged, though it is written differently here:
    // "a&b.pdf" goes into the upload's address as "a%26b.pdf" and into this XML as "a&amp;b.pdf".
    // The link to the document revision is made in the same request.
    const QByteArray reply = server.call(pdmtest::request(
        pdmtest::sessionInfo(anna), QStringLiteral("CreateObjAndLink"),
        "<OBJECTS><CHILD_OBJECT ID=\"FILE\"><FILE.FILE_URL_PATH>/incoming/" + pdmtest::xmlEscape(name) +
            "</FILE.FILE_URL_PATH></CHILD_OBJECT><PARENT_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>" + pdmtest::xmlEscape(docKey) +
            "</DOC.DOC_KEY><DOC.REVISION>" + pdmtest::xmlEscape(docRevision) +
            "</DOC.REVISION></PARENT_OBJECT><LINK1  ID=\"RELATED_FILES\"> </LINK1></OBJECTS>"));
    const qsizetype at = reply.indexOf("<FILE.FILE_ID>");
    if (at < 0) return QString();
    // 14 is the length of "<FILE.FILE_ID>", so reading starts right behind the tag. With the tag
    // at 20 and the id F-9, from is 34, the closing tag stands at 37, and the three characters
    // between them are the id.
    const qsizetype from = at + 14;
    return QString::fromUtf8(reply.mid(from, reply.indexOf("</FILE.FILE_ID>", from) - from));
}

}  // namespace

// The two files take different ways into one document, the first through a menu command and a file
// dialog, the second through a drop and a link dialog. The tab's list, the server's list and the
// stored bytes are then compared with the files on disk, so a fault in either way shows by file.
TEST_F(Journey, ANewDocumentGetsAFileFromTheMenuAndOneDroppedFromTheDesktop) {
    // The user's own files, on his desktop.
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    const QString report = desktop.filePath(QStringLiteral("seal-report.pdf"));
    // The report is a copy of a seed file in a fresh temporary folder. QFile::copy refuses to
    // overwrite, so the target must not exist yet, which the new folder ensures.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZYL_SOURCE_DIR "/tools/pdmserver/seed/files/vault/F-1/1/pump.pdf"), report));
    // Umlauts, "Ø", an en dash, blanks and brackets are chosen on purpose: this name has to
    // survive the drop, the upload, the server's XML, the vault path and the viewer's title. Each
    // later comparison of the name or the bytes depends on it arriving unchanged.
    const QString protocol = desktop.filePath(QStringLiteral("Prüfprotokoll Dichtung Ø40 – Entwurf vom 3. März (zweite Fassung).txt"));
    ASSERT_TRUE(lifeWrite(protocol, QStringLiteral("Prüfprotokoll\nDichtung Ø40: dicht bei 16 bar.\n").toUtf8()));

    ASSERT_TRUE(startAsAnna());
    step("Document collection on D-110");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Document collection"), QString(), QStringLiteral("D-110"));
    ASSERT_TRUE(workspace.isValid());
    const QString key = QStringLiteral("DOC.DOC_KEY");

    step("New > New: the new document D-700, its key and name typed");
    // The answer is set up before the click that raises the dialog. Set up after it, the dialog
    // would find no one to fill it in. The same order holds for the other dialogs and boxes of
    // these journeys.
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Document"), QStringLiteral("D-700")));
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Name"), QStringLiteral("Seal test report")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(workspace, {QStringLiteral("New"), QStringLiteral("New")}), QStringLiteral("New > New"));
    ASSERT_TRUE(waitFor([&] { return findRow(workspace.tree, key, QStringLiteral("D-700")) >= 0; }, 5000))
        << visibleRows(workspace.tree, {key}).join(", ").toStdString();
    clickCell(workspace.tree, findRow(workspace.tree, key, QStringLiteral("D-700")), key);
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    savePictures(QStringLiteral("-1-new-document"));

    step("New > New file: the report chosen in the file dialog");
    // The file dialog is answered by this entry, which carries the report's path as the chosen
    // file; like the form handlers it must be in place before the menu command runs.
    journeyDialogs().expect({JourneyDialogs::Kind::OpenFile, QStringLiteral("Choose the file to add"), zyl::vb::OK, report,
                             false, 0, currentStep()});
    click(workspaceTool(workspace, {QStringLiteral("New"), QStringLiteral("New file...")}), QStringLiteral("New > New file..."));
    zyl::FlexGrid* files = openPaneTab(workspace, QStringLiteral("Files"));
    ASSERT_TRUE(files) << "the Files tab lists the new file";
    EXPECT_EQ(visibleRows(files, {kLifeFileName}), QStringList{"seal-report.pdf"});
    savePictures(QStringLiteral("-2-file-from-the-menu"));

    step("The protocol dragged from the desktop onto the document's row, registered in the document");
    const int row = findRow(workspace.tree, key, QStringLiteral("D-700"));
    // The row's rectangle is used as a position inside the tree's viewport, so the drop below is
    // sent to the viewport and not to the tree widget itself, whose origin may differ by frame and
    // headers.
    const QPoint onRow = workspace.tree->cellRect(row, 0).center();
    // The link dialog is accepted as it opens, with no choice changed, so the file is registered
    // according to its preset.
    onDialog(QStringLiteral("frmLinkDocDsetType"), [](QDialog* dialog) { pressButton(dialog, QStringLiteral("OK")); });
    ASSERT_TRUE(dropFilesFromDesktop(workspace.tree->viewport(), onRow, {protocol})) << "the row takes the dragged file";

    step("Both files listed with their sizes");
    const QString protocolName = QFileInfo(protocol).fileName();
    QStringList expected{QStringLiteral("seal-report.pdf | %1").arg(QFileInfo(report).size()),
                         QStringLiteral("%1 | %2").arg(protocolName).arg(QFileInfo(protocol).size())};
    // Expected and listed lines are both sorted, because the order in which the tab shows the two
    // files is not part of the check; names and sizes are.
    expected.sort();
    QStringList listed;
    EXPECT_TRUE(waitFor(
        [&] {
            // The grid is asked for again at every poll, and a null result counts as an empty
            // list, so a moment without a Files grid means one more wait and not a crash. The last
            // grid found is the one used further down.
            files = shownFilesGrid(workspace.propertyPane());
            listed = files ? visibleRows(files, {kLifeFileName, QStringLiteral("FILE.FILE_SIZE")}) : QStringList();
            listed.sort();
            return listed == expected;
        },
        5000))
        << listed.join(" / ").toStdString();
    const QStringList onServer = lifeFilesOnServer(server(), QStringLiteral("D-700"), QStringLiteral("A"));
    ASSERT_EQ(onServer.size(), 2) << onServer.join(" / ").toStdString();
    for (const QString& line : onServer) {
        // The fields count from 0: in "F-1 | 2 | pump.pdf | /vault/F-1/2/pump.pdf | anna" section
        // 3 is the vault path.
        const QString path = line.section(QStringLiteral(" | "), 3, 3);
        // The ending tells which local file belongs to the path, since the two files differ in it:
        // .txt means the protocol, anything else the report. The comparison is byte for byte, not
        // by size.
        EXPECT_EQ(lifeServerFile(server(), path), lifeRead(path.endsWith(QLatin1String(".txt")) ? protocol : report)) << path.toStdString();
    }
    savePictures(QStringLiteral("-3-both-files"));

    step("Files tab > View file: the protocol in the viewer pane");
    // The wait above is an EXPECT, so the test gets here even when it failed, and the last poll
    // may have left a null grid.
    ASSERT_TRUE(files);
    lifeClickFile(files, protocolName);
    click(tool(workspace.propertyPane(), {QStringLiteral("View file")}), QStringLiteral("View file (Files tab)"));
    QWidget* viewer = workspace.form->findChild<QWidget*>(QStringLiteral("ctlViewerPane1"));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(waitFor(
        [&] {
            // Title and visibility are both required: a pane that exists but is hidden may not
            // count as the file being shown. The title must match whole, apart from blanks around
            // it.
            for (const QString& shown : shownTexts(viewer))
                if (viewer->isVisible() && shown.trimmed() == QStringLiteral("Viewer - ") + protocolName) return true;
            return false;
        },
        5000))
        << shownTexts(viewer).join(" / ").toStdString();
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty()) << "shown in the program's own viewer";
    savePictures(QStringLiteral("-4-viewed"));
}

// One file is followed through check-out, edit, completion and check-in. The document's revisions
// run A to B while the file's own run 1 to 2, and the checks keep the two apart: A must still lead
// to file revision 1 and B to file revision 2.
TEST_F(Journey, ACheckedOutDocumentsFileIsEditedGivenBackAndCheckedIn) {
    // The reference content is read before the program starts, so nothing the journey does can
    // have changed it. It serves twice, for the copy taken out and for revision 1 after the
    // check-in.
    const QByteArray original = lifeServerFile(server(), QStringLiteral("/vault/F-1/1/pump.pdf"));
    ASSERT_FALSE(original.startsWith("HTTP ")) << original.toStdString();
    ASSERT_TRUE(startAsAnna());
    step("Document structure on D-100, released; Check out");
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Released"), QStringLiteral("D-100"));
    ASSERT_TRUE(workspace.isValid());
    // These columns give lines such as "D-100 | B | UNDEFINED". The polls read them with value(0),
    // which yields an empty string for a tree without rows, so a tree still being filled simply
    // fails the comparison and is polled again.
    const QStringList rootColumns{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION"), QStringLiteral("DOC.STATUS")};
    clickCell(workspace.tree, findRow(workspace.tree, rootColumns[0], QStringLiteral("D-100")), rootColumns[0]);
    click(workspaceTool(workspace, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    EXPECT_TRUE(waitFor([&] { return visibleRows(workspace.tree, rootColumns).value(0) == "D-100 | B | UNDEFINED"; }, 5000))
        << visibleRows(workspace.tree, rootColumns).join(" / ").toStdString();
    // Check-out has turned the row from revision A into B, so the row is looked up and clicked
    // again before the Files tab is opened; the files listed below are meant to be B's.
    clickCell(workspace.tree, findRow(workspace.tree, rootColumns[0], QStringLiteral("D-100")), rootColumns[0]);
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    zyl::FlexGrid* files = openPaneTab(workspace, QStringLiteral("Files"));
    ASSERT_TRUE(files);
    EXPECT_EQ(visibleRows(files, {kLifeFileId, QStringLiteral("FILE.REVISION"), kLifeFileName}),
              QStringList({"F-1 | 1 | pump.pdf", "F-2 | 1 | pump.dwg"}))
        << "the new revision starts with the files of the released one";
    savePictures(QStringLiteral("-1-checked-out"));

    step("Files tab > Edit file: pump.pdf taken out, its copy opened by the desktop's program");
    QWidget* pane = workspace.propertyPane();
    lifeClickFile(files, QStringLiteral("pump.pdf"));
    // The count from before the click shows that exactly one document was handed over, and makes
    // last() below the copy of this very file.
    const int openedBefore = int(zyltest::scriptedDialogs().openedDocuments().size());
    click(tool(pane, {QStringLiteral("Edit file")}), QStringLiteral("Edit file"));
    const QList<QUrl> opened = zyltest::scriptedDialogs().openedDocuments();
    ASSERT_EQ(opened.size(), openedBefore + 1) << "the copy is handed to the desktop";
    const QString copy = opened.last().toLocalFile();
    EXPECT_EQ(QFileInfo(copy).fileName(), "pump.pdf");
    EXPECT_TRUE(copy.startsWith(appDataPath())) << "a sound folder of the user's tree: " << copy.toStdString();
    EXPECT_EQ(lifeRead(copy), original);
    EXPECT_TRUE(waitFor([&] {
        // The poll writes to the outer variable, so later clicks use the grid found here and not
        // the one from before the command.
        files = shownFilesGrid(pane);
        return files && visibleRows(files, {kLifeFileName, QStringLiteral("FILE.LOCKED_BY")}).contains("pump.pdf | anna");
    }))
        << "the tab shows the lock";
    // Taking the file out changes its holder and nothing else: revision 1 and its vault path stay
    // until the edit is completed.
    EXPECT_EQ(lifeFilesOnServer(server(), QStringLiteral("D-100"), QStringLiteral("B")).value(0),
              "F-1 | 1 | pump.pdf | /vault/F-1/1/pump.pdf | anna");
    savePictures(QStringLiteral("-2-taken-out"));

    step("The copy changed on disk; Files tab > Complete edit");
    // Text is added behind the original, so the new content differs in bytes and in length, and
    // revisions 1 and 2 can be told apart when read back.
    const QByteArray changed = original + "\n% revised by anna\n";
    ASSERT_TRUE(lifeWrite(copy, changed));
    lifeClickFile(files, QStringLiteral("pump.pdf"));
    click(tool(pane, {QStringLiteral("Complete edit")}), QStringLiteral("Complete edit"));
    EXPECT_TRUE(waitFor([&] {
        files = shownFilesGrid(pane);
        // The whole line is compared, so both changes must have arrived: "F-1 | 1 | pump.pdf |
        // anna" has to become "F-1 | 2 | pump.pdf | " with an empty holder. A new revision still
        // locked would not pass.
        return files && visibleRows(files, {kLifeFileId, QStringLiteral("FILE.REVISION"), kLifeFileName, QStringLiteral("FILE.LOCKED_BY")})
                            .contains("F-1 | 2 | pump.pdf | ");
    }))
        << "the tab shows the file's new revision, unlocked: "
        << (files ? visibleRows(files, {kLifeFileId, QStringLiteral("FILE.REVISION")}).join(" / ").toStdString() : std::string());
    savePictures(QStringLiteral("-3-edit-completed"));

    step("Check in: D-100 B released with the changed file, D-100 A keeps the old one");
    clickCell(workspace.tree, findRow(workspace.tree, rootColumns[0], QStringLiteral("D-100")), rootColumns[0]);
    click(workspaceTool(workspace, {QStringLiteral("Check in")}), QStringLiteral("Check in"));
    EXPECT_TRUE(waitFor([&] { return visibleRows(workspace.tree, rootColumns).value(0) == "D-100 | B | RELEASED"; }, 5000))
        << visibleRows(workspace.tree, rootColumns).join(" / ").toStdString();
    // Two rows, A and B: the check-in releases the revision made at check-out and adds no third.
    EXPECT_EQ(serverLook().query(QStringLiteral("DOC"), {QStringLiteral("DOC.REVISION"), QStringLiteral("DOC.STATUS")},
                                 {{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-100")}})
                  .size(),
              2);
    EXPECT_EQ(lifeFilesOnServer(server(), QStringLiteral("D-100"), QStringLiteral("B")),
              QStringList({"F-1 | 2 | pump.pdf | /vault/F-1/2/pump.pdf | ", "F-2 | 1 | pump.dwg | /vault/F-2/1/pump.dwg | "}));
    EXPECT_EQ(lifeFilesOnServer(server(), QStringLiteral("D-100"), QStringLiteral("A")),
              QStringList({"F-1 | 1 | pump.pdf | /vault/F-1/1/pump.pdf | ", "F-2 | 1 | pump.dwg | /vault/F-2/1/pump.dwg | "}));
    EXPECT_EQ(lifeServerFile(server(), QStringLiteral("/vault/F-1/2/pump.pdf")), changed);
    EXPECT_EQ(lifeServerFile(server(), QStringLiteral("/vault/F-1/1/pump.pdf")), original);
    savePictures(QStringLiteral("-4-checked-in"));

    step("History tab: both revisions listed; each opens with its own files");
    zyl::FlexGrid* history = openPaneTab(workspace, QStringLiteral("History"));
    ASSERT_TRUE(history);
    const QStringList historyColumns{QStringLiteral("DOC_VAULT_HISTORY.ACTION"), QStringLiteral("DOC_VAULT_HISTORY.REVISION_FROM"),
                                     QStringLiteral("DOC_VAULT_HISTORY.REVISION_TO")};
    EXPECT_TRUE(waitFor([&] { return visibleRows(history, historyColumns).contains("CHECK_OUT | A | B"); }, 5000))
        << visibleRows(history, historyColumns).join(" / ").toStdString();
    // The user reads what was done, the cells keep the server's codes.
    EXPECT_TRUE(shownRows(history, historyColumns).contains("Checked out | A | B"))
        << shownRows(history, historyColumns).join(" / ").toStdString();
    EXPECT_TRUE(shownRows(history, historyColumns).contains("Checked in | A | B"))
        << shownRows(history, historyColumns).join(" / ").toStdString();
    savePictures(QStringLiteral("-5-history"));
    // Both passes start from the same CHECK_OUT row, which runs from A to B. "Open revision from"
    // must therefore open A with file revision 1, and "Open revision to" B with file revision 2.
    for (const auto& [command, revision, fileRevision] :
         {std::tuple{QStringLiteral("Open revision from"), QStringLiteral("A"), QStringLiteral("1")},
          std::tuple{QStringLiteral("Open revision to"), QStringLiteral("B"), QStringLiteral("2")}}) {
        activateMainWindow();
        const WorkspaceWindow back = workspace;
        zyl::FlexGrid* rows = openPaneTab(back, QStringLiteral("History"));
        ASSERT_TRUE(rows);
        clickCell(rows, findRow(rows, historyColumns[0], QStringLiteral("CHECK_OUT")), historyColumns[0]);
        // The new workspace is recognised as the window absent from this list. It is taken anew in
        // each pass, so on the second pass the window opened by the first counts as known.
        const QList<WorkspaceWindow> before = workspaces();
        click(tool(back.propertyPane(), {command}), command);
        WorkspaceWindow opened;
        ASSERT_TRUE(waitFor([&] {
            for (const WorkspaceWindow& w : workspaces())
                if (w.window && std::none_of(before.begin(), before.end(), [&](const WorkspaceWindow& b) { return b.window == w.window; }))
                    opened = w;
            return opened.isValid();
        }))
            << command.toStdString() << " opens a workspace";
        EXPECT_TRUE(waitFor([&] { return visibleRows(opened.tree, {rootColumns[0], rootColumns[1]}).value(0) == "D-100 | " + revision; }, 5000))
            << visibleRows(opened.tree, rootColumns).join(" / ").toStdString();
        clickCell(opened.tree, findRow(opened.tree, rootColumns[0], QStringLiteral("D-100")), rootColumns[0]);
        EXPECT_TRUE(showPropertyPane(opened)) << "the property pane shows";
        zyl::FlexGrid* itsFiles = openPaneTab(opened, QStringLiteral("Files"));
        ASSERT_TRUE(itsFiles);
        EXPECT_TRUE(waitFor([&] {
            return visibleRows(itsFiles, {kLifeFileName, QStringLiteral("FILE.REVISION")}).contains("pump.pdf | " + fileRevision);
        }))
            << revision.toStdString() << ": " << visibleRows(itsFiles, {kLifeFileName, QStringLiteral("FILE.REVISION")}).join(" / ").toStdString();
        savePictures(QStringLiteral("-6-revision-") + revision);
    }
}

// Two files of one name in one document (two drawings each saved as "same.pdf"): taken out one
// after the other, each keeps its own copy (the second's fetch never overwrites the first's
// changes), and each Complete edit sends the copy of the file it completes.
TEST_F(Journey, TwoFilesOfOneNameAreEditedEachWithItsOwnCopy) {
    // Both files are made on the server before the program starts, so the tab finds them when it
    // is first filled. From here on they are told apart by id, as their names are equal.
    const QString first = lifeAddFile(server(), QStringLiteral("D-110"), QStringLiteral("A"), QStringLiteral("same.pdf"),
                                      "%PDF first sheet\n");
    const QString second = lifeAddFile(server(), QStringLiteral("D-110"), QStringLiteral("A"), QStringLiteral("same.pdf"),
                                       "%PDF second sheet\n");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(startAsAnna());
    step("Document collection on D-110 (in work); its Files tab lists both same.pdf");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Document collection"), QString(), QStringLiteral("D-110"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-110")),
              QStringLiteral("DOC.DOC_KEY"));
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    zyl::FlexGrid* files = openPaneTab(workspace, QStringLiteral("Files"));
    ASSERT_TRUE(files);
    QWidget* pane = workspace.propertyPane();
    // The row is found by id, since a search by name could not separate the two files. An empty
    // result means that the row was missing or that the command did not open exactly one document;
    // callers assert on it before they use the path.
    const auto editFile = [&](const QString& id) -> QString {
        files = shownFilesGrid(pane);
        const int row = files ? findRow(files, kLifeFileId, id) : -1;
        if (row < 0) return QString();
        clickCell(files, row, kLifeFileName);
        const qsizetype before = zyltest::scriptedDialogs().openedDocuments().size();
        click(tool(pane, {QStringLiteral("Edit file")}), QStringLiteral("Edit file ") + id);
        const QList<QUrl> opened = zyltest::scriptedDialogs().openedDocuments();
        return opened.size() == before + 1 ? opened.last().toLocalFile() : QString();
    };
    savePictures(QStringLiteral("-1-two-of-one-name"));

    step("Edit file of the first: its copy changed on disk");
    const QString firstCopy = editFile(first);
    ASSERT_FALSE(firstCopy.isEmpty());
    EXPECT_EQ(QFileInfo(firstCopy).fileName(), "same.pdf");
    EXPECT_EQ(lifeRead(firstCopy), "%PDF first sheet\n");
    ASSERT_TRUE(lifeWrite(firstCopy, "%PDF first sheet, revised by anna\n"));

    step("Edit file of the second: a copy of its own; the first's changes stay");
    const QString secondCopy = editFile(second);
    ASSERT_FALSE(secondCopy.isEmpty());
    // Paths must differ while the names stay equal, so the copies have to lie in separate folders.
    EXPECT_NE(secondCopy, firstCopy) << "each file taken out keeps its own copy";
    EXPECT_EQ(QFileInfo(secondCopy).fileName(), "same.pdf");
    EXPECT_EQ(lifeRead(secondCopy), "%PDF second sheet\n");
    EXPECT_EQ(lifeRead(firstCopy), "%PDF first sheet, revised by anna\n") << "never fetched over";
    ASSERT_TRUE(lifeWrite(secondCopy, "%PDF second sheet, revised by anna\n"));
    EXPECT_TRUE(waitFor([&] {
        files = shownFilesGrid(pane);
        const QStringList rows = files ? visibleRows(files, {kLifeFileId, QStringLiteral("FILE.LOCKED_BY")}) : QStringList();
        return rows.contains(first + " | anna") && rows.contains(second + " | anna");
    }))
        << "the tab shows both locks";
    savePictures(QStringLiteral("-2-both-taken-out"));

    step("Complete edit of the first, then of the second: each sends its own copy");
    // The first edit is completed while the second file is still out. If the command picked its
    // copy by name, the first file's new revision could receive the second's text, which the
    // content check after the loop would show.
    for (const QString& id : {first, second}) {
        files = shownFilesGrid(pane);
        ASSERT_TRUE(files);
        const int row = findRow(files, kLifeFileId, id);
        ASSERT_GE(row, 0) << id.toStdString();
        clickCell(files, row, kLifeFileName);
        click(tool(pane, {QStringLiteral("Complete edit")}), QStringLiteral("Complete edit ") + id);
        EXPECT_TRUE(waitFor([&] {
            files = shownFilesGrid(pane);
            return files && visibleRows(files, {kLifeFileId, QStringLiteral("FILE.REVISION"), QStringLiteral("FILE.LOCKED_BY")})
                                .contains(id + " | 2 | ");
        }))
            << id.toStdString() << ": the tab shows the file's new revision, unlocked";
    }
    // The server holds each file's new revision with the content of its own copy.
    const QStringList onServer = lifeFilesOnServer(server(), QStringLiteral("D-110"), QStringLiteral("A"));
    for (const auto& [id, content] : {std::pair{first, QByteArray("%PDF first sheet, revised by anna\n")},
                                      std::pair{second, QByteArray("%PDF second sheet, revised by anna\n")}}) {
        // A file counts its revisions in numbers, a new one from "1".
        const QString line = id + " | 2 | same.pdf | /vault/" + id + "/2/same.pdf | ";
        // The vault path holds the file's id, so two files of one name and one revision number
        // still have places of their own on the server.
        EXPECT_TRUE(onServer.contains(line)) << onServer.join(" / ").toStdString();
        EXPECT_EQ(lifeServerFile(server(), "/vault/" + id + "/2/same.pdf"), content) << id.toStdString();
    }
    savePictures(QStringLiteral("-3-both-completed"));
}

// The body serves two runs of the program, chosen by role(): the run in anna's role unlocks the
// file and returns early, and ben's run starts it midway through playRole. Both work on the same
// server state, with anna holding F-3 at the start.
TEST_F(Journey, AnotherUserNeitherEditsAReleasedFileNorUnlocksOneHeHoldsNot) {
    const QString fileLock = QStringLiteral("FILE.LOCKED_BY");
    // The holder is read from the server and not from a tab, so it shows the state behind both
    // users' windows. No holder reads as an empty string, and so does a query without rows.
    const auto holderOnServer = [&](const QString& id) {
        return serverLook().query(QStringLiteral("FILE"), {fileLock}, {{kLifeFileId, id}}).value(0).value(fileLock);
    };
    // ---- anna, at her own program: she gives back the file she holds ----
    if (role() == QLatin1String("anna")) {
        ASSERT_TRUE(startAsAnna());
        step("anna: Document structure on D-110, Files tab, motor.pdf she holds");
        zyl::FlexGrid* files = nullptr;
        const WorkspaceWindow workspace = openOnPaneTab(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"),
                                                         QStringLiteral("D-110"), QStringLiteral("DOC.DOC_KEY"), QStringLiteral("Files"), &files);
        ASSERT_TRUE(workspace.isValid());
        ASSERT_TRUE(files);
        lifeClickFile(files, QStringLiteral("motor.pdf"));
        step("anna: Unlock file");
        click(tool(workspace.propertyPane(), {QStringLiteral("Unlock file")}), QStringLiteral("Unlock file"));
        EXPECT_TRUE(waitFor([&] {
            files = shownFilesGrid(workspace.propertyPane());
            return files && visibleRows(files, {kLifeFileName, fileLock}).contains("motor.pdf | ");
        }))
            << "the tab shows the file unlocked";
        EXPECT_EQ(holderOnServer(QStringLiteral("F-3")), "");
        savePictures(QStringLiteral("-unlocked"));
        // The return ends anna's run here; without it she would go on into ben's part below.
        return;
    }

    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    step("ben: Document structure on anna's released D-100, Files tab, pump.pdf");
    zyl::FlexGrid* files = nullptr;
    const WorkspaceWindow released = openOnPaneTab(QStringLiteral("Document structure"), QStringLiteral("Released"),
                                                     QStringLiteral("D-100"), QStringLiteral("DOC.DOC_KEY"), QStringLiteral("Files"), &files);
    ASSERT_TRUE(released.isValid());
    ASSERT_TRUE(files);
    lifeClickFile(files, QStringLiteral("pump.pdf"));
    QWidget* pane = released.propertyPane();
    QAction* edit = tool(pane, {QStringLiteral("Edit file")});
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->isEnabled()) << "a designer edits no file of a released document";

    step("ben: Get file, to take it out for editing: refused, nothing locked");
    // The expected text is a part of the message, naming the document and its state; the check
    // after the click looks for the file's name in the same boxes.
    expectBox(QStringLiteral("D-100 A (released)"));
    click(tool(pane, {QStringLiteral("Get file")}), QStringLiteral("Get file"));
    EXPECT_TRUE(boxes().join(' ').contains(QStringLiteral("pump.pdf"))) << boxes().join(" / ").toStdString();
    // A refusal must leave no trace: the file has no holder on the server and no copy went to the
    // desktop.
    EXPECT_EQ(holderOnServer(QStringLiteral("F-1")), "");
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty());
    savePictures(QStringLiteral("-1-edit-refused"));

    step("ben: Document structure on D-110, motor.pdf that anna holds: its lock, and no unlock for ben");
    // The call points files at the new workspace's grid, while pane still belongs to the released
    // D-100. The steps from here on therefore ask inWork for its pane.
    const WorkspaceWindow inWork = openOnPaneTab(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"),
                                                     QStringLiteral("D-110"), QStringLiteral("DOC.DOC_KEY"), QStringLiteral("Files"), &files);
    ASSERT_TRUE(inWork.isValid());
    ASSERT_TRUE(files);
    lifeClickFile(files, QStringLiteral("motor.pdf"));
    QAction* unlock = tool(inWork.propertyPane(), {QStringLiteral("Unlock file")});
    ASSERT_TRUE(unlock);
    EXPECT_FALSE(unlock->isEnabled()) << "only the holder or a general administrator unlocks";
    EXPECT_EQ(holderOnServer(QStringLiteral("F-3")), "anna");
    savePictures(QStringLiteral("-2-unlock-refused"));

    step("anna, at her program, unlocks the file she holds");
    // The next line reads the lock without waiting, so anna's part has to be finished when
    // playRole returns.
    ASSERT_TRUE(playRole(QStringLiteral("anna")));
    EXPECT_EQ(holderOnServer(QStringLiteral("F-3")), "");

    step("ben: Refresh: the lock is gone");
    activateMainWindow();
    // The lock was released from another program, so ben's tab is told to read again before the
    // poll looks for "motor.pdf | " in place of "motor.pdf | anna".
    click(tool(inWork.propertyPane(), {QStringLiteral("Refresh")}), QStringLiteral("Refresh (Files tab)"));
    EXPECT_TRUE(waitFor([&] {
        files = shownFilesGrid(inWork.propertyPane());
        return files && visibleRows(files, {kLifeFileName, fileLock}).contains("motor.pdf | ");
    }))
        << (files ? visibleRows(files, {kLifeFileName, fileLock}).join(" / ").toStdString() : std::string());
    savePictures(QStringLiteral("-3-lock-gone"));
}

}  // namespace journeys
