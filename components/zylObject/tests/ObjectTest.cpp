// The object component: created under either identifier, initialised once, and what the
// workspace's object wrapper gets from it.
#include "ZylObject.h"
#include "zylObjectRegistration.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "zylObjectWrapper.h"

#include <gtest/gtest.h>

namespace {

// Registers the factories in-process for each test and takes them out again, so that a test does
// not depend on what an earlier one left in the registry or the dialog records.
class ObjectComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylObjectComponent();
        // Cleared at both ends, because the last check of the wrapper test reads the records and
        // expects none.
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        for (const QString& progId : zylobject::progIds()) zyl::unregisterComponent(progId);
        zyltest::scriptedDialogs().clear();
    }
};

}  // namespace

TEST_F(ObjectComponentTest, BothIdentifiersGiveANewObjectThatKeepsItsInitText) {
    // The second identifier is in capitals on purpose: creation must find the factory whatever the
    // case.
    for (const QString& progId : {QStringLiteral("zylObject.izylObject"), QStringLiteral("ZYLOBJECT1.IZYLOBJECT")}) {
        SCOPED_TRACE(progId.toStdString());
        const auto object = zyl::createObjectAs<izylObject>(progId);
        // The first object is still held here, so a second one cannot come back at the same
        // address by chance.
        EXPECT_NE(object, zyl::createObjectAs<izylObject>(progId)) << "a new instance each time";
        // Both sides are lowered because the object reports its registered spelling, which differs
        // from the capitals asked for.
        EXPECT_EQ(object->ProgID().toLower(), progId.toLower());
        EXPECT_FALSE(object->Initialized());
        EXPECT_EQ(object->InitText(), "");
        QString text = QStringLiteral("zylcomm.XMLTransfer");
        object->Init(text);
        EXPECT_EQ(text, "zylcomm.XMLTransfer") << "the caller's text stays as it is";
        EXPECT_TRUE(object->Initialized());
        EXPECT_EQ(object->InitText(), "zylcomm.XMLTransfer");
        // An empty second text must replace the first, which shows that Init does not keep the
        // earliest value.
        QString other;
        object->Init(other);
        EXPECT_EQ(object->InitText(), "");
    }
}

// Late-bound callers reach the object through its meta-object; "init" and "initialized" are
// written in lower case to show that case does not matter there.
TEST_F(ObjectComponentTest, MembersAreReachableByName) {
    const std::shared_ptr<QObject> object = zyl::CreateObject(QStringLiteral("zylObject1.izylObject"));
    QVariantList args{QStringLiteral("Acme.Comm")};
    zyl::CallByName(object.get(), QStringLiteral("init"), args);
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(object.get(), QStringLiteral("InitText"))), "Acme.Comm");
    EXPECT_TRUE(zyl::CBool(zyl::GetProperty(object.get(), QStringLiteral("initialized"))));
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(object.get(), QStringLiteral("ProgID"))), "zylObject1.izylObject");
}

// The workspace's object wrapper finds the component (before it existed every first use
// failed with 429) and initialises it with the communication class.
TEST_F(ObjectComponentTest, TheWorkspaceWrapperGetsAnInitialisedObject) {
    // The communication class decides the identifier: an empty one gives the first, a named one
    // the second.
    const struct {
        QString commClass;
        const char* progId;
    } cases[] = {{QString(), "zylObject.izylObject"}, {QStringLiteral("Acme.Comm"), "zylObject1.izylObject"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId);
        // A new wrapper for each case, since a wrapper keeps the object it made first.
        zylObjectWrapper wrapper;
        QString text = c.commClass;
        const std::shared_ptr<QObject> object = wrapper.zylObject(text);
        ASSERT_NE(object, nullptr);
        auto* typed = qobject_cast<izylObject*>(object.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->ProgID(), c.progId);
        EXPECT_TRUE(typed->Initialized());
        EXPECT_EQ(typed->InitText(), c.commClass);
        EXPECT_EQ(text, c.commClass);
        QString later = QStringLiteral("Other.Comm");
        // A later call with another class must give the same object and must not initialise it
        // again, so the text stays that of the first call.
        EXPECT_EQ(wrapper.zylObject(later), object);
        EXPECT_EQ(typed->InitText(), c.commClass);
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// Programs find the component as a plugin in the plugin folder.
TEST_F(ObjectComponentTest, ProgramsFindTheComponentAsAPlugin) {
    // SetUp has registered the linked factories; with them gone, an object can come only from the
    // plugin folder set below.
    for (const QString& progId : zylobject::progIds()) zyl::unregisterComponent(progId);
    zyltest::EnvironmentScope environment;
    environment.set("ZYL_PLUGIN_PATH", QStringLiteral(ZYLOBJECT_PLUGIN_DIR));
    for (const QString& progId : zylobject::progIds()) {
        SCOPED_TRACE(progId.toStdString());
        const std::shared_ptr<izylObject> object = zyl::createObjectAs<izylObject>(progId);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ProgID(), progId);
    }
}
