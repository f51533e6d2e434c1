// The preferences wrapper over "zylpref.iclsPreferences": the real component for what
// callers do, a recording component for what the wrapper itself promises (one instance,
// arguments passed unchanged and as copies, answers converted, errors passed on).
#include "clsPrefWrapper.h"

#include "zylpref.h"

#include "Automation.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kShipped = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/settings/zylpref.xml");

// A preferences component that records each call and answers what the test planned; it
// changes the arguments it gets by reference, as a component may.
class RecordingPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* OutResource READ resource WRITE setOutResource)
    Q_PROPERTY(QObject* ClientPrefResource READ resource WRITE setClientPrefResource)
    Q_PROPERTY(QObject* Host READ resource WRITE setHost)
public:
    static inline int created = 0;
    static inline QStringList calls;
    static inline QVariant answer;

    RecordingPreferences() { ++created; }

    Q_INVOKABLE QVariant GetProperty(QString& path) {
        calls << QStringLiteral("GetProperty(%1)").arg(path);
        path = QStringLiteral("changed by the component");
        return answer;
    }
    Q_INVOKABLE QVariant LoadPref(QString& path) {
        calls << QStringLiteral("LoadPref(%1)").arg(path);
        if (path == QLatin1String("fail")) zyl::vbRaise(qint32(0x80040123u), QStringLiteral("no such file"), QStringLiteral("zylpref"));
        return answer;
    }
    Q_INVOKABLE QVariant GetComboBoxListIndex(const QString& name, const QString& value) {
        calls << QStringLiteral("GetComboBoxListIndex(%1,%2)").arg(name, value);
        return answer;
    }
    Q_INVOKABLE QVariant AddComboBoxItem(const QString& a, const QString& b, const QString& c) {
        calls << QStringLiteral("AddComboBoxItem(%1,%2,%3)").arg(a, b, c);
        return answer;
    }
    Q_INVOKABLE void SetComboboxItems(QObject*& control, const QString& name) {
        calls << QStringLiteral("SetComboboxItems(%1,%2)").arg(control ? control->objectName() : QStringLiteral("-"), name);
        control = nullptr;
    }
    Q_INVOKABLE QVariant ShowClientPrefForm(bool& a, QString& path, bool& b) {
        calls << QStringLiteral("ShowClientPrefForm(%1,%2,%3)").arg(a).arg(path).arg(b);
        a = !a;
        b = !b;
        return answer;
    }
    Q_INVOKABLE QVariant ShowFormLocations(const QString& a, const QString& b) {
        calls << QStringLiteral("ShowFormLocations(%1,%2)").arg(a, b);
        return answer;
    }
    QObject* resource() const { return nullptr; }
    void setOutResource(QObject* o) { calls << QStringLiteral("OutResource=%1").arg(o->objectName()); }
    void setClientPrefResource(QObject* o) { calls << QStringLiteral("ClientPrefResource=%1").arg(o->objectName()); }
    void setHost(QObject* o) { calls << QStringLiteral("Host=%1").arg(o->objectName()); }
};

qint32 errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const zyl::VbError& e) {
        return e.number();
    }
    return 0;
}

class clsPrefWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingPreferences::created = 0;
        RecordingPreferences::calls.clear();
        RecordingPreferences::answer = QVariant();
        zyl::registerComponent(clsPrefWrapper::progId(), [] { return std::make_shared<RecordingPreferences>(); });
    }
    void TearDown() override { registerZylPrefComponent(); }
};

TEST_F(clsPrefWrapperTest, OneComponentPerWrapperCreatedWithIt) {
    {
        clsPrefWrapper wrapper;
        EXPECT_EQ(RecordingPreferences::created, 1);
        RecordingPreferences::answer = true;
        wrapper.LoadPref(QStringLiteral("a"));
        wrapper.LoadPref(QStringLiteral("b"));
        EXPECT_EQ(RecordingPreferences::created, 1);
    }
    zyl::unregisterComponent(clsPrefWrapper::progId());
    EXPECT_EQ(errorOf([] { clsPrefWrapper wrapper; }), zyl::err::CannotCreateObject);
}

TEST_F(clsPrefWrapperTest, ArgumentsReachTheComponentUnchangedAndAsCopies) {
    clsPrefWrapper wrapper;
    RecordingPreferences::answer = QStringLiteral("C:/work");
    QString path = QStringLiteral("TXT_WORK_DIR_GET /@CAPTION");
    EXPECT_EQ(wrapper.GetProperty(path), QStringLiteral("C:/work"));
    EXPECT_EQ(path, QStringLiteral("TXT_WORK_DIR_GET /@CAPTION"));  // the component's change stays there

    QComboBox combo;
    combo.setObjectName(QStringLiteral("cmbUnit"));
    QObject* control = &combo;
    wrapper.SetComboboxItems(control, QStringLiteral("CMB_PROP_PANE_TIME_UNIT_REF"));
    EXPECT_EQ(control, &combo);

    RecordingPreferences::answer = 1;
    bool first = true, second = false;
    EXPECT_TRUE(wrapper.ShowClientPrefForm(first, QStringLiteral("/cfg/clientconfig.xml"), second));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    wrapper.AddComboBoxItem(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"));
    RecordingPreferences::answer = QStringLiteral("/picked/");
    EXPECT_EQ(wrapper.ShowFormLocations(QStringLiteral("GET_FILE"), QStringLiteral("GetLocationNotExist")), QStringLiteral("/picked/"));

    EXPECT_EQ(RecordingPreferences::calls,
              (QStringList{"GetProperty(TXT_WORK_DIR_GET /@CAPTION)", "SetComboboxItems(cmbUnit,CMB_PROP_PANE_TIME_UNIT_REF)",
                           "ShowClientPrefForm(1,/cfg/clientconfig.xml,0)", "AddComboBoxItem(one,two,three)",
                           "ShowFormLocations(GET_FILE,GetLocationNotExist)"}));
}

TEST_F(clsPrefWrapperTest, TheSettingsAreHandedOn) {
    clsPrefWrapper wrapper;
    QObject res, host;
    res.setObjectName(QStringLiteral("sharedRes"));
    host.setObjectName(QStringLiteral("host"));
    wrapper.setOutResource(&res);
    wrapper.setClientPrefResource(&res);
    wrapper.setHost(&host);
    EXPECT_EQ(RecordingPreferences::calls,
              (QStringList{"OutResource=sharedRes", "ClientPrefResource=sharedRes", "Host=host"}));
}

TEST_F(clsPrefWrapperTest, AnswersAreConvertedAndErrorsPassedOn) {
    clsPrefWrapper wrapper;
    RecordingPreferences::answer = QStringLiteral("True");
    EXPECT_TRUE(wrapper.LoadPref(QStringLiteral("x")));
    RecordingPreferences::answer = 0;
    EXPECT_FALSE(wrapper.LoadPref(QStringLiteral("x")));
    RecordingPreferences::answer = QStringLiteral("3");
    EXPECT_EQ(wrapper.GetComboBoxListIndex(QStringLiteral("L"), QStringLiteral("v")), 3);
    RecordingPreferences::answer = 12;
    EXPECT_EQ(wrapper.GetProperty(QStringLiteral("UPDOWN_CHECK_OUT_LEVELS /@VALUE")), QStringLiteral("12"));

    RecordingPreferences::answer = QStringLiteral("maybe");
    EXPECT_EQ(errorOf([&] { wrapper.LoadPref(QStringLiteral("x")); }), zyl::err::TypeMismatch);
    RecordingPreferences::answer = 70000;
    EXPECT_EQ(errorOf([&] { wrapper.GetComboBoxListIndex(QStringLiteral("L"), QStringLiteral("v")); }), zyl::err::Overflow);
    RecordingPreferences::answer = zyl::vbNull();
    EXPECT_EQ(errorOf([&] { wrapper.GetProperty(QStringLiteral("x")); }), zyl::err::InvalidUseOfNull);

    try {
        wrapper.LoadPref(QStringLiteral("fail"));
        ADD_FAILURE() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), qint32(0x80040123u));
        EXPECT_EQ(e.description(), QStringLiteral("no such file"));
        EXPECT_EQ(e.source(), QStringLiteral("zylpref"));
    }
    // A member the component does not offer.
    EXPECT_EQ(errorOf([&] { wrapper.CommitPref(); }), zyl::err::MemberNotSupported);
}

TEST(clsPrefWrapper, TheWorkspaceReadsTheWizardPreferenceThroughTheRealComponent) {
    registerZylPrefComponent();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zylpref.xml"));
    zyltest::writeFile(path, zyltest::readFile(kShipped));

    clsPrefWrapper wrapper;
    ASSERT_TRUE(wrapper.LoadPref(path));
    EXPECT_EQ(wrapper.GetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("0"));
    ASSERT_TRUE(wrapper.SetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE"), QStringLiteral("1")));
    ASSERT_TRUE(wrapper.CommitPref());

    clsPrefWrapper second;
    ASSERT_TRUE(second.LoadPref(path));
    EXPECT_EQ(second.GetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("1"));
    EXPECT_EQ(second.GetComboBoxListIndex(QStringLiteral("CMB_PROP_PANE_TIME_UNIT_REF"), QStringLiteral("Mitute(s)")), 1);
    EXPECT_FALSE(second.LoadPref(dir.filePath(QStringLiteral("missing.xml"))));
}

}  // namespace

#include "clsPrefWrapperTest.moc"
