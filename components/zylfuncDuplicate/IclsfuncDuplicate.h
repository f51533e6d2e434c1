#pragma once
// IclsfuncDuplicate ("zylfuncDuplicate.IclsfuncDuplicate"): copies of objects under new keys.
// Each member works on the workspace that set itself as CallingClass (its SpaceObject, Host,
// communication wrapper, Buffer and selection, reached by name). A dialog asks the new key of
// each copy, proposed empty: an empty key is assigned by the server. The copies are made with
// one "CopyObject" per object in one "MultiMethodsRequest" (each its own transaction); the
// members "AsChild" add with each copy a "CreateLink" below the parent row. The copies' key
// values come back in the order of the sources, one array per copy made; the refusals are
// shown together once with the server's texts. True when the server made a copy.
//
//   CopyObject(type, keys, values, copies&)       free copies of the objects of `values`
//                                                 (a collection of key-value arrays).
//   CopyObjectAsChild(type, keys, values, copies&, parentValues)
//                                                 each copy also becomes a line below the
//                                                 workspace's object of `parentValues`.
//   copyItemObjectAsChild(keys, values, copies&, parentValues)
//                                                 the same for items.
//   duplicateObject(copies&)                      copies of the workspace's selected rows.
//
// A line gets the next free multiple of 10 below the parent as its find number and the
// quantity 1.

#include "Collection.h"

#include "IHostServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zylfuncduplicate {

class IclsfuncDuplicate : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QVariant LastResult READ LastResult)
public:
    IclsfuncDuplicate() = default;

    QObject* CallingClass() const override { return m_caller.data(); }
    void setCallingClass(QObject* caller) override { m_caller = caller; }
    QVariant LastResult() const { return m_lastResult; }

    Q_INVOKABLE bool CopyObject(QVariant& strObjectType, QVariant& arrKeys, QVariant& colValues, QVariant& colCopies);
    Q_INVOKABLE bool CopyObjectAsChild(QVariant& strObjectType, QVariant& arrKeys, QVariant& colValues,
                                       QVariant& colCopies, QVariant& arrParentValues);
    Q_INVOKABLE bool copyItemObjectAsChild(QVariant& arrKeys, QVariant& colValues, QVariant& colCopies,
                                           QVariant& arrParentValues);
    Q_INVOKABLE bool duplicateObject(QVariant& colCopies);

    // The next free multiple of 10 after the find numbers given.
    static QString nextFindNumber(const QStringList& used);

private:
    struct Parent {
        bool present = false;
        QString type;
        QStringList keys;
        QStringList values;
    };
    QObject* caller() const;
    QVariant callerValue(const char* name) const;
    QString res(const QString& key, const QVariantList& args = {}) const;
    QString build(const QString& method, const QString& objects, const QString& params = QString());
    struct Outcome {
        QString code;
        QString description;
        QString xml;
    };
    QList<Outcome> send(const QStringList& requests);
    QStringList usedFindNumbers(const Parent& parent, const QString& link);
    QString lineRequest(const Parent& parent, const QString& link, const QString& childType, const QString& childKey,
                        const QString& childKeyName, const QString& findNo);
    // The copies of the sources: the dialog, the requests, the refusals shown; `copies`
    // receives one key-value array per copy made.
    bool copy(const QString& type, const QVariant& keyNames, const QVariant& values, const Parent& parent,
              QVariant& copies);
    Parent parentOf(const QString& type, const QVariant& parentValues) const;

    QPointer<QObject> m_caller;
    QVariant m_lastResult;
};

}  // namespace zylfuncduplicate
