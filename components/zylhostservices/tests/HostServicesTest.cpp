// The host-services component in the shared host, logged in as anna in P100: the session
// from the connection record, the one request object and the requests it builds, the shared
// resources, the authorization component kept, and the supplier part number preference.

#include "HostServices.h"
#include "zylhostservices.h"

#include "HostEnvironment.h"

#include "IAuthorization.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

[[maybe_unused]] static auto* const hostServicesEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

std::shared_ptr<QObject> newHostServices() {
    registerZylHostServicesComponent();
    return zyl::CreateObject(QStringLiteral("ZylHostServices.clsHostServices"));
}

// Puts a file of the per-user tree back as it was when the scope ends.
class HostFileScope {
public:
    explicit HostFileScope(QString path) : m_path(std::move(path)), m_bytes(zyltest::readFile(m_path)) {}
    ~HostFileScope() { zyltest::writeFile(m_path, m_bytes); }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_bytes;
};

}  // namespace

TEST(HostServices, TheSessionComesFromTheConnectionRecordAndIsEmptyWithoutIt) {
    std::shared_ptr<QObject> host = newHostServices();
    EXPECT_EQ(zyl::GetProperty(host.get(), "UserName").toString(), "anna");
    EXPECT_EQ(zyl::GetProperty(host.get(), "usertype").toString(), "MANAGER");
    EXPECT_EQ(zyl::GetProperty(host.get(), "projectID").toString(), "P100");

    HostFileScope record(zyltest::HostEnvironment::host().currentConnectionPath());
    for (const QByteArray& content : {QByteArray(), QByteArray("<Connection><ConnectData>")}) {
        if (content.isEmpty())
            QFile::remove(record.path());
        else
            zyltest::writeFile(record.path(), content);
        EXPECT_EQ(zyl::GetProperty(host.get(), "UserName").toString(), "") << content.constData();
        EXPECT_EQ(zyl::GetProperty(host.get(), "UserType").toString(), "");
        EXPECT_EQ(zyl::GetProperty(host.get(), "projectID").toString(), "");
    }
}

TEST(HostServices, OneRequestObjectBuildsRequestsOfTheSessionWithoutThePassword) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* request = zyl::toObject(zyl::GetProperty(host.get(), "objRequest"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "OBJREQUEST")), request);

    EXPECT_TRUE(zyl::CallByName(request, "setobjects",
                                QVariantList{"<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT></OBJECTS>"})
                    .toBool());
    EXPECT_TRUE(zyl::CallByName(request, "setparams", QVariantList{"<PARAMS></PARAMS>"}).toBool());
    const QString built = zyl::CallByName(request, "BuildRequest", QVariantList{"SelkoQuery"}).toString();
    EXPECT_TRUE(built.startsWith("<Request>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<USER_NAME>anna</USER_NAME>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<PASSWORD></PASSWORD>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<PROJECT_ID>P100</PROJECT_ID>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<Name>SelkoQuery</Name>")) << built.toStdString();
    EXPECT_TRUE(built.contains("<IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT>")) << built.toStdString();
    EXPECT_FALSE(built.startsWith("<?xml"));
}

TEST(HostServices, SharedResourcesFillEveryPlaceholderFromTheFurtherArguments) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* res = zyl::toObject(zyl::GetProperty(host.get(), "objSharedRes"));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "objSharedRes")), res);
    EXPECT_EQ(zyl::CallByName(res, "strResString", QVariantList{"BTN_OK"}).toString(), "OK");

    QTemporaryDir dir;
    const QString file = dir.filePath("two.xml");
    zyltest::writeFile(file, "<RESOURCES><TEXT ID=\"TWO_VALUES\">first %1, then %2.</TEXT></RESOURCES>");
    zyl::CallByName(res, "LoadResFile", QVariantList{file});
    EXPECT_EQ(zyl::CallByName(res, "strResString", QVariantList{"TWO_VALUES", "M-03", "ND-400"}).toString(),
              "first M-03, then ND-400.");
}

TEST(HostServices, TheAuthorizationComponentIsStartedOnceAndKept) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* auth = zyl::toObject(zyl::GetProperty(host.get(), "auth"));
    ASSERT_NE(auth, nullptr);
    EXPECT_NE(qobject_cast<IAuthorization*>(auth), nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "Auth")), auth);
    // Another host-services object has its own.
    std::shared_ptr<QObject> other = newHostServices();
    EXPECT_NE(zyl::toObject(zyl::GetProperty(other.get(), "auth")), auth);
}

TEST(HostServices, SupplierPartNoFollowsTheServerPreference) {
    HostFileScope prefs(zyltest::HostEnvironment::host().folder("DOWNLOAD_DIR") + "prefs.xml");
    const QByteArray original = zyltest::readFile(prefs.path());
    ASSERT_TRUE(original.contains("PREF_NAME=\"SUPPLIER_PART_NO\" PREF_VALUE=\"YES\""));
    struct Case {
        const char* value;  // nullptr: no such preference
        bool expected;
    };
    for (const Case& c : {Case{"YES", true}, Case{"yes", true}, Case{"No", false}, Case{"", false},
                          Case{nullptr, false}}) {
        QByteArray content = original;
        const QByteArray line = "<Record CLASS_ID=\"*\" PREF_NAME=\"SUPPLIER_PART_NO\" PREF_VALUE=\"YES\"/>";
        content.replace(line, c.value ? "<Record CLASS_ID=\"*\" PREF_NAME=\"SUPPLIER_PART_NO\" PREF_VALUE=\"" +
                                            QByteArray(c.value) + "\"/>"
                                      : QByteArray());
        zyltest::writeFile(prefs.path(), content);
        std::shared_ptr<QObject> host = newHostServices();
        EXPECT_EQ(zyl::GetProperty(host.get(), "SupplierPartNo").toBool(), c.expected) << (c.value ? c.value : "none");
    }
}

TEST(HostServices, TheObjectDefinitionsAnswerByEitherSpelling) {
    std::shared_ptr<QObject> host = newHostServices();
    QObject* objDef = zyl::toObject(zyl::GetProperty(host.get(), "objOBJ_def"));
    ASSERT_NE(objDef, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(host.get(), "objObj_Def")), objDef);
    EXPECT_EQ(zyl::CallByName(objDef, "getLinkBetween2Obj", QVariantList{"ITEM", "SUPPLIER", "REFERENCE_LINK"})
                  .toString(),
              "ITEM_SUPPLIERS");
}
