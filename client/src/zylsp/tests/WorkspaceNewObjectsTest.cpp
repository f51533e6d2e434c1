// New objects and collections in the workspace against the PDM server on loopback (the
// shared host, anna in P100): create, duplicate, paste, delete, the balance, and adding to and
// removing from a collection. The object-functions, duplicate and direct-link components are
// small recording stand-ins of the test that answer what the test scripts.

#include "cKeysValues.h"
#include "clsKeysValue.h"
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

#include "Clipboard.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "WorkspaceFixtureSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>

namespace {

using zylsp::ctlWorkspace;

// Wraps plain strings in the VB-style array variant in which the workspace exchanges keys and
// values. noTexts below is the way back, so expectations can be written as ordinary string lists.
QVariant noArr(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }
QStringList noTexts(const QVariant& array) { return zyltest::arrayTexts(array); }
// Position carries the meaning: value lists are paired with these names by index, so {"P-1550",
// "A"} is item key P-1550 at revision A. Swapping the two names would break the item rows in the
// tests below.
const QStringList kNoItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};

// ---- The scripted components ----------------------------------------------------------------

struct NoCall {
    // The member's own spelling, passed by the probe to record(). As one probe class answers for
    // several components, this name is how a test tells which operation was reached.
    QString member;
    // The arguments in call order, but without the output parameter for the copies. The indexes
    // therefore differ by member: at(2) is the collection of values for CopyObject, yet the
    // parent's values for copyItemObjectAsChild.
    QVariantList args;
    zyl::Collection buffer;  // the caller's Buffer during the call
};

// One script drives the probes: a test fills in the answers before a command and reads the calls
// after it. SetUp replaces the whole struct, but inside a test it lives on, so loops and later
// blocks clear `calls` themselves before they count.
struct NoScript {
    QList<NoCall> calls;
    // Success is the default, so a test sets this just for the refusing or failing case. record()
    // compares the text exactly; a word other than "true" or "throw" acts as "false".
    QString answer = QStringLiteral("true");  // "true", "false" or "throw"
    QString lastResult;
    QStringList objectKeys, objectValues;
    QList<QStringList> copies;  // what the copy operations answer
    QList<QStringList> failed;  // FailedObjValues of a delete
    QStringList chosen;         // the direct-link choice
    // Written on a Create call alone and overwritten by the next one; the other members leave it
    // as it was.
    bool sawCreateResult = false;  // LAST_CREATE_OBJ_RESULT seen in Buffer during the call
};
// The workspace creates its probes through the registered factories, so a test holds no pointer to
// them. This function-local static is the meeting point of the two sides, and it outlives the
// individual probe.
NoScript& noScript() {
    static NoScript script;
    return script;
}

// One class answers for the ids in kNoProbeIds. Its properties and invokable methods are reached
// by name through Qt's meta-object, so their spelling and letter case, mixed as they are, form the
// contract with the workspace; renaming one breaks the lookup at run time and not at compile time.
class NoPluginProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastResult READ LastResult)
    Q_PROPERTY(QVariant ObjectKeys READ ObjectKeys)
    Q_PROPERTY(QVariant ObjectValues READ ObjectValues)
    Q_PROPERTY(QVariant FailedObjValues READ FailedObjValues)
public:
    QObject* CallingClass() const { return m_caller; }
    void setCallingClass(QObject* caller) { m_caller = caller; }
    QString LastResult() const { return noScript().lastResult; }
    QVariant ObjectKeys() const { return noArr(noScript().objectKeys); }
    QVariant ObjectValues() const { return noArr(noScript().objectValues); }
    // Builds a collection with one value array per refused object, in script order. An empty
    // `failed` list gives an empty collection, which means that the delete refused nothing.
    QVariant FailedObjValues() const {
        zyl::Collection c;
        for (const QStringList& f : noScript().failed) c.Add(noArr(f));
        return zyl::vbCollection(c);
    }

    Q_INVOKABLE bool Create() { return record("Create", {}); }
    Q_INVOKABLE bool Delete() { return record("Delete", {}); }
    Q_INVOKABLE bool calcBalance() { return record("calcBalance", {}); }
    // The copies are handed over before record() decides the outcome. A "false" or "throw" answer
    // therefore still leaves them in the output parameter, which lets a test check that the
    // workspace goes by the answer and not by the presence of copies.
    Q_INVOKABLE bool CopyObject(QVariant& type, QVariant& keys, QVariant& values, QVariant& copies) {
        copies = scriptedCopies();
        return record("CopyObject", {type, keys, values});
    }
    // The parent comes after the output parameter in the signature but is recorded right behind
    // the values, at index 3.
    Q_INVOKABLE bool CopyObjectAsChild(QVariant& type, QVariant& keys, QVariant& values, QVariant& copies,
                                       QVariant& parent) {
        copies = scriptedCopies();
        return record("CopyObjectAsChild", {type, keys, values, parent});
    }
    // Takes no type argument, unlike CopyObjectAsChild, so the recorded indexes move down by one
    // and the parent is found at 2.
    Q_INVOKABLE bool copyItemObjectAsChild(QVariant& keys, QVariant& values, QVariant& copies, QVariant& parent) {
        copies = scriptedCopies();
        return record("copyItemObjectAsChild", {keys, values, parent});
    }
    Q_INVOKABLE bool duplicateObject(QVariant& copies) {
        copies = scriptedCopies();
        return record("duplicateObject", {});
    }
    // The reference, structure and structure-items operations.
    Q_INVOKABLE bool createRefLink(QVariant& type) { return record("createRefLink", {type}); }
    Q_INVOKABLE bool CreateItemDocLink(QVariant& type) { return record("CreateItemDocLink", {type}); }
    Q_INVOKABLE bool CreateChildItem(QVariant& type) { return record("CreateChildItem", {type}); }
    Q_INVOKABLE bool createChildObject(QVariant& type, QVariant& data) { return record("createChildObject", {type, data}); }
    Q_INVOKABLE bool CreateItemMaterialLink() { return record("CreateItemMaterialLink", {}); }
    Q_INVOKABLE bool CreateFormulaMaterialLink() { return record("CreateFormulaMaterialLink", {}); }
    // The integrity window (given no CallingClass) and the batch load.
    Q_PROPERTY(QString ObjectType MEMBER m_objectType)
    Q_PROPERTY(QVariant Keys MEMBER m_keys)
    Q_PROPERTY(QVariant Values MEMBER m_values)
    Q_PROPERTY(QVariant arrKeys READ arrKeys)
    Q_PROPERTY(QVariant colValues READ colValues)
    Q_INVOKABLE void Show() {
        // The window takes its input from the three properties, so they must be set before Show.
        // They are recorded as type, keys and values at 0, 1 and 2, with an empty buffer because
        // there is no calling workspace to read one from.
        noScript().calls.append({QStringLiteral("Show"), {m_objectType, m_keys, m_values}, zyl::Collection()});
        // Show returns nothing, so "false" has no effect here; just "throw" changes the outcome.
        if (noScript().answer == QLatin1String("throw"))
            throw zyl::VbError(5, QStringLiteral("The window failed."), QStringLiteral("probe"));
    }
    Q_INVOKABLE void ShowMe(QVariant& type) {
        noScript().calls.append({QStringLiteral("ShowMe"), {type}, zyl::Collection()});
    }
    // Fixed to the item keys, so the rows scripted for a batch load have to be item rows of key
    // and revision.
    QVariant arrKeys() const { return noArr(kNoItemKeys); }
    QVariant colValues() const { return scriptedCopies(); }
    // The choice is written even when the answer is "false". AddExistingToCollection is tested
    // with exactly that combination, to show that a refused dialog adds nothing although values
    // came back.
    Q_INVOKABLE bool ShowAddToCollection(QVariant& values) {
        values = noArr(noScript().chosen);
        return record("ShowAddToCollection", {});
    }

private:
    // Builds a new collection from the script at each call and keeps the script's order, on which
    // the expected order of the roots rests. It holds value arrays alone, with no leading array of
    // key names.
    static QVariant scriptedCopies() {
        zyl::Collection c;
        for (const QStringList& copy : noScript().copies) c.Add(noArr(copy));
        return zyl::vbCollection(c);
    }
    // The common end of the component members: it notes the caller's Buffer, logs the call and
    // then plays the scripted answer. The log entry comes before the throw, so a failing call is
    // counted too.
    bool record(const char* member, const QVariantList& args) {
        // The Buffer has to be read now, while the command is running, because the workspace is
        // expected to have taken its entries out again once the command returns. Without a caller
        // an empty collection is logged.
        const zyl::Collection buffer =
            m_caller ? zyl::toCollection(zyl::GetProperty(m_caller.data(), QStringLiteral("Buffer"))) : zyl::Collection();
        noScript().calls.append({QString::fromLatin1(member), args, buffer});
        // Checked inside the call because the question is one of timing: the entry must not be
        // there yet while the create dialog is open. After the command its absence would prove
        // nothing about this moment.
        if (QLatin1String(member) == QLatin1String("Create"))
            noScript().sawCreateResult = buffer.Exists(QStringLiteral("LAST_CREATE_OBJ_RESULT"));
        // Raised as a VbError, the error type that carries a number, a text and a source, so the
        // failure reaches the workspace in the form of a failing component.
        if (noScript().answer == QLatin1String("throw"))
            throw zyl::VbError(5, QStringLiteral("The component failed."), QStringLiteral("probe"));
        return noScript().answer == QLatin1String("true");
    }
    // The probe does not own its caller. QPointer turns null when the workspace is destroyed, and
    // record() then logs an empty buffer instead of following a dangling pointer.
    QPointer<QObject> m_caller;
    QString m_objectType;
    QVariant m_keys, m_values;
};

// SetUp registers and TearDown unregisters from this same list, so an id added here is handled on
// both sides.
const char* const kNoProbeIds[] = {"zylfuncobjs.Iclsfuncobjs", "zylfuncDuplicate.IclsfuncDuplicate",
                                   "zyldirectlink.IclsDirectLink", "zylfuncrefs.IclsfuncRefs",
                                   "zylfuncstructure.Iclsfuncstructure", "zylfuncstructitems.IclsfuncstructItem",
                                   "zylirun.clsIntegrity", "zylbatchload.iclsbatchload"};

QString noObject(const QString& type, const QStringList& names, const QStringList& values) {
    return zyltest::workspaceObjectXml(type, names, values);
}
// Gives one object's XML. Payloads of several objects are made by joining such pieces, without an
// enclosing element.
QString noItem(const QString& key, const QString& rev) { return noObject("ITEM", kNoItemKeys, {key, rev}); }

// A refresh of the main pane raises one title event.
int noRefreshes(const QSignalSpy& spy) {
    // Counts the events whose first argument contains the title text and ignores the other
    // workspace events. The spy has to be made after the workspace is opened, or events raised
    // while loading would be counted as well.
    int n = 0;
    for (const QList<QVariant>& e : spy)
        if (e.value(0).toString().contains(QLatin1String("UPDATE_TITLE_SPACE"))) ++n;
    return n;
}

// Each test gets a reseeded server, a new host and an empty script. Workspaces are locals of the
// test body and keep a raw pointer to m_host, so they must be gone before TearDown resets it;
// leaving the body sees to that.
class WorkspaceNewObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests depend on the seeded objects, such as P-1100 below P-1000. If the reseed fails,
        // the fatal assertion ends SetUp and GoogleTest skips the body, so one clear failure is
        // shown instead of many misleading ones.
        ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global keeps a plain pointer to a member of this fixture. TearDown has to clear it
        // before the fixture is destroyed.
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        // The factory makes a new probe at each request, so nothing can be remembered in a probe
        // from one command to the next. What has to last is kept in noScript().
        for (const char* id : kNoProbeIds)
            zyl::registerComponent(QString::fromLatin1(id), [] { return std::make_shared<NoPluginProbe>(); });
        noScript() = NoScript();
        // The clipboard outlives a single test. Text left by an earlier one could otherwise be
        // taken up by Paste or by the commands that add a source.
        zyl::Clipboard::setText(QString());
    }
    void TearDown() override {
        // Also takes out the factory that the integrity test registers over the probe's, since it
        // uses the same id.
        for (const char* id : kNoProbeIds) zyl::unregisterComponent(QString::fromLatin1(id));
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        // The server is shared by the whole test run, so the data is put back for whichever test
        // comes next.
        zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed"));
    }

    // A workspace of `type` ("ITEM_STRUCTURE", "DOC_COLLECTION", ...) holding the given roots
    // of `object`, loaded from the server.
    std::unique_ptr<ctlWorkspace> opened(const QString& type, const QList<QStringList>& roots = {},
                                         const QString& mode = QStringLiteral("Work-in-progress"),
                                         const QString& object = QStringLiteral("ITEM"),
                                         const QStringList& names = kNoItemKeys) {
        // Each root lists its values in the order of `names`. A caller that changes `object` must
        // pass matching names too, because the defaults are the item keys: {"P-1000", "B"} is read
        // as key P-1000, revision B.
        return zyltest::openWorkspace(m_host.get(), QStringLiteral("5"), type, object, names, roots, mode);
    }
    static QList<QStringList> roots(ctlWorkspace& ws) {
        return zyltest::workspaceRoots(ws);
    }
    // Compares one column and gives -1 when the text is not in the tree. Row 0 is the header, so a
    // check for greater than 0 excludes both. The revision is not looked at, so this cannot tell
    // two revisions of one item apart.
    static int rowOf(ctlWorkspace& ws, const QString& key, const QString& column = QStringLiteral("ITEM.ITEM_KEY")) {
        return zyltest::workspaceRowOf(ws, key, column);
    }
    // Takes grid row numbers, which hold just until the tree is loaded again. Tests therefore look
    // the rows up with rowOf immediately before selecting. An empty list leaves nothing selected.
    static void select(ctlWorkspace& ws, const QList<int>& rows) {
        zyltest::selectWorkspaceRows(ws, rows);
    }
    static void copyToClipboard(const QString& objects, const QString& format) {
        // A fatal assertion leaves this helper but not the calling test, which goes on with
        // whatever the clipboard holds.
        ASSERT_TRUE(clsClipboard().BuildClipboardXml(objects, format));
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // Commands pass data to components through entries in Buffer and have to remove them
    // afterwards. Comparing the count as well as the name catches a leftover entry whatever it is
    // called.
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }
    // The date the main pane loads the tree for (the space document's too, where it has one).
    static QString effDate(ctlWorkspace& ws) { return zyl::vbText(zyl::GetProperty(ws.mainPane(), "WSEffectiveDate")); }
    // The month/day/year form in which the workspace's effective date is compared, as in
    // 05/01/2024, independent of the user's regional settings.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")); }

    // Declared first, so this scope is set up before the host and the add-in manager are
    // constructed and is destroyed after them.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

// ---- Create ------------------------------------------------------------------------------------

TEST_F(WorkspaceNewObjectsTest, CreateInAnEmptyStructureMakesTheNewObjectTheRoot) {
    struct Case {
        const char* name;
        QString reply;
        QString date;
    };
    // The date decides which tree is loaded. The first reply carries 05/01/2024 and the workspace
    // must take it over; the second has no DATE_EFF_FROM, so the workspace must fall back to
    // today.
    const QList<Case> cases = {
        {"the reply's date", "<ITEM><ITEM.ITEM_KEY>P-1550</ITEM.ITEM_KEY><ITEM.DATE_EFF_FROM>05/01/2024</ITEM.DATE_EFF_FROM></ITEM>",
         "05/01/2024"},
        {"no date in the reply", "<ITEM><ITEM.ITEM_KEY>P-1550</ITEM.ITEM_KEY></ITEM>", today()},
    };
    for (const Case& c : cases) {
        auto ws = opened("ITEM_STRUCTURE", {}, "");
        ASSERT_TRUE(ws->mainPane()->TreeIsEmpty()) << c.name;
        noScript().calls.clear();
        noScript().lastResult = c.reply;
        // Keys and values of the new object come from these properties and not from the reply's
        // XML, which is used here for the date and contains no revision at all.
        noScript().objectKeys = kNoItemKeys;
        noScript().objectValues = {"P-1550", "A"};
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->Create();
        ASSERT_EQ(noScript().calls.size(), 1) << c.name;
        EXPECT_FALSE(noScript().sawCreateResult) << c.name << ": set only after the dialog";
        EXPECT_EQ(effDate(*ws), c.date) << c.name;
        EXPECT_EQ(noTexts(zyl::GetProperty(ws.get(), "ObjectValuesRoot")), (QStringList{"P-1550", "A"})) << c.name;
        // The root list and the grid are checked separately: the list shows what the workspace
        // remembers, the row further down shows that the tree was really loaded for it.
        EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1550", "A"}})) << c.name;
        // The space was opened with an empty mode, so this value can only have been set by the
        // create.
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Work-in-progress") << c.name;
        EXPECT_TRUE(ws->IsDirty()) << c.name;
        EXPECT_EQ(noRefreshes(events), 1) << c.name;
        EXPECT_GT(rowOf(*ws, "P-1550"), 0) << c.name;
        EXPECT_TRUE(onlyUiDef(*ws)) << c.name;
        EXPECT_TRUE(boxes().isEmpty()) << c.name;
    }
}

TEST_F(WorkspaceNewObjectsTest, CreateInACollectionAddsAMemberAndInAStructureMakesTheRoot) {
    // The same reply serves both halves. The collection must disregard its date and stay at today,
    // while the structure must move to 05/01/2024.
    noScript().lastResult = "<ITEM><ITEM.DATE_EFF_FROM>05/01/2024</ITEM.DATE_EFF_FROM></ITEM>";
    noScript().objectKeys = kNoItemKeys;
    noScript().objectValues = {"P-1550", "A"};
    {
        auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}}, "");
        ws->Create();
        // The server form, whatever the user's separator.
        EXPECT_EQ(effDate(*ws), today());
        EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1220", "A"}, {"P-1550", "A"}}));
        EXPECT_TRUE(ws->IsDirty());
        EXPECT_GT(rowOf(*ws, "P-1550"), 0);
    }
    {
        // A structure shows one root: the new object becomes it, at its own date, and its row
        // is the current one.
        auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}}, "Released");
        ws->Create();
        EXPECT_EQ(effDate(*ws), "05/01/2024");
        EXPECT_EQ(noTexts(zyl::GetProperty(ws.get(), "ObjectValuesRoot")), (QStringList{"P-1550", "A"}));
        EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1550", "A"}}));
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Work-in-progress");
        EXPECT_EQ(rowOf(*ws, "P-1550"), 1);
        // P-1100 belongs to the tree of the old root P-1000. Its absence shows that the former
        // tree was replaced and not merely extended by a new first row.
        EXPECT_EQ(rowOf(*ws, "P-1100"), -1);
        EXPECT_EQ(ws->mainPane()->TreeExplorer()->model()->Row(), 1);
        EXPECT_TRUE(ws->IsDirty());
    }
}

TEST_F(WorkspaceNewObjectsTest, ACancelledOrFailingCreateChangesNothing) {
    // The "throw" pass ends in a critical error report from Create. The guard announces it for the
    // whole test, so the report does not count as a failure by itself.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace:Create"));
    for (const char* answer : {"false", "throw"}) {
        auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}}, "");
        // Cleared by hand so that the check below measures Create and not the state in which
        // opening left the workspace.
        ws->setIsDirty(false);
        noScript().answer = QString::fromLatin1(answer);
        zyltest::scriptedDialogs().clear();
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->Create();
        EXPECT_EQ(roots(*ws).size(), 1) << answer;
        EXPECT_FALSE(ws->IsDirty()) << answer;
        EXPECT_EQ(noRefreshes(events), 0) << answer;
        EXPECT_TRUE(onlyUiDef(*ws)) << answer;
        // A cancelled dialog is the user's own choice and stays silent; a failing component shows
        // one message.
        EXPECT_EQ(boxes().size(), QLatin1String(answer) == QLatin1String("throw") ? 1 : 0) << answer;
        EXPECT_EQ(zyl::mousePointer(), 0) << answer;
    }
}

TEST_F(WorkspaceNewObjectsTest, ANewEngineeringOrderOffersTheWorkflowEditor) {
    const QStringList eoKeys{"EO.EO_ID"};
    auto ws = opened("EO_COLLECTION", {{"EO-1"}}, "", "EO", eoKeys);
    ASSERT_GT(rowOf(*ws, "EO-1", "EO.EO_ID"), 0);
    // Moves the current row to the header first. Otherwise the later check that EO-2 is current
    // could be met by chance by a row already chosen.
    ws->mainPane()->TreeExplorer()->model()->setRow(0);
    noScript().objectKeys = eoKeys;
    noScript().objectValues = {"EO-2"};
    // The question appears inside Create, so its answer has to be planned beforehand. With No the
    // editor is not opened and the test ends at the question.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    ws->Create();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
    EXPECT_TRUE(boxes().at(0).text.contains("workflow")) << boxes().at(0).text.toStdString();
    // The expected title is read from the same shared resource as the message, so the test does
    // not depend on the wording of that string.
    EXPECT_EQ(boxes().at(0).title,
              zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", {"TITLE_OPEN_WF_EDITOR"})));
    // The new order's row is the chosen one.
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    EXPECT_EQ(g->Row(), rowOf(*ws, "EO-2", "EO.EO_ID"));
    // The collection keeps the empty mode it was opened with, whereas a create in a structure sets
    // the mode to work-in-progress.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "");
}

// ---- Duplicate and paste -------------------------------------------------------------------------

TEST_F(WorkspaceNewObjectsTest, DuplicateAddsTheCopiesInOrder) {
    auto ws = opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
    noScript().copies = {{"P-1100", "A"}, {"P-1220", "A"}};
    QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
    ws->Duplicate();
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1550", "A"}, {"P-1100", "A"}, {"P-1220", "A"}}));
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_EQ(noRefreshes(events), 1);

    // A refused duplicate adds nothing.
    noScript().answer = "false";
    // The two copies are still in the script and are handed over again with the "false" answer.
    // The root count staying at 3 instead of growing to 5 shows that the answer decides.
    ws->setIsDirty(false);
    ws->Duplicate();
    EXPECT_EQ(roots(*ws).size(), 3);
    EXPECT_FALSE(ws->IsDirty());
}

TEST_F(WorkspaceNewObjectsTest, PasteTakesOnlyCopiesOfTheWorkspacesType) {
    const QStringList docKeys{"DOC.DOC_KEY", "DOC.REVISION"};
    struct Case {
        const char* name;
        QString space;
        QString object;
        QString payload;
        QString format;
        // Either 0 or 1, and used for more than the number of calls: it is also the expected
        // number of refreshes, and it decides whether roots are added and the workspace becomes
        // dirty.
        int copyCalls;
    };
    const QString twoDocs = noObject("DOC", docKeys, {"D-110", "A"}) + noObject("DOC", docKeys, {"D-120", "A"});
    // The plus sign at the end of the format marks copied objects; without it the clipboard holds
    // a selected source, which Paste leaves alone. The second case has the plus but the wrong type
    // for an item workspace, so it is refused as well.
    const QList<Case> cases = {
        {"a selected source", "DOC_COLLECTION", "DOC", twoDocs, "ZYL_DOC_UNDEFINED", 0},
        {"documents in an item workspace", "ITEM_COLLECTION", "ITEM", twoDocs, "ZYL_DOC_UNDEFINED+", 0},
        {"two copied documents", "DOC_COLLECTION", "DOC", twoDocs, "ZYL_DOC_UNDEFINED+", 1},
    };
    for (const Case& c : cases) {
        auto ws = opened(c.space, {}, "", c.object, c.object == "DOC" ? docKeys : kNoItemKeys);
        copyToClipboard(c.payload, c.format);
        noScript().calls.clear();
        // Scripted for the refusing cases too, so that a paste let through by mistake would show
        // up as two unexpected roots.
        noScript().copies = {{"D-110", "A"}, {"D-120", "A"}};
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->Paste();
        EXPECT_EQ(noScript().calls.size(), c.copyCalls) << c.name;
        EXPECT_EQ(roots(*ws).size(), c.copyCalls ? 2 : 0) << c.name;
        EXPECT_EQ(ws->IsDirty(), c.copyCalls > 0) << c.name;
        EXPECT_EQ(noRefreshes(events), c.copyCalls) << c.name;
        EXPECT_TRUE(boxes().isEmpty()) << c.name;
        EXPECT_EQ(zyl::mousePointer(), 0) << c.name;
        if (c.copyCalls) {
            const NoCall& call = noScript().calls.at(0);
            EXPECT_EQ(call.member, "CopyObject");
            EXPECT_EQ(call.args.at(0).toString(), "DOC");
            // Both documents travel in a single call as a collection of two value arrays, which is
            // why one call leads to two roots.
            EXPECT_EQ(zyl::toCollection(call.args.at(2)).Count(), 2);
            EXPECT_TRUE(onlyUiDef(*ws));
        }
    }
}

TEST_F(WorkspaceNewObjectsTest, PasteIntoAStructure) {
    // Filled once for the blocks below. The second block pastes the same text again, so it relies
    // on Paste leaving the clipboard as it is.
    copyToClipboard(noItem("P-1300", "B"), "ZYL_ITEM_UNDER_CHANGE+");
    noScript().copies = {{"P-1550", "A"}};  // the copy, a new work-in-progress item
    {
        // An empty structure asks the server for the copy's date and makes it the root.
        auto ws = opened("ITEM_STRUCTURE", {}, "");
        ws->Paste();
        ASSERT_EQ(noScript().calls.size(), 1);
        EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1550", "A"}}));
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Work-in-progress");
        EXPECT_TRUE(ws->IsDirty());
        // The date comes from the server's record of the copy, so the test asks just for its
        // presence and not for a certain day.
        EXPECT_FALSE(effDate(*ws).isEmpty());
        EXPECT_GT(rowOf(*ws, "P-1550"), 0);
    }
    {
        // Under a selected row: the item routine with the grouping, the row expanded again,
        // the workspace clean.
        noScript().calls.clear();
        auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}});
        // The current row decides where the copy goes. With P-1000 current it becomes a child of
        // that row; in the empty structure above there was no row, and the copy became the root.
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
        ws->setIsDirty(false);
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->Paste();
        ASSERT_EQ(noScript().calls.size(), 1);
        const NoCall& call = noScript().calls.at(0);
        EXPECT_EQ(call.member, "copyItemObjectAsChild");
        EXPECT_TRUE(call.buffer.Exists("RDES_GROUPING"));
        EXPECT_EQ(noTexts(call.args.at(2)), (QStringList{"P-1000", "B"}));
        EXPECT_FALSE(ws->IsDirty());
        // The copy hangs below P-1000 as a child, so the list of roots must not grow.
        EXPECT_EQ(roots(*ws).size(), 1);
        EXPECT_EQ(noRefreshes(events), 1);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    {
        // A multi-object tree takes nothing.
        noScript().calls.clear();
        auto ws = opened("MULTI_OBJECT_TREE", {{"P-1000", "B"}});
        ws->Paste();
        EXPECT_TRUE(noScript().calls.isEmpty());
    }
}

// ---- Delete -------------------------------------------------------------------------------------

TEST_F(WorkspaceNewObjectsTest, TheDeleteConfirmationFollowsTypeAndCount) {
    struct Case {
        const char* name;
        QString space, object;
        QStringList names;
        QList<QStringList> rows;
        QString text, title;
    };
    // The wording depends on two things. One row is named by its key in text and title, several
    // are given as a count under a general title; and the type decides between "links" for items
    // and "link" for an engineering order.
    const QList<Case> cases = {
        {"one item", "ITEM_COLLECTION", "ITEM", kNoItemKeys, {{"P-1550", "A"}},
         "Do you want to delete Item P-1550 with its links?", "Delete Item P-1550"},
        {"three items", "ITEM_COLLECTION", "ITEM", kNoItemKeys, {{"P-1550", "A"}, {"P-1220", "A"}, {"P-1600", "A"}},
         "Do you want to delete the 3 selected Items with their links?", "Delete objects"},
        {"one order", "EO_COLLECTION", "EO", {"EO.EO_ID"}, {{"EO-1"}},
         "Do you want to delete Engineering order EO-1 with its link?", "Delete Engineering order EO-1"},
    };
    for (const Case& c : cases) {
        auto ws = opened(c.space, c.rows, "", c.object, c.names);
        QList<int> rows;
        for (const QStringList& r : c.rows) rows << rowOf(*ws, r.at(0), c.names.at(0));
        select(*ws, rows);
        zyltest::scriptedDialogs().clear();
        noScript().calls.clear();
        // Cancel ends the command at the question, so the texts can be checked for each case
        // without deleting anything.
        zyltest::scriptedDialogs().planButton(zyl::vb::Cancel);
        ws->DeleteObject();
        ASSERT_EQ(boxes().size(), 1) << c.name;
        EXPECT_EQ(boxes().at(0).text, c.text) << c.name;
        EXPECT_EQ(boxes().at(0).title, c.title) << c.name;
        EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::OKCancel) << c.name;
        EXPECT_TRUE(noScript().calls.isEmpty()) << c.name << ": Cancel creates no component";
        EXPECT_EQ(roots(*ws).size(), c.rows.size()) << c.name;
        EXPECT_EQ(zyl::mousePointer(), 0) << c.name;
    }
}

TEST_F(WorkspaceNewObjectsTest, DeletedRowsLeaveTheRootsByAllTheirKeys) {
    // Two revisions of P-1300 are listed on purpose. Pruning by the first key alone would remove
    // both, so the surviving revision B proves that the full set of keys is compared.
    auto ws = opened("ITEM_COLLECTION", {{"P-1300", "B"}, {"P-1300", "C"}, {"P-1550", "A"}, {"P-1100", "A"}}, "");
    ASSERT_EQ(roots(*ws).size(), 4);
    // P-1300 C and P-1550 A go; P-1100 A is refused; P-1300 B was not selected.
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int rev = g->ColIndex("ITEM.REVISION");
    int p1300c = -1;
    // Searches by key and revision together, as rowOf compares a single column and might return
    // revision B. The loop starts after the fixed rows to pass over the header.
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, g->ColIndex("ITEM.ITEM_KEY")) == "P-1300" && g->TextMatrix(r, rev) == "C") p1300c = r;
    ASSERT_GT(p1300c, 0);
    select(*ws, {p1300c, rowOf(*ws, "P-1550"), rowOf(*ws, "P-1100")});
    // The component answers True for the delete as a whole and reports the refused object
    // separately. The workspace has to combine both: three rows are selected, one is refused, two
    // leave the list.
    noScript().failed = {{"P-1100", "A"}};
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
    ws->DeleteObject();
    ASSERT_EQ(noScript().calls.size(), 1);
    EXPECT_EQ(noScript().calls.at(0).member, "Delete");
    // From the four roots, P-1300 C and P-1550 A are gone. P-1300 B was not selected and P-1100 A
    // was refused, and the two keep their original order.
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1300", "B"}, {"P-1100", "A"}}));
    EXPECT_EQ(noRefreshes(events), 1);
    EXPECT_TRUE(onlyUiDef(*ws));

    // A component answering False prunes nothing.
    select(*ws, {rowOf(*ws, "P-1100")});
    noScript().answer = "false";
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    ws->DeleteObject();
    EXPECT_EQ(roots(*ws).size(), 2);
}

TEST_F(WorkspaceNewObjectsTest, ADeletionInAStructureEmptiesTheMainPane) {
    auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}});
    select(*ws, {rowOf(*ws, "P-1000")});
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    ws->DeleteObject();
    // The deleted object was the structure's one root, so the grid and the remembered root must
    // both be emptied; a root left behind would be loaded again at the next refresh.
    EXPECT_TRUE(ws->mainPane()->TreeIsEmpty());
    EXPECT_TRUE(roots(*ws).isEmpty());

    // DeleteAllRevisions does nothing.
    auto other = opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
    // The first half has logged a Delete call and a confirmation box. Both records are cleared so
    // that the empty lists below speak for DeleteAllRevisions alone.
    noScript().calls.clear();
    zyltest::scriptedDialogs().clear();
    other->DeleteAllRevisions();
    EXPECT_TRUE(noScript().calls.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(roots(*other).size(), 1);
}

// ---- Balance ----------------------------------------------------------------------------------------

TEST_F(WorkspaceNewObjectsTest, TheBalanceRefreshesOnlyWhenALineChanged) {
    for (const char* answer : {"true", "false"}) {
        auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}});
        // The component's answer here tells whether a line changed, not whether the call
        // succeeded, so "false" is an ordinary result that needs no reload.
        noScript().answer = QString::fromLatin1(answer);
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->calcBalance();
        EXPECT_EQ(noRefreshes(events), QLatin1String(answer) == QLatin1String("true") ? 1 : 0) << answer;
        EXPECT_TRUE(onlyUiDef(*ws)) << answer;
    }
}

// ---- Collections ------------------------------------------------------------------------------------

TEST_F(WorkspaceNewObjectsTest, AddSourceToCollectionSkipsListedObjects) {
    struct Case {
        const char* name;
        QString payload;
        bool newSpace;
        QList<QStringList> added;
        int refreshes;
        bool dirty;
    };
    // P-1220 is in the collection already. In the first case three sources therefore give two
    // additions, and in the second the repeated P-1100 is added once. The dirty flag follows
    // newSpace and not the additions: the first case adds two and stays clean, the last adds none
    // and is dirty.
    const QList<Case> cases = {
        {"three sources, one listed", noItem("P-1100", "A") + noItem("P-1220", "A") + noItem("P-1600", "A"), false,
         {{"P-1100", "A"}, {"P-1600", "A"}}, 1, false},
        {"one object twice", noItem("P-1100", "A") + noItem("P-1100", "A"), true, {{"P-1100", "A"}}, 1, true},
        {"all listed, a new space", noItem("P-1220", "A"), true, {}, 0, true},
    };
    for (const Case& c : cases) {
        auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}}, "");
        ws->setNewSpace(c.newSpace);
        ws->setIsDirty(false);
        copyToClipboard(c.payload, "ZYL_ITEM_RELEASED");
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->AddSourceToCollection();
        // The existing root stays in front and the additions follow in clipboard order, so the
        // comparison checks order as well as content.
        QList<QStringList> expected{{"P-1220", "A"}};
        expected << c.added;
        EXPECT_EQ(roots(*ws), expected) << c.name;
        EXPECT_EQ(noRefreshes(events), c.refreshes) << c.name;
        EXPECT_EQ(ws->IsDirty(), c.dirty) << c.name;
    }
}

TEST_F(WorkspaceNewObjectsTest, AddExistingToCollectionAddsTheChosenObjectOnce) {
    auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}}, "");
    noScript().chosen = {"P-1600", "A"};
    // The dialog returns its choice even with this answer, so the unchanged single root shows that
    // a refusal outweighs the values.
    noScript().answer = "false";
    ws->AddExistingToCollection();
    EXPECT_EQ(roots(*ws).size(), 1);
    noScript().answer = "true";
    ws->AddExistingToCollection();
    // The second successful call offers P-1600 again. It is listed by now, so the roots stay at
    // two.
    ws->AddExistingToCollection();
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1220", "A"}, {"P-1600", "A"}}));
    EXPECT_GT(rowOf(*ws, "P-1600"), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST_F(WorkspaceNewObjectsTest, RemoveFromCollectionRemovesTheSelectedRoots) {
    auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}, {"P-1600", "A"}}, "");
    select(*ws, {rowOf(*ws, "P-1600")});
    QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
    ws->RemoveFromCollection();
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1220", "A"}}));
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_EQ(noRefreshes(events), 1);
    EXPECT_EQ(rowOf(*ws, "P-1600"), -1);

    // A given collection with an object not listed and one listed.
    zyl::Collection objects;
    // The first entry names the key columns and the value arrays follow, so three entries describe
    // two objects. Leaving the names out would make the first object be taken for them.
    objects.Add(noArr(kNoItemKeys));
    objects.Add(noArr({"P-9999", "A"}));
    // P-1220 is the one root left by the first half. The unknown P-9999 before it must be passed
    // over without ending the run, and the list is empty afterwards.
    objects.Add(noArr({"P-1220", "A"}));
    QVariant given = zyl::vbCollection(objects);
    ws->RemoveFromImportCollection(given);
    EXPECT_TRUE(roots(*ws).isEmpty());
}

// The source put on the clipboard becomes the root of an empty structure, shown with its tree.
TEST_F(WorkspaceNewObjectsTest, AddSourceAsParentMakesTheSourceTheRootOfAnEmptyStructure) {
    auto source = opened("ITEM_COLLECTION", {{"P-1000", "B"}}, "");
    select(*source, {rowOf(*source, "P-1000")});
    // Puts the selected row on the clipboard through the workspace's own command, so this test
    // also covers the agreement between the writing and the reading side.
    source->SelectSource();
    auto ws = opened("ITEM_STRUCTURE", {}, "");
    ASSERT_TRUE(ws->mainPane()->TreeIsEmpty());
    zyltest::scriptedDialogs().clear();
    ws->AddSourceAsParent();
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1000", "B"}}));
    // The first row after the fixed ones, which is the place of a root. A check for greater than 0
    // would also accept the item further down the tree.
    EXPECT_EQ(rowOf(*ws, "P-1000"), ws->mainPane()->TreeExplorer()->model()->FixedRows());
    EXPECT_GT(rowOf(*ws, "P-1100"), 0);  // its tree below it
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    // The command raises this depth and the busy pointer while it runs; both must be back at 0, or
    // the workspace would stay in its busy state.
    EXPECT_EQ(ws->commandDepth(), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);

    // Nothing on the clipboard: nothing changes.
    zyl::Clipboard::setText(QString());
    auto empty = opened("ITEM_STRUCTURE", {}, "");
    empty->AddSourceAsParent();
    EXPECT_TRUE(empty->mainPane()->TreeIsEmpty());
    EXPECT_TRUE(roots(*empty).isEmpty());
}

// With no row selected the collection keeps its roots, yet it is refreshed and marked dirty.
TEST_F(WorkspaceNewObjectsTest, RemoveFromCollectionWithNothingSelectedStillRefreshes) {
    auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}, {"P-1600", "A"}}, "");
    // Clears the selection explicitly, so the test does not depend on which row is current after
    // loading.
    select(*ws, {});
    ws->setIsDirty(false);
    QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
    ws->RemoveFromCollection();
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1220", "A"}, {"P-1600", "A"}}));
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_EQ(noRefreshes(events), 1);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// ---- Small routines -----------------------------------------------------------------------------------

TEST_F(WorkspaceNewObjectsTest, TaskNameAttachedObjectAndForgettingTheRoot) {
    // A text that holds no object ends in the reader's report.
    zyltest::ExpectedCriticalError reported(QStringLiteral("modOleDragDrop:GetObjectFromXML"));
    auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}});
    // With two TASK_NAME elements the first one counts. Text that is not XML gives an empty name
    // in the next line.
    EXPECT_EQ(ws->getTaskName("<TASK><TASK_NAME>Review</TASK_NAME><TASK_NAME>x</TASK_NAME></TASK>"), "Review");
    EXPECT_EQ(ws->getTaskName("not xml"), "");
    EXPECT_TRUE(ws->readAttachedObject(noItem("P-1100", "A")));
    // Reads the stored values back by property name, which shows that readAttachedObject keeps
    // what it parsed in addition to returning True.
    EXPECT_EQ(noTexts(zyl::GetProperty(ws.get(), "m_arrAttachedValues")), (QStringList{"P-1100", "A"}));
    EXPECT_FALSE(ws->readAttachedObject("not xml"));

    // Set to dirty first, so that the clean state expected below must come from the command
    // itself.
    ws->setIsDirty(true);
    ASSERT_GE(rowOf(*ws, "P-1000"), 1) << "the structure shows its root";
    // Forgetting the root covers the shown rows, the list of keys and values, the dirty flag, the
    // mode and the root's key names. They are checked one by one because each is held in its own
    // place.
    ws->EmpytStructureSpace();
    EXPECT_EQ(rowOf(*ws, "P-1000"), -1) << "the rows of the forgotten root are not left on show";
    EXPECT_EQ(ws->keysValuesList()->Count(), 0);
    EXPECT_FALSE(ws->IsDirty());
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "");
    EXPECT_FALSE(zyl::IsArray(zyl::GetProperty(ws.get(), "ObjectKeysRoot")));
}


// ---- New related and child objects -----------------------------------------------------------------

TEST_F(WorkspaceNewObjectsTest, TheWizardPreferenceChoosesTheReferenceMember) {
    const QString prefs = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
    QFile original(prefs);
    const bool had = original.open(QIODevice::ReadOnly);
    const QByteArray saved = had ? original.readAll() : QByteArray();
    original.close();
    // The loop swaps the value by searching for exactly this element. If the file held it in
    // another form, the replacement would do nothing and the cases would run on unchanged
    // preferences.
    ASSERT_TRUE(saved.contains("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>"));
    struct Case {
        const char* value;
        const char* member;
    };
    // Just the value "1" selects the wizard's member. The "0", an unknown text and an empty value
    // lead to createRefLink.
    const Case cases[] = {{"1", "CreateItemDocLink"}, {"0", "createRefLink"}, {"x", "createRefLink"}, {"", "createRefLink"}};
    // One workspace serves all the cases. The member changes with the file although the workspace
    // stays open, so the preference has to be read at each command and not once at opening.
    auto ws = opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
    select(*ws, {rowOf(*ws, "P-1550")});
    for (const Case& c : cases) {
        // Starts again from the saved bytes, because the element with "0" that the replacement
        // looks for is gone after the first pass.
        QByteArray text = saved;
        text.replace("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>", "<CHK_ITEM_DOC_WIZARD VALUE=\"" + QByteArray(c.value) + "\"/>");
        QFile f(prefs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Closing writes the buffered text to disk before the command reads the file.
        f.close();
        noScript().calls.clear();
        ws->CreateRefDocLink();
        ASSERT_EQ(noScript().calls.size(), 1) << c.value;
        const NoCall& call = noScript().calls.at(0);
        EXPECT_EQ(call.member, c.member) << c.value;
        EXPECT_EQ(call.args.value(0).toString(), "DOC") << c.value;
        // The wizard's member learns the link from Buffer: the parent, the type of both ends and
        // the kind of link. The plain member gets the type as its argument, and no BASE_OBJECT
        // must be set for it.
        if (QLatin1String(c.member) == QLatin1String("CreateItemDocLink")) {
            EXPECT_EQ(noTexts(call.buffer.item("ARR_PARENT_VALUES")), (QStringList{"P-1550", "A"}));
            EXPECT_EQ(call.buffer.item("BASE_OBJECT").toString(), "ITEM");
            EXPECT_EQ(call.buffer.item("LINK_TYPE").toString(), "RELATED_DOCS");
            EXPECT_EQ(call.buffer.item("LINKED_OBJECT").toString(), "DOC");
        } else {
            EXPECT_FALSE(call.buffer.Exists("BASE_OBJECT")) << c.value;
        }
        EXPECT_TRUE(onlyUiDef(*ws)) << c.value;
    }
    // No preference file at all: the plain member (the file is put back before any check).
    const bool removed = QFile::remove(prefs);
    noScript().calls.clear();
    // A missing file counts like a value other than "1", so the command still works and takes the
    // plain member.
    ws->CreateRefDocLink();
    QFile f(prefs);
    if (had && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(saved);
    f.close();
    EXPECT_TRUE(removed);
    ASSERT_EQ(noScript().calls.size(), 1);
    EXPECT_EQ(noScript().calls.at(0).member, "createRefLink");
    EXPECT_FALSE(noScript().calls.at(0).buffer.Exists("BASE_OBJECT"));

    // The empty commands change nothing and show nothing.
    noScript().calls.clear();
    for (const char* command : {"CreateRefFolderLink", "CreateRefFormulaLink", "CreateDataset", "CreateHardCopy"})
        zyl::CallByName(ws.get(), QString::fromLatin1(command));
    EXPECT_TRUE(noScript().calls.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(roots(*ws).size(), 1);
}

TEST_F(WorkspaceNewObjectsTest, CreateChildFollowsTheTypeAndTheWorkspace) {
    {
        auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}});
        ws->mainPane()->SelectRow("P-1000");
        // The new child lies three levels deep in the reply, under Response, MethodResponse and
        // DeResult, and carries its name besides its two keys.
        noScript().lastResult = "<Response><MethodResponse><DeResult><ITEM><ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY>"
                                "<ITEM.REVISION>A</ITEM.REVISION><ITEM.ITEM_NAME>Gasket kit</ITEM.ITEM_NAME></ITEM>"
                                "</DeResult></MethodResponse></Response>";
        ws->CreateChild();
        ASSERT_EQ(noScript().calls.size(), 1);
        const NoCall& call = noScript().calls.at(0);
        EXPECT_EQ(call.member, "CreateChildItem");
        EXPECT_EQ(call.buffer.item("LINK_TYPE").toString(), "CHILD_LINKS");
        EXPECT_TRUE(call.buffer.Exists("RDES_GROUPING"));
        // The selected row is passed as the parent of the new link, so a wrong or missing
        // selection would attach the child elsewhere.
        EXPECT_EQ(noTexts(call.buffer.item("ARR_PARENT_VALUES")), (QStringList{"P-1000", "B"}));
        // The reply's child is handed to the main pane, then the tree is read again from the
        // server for the line's find number and quantity: the test's server holds no P-1700 below
        // P-1000, and the tree shows what the server holds.
        EXPECT_EQ(rowOf(*ws, "P-1700"), -1);
        EXPECT_GT(rowOf(*ws, "P-1100"), 0);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    {
        noScript().calls.clear();
        auto ws = opened("EO_COLLECTION", {{"EO-1"}}, "", "EO", {"EO.EO_ID"});
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "EO-1", "EO.EO_ID"));
        ws->setIsDirty(false);
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->CreateChild();
        ASSERT_EQ(noScript().calls.size(), 1);
        // Below an engineering order the general createChildObject is used; CreateChildItem above
        // is the item structure's own member.
        EXPECT_EQ(noScript().calls.at(0).member, "createChildObject");
        // In the collection the root list is unchanged and no tree is loaded again, so the change
        // is shown by the dirty flag instead of by a refresh.
        EXPECT_TRUE(ws->IsDirty());
        EXPECT_EQ(noRefreshes(events), 0);  // the property pane only
    }
}

TEST_F(WorkspaceNewObjectsTest, MaterialLinksHandTheLinkTypeToTheComponent) {
    {
        auto ws = opened("ITEM_STRUCTURE", {{"P-1550", "A"}});
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1550"));
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->CreateItemMaterialLink();
        ASSERT_EQ(noScript().calls.size(), 1);
        const NoCall& call = noScript().calls.at(0);
        EXPECT_EQ(call.member, "CreateItemMaterialLink");
        EXPECT_EQ(noTexts(call.buffer.item("ARR_PARENT_KEYS")), kNoItemKeys);
        EXPECT_EQ(call.buffer.item("BASE_OBJECT").toString(), "ITEM");
        EXPECT_EQ(call.buffer.item("LINKED_OBJECT").toString(), "MATERIAL");
        // An item's material is a related object, while the formula further down lists its
        // material under CHILD_LINKS. The component learns the difference from this entry alone,
        // since both members are called without arguments.
        EXPECT_EQ(call.buffer.item("LINK_TYPE").toString(), "RELATED_MATERIAL");
        EXPECT_EQ(noRefreshes(events), 1);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    {
        noScript().calls.clear();
        const QStringList keys{"FORMULA.FORMULA_ID", "FORMULA.REVISION"};
        auto ws = opened("FORMULA_COLLECTION", {{"FR-2", "A"}}, "", "FORMULA", keys);
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "FR-2", "FORMULA.FORMULA_ID"));
        ws->setIsDirty(false);
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->CreateFormulaMaterialLink();
        ASSERT_EQ(noScript().calls.size(), 1);
        EXPECT_EQ(noScript().calls.at(0).buffer.item("LINK_TYPE").toString(), "CHILD_LINKS");
        EXPECT_TRUE(ws->IsDirty());
        // The counterpart of the item structure above, which refreshes once: a formula in a
        // collection is marked dirty and its tree is not loaded again.
        EXPECT_EQ(noRefreshes(events), 0);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

TEST_F(WorkspaceNewObjectsTest, TheIntegrityWindowGetsTheRowAndTheToolsComeBack) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace:Integrity_Check"));
    auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}});
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    ws->Integrity_Check();
    ASSERT_EQ(noScript().calls.size(), 1);
    const NoCall& call = noScript().calls.at(0);
    EXPECT_EQ(call.member, "Show");
    EXPECT_EQ(call.args.at(0).toString(), "ITEM");
    // The values sit at index 2, behind the type and the key names, in the order in which Show
    // records its properties.
    EXPECT_EQ(noTexts(call.args.at(2)), (QStringList{"P-1000", "B"}));
    EXPECT_EQ(ws->commandDepth(), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);

    // A window that cannot be created: the report, and the tools and pointer back. (A
    // factory that makes nothing: the real window is offered by its plugin.)
    zyl::registerComponent("zylirun.clsIntegrity", [] { return std::shared_ptr<QObject>(); });
    ws->Integrity_Check();
    // The successful first run showed no box, so this one belongs to the window that could not be
    // created.
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(ws->commandDepth(), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST_F(WorkspaceNewObjectsTest, TheBatchLoadAddsWhatIsNotListed) {
    struct Case {
        const char* name;
        bool newSpace;
        QList<QStringList> loaded;
        int added;
        bool dirty;
    };
    // In the first case P-1220 is listed already and P-1100 comes twice, so three loaded rows give
    // one addition. Being dirty needs both a new space and an addition: the second case adds one
    // but is not new, the third is new but adds nothing.
    const QList<Case> cases = {
        {"a new workspace", true, {{"P-1100", "A"}, {"P-1220", "A"}, {"P-1100", "A"}}, 1, true},
        {"a workspace from a file", false, {{"P-1100", "A"}}, 1, false},
        {"nothing loaded", true, {}, 0, false},
    };
    for (const Case& c : cases) {
        auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}}, "");
        ws->setNewSpace(c.newSpace);
        ws->setIsDirty(false);
        // The batch load returns its rows through colValues, which the probe fills from the same
        // script list as the copies.
        noScript().copies = c.loaded;
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->CreateMultiObjects();
        EXPECT_EQ(roots(*ws).size(), 1 + c.added) << c.name;
        // However many rows are added, the tree is loaded once at the end; with nothing added it
        // is not loaded at all.
        EXPECT_EQ(noRefreshes(events), c.added ? 1 : 0) << c.name;
        EXPECT_EQ(ws->IsDirty(), c.dirty) << c.name;
    }
}

#include "WorkspaceNewObjectsTest.moc"
