// The host-services component in the shared host, logged in as anna in P100: the session
// from the connection record, the one request object and the requests it builds, the shared
// resources, the authorization component kept, and the supplier part number preference.

#include "HostServices.h"
#include "zylhostservices.h"

#include "HostEnvironment.h"

#include "IAuthorization.h"
#include "MainApplicationStandIn.h"
#include "clsUtils.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "IRequest.h"
#include "IObjectDefinitions.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the pointer, so nothing here deletes it. The variable exists only
// to make the call happen.
[[maybe_unused]] static auto* const hostServicesEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

// Gives a fresh host-services object, so a test does not depend on one that an earlier test has
// used. The factory must be registered before CreateObject can find the id.
std::shared_ptr<QObject> newHostServices() {
    registerZylHostServicesComponent();
    return zyl::CreateObject(QStringLiteral("ZylHostServices.clsHostServices"));
}

// Puts a file of the per-user tree back as it was when the scope ends.
class HostFileScope {
public:
    // The bytes are read from m_path and not from the parameter, whose content has already been
    // moved away.
    explicit HostFileScope(QString path) : m_path(std::move(path)), m_bytes(zyltest::readFile(m_path)) {}
    // Runs on an early return from a failed ASSERT as well, and writes the file whether the test
    // changed it or removed it.
    ~HostFileScope() { zyltest::writeFile(m_path, m_bytes); }
    const QString& path() const { return m_path; }

private:
    // Must stay declared before m_bytes: members are initialized in the order of their
    // declaration, and m_bytes is read through this path.
    QString m_path;
    QByteArray m_bytes;
};

}  // namespace

// Reads the three session values, then spoils the connection record twice and reads them again
// from the same host object.
TEST(HostServices, TheSessionComesFromTheConnectionRecordAndIsEmptyWithoutIt) {
    std::shared_ptr<QObject> host = newHostServices();
    EXPECT_EQ(zyl::GetProperty(host.get(), "UserName").toString(), "anna");
    EXPECT_EQ(zyl::GetProperty(host.get(), "usertype").toString(), "MANAGER");
    EXPECT_EQ(zyl::GetProperty(host.get(), "projectID").toString(), "P100");

    HostFileScope record(zyltest::HostEnvironment::host().currentConnectionPath());
    // The empty content stands for a missing file, the other for a record that breaks off before
    // its closing tags.
    for (const QByteArray& content : {QByteArray(), QByteArray("<Connection><ConnectData>")}) {
        if (content.isEmpty())
            QFile::remove(record.path());
        else
            zyltest::writeFile(record.path(), content);
        // This object answered "anna" a moment ago. An empty answer now means that the session is
        // taken from the record at each read and that no earlier value is kept.
        EXPECT_EQ(zyl::GetProperty(host.get(), "UserName").toString(), "") << content.constData();
        EXPECT_EQ(zyl::GetProperty(host.get(), "UserType").toString(), "");
        EXPECT_EQ(zyl::GetProperty(host.get(), "projectID").toString(), "");
    }
}

// Sets the objects and the parameters on the request object first, then builds a request and
// checks its parts, because the built text draws on both the session and what was set.
TEST(HostServices, OneRequestObjectBuildsRequestsOfTheSessionWithoutThePassword) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* request = zyl::toObject(zyl::GetProperty(host.get(), "objRequest"));
    ASSERT_NE(request, nullptr);
    // A second read under another spelling must give the same pointer: property names are matched
    // without regard to case, and the request object is not made anew for each read.
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "OBJREQUEST")), request);

    EXPECT_TRUE(zyl::CallByName(request, "setobjects",
                                QVariantList{"<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT></OBJECTS>"})
                    .toBool());
    EXPECT_TRUE(zyl::CallByName(request, "setparams", QVariantList{"<PARAMS></PARAMS>"}).toBool());
    const QString built = zyl::CallByName(request, "BuildRequest", QVariantList{"SelkoQuery"}).toString();
    EXPECT_TRUE(built.startsWith("<Request>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<USER_NAME>anna</USER_NAME>")) << built.toStdString();
    // The password element is expected to be there but empty, while the user and project elements
    // carry the session's values.
    EXPECT_TRUE(built.contains("<PASSWORD></PASSWORD>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<PROJECT_ID>P100</PROJECT_ID>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<Name>SelkoQuery</Name>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT>")) << built.toStdString();
    // The request is expected as a bare element, without an XML declaration before it.
    EXPECT_FALSE(built.startsWith("<?xml"));
}

// Checks a text that is there from the start, then loads a file of its own to get a text with two
// placeholders.
TEST(HostServices, SharedResourcesFillEveryPlaceholderFromTheFurtherArguments) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* res = zyl::toObject(zyl::GetProperty(host.get(), "objSharedRes"));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "objSharedRes")), res);
    EXPECT_EQ(zyl::CallByName(res, "strResString", QVariantList{"BTN_OK"}).toString(), "OK");

    // The folder and the file in it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("two.xml");
    zyltest::writeFile(file, "<RESOURCES><TEXT ID=\"TWO_VALUES\">first %1, then %2.</TEXT></RESOURCES>");
    zyl::CallByName(res, "LoadResFile", QVariantList{file});
    // The first argument is the text's ID and the rest fill the placeholders in order: M-03 goes
    // to %1 and ND-400 to %2.
    EXPECT_EQ(zyl::CallByName(res, "strResString", QVariantList{"TWO_VALUES", "M-03", "ND-400"}).toString(),
              "first M-03, then ND-400.");
}

// Compares pointers, since equal behaviour alone would not show whether the component was started
// a second time.
TEST(HostServices, TheAuthorizationComponentIsStartedOnceAndKept) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* auth = zyl::toObject(zyl::GetProperty(host.get(), "auth"));
    ASSERT_NE(auth, nullptr);
    // The cast succeeds only if the object declares IAuthorization to Qt's meta-object system, so
    // this checks more than a matching name.
    EXPECT_NE(qobject_cast<IAuthorization*>(auth), nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "Auth")), auth);
    // Another host-services object has its own.
    std::shared_ptr<QObject> other = newHostServices();
    // The first host is still alive here. Had it been destroyed, the new component could have been
    // given the same address and the comparison would prove nothing.
    EXPECT_NE(zyl::toObject(zyl::GetProperty(other.get(), "auth")), auth);
}

// Writes one variant of the preferences file for each case, has the metadata loaded anew and reads
// the property from a fresh host object.
TEST(HostServices, SupplierPartNoFollowsTheServerPreference) {
    HostFileScope prefs(zyltest::HostEnvironment::host().folder("DOWNLOAD_DIR") + "prefs.xml");
    const QByteArray original = zyltest::readFile(prefs.path());
    // QByteArray::replace changes nothing when it finds no match, so the test stops here if the
    // file holds no YES setting to swap.
    ASSERT_TRUE(original.contains("PREF_NAME=\"SUPPLIER_PART_NO\" PREF_VALUE=\"YES\""));
    struct Case {
        const char* value;  // nullptr: no such preference
        bool expected;
    };
    // YES counts in either case. Another word, an empty value and a missing record all mean false.
    for (const Case& c : {Case{"YES", true}, Case{"yes", true}, Case{"No", false}, Case{"", false},
                          Case{nullptr, false}}) {
        QByteArray content = original;
        const QByteArray line = "<Record CLASS_ID=\"*\" PREF_NAME=\"SUPPLIER_PART_NO\" PREF_VALUE=\"YES\"/>";
        // A null value removes the whole record, while "" keeps the record with an empty
        // PREF_VALUE, so the two cases take different paths.
        content.replace(line, c.value ? "<Record CLASS_ID=\"*\" PREF_NAME=\"SUPPLIER_PART_NO\" PREF_VALUE=\"" +
                                            QByteArray(c.value) + "\"/>"
                                      : QByteArray());
        zyltest::writeFile(prefs.path(), content);
        std::shared_ptr<QObject> host = newHostServices();
        // The metadata component keeps the downloaded files it read until they are loaded anew.
        zyl::CallByName(zyl::GetProperty(host.get(), "objOBJ_def"), "Load");
        // The value is part of the failure message because the loop checks all cases on this one
        // line.
        EXPECT_EQ(zyl::GetProperty(host.get(), "SupplierPartNo").toBool(), c.expected) << (c.value ? c.value : "none");
    }
    // The scope object would put the file back only at the end of the test, after the last Load.
    // The file is therefore restored here first, so that the Load below takes in the original and
    // later tests do not see the last case, in which the record is missing.
    zyltest::writeFile(prefs.path(), original);
    std::shared_ptr<QObject> host = newHostServices();
    zyl::CallByName(zyl::GetProperty(host.get(), "objOBJ_def"), "Load");
}

// Reads the property under two spellings and expects one object, then has it look up the link
// between two object types.
TEST(HostServices, TheObjectDefinitionsAnswerByEitherSpelling) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* objDef = zyl::toObject(zyl::GetProperty(host.get(), "objOBJ_def"));
    ASSERT_NE(objDef, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "objObj_Def")), objDef);
    // The three arguments are the two object types and the kind of link; the answer is the link's
    // own ID.
    EXPECT_EQ(zyl::CallByName(objDef, "getLinkBetween2Obj", QVariantList{"ITEM", "SUPPLIER", "REFERENCE_LINK"})
                  .toString(),
              "ITEM_SUPPLIERS");
}

// What the host hands out implements the interfaces its callers obtain it as.
TEST(HostServices, TheBuilderAndTheObjectDefinitionsAreObtainedAsTheirInterfaces) {
    // Calls the same objects through their C++ interfaces, where the tests above go through
    // CallByName, so both ways in are covered.
    std::shared_ptr<QObject> host = newHostServices();
    IObjectDefinitions* definitions =
        zyl::objectAs<IObjectDefinitions>(zyl::toObject(zyl::GetProperty(host.get(), "objOBJ_def")));
    EXPECT_EQ(definitions->getLinkBetween2Obj("ITEM", "SUPPLIER", "REFERENCE_LINK").toString(), "ITEM_SUPPLIERS");
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::toObject(zyl::GetProperty(host.get(), "objRequest")));
    // The parameters are kept in the request object until buildrequest puts them into the text, so
    // this call has to come first.
    EXPECT_TRUE(request->setparams("<PARAMS><A>1</A></PARAMS>"));
    const QString built = request->buildrequest("GetTaskCount");
    EXPECT_TRUE(built.contains("<Name>GetTaskCount</Name>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<PARAMS><A>1</A></PARAMS>")) << built.toStdString();
}

// Calls the request object by name and clsUtils directly with the same arguments and expects equal
// texts. The first result is also compared with a literal, so that a change in clsUtils itself
// would show.
TEST(HostServices, TheLinkBodiesAreTheCoreLibrarysTexts) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* request = zyl::toObject(zyl::GetProperty(host.get(), "objRequest"));
    // Wraps plain values into the array variant in which these methods take their key names and
    // key values.
    auto list = [](const QVariantList& values) { return zyl::vbArray(zyl::VbArray::fromList(values)); };
    // The arguments are the lower and upper bounds of each dimension, so 0 to 2 by 0 to 1 gives
    // three rows of two cells.
    zyl::VbArray rows = zyl::VbArray::make2(0, 2, 0, 1);  // by rows: name, value
    rows.set(0, 0, "ITEM_SUPPLIERS.COMMENTS");
    // The < and & must come out as &lt; and &amp; in the link body.
    rows.set(0, 1, "Lead time <4 weeks & stock");
    rows.set(1, 0, "ITEM_SUPPLIERS.PRIORITY");
    // An empty value leaves its element out: PRIORITY does not appear in the expected text below.
    rows.set(1, 1, "");
    rows.set(2, 0, "ITEM_SUPPLIERS.COMPLIANCE_STATUS");
    rows.set(2, 1, "R&D");
    // With two attributes this array is 2 by 2, so its size does not tell which way it lies. Only
    // the index order does: the first index picks name or value, the second the attribute.
    zyl::VbArray columns = zyl::VbArray::make2(0, 1, 0, 1);  // by columns: (0, j) name, (1, j) value
    columns.set(0, 0, "ITEM_SUPPLIERS.MANUF_ID");
    columns.set(1, 0, "M-01");
    columns.set(0, 1, "ITEM_SUPPLIERS.DATE_EFF_FROM");
    columns.set(1, 1, "01/01/2024");
    // The seven leading arguments that both link calls share. Each call appends its attribute
    // array as the eighth.
    const QVariantList link{"ITEM", "SUPPLIER", list({"ITEM.ITEM_KEY"}), list({"P-1110"}), list({"SUPPLIER.SUPPLIER_ID"}),
                            list({"S-03"}), "ITEM_SUPPLIERS"};
    clsUtils utils;
    const QString link2 = zyl::CallByName(request, "getObjectsXmlForCreateLink2", link + QVariantList{zyl::vbArray(rows)}).toString();
    EXPECT_EQ(link2, utils.getObjectsXmlForCreateLink2("ITEM", "SUPPLIER", link[2], link[3], link[4], link[5],
                                                       "ITEM_SUPPLIERS", zyl::vbArray(rows)));
    // The comparison is exact, so the order of child before parent, the two spaces after LINK1 and
    // the space before its closing tag are all part of what is expected.
    EXPECT_EQ(link2, "<OBJECTS><CHILD_OBJECT ID=\"SUPPLIER\" TYPE=\"\"><SUPPLIER.SUPPLIER_ID>S-03</SUPPLIER.SUPPLIER_ID>"
                     "</CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY></PARENT_OBJECT>"
                     "<LINK1  ID=\"ITEM_SUPPLIERS\"><ITEM_SUPPLIERS.COMMENTS>Lead time &lt;4 weeks &amp; stock"
                     "</ITEM_SUPPLIERS.COMMENTS><ITEM_SUPPLIERS.COMPLIANCE_STATUS>R&amp;D</ITEM_SUPPLIERS.COMPLIANCE_STATUS>"
                     " </LINK1></OBJECTS>");
    const QString refLink =
        zyl::CallByName(request, "getObjectsXmlForCreateRefLink", link + QVariantList{zyl::vbArray(columns)}).toString();
    EXPECT_EQ(refLink, utils.getObjectsXmlForCreateRefLink("ITEM", "SUPPLIER", link[2], link[3], link[4], link[5],
                                                           "ITEM_SUPPLIERS", zyl::vbArray(columns)));
    // Here the array of rows is the fourth argument, after the type, the key names and the key
    // values.
    const QVariantList update{"SUPPLIER", list({"SUPPLIER.SUPPLIER_ID"}), list({"S-03"}), zyl::vbArray(rows)};
    // The library's method has another name and takes the element name "IN_OBJECT" as a further
    // argument, which the call by name does not pass.
    EXPECT_EQ(zyl::CallByName(request, "getObjByKeysValuesAndArrayAsXml", update).toString(),
              utils.getObjByKeysValuesToUpdateAsXml("SUPPLIER", update[1], update[2], update[3], "IN_OBJECT"));
}

// Covers the user's own settings with the file changed and then removed under a living host
// object, and the set of edited files.
TEST(HostServices, ClientPreferencesUiDefinitionAndEditedFiles) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* uiDef = zyl::toObject(zyl::GetProperty(host.get(), "objUI_Def"));
    ASSERT_NE(uiDef, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "objUI_def")), uiDef);
    EXPECT_EQ(zyl::CallByName(uiDef, "GetUIAttributeValue", QVariantList{"SUPPLIER", "SUPPLIER.SUPPLIER_ID", "UI_LABEL"}).toString(),
              "LBL_SUPPLIER_SUPPLIER_ID");

    // Taken before the edits, so the content put back at the end is the original one.
    HostFileScope prefs(zyltest::HostEnvironment::host().folder("SETTINGS_DIR") + "zylpref.xml");
    QByteArray content = zyltest::readFile(prefs.path());
    content.replace("<TXT_WORK_DIR_EDIT CAPTION=\"\"/>", "<TXT_WORK_DIR_EDIT CAPTION=\"/home/anna/edit\"/>");
    content.replace("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>", "<CHK_ITEM_DOC_WIZARD VALUE=\"1\"/>");
    zyltest::writeFile(prefs.path(), content);
    // The host object was created before the file was written and is not told of the change, yet
    // must give the new values.
    EXPECT_EQ(zyl::GetProperty(host.get(), "WorkDirForEdit").toString(), "/home/anna/edit");
    EXPECT_TRUE(zyl::GetProperty(host.get(), "ItemDocLinkWizard").toBool());
    // The next reads must fall back to defaults and not repeat the values just read from the file.
    QFile::remove(prefs.path());
    // Without the preference, the per-user "edit/" folder, made for the user.
    const QString editFolder = zyl::GetProperty(host.get(), "WorkDirForEdit").toString();
    // The folder path is expected to end in a slash already, since "edit/" is appended without
    // one.
    EXPECT_EQ(editFolder, zyltest::HostEnvironment::host().folder("APP_DATA_ROOT_DIR") + "edit/");
    EXPECT_TRUE(QFileInfo(editFolder).isDir());
    EXPECT_FALSE(zyl::GetProperty(host.get(), "ItemDocLinkWizard").toBool());

    QObject* files = zyl::toObject(zyl::GetProperty(host.get(), "EditedFiles"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "EditedFiles")), files);
    EXPECT_FALSE(zyl::CallByName(files, "Exists", QVariantList{"F-1"}).toBool());
    zyl::CallByName(files, "Add", QVariantList{"F-1"});
    // Differs from the first entry only in case, so it must count as the same one: Count stays 1
    // and no error is raised.
    zyl::CallByName(files, "Add", QVariantList{"f-1"});
    EXPECT_TRUE(zyl::CallByName(files, "Exists", QVariantList{"F-1"}).toBool());
    EXPECT_EQ(zyl::GetProperty(files, "Count").toInt(), 1);
    zyl::CallByName(files, "Remove", QVariantList{"F-1"});
    // Removing an entry that is already gone must pass without an error.
    zyl::CallByName(files, "Remove", QVariantList{"F-1"});
    EXPECT_FALSE(zyl::CallByName(files, "Exists", QVariantList{"F-1"}).toBool());
}

using zyltest::MainApplicationStandIn;

// A workspace asked of the host outside the main program opens in the main program; when that
// is busy or cannot be reached, the caller gets a sentence and nothing opens.
TEST(HostServices, AddWorkspaceOpensInTheMainProgramOrSaysWhyNot) {
    std::shared_ptr<QObject> host = newHostServices();
    IWorkspaceOpener* opener = zyl::objectAs<IWorkspaceOpener>(host.get());
    const QString info = "<ZYL_WORKSPACE_INFO><TYPE>ITEM COLLECTION</TYPE></ZYL_WORKSPACE_INFO>";
    QStringList& opened = MainApplicationStandIn::workspaces().opened;
    struct Case {
        bool registered, busy;
        const char* said;  // the start of the sentence; empty when it opens
    } cases[] = {{true, false, ""}, {true, true, "Close the open dialog first."}, {false, false, "Unable to create the component zyl.Application."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        opened.clear();
        MainApplicationStandIn::busy = c.busy;
        // Each case starts unregistered, so the third one does not find the registration left by
        // the second.
        zyl::unregisterComponent("zyl.Application");
        if (c.registered) zyl::registerComponent("zyl.Application", [] { return std::make_shared<MainApplicationStandIn>(); });
        // An empty sentence marks the case that must succeed: no exception, and exactly the given
        // text in the list.
        if (!*c.said) {
            EXPECT_NO_THROW(opener->AddWorkspace(info));
            EXPECT_EQ(opened, QStringList{info});
            continue;
        }
        try {
            opener->AddWorkspace(info);
            // Reached only if AddWorkspace returned normally, which is a failure in these cases.
            ADD_FAILURE() << "no error";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), zyl::err::UserError);
            // Only the start is compared, so the sentence may go on with further detail.
            EXPECT_TRUE(e.description().startsWith(c.said)) << e.description().toStdString();
        }
        EXPECT_TRUE(opened.isEmpty());
    }
    // The registration and the flag outlive this test and would otherwise affect those that run
    // after it.
    zyl::unregisterComponent("zyl.Application");
    MainApplicationStandIn::busy = false;
}

