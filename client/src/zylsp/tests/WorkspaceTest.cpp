// The workspace control's parameters, its properties with behaviour, and the space document
// reached through a real control with the main program's real Host: the root objects read
// back with the object definitions' keys, and the connection flag from the host's session.

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"

#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"
#include "zylStore.h"
#include "zylauth.h"
#include "zylcomm2.h"
#include "zyldlgs.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace {

// Key names and key values travel as two of these arrays matched by position: with
// {"ITEM.ITEM_KEY", "ITEM.REVISION"} and {"P-1100", "A"}, the value at index 1 is the revision.
QVariant wsArr(const QVariantList& values) {
    return zyl::vbArray(zyl::VbArray::fromList(values));
}

// An object other than the control set as a space document's workspace (a host reading a
// workspace file through the document class): it offers the Host by name.
class WsOtherWorkspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
public:
    explicit WsOtherWorkspace(QObject* host) : m_host(host) {}
    QObject* Host() const { return m_host; }

private:
    // Not owned. The test hands in the Host of a fixture workspace, which lives until TearDown.
    QObject* m_host;
};

// Gives a test a real host over a temporary per-user tree. The session, the shared resources and
// the mouse pointer are process-wide, so they are set or cleared on both sides of a test to keep
// one test from colouring the next.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylDlgsComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        registerZylStoreComponent();
        registerZylComm2Component();
        // Cleared first because attaching a host leaves shared resources that are already set in
        // place; a leftover from an earlier test would otherwise stay in use.
        ModGeneral::SetSharedRes(nullptr);
        // The downloaded settings of the per-user tree: resources and object definitions.
        const QString source = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/");
        // Asked for once m_appData is in place, so that the files written below belong to this
        // test's own tree.
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        QDir().mkpath(download);
        for (const char* name : {"zylres.xml", "objdef.xml", "ui_def.xml"})
            zyltest::writeFile(download + name, zyltest::readFile(source + name));
        // The tests rely on these values: UserName answers "anna", ProjectID "P100" and
        // DBConnection "local", and the connection flag of a space document compares against them.
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
    }
    // Runs after the locals of the test body are gone, so the workspaces that hold the raw host
    // pointer no longer exist when the host is released.
    void TearDown() override {
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // A workspace with the Host and a space document of the text.
    std::unique_ptr<zylsp::ctlWorkspace> workspace(const QString& spaceXml) {
        // The host is set before the document is loaded. It is passed as a raw pointer and stays
        // the fixture's, so a returned workspace must not outlive the test body.
        auto ws = std::make_unique<zylsp::ctlWorkspace>();
        ws->setHost(m_host.get());
        // An empty text skips loading, for tests that need just the parameters or the host.
        if (!spaceXml.isEmpty()) {
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // returning a pointer cannot do.
            EXPECT_TRUE(ws->configuration()->loadXMLString(spaceXml, "ws.zylitms"));
        }
        return ws;
    }

    // Returns the number of the VbError the call raises, or 0 when it returns normally. The
    // description is written only when such an error is caught; other exceptions pass through and
    // fail the test.
    static qint32 errorOf(const std::function<void()>& call, QString* description = nullptr) {
        try {
            call();
        } catch (const zyl::VbError& e) {
            if (description)
                *description = e.description();
            return e.number();
        }
        return 0;
    }

    // Declaration order matters here: m_appData is initialised from m_dir.path(), and since
    // members are destroyed in reverse, the redirection ends before the directory is removed.
    QTemporaryDir m_dir;
    zyltest::AppDataScope m_appData{m_dir.path(), modEnvironment::ResetCache};
    // Message boxes are recorded instead of waiting for a user. An empty record list at the end of
    // a test therefore means that nothing was reported.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
};

// The smallest document most tests need. Its empty DATASOURCE element is also a search text: the
// communication wrapper test replaces exactly that string, so a change in its spelling would make
// the replacement do nothing.
const char* const kItemSpace =
    "<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS>"
    "<DATASOURCE></DATASOURCE><LAYOUT>SpaceLayout2</LAYOUT>"
    "<COMPONENTS><MAIN><LEVELS>1</LEVELS><DATE/><FILTER_OPTION>0</FILTER_OPTION></MAIN></COMPONENTS></SPACE>";

}  // namespace

TEST_F(WorkspaceTest, TheParametersHoldOneValuePerNameWhateverItsCase) {
    auto ws = workspace(QString());
    ws->SetWorkspaceParam("OBJECT_TYPE", "ITEM");
    // The same name in another case replaces the value instead of adding an entry, so the count
    // stays 1 and the first spelling now answers "DOC".
    ws->SetWorkspaceParam("object_type", "DOC");
    EXPECT_EQ(ws->Buffer().Count(), 1);
    EXPECT_EQ(ws->GetWorkspaceParam("OBJECT_TYPE"), "DOC");
    EXPECT_TRUE(zyl::IsEmpty(ws->GetWorkspaceParam("NEVER_SET")));
    // Removing a name that was not set is no error and leaves the collection as it is.
    ws->RemoveWorkspaceParam("NEVER_SET");
    EXPECT_EQ(ws->Buffer().Count(), 1);

    // A plug-in reads the same collection by name.
    const QVariant buffer = zyl::GetProperty(ws.get(), "buffer");
    EXPECT_EQ(zyl::CallByName(buffer, "Item", {"Object_Type"}), "DOC");

    clsUI_DefWrapper uiDef;
    ws->setObjUI_Def(&uiDef);
    // A second parameter beside OBJECT_TYPE, so that the reset below has two entries to drop.
    ws->SetWorkspaceParam("ARR_OBJ_KEYS", wsArr({"ITEM_KEY"}));
    // Starts a new collection that holds just the UI definition object: the workspace goes from
    // two parameters to one. The collection fetched earlier keeps its two, so a caller holding it
    // does not see the change.
    zyl::CallByName(ws.get(), "setuidefparam");
    EXPECT_EQ(ws->Buffer().Count(), 1);
    EXPECT_EQ(zyl::toObject(ws->GetWorkspaceParam("ui_def_obj")), &uiDef);
    // The collection handed out before the reset is not the new one.
    EXPECT_EQ(zyl::toCollection(buffer).Count(), 2);
    ws->RemoveWorkspaceParam("UI_DEF_OBJ");
    EXPECT_EQ(ws->Buffer().Count(), 0);
}

TEST_F(WorkspaceTest, PropertiesWithBehaviour) {
    auto ws = workspace(kItemSpace);
    ws->setSpaceType("ITEM_ATTACHED_COLLECTION");
    // Setting the flag on an attached collection has no effect, so it still reads false; the same
    // flag sticks once the type is ITEM_STRUCTURE.
    zyl::SetProperty(ws.get(), "isdirty", true);
    EXPECT_FALSE(ws->IsDirty());
    ws->setSpaceType("ITEM_STRUCTURE");
    ws->setIsDirty(true);
    EXPECT_TRUE(ws->IsDirty());

    // Captions: a new workspace by its type's resource text and key; a file by its name.
    ws->setNewSpace(true);
    ws->setKEY("3");
    EXPECT_EQ(ws->SpaceCaption(), ws->strResString("ITEM_STRUCTURE") + "3");
    ws->setNewSpace(false);
    // The caption drops the folder and just the last extension: "/w/Parts.2.zst" gives "Parts.2",
    // keeping the inner dot. A name without an extension stays whole, and an empty name gives an
    // empty caption.
    const struct {
        const char* file;
        const char* caption;
    } files[] = {{"Parts.2.zst", "Parts.2"}, {"/w/Parts.2.zst", "Parts.2"}, {"Parts", "Parts"}, {"", ""}};
    for (const auto& f : files) {
        ws->setFileName(QString::fromLatin1(f.file));
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceCaption")), f.caption) << f.file;
    }

    // The main type outranks the space type: the first row has the space type MULTI_OBJECT_TREE
    // but the main type STRUCTURE, and gets ICO_STRUCTURE. With no main type, a FOLDER gets the
    // collection icon.
    const struct {
        const char* mainType;
        const char* spaceType;
        const char* icon;
    } icons[] = {{"STRUCTURE", "MULTI_OBJECT_TREE", "ICO_STRUCTURE"},
                 {"COLLECTION", "ITEM_COLLECTION", "ICO_COLLECTION"},
                 {"MULTI_OBJECT_TREE", "MULTI_OBJECT_TREE", "BMP_MOW"},
                 {"", "FOLDER", "ICO_COLLECTION"}};
    for (const auto& i : icons) {
        ws->setMainType(i.mainType);
        ws->setSpaceType(i.spaceType);
        EXPECT_EQ(ws->spaceIconKey(), i.icon) << i.mainType;
    }

    EXPECT_TRUE(zyl::CBool(zyl::GetProperty(ws.get(), "IsActive")));
    EXPECT_FALSE(zyl::CBool(zyl::GetProperty(ws.get(), "bolReferenceDesignation")));
    // The user, project and connection were not set on the workspace; they come from the session
    // by way of the host.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "UserName")), "anna");
    EXPECT_EQ(ws->ProjectID(), "P100");
    EXPECT_EQ(ws->DBConnection(), "local");
    EXPECT_EQ(zyl::vbText(zyl::CallByName(ws.get(), "getLayout")), "SpaceLayout2");

    // Disabling the workspace also changes the application's mouse pointer to 11, and enabling it
    // puts back 0. Both the property by name and the setter take this path.
    zyl::SetProperty(ws.get(), "enableWorkSpace", false);
    EXPECT_EQ(zyl::mousePointer(), 11);
    EXPECT_FALSE(ws->isEnabled());
    ws->setEnableWorkSpace(true);
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(ws->enableWorkSpace());
}

TEST_F(WorkspaceTest, TheHostsSharedResourcesBecomeTheLibrarysOnce) {
    // The host already exists at this point, so creating it does not publish its resources;
    // attaching it to a workspace does.
    EXPECT_EQ(ModGeneral::SharedRes(), nullptr);
    auto ws = workspace(QString());
    QObject* shared = m_host->objSharedRes();
    EXPECT_EQ(ModGeneral::SharedRes(), shared);
    QObject other;
    // With another object already set, attaching the host to a second workspace must not replace
    // it. The second workspace is declared later and so is destroyed before this object.
    ModGeneral::SetSharedRes(&other);
    auto second = workspace(QString());
    EXPECT_EQ(ModGeneral::SharedRes(), &other);
}

TEST_F(WorkspaceTest, TheCommunicationWrapperIsMadeOnceAndOnlyOfKnownClasses) {
    // A document without a data source and one naming zylcomm.XMLTransfer both end up with a
    // clsCommWrapper2.
    for (const char* source : {"", "zylcomm.XMLTransfer"}) {
        auto ws = workspace(QString(kItemSpace).replace("<DATASOURCE></DATASOURCE>",
                                                        QString("<DATASOURCE>%1</DATASOURCE>").arg(source)));
        QObject* wrapper = ws->ZYLCommWrapper();
        EXPECT_NE(qobject_cast<clsCommWrapper2*>(wrapper), nullptr) << source;
        // The property read by name and a repeated call must give the same object, as the wrapper
        // is created once and then kept.
        EXPECT_EQ(zyl::toObject(zyl::GetProperty(ws.get(), "Comm")), wrapper) << source;
        EXPECT_EQ(ws->ZYLCommWrapper(), wrapper) << source;
    }

    // A class the document names but that is no communication class of the library.
    bool created = false;
    // The class is registered and could be created, so a null wrapper proves that the name was
    // refused and not merely unknown. The flag shows that the factory did not run at all.
    zyl::registerComponent("wstest.Anything", [&created] {
        created = true;
        return std::make_shared<QObject>();
    });
    auto ws = workspace(QString(kItemSpace).replace("<DATASOURCE></DATASOURCE>",
                                                    "<DATASOURCE>wstest.Anything</DATASOURCE>"));
    EXPECT_EQ(ws->ZYLCommWrapper(), nullptr);
    EXPECT_FALSE(created);
    // The refusal is told to the user in exactly one box, which names the class.
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.at(0).text.contains("wstest.Anything"));
    // The factory refers to a local flag, so the registration must not outlive this test.
    zyl::unregisterComponent("wstest.Anything");
}

TEST_F(WorkspaceTest, RootObjectsComeBackByPositionWithTheConnectionFlag) {
    auto ws = workspace(kItemSpace);
    zylsp::clsSpaceXmlConfiguration* space = ws->configuration();
    zylsp::cKeysValues roots;
    const QVariant itemKeys = wsArr({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    // Holds the characters that XML must escape in an attribute value: ampersand, angle brackets
    // and both kinds of quote. The text has to come back unchanged.
    roots.Add(itemKeys, wsArr({"R&D <\"x\"> 'q'", "A"}));
    roots.Add(itemKeys, wsArr({"P-1100", "B"}));
    QVariant noTypes;
    // Written with the session's own connection and project, so reading it back must leave the
    // flag false.
    space->setKeysValues(&roots, 2, "", "anna", "local", "P100", "EDIT", noTypes);
    const QString saved = space->xmlOptSpace().xml();

    // Read back from the text: the object definitions give the names, the values go by position.
    ASSERT_TRUE(space->loadXMLString(QString(saved).replace("ITEM.ITEM_KEY=", "OTHER_NAME="), "ws.zylitms"));
    QVariant keys;
    zylsp::cKeysValues read;
    // The caller sets the starting value: getKeysValues raises this flag on a difference but does
    // not lower it.
    bool different = false;
    space->getKeysValues(keys, &read, different);
    EXPECT_EQ(zyl::toArray(keys).toStringList(), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    ASSERT_EQ(read.Count(), 2);
    // Members count from 1 and values from 0, so member(2)->GetValue(1) is the revision of the
    // second root.
    EXPECT_EQ(read.member(1)->GetValueByKey("ITEM.ITEM_KEY"), "R&D <\"x\"> 'q'");
    EXPECT_EQ(read.member(2)->GetValue(1), "B");
    EXPECT_FALSE(different);

    // Saved under another project: the flag is set; it is never cleared.
    QString other = saved;
    other.replace("PROJECT_ID=\"P100\"", "PROJECT_ID=\"P200\"");
    ASSERT_TRUE(space->loadXMLString(other, "ws.zylitms"));
    zylsp::cKeysValues again;
    space->getKeysValues(keys, &again, different);
    EXPECT_TRUE(different);
    // The project matches the session again, yet the flag stays true from the previous read,
    // because the same variable is passed on. A caller that wants a fresh answer has to reset it.
    ASSERT_TRUE(space->loadXMLString(saved, "ws.zylitms"));
    zylsp::cKeysValues third;
    space->getKeysValues(keys, &third, different);
    EXPECT_TRUE(different);

    // An entity with fewer attributes than keys: the prefixed error, nothing added.
    ASSERT_TRUE(space->loadXMLString(QString(saved).replace(" ITEM.REVISION=\"B\"", ""), "ws.zylitms"));
    zylsp::cKeysValues failing;
    QString why;
    EXPECT_NE(errorOf([&] { space->getKeysValues(keys, &failing, different); }, &why), 0);
    EXPECT_TRUE(why.startsWith("Err in clsSpaceXmlConfiguration.getKeysValues : ")) << why.toStdString();
    EXPECT_EQ(failing.Count(), 0);

    // "DATA" without children: both outputs as they were.
    ASSERT_TRUE(space->loadXMLString(kItemSpace, "ws.zylitms"));
    space->setKeysValues(new zylsp::cKeysValues(ws.get()), 1, "", "anna", "local", "P100", "EDIT", noTypes);
    // A marker value: if the read assigned the keys even to something empty, the comparison below
    // would show it.
    QVariant untouched = QString("as set");
    zylsp::cKeysValues empty;
    space->getKeysValues(untouched, &empty, different);
    EXPECT_EQ(untouched, "as set");
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(WorkspaceTest, TheDocumentReachesTheWorkspaceByName) {
    auto ws = workspace(kItemSpace);
    zylsp::clsSpaceXmlConfiguration* space = ws->configuration();
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(ws.get(), "clsConfiguration")), space);
    EXPECT_EQ(space->Workspace(), ws.get());
    // The option is set on the control as a number; the document fetches it from its workspace and
    // keeps it as the text "1".
    zyl::SetProperty(ws.get(), "revisionOption", 1);
    space->setRevisionOption();
    EXPECT_EQ(space->getRevisionOption(), "1");
    EXPECT_EQ(ws->CommClassID(), "");
    // The document has no viewer component; the question is answered with empty text and not with
    // an error.
    EXPECT_EQ(ws->getSpaceVisibilityComponent("viewer"), "");
}

// Each tab name reads its own node: the fields of that node come back.
TEST_F(WorkspaceTest, FieldListsReadTheNodeOfTheirTab) {
    auto ws = workspace(
        "<SPACE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><COMPONENTS>"
        "<MAIN><GRID_COLS BASE_OBJECT=\"ITEM\"><ITEM.ITEM_NAME/></GRID_COLS></MAIN>"
        "<PROPERTYPANEL><TABS>"
        "<CUSTOMERS><GRID_COLS BASE_OBJECT=\"ITEM\"><ITEM.DESCRIPTION/></GRID_COLS></CUSTOMERS>"
        "<ATTRIBUTE><GRID_ROWS BASE_OBJECT=\"ITEM\"><ITEM.STATUS/></GRID_ROWS></ATTRIBUTE>"
        "<DOC_DATASET><GRID2_COLS BASE_OBJECT=\"ITEM\"><ITEM.UNIT/></GRID2_COLS></DOC_DATASET>"
        "</TABS></PROPERTYPANEL></COMPONENTS></SPACE>");
    clsUI_DefWrapper uiDef;
    ws->setObjUI_Def(&uiDef);
    // Each field occurs in one node only, so reading the wrong node shows up at once. The tab name
    // need not be the node name: GRID_DATASET reads GRID2_COLS under DOC_DATASET.
    const struct {
        const char* tab;
        const char* field;
    } cases[] = {{"MAIN", "ITEM.ITEM_NAME"},
                 {"CUSTOMERS", "ITEM.DESCRIPTION"},
                 {"ATTRIBUTE", "ITEM.STATUS"},
                 {"GRID_DATASET", "ITEM.UNIT"}};
    for (const auto& c : cases) {
        const QVariant table = zyl::CallByName(ws.get(), "getfieldsforrequest", {QString(c.tab)});
        ASSERT_TRUE(zyl::IsArray(table)) << c.tab << (zyltest::scriptedDialogs().records().isEmpty() ? std::string() : zyltest::scriptedDialogs().records().at(0).text.toStdString());
        const zyl::VbArray fields = zyl::toArray(table);
        QStringList names;
        // The first dimension runs over the fields and the first column of the second holds the
        // name. Bounds are asked of the array, so the loop does not depend on its base.
        for (int i = fields.lbound(1); i <= fields.ubound(1); ++i)
            names << zyl::CStr(fields.at(i, fields.lbound(2)));
        EXPECT_TRUE(names.contains(c.field)) << c.tab << ": " << names.join(",").toStdString();
        for (const auto& other : cases) {
            if (QString(other.field) != c.field) {
                EXPECT_FALSE(names.contains(other.field)) << c.tab << " has " << other.field;
            }
        }

        // The ERP table keeps the order of the fields and counts from 0: column 0 repeats the
        // field name, column 1 holds "TRG".
        const zyl::VbArray erp = zyl::toArray(ws->getFieldsForRequestSendToERP(table));
        ASSERT_EQ(erp.ubound(1), fields.ubound(1));
        for (int i = 0; i <= erp.ubound(1); ++i) {
            EXPECT_EQ(erp.at(i, 0), fields.at(i, fields.lbound(2)));
            EXPECT_EQ(erp.at(i, 1), "TRG");
        }
    }
}

TEST_F(WorkspaceTest, DeletedAttributesLeaveTheMainGrid) {
    // The two unknown ITEM attributes stand side by side on purpose of the check: a walk that lost
    // its place after removing a node would skip GONE_TWO. CHILD_LINKS.GONE covers the attributes
    // of a link.
    auto ws = workspace(
        "<SPACE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><COMPONENTS><MAIN><GRID_COLS>"
        "<ITEM.ITEM_NAME/><ITEM.GONE_ONE/><ITEM.GONE_TWO/><CHILD_LINKS.QUANTITY/><CHILD_LINKS.GONE/>"
        "<ITEM.ITEM_KEY/></GRID_COLS></MAIN></COMPONENTS></SPACE>");
    // Must be set before the clean-up, which tells the grid's own attributes from those of links
    // by the space object.
    ws->setSpaceObject("ITEM");
    ws->removeDeletedAttrs();
    QStringList names;
    for (const zyl::XmlNode& c :
         ws->configuration()->xmlOptSpace().selectSingleNode("//MAIN/GRID_COLS").elementChildren())
        names << c.nodeName();
    EXPECT_EQ(names, QStringList({"ITEM.ITEM_NAME", "CHILD_LINKS.QUANTITY", "ITEM.ITEM_KEY"}));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// A grid that lists other object types below its own (a folder's documents) keeps their
// attributes that exist; a type it does not list is still read as a link and leaves.
TEST_F(WorkspaceTest, TheColumnsOfTheListedObjectTypesStayInTheMainGrid) {
    // DOC is listed in OBJECTS, so DOC.DOC_KEY and DOC.DOC_NAME stay while DOC.GONE leaves.
    // ITEM.ITEM_KEY is a real attribute, but ITEM is not listed, so it leaves as well.
    auto ws = workspace(
        "<SPACE><SPACE_BASE_CLASS>FOLDER</SPACE_BASE_CLASS><COMPONENTS><MAIN>"
        "<GRID_COLS BASE_OBJECT=\"FOLDER\" OBJECTS=\"FOLDER,DOC\" RELATED_OBJECTS=\"CHILD_LINKS\">"
        "<FOLDER.FOLDER_ID/><CHILD_LINKS.FIND_NO/><DOC.DOC_KEY/><DOC.GONE/><DOC.DOC_NAME/><ITEM.ITEM_KEY/>"
        "</GRID_COLS></MAIN></COMPONENTS></SPACE>");
    ws->setSpaceObject("FOLDER");
    ws->removeDeletedAttrs();
    QStringList names;
    for (const zyl::XmlNode& c :
         ws->configuration()->xmlOptSpace().selectSingleNode("//MAIN/GRID_COLS").elementChildren())
        names << c.nodeName();
    EXPECT_EQ(names, QStringList({"FOLDER.FOLDER_ID", "CHILD_LINKS.FIND_NO", "DOC.DOC_KEY", "DOC.DOC_NAME"}));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(WorkspaceTest, TheRevisionOfARootFollowsItsKeys) {
    auto ws = workspace(kItemSpace);
    ws->setSpaceObject("ITEM");
    EXPECT_EQ(ws->configuration()->getSpaceObject(), "ITEM");
    const QVariant keys = wsArr({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    // Both roots have revision A, so the item key alone decides which one is changed.
    ws->keysValuesList()->Add(keys, wsArr({"P-1000", "A"}));
    ws->keysValuesList()->Add(keys, wsArr({"P-1100", "A"}));
    // The old values select the root and the last argument replaces its revision: P-1100/A becomes
    // P-1100/B while P-1000/A stays.
    ws->updateRevisionInKeys(keys, wsArr({"P-1100", "A"}), "B");
    EXPECT_EQ(ws->keysValuesList()->member(2)->GetValue(1), "B");
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "A");
    // Keys that match no root change nothing and raise no error.
    ws->updateRevisionInKeys(keys, wsArr({"P-9999", "A"}), "C");
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "A");
    EXPECT_EQ(ws->keysValuesList()->member(2)->GetValue(1), "B");
    EXPECT_EQ(zyl::toArray(ws->getKeysForObject("ITEM")).toStringList(),
              QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
}

// No 16-bit counters: a document of more than 32,767 roots is written and read in one piece,
// and the last root is found at its position.
TEST_F(WorkspaceTest, MoreThan32767RootsRoundTrip) {
    auto ws = workspace(kItemSpace);
    zylsp::clsSpaceXmlConfiguration* space = ws->configuration();
    const QVariant keys = wsArr({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    zylsp::cKeysValues roots;
    // Just above 32,767, the largest signed 16-bit number, so a counter of that width would
    // overflow before the end.
    constexpr int count = 33000;
    for (int i = 0; i < count; ++i)
        roots.Add(keys, wsArr({QStringLiteral("P-%1 & <%1>").arg(i), "A"}));
    QVariant noTypes;
    space->setKeysValues(&roots, 1, "", "anna", "local", "P100", "EDIT", noTypes);
    ASSERT_TRUE(space->loadXMLString(space->xmlOptSpace().xml(), "big.zylitms"));
    QVariant readKeys;
    zylsp::cKeysValues read;
    bool different = false;
    space->getKeysValues(readKeys, &read, different);
    ASSERT_EQ(read.Count(), count);
    // Positions count from 1 and the loop from 0, so member 33000 is the root made with i = 32999.
    // The search by keys returns the same 1-based position.
    EXPECT_EQ(read.member(count)->GetValue(0), QStringLiteral("P-%1 & <%1>").arg(count - 1));
    EXPECT_EQ(read.GetMemberIndexByKeys(keys, wsArr({QStringLiteral("P-32999 & <32999>"), "A"})), 33000);
    EXPECT_FALSE(different);
}

// The roots of a document read through another workspace object come back with the keys of
// its Host's object definitions; without a host to ask, the error names the object type.
TEST_F(WorkspaceTest, ADocumentOfAnotherWorkspaceObjectReadsItsRootsThroughItsHost) {
    auto ws = workspace(kItemSpace);
    const QVariant keys = wsArr({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    zylsp::cKeysValues roots;
    roots.Add(keys, wsArr({"P-1100", "A"}));
    roots.Add(keys, wsArr({"P-1200", "B"}));
    QVariant noTypes;
    ws->configuration()->setKeysValues(&roots, 1, "", "anna", "local", "P100", "EDIT", noTypes);
    const QString saved = ws->configuration()->xmlOptSpace().xml();

    // A document with no control behind it; it can reach the object definitions only through the
    // Host property of the object set as its workspace.
    zylsp::clsSpaceXmlConfiguration document;
    WsOtherWorkspace other(ws->Host());
    document.setWorkspace(&other);
    ASSERT_TRUE(document.loadXMLString(saved, "other.zylitms"));
    QVariant readKeys;
    zylsp::cKeysValues read;
    bool different = false;
    document.getKeysValues(readKeys, &read, different);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.member(2)->GetValueByKey("ITEM.REVISION"), "B");
    EXPECT_EQ(zyl::toArray(readKeys).toStringList(), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));

    // A plain QObject offers no Host property, so the key names cannot be found. The read must
    // then fail with a type mismatch and add no roots, instead of guessing names from the
    // attributes.
    QObject noHost;
    document.setWorkspace(&noHost);
    zylsp::cKeysValues none;
    QString why;
    EXPECT_EQ(errorOf([&] { document.getKeysValues(readKeys, &none, different); }, &why), zyl::err::TypeMismatch);
    EXPECT_EQ(why, "Err in clsSpaceXmlConfiguration.getKeysValues : the key fields of the object type \"ITEM\" are not known");
    EXPECT_EQ(none.Count(), 0);
}

#include "WorkspaceTest.moc"
