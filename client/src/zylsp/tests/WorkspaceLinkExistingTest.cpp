// Linking chosen objects, alternates and dropped files in the workspace against the PDM
// server on loopback (the shared host, anna in P100): the chooser's answers and the link
// routine each leads to, the alternates' parameters, the paths of a dropped file, and the
// link-document dialog. The chooser and the function components are small recording
// stand-ins of the test.

#include "cKeysValues.h"
#include "clsLinkDocDsetType.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "frmLinkDocDsetType.h"

#include "DirectLink.h"
#include "DirectLinkDialog.h"
#include "zyldirectlink.h"
#include "zylfuncstructitems.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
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
#include "grid/FlexGridModel.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using zylsp::ctlWorkspace;

// ---- Recording stand-ins ---------------------------------------------------------------------

struct LxCall {
    // Tells apart the component ids that share one probe class.
    QString progId;
    QString member;
    // Copies taken on entry, so they keep what the workspace passed even when the probe writes new
    // keys and values back afterwards.
    QVariantList args;
    zyl::Collection buffer;  // the caller's Buffer during the call
};

// Function statics, because the workspace creates and drops the probes itself and a test never
// holds one. SetUp empties the list before each test.
QList<LxCall>& lxCalls() {
    static QList<LxCall> calls;
    return calls;
}
// One answer for every member of every plug-in probe. Set to false it plays a plug-in that
// refused: the call is still recorded, but nothing is written back.
bool& lxAnswer() {
    static bool answer = true;
    return answer;
}

// One class serves all the ids in kLxProbeIds. The workspace reaches it by name through the
// meta-object, so member names, letter case and argument counts have to match what the workspace
// calls. Each member goes through record(), which notes the call with the caller's parameters and
// returns lxAnswer().
class LxPluginProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastResult MEMBER m_lastResult)
public:
    explicit LxPluginProbe(QString progId) : m_progId(std::move(progId)) {}
    QObject* CallingClass() const { return m_caller; }
    void setCallingClass(QObject* caller) { m_caller = caller; }

    Q_INVOKABLE bool LinkReference() { return record("LinkReference", {}); }
    Q_INVOKABLE bool LinkAsChild() { return record("LinkAsChild", {}); }
    Q_INVOKABLE bool LinkItemAsChild(QVariant& type) { return record("LinkItemAsChild", {type}); }
    Q_INVOKABLE bool LinkUnlinkAlternate() { return record("LinkUnlinkAlternate", {}); }
    Q_INVOKABLE bool LinkItemAsGAI() { return record("LinkItemAsGAI", {}); }
    Q_INVOKABLE bool LinkGAMaterial() { return record("LinkGAMaterial", {}); }
    Q_INVOKABLE bool linkBpTobject() { return record("linkBpTobject", {}); }
    // The first and third parameters are plain references, the second is const: it is an optional
    // argument that the file-drop test expects to arrive as missing.
    Q_INVOKABLE bool createRefLink(QVariant& type, const QVariant& second, QVariant& fields) {
        return record("createRefLink", {type, second, fields});
    }
    // The new document's keys are written back, and the reply carries its from date.
    Q_INVOKABLE bool CreateLinkFileDoc(QVariant& keys, QVariant& values) {
        // Recording comes first. The other way round, the log would show the document made here
        // and not the keys and values handed in.
        const bool done = record("CreateLinkFileDoc", {keys, values});
        if (done) newDocument(keys, values);
        return done;
    }
    // The third argument decides how the new document hangs on the selected object: true makes it
    // a child, false a reference.
    Q_INVOKABLE bool CreateLinkFileDocAndLinkToObject(QVariant& keys, QVariant& values, QVariant& asChild) {
        const bool done = record("CreateLinkFileDocAndLinkToObject", {keys, values, asChild});
        if (done) newDocument(keys, values);
        return done;
    }
    // Set by a test before the drop; newDocument puts it into LastResult, where the workspace
    // looks for the reply. SetUp clears it, so by default the reply is empty.
    static QString& replyText() {
        static QString text;
        return text;
    }

private:
    // Overwrites the caller's variables with two parallel arrays, names and values, the way the
    // real member reports the document it made. It runs only after a true answer.
    void newDocument(QVariant& keys, QVariant& values) {
        keys = zyl::vbArray(zyl::VbArray::fromStrings({"DOC.DOC_KEY", "DOC.REVISION"}));
        // A document the server has, so that the refresh that follows finds it.
        values = zyl::vbArray(zyl::VbArray::fromStrings({"D-110", "A"}));
        m_lastResult = replyText();
    }
    // A copy of the parameters as they are during the call (the workspace may remove one
    // from the same list afterwards).
    static zyl::Collection snapshot(const zyl::Collection& from) {
        // Copies just the parameters named in the list, skipping those not present. A parameter
        // under a new name stays invisible to the tests until it is added here.
        zyl::Collection copy;
        for (const char* name : {"UI_DEF_OBJ", "DROPPED_OBJECT_VALUES", "ARR_PARENT_KEYS", "ARR_PARENT_VALUES",
                                 "ARR_CHILD_KEYS", "ARR_CHILD_VALUES", "PRM_MODE", "BASE_OBJECT", "LINK_TYPE",
                                 "LINKED_OBJECT", "MULTI_BUFFERS", "ARR_REF_KEYS", "ARR_REF_VALUES", "REF_OBJ_TYPE",
                                 "STR_CHILD_ITEM_KEY", "FIND_NO_VAL", "STR_ALTER_ITEM_VALUE", "STR_ACTION"})
            if (from.Exists(QString::fromLatin1(name)))
                copy.Add(from.item(QString::fromLatin1(name)), QString::fromLatin1(name));
        return copy;
    }
    // Reads the Buffer from the caller, so CallingClass must have been set before a member is
    // called. The call is logged before the answer is given, so refused calls count as well.
    bool record(const char* member, const QVariantList& args) {
        lxCalls().append({m_progId, QString::fromLatin1(member), args,
                          snapshot(zyl::toCollection(zyl::GetProperty(m_caller.data(), QStringLiteral("Buffer"))))});
        return lxAnswer();
    }
    QString m_progId;
    // A guarded pointer: it turns null by itself if the workspace goes before the probe.
    QPointer<QObject> m_caller;
    QString m_lastResult;
};

// The chooser: answers what the test set, and records how it was called.
struct LxChoice {
    // The fields down to extra are the answer a test prepares; those after it are filled by the
    // probe during the call. Keeping both in one object lets SetUp clear everything by assigning a
    // new LxChoice.
    bool answer = true;
    QStringList keyNames;
    // One entry for each chosen object, its values in the order of keyNames, for example P-1550
    // and A.
    QList<QStringList> values;
    QString type;
    QString extra;
    // Seen at the call:
    QString kind;
    // Shows which overload was called: 4 without the extra text, 5 with it.
    int argCount = 0;
    bool callerSet = false;
    int calls = 0;
};
LxChoice& lxChoice() {
    static LxChoice choice;
    return choice;
}

// Takes the chooser's place so that no window opens. There are two overloads because the call by
// name has to find one with the right number of arguments: the reference command passes four, the
// child and attachment commands five. Both end in answer(), the shorter one dropping the extra
// text.
class LxDirectLinkProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass MEMBER m_caller)
public:
    Q_INVOKABLE bool ShowDirectLink(QVariant& kind, QVariant& keys, QVariant& values, QVariant& type) {
        QVariant extra;
        return answer(kind, keys, values, type, extra, 4);
    }
    Q_INVOKABLE bool ShowDirectLink(QVariant& kind, QVariant& keys, QVariant& values, QVariant& type, QVariant& extra) {
        return answer(kind, keys, values, type, extra, 5);
    }

private:
    bool answer(QVariant& kind, QVariant& keys, QVariant& values, QVariant& type, QVariant& extra, int count) {
        LxChoice& c = lxChoice();
        ++c.calls;
        c.kind = zyl::vbText(kind);
        c.argCount = count;
        c.callerSet = m_caller != nullptr;
        // The call has been counted by now, so a test can tell a chooser closed without a choice
        // from one never opened. The caller's variables stay untouched.
        if (!c.answer) return false;
        keys = zyl::vbArray(zyl::VbArray::fromStrings(c.keyNames));
        zyl::Collection list;
        // The values travel as a collection with one array per chosen object, counted from 1, and
        // not as one flat array.
        for (const QStringList& v : c.values) list.Add(zyl::vbArray(zyl::VbArray::fromStrings(v)));
        values = zyl::vbCollection(list);
        type = c.type;
        extra = c.extra;
        return true;
    }
    QObject* m_caller = nullptr;
};

// The chooser's id is not among these, since it has its own probe; SetUp and TearDown handle it
// separately.
const char* const kLxProbeIds[] = {"zylfuncrefs.IclsfuncRefs", "zylfuncstructure.Iclsfuncstructure",
                                   "zylfuncstructitems.IclsfuncstructItem", "zylfuncbp.Iclsfuncbp",
                                   "zylfuncdocfile.Iclsfuncdocfile"};

// Takes a flat list of key and revision by turns: P-2000, A, P-1550, A gives two objects in that
// order. A last key without a revision is ignored, because the loop needs a full pair.
QString lxItemPayload(const QStringList& keysAndRevisions) {
    QString xml;
    for (int i = 0; i + 1 < keysAndRevisions.size(); i += 2)
        xml += "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS>"
               "<ITEM.ITEM_KEY Value = \"" + keysAndRevisions.at(i) + "\" /><ITEM.REVISION Value = \"" +
               keysAndRevisions.at(i + 1) + "\" /></KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>";
    return xml;
}

QStringList lxTexts(const QVariant& array) { return zyl::toArray(array).toStringList(); }

// Turns a collection, which counts from 1, into a plain list that can be compared in one step.
QStringList lxListTexts(const QVariant& list) {
    QStringList out;
    const zyl::Collection c = zyl::toCollection(list);
    for (int i = 1; i <= c.Count(); ++i) out << zyl::vbText(c.item(i));
    return out;
}

// The workspace, its host services and the server behind the tree are real, while the chooser and
// the function components are probes. A link command therefore ends in lxCalls() and changes
// nothing on the server, and this fixture needs no reload of the data set around each test.
class WorkspaceLinkExistingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        for (const char* id : kLxProbeIds) {
            const QString progId = QString::fromLatin1(id);
            // The factory is kept and called later, so progId is captured by value. It makes a new
            // probe for every creation, which is why the recorded state lives in statics and not
            // in the probes.
            zyl::registerComponent(progId, [progId] { return std::make_shared<LxPluginProbe>(progId); });
        }
        zyl::registerComponent(QStringLiteral("zyldirectlink.IclsDirectLink"),
                               [] { return std::make_shared<LxDirectLinkProbe>(); });
        // The statics outlive a test, so calls, answer and choice all start afresh here, whatever
        // the test before left in them.
        lxCalls().clear();
        lxAnswer() = true;
        lxChoice() = LxChoice();
        LxPluginProbe::replyText().clear();
        zyl::Clipboard::setText(QString());
    }
    void TearDown() override {
        for (const char* id : kLxProbeIds) zyl::unregisterComponent(QString::fromLatin1(id));
        zyl::unregisterComponent(QStringLiteral("zyldirectlink.IclsDirectLink"));
        modGlobals::SetAddinManager(nullptr);
        // Comes after the add-in manager's pointer is withdrawn. The workspaces, which hold a
        // pointer to this host, were locals of the test and are already gone.
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        zyl::Clipboard::setText(QString());
    }

    // With roots empty the description carries no root objects and loadData is skipped, which
    // gives the empty space that the dropped-file tests start from. Otherwise roots holds complete
    // object elements and the tree is filled from the server.
    std::unique_ptr<ctlWorkspace> loaded(const QString& type, const QString& object, const QString& roots,
                                         const QString& mode = QStringLiteral("Work-in-progress")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("8"));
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
        Q_UNUSED(object);
        ws->SetUIDefParam();
        return ws;
    }
    // A structure of P-1000 B in work-in-progress with its tree loaded.
    std::unique_ptr<ctlWorkspace> itemStructure() {
        return loaded("ITEM_STRUCTURE", "ITEM",
                      "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/>"
                      "<ITEM.REVISION Value='B'/></KEYS><ITEM.STATUS Value='UNDEFINED'/></ZYL_PDM_OBJECT>");
    }
    // Gives the topmost data row with that key, or -1. Fixed rows are passed over so that a
    // heading can't match.
    static int rowOf(ctlWorkspace& ws, const QString& column, const QString& key) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(column);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        return -1;
    }
    // Sets the model's row directly, without a click; -1 leaves the tree with no selected row.
    static void select(ctlWorkspace& ws, int row) { ws.mainPane()->TreeExplorer()->model()->setRow(row); }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // Every parameter of a link has to be gone from the Buffer once the command returns, or the
    // next plug-in call would find it there.
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }
    QString res(const QString& key, const QVariantList& more = {}) {
        QVariantList args{key};
        args << more;
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", args));
    }
    // Clears what was recorded but keeps the prepared choice and lxAnswer(), so a following round
    // can reuse them. A test that needs another answer has to set it itself.
    void reset() {
        lxCalls().clear();
        zyltest::scriptedDialogs().clear();
        lxChoice().calls = 0;
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

// ---- Chosen objects ----------------------------------------------------------------------------

TEST_F(WorkspaceLinkExistingTest, TheChosenObjectsGoToTheRoutineOfTheirKindAndType) {
    auto ws = itemStructure();
    const int root = rowOf(*ws, "ITEM.ITEM_KEY", "P-1000");
    ASSERT_GT(root, 0);
    const QStringList itemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
    const QStringList docKeys{"DOC.DOC_KEY", "DOC.REVISION"};
    // Each row gives a command and what the chooser returns, then the plug-in member expected. The
    // object type counts as much as the command: documents chosen as children of an item go to
    // LinkReference, as they do from the reference command. Only the very same key and revision is
    // stopped with a box; P-1000 A under P-1000 B still reaches the plug-in.
    struct Case {
        const char* what;
        void (ctlWorkspace::*command)();
        QString type;
        QStringList keyNames;
        QList<QStringList> values;
        QString progId;  // "" nothing linked
        QString member;
        const char* box;  // the resource key of a box shown instead; "" none
    };
    const Case cases[] = {
        {"an item as a child", &ctlWorkspace::LinkExistingChild, "ITEM", itemKeys, {{"P-1550", "A"}},
         "zylfuncstructitems.IclsfuncstructItem", "LinkItemAsChild", ""},
        {"the target itself", &ctlWorkspace::LinkExistingChild, "ITEM", itemKeys, {{"P-1000", "B"}}, "", "",
         "MSG_LINK_SELF5"},
        {"the target at another revision", &ctlWorkspace::LinkExistingChild, "ITEM", itemKeys, {{"P-1000", "A"}},
         "zylfuncstructitems.IclsfuncstructItem", "LinkItemAsChild", ""},
        {"documents in an item workspace", &ctlWorkspace::LinkExistingChild, "DOC", docKeys,
         {{"D-110", "A"}, {"D-120", "A"}}, "zylfuncrefs.IclsfuncRefs", "LinkReference", ""},
        {"an attachment", &ctlWorkspace::LinkExistingAttch, "ITEM", itemKeys, {{"P-1550", "A"}}, "zylfuncbp.Iclsfuncbp",
         "linkBpTobject", ""},
        {"references", &ctlWorkspace::LinkExistingRef, "DOC", docKeys, {{"D-110", "A"}, {"D-120", "A"}},
         "zylfuncrefs.IclsfuncRefs", "LinkReference", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Selected anew for each case, as the command before may have moved the row, and the
        // selected row is the target of the link.
        select(*ws, root);
        lxChoice().keyNames = c.keyNames;
        lxChoice().values = c.values;
        lxChoice().type = c.type;
        lxChoice().extra = QStringLiteral("Impeller");
        (ws.get()->*c.command)();
        EXPECT_EQ(lxChoice().calls, 1);
        EXPECT_TRUE(lxChoice().callerSet);
        // The command also fixes how the chooser is asked: Reference with four arguments, Attch
        // and parent-child with five, the fifth being the extra text.
        if (c.command == &ctlWorkspace::LinkExistingRef) {
            EXPECT_EQ(lxChoice().kind, "Reference");
            EXPECT_EQ(lxChoice().argCount, 4);
        } else {
            EXPECT_EQ(lxChoice().kind, c.command == &ctlWorkspace::LinkExistingAttch ? "Attch" : "parent-child");
            EXPECT_EQ(lxChoice().argCount, 5);
        }
        // An empty text means no box is expected; the check looks at the first character only.
        if (*c.box) {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes().at(0).text, res(c.box, {"P-1000", "B", "P-1000", "B"}));
            EXPECT_EQ(boxes().at(0).title, res("MSG_IORLO_LINK_SELF"));
            EXPECT_TRUE(lxCalls().isEmpty());
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? QString() : boxes().at(0).text).toStdString();
            ASSERT_EQ(lxCalls().size(), 1);
            EXPECT_EQ(lxCalls().at(0).progId, c.progId);
            EXPECT_EQ(lxCalls().at(0).member, c.member);
        }
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

TEST_F(WorkspaceLinkExistingTest, WhatTheLinkRoutinesAreHanded) {
    auto ws = itemStructure();
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    // References: the whole values list, once for all chosen objects.
    lxChoice().keyNames = {"DOC.DOC_KEY", "DOC.REVISION"};
    lxChoice().values = {{"D-110", "A"}, {"D-120", "A"}};
    lxChoice().type = QStringLiteral("DOC");
    ws->LinkExistingChild();
    ASSERT_EQ(lxCalls().size(), 1);
    // Both documents go out in a single call. The list holds one array for each, so item 2 is
    // D-120 with its revision.
    const zyl::Collection refs = zyl::toCollection(lxCalls().at(0).buffer.item(QStringLiteral("ARR_REF_VALUES")));
    ASSERT_EQ(refs.Count(), 2);
    EXPECT_EQ(lxTexts(refs.item(2)), QStringList({"D-120", "A"}));
    EXPECT_EQ(zyl::vbText(lxCalls().at(0).buffer.item(QStringLiteral("REF_OBJ_TYPE"))), "DOC");

    // An item child: the parent is the selected row, the first chosen item's name in the link data.
    reset();
    // The reference call above may have changed the selection, and this part depends on the root
    // being the parent.
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    lxChoice().keyNames = {"ITEM.ITEM_KEY", "ITEM.REVISION"};
    lxChoice().values = {{"P-1550", "A"}};
    lxChoice().type = QStringLiteral("ITEM");
    lxChoice().extra = QStringLiteral("Impeller");
    ws->LinkExistingChild();
    ASSERT_EQ(lxCalls().size(), 1);
    const zyl::Collection b = lxCalls().at(0).buffer;
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_PARENT_VALUES"))), QStringList({"P-1000", "B"}));
}

// Several items chosen as children: each reaches the plug-in in a buffer of its own, with a
// link-data table of its own (the first named by the chooser's extra text).
TEST_F(WorkspaceLinkExistingTest, SeveralChosenItemsReachThePluginWithATableEach) {
    auto ws = itemStructure();
    // A line is the target here and not the root, so the parent values must carry that line's own
    // key and revision, P-1100 and A.
    const int target = rowOf(*ws, "ITEM.ITEM_KEY", "P-1100");
    ASSERT_GT(target, 0);
    select(*ws, target);
    lxChoice().keyNames = {"ITEM.ITEM_KEY", "ITEM.REVISION"};
    lxChoice().values = {{"P-1550", "A"}, {"P-1600", "A"}};
    lxChoice().type = QStringLiteral("ITEM");
    lxChoice().extra = QStringLiteral("Bolt M6");
    ws->LinkExistingChild();
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? QString() : boxes().at(0).text).toStdString();
    ASSERT_EQ(lxCalls().size(), 1);
    EXPECT_EQ(lxCalls().at(0).member, "LinkItemAsChild");
    const zyl::Collection b = lxCalls().at(0).buffer;
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_PARENT_VALUES"))), QStringList({"P-1100", "A"}));
    // More than one chosen item switches to this form: the parent stays at the top level as well,
    // and each item gets a buffer repeating the parent beside its own child values.
    ASSERT_TRUE(b.Exists(QStringLiteral("MULTI_BUFFERS")));
    const zyl::Collection buffers = zyl::toCollection(b.item(QStringLiteral("MULTI_BUFFERS")));
    ASSERT_EQ(buffers.Count(), 2);
    // The chooser returns a single extra text, the name of the first chosen item. So the table for
    // P-1550 ends in Bolt M6, while the one for P-1600 has an empty name.
    const struct {
        QStringList values;
        QStringList display;  // the table's names, then its values
    } expected[] = {
        {{"P-1550", "A"}, {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "P-1550", "Bolt M6"}},
        {{"P-1600", "A"}, {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "P-1600", ""}},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const zyl::Collection one = zyl::toCollection(buffers.item(i + 1));
        EXPECT_EQ(lxTexts(one.item(QStringLiteral("ARR_CHILD_VALUES"))), expected[i].values);
        EXPECT_EQ(lxTexts(one.item(QStringLiteral("ARR_PARENT_VALUES"))), QStringList({"P-1100", "A"}));
        // A table of two dimensions, read row by row: first the column names, then the values. The
        // loops take the bounds from the table, so they don't depend on where its indexes start.
        const zyl::VbArray table = zyl::toArray(one.item(QStringLiteral("ARR_CHILD_DISPLAY")));
        QStringList display;
        for (int r = table.lbound(1); r <= table.ubound(1); ++r)
            for (int c = table.lbound(2); c <= table.ubound(2); ++c) display << zyl::vbText(table.at(r, c));
        EXPECT_EQ(display, expected[i].display);
    }
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceLinkExistingTest, NoChoiceNoRowOrNoChooserLinksNothing) {
    // Lives for the whole test, because the error it expects comes only from the part without a
    // selected row.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlMainPane:GetKeysLabelsValuesForTree"));
    auto ws = itemStructure();
    // Closed without a choice.
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    lxChoice().answer = false;
    for (auto command : {&ctlWorkspace::LinkExistingChild, &ctlWorkspace::LinkExistingAttch, &ctlWorkspace::LinkExistingRef}) {
        reset();
        (ws.get()->*command)();
        // The chooser was opened and answered False; without this check, a command that never got
        // that far would pass as well.
        EXPECT_EQ(lxChoice().calls, 1);
        EXPECT_TRUE(lxCalls().isEmpty());
        EXPECT_TRUE(boxes().isEmpty());
    }
    // No selected row: nothing linked (the main pane reports that it has no row).
    lxChoice() = LxChoice();
    lxChoice().keyNames = {"ITEM.ITEM_KEY", "ITEM.REVISION"};
    lxChoice().values = {{"P-1550", "A"}};
    lxChoice().type = QStringLiteral("ITEM");
    reset();
    // The chooser has a valid item to return from here on, so the absent row is the only thing
    // left that can stop the link.
    select(*ws, -1);
    ws->LinkExistingChild();
    EXPECT_TRUE(lxCalls().isEmpty());
    // The chooser cannot be created: only the creation's message, nothing further.
    zyl::registerComponent(QStringLiteral("zyldirectlink.IclsDirectLink"), [] { return std::shared_ptr<QObject>(); });
    // The factory registered above yields a null pointer, as if the component could not be made.
    // The row is selected again so that nothing else stands in the way.
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    for (auto command : {&ctlWorkspace::LinkExistingChild, &ctlWorkspace::LinkExistingRef}) {
        reset();
        (ws.get()->*command)();
        EXPECT_TRUE(lxCalls().isEmpty());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().at(0).text.contains("zyldirectlink.IclsDirectLink")) << boxes().at(0).text.toStdString();
    }
}

// ---- The chooser itself ----------------------------------------------------------------------------

TEST_F(WorkspaceLinkExistingTest, TheChooserOffersTheTypesOfTheLinkKind) {
    // Names the link from one type to another, or gives an empty text where there is none. Here
    // just an item has any: to documents and to materials.
    const auto linkOf = [](const QString& from, const QString& to) {
        return from == "ITEM" && (to == "DOC" || to == "MATERIAL") ? QStringLiteral("RELATED_") + to : QString();
    };
    using zyldirectlink::DirectLink;
    // The type itself comes first, followed by the types it has a link to.
    EXPECT_EQ(DirectLink::typesFor("parent-child", "ITEM", linkOf), QStringList({"ITEM", "DOC", "MATERIAL"}));
    // linkOf knows no link from EO, yet four types are offered, so the attachment list does not
    // depend on it.
    EXPECT_EQ(DirectLink::typesFor("Attch", "EO", linkOf), QStringList({"ITEM", "DOC", "FORMULA", "MATERIAL"}));
    EXPECT_EQ(DirectLink::typesFor("Reference", "ITEM", linkOf), QStringList({"DOC", "MATERIAL"}));
    // A kind naming a type (an order's attachment of one type): that type alone.
    EXPECT_EQ(DirectLink::typesFor("MATERIAL", "EO", linkOf), QStringList({"MATERIAL"}));
}

TEST_F(WorkspaceLinkExistingTest, TheChooserSearchesTheServerAndAnswersTheRowsInTheOrderChosen) {
    // The real chooser replaces the probe for this test. TearDown unregisters the id whichever of
    // the two is behind it.
    zyl::unregisterComponent(QStringLiteral("zyldirectlink.IclsDirectLink"));
    registerZylDirectLinkComponent();
    auto ws = itemStructure();
    const std::shared_ptr<QObject> chooser = zyl::CreateObject(QStringLiteral("zyldirectlink.IclsDirectLink"));
    zyl::SetProperty(chooser.get(), "CallingClass", zyl::vbObject(ws.get()));
    QStringList seenRows;
    QString seenTypes;
    // Capturing by reference works here because the handler runs inside ShowDirectLink, while
    // these locals are still alive.
    zyltest::whenModalShown([&](QDialog* dialog) {
        auto* form = qobject_cast<zyldirectlink::DirectLinkDialog*>(dialog);
        ASSERT_NE(form, nullptr);
        for (int i = 0; i < form->cboType()->count(); ++i) seenTypes += form->cboType()->itemData(i).toString() + " ";
        form->txtKey()->setText("P-1*");
        // Stays set through both searches, so the second one combines it with the key pattern.
        form->txtName()->setText("*e*");
        // Nothing found says so; a search that finds rows says how many.
        form->txtKey()->setText("no-such*");
        form->cmdSearch()->click();
        EXPECT_EQ(form->grdResults()->rowCount(), 0);
        EXPECT_TRUE(form->lblMessage()->text().startsWith("Nothing found.")) << form->lblMessage()->text().toStdString();
        form->txtKey()->setText("P-1*");
        form->cmdSearch()->click();
        EXPECT_EQ(form->lblMessage()->text(),
                  QString::number(form->grdResults()->rowCount()) + " found: choose the rows (several with Ctrl), then OK.");
        // OK without a chosen row stays open and says what it needs.
        form->cmdOK()->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->lblMessage()->text().startsWith("Choose a row")) << form->lblMessage()->text().toStdString();
        // Filled from the grid row by row, so an index in this list is also the grid row that
        // selectRow needs below.
        for (int r = 0; r < form->grdResults()->rowCount(); ++r) seenRows << form->grdResults()->item(r, 0)->text();
        const int second = int(seenRows.indexOf("P-1550"));
        const int first = int(seenRows.indexOf("P-1220"));
        ASSERT_GE(second, 0);
        ASSERT_GE(first, 0);
        // Saves a picture of the window when ZYL_GRAB_DIR names a folder; without the variable
        // nothing is written.
        if (!qEnvironmentVariableIsEmpty("ZYL_GRAB_DIR"))
            form->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + "/frmDirectLink.png");
        // P-1550 is chosen before P-1220 on purpose: the answer has to keep the order of choosing,
        // which the checks after the call compare.
        form->grdResults()->selectRow(second);
        form->grdResults()->selectRow(first);
        form->cmdOK()->click();
    });
    // The call by name writes its results back into this list: 1 the key names, 2 the values, 3
    // the type, 4 the name of the first chosen item.
    QVariantList args{QStringLiteral("parent-child"), QVariant(), QVariant(), QString(), QString()};
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(chooser.get(), "ShowDirectLink", args)));
    EXPECT_TRUE(seenTypes.startsWith("ITEM ")) << seenTypes.toStdString();
    // P-2000 fails the key pattern P-1*. P-1200 fits it, so its absence shows that the name
    // pattern was applied too.
    EXPECT_FALSE(seenRows.contains("P-2000")) << "the key pattern";
    EXPECT_FALSE(seenRows.contains("P-1200")) << "the name pattern";
    EXPECT_EQ(lxTexts(args.at(1)), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    const zyl::Collection values = zyl::toCollection(args.at(2));
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(lxTexts(values.item(1)).value(0), "P-1550");
    EXPECT_EQ(lxTexts(values.item(2)).value(0), "P-1220");
    EXPECT_EQ(zyl::vbText(args.at(4)), "Seal set");
    EXPECT_EQ(zyl::vbText(args.at(3)), "ITEM");
    EXPECT_FALSE(zyl::vbText(args.at(4)).isEmpty()) << "the first chosen item's name";

    // Closed without a choice: False, nothing written.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    QVariantList none{QStringLiteral("Reference"), QVariant(), QVariant(), QString()};
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(chooser.get(), "ShowDirectLink", none)));
    // The values argument is still the invalid variant it began as, which shows that a closed
    // chooser writes nothing.
    EXPECT_FALSE(none.at(2).isValid());

    // A search the server refuses shows its text in the window.
    QString refusal;
    zyltest::whenModalShown([&](QDialog* dialog) {
        auto* form = qobject_cast<zyldirectlink::DirectLinkDialog*>(dialog);
        ASSERT_NE(form, nullptr);
        form->cboType()->setCurrentIndex(form->cboType()->findData(QStringLiteral("EO")));
        // Adds a type the server doesn't know, which the box would not offer by itself, to bring
        // about a refusal.
        form->cboType()->addItem("NO_SUCH_TYPE");
        form->cboType()->setCurrentText("NO_SUCH_TYPE");
        form->cmdSearch()->click();
        // Copied while the window exists; after Cancel the text could no longer be read from it.
        refusal = form->lblMessage()->text();
        form->cmdCancel()->click();
    });
    QVariantList refused{QStringLiteral("parent-child"), QVariant(), QVariant(), QString(), QString()};
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(chooser.get(), "ShowDirectLink", refused)));
    EXPECT_FALSE(refusal.isEmpty());
}

// ---- Alternates ----------------------------------------------------------------------------------

TEST_F(WorkspaceLinkExistingTest, LocalAlternatesOfTheSelectedLine) {
    auto ws = itemStructure();
    const int line = rowOf(*ws, "ITEM.ITEM_KEY", "P-1400");
    ASSERT_GT(line, 0);
    // Three sources of which only the keys are expected further on: the list of alternates holds
    // P-2000, P-1550 and P-1600 without revisions.
    clsClipboard().BuildClipboardXml(lxItemPayload({"P-2000", "A", "P-1550", "A", "P-1600", "A"}), "ZYL_ITEM_RELEASED");
    select(*ws, line);
    ws->LinkSourceAsLocalAlter();
    ASSERT_EQ(lxCalls().size(), 1);
    EXPECT_EQ(lxCalls().at(0).member, "LinkUnlinkAlternate");
    const zyl::Collection b = lxCalls().at(0).buffer;
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_PARENT_KEYS"))), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    // A local alternate belongs to a line, so three things name it: the parent P-1000 B from the
    // row above, the line's item P-1400 and its find number 40. The selected row is the line, not
    // the parent.
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_PARENT_VALUES"))), QStringList({"P-1000", "B"}));
    EXPECT_EQ(zyl::vbText(b.item(QStringLiteral("STR_CHILD_ITEM_KEY"))), "P-1400");
    EXPECT_EQ(zyl::vbText(b.item(QStringLiteral("FIND_NO_VAL"))), "40");
    EXPECT_EQ(lxListTexts(b.item(QStringLiteral("STR_ALTER_ITEM_VALUE"))), QStringList({"P-2000", "P-1550", "P-1600"}));
    EXPECT_TRUE(onlyUiDef(*ws));

    // The root row has no parent line: only the message.
    reset();
    // The root stands in no parent, so there is neither a line nor a find number to pass on.
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    ws->LinkSourceAsLocalAlter();
    EXPECT_TRUE(lxCalls().isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_UNABLE_LINK_TO_ROOT_ITEM"));
    EXPECT_EQ(boxes().at(0).icon(), 0);

    // A copy on the clipboard is never linked.
    reset();
    select(*ws, line);
    // Puts a copy of the selected object on the clipboard in place of the released items. The
    // command then returns without a call and without a message.
    ws->CopyObject();
    ws->LinkSourceAsLocalAlter();
    EXPECT_TRUE(lxCalls().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceLinkExistingTest, GlobalAlternatesSetTheirParametersAndResetThem) {
    auto ws = itemStructure();
    const int row = rowOf(*ws, "ITEM.ITEM_KEY", "P-1000");
    select(*ws, row);
    // One item source.
    clsClipboard().BuildClipboardXml(lxItemPayload({"P-1221", "A"}), "ZYL_ITEM_RELEASED");
    // The call itself is made inside this check; it returns an invalid variant even though the
    // link was made.
    EXPECT_FALSE(ws->LinkSourceAsGlobalAlter().isValid());
    ASSERT_EQ(lxCalls().size(), 1);
    EXPECT_EQ(lxCalls().at(0).member, "LinkItemAsGAI");
    zyl::Collection b = lxCalls().at(0).buffer;
    // The child's values still hold the revision while its key names are just the key, so the two
    // arrays differ in length. The parent's arrays have one entry each, as a global alternate is
    // independent of the parent's revision.
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_CHILD_VALUES"))), QStringList({"P-1221", "A"}));
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_CHILD_KEYS"))), QStringList({"ITEM.ITEM_KEY"}));
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_PARENT_KEYS"))), QStringList({"ITEM.ITEM_KEY"}));
    EXPECT_EQ(lxTexts(b.item(QStringLiteral("ARR_PARENT_VALUES"))), QStringList({"P-1000"}));
    for (const auto& [name, value] : {std::pair{"PRM_MODE", "CREATE"}, {"BASE_OBJECT", "ITEM"},
                                      {"LINK_TYPE", "GLOBAL_ALTERNATIVE"}, {"LINKED_OBJECT", "ITEM"}})
        EXPECT_EQ(zyl::vbText(b.item(QString::fromLatin1(name))), value) << name;
    EXPECT_FALSE(b.Exists(QStringLiteral("MULTI_BUFFERS")));
    EXPECT_TRUE(onlyUiDef(*ws));

    // Two sources: one buffer each, in payload order, and nothing else at the top.
    reset();
    clsClipboard().BuildClipboardXml(lxItemPayload({"P-1221", "A", "P-2000", "A"}), "ZYL_ITEM_RELEASED");
    ws->LinkSourceAsGlobalAlter();
    ASSERT_EQ(lxCalls().size(), 1);
    b = lxCalls().at(0).buffer;
    // With several sources the child is found only inside the separate buffers, and the top level
    // must not offer one of them as if it were the only one.
    EXPECT_FALSE(b.Exists(QStringLiteral("ARR_CHILD_VALUES")));
    const zyl::Collection buffers = zyl::toCollection(b.item(QStringLiteral("MULTI_BUFFERS")));
    ASSERT_EQ(buffers.Count(), 2);
    for (int i = 1; i <= 2; ++i) {
        const zyl::Collection one = zyl::toCollection(buffers.item(i));
        // Nine fits the eight parameters checked above for a single source plus the
        // PRM_MULTI_BUFFERS mark. A parameter added to each buffer changes this number.
        EXPECT_EQ(one.Count(), 9);
        EXPECT_TRUE(zyl::CBool(one.item(QStringLiteral("PRM_MULTI_BUFFERS"))));
        EXPECT_EQ(lxTexts(one.item(QStringLiteral("ARR_CHILD_VALUES"))).value(0), i == 1 ? "P-1221" : "P-2000");
    }
    EXPECT_TRUE(onlyUiDef(*ws));

    // A document source: nothing, no message.
    reset();
    clsClipboard().BuildClipboardXml("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"DOC\" /> "
                                     "<KEYS><DOC.DOC_KEY Value = \"D-110\" /><DOC.REVISION Value = \"A\" /></KEYS>"
                                     "<FIELDS></FIELDS></ZYL_PDM_OBJECT>",
                                     "ZYL_DOC_RELEASED");
    ws->LinkSourceAsGlobalAlter();
    EXPECT_TRUE(lxCalls().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());

    // A material source in a material workspace links materials.
    reset();
    clsClipboard().BuildClipboardXml("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"MATERIAL\" /> "
                                     "<KEYS><MATERIAL.MATERIAL_ID Value = \"MT-2\" /><MATERIAL.REVISION Value = \"A\" />"
                                     "</KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>",
                                     "ZYL_MATERIAL_RELEASED");
    // Changes only the type the space says it has; the loaded tree is still that of an item. This
    // is enough, since the source's type and the space's type together pick the routine.
    ws->setSpaceObject(QStringLiteral("MATERIAL"));
    ws->LinkSourceAsGlobalAlter();
    ASSERT_EQ(lxCalls().size(), 1);
    EXPECT_EQ(lxCalls().at(0).member, "LinkGAMaterial");
    EXPECT_EQ(zyl::vbText(lxCalls().at(0).buffer.item(QStringLiteral("LINK_TYPE"))), "ALTERNATIVE_MATERIAL");
    EXPECT_EQ(lxTexts(lxCalls().at(0).buffer.item(QStringLiteral("ARR_CHILD_KEYS"))),
              QStringList({"MATERIAL.MATERIAL_ID"}));

    // A folder workspace: no member is called, and the parameters are reset.
    reset();
    // The source is a valid item again, so it is the folder type alone that keeps the plug-in from
    // being called.
    ws->setSpaceObject(QStringLiteral("FOLDER"));
    clsClipboard().BuildClipboardXml(lxItemPayload({"P-1221", "A"}), "ZYL_ITEM_RELEASED");
    ws->LinkSourceAsGlobalAlter();
    EXPECT_TRUE(lxCalls().isEmpty());
    EXPECT_TRUE(onlyUiDef(*ws));
    ws->setSpaceObject(QStringLiteral("ITEM"));
}

TEST_F(WorkspaceLinkExistingTest, GlobalAlternatesAreMadeOnTheServer) {
    // The fixture itself does not reload the data set, so this test does it before and after: it
    // depends on the alternates present at the start and adds one.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
    // Puts the real plug-in in place of the probe, so the outcome shows in the boxes and no longer
    // in lxCalls().
    registerZylFuncStructItemsComponent();
    auto ws = loaded("ITEM_STRUCTURE", "ITEM",
                     "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1200'/>"
                     "<ITEM.REVISION Value='A'/></KEYS></ZYL_PDM_OBJECT>",
                     QStringLiteral("Released"));
    clsClipboard().BuildClipboardXml(lxItemPayload({"P-1221", "A"}), "ZYL_ITEM_RELEASED");
    // The order of the cases matters: P-1210 accepts P-1221 the first time and, for that very
    // reason, refuses it in the last round. Reordering or repeating cases changes what has to be
    // refused.
    struct Case {
        const char* row;
        bool refused;
    };
    // P-1210 takes P-1221 as its alternate; P-1220 has it already.
    for (const Case& c : {Case{"P-1210", false}, Case{"P-1220", true}, Case{"P-1210", true}}) {
        SCOPED_TRACE(c.row);
        reset();
        const int row = rowOf(*ws, "ITEM.ITEM_KEY", c.row);
        ASSERT_GT(row, 0);
        select(*ws, row);
        ws->LinkSourceAsGlobalAlter();
        if (c.refused) {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes().at(0).title, res("TTL_LINK_NOT_MADE"));
            EXPECT_FALSE(boxes().at(0).text.isEmpty());
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        }
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    // The workspace goes first, so none is left showing data that the reload replaces.
    ws.reset();
    zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed"));
}

// ---- Dropped files ------------------------------------------------------------------------------

class LxDroppedFile {
public:
    // Builds what a drag from a file manager delivers: a list with one local file address. The
    // file really exists in a temporary folder that is removed together with this object.
    LxDroppedFile() {
        path = dir.filePath(QStringLiteral("seal-drawing.pdf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4");
        f.close();
        mime.setUrls({QUrl::fromLocalFile(path)});
        data = std::make_unique<zyl::FlexDataObject>(&mime);
    }
    // The order of these members matters. data is given a pointer to mime, and members are
    // destroyed from the last to the first, so data goes before mime and the folder goes at the
    // end.
    QTemporaryDir dir;
    QString path;
    QMimeData mime;
    std::unique_ptr<zyl::FlexDataObject> data;
};

TEST_F(WorkspaceLinkExistingTest, AFileOnAnEmptyDocumentStructureBecomesItsRoot) {
    LxDroppedFile file;
    struct Case {
        const char* what;
        QString reply;
        QString date;  // the space's effective date afterwards; "today" for today's
    };
    const Case cases[] = {
        {"a reply with the from date", "<ROWSET><ROW><DOC.DOC_KEY>D-9</DOC.DOC_KEY><DOC.DATE_EFF_FROM>03/04/2026"
                                       "</DOC.DATE_EFF_FROM></ROW></ROWSET>",
         "03/04/2026"},
        {"a reply without it", "<ROWSET/>", "today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // A new workspace for each case, since the first drop gives the space a root and it would
        // no longer be empty.
        auto ws = loaded("DOC_STRUCTURE", "DOC", QString(), QStringLiteral("Released"));
        ASSERT_EQ(ws->SpaceObject(), "DOC");
        ASSERT_EQ(ws->MainType(), "STRUCTURE");
        LxPluginProbe::replyText() = c.reply;
        ws->DropFileOnSpace(file.data.get());
        ASSERT_EQ(lxCalls().size(), 1);
        EXPECT_EQ(lxCalls().at(0).member, "CreateLinkFileDoc");
        // Row 0 holds the field name and row 1 its value, both in column 0 and both counted from
        // 0.
        const zyl::VbArray table = zyl::toArray(lxCalls().at(0).buffer.item(QStringLiteral("DROPPED_OBJECT_VALUES")));
        EXPECT_EQ(zyl::vbText(table.at(0, 0)), "FILE.FILE_NAME");
        EXPECT_EQ(zyl::vbText(table.at(1, 0)), file.path);
        // The space was opened as Released; taking in a new document switches it to work in
        // progress.
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Work-in-progress");
        // The root is D-110, as written back by the probe, although one of the replies names D-9.
        // The workspace takes the keys from the arguments and only the from date from the reply.
        EXPECT_EQ(lxTexts(zyl::GetProperty(ws.get(), "ObjectValuesRoot")), QStringList({"D-110", "A"}));
        EXPECT_EQ(lxTexts(zyl::GetProperty(ws.get(), "ObjectKeysRoot")), QStringList({"DOC.DOC_KEY", "DOC.REVISION"}));
        EXPECT_EQ(ws->keysValuesList()->Count(), 1);
        const QString expected =
            c.date == "today" ? QDate::currentDate().toString("MM/dd/yyyy") : c.date;
        EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), expected);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    // Refused by the plug-in: nothing added.
    reset();
    auto ws = loaded("DOC_STRUCTURE", "DOC", QString(), QStringLiteral("Released"));
    // Set after the workspace is loaded and before the drop. The probe then writes nothing back,
    // so there must be no root, no list entry and no change of mode.
    lxAnswer() = false;
    ws->DropFileOnSpace(file.data.get());
    EXPECT_EQ(lxCalls().size(), 1);
    EXPECT_EQ(ws->keysValuesList()->Count(), 0);
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Released");
    EXPECT_TRUE(onlyUiDef(*ws));
}

// A structure that has rows but no selected row: the new document joins the keyed list and the
// root stays the one loaded (the drop check refuses such a drop; the routine holds it anyway).
TEST_F(WorkspaceLinkExistingTest, AFileOnAStructureWithRowsButNoSelectionKeepsTheRoot) {
    LxDroppedFile file;
    auto ws = loaded("DOC_STRUCTURE", "DOC",
                     "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='DOC'/><KEYS><DOC.DOC_KEY Value='D-100'/>"
                     "<DOC.REVISION Value='A'/></KEYS></ZYL_PDM_OBJECT>");
    ASSERT_GT(rowOf(*ws, "DOC.DOC_KEY", "D-100"), 0);
    // List size, mode and date are noted before the drop, as the checks compare with the loaded
    // state and not with fixed values.
    const int listed = ws->keysValuesList()->Count();
    const QString mode = zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode"));
    const QString date = ws->configuration()->getEffectivityDateValue();
    select(*ws, -1);
    ws->DropFileOnSpace(file.data.get());
    ASSERT_EQ(lxCalls().size(), 1);
    EXPECT_EQ(lxCalls().at(0).member, "CreateLinkFileDoc");
    // D-110 is added beside D-100: one entry more in the list, while the root's values remain
    // those of D-100.
    EXPECT_EQ(ws->keysValuesList()->Count(), listed + 1);
    EXPECT_EQ(lxTexts(zyl::GetProperty(ws.get(), "ObjectValuesRoot")), QStringList({"D-100", "A"}));
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), mode);
    EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), date) << "the loaded space keeps its date";
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceLinkExistingTest, AFileOnASelectedDocumentFollowsTheLinkDocumentChoice) {
    LxDroppedFile file;
    auto ws = loaded("DOC_COLLECTION", "DOC",
                     "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='DOC'/><KEYS><DOC.DOC_KEY Value='D-100'/>"
                     "<DOC.REVISION Value='A'/></KEYS></ZYL_PDM_OBJECT>");
    const int row = rowOf(*ws, "DOC.DOC_KEY", "D-100");
    ASSERT_GT(row, 0);
    // The dialog's option decides the member: adding to the current document makes a file
    // reference with createRefLink, and the two others create a new document and differ only in
    // the flag that makes it a child.
    struct Case {
        const char* what;
        const char* option;  // the option chosen; "" Cancel
        QString member;      // "" nothing made
        QVariant asChild;
    };
    const Case cases[] = {
        {"OK without change", "optAddDataset", "createRefLink", QVariant()},
        {"a new child document", "optAddChildDoc", "CreateLinkFileDocAndLinkToObject", true},
        {"a new reference document", "optDocAddReferenceDoc", "CreateLinkFileDocAndLinkToObject", false},
        {"Cancel", "", "", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        select(*ws, row);
        const QString option = QString::fromLatin1(c.option);
        zyltest::whenModalShown([option](QDialog* dialog) {
            auto* form = qobject_cast<zylsp::frmLinkDocDsetType*>(dialog);
            ASSERT_NE(form, nullptr);
            if (option.isEmpty()) {
                form->cmdCancel()->click();
                return;
            }
            // The first option is already on when the dialog opens, so that case clicks OK without
            // touching anything, which tests the default too.
            if (option != "optAddDataset") form->findChild<QRadioButton*>(option)->setChecked(true);
            form->cmdOK()->click();
        });
        ws->DropFileOnSpace(file.data.get());
        if (c.member.isEmpty()) {
            EXPECT_TRUE(lxCalls().isEmpty());
            continue;
        }
        ASSERT_EQ(lxCalls().size(), 1);
        EXPECT_EQ(lxCalls().at(0).member, c.member);
        if (c.member == "createRefLink") {
            EXPECT_EQ(lxCalls().at(0).progId, "zylfuncrefs.IclsfuncRefs");
            EXPECT_EQ(zyl::vbText(lxCalls().at(0).args.at(0)), "FILE");
            // The second argument has to arrive as truly left out, not as an empty text.
            EXPECT_TRUE(zyl::IsMissing(lxCalls().at(0).args.at(1)));
            // One field as a pair, name and then value: FILE.FILE_NAME and the path of the dropped
            // file.
            EXPECT_EQ(lxTexts(lxCalls().at(0).args.at(2)), QStringList({"FILE.FILE_NAME", file.path}));
        } else {
            EXPECT_EQ(zyl::CBool(lxCalls().at(0).args.at(2)), c.asChild.toBool());
        }
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

TEST_F(WorkspaceLinkExistingTest, AFileOnOtherWorkspacesByTheirType) {
    LxDroppedFile file;
    auto ws = itemStructure();
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    struct Case {
        const char* object;
        bool made;
    };
    const Case cases[] = {{"ITEM", true}, {"FORMULA", true}, {"MATERIAL", true}, {"FOLDER", true}, {"EO", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        reset();
        // The same loaded tree serves all the cases; only the type the space reports is changed,
        // and that is what the drop goes by.
        ws->setSpaceObject(QString::fromLatin1(c.object));
        ws->DropFileOnSpace(file.data.get());
        EXPECT_TRUE(boxes().isEmpty());
        if (!c.made) {
            EXPECT_TRUE(lxCalls().isEmpty());
            continue;
        }
        ASSERT_EQ(lxCalls().size(), 1);
        EXPECT_EQ(lxCalls().at(0).member, "CreateLinkFileDocAndLinkToObject");
        // Outside document spaces no dialog asks for a choice, and the new document is linked as a
        // reference, never as a child.
        EXPECT_FALSE(zyl::CBool(lxCalls().at(0).args.at(2)));
    }
    ws->setSpaceObject(QStringLiteral("ITEM"));
}

// ---- The link-document dialog -------------------------------------------------------------------

TEST_F(WorkspaceLinkExistingTest, TheLinkDocumentDialogAnswers) {
    // No workspace takes part in this test, so the resources that supply the dialog's captions
    // have to be set by hand. TearDown clears them again.
    ModGeneral::SetSharedRes(zyl::toObject(zyl::GetProperty(m_host.get(), "objSharedRes")));
    // One object for all the cases, on purpose: several of them check that an answer from an
    // earlier showing does not carry over.
    zylsp::clsLinkDocDsetType choice;
    EXPECT_EQ(choice.strTypeLinkDocDataset(), "");
    struct Case {
        const char* what;
        std::function<void(zylsp::frmLinkDocDsetType*)> act;
        const char* answer;
    };
    // To be run in this order. Cancel follows a showing that was answered with the reference
    // option and has to give an empty text, and so does the title bar's close after an OK.
    const Case cases[] = {
        {"OK untouched",
         [this](zylsp::frmLinkDocDsetType* f) {
             EXPECT_TRUE(f->optAddDataset()->isChecked());
             EXPECT_EQ(f->windowTitle(), res("LBL_LINK_DOC_DSET_TYPE_TITLE"));
             EXPECT_EQ(f->optAddDataset()->text(), res("LBL_REG_TO_DOC"));
             EXPECT_EQ(f->optAddChildDoc()->text(), res("LBL_REG_NEW_CHILD_DOC"));
             EXPECT_EQ(f->optDocAddReferenceDoc()->text(), res("LBL_REG_NEW_REF_DOC"));
             EXPECT_EQ(f->cmdOK()->text(), res("BTN_OK"));
             EXPECT_EQ(f->cmdCancel()->text(), res("BTN_CANCEL"));
             if (!qEnvironmentVariableIsEmpty("ZYL_GRAB_DIR"))
                 f->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + "/frmLinkDocDsetType.png");
             f->cmdOK()->click();
         },
         "ADD_DSET_TO_CURRENT_DOC"},
        {"the child option",
         [](zylsp::frmLinkDocDsetType* f) {
             f->optAddChildDoc()->setChecked(true);
             f->cmdOK()->click();
         },
         "ADD_CHILD_DOC_TO_CURRENT_DOC"},
        {"the reference option",
         [](zylsp::frmLinkDocDsetType* f) {
             // The showing before this one ended on the child option.
             EXPECT_TRUE(f->optAddDataset()->isChecked()) << "each showing starts on the first option";
             f->optDocAddReferenceDoc()->setChecked(true);
             f->cmdOK()->click();
         },
         "AddLogicalDocumentToCurrentDoc"},
        {"Cancel after an earlier choice", [](zylsp::frmLinkDocDsetType* f) { f->cmdCancel()->click(); }, ""},
        {"OK again", [](zylsp::frmLinkDocDsetType* f) { f->cmdOK()->click(); }, "ADD_DSET_TO_CURRENT_DOC"},
        {"the title bar's close after an earlier choice", [](zylsp::frmLinkDocDsetType* f) { f->close(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto act = c.act;
        // Armed before ShowParams, which doesn't return until the dialog has closed.
        zyltest::whenModalShown([act](QDialog* dialog) {
            auto* form = qobject_cast<zylsp::frmLinkDocDsetType*>(dialog);
            ASSERT_NE(form, nullptr);
            act(form);
        });
        choice.ShowParams();
        EXPECT_EQ(choice.strTypeLinkDocDataset(), c.answer);
    }
}

}  // namespace

#include "WorkspaceLinkExistingTest.moc"
