// The attributes control's object-definition wrapper: forwarding by name, the
// written-back parameters, the retired member's box, the write-only path setters.

#include "clsObjDefWrapper.h"

#include "Automation.h"
#include "Dialogs.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "zylmetadata2.h"

#include <gtest/gtest.h>

namespace {

// A metadata component that fills its by-reference arguments and remembers the paths set.
class OdwFillingMetaData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString UIDefFullPath READ uiDefPath WRITE setUiDefPath)
    Q_PROPERTY(QString ObjectDefFullPath READ objectDefPath WRITE setObjectDefPath)
public:
    // Static, so that the test can read the paths after the wrapper has written them to an
    // instance the test never sees.
    static inline QString lastUiDefPath;
    static inline QString lastObjectDefPath;
    QString uiDefPath() const { return lastUiDefPath; }
    void setUiDefPath(const QString& path) { lastUiDefPath = path; }
    QString objectDefPath() const { return lastObjectDefPath; }
    void setObjectDefPath(const QString& path) { lastObjectDefPath = path; }

    // Changes all six parameters. The test expects the last three back at the caller and the first
    // three to stay as they were.
    Q_INVOKABLE void getLinkTableBetween2Obj(QString& strObject, QString& strLinkedobject, QString& strPSType,
                                             QString& strLinkedTable, QString& strLinkedType1, QString& strLinkedType2) {
        strObject = strLinkedobject = strPSType = QStringLiteral("changed");
        strLinkedTable = QStringLiteral("L_CHILD_LINKS");
        strLinkedType1 = QStringLiteral("CHILD_LINKS");
        strLinkedType2 = QStringLiteral("PARENT_LINKS");
    }
    Q_INVOKABLE QString GetDataOfAttributes(QVariant& strObject, QString& strRetval) {
        strObject = QStringLiteral("changed");
        strRetval = QStringLiteral("OK");
        return QStringLiteral("<ATTRS/>");
    }
    Q_INVOKABLE QString getCategoryAtrrs(QString& strCategory) {
        strCategory = QStringLiteral("changed");
        return QStringLiteral("<CATEGORY/>");
    }
    Q_INVOKABLE bool ifDefualtsExist() { return true; }
    Q_INVOKABLE QVariant getLinkAttrs(const QString&, const QString&) { return QStringLiteral("no collection"); }
    // Answers with a valid value, so a wrapper that forwarded this call would be caught by the
    // test that expects an invalid one.
    Q_INVOKABLE QVariant GetObjectDefaultValues(const QString&) { return QStringLiteral("never asked"); }
};

// Each test gets the filling component through the registered factory, and the real one is
// registered again afterwards. The dialog scope is a member, so it is in place before SetUp runs
// and until after TearDown; message boxes are recorded meanwhile and do not wait for a user.
class clsObjDefWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        zyl::registerComponent(QStringLiteral("zylmetadata2.IMetaData"),
                               [] { return std::make_shared<OdwFillingMetaData>(); });
    }
    void TearDown() override { registerZylMetadata2Component(); }
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(clsObjDefWrapperTest, ByReferenceArgumentsAreFilledForTheCallerAndOthersStayHis) {
    clsObjDefWrapper wrapper;
    const QString object = QStringLiteral("ITEM");
    QString table, type1, type2;
    wrapper.getLinkTableBetween2Obj(object, object, QStringLiteral("CHILD_LINKS"), table, type1, type2);
    EXPECT_EQ(table, "L_CHILD_LINKS");
    EXPECT_EQ(type1, "CHILD_LINKS");
    EXPECT_EQ(type2, "PARENT_LINKS");
    EXPECT_EQ(object, "ITEM");

    QString retval;
    // The object is a temporary here, so only the second argument has a variable for the
    // component's "OK" to come back in.
    EXPECT_EQ(wrapper.GetDataOfAttributes(QStringLiteral("ITEM"), retval), "<ATTRS/>");
    EXPECT_EQ(retval, "OK");

    // The misspelt names are the component's own.
    QString category = QStringLiteral("FASTENER");
    EXPECT_EQ(wrapper.getCategoryAtrrs(category), "<CATEGORY/>");
    EXPECT_EQ(category, "FASTENER");
    EXPECT_TRUE(wrapper.ifDefualtsExist());
}

TEST_F(clsObjDefWrapperTest, WrongAnswersAndMissingMembersReachTheCaller) {
    clsObjDefWrapper wrapper;
    // 13 is "Type mismatch": the component returns text where a collection is needed.
    EXPECT_EQ(zyltest::errorOf([&] { wrapper.getLinkAttrs(QStringLiteral("ITEM"), QStringLiteral("X")); }), 13);
    // 438 is the error for a member the object does not support; the component above defines no
    // getObjects.
    EXPECT_EQ(zyltest::errorOf([&] { wrapper.getObjects(); }), 438);
}

// Unlike clsObjDefWrapper2, which stays silent, this wrapper shows a box each time: two calls must
// leave exactly two records. The call still returns an invalid variant after the box.
TEST_F(clsObjDefWrapperTest, RetiredDefaultValuesShowTheirBoxOnEveryCallAndAskNothing) {
    clsObjDefWrapper wrapper;
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(wrapper.GetObjectDefaultValues(QStringLiteral("ITEM")).isValid());
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 2);
    // Compared character by character, including the two spaces before "moved" and the spelling of
    // the class name.
    EXPECT_EQ(records[0].text, "function GetObjectDefaultValues  moved to shared class clsUIDefultsWrapper");
    // An icon value of 0 means a plain box without a symbol.
    EXPECT_EQ(records[0].icon(), 0);
    EXPECT_EQ(records[0].buttons(), zyl::vb::OKOnly);
}

// The wrapper has setters but the component has properties, so each setter must end in a property
// write by name. Two different paths are used to show that the two properties are not swapped.
TEST_F(clsObjDefWrapperTest, PathSettersWriteTheComponentsProperties) {
    clsObjDefWrapper wrapper;
    wrapper.setUIDefFullPath(QStringLiteral("/tmp/ui_def.xml"));
    wrapper.setObjectDefFullPath(QStringLiteral("/tmp/objdef.xml"));
    EXPECT_EQ(OdwFillingMetaData::lastUiDefPath, "/tmp/ui_def.xml");
    EXPECT_EQ(OdwFillingMetaData::lastObjectDefPath, "/tmp/objdef.xml");
}

}  // namespace

#include "clsObjDefWrapperTest.moc"
