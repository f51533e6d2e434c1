// The list-dialog wrapper: one component per wrapper, its members called through its interface with
// copies of the arguments, the fourth Show argument passed on as omitted when left out.
// (The real list dialog, sending its request to a loopback server, is tested with the
// component in components/zyllistdlgs.)
#include "clsListDlgsWrapper.h"

#include "IListForm.h"

#include "zyllistdlgs.h"

#include "Automation.h"
#include "Variant.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"

using zyltest::errorOf;

namespace {

// Checks that clsListDlgsWrapper passes its callers' orders on to the component registered under
// its progId. The fixture registers a factory for RecordingListForm, and the wrapper creates the
// instance itself, so the tests reach it through static members: they set its answer or rows
// beforehand and read its call log afterwards. SetUp resets these statics before every test, and
// TearDown calls registerZylListDlgsComponent so that the recording factory does not outlive the
// test.
class RecordingListForm : public QObject, public clsListForm {
    Q_OBJECT
    Q_INTERFACES(clsListForm)
public:
    // Counts constructions: a wrapper that made a new component for a later call would push this
    // above 1.
    static inline int created = 0;
    static inline QStringList calls;
    static inline bool answer = true;
    static inline QVariant chosen;

    RecordingListForm() { ++created; }

    bool Show(const QString& request, const QString& type, const QString& fields, const QVariant& fourth) override {
        // An omitted fourth argument is logged as <missing>, which keeps it apart from an empty
        // string that was really passed.
        calls << QStringLiteral("Show(%1,%2,%3,%4)")
                     .arg(request, type, fields, zyl::IsMissing(fourth) ? QStringLiteral("<missing>") : zyl::vbText(fourth));
        // The call is logged before the error is raised, so a failing Show still leaves its entry.
        if (type == QLatin1String("FAIL")) zyl::vbRaise(zyl::err::UserError, QStringLiteral(" Can not load file :x"));
        return answer;
    }
    void Init(const QString& resources, const QString& uiDef) override {
        calls << QStringLiteral("Init(%1,%2)").arg(resources, uiDef);
    }
    QVariant arrSelected() const override { return chosen; }
    bool WithChecked() const override { return false; }
    // The bool is formatted as a number, hence WithChecked=1 in the expected log.
    void setWithChecked(bool b) override { calls << QStringLiteral("WithChecked=%1").arg(b); }
    QString Caption() const override { return QString(); }
    void setCaption(const QString& c) override { calls << QStringLiteral("Caption=%1").arg(c); }
};


class clsListDlgsWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingListForm::created = 0;
        RecordingListForm::calls.clear();
        RecordingListForm::answer = true;
        RecordingListForm::chosen = QVariant();
        // Registered anew for every test, because the last test removes and replaces the
        // registration.
        zyl::registerComponent(clsListDlgsWrapper::progId(), [] { return std::make_shared<RecordingListForm>(); });
    }
    void TearDown() override { registerZylListDlgsComponent(); }
};

TEST_F(clsListDlgsWrapperTest, TheCallersOrderReachesOneComponent) {
    clsListDlgsWrapper wrapper;
    wrapper.Init(QStringLiteral("/dl/zylres.xml"), QStringLiteral("/dl/ui_def.xml"));
    wrapper.setCaption(QStringLiteral("Projects"));
    wrapper.setWithChecked(true);
    // A named variable rather than a temporary, so that the test can see whether Show changed the
    // caller's text.
    QString request = QStringLiteral("<Request/>");
    EXPECT_TRUE(wrapper.Show(request, QStringLiteral("PROJECT"), QStringLiteral("PROJECT.PROJECT_ID,PROJECT.PROJECT_NAME")));
    EXPECT_EQ(request, QStringLiteral("<Request/>"));
    EXPECT_TRUE(wrapper.Show(request, QStringLiteral("USERS"), QStringLiteral("USERS.USER_NAME"), QStringLiteral("anna")));
    EXPECT_EQ(RecordingListForm::created, 1);
    // The comma inside PROJECT.PROJECT_ID,PROJECT.PROJECT_NAME belongs to the third argument; the
    // entry still stands for four arguments.
    EXPECT_EQ(RecordingListForm::calls,
              (QStringList{"Init(/dl/zylres.xml,/dl/ui_def.xml)", "Caption=Projects", "WithChecked=1",
                           "Show(<Request/>,PROJECT,PROJECT.PROJECT_ID,PROJECT.PROJECT_NAME,<missing>)",
                           "Show(<Request/>,USERS,USERS.USER_NAME,anna)"}));
}

TEST_F(clsListDlgsWrapperTest, TheChosenRowsComeFromRowOne) {
    // Bounds are rows 0 to 2 and columns 0 to 1. Row 0 stays unset, so the two chosen rows sit at
    // 1 and 2 and the upper bound of dimension 1 is 2, not 1.
    zyl::VbArray rows = zyl::VbArray::make2(0, 2, 0, 1);
    rows.set(1, 0, QStringLiteral("P100"));
    rows.set(2, 0, QStringLiteral("P200"));
    RecordingListForm::chosen = zyl::vbArray(rows);
    clsListDlgsWrapper wrapper;
    ASSERT_TRUE(wrapper.Show(QString(), QStringLiteral("PROJECT"), QStringLiteral("PROJECT.PROJECT_ID")));
    const QVariant selected = wrapper.arrSelected();
    ASSERT_TRUE(zyl::IsArray(selected));
    EXPECT_EQ(zyl::vbText(zyl::toArray(selected).at(1, 0)), QStringLiteral("P100"));
    EXPECT_EQ(zyl::UBound(selected, 1), 2);
}

TEST_F(clsListDlgsWrapperTest, ErrorsAndCreationFailuresReachTheCaller) {
    clsListDlgsWrapper wrapper;
    EXPECT_EQ(errorOf([&] { wrapper.Show(QString(), QStringLiteral("FAIL"), QString()); }), zyl::err::UserError);
    // The wrapper above already has its component. A new one must look up the progId in its
    // constructor, so the error comes from the declaration alone.
    zyl::unregisterComponent(clsListDlgsWrapper::progId());
    EXPECT_EQ(errorOf([] { clsListDlgsWrapper other; }), zyl::err::CannotCreateObject);
    // Creation succeeds here, but a plain QObject does not implement clsListForm, which gives a
    // different error from a missing registration.
    zyl::registerComponent(clsListDlgsWrapper::progId(), [] { return std::make_shared<QObject>(); });
    EXPECT_EQ(errorOf([] { clsListDlgsWrapper other; }), zyl::err::TypeMismatch) << "an object that is no list form";
}

}  // namespace

#include "clsListDlgsWrapperTest.moc"
#include "TestSupport.h"
