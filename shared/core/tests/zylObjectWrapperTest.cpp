// Lazy creation and initialisation of the object component.
#include "zylObjectWrapper.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "IzylObject.h"
#include "Dialogs.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "VbError.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// The object component as the wrapper uses it: created by identifier, then Init.
class FakeObjectComponent : public QObject, public izylObject {
    Q_OBJECT
    Q_INTERFACES(izylObject)
public:
    // The component is made inside the wrapper by a registered factory, so a test has no instance
    // to ask until the call returns; the records are static, shared by all instances, and have to
    // be cleared before each test.
    static inline QStringList created;   // identifiers, in order of creation
    static inline QStringList initTexts;
    static inline bool failInit = false;

    explicit FakeObjectComponent(const QString& progId) : m_progId(progId) { created.append(progId); }
    // The text is recorded before the suffix is added and before a failure is raised, so a failed
    // Init still counts in initTexts. With "DB=main" the record holds "DB=main" while the caller's
    // string becomes "DB=main (seen)".
    void Init(QString& text) override {
        initTexts.append(text);
        text = text + QStringLiteral(" (seen)");
        if (failInit) zyl::vbRaise(zyl::err::UserError, QStringLiteral("The object store is locked."));
    }
    // On an empty list the index is -1, for which value() returns an empty string instead of
    // asserting.
    QString InitText() const override { return initTexts.value(initTexts.size() - 1); }
    bool Initialized() const override { return !initTexts.isEmpty(); }
    QString ProgID() const override { return m_progId; }

private:
    QString m_progId;
};

class ObjectWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeObjectComponent::created.clear();
        FakeObjectComponent::initTexts.clear();
        FakeObjectComponent::failInit = false;
        // Both identifiers get the same fake, and each factory captures its own id by value; the
        // entry in created therefore tells which identifier the wrapper asked for.
        for (const QString& id : {QStringLiteral("zylObject.izylObject"), QStringLiteral("zylObject1.izylObject")})
            zyl::registerComponent(id, [id] { return std::make_shared<FakeObjectComponent>(id); });
        zyltest::scriptedDialogs().clear();
        // The title becomes the first part of the place in a critical error's details, which a
        // test below compares literally.
        ModGeneral::SetAppTitle(QStringLiteral("Space Component"));
    }
    // The registry and the dialog records outlive the fixture, so both are emptied here for the
    // tests that follow in the same program.
    void TearDown() override {
        zyl::unregisterComponent(QStringLiteral("zylObject.izylObject"));
        zyl::unregisterComponent(QStringLiteral("zylObject1.izylObject"));
        zyltest::scriptedDialogs().clear();
    }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
};

}  // namespace

TEST_F(ObjectWrapperTest, AnEmptyTextCreatesTheFirstComponentOnceAndLaterTextsAreNotUsed) {
    zylObjectWrapper wrapper;
    QString text;
    const std::shared_ptr<QObject> first = wrapper.zylObject(text);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FakeObjectComponent::created, QStringList({"zylObject.izylObject"}));
    // One entry that is an empty text, which differs from an empty list: Init did run, with "".
    EXPECT_EQ(FakeObjectComponent::initTexts, QStringList({""}));
    EXPECT_EQ(text, " (seen)") << "the text is handed to Init by reference";

    QString later = QStringLiteral("DB=other");
    EXPECT_EQ(wrapper.zylObject(later), first);
    EXPECT_EQ(FakeObjectComponent::created.size(), 1);
    EXPECT_EQ(FakeObjectComponent::initTexts.size(), 1);
    // Had Init run again, the fake would have turned this into "DB=other (seen)".
    EXPECT_EQ(later, "DB=other");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ObjectWrapperTest, ATextChoosesTheSecondComponent) {
    zylObjectWrapper wrapper;
    QString text = QStringLiteral("DB=main");
    ASSERT_NE(wrapper.zylObject(text), nullptr);
    EXPECT_EQ(FakeObjectComponent::created, QStringList({"zylObject1.izylObject"}));
    EXPECT_EQ(FakeObjectComponent::initTexts, QStringList({"DB=main"}));
}

// The first call creates the component, fails in Init, shows one box and returns null. The second
// finds the component held and returns it without a further attempt.
TEST_F(ObjectWrapperTest, AFailedInitIsReportedAndTheComponentStaysHeld) {
    FakeObjectComponent::failInit = true;
    zylObjectWrapper wrapper;
    QString text;
    EXPECT_EQ(wrapper.zylObject(text), nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text, "The object store is locked.");
    EXPECT_EQ(boxes().first().icon(), zyl::vb::Exclamation);

    QString again;
    // failInit is still true here, so a second Init would raise again and add a second box; the
    // counts below rule that out.
    const std::shared_ptr<QObject> held = wrapper.zylObject(again);
    EXPECT_NE(held, nullptr);
    EXPECT_EQ(FakeObjectComponent::created.size(), 1) << "no second creation";
    EXPECT_EQ(FakeObjectComponent::initTexts.size(), 1) << "no second Init";
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(ObjectWrapperTest, AComponentThatCannotBeCreatedIsReportedWithThePlace) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("zylObjectWrapper:"));
    // Undoes the registration made by SetUp, so creation itself fails and nothing is held; the
    // details then carry error 429 and the place named by the wrapper.
    zyl::unregisterComponent(QStringLiteral("zylObject.izylObject"));
    zylObjectWrapper wrapper;
    QString text;
    EXPECT_EQ(wrapper.zylObject(text), nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().details.startsWith(
        QStringLiteral("A critical error occurred in: Space Component.zylObjectWrapper:Get  zylObject\r\n\r\n"
                       "Error Number #:429\r\n\r\n")))
        << boxes().first().details.toStdString();
}

// An object registered under the identifier that is no object component: reported as a
// type mismatch, held like one whose Init failed.
TEST_F(ObjectWrapperTest, AnObjectOfAnotherKindIsReportedAndStaysHeld) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("zylObjectWrapper:"));
    // Takes the place of the fake under the same identifier: creation succeeds, but the cast to
    // izylObject gives null, which is raised as error 13.
    zyl::registerComponent(QStringLiteral("zylObject.izylObject"), [] { return std::make_shared<QObject>(); });
    zylObjectWrapper wrapper;
    QString text;
    EXPECT_EQ(wrapper.zylObject(text), nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().details.contains(QStringLiteral("Error Number #:13\r\n"))) << boxes().first().details.toStdString();
    // The plain QObject was stored before the cast was tried, so this call returns it without a
    // new check or box.
    EXPECT_NE(wrapper.zylObject(text), nullptr);
    EXPECT_EQ(boxes().size(), 1);
}

#include "zylObjectWrapperTest.moc"
