// Viewing and editing files from the workspace against the PDM server on loopback (anna in
// P100): what the file commands hand the file component (recorded by a small stand-in), the
// real file component choosing, locking and fetching the sample's files and the viewer showing
// them, edited files recorded with the host, a tab's file events, and the integration tool kit.

#include "ctlMainPane.h"
#include "ICommWrapper.h"
#include "ctlViewerPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modLog.h"
#include "modFileTransfer.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace fltest {

// A file component that records each call and raises the planned progress event.
class FlRecordingFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Host MEMBER host)
    Q_PROPERTY(QObject* Comm MEMBER comm)
public:
    // Static because the component registry creates the object and the workspace drops it after
    // the command; the test reads the calls when no instance is left.
    static inline QStringList calls;
    // Counts constructions, so a test can show that a refused event did not even create the
    // component.
    static inline int made = 0;
    // The event is raised only when exactly four entries are set. They stay in force until
    // changed, so every later command raises the same event again.
    static inline QStringList progress;  // action, id, name, path
    QObject* host = nullptr;
    QObject* comm = nullptr;

    FlRecordingFile() { ++made; }
    // Flattens one call into a line: arguments are parted by "|" and the elements of an array by
    // ";". The arrays (DOC.DOC_KEY, DOC.REVISION) and (D-100, A) thus become
    // "DOC.DOC_KEY;DOC.REVISION|D-100;A".
    void record(const char* op, const QVariantList& args) {
        QStringList parts{QString::fromLatin1(op)};
        for (const QVariant& a : args)
            parts << (zyl::IsArray(a) ? zyl::toArray(a).toStringList().join(';') : zyl::vbText(a));
        calls << parts.join('|');
        // Emitted before the command returns, so the receiver meets the event while the file
        // command is still running.
        if (progress.size() == 4)
            emit ProgEvent(progress[0], progress[1], progress[2], progress[3]);
    }
// Defines one invokable method per command, all with the same six arguments; #name puts the
// method's own name at the head of the recorded line.
#define FL_OP(name)                                                                                                    \
    Q_INVOKABLE bool name(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d, const QVariant& e, \
                          const QVariant& f) {                                                                         \
        record(#name, {a, b, c, d, e, f});                                                                             \
        return true;                                                                                                   \
    }
    FL_OP(ViewFileDlg)
    FL_OP(RedlineFileDlg)
    FL_OP(EditFileDlg)
    FL_OP(ViewFileInJvueDlg)
#undef FL_OP

signals:
    void ProgEvent(const QString& strAction, const QString& strFileId, const QString& strFileName, const QString& strPath);
};

// A communication wrapper answering every request with one rowset of files the test sets.
class FlCrafted : public QObject, public IclsCommWrapper {
    Q_OBJECT
    Q_INTERFACES(IclsCommWrapper)
public:
    // Both values go into XML attributes unescaped, so a test must not use quotes, "<" or "&" in
    // them.
    QString name, path;
    Q_INVOKABLE QString SendRequest(const QString& request, QString& code, QVariant& messages,
                                    const QVariant& = QVariant()) override {
        Q_UNUSED(request);
        // Reports success without messages, so whatever is refused afterwards is refused because
        // of the name or path in the row and not because of the reply.
        code = QStringLiteral("OK");
        messages = QVariant();
        return QStringLiteral("<Response><DeResult><xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
                              "xmlns:z=\"#RowsetSchema\"><rs:data><z:row FILE.FILE_ID=\"F-1\" FILE.REVISION=\"1\" "
                              "FILE.FILE_NAME=\"%1\" FILE.FILE_URL_PATH=\"%2\"/></rs:data></xml></DeResult></Response>")
            .arg(name, path);
    }
};

// An integration tool kit that records its calls.
class FlRecordingKit : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass MEMBER calling)
public:
    // Static for the same reason as the file recorder's list: the registry makes the instance and
    // the test never holds it.
    static inline QStringList calls;
    QObject* calling = nullptr;
    Q_INVOKABLE bool Edit(const QVariant& a, const QVariant& b, const QVariant& c) { return record("Edit", a, b, c); }
    Q_INVOKABLE bool View(const QVariant& a, const QVariant& b, const QVariant& c) { return record("View", a, b, c); }
    bool record(const char* op, const QVariant& a, const QVariant& b, const QVariant& c) {
        // The fifth field is the mouse pointer at the moment of the call, which lets a test see
        // the pointer the workspace sets during the call and puts back afterwards.
        calls << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(QString::fromLatin1(op), zyl::toArray(a).toStringList().join(';'),
                          zyl::toArray(b).toStringList().join(';'), zyl::vbText(c),
                          QString::number(zyl::mousePointer()));
        return true;
    }
};

}  // namespace fltest

namespace {

using fltest::FlRecordingFile;
using fltest::FlRecordingKit;
using zylsp::ctlViewerPane;
using zylsp::ctlWorkspace;

QString flSpace(const QString& type) {
    // For "DOC" the key column becomes "DOC.DOC_KEY". The grid also carries the ORIGINATING_APP
    // column, which the integration test fills, and the viewer starts hidden, so a command that
    // shows it can be noticed.
    const QString key = type + "." + type + "_KEY";
    return QStringLiteral("<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>%1</SPACE_BASE_CLASS>"
                          "<VIEW_TYPE></VIEW_TYPE><TITLE>%1_STRUCTURE</TITLE><LAYOUT>SpaceLayout1</LAYOUT>"
                          "<ALLOW_DRAG>True</ALLOW_DRAG><ALLOW_DROP>True</ALLOW_DROP>"
                          "<REQUEST_NEXT_LEVEL>True</REQUEST_NEXT_LEVEL><DATASOURCE></DATASOURCE>"
                          "<SAVE_ACTION>SaveWorkspace</SAVE_ACTION><COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE></DATE>"
                          "<FILTER_OPTION>0</FILTER_OPTION><GRID_COLS ID=\"MAIN\" BASE_OBJECT=\"%1\" OBJECTS=\"%1\" "
                          "RELATED_OBJECTS=\"CHILD_LINKS\"><%2 WIDTH=\"2700\"/><%1.REVISION WIDTH=\"900\"/>"
                          "<%1.ORIGINATING_APP WIDTH=\"900\"/></GRID_COLS></MAIN>"
                          "<PROPERTYPANEL><VISIBLE>0</VISIBLE></PROPERTYPANEL><VIEWER><VISIBLE>0</VISIBLE></VIEWER>"
                          "<TRACEPANEL><VISIBLE>0</VISIBLE></TRACEPANEL></COMPONENTS></SPACE>")
        .arg(type, key);
}

// The sample's D-100 A is released; the other roots are work in progress.
QString flInfo(const QString& type, const QString& key, const QString& revision) {
    const QString mode = key == QLatin1String("D-100") ? QStringLiteral("Released") : QStringLiteral("Work-in-progress");
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>%1_STRUCTURE</TYPE><WORKSPACE_MODE>") + mode +
           QStringLiteral("</WORKSPACE_MODE>"
                          "<FILENAME>files.zylitms</FILENAME><CONST_XML_FILE_STRING>%2</CONST_XML_FILE_STRING>"
                          "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='%1'/><KEYS><%1.%1_KEY Value='%3'/>"
                          "<%1.REVISION Value='%4'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>")
        .arg(type, flSpace(type), key, revision);
}

// Answers the next list dialog by choosing the row whose first column is `first`.
void flChoose(const QString& first) {
    // Registered ahead of the command, because the command blocks inside the modal dialog and the
    // test could not act any more. Without a matching row the dialog is accepted with the
    // selection it already has.
    zyltest::whenModalShown([first](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == first)
                list->setCurrentItem(list->topLevelItem(i));
        dialog->accept();
    });
}

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        // The session is filled before the host services and the add-in manager are set up, and
        // emptied only after the host is gone.
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        // The recorders' lists are static and outlive a test, so leftovers of the previous one are
        // dropped here.
        FlRecordingFile::calls.clear();
        FlRecordingFile::made = 0;
        FlRecordingFile::progress.clear();
        FlRecordingKit::calls.clear();
    }
    void TearDown() override {
        // Registrations outlast the fixture; without this a later test that wants the real
        // component would get the recorder.
        zyl::unregisterComponent(QStringLiteral("zylfile2.iclsfile"));
        zyl::unregisterComponent(QStringLiteral("zylfunctoolkit.iclsfunctoolkit"));
        // The manager is a member of the fixture and dies with it, so the global pointer to it is
        // cleared first.
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }
    void useRecordingFile() {
        // The factory builds a new object for each request, which is what makes the count in
        // FlRecordingFile::made meaningful.
        zyl::registerComponent(QStringLiteral("zylfile2.iclsfile"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<FlRecordingFile>()); });
    }
    void useRecordingKit() {
        zyl::registerComponent(QStringLiteral("zylfunctoolkit.iclsfunctoolkit"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<FlRecordingKit>()); });
    }
    // Opens a workspace on one root object, ready for commands. The key, host and space type are
    // set before Load, and the data is loaded after it. The workspace uses the fixture's host, so
    // it must be gone before TearDown; the tests keep it in a local variable for that.
    std::unique_ptr<ctlWorkspace> opened(const QString& type, const QString& key, const QString& revision) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 600);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type + "_STRUCTURE");
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(ws->Load(flInfo(type, key, revision)));
        EXPECT_TRUE(ws->loadData());
        return ws;
    }
    static ctlViewerPane* viewer(ctlWorkspace& ws) { return qobject_cast<ctlViewerPane*>(ws.viewerPane()); }
    // Filters the record down to message boxes, so other kinds of recorded dialogs do not count.
    // Tests print boxes().value(0), which gives an empty record when there is no box, where at(0)
    // would fail.
    static QList<zyl::ScriptedDialogs::Record> boxes() {
        QList<zyl::ScriptedDialogs::Record> shown;
        for (const auto& r : zyltest::scriptedDialogs().records())
            if (r.kind == zyl::ScriptedDialogs::Kind::MsgBox)
                shown << r;
        return shown;
    }
    // Reads the expected text from the host's shared resources, so the title checks do not depend
    // on the wording of a resource.
    QString res(const QString& key) {
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", {key}));
    }
    QStringList edited() {
        // The host's collection is asked for each id in turn, so the result is in the order of
        // this list whatever order the files were recorded in.
        QObject* files = zyl::toObject(zyl::GetProperty(m_host.get(), "EditedFiles"));
        QStringList ids;
        for (const char* id : {"F-1", "F-2", "F-3"})
            if (zyl::CBool(zyl::CallByName(files, "Exists", {QString::fromLatin1(id)})))
                ids << QString::fromLatin1(id);
        return ids;
    }
    // Sends a file lock or unlock as another user, straight to the server.
    static QByteArray lockAs(const QString& user, const QString& action, const QString& fileId) {
        // The request carries its own sign-in data, so the lock belongs to the given user while
        // the fixture's session stays anna's. The revision is fixed at 1.
        const QString body = QStringLiteral("<Request><ConnectInfo><USER_NAME>%1</USER_NAME><PASSWORD>%1-pw</PASSWORD>"
                                            "<PROJECT_ID>P100</PROJECT_ID><CONNECTION_NAME>local</CONNECTION_NAME>"
                                            "<SITE_ID>1</SITE_ID></ConnectInfo><Method><Name>LockTree</Name>"
                                            "<_ACTION>%2</_ACTION><OBJECT>FILE</OBJECT><KEY>%3</KEY><REVISION>1</REVISION>"
                                            "</Method></Request>")
                                 .arg(user, action, fileId);
        // The raw reply is returned so that the caller can look for the result code in it.
        return zyltest::HostEnvironment::host().server()->post("/pdm/servlet", body.toUtf8()).body;
    }

    // Declared first, so it is in place before the host and the add-in manager are built and is
    // destroyed after them.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

// Runs each command on a fresh workspace and compares the single line recorded. The fifth argument
// is the object type and the sixth the route.
TEST_F(FileCommandsTest, TheCommandsHandTheFileComponentTheSelectedObjectAndTheirRoute) {
    useRecordingFile();
    struct Case {
        const char* type;
        const char* key;
        const char* revision;
        void (ctlWorkspace::*command)();
        const char* call;
    };
    // The plain commands choose the route by the root's type: FILE for a document, DOC for an
    // item. ViewFileForDoc and ViewFileForItem fix it, so ViewFileForItem gives ITEM even for a
    // document.
    const Case cases[] = {
        {"DOC", "D-100", "A", &ctlWorkspace::ShowViewFileDlg, "ViewFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|FILE|BP"},
        {"DOC", "D-100", "A", &ctlWorkspace::ShowViewFileInJvueDlg, "ViewFileInJvueDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|FILE|BP"},
        {"DOC", "D-100", "A", &ctlWorkspace::ShowRedlineFileDlg, "RedlineFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|FILE|BP"},
        {"DOC", "D-100", "A", &ctlWorkspace::ShowEditFileDlg, "EditFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|FILE|BP"},
        {"ITEM", "P-1000", "B", &ctlWorkspace::ShowViewFileDlg, "ViewFileDlg|ITEM.ITEM_KEY;ITEM.REVISION|P-1000;B|0|ITEM|DOC|BP"},
        {"ITEM", "P-1000", "B", &ctlWorkspace::ViewFileForDoc, "ViewFileDlg|ITEM.ITEM_KEY;ITEM.REVISION|P-1000;B|0|ITEM|DOC|BP"},
        {"ITEM", "P-1000", "B", &ctlWorkspace::ViewFileForItem, "ViewFileDlg|ITEM.ITEM_KEY;ITEM.REVISION|P-1000;B|0|ITEM|ITEM|BP"},
        {"DOC", "D-100", "A", &ctlWorkspace::ViewFileForItem, "ViewFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|ITEM|BP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto ws = opened(c.type, c.key, c.revision);
        // Cleared after opening, so the comparison covers the command alone.
        FlRecordingFile::calls.clear();
        (ws.get()->*c.command)();
        EXPECT_EQ(FlRecordingFile::calls, QStringList{QString::fromLatin1(c.call)});
        // The workspace lets go of the component once the command is over.
        EXPECT_EQ(ws->fileComponent(), nullptr);
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// Plays progress events through the recorder, so the reaction to each action is tested without a
// file being chosen or fetched.
TEST_F(FileCommandsTest, ProgressEventsShowTheFileOrRecordItAsEdited) {
    useRecordingFile();
    auto ws = opened("DOC", "D-100", "A");
    const QString folder = modEnvironment::GetFolderPath("TEMP_DIR") + "filestest/";
    QDir().mkpath(folder);
    // The viewer reads this file from disk, so it must exist before the VIEW event names it.
    zyltest::writeFile(folder + "a.txt", "text of a");
    // VIEW: cleared, titled, shown, the viewer made visible.
    FlRecordingFile::progress = {"VIEW", "F-9", "a.txt", folder + "a.txt"};
    ws->ShowViewFileDlg();
    EXPECT_EQ(viewer(*ws)->shown(), ctlViewerPane::Shown::Text);
    EXPECT_EQ(viewer(*ws)->titleText(), " " + res("LBL_VIEWER_TITLE") + " - a.txt");
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "1");
    // REDLINE: titled and shown without clearing first; an unknown action does nothing.
    ws->VisibleComponent("VIEWER", false);
    // The viewer was hidden just before, so the "0" below shows that an unknown action leaves it
    // hidden.
    FlRecordingFile::progress = {"SOMETHING", "F-9", "b.txt", folder + "a.txt"};
    ws->ShowRedlineFileDlg();
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "0");
    // Starting from the hidden viewer, the "1" below can only come from the REDLINE event.
    FlRecordingFile::progress = {"REDLINE", "F-9", "a.txt", folder + "a.txt"};
    ws->ShowRedlineFileDlg();
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "1");
    // EDIT: the file id recorded once with the host, the property pane refreshed each time.
    FlRecordingFile::progress = {"EDIT", "F-2", "pump.dwg", folder + "a.txt"};
    ws->ShowEditFileDlg();
    // The second run meets an id that is already recorded; the empty box list at the end shows
    // that this raised no message.
    ws->ShowEditFileDlg();
    EXPECT_EQ(edited(), QStringList{"F-2"});
    EXPECT_EQ(ws->fileComponent(), nullptr);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// Runs the whole way from the file list to the viewer with the real component: choose a row, fetch
// the file into the view folder, show it.
TEST_F(FileCommandsTest, TheRealComponentViewsTheChosenFileOfADocument) {
    auto ws = opened("DOC", "D-100", "A");
    flChoose("F-1");
    ws->ShowViewFileDlg();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    ctlViewerPane* v = viewer(*ws);
    EXPECT_EQ(v->shown(), ctlViewerPane::Shown::Pdf) << v->titleText().toStdString();
    EXPECT_EQ(v->titleText(), " " + res("LBL_VIEWER_TITLE") + " - pump.pdf");
    // The viewer shows the fetched copy in the view folder, not an address on the server.
    EXPECT_EQ(v->shownFile(), modFileTransfer::viewFolder() + "pump.pdf");
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "1");
    EXPECT_EQ(ws->fileComponent(), nullptr);
    // Optional: the variable holds the path of a picture to save. Without it the widget is never
    // shown and the wait is skipped.
    if (qEnvironmentVariableIsSet("ZYL_VIEWER_SCREENSHOT")) {
        ws->show();
        // The PDF view renders its pages in the background.
        QElapsedTimer waited;
        waited.start();
        // Keeps the event loop running for a full second, since a plain sleep would hold up the
        // drawing that the picture needs.
        while (waited.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ws->grab().save(qEnvironmentVariable("ZYL_VIEWER_SCREENSHOT"));
    }
    // The list cancelled: nothing shown, nothing said.
    ws->VisibleComponent("VIEWER", false);
    // Hiding the viewer first makes the "0" below meaningful, as the successful view before had
    // shown it.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    ws->ShowViewFileDlg();
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "0");
    EXPECT_TRUE(boxes().isEmpty());
}

// The root is an item here, so the component has to reach the files through the item's document,
// where the list offers F-1 and F-2.
TEST_F(FileCommandsTest, TheRealComponentViewsTheFileOfAnItemsDocument) {
    auto ws = opened("ITEM", "P-1000", "B");
    flChoose("F-1");
    ws->ViewFileForDoc();
    EXPECT_EQ(viewer(*ws)->shown(), ctlViewerPane::Shown::Pdf) << viewer(*ws)->titleText().toStdString();
    EXPECT_TRUE(viewer(*ws)->titleText().endsWith(" - pump.pdf"));
    ws->VisibleComponent("VIEWER", false);
    flChoose("F-2");
    zyltest::scriptedDialogs().clear();
    // A copy left by an earlier run would satisfy the existence check below, so it is removed
    // before the command.
    QFile::remove(modFileTransfer::viewFolder() + "pump.dwg");
    ws->ViewFileForDoc();
    // F-2 exists on the server: it is fetched, and the viewer says it cannot show a drawing.
    EXPECT_EQ(viewer(*ws)->shown(), ctlViewerPane::Shown::HintPage);
    EXPECT_TRUE(QFileInfo::exists(modFileTransfer::viewFolder() + "pump.dwg"));
}

// Follows one file through being taken out twice: the first time fetches a copy, the second must
// keep what the user has changed in it.
TEST_F(FileCommandsTest, EditingLocksFetchesIntoTheEditFolderAndRecordsTheFile) {
    auto ws = opened("DOC", "D-110", "A");
    // F-3 is locked by anna already: her lock is accepted again.
    flChoose("F-3");
    ws->ShowEditFileDlg();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(edited(), QStringList{"F-3"});
    // The host may name a work folder for editing; editFolderOrDefault settles which folder is
    // used, so the test computes the place with the same functions.
    const QString editDir = zyl::vbText(zyl::GetProperty(m_host.get(), "WorkDirForEdit"));
    // The copy lands in the file's own place of the edit folder (its id and revision).
    const QString folder = modFileTransfer::editPlace(modFileTransfer::editFolderOrDefault(editDir), "F-3", "1");
    // Stops here on an empty folder, because QDir would take an empty path as the current
    // directory and the checks would look in the wrong place.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("motor.pdf")));
    // The copy must be writable, or the user could not save any changes to it.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("motor.pdf")).isWritable());
    // Taken out again while anna holds it: her changed copy is kept, not fetched over.
    zyltest::writeFile(QDir(folder).filePath("motor.pdf"), "anna's changes");
    flChoose("F-3");
    ws->ShowEditFileDlg();
    EXPECT_EQ(edited(), QStringList{"F-3"});
    // A second fetch would have replaced this text with the server's file, so finding it unchanged
    // proves that the copy was left alone.
    EXPECT_EQ(zyltest::readFile(QDir(folder).filePath("motor.pdf")), "anna's changes");
    EXPECT_EQ(ws->fileComponent(), nullptr);
}

TEST_F(FileCommandsTest, AFileLockedByAnotherUserIsRefusedWithTheServersText) {
    const QByteArray locked = lockAs("ben", "LOCK", "F-4");
    // Without ben's lock the rest would test nothing, so a failed lock ends the test.
    ASSERT_TRUE(locked.contains("OK")) << locked.toStdString();
    auto ws = opened("DOC", "D-110", "A");
    // Empties the trace, so an entry found later was written after this point and not by the
    // opening of the workspace.
    zyltest::writeFile(modLog::GetTraceFilePath(), QByteArray());
    flChoose("F-4");
    ws->ShowEditFileDlg();
    // Unlocked before the assertions, so a failing one cannot leave the file locked on the server
    // for other tests.
    lockAs("ben", "UNLOCK", "F-4");
    // The property pane was refreshed to show the lock (its refresh writes its trace entries).
    EXPECT_TRUE(zyltest::readFile(modLog::GetTraceFilePath()).contains("Start Refresh PropertyPane"));
    QFile::remove(modLog::GetTraceFilePath());
    // Exactly one box may appear. The first two are printed on failure, which shows what an
    // unexpected second one said.
    ASSERT_EQ(boxes().size(), 1) << boxes().value(0).text.toStdString() << "\n" << boxes().value(1).text.toStdString();
    EXPECT_TRUE(boxes().at(0).text.contains("ben")) << boxes().at(0).text.toStdString();
    EXPECT_TRUE(edited().isEmpty());
    EXPECT_EQ(ws->fileComponent(), nullptr);
}

TEST_F(FileCommandsTest, AFileOfAReleasedDocumentIsNotTakenOutForEditing) {
    auto ws = opened("DOC", "D-100", "A");
    flChoose("F-1");
    ws->ShowEditFileDlg();
    // ASSERT guards the at(0) below, which must not run on an empty list.
    ASSERT_EQ(boxes().size(), 1);
    // The refusal names the file and also the document with its revision and state, so the user
    // can see why editing is not possible.
    EXPECT_TRUE(boxes().at(0).text.contains("pump.pdf") && boxes().at(0).text.contains("D-100 A (released)"))
        << boxes().at(0).text.toStdString();
    EXPECT_TRUE(edited().isEmpty());
    // Nothing was locked: another user locks the file at once.
    EXPECT_TRUE(lockAs("ben", "LOCK", "F-1").contains("<ResultCode>OK</ResultCode>"));
    // Puts the server back as it was, since ben's lock has just succeeded.
    lockAs("ben", "UNLOCK", "F-1");
}

// Covers events that a tab sends as XML text: those that lack what the component needs, those that
// open a file command, and those that show a file already fetched.
TEST_F(FileCommandsTest, ATabsFileEvents) {
    useRecordingFile();
    auto ws = opened("ITEM", "P-1000", "B");
    // No object type, or no keys: no file component.
    for (QString text : {QStringLiteral("<XML><METHOD>ShowLinksEditFileDlg</METHOD><OBJECT_TYPE></OBJECT_TYPE>"
                                        "<KEYS><FILE.FILE_ID>F-1</FILE.FILE_ID></KEYS></XML>"),
                         QStringLiteral("<XML><METHOD>ShowLinksEditFileDlg</METHOD><OBJECT_TYPE>DOC</OBJECT_TYPE>"
                                        "<KEYS></KEYS></XML>"),
                         QStringLiteral("not xml")}) {
        // The three texts lack the object type, lack the keys, and are no XML at all; each must
        // end quietly before a component is made.
        ws->ShowLinksEditFileDlg(text);
        EXPECT_EQ(FlRecordingFile::made, 0) << text.toStdString();
    }
    // Through the property pane's dispatch: the keys of the event, the route by its type.
    ws->PropertyPane1_ExecuteEvent("<XML><METHOD>ShowLinksViewFileDlg</METHOD><OBJECT_TYPE>DOC</OBJECT_TYPE><KEYS>"
                                   "<DOC.DOC_KEY>D-100</DOC.DOC_KEY><DOC.REVISION>A</DOC.REVISION></KEYS></XML>");
    // An item event with a single key: the arrays then hold one element each, and the route is DOC
    // as for an item selected in the workspace.
    ws->PropertyPane1_ExecuteEvent("<XML><METHOD>ShowLinksEditFileDlg</METHOD><OBJECT_TYPE>ITEM</OBJECT_TYPE><KEYS>"
                                   "<ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></KEYS></XML>");
    // The recorder was not cleared in between, so the list also confirms that the three refused
    // texts recorded nothing.
    EXPECT_EQ(FlRecordingFile::calls,
              (QStringList{"ViewFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|FILE|BP",
                           "EditFileDlg|ITEM.ITEM_KEY|P-1000|0|ITEM|DOC|BP"}));
    EXPECT_EQ(ws->fileComponent(), nullptr);

    // "ViewFile": the tab fetched the file; cleared, titled, shown. "RedlineFile": the name alone.
    const QString folder = modEnvironment::GetFolderPath("TEMP_DIR") + "filestest/";
    QDir().mkpath(folder);
    zyltest::writeFile(folder + "n.txt", "notes");
    // The event carries a local path, so the viewer can show the file without the file component.
    ws->PropertyPane1_ExecuteEvent("<XML><METHOD>ViewFile</METHOD><KEYS><FILE.FILE_NAME>n.txt</FILE.FILE_NAME>"
                                   "<FILE.FILE_URL_PATH>" + folder + "n.txt</FILE.FILE_URL_PATH></KEYS></XML>");
    EXPECT_EQ(viewer(*ws)->shown(), ctlViewerPane::Shown::Text);
    EXPECT_EQ(viewer(*ws)->titleText(), " " + res("LBL_VIEWER_TITLE") + " - n.txt");
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "1");
    ws->PropertyPane1_ExecuteEvent("<XML><METHOD>RedlineFile</METHOD><KEYS><FILE.FILE_NAME>n.txt</FILE.FILE_NAME>"
                                   "<FILE.FILE_URL_PATH>" + folder + "n.txt</FILE.FILE_URL_PATH></KEYS></XML>");
    // The title changes from " <label> - n.txt" to " n.txt", which shows that RedlineFile sets it
    // without the viewer's label.
    EXPECT_EQ(viewer(*ws)->titleText(), " n.txt");
    // An address outside the user's folders is not shown.
    ws->PropertyPane1_ExecuteEvent("<XML><METHOD>ViewFile</METHOD><KEYS><FILE.FILE_NAME>passwd</FILE.FILE_NAME>"
                                   "<FILE.FILE_URL_PATH>/etc/passwd</FILE.FILE_URL_PATH></KEYS></XML>");
    // The viewer still showed n.txt before this event, so the hint page proves that the refused
    // address replaced it. No box is raised for it.
    EXPECT_EQ(viewer(*ws)->shown(), ctlViewerPane::Shown::HintPage);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// Checks the arguments handed to the kit and the mouse pointer around the call.
TEST_F(FileCommandsTest, TheIntegrationKitGetsTheKeysWithTheOriginatingApplication) {
    useRecordingKit();
    auto ws = opened("DOC", "D-100", "A");
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    // ColIndex gives a negative value for an unknown column, and the write below needs a valid
    // one.
    ASSERT_GE(g->ColIndex("DOC.ORIGINATING_APP"), 0);
    // Sets the cell of the current row directly in the grid, so the value expected below comes
    // from the grid and not from the server's data.
    g->setTextMatrix(g->Row(), g->ColIndex("DOC.ORIGINATING_APP"), "CAD");
    ws->EditFileInIntegration();
    ws->ViewFileInIntegration();
    // The application is appended as a third key with its value. The last field shows that the
    // pointer was 11 during the call; afterwards it must be 0 again.
    EXPECT_EQ(FlRecordingKit::calls,
              (QStringList{"Edit|DOC.DOC_KEY;DOC.REVISION;DOC.ORIGINATING_APP|D-100;A;CAD|DOC|11",
                           "View|DOC.DOC_KEY;DOC.REVISION;DOC.ORIGINATING_APP|D-100;A;CAD|DOC|11"}));
    EXPECT_EQ(zyl::mousePointer(), 0);
    // No selected row: nothing called, the default pointer.
    FlRecordingKit::calls.clear();
    ws->ClearMainPane();
    // With the main pane empty there are no keys to hand over, so the command ends before it
    // reaches the kit and leaves the pointer at 0.
    ws->EditFileInIntegration();
    EXPECT_TRUE(FlRecordingKit::calls.isEmpty());
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// Uses the real kit, with the scripted dialogs recording the document that would be opened, so no
// desktop program starts.
TEST_F(FileCommandsTest, TheRealKitOpensTheFetchedFileThroughTheDesktop) {
    auto ws = opened("DOC", "D-100", "A");
    flChoose("F-1");
    ws->ViewFileInIntegration();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    // This local name hides the fixture's opened() from here on, so the workspace has to be
    // created before it.
    const QList<QUrl> opened = zyltest::scriptedDialogs().openedDocuments();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened.at(0).toLocalFile()).fileName(), "pump.pdf");
    // The kit must hand over a copy inside the user's own folders.
    EXPECT_TRUE(modFileTransfer::isInsidePerUserTree(opened.at(0).toLocalFile()));
    // A desktop without a program for the file: the user is told where the copy is.
    zyltest::scriptedDialogs().setOpenDocumentResult(false);
    flChoose("F-1");
    ws->ViewFileInIntegration();
    // Set back before the assertions, so a failing one does not leave the scripted desktop
    // refusing documents.
    zyltest::scriptedDialogs().setOpenDocumentResult(true);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("No program of the desktop opens pump.pdf")) << boxes().at(0).text.toStdString();
}

// Drives the real file component with crafted replies, so names and paths can be tried that the
// test server would not send.
TEST_F(FileCommandsTest, NamesAndPathsFromTheServerThatAreNotPlainAreRefused) {
    std::shared_ptr<QObject> file = zyl::CreateObject(QStringLiteral("zylfile2.iclsfile"));
    fltest::FlCrafted comm;
    // The crafted wrapper takes the place of a real connection; every request the component makes
    // through it gets the one row built from comm.name and comm.path.
    zyl::SetProperty(file.get(), "Comm", zyl::vbObject(&comm));
    const QString outside = modEnvironment::GetFolderPath("TEMP_DIR") + "evil.pdf";
    // A leftover of an earlier run would make the final check fail, so it is removed first.
    QFile::remove(outside);
    // The first two cases pair a bad name with a usable path, the next two a plain name with a bad
    // path. The last is well formed, but the file is not found. Each therefore ends at a different
    // point, told apart by a part of the message.
    const struct {
        const char* name;
        const char* path;
        const char* message;
    } cases[] = {{"../evil.pdf", "/vault/F-1/1/pump.pdf", "plain"},
                 {"a/evil.pdf", "/vault/F-1/1/pump.pdf", "plain"},
                 {"pump.pdf", "/download/zylres.xml", "no document file"},
                 {"pump.pdf", "/vault/../../etc/passwd", "no document file"},
                 {"gone.pdf", "/vault/F-77/1/gone.pdf", "file not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in every round, so the count of one below applies to the current case only.
        zyltest::scriptedDialogs().clear();
        comm.name = QString::fromLatin1(c.name);
        comm.path = QString::fromLatin1(c.path);
        // The arguments are in the order the recorder shows for the workspace: keys, values, 0,
        // object type, route and "BP".
        const QVariant done = zyl::CallByName(
            file.get(), "ViewFileDlg",
            {zyl::vbArray(zyl::VbArray::fromList({"DOC.DOC_KEY", "DOC.REVISION"})),
             zyl::vbArray(zyl::VbArray::fromList({"D-100", "A"})), 0, "DOC", "FILE", "BP"});
        EXPECT_FALSE(zyl::CBool(done));
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().at(0).text.contains(QString::fromLatin1(c.message))) << boxes().at(0).text.toStdString();
    }
    // Neither a refused name nor a failed fetch may leave a file behind.
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(modFileTransfer::viewFolder() + "gone.pdf"));
}

// Combines the real kit with the recording file component, so the lines show how the kit passes
// its arguments on. It finds the type by looking for the text among the three arguments; keys and
// values keep their order.
TEST_F(FileCommandsTest, TheKitTakesTheTypeFromTheTextWhateverTheOrder) {
    useRecordingFile();
    std::shared_ptr<QObject> kit = zyl::CreateObject(QStringLiteral("zylfunctoolkit.iclsfunctoolkit"));
    const QVariant keys = zyl::vbArray(zyl::VbArray::fromList({"DOC.DOC_KEY", "DOC.REVISION", "DOC.ORIGINATING_APP"}));
    const QVariant values = zyl::vbArray(zyl::VbArray::fromList({"D-100", "A", "CAD"}));
    zyl::CallByName(kit.get(), "View", {keys, values, "DOC"});      // the workspace's order
    zyl::CallByName(kit.get(), "View", {"DOC", keys, values});      // the attached-items tab's order
    // The type and the keys disagree on purpose: the recorded line has ITEM with the route DOC, so
    // both follow the text and not the key names.
    zyl::CallByName(kit.get(), "Edit", {"ITEM", keys, values});
    // The originating application travels with the keys and is no key of the object.
    EXPECT_EQ(FlRecordingFile::calls, (QStringList{"ViewFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|FILE|BP",
                                                   "ViewFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|DOC|FILE|BP",
                                                   "EditFileDlg|DOC.DOC_KEY;DOC.REVISION|D-100;A|0|ITEM|DOC|BP"}));
    // Nothing fetched: nothing opened.
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty());
    // Two texts and one array: refused.
    EXPECT_THROW(zyl::CallByName(kit.get(), "View", {"DOC", keys, "x"}), zyl::VbError);
}

#include "FileCommandsTest.moc"
