/*
 * Sets or checks a property of the calling object, named in a text of the form Name=Value. Each
 * public operation starts with parse, which splits the text and makes sure there is a caller; the
 * two that set a value then share assign. The outcome is kept in a result word and an error text,
 * which succeed and fail write together so that they always describe the same call.
 */
#include "DemoFunctions.h"

#include "zylfuncdemo.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

namespace zylfuncdemo {

void DemoFunctions::succeed() {
    m_lastResult = QStringLiteral("OK");
    m_lastError.clear();
}

void DemoFunctions::fail(const QString& result, const QString& message) {
    m_lastResult = result;
    m_lastError = message;
}

bool DemoFunctions::parse(const QString& assignment, QString* name, QString* value) {
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    // The first equals sign divides the text, so "Caption=a=b" gives the name Caption and the
    // value "a=b". A sign at position 0 leaves no name and is refused, as is a text without one.
    // The value may be empty and keeps its spaces.
    if (equals <= 0) {
        fail(QStringLiteral("ERROR"), QStringLiteral("Expected Name=Value, not \"%1\".").arg(assignment));
        return false;
    }
    if (!m_caller) {
        fail(QStringLiteral("ERROR"), QStringLiteral("There is no calling object."));
        return false;
    }
    *name = assignment.left(equals).trimmed();
    *value = assignment.mid(equals + 1);
    return true;
}

void DemoFunctions::assign(const QString& name, const QString& value) {
    // An error raised by the property is turned into a recorded result here, so it does not reach
    // whoever called the operation.
    try {
        zyl::SetProperty(m_caller.data(), name, value);
        succeed();
    } catch (const zyl::VbError& error) {
        fail(QStringLiteral("ERROR"), QStringLiteral("Unable to set %1: %2").arg(name, error.description()));
    }
}

void DemoFunctions::SetCallerProperty(const QString& assignment) {
    QString name;
    QString value;
    if (parse(assignment, &name, &value)) assign(name, value);
}

void DemoFunctions::ConfirmCallerProperty(const QString& assignment) {
    QString name;
    QString value;
    if (!parse(assignment, &name, &value)) return;
    const int answer = zyl::MsgBox(QStringLiteral("Set %1 to \"%2\"?").arg(name, value),
                                   zyl::vb::YesNo | zyl::vb::Question, QStringLiteral("zylfuncdemo"));
    if (answer != zyl::vb::Yes) {
        // Declining is recorded under its own word with an empty error text, and the property is
        // left untouched.
        fail(QStringLiteral("CANCELLED"), QString());
        return;
    }
    assign(name, value);
}

void DemoFunctions::CheckCallerProperty(const QString& assignment) {
    QString name;
    QString value;
    if (!parse(assignment, &name, &value)) return;
    try {
        const QString actual = zyl::vbText(zyl::GetProperty(m_caller.data(), name));
        // The property is compared as text, so a number 5 matches "5"; case and spaces count.
        if (actual == value) {
            succeed();
        } else {
            fail(QStringLiteral("MISMATCH"), QStringLiteral("%1 is \"%2\", not \"%3\".").arg(name, actual, value));
        }
    } catch (const zyl::VbError& error) {
        fail(QStringLiteral("ERROR"), QStringLiteral("Unable to read %1: %2").arg(name, error.description()));
    }
}

}  // namespace zylfuncdemo

void registerZylFuncDemoComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncdemo.clsFunctions"),
                           [] { return std::make_shared<zylfuncdemo::DemoFunctions>(); });
}
