#pragma once
// clschkrevision ("zylchkrevision.clschkrevision"): checks whether newer revisions of a
// workspace's root objects exist.
//
// The caller sets ObjectType (the roots' type) and colValues (the root list: Count, and Item(i)
// from 1 with the key names in Keys and the values in Values), then calls Show. Show asks the
// server afresh, for each root, for every revision of its first key ("SelkoQuery" with one
// "EQU" condition on the first key field), and shows a modal dialog ("frmChkRevision") with one
// node per root and below it its revisions, newest first; a revision after the root's own is
// marked "newer". The user checks revisions and chooses "Add" (UserAction 1) or "Replace" (2),
// or cancels (0). colSelectedObjects: the checked revisions, one value array per revision in
// the key order of the roots (first key, revision), in the order shown.

#include "Collection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zylchkrevision {

class clschkrevision : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ObjectType MEMBER m_objectType)
    Q_PROPERTY(QObject* colValues READ colValues WRITE setColValues)
    Q_PROPERTY(qint32 UserAction READ UserAction)
    Q_PROPERTY(QVariant colSelectedObjects READ colSelectedObjects)
public:
    static QString progId() { return QStringLiteral("zylchkrevision.clschkrevision"); }

    explicit clschkrevision(QObject* parent = nullptr);

    QObject* colValues() const { return m_roots; }
    void setColValues(QObject* roots) { m_roots = roots; }
    qint32 UserAction() const { return m_action; }
    QVariant colSelectedObjects() const { return zyl::vbCollection(m_selected); }

    Q_INVOKABLE void Show();

    // Every revision the server holds of the object with that first key value, newest first:
    // the values of the key fields of each, in the order of keyNames.
    static QList<QStringList> revisionsOf(const QString& objectType, const QStringList& keyNames,
                                          const QString& firstValue);
    // Whether revision a comes after revision b (longer, else greater).
    static bool isNewer(const QString& a, const QString& b);

private:
    QString m_objectType;
    QObject* m_roots = nullptr;
    qint32 m_action = 0;
    zyl::Collection m_selected;
};

}  // namespace zylchkrevision
