// Files dropped on workspaces, made end to end through the document-file and reference
// plug-ins into the PDM server on loopback (anna in P100; the data set is loaded again around
// every test): the new document's window, the file sent to the server's staging folder and
// claimed by one "CreateObjAndLink", the new document as the root of an empty structure, a new
// file of the selected document, a new child or reference document, a new document linked to
// an item, the file read back byte for byte, and the refusals that leave nothing behind.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "cKeysValues.h"
#include "clsLinkDocDsetType.h"
#include "clsSpaceXmlConfiguration.h"
#include "frmLinkDocDsetType.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modFileTransfer.h"
#include "modOleDragDrop.h"

#include "FuncDocFile.h"
#include "zylfuncdocfile.h"
#include "zylfuncrefs.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexDataObject.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using zylsp::ctlWorkspace;

const char* const kDfIds[] = {"zylfuncrefs.IclsfuncRefs", "zylfuncdocfile.Iclsfuncdocfile"};

pdmtest::TestServer& dfServer() { return *zyltest::HostEnvironment::host().server(); }

// A real file of the test's temporary folder, dragged as a URL list.
struct DfDroppedFile {
    DfDroppedFile(const QString& name, const QByteArray& bytes) {
        path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        f.close();
        mime.setUrls({QUrl::fromLocalFile(path)});
        data = std::make_unique<zyl::FlexDataObject>(&mime);
    }
    QTemporaryDir dir;
    QString path;
    QMimeData mime;
    std::unique_ptr<zyl::FlexDataObject> data;
};

// Bytes no text reading would keep: NUL, CR LF, a high byte.
// Its size is the literal's own (less its terminating zero): the bytes hold zeros, so the text
// cannot be measured, and a size written by hand read past the literal.
QByteArray dfBinary() {
    static const char bytes[] = "%PDF-1.4\r\n\x00\x01\x02\xff binary\nend";
    return QByteArray(bytes, sizeof(bytes) - 1);
}

// What the new document's window proposed, and what the test typed into it.
struct DfDocWindow {
    bool shown = false;
    QString file, key, name;
    QStringList types;   // as the list shows them
    QString typeSent;    // the stored value of the type chosen
};

// Answers the new document's window: `key` typed (empty keeps the proposal), OK, or Cancel.
void dfAnswerDocWindow(DfDocWindow& seen, const QString& key = QString(), bool ok = true) {
    zyltest::whenModalShown([&seen, key, ok](QDialog* d) {
        ASSERT_EQ(d->objectName(), "frmNewDocFile");
        seen.shown = true;
        seen.file = d->findChild<QLabel*>("txtFile")->text();
        seen.key = d->findChild<QLineEdit*>("txtKey")->text();
        seen.name = d->findChild<QLineEdit*>("txtName")->text();
        auto* types = d->findChild<QComboBox*>("cboType");
        for (int i = 0; i < types->count(); ++i) seen.types << types->itemText(i);
        seen.typeSent = types->currentData().toString();
        if (qEnvironmentVariableIsSet("ZYL_DOCFILE_DIALOG_PNG")) d->grab().save(qEnvironmentVariable("ZYL_DOCFILE_DIALOG_PNG"));
        if (!key.isEmpty()) d->findChild<QLineEdit*>("txtKey")->setText(key);
        if (ok) d->findChild<QPushButton*>("cmdOK")->click();
        else d->findChild<QPushButton*>("cmdCancel")->click();
    });
}

// The link-document question answered with an option ("" Cancel); then `next` for the window
// that follows it.
void dfAnswerLinkDocQuestion(const QString& option, std::function<void()> next = {}) {
    zyltest::whenModalShown([option, next](QDialog* dialog) {
        auto* form = qobject_cast<zylsp::frmLinkDocDsetType*>(dialog);
        ASSERT_NE(form, nullptr);
        if (option.isEmpty()) {
            form->cmdCancel()->click();
            return;
        }
        if (option != "optAddDataset") form->findChild<QRadioButton*>(option)->setChecked(true);
        if (next) next();
        form->cmdOK()->click();
    });
}

// The rows of the objects linked to an object, as the server lists them: each row's field.
QStringList dfLinked(const QString& type, const QString& keysXml, const QString& link, const QString& field) {
    const QString admin = dfServer().login("admin", "admin-pw");
    const QString objects = "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><" + field + "></" + field +
                            "></SELECT_FIELDS><IN_OBJECT ID=\"" + type + "\" TYPE=\"\">" + keysXml +
                            "</IN_OBJECT><LINK1 ID=\"" + link + "\"></LINK1></OBJECTS>";
    const QByteArray reply = dfServer().call(pdmtest::request(pdmtest::sessionInfo(admin), "SelkoQueryLinks", objects.toUtf8(),
                                                              "<PARAMS><REVISION_OPTION>ALL_REVISIONS</REVISION_OPTION></PARAMS>"));
    QStringList values;
    zyl::XmlDocument doc;
    if (!doc.loadXML(QString::fromUtf8(reply))) return {QStringLiteral("unreadable reply")};
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//z:row"));
    for (int i = 0; i < rows.length(); ++i) values << rows.item(i).getAttribute(field);
    return values;
}

QString dfDocKeys(const QString& key, const QString& rev) {
    return "<DOC.DOC_KEY>" + key + "</DOC.DOC_KEY><DOC.REVISION>" + rev + "</DOC.REVISION>";
}

// Every file of the server's vault, by its path below the vault.
QStringList dfVaultFiles() {
    QStringList files;
    const QString root = dfServer().fileRoot() + "/vault";
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(root.size());
    files.sort();
    return files;
}

// The file of a vault path as the server hands it to anna's session.
QByteArray dfServerFile(const QString& vaultPath) {
    const QString anna = dfServer().login("anna", "anna-pw", "P100");
    return dfServer()
        .get(QByteArray("/FileTransfer/file_transfer?path=") + QUrl::toPercentEncoding(vaultPath) + "&session=" +
             anna.toUtf8())
        .body;
}

class WorkspaceDroppedFilesServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dfServer().control(QStringLiteral("reseed")));
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        registerZylFuncRefsComponent();
        registerZylFuncDocFileComponent();
    }
    void TearDown() override {
        for (const char* id : kDfIds) zyl::unregisterComponent(QString::fromLatin1(id));
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        dfServer().control(QStringLiteral("reseed"));
    }
    std::unique_ptr<ctlWorkspace> loaded(const QString& type, const QString& roots,
                                         const QString& mode = QStringLiteral("Work-in-progress")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("7"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type);
        const QString info = "<ZYL_WORKSPACE_INFO><TYPE>" + type + "</TYPE><WORKSPACE_MODE>" + mode +
                             "</WORKSPACE_MODE>" +
                             (roots.isEmpty() ? QString() : "<ROOT_OBJECTS>" + roots + "</ROOT_OBJECTS>") +
                             "</ZYL_WORKSPACE_INFO>";
        EXPECT_TRUE(ws->Load(info));
        if (!roots.isEmpty()) {
            EXPECT_TRUE(ws->loadData());
        }
        ws->SetUIDefParam();
        return ws;
    }
    static QString root(const char* type, const QString& keysAttrs) {
        return QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value='%1'/><KEYS>%2</KEYS></ZYL_PDM_OBJECT>")
            .arg(QLatin1String(type), keysAttrs);
    }
    std::unique_ptr<ctlWorkspace> documents(const QString& key) {
        return loaded("DOC_COLLECTION", root("DOC", "<DOC.DOC_KEY Value='" + key + "'/><DOC.REVISION Value='A'/>"));
    }
    static int rowOf(ctlWorkspace& ws, const QString& column, const QString& key) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(column);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        return -1;
    }
    static void select(ctlWorkspace& ws, int row) { ws.mainPane()->TreeExplorer()->model()->setRow(row); }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    static QString firstBox() { return boxes().isEmpty() ? QString() : boxes().at(0).text; }
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }
    static QStringList texts(const QVariant& array) {
        return zyl::IsArray(array) ? zyl::toArray(array).toStringList() : QStringList();
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

// ---- A new document of its own ------------------------------------------------------------------

TEST_F(WorkspaceDroppedFilesServerTest, AFileOnAnEmptyStructureBecomesItsRootDocumentAndReadsBackUnchanged) {
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        QString proposedName;
    };
    const Case cases[] = {
        {"a binary file", "seal-sheet.pdf", dfBinary(), "seal-sheet"},
        {"an empty file", "empty-notes.txt", QByteArray(), "empty-notes"},
        {"a name XML and URLs treat specially", "R&D <draft>.pdf", "draft %20 & <more>", "R&D <draft>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        DfDroppedFile file(c.name, c.bytes);
        auto ws = loaded("DOC_STRUCTURE", QString(), QStringLiteral("Released"));
        DfDocWindow window;
        dfAnswerDocWindow(window);
        ws->DropFileOnSpace(file.data.get());
        EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
        EXPECT_TRUE(window.shown);
        EXPECT_EQ(window.file, c.name);
        EXPECT_EQ(window.key, "") << "the server assigns the key";
        EXPECT_EQ(window.name, c.proposedName);
        // The types by their captions, the first chosen and sent as stored.
        EXPECT_EQ(window.types, (QStringList{"Drawing", "Data sheet", "Procedure", "Manual"}));
        EXPECT_EQ(window.typeSent, "DRAWING");

        // The new document is the space's root, in work in progress, in the tree.
        const QStringList rootValues = texts(zyl::GetProperty(ws.get(), "ObjectValuesRoot"));
        ASSERT_EQ(rootValues.size(), 2);
        EXPECT_TRUE(rootValues.at(0).startsWith("D-")) << rootValues.at(0).toStdString();
        EXPECT_EQ(rootValues.at(1), "A");
        EXPECT_EQ(texts(zyl::GetProperty(ws.get(), "ObjectKeysRoot")), QStringList({"DOC.DOC_KEY", "DOC.REVISION"}));
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Work-in-progress");
        EXPECT_EQ(ws->keysValuesList()->Count(), 1);
        EXPECT_GT(rowOf(*ws, "DOC.DOC_KEY", rootValues.at(0)), 0) << "the refreshed tree shows it";
        // A new document has no effective date yet: the space takes today's.
        EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), QDate::currentDate().toString("MM/dd/yyyy"));
        EXPECT_TRUE(onlyUiDef(*ws));

        // Its file: the dropped name, and the very bytes, in the vault.
        const QString docKeys = dfDocKeys(rootValues.at(0), "A");
        EXPECT_EQ(dfLinked("DOC", docKeys, "RELATED_FILES", "FILE.FILE_NAME"), QStringList{c.name});
        const QStringList paths = dfLinked("DOC", docKeys, "RELATED_FILES", "FILE.FILE_URL_PATH");
        ASSERT_EQ(paths.size(), 1);
        EXPECT_TRUE(paths.at(0).startsWith("/vault/F-")) << paths.at(0).toStdString();
        EXPECT_TRUE(paths.at(0).endsWith("/" + c.name)) << paths.at(0).toStdString();
        EXPECT_EQ(dfServerFile(paths.at(0)), c.bytes);
        if (!c.bytes.isEmpty()) {
            // As the viewer fetches it.
            QTemporaryDir view;
            QString error;
            const QString fetched = modFileTransfer::download(paths.at(0), view.path(), c.name, false, error);
            ASSERT_FALSE(fetched.isEmpty()) << error.toStdString();
            EXPECT_EQ(zyltest::readFile(fetched), c.bytes);
        }
    }
}

TEST_F(WorkspaceDroppedFilesServerTest, TheDocumentMembersAnswerTheNewDocumentsKeysAndTheServersReply) {
    DfDroppedFile file("pump-manual.pdf", dfBinary());
    auto ws = documents("D-110");
    select(*ws, rowOf(*ws, "DOC.DOC_KEY", "D-110"));
    zyl::Collection buffer;
    zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, 0);
    table.set(0, 0, QStringLiteral("FILE.FILE_NAME"));
    table.set(1, 0, file.path);
    ws->SetWorkspaceParam(QStringLiteral("DROPPED_OBJECT_VALUES"), zyl::vbArray(table));
    zylfuncdocfile::FuncDocFile plugin;
    plugin.setCallingClass(ws.get());
    DfDocWindow window;
    dfAnswerDocWindow(window, "D-900");
    QVariant keys, values;
    ASSERT_TRUE(plugin.CreateLinkFileDoc(keys, values)) << firstBox().toStdString();
    EXPECT_EQ(texts(keys), QStringList({"DOC.DOC_KEY", "DOC.REVISION"}));
    EXPECT_EQ(texts(values), QStringList({"D-900", "A"}));
    zyl::XmlDocument reply;
    ASSERT_TRUE(reply.loadXML(plugin.LastResult())) << plugin.LastResult().toStdString();
    EXPECT_EQ(reply.selectSingleNode("//DOC.DOC_NAME").text(), "pump-manual");
    EXPECT_FALSE(reply.selectSingleNode("//DOC.DATE_EFF_FROM").isNull()) << "every field, the from date among them";
    EXPECT_EQ(dfLinked("DOC", dfDocKeys("D-900", "A"), "RELATED_FILES", "FILE.FILE_NAME"), QStringList{"pump-manual.pdf"});
    ws->RemoveWorkspaceParam(QStringLiteral("DROPPED_OBJECT_VALUES"));
}

// ---- On a selected object -----------------------------------------------------------------------

TEST_F(WorkspaceDroppedFilesServerTest, AFileOnASelectedDocumentFollowsTheLinkDocumentChoice) {
    struct Case {
        const char* what;
        const char* doc;     // the selected document
        const char* option;  // "" Cancel
        const char* link;    // the link from the selected document that gains a row; "" none
        const char* field;   // what that row names
        bool newDocument;
    };
    const Case cases[] = {
        // (A released document gets new files through a new revision: D-110 A is in work.)
        {"OK without change: a new file of the document", "D-110", "optAddDataset", "RELATED_FILES", "FILE.FILE_NAME", false},
        {"a new child document", "D-110", "optAddChildDoc", "CHILD_LINKS", "DOC.DOC_NAME", true},
        {"a new reference document", "D-110", "optDocAddReferenceDoc", "LOGICAL_LINKS", "DOC.DOC_NAME", true},
        {"Cancel", "D-100", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        DfDroppedFile file("gasket.dwg", dfBinary());
        auto ws = documents(QString::fromLatin1(c.doc));
        const int row = rowOf(*ws, "DOC.DOC_KEY", c.doc);
        ASSERT_GT(row, 0);
        select(*ws, row);
        const QString keys = dfDocKeys(c.doc, "A");
        const QStringList filesBefore = dfLinked("DOC", keys, "RELATED_FILES", "FILE.FILE_NAME");
        const QStringList vaultBefore = dfVaultFiles();
        DfDocWindow window;
        dfAnswerLinkDocQuestion(QString::fromLatin1(c.option), [&window, &c] {
            if (c.newDocument) dfAnswerDocWindow(window);
        });
        ws->DropFileOnSpace(file.data.get());
        EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
        EXPECT_EQ(window.shown, c.newDocument);
        EXPECT_TRUE(onlyUiDef(*ws));
        if (QByteArray(c.link).isEmpty()) {
            EXPECT_EQ(dfLinked("DOC", keys, "RELATED_FILES", "FILE.FILE_NAME"), filesBefore);
            EXPECT_EQ(dfVaultFiles(), vaultBefore);
            continue;
        }
        const QStringList linked = dfLinked("DOC", keys, c.link, c.field);
        EXPECT_TRUE(linked.contains(c.newDocument ? QStringLiteral("gasket") : QStringLiteral("gasket.dwg")))
            << linked.join(", ").toStdString();
        EXPECT_EQ(dfVaultFiles().size(), vaultBefore.size() + 1);
    }
}

TEST_F(WorkspaceDroppedFilesServerTest, AFileOnAnItemBecomesAReferenceDocumentWithoutAQuestion) {
    DfDroppedFile file("seal-drawing.pdf", dfBinary());
    auto ws = loaded("ITEM_COLLECTION", root("ITEM", "<ITEM.ITEM_KEY Value='P-1550'/><ITEM.REVISION Value='A'/>"));
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1550"));
    const QString itemKeys = "<ITEM.ITEM_KEY>P-1550</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>";
    const QStringList before = dfLinked("ITEM", itemKeys, "RELATED_DOC", "DOC.DOC_NAME");
    DfDocWindow window;
    dfAnswerDocWindow(window);  // the first window shown is the new document's: no question before it
    ws->DropFileOnSpace(file.data.get());
    EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(dfLinked("ITEM", itemKeys, "RELATED_DOC", "DOC.DOC_NAME"), before + QStringList{"seal-drawing"});
    EXPECT_TRUE(onlyUiDef(*ws));
}

// ---- Refusals -----------------------------------------------------------------------------------

TEST_F(WorkspaceDroppedFilesServerTest, RefusedFilesAndDocumentsLeaveNothingBehind) {
    // The server takes at most 16 MB in one request.
    QByteArray tooLarge(16 * 1024 * 1024 + 1, 'x');
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        QString key;       // typed into the window
        bool ok;           // the window's OK (else Cancel)
        QString shown;     // a text the box holds; "" no box
        bool removed;      // the file is gone before the drop is handled
    };
    const Case cases[] = {
        {"a file over the server's limit", "huge.bin", tooLarge, "", true, "huge.bin", false},
        {"a document key taken meanwhile", "taken.pdf", dfBinary(), "D-100", true, "E-000402", false},
        {"the window cancelled", "cancelled.pdf", dfBinary(), "", false, "", false},
        {"a file removed after the drop", "removed.pdf", dfBinary(), "", true, "removed.pdf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        DfDroppedFile file(c.name, c.bytes);
        if (c.removed) QFile::remove(file.path);
        auto ws = loaded("DOC_STRUCTURE", QString(), QStringLiteral("Released"));
        const QStringList vaultBefore = dfVaultFiles();
        const QStringList d100Files = dfLinked("DOC", dfDocKeys("D-100", "A"), "RELATED_FILES", "FILE.FILE_NAME");
        DfDocWindow window;
        if (!c.removed) dfAnswerDocWindow(window, c.key, c.ok);
        ws->DropFileOnSpace(file.data.get());
        EXPECT_EQ(window.shown, !c.removed);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
        } else {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_TRUE(firstBox().contains(c.shown)) << firstBox().toStdString();
        }
        EXPECT_EQ(ws->keysValuesList()->Count(), 0);
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Released");
        EXPECT_EQ(dfVaultFiles(), vaultBefore);
        EXPECT_EQ(dfLinked("DOC", dfDocKeys("D-100", "A"), "RELATED_FILES", "FILE.FILE_NAME"), d100Files);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

// ---- A new file of a document, chosen in the file dialog ----------------------------------------

TEST_F(WorkspaceDroppedFilesServerTest, TheReferencePlugInAddsAChosenFileToTheSelectedDocument) {
    DfDroppedFile file("datasheet-rev2.pdf", dfBinary());
    auto ws = documents("D-110");
    select(*ws, rowOf(*ws, "DOC.DOC_KEY", "D-110"));
    const QString keys = dfDocKeys("D-110", "A");
    const QStringList before = dfLinked("DOC", keys, "RELATED_FILES", "FILE.FILE_NAME");
    auto refs = zyl::CreateObject(QStringLiteral("zylfuncrefs.IclsfuncRefs"));
    zyl::SetProperty(refs.get(), QStringLiteral("CallingClass"), QVariant::fromValue<QObject*>(ws.get()));

    // Cancelled: nothing sent.
    zyltest::scriptedDialogs().planCancel();
    QVariantList cancelled{QStringLiteral("FILE")};
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(refs.get(), QStringLiteral("createRefLink"), cancelled)));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).kind, zyl::ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(dfLinked("DOC", keys, "RELATED_FILES", "FILE.FILE_NAME"), before);

    // Chosen: the file record linked to the document, its bytes in the vault.
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planText(file.path);
    QVariantList chosen{QStringLiteral("FILE")};
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(refs.get(), QStringLiteral("createRefLink"), chosen)));
    ASSERT_EQ(boxes().size(), 1) << "only the file dialog";
    const QStringList after = dfLinked("DOC", keys, "RELATED_FILES", "FILE.FILE_NAME");
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.contains("datasheet-rev2.pdf"));
    zyl::XmlDocument reply;
    ASSERT_TRUE(reply.loadXML(zyl::vbText(zyl::GetProperty(refs.get(), QStringLiteral("LastResult")))));
    EXPECT_EQ(dfServerFile(reply.selectSingleNode("//FILE.FILE_URL_PATH").text()), dfBinary());
}

// The workspace's "New file": the file the user chooses becomes a file of the selected
// document in work; a released document keeps its files, and the refusal names the file and
// the document, for a chosen file and a dropped one alike.
TEST_F(WorkspaceDroppedFilesServerTest, ANewFileIsAddedOnlyToADocumentInWork) {
    DfDroppedFile file("Prüfbericht Dichtung Ø40 Teil 2.pdf", dfBinary());
    {
        SCOPED_TRACE("a document in work");
        zyltest::scriptedDialogs().clear();
        auto ws = documents("D-110");
        select(*ws, rowOf(*ws, "DOC.DOC_KEY", "D-110"));
        const QStringList before = dfLinked("DOC", dfDocKeys("D-110", "A"), "RELATED_FILES", "FILE.FILE_NAME");
        zyltest::scriptedDialogs().planText(file.path);
        ws->CreateFile();
        ASSERT_EQ(boxes().size(), 1) << "only the file dialog: " << firstBox().toStdString();
        EXPECT_EQ(boxes().at(0).kind, zyl::ScriptedDialogs::Kind::OpenFile);
        QStringList after = dfLinked("DOC", dfDocKeys("D-110", "A"), "RELATED_FILES", "FILE.FILE_NAME");
        QStringList expected = before + QStringList{"Prüfbericht Dichtung Ø40 Teil 2.pdf"};
        after.sort();
        expected.sort();
        EXPECT_EQ(after, expected);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped on a released document" : "chosen for a released document");
        zyltest::scriptedDialogs().clear();
        auto ws = documents("D-100");
        select(*ws, rowOf(*ws, "DOC.DOC_KEY", "D-100"));
        const QStringList before = dfLinked("DOC", dfDocKeys("D-100", "A"), "RELATED_FILES", "FILE.FILE_NAME");
        const QStringList vaultBefore = dfVaultFiles();
        if (dropped) {
            dfAnswerLinkDocQuestion(QStringLiteral("optAddDataset"));
            ws->DropFileOnSpace(file.data.get());
        } else {
            zyltest::scriptedDialogs().planText(file.path);
            ws->CreateFile();
        }
        const QString refusal = boxes().isEmpty() ? QString() : boxes().last().text;
        EXPECT_TRUE(refusal.contains("Prüfbericht Dichtung Ø40 Teil 2.pdf") && refusal.contains("D-100 A (released)"))
            << refusal.toStdString();
        EXPECT_EQ(dfLinked("DOC", dfDocKeys("D-100", "A"), "RELATED_FILES", "FILE.FILE_NAME"), before);
        EXPECT_EQ(dfVaultFiles(), vaultBefore);
    }
}

TEST_F(WorkspaceDroppedFilesServerTest, ANewFileOfADocumentDeletedMeanwhileIsRefused) {
    DfDroppedFile file("late.pdf", dfBinary());
    // A document of the test's own, shown in the workspace.
    const QString ben = dfServer().login("ben", "ben-pw", "P100");
    const QByteArray made = dfServer().call(pdmtest::request(
        pdmtest::sessionInfo(ben), "CreateObj",
        "<OBJECTS><IN_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>D-950</DOC.DOC_KEY><DOC.DOC_NAME>Late sketch</DOC.DOC_NAME>"
        "</IN_OBJECT></OBJECTS>"));
    ASSERT_TRUE(made.contains("<ResultCode>OK</ResultCode>")) << made.toStdString();
    auto ws = documents("D-950");
    select(*ws, rowOf(*ws, "DOC.DOC_KEY", "D-950"));
    // Another user deletes it after it was shown.
    const QByteArray deleted = dfServer().call(pdmtest::request(
        pdmtest::sessionInfo(ben), "DeleteObj",
        "<OBJECTS><IN_OBJECT ID=\"DOC\" TYPE=\"\">" + dfDocKeys("D-950", "A").toUtf8() + "</IN_OBJECT></OBJECTS>",
        "<PARAMS><DeleteAll>No</DeleteAll></PARAMS>"));
    ASSERT_TRUE(deleted.contains("<ResultCode>OK</ResultCode>")) << deleted.toStdString();
    const QStringList vaultBefore = dfVaultFiles();
    dfAnswerLinkDocQuestion(QStringLiteral("optAddDataset"));
    ws->DropFileOnSpace(file.data.get());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(firstBox().contains("E-030407")) << firstBox().toStdString();
    EXPECT_EQ(dfVaultFiles(), vaultBefore);
    EXPECT_TRUE(onlyUiDef(*ws));
}
