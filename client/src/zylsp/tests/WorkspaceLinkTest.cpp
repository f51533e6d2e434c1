// Linking in the workspace against the PDM server on loopback (the shared host, anna in
// P100): the drop check over a loaded structure, the choice of the link routine and the
// parameters each hands to its function component, business partners and link data, the
// object texts, and the link commands of the selected source. The function components are
// small recording stand-ins of the test (the real ones are outside components).

#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "modEnvironment.h"
#include "modOleDragDrop.h"

#include "Automation.h"
#include "Clipboard.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexDataObject.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"

#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMetaMethod>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using zylsp::ctlWorkspace;

// ---- Recording function components ---------------------------------------------------------

struct LinkProbeCall {
    // The prog id the probe was registered under. One probe class serves all five ids, so this
    // field is what tells a test which component the workspace asked for.
    QString progId;
    QString member;
    QVariantList args;
    zyl::Collection buffer;  // the caller's Buffer during the call
};

// The log is a single static list because the workspace makes the probes itself and the tests hold
// no pointer to them. It outlives each test, so SetUp empties it, and a test that reads at(0)
// again after another link has to clear it first.
QList<LinkProbeCall>& linkProbeCalls() {
    static QList<LinkProbeCall> calls;
    return calls;
}
// What the next operations answer; "throw" raises.
QString& linkProbeAnswer() {
    // "true" makes a member return true, "throw" makes it raise, and other text such as "false"
    // makes it return false. The answer stays in force for all later calls until a test sets
    // another one.
    static QString answer = QStringLiteral("true");
    return answer;
}

// Plays all five function components at once: it offers the link members of each, and every one of
// them goes through record(). The members are invokable and CallingClass is a property, so the
// workspace can reach them by name as it would on a real component.
class LinkPluginProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastResult MEMBER m_lastResult)
public:
    explicit LinkPluginProbe(QString progId) : m_progId(std::move(progId)) {}
    QObject* CallingClass() const { return m_caller; }
    // The caller is not owned here. It is kept in a QPointer, which turns null when the workspace
    // is destroyed, so a probe that lives longer holds no dangling pointer.
    void setCallingClass(QObject* caller) { m_caller = caller; }

    Q_INVOKABLE bool LinkReference() { return record("LinkReference", {}); }
    // The argument is taken as a QVariant reference, and the log gets a copy of its value at the
    // time of the call. A test can therefore check what was passed after the caller's variable is
    // gone.
    Q_INVOKABLE bool LinkReferenceWithAttrs(QVariant& type) { return record("LinkReferenceWithAttrs", {type}); }
    Q_INVOKABLE bool LinkAsChild() { return record("LinkAsChild", {}); }
    Q_INVOKABLE bool LinkItemAsChild(QVariant& type) { return record("LinkItemAsChild", {type}); }
    Q_INVOKABLE bool LinkMaterial(QVariant& type) { return record("LinkMaterial", {type}); }
    Q_INVOKABLE bool LinkUnlinkAlternate() { return record("LinkUnlinkAlternate", {}); }
    Q_INVOKABLE bool TopDownLoad() { return record("TopDownLoad", {}); }
    Q_INVOKABLE bool linkBpTobject() { return record("linkBpTobject", {}); }
    Q_INVOKABLE bool LinkCustomer(QVariant& flag) { return record("LinkCustomer", {flag}); }
    Q_INVOKABLE bool LinkManufacture(QVariant& flag) { return record("LinkManufacture", {flag}); }
    Q_INVOKABLE bool LinkSupplier() { return record("LinkSupplier", {}); }
    Q_INVOKABLE bool LinkSubContractor() { return record("LinkSubContractor", {}); }

private:
    // Common body of all the link members: it logs the call first and then answers as
    // linkProbeAnswer() says. In that order a call that raises is logged too.
    bool record(const char* member, const QVariantList& args) {
        // Buffer is read through the caller's property while the call is running. It has to happen
        // here, because the workspace takes its link parameters out again once the member returns,
        // and the tests then find only UI_DEF_OBJ in it.
        LinkProbeCall call{m_progId, QString::fromLatin1(member), args,
                           zyl::toCollection(zyl::GetProperty(m_caller.data(), QStringLiteral("Buffer")))};
        linkProbeCalls().append(call);
        // Raises the same error type that the tests catch from the workspace, with the prog id as
        // its source, to stand for a component that fails halfway through its work.
        if (linkProbeAnswer() == QLatin1String("throw"))
            throw zyl::VbError(5, QStringLiteral("The link failed in the component."), m_progId);
        return linkProbeAnswer() == QLatin1String("true");
    }
    QString m_progId;
    QPointer<QObject> m_caller;
    // Backing store of the LastResult property. The probe does not set it itself, so it reads as
    // an empty string unless a caller writes it.
    QString m_lastResult;
};

// SetUp registers and TearDown unregisters from this one list, so an id added here is covered on
// both sides and no probe stays registered for the tests that follow.
const char* const kLinkProbeIds[] = {"zylfuncrefs.IclsfuncRefs", "zylfuncstructure.Iclsfuncstructure",
                                     "zylfuncstructitems.IclsfuncstructItem", "zylfuncbp.Iclsfuncbp",
                                     "zylfuncprov.Iclsfuncprov"};

// ---- Payloads ----------------------------------------------------------------------------------

QString lkObject(const QString& type, const QStringList& keyNames, const QStringList& keyValues,
                 const QStringList& fields = {}) {
    // Builds one object element in the drag and clipboard format. Names and values go in as they
    // are, without escaping, so callers must pass text that is free of quotes, ampersands and
    // angle brackets.
    QString xml = "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"" + type + "\" /> <KEYS>";
    // A key name that has no matching value is written as an element without a Value attribute.
    // With the names ITEM_KEY and REVISION and only "P-1550" given, the revision becomes an empty
    // element, which is how the tests make a payload with an incomplete key.
    for (int i = 0; i < keyNames.size(); ++i)
        xml += "<" + keyNames.at(i) + (i < keyValues.size() ? " Value = \"" + keyValues.at(i) + "\"" : QString()) + " />";
    xml += "</KEYS><FIELDS>";
    // The fields come as a flat list of name and value pairs, hence the step of two. The i + 1
    // bound leaves out a last name that has no value instead of reading past the end.
    for (int i = 0; i + 1 < fields.size(); i += 2) xml += "<" + fields.at(i) + " Value = \"" + fields.at(i + 1) + "\" />";
    return xml + "</FIELDS></ZYL_PDM_OBJECT>";
}
QString lkItem(const QString& key, const QString& rev, const QStringList& fields = {}) {
    return lkObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {key, rev}, fields);
}

// A drag's data carrying a payload, as the tree of another workspace starts it.
std::unique_ptr<zyl::FlexDataObject> lkDrag(const QString& objects, const QString& format) {
    // The data object is handed to BuildClipboardXml as the third argument so that the payload
    // travels with the drag. Calls with two arguments, further down, fill the clipboard instead.
    auto data = std::make_unique<zyl::FlexDataObject>();
    clsClipboard().BuildClipboardXml(objects, format, data.get());
    return data;
}

// Turns a one-dimensional array held in a variant into a string list, so that a whole key or value
// array can be compared in one expectation.
QStringList lkTexts(const QVariant& array) { return zyl::toArray(array).toStringList(); }

class WorkspaceLinkTest : public ::testing::Test {
protected:
    // Puts the process-wide state the workspace depends on into a known condition: shared
    // resources, session, add-in manager, drag formats, component registry and clipboard. The
    // preceding test may have changed any of it.
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        // The role and the project both matter to the drop check: tests further down swap in a
        // viewer, or an empty project, and expect payloads that are accepted here to be refused.
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        for (const char* id : kLinkProbeIds) {
            const QString progId = QString::fromLatin1(id);
            // The factory captures progId by value because it is called long after this loop round
            // has ended. Each request makes a fresh probe that knows the id it was made for.
            zyl::registerComponent(progId, [progId] { return std::make_shared<LinkPluginProbe>(progId); });
        }
        linkProbeCalls().clear();
        linkProbeAnswer() = QStringLiteral("true");
        // Starts with nothing on the clipboard, so that the commands working on a selected source
        // cannot pick up an object left there by an earlier test.
        zyl::Clipboard::setText(QString());
    }
    // Runs after the test body, when the workspace held there as a local has already been
    // destroyed. That is why the host, which the workspace knows only by raw pointer, can be
    // released here.
    void TearDown() override {
        for (const char* id : kLinkProbeIds) zyl::unregisterComponent(QString::fromLatin1(id));
        // The global pointer refers to m_addins, a member of this fixture, so it must be cleared
        // before the fixture object goes away.
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        // Gives the normal pointer back in case a link routine that ended early left another one
        // set.
        zyl::setMousePointer(0);
    }

    // Makes a workspace with key, host and type but no data, which is enough for the routines that
    // only convert texts. The host pointer is borrowed from the fixture, so the result must not be
    // kept beyond the test body.
    std::unique_ptr<ctlWorkspace> control(const QString& type = QStringLiteral("ITEM_STRUCTURE")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("7"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type);
        return ws;
    }
    // A structure of P-1000 B in work-in-progress with its tree loaded.
    std::unique_ptr<ctlWorkspace> opened() {
        auto ws = control();
        const QString info =
            "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
            "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/>"
            "<ITEM.REVISION Value='B'/></KEYS><ITEM.STATUS Value='UNDEFINED'/></ZYL_PDM_OBJECT></ROOT_OBJECTS>"
            "</ZYL_WORKSPACE_INFO>";
        // EXPECT is used here, not ASSERT, because a fatal assertion returns without a value and
        // so does not compile in a function that returns a pointer. After a failed load the test
        // goes on and fails at its later checks.
        EXPECT_TRUE(ws->Load(info));
        EXPECT_TRUE(ws->loadData());
        // From here on the tests expect Buffer to hold the UI_DEF_OBJ entry and nothing else
        // between links, which is what onlyUiDef checks.
        ws->SetUIDefParam();
        return ws;
    }
    // The data row of an item key.
    static int rowOf(ctlWorkspace& ws, const QString& key) {
        // Searches the item key column from the first row below the fixed ones and returns the
        // first match, so an item that occurs twice in the tree is found at its upper place. A
        // link can reload the tree, so look the row up again instead of keeping the number.
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        // An item that is not in the tree gives -1, which the drop check treats as no row at all.
        // A test that expects a refusal could then pass for the wrong reason, so a missing row
        // should be ruled out first.
        return -1;
    }
    static bool check(ctlWorkspace& ws, zyl::FlexDataObject* data, int row) {
        // Makes the target the current row as well, since the row is also passed as an argument
        // and the two should agree. For the header (0) or no row (-1) the current row is left as
        // it was.
        if (row > 0) ws.mainPane()->TreeExplorer()->model()->setRow(row);
        return ws.DroppedDataIsValid(data, ws.mainPane()->TreeExplorer(), row);
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // The condition Buffer must be in after every link, whether it was made, refused or failed: a
    // leftover parameter would be handed to the next component. Exactly one entry is allowed, so
    // an extra one fails the check even when UI_DEF_OBJ is there.
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }

    // Answers and records message boxes for as long as the fixture lives, so that no real dialog
    // blocks the run and boxes() can tell how many were shown and with what text.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

// ---- The drop check ------------------------------------------------------------------------------

TEST_F(WorkspaceLinkTest, DropCheckOverALoadedStructure) {
    auto ws = opened();
    // Without this the refusals below would prove little: were P-1000 missing, rowOf would return
    // -1 and those cases would be refused for lack of a row.
    ASSERT_GT(rowOf(*ws, "P-1000"), 0);
    struct Case {
        const char* what;
        QString objects;
        QString format;
        QString onRow;  // the item key of the target row; "" the header (row 0)
        bool accepted;
    };
    // The accepted rows show that the row, the session and the payload form are in order; the
    // refused ones change the pair of types, the target or the payload. P-1000 A over P-1000 B is
    // refused here, although linking it as the selected source is allowed.
    const Case cases[] = {
        {"an item on a row", lkItem("P-1550", "A"), "ZYL_ITEM_UNDEFINED", "P-1000", true},
        // A released revision takes no new link: the drop is refused over it (a partner is
        // linked to the item's master and is taken).
        {"an item on a released row", lkItem("P-1600", "A"), "ZYL_ITEM_RELEASED", "P-1400", false},
        {"an item on its own row", lkItem("P-1000", "B"), "ZYL_ITEM_UNDEFINED", "P-1000", false},
        {"the same item at another revision", lkItem("P-1000", "A"), "ZYL_ITEM_RELEASED", "P-1000", false},
        {"an order on an item", lkObject("EO", {"EO.EO_ID"}, {"EO-2"}), "ZYL_EO", "P-1000", false},
        {"a keyword: no pair", lkObject("KEYWORD", {"KEYWORD.KEYWORD"}, {"PUMP"}), "ZYL_KEYWORD", "P-1000", false},
        {"a document on an item", lkObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}),
         "ZYL_DOC_UNDEFINED", "P-1000", true},
        {"a supplier on an item", lkObject("SUPPLIER", {"SUPPLIER.SUPPLIER_ID"}, {"S-01"}), "ZYL_SUPPLIER", "P-1100",
         true},
        {"no row in a structure with rows", lkItem("P-1550", "A"), "ZYL_ITEM_UNDEFINED", "", false},
        {"not XML", "<ZYL_PDM_OBJECT><KEYS>", "ZYL_ITEM_UNDEFINED", "P-1000", false},
        {"no object element", "<OTHER Value = \"1\" />", "ZYL_ITEM_UNDEFINED", "P-1000", false},
        {"a key without its value", lkObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1550"}),
         "ZYL_ITEM_UNDEFINED", "P-1000", false},
    };
    for (const Case& c : cases) {
        auto data = lkDrag(c.objects, c.format);
        // An empty key stands for the header and becomes row 0. Searching for it with rowOf would
        // look for a row with an empty item key instead.
        const int row = QString(c.onRow).isEmpty() ? 0 : rowOf(*ws, c.onRow);
        EXPECT_EQ(check(*ws, data.get(), row), c.accepted) << c.what;
    }
    // A refusal during a drag has to be silent, even for a payload that is not XML, because the
    // check is a question about the target and not yet a link.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceLinkTest, DropCheckReadsTheDragNotAStaleClipboard) {
    auto ws = opened();
    const int row = rowOf(*ws, "P-1000");
    // The clipboard holds objects copied earlier; the drag brings plain text.
    clsClipboard().BuildClipboardXml(lkItem("P-1550", "A"), "ZYL_ITEM_UNDEFINED");
    QMimeData text;
    text.setText(QStringLiteral("some text"));
    // The mime data is declared before the data object that is given its address, so it is
    // destroyed after it.
    zyl::FlexDataObject data(&text);
    EXPECT_FALSE(check(*ws, &data, row));
    // The same objects carried by the drag are accepted.
    auto drag = lkDrag(lkItem("P-1550", "A"), "ZYL_ITEM_UNDEFINED");
    EXPECT_TRUE(check(*ws, drag.get(), row));
}

TEST_F(WorkspaceLinkTest, SeveralDraggedObjectsAreCheckedLikeOne) {
    auto ws = opened();
    const int row = rowOf(*ws, "P-1000");
    // Several objects travel as sibling elements one after the other, with no element around them,
    // under the format for more than one item.
    auto items = lkDrag(lkItem("P-1550", "A") + lkItem("P-1600", "A") + lkItem("P-2000", "A"), "ZYL_ITEM_MULTI");
    EXPECT_TRUE(check(*ws, items.get(), row));
    // A dragged order among the items: no pair for it, refused.
    auto mixed = lkDrag(lkItem("P-1550", "A") + lkObject("EO", {"EO.EO_ID"}, {"EO-2"}), "ZYL_ITEM_MULTI");
    EXPECT_FALSE(check(*ws, mixed.get(), row));
    // The first object is the target row's: refused as a drop on itself.
    auto self = lkDrag(lkItem("P-1000", "B") + lkItem("P-1550", "A"), "ZYL_ITEM_MULTI");
    EXPECT_FALSE(check(*ws, self.get(), row));
    // Without a current project several objects are refused.
    modGlobals::Session() = {"anna", "MANAGER", "", "", "local", "1"};
    // This is the very payload and row that were accepted at the start of the test. Only the
    // project has changed, so the refusal comes from that alone.
    EXPECT_FALSE(check(*ws, items.get(), row));
}

TEST_F(WorkspaceLinkTest, AViewerMayDropNothing) {
    auto ws = opened();
    // The role is changed after the structure has been loaded, so loading still runs as a manager.
    // Both payloads below are accepted on this row for a manager, which leaves the role as the
    // reason for the refusal.
    modGlobals::Session() = {"dave", "VIEWER", "P100", "Pump line", "local", "1"};
    auto data = lkDrag(lkItem("P-1550", "A"), "ZYL_ITEM_UNDEFINED");
    EXPECT_FALSE(check(*ws, data.get(), rowOf(*ws, "P-1000")));
    auto doc = lkDrag(lkObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}), "ZYL_DOC_UNDEFINED");
    EXPECT_FALSE(check(*ws, doc.get(), rowOf(*ws, "P-1000")));
}

TEST_F(WorkspaceLinkTest, AnEmptyStructureTakesAnObjectOfItsOwnTypeAsRoot) {
    auto ws = opened();
    // Empties the tree but keeps the workspace type, so the next object dropped would become the
    // root of an item structure.
    ws->ClearMainPane();
    ASSERT_TRUE(ws->mainPane()->TreeIsEmpty());
    auto item = lkDrag(lkItem("P-1550", "A"), "ZYL_ITEM_UNDEFINED");
    EXPECT_TRUE(ws->DroppedDataIsValid(item.get(), ws->mainPane()->TreeExplorer(), 0));
    // Row 0 and row -1 both mean that no data row was hit. In an empty structure that is the
    // normal case and is accepted, while a structure with rows refuses it.
    EXPECT_TRUE(ws->DroppedDataIsValid(item.get(), ws->mainPane()->TreeExplorer(), -1));
    auto doc = lkDrag(lkObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}), "ZYL_DOC_UNDEFINED");
    // A document may be dropped on an item's row but cannot be the root here, because a root must
    // be of the structure's own type.
    EXPECT_FALSE(ws->DroppedDataIsValid(doc.get(), ws->mainPane()->TreeExplorer(), 0));
}

TEST_F(WorkspaceLinkTest, DroppedFiles) {
    auto ws = opened();
    QTemporaryDir dir;
    const QString file = dir.filePath("drawing.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    // The file must exist on disk when the check runs, since a path to a missing file is refused.
    // Closing it first also writes its content out.
    f.close();
    // Builds the data of a file drag. The caller owns the result and has to keep it alive while a
    // FlexDataObject made from it is in use, as the loop below does by declaring it first.
    auto files = [](const QStringList& paths) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        mime->setUrls(urls);
        return mime;
    };
    const int row = rowOf(*ws, "P-1000");
    struct Case {
        const char* what;
        QStringList paths;
        int row;
        bool accepted;
    };
    // Exactly one existing file on a data row is taken. The same path given twice already counts
    // as two files, and a folder is refused although its path exists.
    const Case cases[] = {
        {"one file on a row", {file}, row, true},
        {"one file on no row of a structure", {file}, 0, false},
        {"two files", {file, file}, row, false},
        {"a folder", {dir.path()}, row, false},
        {"a file that does not exist", {dir.filePath("none.pdf")}, row, false},
    };
    for (const Case& c : cases) {
        auto mime = files(c.paths);
        zyl::FlexDataObject data(mime.get());
        EXPECT_EQ(check(*ws, &data, c.row), c.accepted) << c.what;
    }
    // Repeats the one accepted case with no project in the session, so nothing but the missing
    // project can cause the refusal.
    modGlobals::Session() = {"anna", "MANAGER", "", "", "local", "1"};
    auto mime = files({file});
    zyl::FlexDataObject data(mime.get());
    EXPECT_FALSE(check(*ws, &data, row)) << "no current project";
}

// ---- Linking dropped objects ----------------------------------------------------------------

TEST_F(WorkspaceLinkTest, TheRoutineFollowsTheTypes) {
    auto ws = opened();
    // The current row supplies the parent of the link, so it must be set before CreateNewLink is
    // called. The function itself gets only the payload.
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    struct Case {
        const char* target;
        QString objects;
        const char* progId;  // "" no component
        const char* member;
        bool answer;
    };
    const QString doc = lkObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"});
    const QString formula = lkObject("FORMULA", {"FORMULA.FORMULA_ID", "FORMULA.REVISION"}, {"FR-2", "A"});
    const QString material =
        lkObject("MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}, {"MT-2", "A"}, {"MATERIAL.UNIT", "KG"});
    const QString folder = lkObject("FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}, {"FD-1", "A"});
    const QString eo = lkObject("EO", {"EO.EO_ID"}, {"EO-2"});
    // The pair of target type and dropped type picks the component. Two objects of one type
    // normally make a structure link, but items go to the item component and two formulas become a
    // reference. A material is linked as such to an item or formula, yet becomes a reference on a
    // document, and an order takes items and documents through the partner component.
    const Case cases[] = {
        {"ITEM", lkItem("P-1550", "A"), "zylfuncstructitems.IclsfuncstructItem", "LinkItemAsChild", true},
        {"ITEM", material, "zylfuncstructitems.IclsfuncstructItem", "LinkMaterial", true},
        {"FORMULA", material, "zylfuncstructitems.IclsfuncstructItem", "LinkMaterial", true},
        {"ITEM", doc, "zylfuncrefs.IclsfuncRefs", "LinkReference", true},
        {"DOC", material, "zylfuncrefs.IclsfuncRefs", "LinkReference", true},
        {"FORMULA", formula, "zylfuncrefs.IclsfuncRefs", "LinkReference", true},
        {"DOC", doc, "zylfuncstructure.Iclsfuncstructure", "LinkAsChild", true},
        {"FOLDER", folder, "zylfuncstructure.Iclsfuncstructure", "LinkAsChild", true},
        {"EO", eo, "zylfuncstructure.Iclsfuncstructure", "LinkAsChild", true},
        {"EO", lkItem("P-1550", "A"), "zylfuncbp.Iclsfuncbp", "linkBpTobject", true},
        {"EO", doc, "zylfuncbp.Iclsfuncbp", "linkBpTobject", true},
        {"EO", lkObject("KEYWORD", {"KEYWORD.KEYWORD"}, {"PUMP"}), "", "", false},
    };
    for (const Case& c : cases) {
        linkProbeCalls().clear();
        // Only the target type is switched; the loaded tree remains that of an item. This is
        // enough because the choice of routine follows the type name and not the rows.
        ws->setSpaceObject(QString::fromLatin1(c.target));
        EXPECT_EQ(ws->CreateNewLink(c.objects), c.answer) << c.target << " " << c.member;
        // An empty prog id marks a pair for which no routine exists. There the workspace must
        // answer false without having called a component.
        if (*c.progId) {
            ASSERT_EQ(linkProbeCalls().size(), 1) << c.target << " " << c.member;
            EXPECT_EQ(linkProbeCalls().at(0).progId, c.progId);
            EXPECT_EQ(linkProbeCalls().at(0).member, c.member) << c.target;
        } else {
            EXPECT_TRUE(linkProbeCalls().isEmpty());
        }
        EXPECT_TRUE(onlyUiDef(*ws)) << c.target << " " << c.member;
    }
    // Puts the type back to the one the structure was loaded with before the workspace is
    // destroyed.
    ws->setSpaceObject(QStringLiteral("ITEM"));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
}

TEST_F(WorkspaceLinkTest, OneItemAndThreeItemsDroppedOnAnItem) {
    auto ws = opened();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    // The payload has a quantity but no find number, so the link data must have a quantity column
    // and must leave the find number column out.
    ASSERT_TRUE(ws->CreateNewLink(lkItem("P-1550", "A", {"ITEM.ITEM_NAME", "Seal set", "CHILD_LINKS.QUANTITY", "2"})));
    ASSERT_EQ(linkProbeCalls().size(), 1);
    // Copies the recorded Buffer out of the log, because the log is cleared before the second half
    // of the test.
    const zyl::Collection one = linkProbeCalls().at(0).buffer;
    EXPECT_EQ(lkTexts(one.item(QStringLiteral("ARR_PARENT_VALUES"))), (QStringList{"P-1000", "B"}));
    EXPECT_EQ(lkTexts(one.item(QStringLiteral("ARR_CHILD_VALUES"))), (QStringList{"P-1550", "A"}));
    EXPECT_EQ(zyl::CStr(one.item(QStringLiteral("PRM_MODE"))), "CREATE");
    EXPECT_EQ(zyl::CStr(one.item(QStringLiteral("LINKED_OBJECT"))), "ITEM");
    EXPECT_EQ(zyl::CStr(one.item(QStringLiteral("LINK_TYPE"))), "CHILD_LINKS");
    EXPECT_TRUE(one.Exists(QStringLiteral("RDES_GROUPING")));
    // The link data: key, name, and the quantity without a find number (three columns).
    const zyl::VbArray display = zyl::toArray(one.item(QStringLiteral("ARR_CHILD_DISPLAY")));
    // ubound(2) is the highest index of the second dimension, counted from 0, so 2 means three
    // columns. Row 0 holds the column names and row 1 the values: "CHILD_LINKS.QUANTITY" stands at
    // (0, 2), and its value would be at (1, 2).
    EXPECT_EQ(display.ubound(2), 2);
    EXPECT_EQ(zyl::CStr(display.at(0, 2)), "CHILD_LINKS.QUANTITY");
    EXPECT_EQ(zyl::CStr(display.at(1, 1)), "Seal set");
    EXPECT_TRUE(onlyUiDef(*ws));

    linkProbeCalls().clear();
    // Here the item key is repeated as a field, and the loop below finds it again in column 0 of
    // each display table. That shows that every object keeps its own link data.
    ASSERT_TRUE(ws->CreateNewLink(lkItem("P-1550", "A", {"ITEM.ITEM_KEY", "P-1550"}) +
                                  lkItem("P-1600", "A", {"ITEM.ITEM_KEY", "P-1600"}) +
                                  lkItem("P-2000", "A", {"ITEM.ITEM_KEY", "P-2000"})));
    // Three items still make a single call to the component; they are told apart only inside
    // MULTI_BUFFERS.
    ASSERT_EQ(linkProbeCalls().size(), 1);
    const zyl::Collection many = linkProbeCalls().at(0).buffer;
    // With several objects the entries that describe one object move into the inner buffers. If
    // one of them stayed at the top level, the component would see values for a single child
    // beside the list.
    for (const char* absent : {"RDES_GROUPING", "PRM_MODE", "LINKED_OBJECT", "ARR_CHILD_VALUES"})
        EXPECT_FALSE(many.Exists(QString::fromLatin1(absent))) << absent;
    const zyl::Collection buffers = zyl::toCollection(many.item(QStringLiteral("MULTI_BUFFERS")));
    ASSERT_EQ(buffers.Count(), 3);
    const QStringList keys{"P-1550", "P-1600", "P-2000"};
    // Collections count from 1 and the key list from 0, hence i - 1. The inner buffers must follow
    // the order of the objects in the payload.
    for (int i = 1; i <= 3; ++i) {
        const zyl::Collection b = zyl::toCollection(buffers.item(i));
        EXPECT_EQ(lkTexts(b.item(QStringLiteral("ARR_CHILD_VALUES"))).value(0), keys.at(i - 1));
        EXPECT_EQ(zyl::CStr(zyl::toArray(b.item(QStringLiteral("ARR_CHILD_DISPLAY"))).at(1, 0)), keys.at(i - 1));
        EXPECT_EQ(lkTexts(b.item(QStringLiteral("ARR_PARENT_VALUES"))), (QStringList{"P-1000", "B"}));
        // The entries in their order.
        const QVariantList items = b.items();
        // The entries are checked by position too, so the number and the order of the Add calls in
        // the workspace are part of what this test fixes. Index 5 is the sixth of the seven
        // entries.
        ASSERT_EQ(items.size(), 7);
        EXPECT_EQ(zyl::CStr(items.at(5)), "ITEM");  // BASE_OBJECT
    }
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceLinkTest, MaterialsCarryTheirOwnUnit) {
    auto ws = opened();
    ws->setSpaceObject(QStringLiteral("FORMULA"));
    const QString mt2 =
        lkObject("MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}, {"MT-2", "A"}, {"MATERIAL.UNIT", "KG"});
    const QString mt1 =
        lkObject("MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}, {"MT-1", "A"}, {"MATERIAL.UNIT", "L"});
    // The two materials have different units and MT-2 comes first, so a unit taken from the wrong
    // object, or one shared by both, shows up as KG and L in the wrong places.
    ASSERT_TRUE(ws->CreateNewLink(mt2 + mt1));
    ASSERT_EQ(linkProbeCalls().size(), 1);
    const zyl::Collection top = linkProbeCalls().at(0).buffer;
    // BASE_OBJECT stands at the top level here, beside MULTI_BUFFERS, and follows the target type
    // set above, not the type of the loaded structure.
    EXPECT_EQ(zyl::CStr(top.item(QStringLiteral("BASE_OBJECT"))), "FORMULA");
    const zyl::Collection buffers = zyl::toCollection(top.item(QStringLiteral("MULTI_BUFFERS")));
    ASSERT_EQ(buffers.Count(), 2);
    EXPECT_EQ(zyl::CStr(zyl::toCollection(buffers.item(1)).item(QStringLiteral("UNIT_OF_MEASURE"))), "KG");
    EXPECT_EQ(zyl::CStr(zyl::toCollection(buffers.item(2)).item(QStringLiteral("UNIT_OF_MEASURE"))), "L");
    EXPECT_EQ(linkProbeCalls().at(0).args.value(0).toString(), "MATERIAL");  // the child type by reference
    ws->setSpaceObject(QStringLiteral("ITEM"));
}

TEST_F(WorkspaceLinkTest, ReferenceWithAttributesForOneAndForSeveral) {
    auto ws = opened();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings({"DOC.DOC_KEY", "DOC.REVISION"}));
    zyl::Collection oneList;
    // This list holds only value arrays, one per document. It has no leading entry with the key
    // names, unlike the list createXmlBySelectedObject takes.
    oneList.Add(zyl::vbArray(zyl::VbArray::fromStrings({"D-110", "A"})));
    QVariant one = zyl::vbCollection(oneList);
    ASSERT_TRUE(ws->LinkReferenceWithAttrs(keys, one, QStringLiteral("DOC")));
    zyl::Collection b = linkProbeCalls().at(0).buffer;
    EXPECT_EQ(zyl::CStr(b.item(QStringLiteral("PRM_MODE"))), "CREATE");
    EXPECT_EQ(zyl::CStr(b.item(QStringLiteral("LINKED_OBJECT"))), "DOC");
    EXPECT_FALSE(b.Exists(QStringLiteral("MULTI_BUFFERS")));
    EXPECT_TRUE(onlyUiDef(*ws));

    linkProbeCalls().clear();
    zyl::Collection twoList;
    twoList.Add(zyl::vbArray(zyl::VbArray::fromStrings({"D-110", "A"})));
    twoList.Add(zyl::vbArray(zyl::VbArray::fromStrings({"D-100", "A"})));
    QVariant two = zyl::vbCollection(twoList);
    // The component's false must come back as the result. The parameters can still be checked,
    // because the probe logs Buffer before it answers.
    linkProbeAnswer() = QStringLiteral("false");
    EXPECT_FALSE(ws->LinkReferenceWithAttrs(keys, two, QStringLiteral("DOC")));
    b = linkProbeCalls().at(0).buffer;
    EXPECT_FALSE(b.Exists(QStringLiteral("PRM_MODE")));
    EXPECT_FALSE(b.Exists(QStringLiteral("LINKED_OBJECT")));
    const zyl::Collection buffers = zyl::toCollection(b.item(QStringLiteral("MULTI_BUFFERS")));
    ASSERT_EQ(buffers.Count(), 2);
    // The linked type, which stood at the top level for one document, is now carried by each inner
    // buffer. The second one is checked so that filling only the first would not pass.
    EXPECT_EQ(zyl::CStr(zyl::toCollection(buffers.item(2)).item(QStringLiteral("LINKED_OBJECT"))), "DOC");
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceLinkTest, TheItemDocumentWizardChoosesTheReferenceMember) {
    auto ws = opened();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    const QString doc = lkObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"});
    // The wizard setting lives in the user's preference file, so the test has to edit that file
    // and put its bytes back afterwards.
    const QString prefs = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
    QFile original(prefs);
    const bool had = original.open(QIODevice::ReadOnly);
    const QByteArray saved = had ? original.readAll() : QByteArray();
    original.close();
    for (const bool on : {true, false}) {
        // The replacement below does nothing if this exact text is missing, and the round with the
        // setting switched on would then fail for an unclear reason. It also stops the test,
        // before the first write, when the file could not be read.
        ASSERT_TRUE(saved.contains("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>"));
        // Each round starts from the saved bytes and not from the file, so the text to be replaced
        // is always there, whatever the round before wrote.
        QByteArray text = saved;
        text.replace("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>", on ? "<CHK_ITEM_DOC_WIZARD VALUE=\"1\"/>"
                                                                 : "<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>");
        QFile f(prefs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // The file is closed before the workspace is asked, since the written text may otherwise
        // still be in the buffer. The same workspace must see both values, so the setting has to
        // be read afresh and not kept from the first time.
        f.close();
        linkProbeCalls().clear();
        EXPECT_EQ(ws->ItemDocWizardEnabled(), on);
        EXPECT_TRUE(ws->CreateNewLink(doc));
        ASSERT_EQ(linkProbeCalls().size(), 1);
        // The payload is the same in both rounds and only the setting differs: with it on, the
        // member that asks for attributes is called, otherwise the plain reference.
        EXPECT_EQ(linkProbeCalls().at(0).member, on ? "LinkReferenceWithAttrs" : "LinkReference");
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    QFile f(prefs);
    // Writes the original bytes back, but only when they were read; writing without that would
    // leave an empty file. The last round happens to write the same text already, and this keeps
    // the restore independent of the order of the rounds.
    if (had && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(saved);
}

TEST_F(WorkspaceLinkTest, BadPayloadsAndFailingComponentsLeaveNoParameters) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsSpace:CreateNewLink"));
    auto ws = opened();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    // Three ways to fail before a component is reached: text that cannot be parsed, XML without an
    // object element, and an item whose revision has no value.
    const QString payloads[] = {"not xml <", "<OTHER/>",
                                lkObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1550"})};
    for (const QString& payload : payloads) {
        // Boxes add up over the test, so they are cleared before each payload for the count of one
        // to apply to this payload alone.
        zyltest::scriptedDialogs().clear();
        EXPECT_FALSE(ws->CreateNewLink(payload)) << payload.toStdString();
        EXPECT_TRUE(linkProbeCalls().isEmpty());
        EXPECT_EQ(boxes().size(), 1) << payload.toStdString();
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    // A component that fails inside the item link: one box, Buffer reset.
    zyltest::scriptedDialogs().clear();
    // The probe now raises from inside the member, when Buffer is already filled. CreateNewLink
    // must catch the error, show it once and still take its parameters out.
    linkProbeAnswer() = QStringLiteral("throw");
    EXPECT_FALSE(ws->CreateNewLink(lkItem("P-1550", "A")));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(onlyUiDef(*ws));
    // A component that answers False: no box, nothing refreshed, Buffer reset.
    zyltest::scriptedDialogs().clear();
    // A false answer is a result and not an error, so unlike the raised one it must not lead to a
    // box.
    linkProbeAnswer() = QStringLiteral("false");
    EXPECT_FALSE(ws->CreateNewLink(lkItem("P-1550", "A")));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(onlyUiDef(*ws));
    // The plug-in cannot be made: the creation message, False.
    zyltest::scriptedDialogs().clear();
    // (A factory that makes nothing: unregistering would let the registry find the real
    // component in the plugin folder.)
    zyl::registerComponent(QStringLiteral("zylfuncstructitems.IclsfuncstructItem"),
                           []() -> std::shared_ptr<QObject> { return nullptr; });
    // The answer is set back to "true", so the false expected next can only come from the missing
    // component and not from an answer left over from above.
    linkProbeAnswer() = QStringLiteral("true");
    EXPECT_FALSE(ws->CreateNewLink(lkItem("P-1550", "A")));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceLinkTest, AlternateAndTopDownLoadCallTheirMembers) {
    auto ws = opened();
    zyl::Collection alternates;
    alternates.Add(QStringLiteral("P-1600"));
    const QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    const QVariant values = zyl::vbArray(zyl::VbArray::fromStrings({"P-1000", "B"}));
    // Besides the parent's keys and values the call gets the child, its find number and the list
    // of alternates. The find number "30" must arrive in Buffer as FIND_NO_VAL.
    EXPECT_TRUE(ws->LinkUnlinkAlternate(keys, values, "P-1300", "30", zyl::vbCollection(alternates)));
    const zyl::Collection b = linkProbeCalls().at(0).buffer;
    EXPECT_EQ(zyl::CStr(b.item(QStringLiteral("STR_ACTION"))), "LINK");
    EXPECT_EQ(zyl::CStr(b.item(QStringLiteral("FIND_NO_VAL"))), "30");
    EXPECT_TRUE(onlyUiDef(*ws));
    linkProbeAnswer() = QStringLiteral("throw");
    // Unlike CreateNewLink, this routine lets the error through to its caller. Buffer must be
    // cleaned up on that way out as well, which the next line checks.
    EXPECT_THROW(ws->LinkUnlinkAlternate(keys, values, "P-1300", "30", zyl::vbCollection(alternates)), zyl::VbError);
    EXPECT_TRUE(onlyUiDef(*ws));
    linkProbeAnswer() = QStringLiteral("true");
    EXPECT_TRUE(ws->TopDownLoad());
    // last() is needed because the log was not cleared and still holds the two alternate calls
    // made before this one.
    EXPECT_EQ(linkProbeCalls().last().member, "TopDownLoad");
}

// ---- Business partners and link data ----------------------------------------------------------

TEST_F(WorkspaceLinkTest, PartnerLinksStoreOneTableOrOneListPerPartner) {
    auto ws = opened();
    // The base has a third key on purpose. Only its first two may reach the link table, so
    // ITEM.EXTRA must not appear in it.
    const QVariant base = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.EXTRA"}));
    const QVariant baseValues = zyl::vbArray(zyl::VbArray::fromStrings({"P-1550", "A", "x"}));
    const QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings({"SUPPLIER.SUPPLIER_ID"}));
    // Makes a collection with one single-element value array per partner id. An empty id list
    // gives an empty collection, which the end of the test uses.
    auto partners = [](const QStringList& ids) {
        zyl::Collection list;
        for (const QString& id : ids) list.Add(zyl::vbArray(zyl::VbArray::fromStrings({id})));
        return zyl::vbCollection(list);
    };
    // Without the supplier part-number preference nothing happens.
    m_host->setSupplierPartNo(false);
    EXPECT_FALSE(ws->LinkSupplier(base, baseValues, keys, partners({"S-01"}), "SUPPLIER"));
    EXPECT_TRUE(linkProbeCalls().isEmpty());
    m_host->setCustomerPartNo(false);
    EXPECT_FALSE(ws->LinkCustomerWizard(base, baseValues, keys, partners({"C-01"}), "CUSTOMER", true));
    EXPECT_TRUE(linkProbeCalls().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());

    m_host->setSupplierPartNo(true);
    ASSERT_TRUE(ws->LinkSupplier(base, baseValues, keys, partners({"S-01"}), "SUPPLIER"));
    zyl::Collection b = linkProbeCalls().at(0).buffer;
    EXPECT_EQ(b.Count(), 6);  // UI_DEF_OBJ and the five entries
    const zyl::VbArray table = zyl::toArray(b.item(QStringLiteral("ARR_CHILD_LINK_DATA")));
    // Index 2 means three columns. Row 0 is ITEM.ITEM_KEY, ITEM.REVISION, SUPPLIER.SUPPLIER_ID and
    // row 1 is P-1550, A, S-01: two columns from the base and one from the partner.
    EXPECT_EQ(table.ubound(2), 2);  // the base's first two keys and the partner's first
    EXPECT_EQ(zyl::CStr(table.at(0, 2)), "SUPPLIER.SUPPLIER_ID");
    EXPECT_EQ(zyl::CStr(table.at(1, 1)), "A");
    EXPECT_EQ(zyl::CStr(table.at(1, 2)), "S-01");
    EXPECT_EQ(zyl::CStr(b.item(QStringLiteral("LINKED_OBJECT"))), "SUPPLIER");
    EXPECT_TRUE(onlyUiDef(*ws));

    linkProbeCalls().clear();
    // Three partners make one call with three inner buffers. Each of them carries its own link
    // table and the PRM_MULTI_BUFFERS mark, and the top level keeps no table.
    ASSERT_TRUE(ws->LinkSubContractor(base, baseValues, keys, partners({"S-01", "S-02", "S-03"}), "SUB_CONTRACTOR"));
    b = linkProbeCalls().at(0).buffer;
    EXPECT_EQ(b.Count(), 2);  // UI_DEF_OBJ and MULTI_BUFFERS only
    const zyl::Collection buffers = zyl::toCollection(b.item(QStringLiteral("MULTI_BUFFERS")));
    ASSERT_EQ(buffers.Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        const zyl::Collection one = zyl::toCollection(buffers.item(i));
        EXPECT_TRUE(zyl::CBool(one.item(QStringLiteral("PRM_MULTI_BUFFERS"))));
        EXPECT_EQ(zyl::CStr(zyl::toArray(one.item(QStringLiteral("ARR_CHILD_LINK_DATA"))).at(1, 2)),
                  QStringLiteral("S-0%1").arg(i));
    }
    // The flag reaches the member by reference; no partner at all links nothing.
    linkProbeCalls().clear();
    // The customer switch is still off at this point, which shows that it does not hold back
    // manufacturer links.
    ASSERT_TRUE(ws->LinkManufacturerWizard(base, baseValues, keys, partners({"M-01"}), "MANUFACTURERS", true));
    EXPECT_EQ(linkProbeCalls().at(0).member, "LinkManufacture");
    EXPECT_TRUE(linkProbeCalls().at(0).args.value(0).toBool());
    linkProbeCalls().clear();
    EXPECT_FALSE(ws->LinkSubContractor(base, baseValues, keys, partners({}), "SUB_CONTRACTOR"));
    EXPECT_TRUE(linkProbeCalls().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceLinkTest, LinkDataFromDroppedObjects) {
    // The link data is worked out from the text alone, so a workspace without a loaded structure
    // is enough.
    auto ws = control();
    struct Case {
        QStringList fields;
        QStringList columns;
    };
    // Key and name always get a column, even when the payload has no name field. Find number and
    // quantity get one only when they carry a value: the find number of blanks in the last case
    // counts as missing, so its columns are key, name and quantity.
    const Case cases[] = {
        {{"ITEM.ITEM_NAME", "Seal set"}, {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}},
        {{"CHILD_LINKS.FIND_NO", "50", "CHILD_LINKS.QUANTITY", "1"},
         {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"}},
        {{"CHILD_LINKS.FIND_NO", "  ", "CHILD_LINKS.QUANTITY", "2"},
         {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "CHILD_LINKS.QUANTITY"}},
    };
    for (const Case& c : cases) {
        QStringList fields{"ITEM.ITEM_KEY", "P-1550"};
        fields += c.fields;
        const zyl::Collection list = zyl::toCollection(ws->getItemLinkDataFromXml(lkItem("P-1550", "A", fields)));
        ASSERT_EQ(list.Count(), 1);
        const zyl::VbArray t = zyl::toArray(list.item(1));
        QStringList names;
        // Row 0 of the table holds the column names, so comparing it as a list checks the number
        // and the order of the columns at once.
        for (int col = 0; col <= t.ubound(2); ++col) names << zyl::CStr(t.at(0, col));
        EXPECT_EQ(names, c.columns);
        EXPECT_EQ(zyl::CStr(t.at(1, 0)), "P-1550");
    }
    // A text without an object gives an empty collection and not an error, so callers can loop
    // over the result without a check beforehand.
    EXPECT_EQ(zyl::toCollection(ws->getItemLinkDataFromXml("<KEYS/>")).Count(), 0);
    const zyl::Collection materials = zyl::toCollection(ws->getMaterialLinkDataFromXml(
        lkObject("MATERIAL", {"MATERIAL.MATERIAL_ID"}, {"MT-2"}, {"MATERIAL.UNIT", "KG"}) +
        lkObject("MATERIAL", {"MATERIAL.MATERIAL_ID"}, {"MT-1"}, {})));
    // The material without a unit still gets its entry, with an empty text. Leaving it out would
    // shift the list against the objects, and a later material would take the wrong unit.
    ASSERT_EQ(materials.Count(), 2);
    EXPECT_EQ(zyl::CStr(zyl::toArray(materials.item(1)).at(1, 0)), "KG");
    EXPECT_EQ(zyl::CStr(zyl::toArray(materials.item(2)).at(1, 0)), "");
    const zyl::Collection fromValues = zyl::toCollection(
        ws->getItemLinkDataFromValues(zyl::vbArray(zyl::VbArray::fromStrings({"P-1550", "A"})), "Seal set"));
    EXPECT_EQ(zyl::CStr(zyl::toArray(fromValues.item(1)).at(1, 1)), "Seal set");
}

// ---- Object texts ----------------------------------------------------------------------------

TEST_F(WorkspaceLinkTest, ObjectTextsOfGivenObjects) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace:createXmlBySelectedObject"));
    auto ws = opened();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1400"));
    // Without arguments: the main pane's element of the current row.
    const QString fromMain = ws->createXmlBySelectedObject();
    // Without arguments the workspace passes the request on to the main pane, so both texts must
    // be the same, character for character.
    EXPECT_EQ(fromMain, ws->mainPane()->createXmlBySelObjFromMain());
    EXPECT_TRUE(fromMain.startsWith("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> "
                                    "<KEYS><ITEM.ITEM_KEY Value = \"P-1400\" /><ITEM.REVISION Value = \"A\" /></KEYS><FIELDS>"));

    const QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    zyl::Collection list;
    // The first entry of the list is a heading and is skipped; the value arrays begin with the
    // second. A list with only the heading therefore describes no object and gives the empty text.
    list.Add(keys);
    EXPECT_EQ(ws->createXmlBySelectedObject(keys, zyl::vbCollection(list), "ITEM"), "");
    // The key contains every character that has to be escaped inside a quoted attribute here:
    // ampersand, both angle brackets and the double quote.
    list.Add(zyl::vbArray(zyl::VbArray::fromStrings({"R&D <\"1\">", "A"})));
    list.Add(zyl::vbArray(zyl::VbArray::fromStrings({"P-1600", "A"})));
    const QString text = ws->createXmlBySelectedObject(keys, zyl::vbCollection(list), "ITEM");
    EXPECT_EQ(text, "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS>"
                    "<ITEM.ITEM_KEY Value = \"R&amp;D &lt;&quot;1&quot;&gt;\" /><ITEM.REVISION Value = \"A\" /></KEYS>"
                    "<FIELDS></FIELDS></ZYL_PDM_OBJECT>"
                    "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS>"
                    "<ITEM.ITEM_KEY Value = \"P-1600\" /><ITEM.REVISION Value = \"A\" /></KEYS>"
                    "<FIELDS></FIELDS></ZYL_PDM_OBJECT>");
    // Read back unchanged.
    QVariant names;
    zyl::Collection values;
    QString type;
    modOleDragDrop::GetObjectsFromXML(text, names, values, type);
    // The list that comes back has two entries for two objects, so it has no heading entry, unlike
    // the list that went in. Item 1 is already the first object, with its special characters
    // restored.
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(lkTexts(values.item(1)).value(0), "R&D <\"1\">");
    // A value array shorter than the keys: the box, the empty text.
    zyl::Collection shortList;
    shortList.Add(keys);
    shortList.Add(zyl::vbArray(zyl::VbArray::fromStrings({"P-1600"})));
    // The second key has no value to go with it. The failure is reported in one box and gives no
    // text at all, not a part of it.
    EXPECT_EQ(ws->createXmlBySelectedObject(keys, zyl::vbCollection(shortList), "ITEM"), "");
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(WorkspaceLinkTest, KeyValuesReadFromReplies) {
    auto ws = control();
    const QVariant names = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    // The reply below has no revision element, so "kept" shows that a value is overwritten only
    // when its name is found.
    QVariant values = zyl::vbArray(zyl::VbArray::fromStrings({"old", "kept"}));
    ws->getValuesFromXml("<R><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY></R>", names, values);
    EXPECT_EQ(lkTexts(values), (QStringList{"P-1100", "kept"}));
    // A reply that cannot be parsed leaves the array as it was, here with the key from the call
    // before. A caller cannot tell this from a reply without matching names.
    ws->getValuesFromXml("not xml", names, values);
    EXPECT_EQ(lkTexts(values), (QStringList{"P-1100", "kept"}));

    const QString reply =
        "<Response><MethodResponses>"
        "<MethodResponse><MethodID>1</MethodID><DeResult><ITEM><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY>"
        "<ITEM.REVISION>B</ITEM.REVISION></ITEM></DeResult></MethodResponse>"
        "<MethodResponse><MethodID>2</MethodID><DeResult><ITEM><ITEM.ITEM_KEY>P-2</ITEM.ITEM_KEY>"
        "<ITEM.REVISION>C</ITEM.REVISION></ITEM></DeResult></MethodResponse>"
        "</MethodResponses></Response>";
    EXPECT_EQ(lkTexts(ws->getMethodResultValues(reply, "2", names)), (QStringList{"P-2", "C"}));
    // An id that is not in the reply still gives an array as long as the names, filled with empty
    // texts, while a reply that cannot be parsed gives an invalid variant. Callers must treat
    // these two outcomes differently.
    EXPECT_EQ(lkTexts(ws->getMethodResultValues(reply, "3", names)), (QStringList{"", ""}));
    EXPECT_FALSE(ws->getMethodResultValues("not xml", "1", names).isValid());
}

// ---- The selected source ---------------------------------------------------------------------

TEST_F(WorkspaceLinkTest, ACopyIsNeverLinked) {
    auto ws = opened();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1400"));
    // Copies the current row to the clipboard. The format gets a "+" at its end, which marks the
    // content as a copy and not as a source for links.
    ws->CopyObject();
    QString format;
    ASSERT_TRUE(clsClipboard().GetClipboardFormat(format));
    EXPECT_TRUE(format.endsWith("+"));
    for (const char* command : {"LinkSourceAsChild", "LinkSourceAsMaterial", "LinkSourceAsAttch", "LinkSourceAsRef",
                                "LinkSourceAsCustomer", "LinkSourceAsSupplier"}) {
        // The target row is the released P-1400, for which a selected source gets an explaining
        // box. No box may appear here, so the copy has to be recognised before the target is
        // looked at.
        zyl::CallByName(ws.get(), QString::fromLatin1(command));
        EXPECT_TRUE(linkProbeCalls().isEmpty()) << command;
        EXPECT_TRUE(boxes().isEmpty()) << command;
        EXPECT_TRUE(onlyUiDef(*ws)) << command;
    }
    // An empty clipboard likewise.
    zyl::Clipboard::setText(QString());
    ws->LinkSourceAsChild();
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceLinkTest, SelectSourceAndReferenceFromIt) {
    auto ws = opened();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1400"));
    // Puts the current row on the clipboard as the source. The link commands read it from there,
    // so the current row can be moved to another target afterwards.
    ws->SelectSource();
    QString format;
    ASSERT_TRUE(clsClipboard().GetClipboardFormat(format));
    EXPECT_TRUE(format.startsWith("ZYL_ITEM_")) << format.toStdString();
    // On the released P-1400 nothing is linked: a sentence says why.
    ws->LinkSourceAsRef();
    EXPECT_TRUE(linkProbeCalls().isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, QStringLiteral("Nothing was linked: item P-1400 A is released: only a revision in work takes new links."));
    // On the root, in work, the reference is made.
    zyltest::scriptedDialogs().clear();
    // Only the target moves to the root; the source is still P-1400 A. A released item can thus be
    // linked, as long as it is the source and not the target.
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    ws->LinkSourceAsRef();
    ASSERT_EQ(linkProbeCalls().size(), 1);
    EXPECT_EQ(linkProbeCalls().at(0).member, "LinkReference");
    const zyl::Collection b = linkProbeCalls().at(0).buffer;
    // ARR_REF_VALUES is a collection with one value array per referenced object, so the source's
    // key and revision are in its first item.
    EXPECT_EQ(lkTexts(zyl::toCollection(b.item(QStringLiteral("ARR_REF_VALUES"))).item(1)), (QStringList{"P-1400", "A"}));
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceLinkTest, PartnerDropsRunOnlyTheFourExactNames) {
    auto ws = opened();
    // The clipboard holds a supplier that could be linked, so each refusal below depends on the
    // name passed in and not on missing data.
    clsClipboard().BuildClipboardXml(lkObject("SUPPLIER", {"SUPPLIER.SUPPLIER_ID"}, {"S-01"}), "ZYL_SUPPLIER");
    // The names are compared exactly: another case, an empty name and a type that is no partner
    // all do nothing, and do it without a box.
    for (const char* name : {"customer", "", "Supplier", "KEYWORD"}) {
        EXPECT_FALSE(ws->CreateNewBusinessPartnerLink(QString::fromLatin1(name)).isValid());
        EXPECT_TRUE(linkProbeCalls().isEmpty()) << name;
        EXPECT_TRUE(boxes().isEmpty()) << name;
    }
}

#include "WorkspaceLinkTest.moc"

// ---- Linking the selected source to the selected row ------------------------------------------

TEST_F(WorkspaceLinkTest, TheSelectedSourceIsNotLinkedToItself) {
    auto ws = opened();
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    struct Case {
        const char* what;
        QString space;
        QString source;
        QString format;
        const char* text;  // the box's resource key; "" linked
    };
    const Case cases[] = {
        {"the same item", "ITEM", lkItem("P-1000", "B"), "ZYL_ITEM_UNDEFINED", "MSG_LINK_SELF5"},
        {"another revision", "ITEM", lkItem("P-1000", "A"), "ZYL_ITEM_RELEASED", ""},
        {"a type of one key", "KEY_GLOSS", lkObject("KEY_GLOSS", {"KEY_GLOSS.KEYWORD"}, {"PUMP"}), "ZYL_KEYWORD",
         "MSG_LINK_SELF"},
    };

    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        linkProbeCalls().clear();
        ws->setSpaceObject(c.space);
        // The row is looked up again in each round, because a link made in the round before may
        // have reloaded the tree.
        g->setRow(rowOf(*ws, "P-1000"));
        // A keyword's key column beside the item's, holding the keyword of the row (a link
        // made before reloads the tree without it).
        const int keywordCol = g->Cols();
        g->setCols(keywordCol + 1);
        g->setColKey(keywordCol, QStringLiteral("KEY_GLOSS.KEYWORD"));
        g->setTextMatrix(rowOf(*ws, "P-1000"), keywordCol, QStringLiteral("PUMP"));
        clsClipboard().BuildClipboardXml(c.source, c.format);
        // The source is compared with the current row on the full key. P-1000 B on itself is
        // refused, P-1000 A on P-1000 B is linked, and for a type with a single key the match of
        // that one value is enough.
        ws->LinkSourceAsChild();
        if (*c.text) {
            ASSERT_EQ(boxes().size(), 1) << c.what;
            // The expected title is fetched from the host's resources, by the same key, so the
            // test does not depend on the wording.
            EXPECT_EQ(boxes().at(0).title, m_host ? zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"),
                                                                                "strResString", {"MSG_IORLO_LINK_SELF"}))
                                                  : QString());
            EXPECT_TRUE(linkProbeCalls().isEmpty()) << c.what;
        } else {
            EXPECT_EQ(linkProbeCalls().size(), 1) << c.what;
        }
        EXPECT_TRUE(onlyUiDef(*ws)) << c.what;
    }
    ws->setSpaceObject(QStringLiteral("ITEM"));
}

// Each partner command links only the kind its caption names: another partner is refused in
// a sentence naming the command that links it, and nothing goes to the plug-in; a drop of a
// partner runs the command of its own kind.
TEST_F(WorkspaceLinkTest, EachPartnerCommandLinksOnlyItsOwnKind) {
    auto ws = opened();
    // Supplier links need this switch. With it off, LinkSourceAsSupplier would quietly do nothing
    // and the successful half of the test could not work.
    m_host->setSupplierPartNo(true);
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    clsClipboard().BuildClipboardXml(lkObject("SUPPLIER", {"SUPPLIER.SUPPLIER_ID"}, {"S-01"}), "ZYL_SUPPLIER");
    for (const char* command : {"LinkSourceAsCustomer", "LinkSourceAsManufacturer", "LinkSourceAsSubContractor"}) {
        zyltest::scriptedDialogs().clear();
        zyl::CallByName(ws.get(), QString::fromLatin1(command));
        EXPECT_TRUE(linkProbeCalls().isEmpty()) << command;
        ASSERT_EQ(boxes().size(), 1) << command;
        // Only the start of the sentence is compared, the part that names the source. The rest
        // differs from command to command.
        EXPECT_TRUE(boxes().at(0).text.startsWith(QStringLiteral("Nothing was linked: the source is supplier S-01")))
            << boxes().at(0).text.toStdString();
    }
    zyltest::scriptedDialogs().clear();
    // The same clipboard content and row now go to the matching command, so the refusals above
    // were caused by the kind of partner alone.
    ws->LinkSourceAsSupplier();
    ASSERT_EQ(linkProbeCalls().size(), 1);
    EXPECT_EQ(linkProbeCalls().at(0).member, "LinkSupplier");
    linkProbeCalls().clear();
    // The returned variant is invalid even though the link is made, so the result does not show
    // success. The recorded call on the next line does.
    EXPECT_FALSE(ws->CreateNewBusinessPartnerLink("SUPPLIER").isValid());
    EXPECT_EQ(linkProbeCalls().size(), 1);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(onlyUiDef(*ws));
}
