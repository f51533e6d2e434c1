// The demonstration function component, working on its calling object.
#include "DemoFunctions.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"

#include <gtest/gtest.h>

namespace {

// The calling object of the cases. Status is bound straight to the member, so a write through the
// property system can be read from status.
class Caller : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Status MEMBER status)
public:
    QString status = QStringLiteral("UNDEFINED");
};

// Each method's results: LastResult, lastError and what the calling object holds after.
TEST(DemoFunctions, WorkOnTheCallingObject) {
    zyltest::ScriptedDialogsScope dialogs;
    // A null lastError means that a text is expected but its wording is left open, as for the
    // unknown property Colour; "" means that there must be no message.
    const struct {
        const char* method;
        const char* parameter;
        int answer;  // the user's answer to a question (ConfirmCallerProperty)
        const char* lastResult;
        const char* lastError;
        const char* statusAfter;
    } cases[] = {
        {"SetCallerProperty", "Status=RELEASED", 0, "OK", "", "RELEASED"},
        {"SetCallerProperty", "Status", 0, "ERROR", "Expected Name=Value, not \"Status\".", "UNDEFINED"},
        {"SetCallerProperty", "Colour=red", 0, "ERROR", nullptr, "UNDEFINED"},
        {"CheckCallerProperty", "Status=UNDEFINED", 0, "OK", "", "UNDEFINED"},
        {"CheckCallerProperty", "Status=RELEASED", 0, "MISMATCH", "Status is \"UNDEFINED\", not \"RELEASED\".",
         "UNDEFINED"},
        {"ConfirmCallerProperty", "Status=OBSOLETE", zyl::vb::Yes, "OK", "", "OBSOLETE"},
        {"ConfirmCallerProperty", "Status=OBSOLETE", zyl::vb::No, "CANCELLED", "", "UNDEFINED"},
    };
    // Caller and functions are new for each row, so Status starts as UNDEFINED again and no result
    // carries over.
    for (const auto& c : cases) {
        Caller caller;
        zylfuncdemo::DemoFunctions functions;
        // Property and method are reached by name, as a dispatcher does it, so the test also
        // covers their Qt declarations.
        zyl::SetProperty(&functions, QStringLiteral("CallingClass"), zyl::vbObject(&caller));
        // A row with 0 plans no button, as it should ask nothing.
        if (c.answer) zyltest::scriptedDialogs().planButton(c.answer);
        zyl::CallByName(&functions, QString::fromLatin1(c.method), QVariantList{QString::fromLatin1(c.parameter)});
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(&functions, QStringLiteral("LastResult"))), c.lastResult)
            << c.method << " " << c.parameter;
        const QString lastError = zyl::vbText(zyl::GetProperty(&functions, QStringLiteral("lastError")));
        if (c.lastError) {
            EXPECT_EQ(lastError, c.lastError) << c.method;
        } else {
            EXPECT_FALSE(lastError.isEmpty()) << c.method;
        }
        EXPECT_EQ(caller.status, c.statusAfter) << c.method << " " << c.parameter;
    }
    const auto& boxes = zyltest::scriptedDialogs().records();
    // Only the two ConfirmCallerProperty rows may open a box. The check is an ASSERT because
    // boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, "Set Status to \"OBSOLETE\"?");

    // Without CallingClass the method must end in an error instead of using a null object.
    zylfuncdemo::DemoFunctions alone;
    alone.SetCallerProperty(QStringLiteral("Status=X"));
    EXPECT_EQ(alone.LastResult(), "ERROR") << "no calling object";
}

}  // namespace

#include "DemoFunctionsTest.moc"
