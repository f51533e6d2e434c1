#pragma once
// The demonstration function component "zylfuncdemo.clsFunctions": a function plug-in as
// action tables name them ("DllAction", "ExeAction"), working on the object that runs the
// action (its CallingClass) through that object's properties.
//
// Members a dispatcher relies on: CallingClass (set before the method runs), the method,
// LastResult ("OK" on success) and lastError (a text for the user, or "").
// Methods (their one parameter is the action table's parameter text):
//   SetCallerProperty("Name=Value")     sets the calling object's property Name to Value
//   ConfirmCallerProperty("Name=Value") asks the user first; "No" ends with LastResult
//                                       "CANCELLED" and no message
//   CheckCallerProperty("Name=Value")   "OK" when the property has that value, else
//                                       "MISMATCH" with a message
// A method that cannot do its work ends with LastResult "ERROR" and the reason in lastError.

#include "IHostServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zylfuncdemo {

class DemoFunctions : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastResult READ LastResult)
    Q_PROPERTY(QString lastError READ lastError)
public:
    DemoFunctions() = default;

    QObject* CallingClass() const override { return m_caller.data(); }
    void setCallingClass(QObject* caller) override { m_caller = caller; }
    QString LastResult() const { return m_lastResult; }
    QString lastError() const { return m_lastError; }

    Q_INVOKABLE void SetCallerProperty(const QString& assignment);
    Q_INVOKABLE void ConfirmCallerProperty(const QString& assignment);
    Q_INVOKABLE void CheckCallerProperty(const QString& assignment);

private:
    // Splits "Name=Value"; false (with the result set to "ERROR") when it cannot.
    bool parse(const QString& assignment, QString* name, QString* value);
    void assign(const QString& name, const QString& value);
    void succeed();
    void fail(const QString& result, const QString& message);

    QPointer<QObject> m_caller;
    QString m_lastResult;
    QString m_lastError;
};

}  // namespace zylfuncdemo
