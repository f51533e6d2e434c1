// The store wrapper over "zylStore.IStore": the real component for what callers do, a
// recording component for what the wrapper itself promises.
#include "clsStoreWrapper.h"

#include "Store.h"
#include "zylStore.h"

#include "Automation.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using zyltest::errorOf;

namespace {

// A store that records each call of the members the tests use and answers what the test
// planned; the other members are the real store's.
class RecordingStore : public zylstore::Store {
    Q_OBJECT
public:
    // The wrapper creates the component itself and the test has no pointer to it, so the count,
    // the calls and the answer are static. They outlive each store and must be reset before each
    // test.
    static inline int created = 0;
    static inline QStringList calls;
    // Members with a Variant result return this as it is; the others convert it to a bool or a
    // text. A test sets it before the call.
    static inline QVariant answer;

    RecordingStore() { ++created; }

    QVariant IGetQueryFile(const QString& name, bool flag) override {
        calls << QStringLiteral("IGetQueryFile(%1,%2)").arg(name).arg(flag);
        return answer;
    }
    bool IPutTemplateFile(const QString& name, const QString& text, bool allProjects) override {
        // Both texts go in with one arg call, so a "%" sequence inside the name cannot be replaced
        // by the text. The flag is then written as 1 or 0.
        calls << QStringLiteral("IPutTemplateFile(%1,%2,%3)").arg(name, text).arg(allProjects);
        return answer.toBool();
    }
    QVariant IGetQueryList(bool flag, const QString& a, const QString& b) override {
        calls << QStringLiteral("IGetQueryList(%1,%2,%3)").arg(flag).arg(a, b);
        // The text "fail" as the second argument asks for an error. The call is recorded first, so
        // it appears in the list even when it raises.
        if (a == QLatin1String("fail")) zyl::vbRaise(qint32(0x80040321u), QStringLiteral("store refused"), QStringLiteral("zylStore"));
        return answer;
    }
    QString GetUI_Def(const QString& text) override {
        calls << QStringLiteral("GetUI_Def(%1)").arg(text);
        return answer.toString();
    }
    bool PutSettingFile(const QString& name, const QString& text) override {
        calls << QStringLiteral("PutSettingFile(%1,%2)").arg(name, text);
        return answer.toBool();
    }
};

// An object registered under the store's identifier that is no store.
class NotAStore : public QObject {
    Q_OBJECT
};


class clsStoreWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingStore::created = 0;
        RecordingStore::calls.clear();
        RecordingStore::answer = QVariant();
        // Registered anew for each test, because TearDown puts the real store back and one test
        // below changes the registration itself.
        zyl::registerComponent(clsStoreWrapper::progId(), [] { return std::make_shared<RecordingStore>(); });
    }
    void TearDown() override { registerZylStoreComponent(); }
};

TEST_F(clsStoreWrapperTest, OneComponentPerWrapperCreatedWithIt) {
    clsStoreWrapper wrapper;
    EXPECT_EQ(RecordingStore::created, 1);
    wrapper.IGetQueryList(true, QString(), QString());
    wrapper.IGetQueryList(true, QString(), QString());
    // Still one component after two calls: the wrapper keeps the one it created and does not fetch
    // another for each call.
    EXPECT_EQ(RecordingStore::created, 1);
    zyl::unregisterComponent(clsStoreWrapper::progId());
    // With nothing registered the constructor raises, so a wrapper without a component never comes
    // into being.
    EXPECT_EQ(errorOf([] { clsStoreWrapper other; }), zyl::err::CannotCreateObject);
    zyl::registerComponent(clsStoreWrapper::progId(), [] { return std::make_shared<NotAStore>(); });
    // Here an object can be created but does not offer the store's interface, which gives a
    // different error from a missing registration. Callers can tell the two apart by the number.
    EXPECT_EQ(errorOf([] { clsStoreWrapper other; }), zyl::err::TypeMismatch);
}

TEST_F(clsStoreWrapperTest, ArgumentsReachTheComponentInOrderAndTheCallersStayAsTheyWere) {
    clsStoreWrapper wrapper;
    RecordingStore::answer = true;
    // The arguments are variables and not literals, so that a change made through a reference
    // would be seen in them after the call.
    QString name = QStringLiteral("q.zylq");
    bool flag = true;
    wrapper.IGetQueryFile(name, flag);
    EXPECT_EQ(name, QStringLiteral("q.zylq"));
    EXPECT_TRUE(flag);
    bool allProjects = false;
    EXPECT_TRUE(wrapper.IPutTemplateFile(QStringLiteral("t.zylitmst"), QStringLiteral("<T/>"), allProjects));
    EXPECT_FALSE(allProjects);
    wrapper.IGetQueryList(true, QString(), QString());
    // The flags show as 1, 0 and 1, and the two empty texts of the last call leave just their
    // commas.
    EXPECT_EQ(RecordingStore::calls, (QStringList{"IGetQueryFile(q.zylq,1)", "IPutTemplateFile(t.zylitmst,<T/>,0)",
                                                  "IGetQueryList(1,,)"}));
}

TEST_F(clsStoreWrapperTest, TheSecondFormsCallTheSameMembers) {
    clsStoreWrapper wrapper;
    RecordingStore::answer = QStringLiteral("<UI_DEF/>");
    // Equal results alone would not prove much, since the answer is planned. The list of calls at
    // the end shows that both forms arrive at the same member with the same arguments.
    EXPECT_EQ(wrapper.GetUI_Def2(QStringLiteral("v")), wrapper.GetUI_Def(QStringLiteral("v")));
    RecordingStore::answer = true;
    EXPECT_EQ(wrapper.PutSettingFile2(QStringLiteral("s.xml"), QStringLiteral("x")),
              wrapper.PutSettingFile(QStringLiteral("s.xml"), QStringLiteral("x")));
    EXPECT_EQ(RecordingStore::calls,
              (QStringList{"GetUI_Def(v)", "GetUI_Def(v)", "PutSettingFile(s.xml,x)", "PutSettingFile(s.xml,x)"}));
}

TEST_F(clsStoreWrapperTest, VariantAnswersComeBackUnchangedAndErrorsArePassedOn) {
    clsStoreWrapper wrapper;
    // A two-dimensional array with one filled cell, the kind of answer whose shape would be lost
    // if the wrapper converted it.
    zyl::VbArray list = zyl::VbArray::make2(0, 0, 0, 1);
    list.set(0, 0, QStringLiteral("q.zylq"));
    RecordingStore::answer = zyl::vbArray(list);
    EXPECT_EQ(wrapper.IGetQueryList(true, QString(), QString()), zyl::vbArray(list));
    // Null is a value of its own and must not turn into an empty answer on the way back.
    RecordingStore::answer = zyl::vbNull();
    EXPECT_TRUE(zyl::IsNull(wrapper.IGetQueryList(true, QString(), QString())));
    try {
        wrapper.IGetQueryList(true, QStringLiteral("fail"), QString());
        ADD_FAILURE() << "no error";
    } catch (const zyl::VbError& e) {
        // Number, description and source are checked separately, because an error raised anew by
        // the wrapper could keep one and lose another.
        EXPECT_EQ(e.number(), qint32(0x80040321u));
        EXPECT_EQ(e.description(), QStringLiteral("store refused"));
        EXPECT_EQ(e.source(), QStringLiteral("zylStore"));
    }
}

// What the main program, the workspace control and the workspace document do with the store.
class clsStoreWrapperRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body. TearDown still runs, and resetting the
        // empty optional there does nothing.
        ASSERT_TRUE(m_dir.isValid());
        // The scope needs the path of the directory, so it is an optional that is filled only once
        // the directory is known to exist.
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        registerZylStoreComponent();
    }
    void TearDown() override {
        // Ends the scope while the directory still exists, since m_dir is removed only when the
        // fixture is destroyed.
        m_appData.reset();
    }
    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
};

TEST_F(clsStoreWrapperRealTest, AWorkspaceDocumentStoredByNameIsReadBackListedAndDeleted) {
    const QString xml = QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE></ZYL_WORKSPACE_INFO>");
    clsStoreWrapper store;
    store.LoadResFilePath(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
    EXPECT_TRUE(store.IPutWorkSpaceFile(QStringLiteral("pump.zylitms"), xml));

    // A second wrapper has a component of its own, so the document it returns was really stored
    // and not just remembered by the first one.
    clsStoreWrapper reader;
    const QVariant file = reader.IGetWorkSpaceFile(QStringLiteral("pump.zylitms"));
    ASSERT_TRUE(zyl::IsArray(file));
    // In the answer for one file the text stands in column 2 of row 0; in the list below, column 0
    // holds the name.
    EXPECT_EQ(zyl::vbText(zyl::toArray(file).at(0, 2)), xml);
    const QVariant list = reader.IGetWorkspacesList(QString(), QString());
    ASSERT_TRUE(zyl::IsArray(list));
    EXPECT_EQ(zyl::vbText(zyl::toArray(list).at(0, 0)), QStringLiteral("pump.zylitms"));
    EXPECT_TRUE(zyl::CBool(reader.IDeleteWorkSpaceFile(QStringLiteral("pump.zylitms"))));
    // With the last document deleted, the list is not an empty array but no array at all. Callers
    // must ask IsArray before they index the answer.
    EXPECT_FALSE(zyl::IsArray(reader.IGetWorkspacesList(QString(), QString())));

    EXPECT_TRUE(reader.IPutModificationFile(QStringLiteral("m.zylmod"), QStringLiteral("<M/>")));
    EXPECT_TRUE(zyl::IsArray(reader.IGetModificationFile(QStringLiteral("m.zylmod"), true)));
    // A file that does not exist is answered in the same way, without an error.
    EXPECT_FALSE(zyl::IsArray(reader.IGetTemplateFile(QStringLiteral("none.zylitms"), true)));

    EXPECT_TRUE(reader.PutSettingFile2(QStringLiteral("zylx.xml"), QStringLiteral("<X/>")));
    // Only the agreement of the two forms is checked for an unknown name, not what the answer is.
    EXPECT_EQ(reader.GetUI_Def2(QStringLiteral("none.xml")), reader.GetUI_Def(QStringLiteral("none.xml")));
}

}  // namespace

#include "clsStoreWrapperTest.moc"
