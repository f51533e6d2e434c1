// The preferences wrapper over "zylpref.iclsPreferences": the real component for what
// callers do, a recording component for what the wrapper itself promises (one instance,
// arguments passed unchanged and as copies, errors passed on).
#include "clsPrefWrapper.h"

#include "Preferences.h"
#include "zylpref.h"

#include "Automation.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using zyltest::errorOf;

namespace {

// The folder macro must expand to a string literal, since it is joined to the rest of the path at
// compile time. The file is only read; the test that changes settings works on a copy.
const QString kShipped = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/settings/zylpref.xml");

// A preferences component that records the calls the tests make and answers what the test
// planned; it changes the control reference it gets, as a component may. The members the
// tests do not record are the real component's.
class RecordingPreferences : public zylpref::Preferences {
    Q_OBJECT
public:
    // Counts constructions, which tells a wrapper that keeps its component from one that makes a
    // new one for each call.
    static inline int created = 0;
    static inline QStringList calls;
    // One planned value for all members; each converts it to its own return type, so 1 serves as
    // true for a Boolean member and 3 as an index. The test sets it before the call.
    static inline QVariant answer;

    RecordingPreferences() { ++created; }

    QString GetProperty(const QString& path) override {
        calls << QStringLiteral("GetProperty(%1)").arg(path);
        return answer.toString();
    }
    bool LoadPref(const QString& path) override {
        calls << QStringLiteral("LoadPref(%1)").arg(path);
        // The path "fail" raises an error after the call has been recorded. The number does not
        // fit a positive 32-bit integer, so it is cast and becomes negative; the test has to
        // compare with the same cast.
        if (path == QLatin1String("fail")) zyl::vbRaise(qint32(0x80040123u), QStringLiteral("no such file"), QStringLiteral("zylpref"));
        return answer.toBool();
    }
    qint16 GetComboBoxListIndex(const QString& name, const QString& value) override {
        calls << QStringLiteral("GetComboBoxListIndex(%1,%2)").arg(name, value);
        return qint16(answer.toInt());
    }
    bool AddComboBoxItem(const QString& a, const QString& b, const QString& c) override {
        calls << QStringLiteral("AddComboBoxItem(%1,%2,%3)").arg(a, b, c);
        return answer.toBool();
    }
    void SetComboboxItems(QObject*& control, const QString& name) override {
        // The name must be taken before the reference is cleared on the next line; a null control
        // is recorded as "-".
        calls << QStringLiteral("SetComboboxItems(%1,%2)").arg(control ? control->objectName() : QStringLiteral("-"), name);
        control = nullptr;
    }
    bool ShowClientPrefForm(bool a, const QString& path, bool b) override {
        calls << QStringLiteral("ShowClientPrefForm(%1,%2,%3)").arg(a).arg(path).arg(b);
        return answer.toBool();
    }
    QString ShowFormLocations(const QString& a, const QString& b) override {
        calls << QStringLiteral("ShowFormLocations(%1,%2)").arg(a, b);
        return answer.toString();
    }
    // The three setters read the object's name without a null check, so the tests must pass real
    // objects.
    void setOutResource(QObject* o) override { calls << QStringLiteral("OutResource=%1").arg(o->objectName()); }
    void setClientPrefResource(QObject* o) override { calls << QStringLiteral("ClientPrefResource=%1").arg(o->objectName()); }
    void setHost(QObject* o) override { calls << QStringLiteral("Host=%1").arg(o->objectName()); }
};


// Counter, call list and answer are static and would carry over from test to test, so SetUp resets
// them before it registers the recording component. TearDown puts the real component back, also
// after a test that removed the entry or registered something else.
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
        // The component exists as soon as the wrapper does, before any member is called.
        EXPECT_EQ(RecordingPreferences::created, 1);
        RecordingPreferences::answer = true;
        wrapper.LoadPref(QStringLiteral("a"));
        wrapper.LoadPref(QStringLiteral("b"));
        // Still 1 after two calls: both went to the same instance.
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
    // The component sets its control reference to null, yet the caller's pointer still leads to
    // the combo box, so the wrapper handed over a copy of the pointer.
    EXPECT_EQ(control, &combo);

    // An integer on purpose: as a Boolean answer it becomes true.
    RecordingPreferences::answer = 1;
    bool first = true, second = false;
    EXPECT_TRUE(wrapper.ShowClientPrefForm(first, QStringLiteral("/cfg/clientconfig.xml"), second));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    wrapper.AddComboBoxItem(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"));
    RecordingPreferences::answer = QStringLiteral("/picked/");
    EXPECT_EQ(wrapper.ShowFormLocations(QStringLiteral("GET_FILE"), QStringLiteral("GetLocationNotExist")), QStringLiteral("/picked/"));

    // Checks the order of the calls as well as their arguments. Booleans are written as 1 and 0,
    // so true and false around the path appear as "1,/cfg/clientconfig.xml,0".
    EXPECT_EQ(RecordingPreferences::calls,
              (QStringList{"GetProperty(TXT_WORK_DIR_GET /@CAPTION)", "SetComboboxItems(cmbUnit,CMB_PROP_PANE_TIME_UNIT_REF)",
                           "ShowClientPrefForm(1,/cfg/clientconfig.xml,0)", "AddComboBoxItem(one,two,three)",
                           "ShowFormLocations(GET_FILE,GetLocationNotExist)"}));
}

// The same object is given to two settings, so the records tell them apart by the setting's name,
// and the object's name proves which object arrived.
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

TEST_F(clsPrefWrapperTest, AnswersComeBackAndErrorsArePassedOn) {
    clsPrefWrapper wrapper;
    RecordingPreferences::answer = true;
    EXPECT_TRUE(wrapper.LoadPref(QStringLiteral("x")));
    RecordingPreferences::answer = 3;
    // The same variant mechanism serves three return types in this test: true as a Boolean, 3 as
    // an index, "12" as text.
    EXPECT_EQ(wrapper.GetComboBoxListIndex(QStringLiteral("L"), QStringLiteral("v")), 3);
    RecordingPreferences::answer = QStringLiteral("12");
    EXPECT_EQ(wrapper.GetProperty(QStringLiteral("UPDOWN_CHECK_OUT_LEVELS /@VALUE")), QStringLiteral("12"));

    // Caught here directly because errorOf yields only the number, while description and source
    // must come through unchanged too.
    try {
        wrapper.LoadPref(QStringLiteral("fail"));
        ADD_FAILURE() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), qint32(0x80040123u));
        EXPECT_EQ(e.description(), QStringLiteral("no such file"));
        EXPECT_EQ(e.source(), QStringLiteral("zylpref"));
    }
    // An object under the identifier that is no preferences component.
    zyl::registerComponent(clsPrefWrapper::progId(), [] { return std::make_shared<QObject>(); });
    // The wrapper checks the type of what it is given while it is being constructed, so a wrong
    // registration shows up there and not at the first call.
    EXPECT_EQ(errorOf([] { clsPrefWrapper other; }), zyl::err::TypeMismatch);
}

// Follows a setting through the real component: load, read, change, commit, then load again with a
// second wrapper. It does not use the fixture and registers the component itself.
TEST(clsPrefWrapper, TheWorkspaceReadsTheWizardPreferenceThroughTheRealComponent) {
    registerZylPrefComponent();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zylpref.xml"));
    // Works on a copy, because CommitPref writes to the loaded file and would otherwise change the
    // shipped settings.
    zyltest::writeFile(path, zyltest::readFile(kShipped));

    clsPrefWrapper wrapper;
    ASSERT_TRUE(wrapper.LoadPref(path));
    // The starting value comes from the shipped file, so a new default there needs a change here.
    EXPECT_EQ(wrapper.GetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("0"));
    ASSERT_TRUE(wrapper.SetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE"), QStringLiteral("1")));
    ASSERT_TRUE(wrapper.CommitPref());

    // A second wrapper has its own component and must read the file, so the "1" it finds was
    // really saved and not just held in memory by the first.
    clsPrefWrapper second;
    ASSERT_TRUE(second.LoadPref(path));
    EXPECT_EQ(second.GetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("1"));
    // The value has to be spelled exactly as in the shipped list, where it has index 1.
    EXPECT_EQ(second.GetComboBoxListIndex(QStringLiteral("CMB_PROP_PANE_TIME_UNIT_REF"), QStringLiteral("Mitute(s)")), 1);
    // A missing file is reported by the return value and not by an error.
    EXPECT_FALSE(second.LoadPref(dir.filePath(QStringLiteral("missing.xml"))));
}

}  // namespace

#include "clsPrefWrapperTest.moc"
