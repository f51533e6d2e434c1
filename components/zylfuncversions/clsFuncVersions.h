#pragma once
// The versions function component "zylfuncversions.Iclsfuncversions": the revision
// operations of the objects a workspace (its CallingClass) hands it in its parameters
// ("ARR_OBJ_KEYS" the key field names, "ARR_OBJ_VALUES" a collection of key-value arrays or
// one array, "OBJECT_TYPE", "RESOURCE_OBJ" the shared resources, "MAJOR" "TRUE"/"FALSE").
//
// Each operation sends one request holding one server method per object, MethodID the
// object's first key value followed by its second, through the caller's Host request builder
// and its Comm wrapper. Afterwards:
//   collObjects  one array per object in request order: first key, second key, outcome
//                ("OK", "WARNING", "FAILED", "ERROR"), the messages' descriptions, the first
//                message's data (the failure data the manual check-out reads)
//   result       the whole response text
//   LastResult   "OK" when every object was done, else the first refusal's description
//   LastErrData  the failure data of the first refusal
// A check-in takes, for an object shown in a revision that is not in work (a released structure
// shows the revision that was checked out), the revision in work made from it.
// The operation answers True when at least one object was done, and shows the refusals in
// one box, each text once; a check-out's refusal "E-010108" is left to the caller, which
// offers the manual check-out.

#include "IRes.h"

#include "IHostServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace zylfuncversions {

class clsFuncVersions : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QVariant collObjects READ collObjects)
    Q_PROPERTY(QString result READ result)
    Q_PROPERTY(QString LastResult READ LastResult)
    Q_PROPERTY(QVariant LastErrData READ LastErrData)
public:
    clsFuncVersions() = default;

    QObject* CallingClass() const override { return m_caller.data(); }
    void setCallingClass(QObject* caller) override { m_caller = caller; }
    QVariant collObjects() const { return m_collObjects; }
    QString result() const { return m_result; }
    QString LastResult() const { return m_lastResult; }
    QVariant LastErrData() const { return m_lastErrData; }

    Q_INVOKABLE bool CheckOutObject();
    Q_INVOKABLE bool CheckInObject();
    Q_INVOKABLE bool UndoCheckInObject();
    // The response text is also written into `reply`.
    Q_INVOKABLE bool UndoCheckOutObject(QVariant& reply);
    Q_INVOKABLE bool MakeItemObsolete();
    Q_INVOKABLE bool RestoreItemObsolete();
    // The current object's structure is listed; the user ticks the children checked out
    // with it. False when the user cancels.
    Q_INVOKABLE bool SelectiveCheckOut();
    Q_INVOKABLE bool SelectiveCheckOutMajor();

    struct Target {
        QStringList values;  // key values in key order
    };
    // The objects of the caller's parameters.
    QList<Target> targets(QStringList& keyNames, QString& objectType) const;

private:
    QVariant param(const QString& name) const;
    QObject* requestBuilder() const;
    QObject* comm() const;
    // The resource text of the key filled with `args`; the fallback, filled, when there is none.
    QString resText(const QString& key, const QString& fallback, const QStringList& args = {}) const;
    // Sends the method for each object and reads the outcomes; `quiet` names the message
    // code whose refusals are not shown.
    bool run(const QString& serverMethod, const QString& extraParams, const QList<Target>& objects,
             const QStringList& keyNames, const QString& objectType, const QString& quiet = QString());
    bool selective(bool major);
    // The objects with each revision that is not in work replaced by the revision in work made
    // from it (PREV_REVISION), found with one query per object. An object of which no revision
    // is in work is left out and named in `notInWork`; an object whose revisions cannot be read
    // stays as it is (the server then answers for it).
    QList<Target> revisionsInWork(const QList<Target>& objects, const QStringList& keyNames, const QString& objectType,
                                  QStringList& notInWork) const;

    QPointer<QObject> m_caller;
    QVariant m_collObjects;
    QString m_result;
    QString m_lastResult;
    QVariant m_lastErrData;
    mutable std::shared_ptr<IRes> m_ownResources;
};

}  // namespace zylfuncversions
