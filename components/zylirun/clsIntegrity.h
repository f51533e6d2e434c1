#pragma once
// clsIntegrity ("zylirun.clsIntegrity"): the integrity check of an object's structure.
//
//   ObjectType, Keys, Values  the object (its type, key names and key values).
//   Show()  reads the whole structure below the object with one tree query (work-in-progress
//           mode; the released one when the object is not in work) and shows the window
//           "frmIntegrity" with the object and one line per finding, each naming its tree
//           row, the parent, the child and the find number:
//             - a line without a quantity (empty, or not a positive number);
//             - an obsolete child below a parent in work (a line whose child has obsolete
//               revisions only: the tree leaves such a line out, so the lines of each parent
//               in work are read too, every revision of their children; the finding names
//               the parent's row);
//             - a child never effective (not in work, and no effective-from date);
//             - the same child twice at one find number of one parent.
//           Without findings the window says so in one line. The window is modal.
//
// The lines of an engineering order are its attachments: they have no find number or
// quantity, so only the status checks apply there.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zylirun {

class clsIntegrity : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ObjectType READ ObjectType WRITE setObjectType)
    Q_PROPERTY(QVariant Keys READ Keys WRITE setKeys)
    Q_PROPERTY(QVariant Values READ Values WRITE setValues)
public:
    clsIntegrity() = default;

    QString ObjectType() const { return m_objectType; }
    void setObjectType(const QString& type) { m_objectType = type; }
    QVariant Keys() const { return m_keys; }
    void setKeys(const QVariant& keys) { m_keys = keys; }
    QVariant Values() const { return m_values; }
    void setValues(const QVariant& values) { m_values = values; }

    Q_INVOKABLE void Show();

    enum class Kind { NoQuantity, ObsoleteChild, NeverEffective, SameChildTwice };
    struct TreeRow {
        int level = 0;
        QString type;
        QStringList keys;  // the row's key values
        QString status;
        QString effectiveFrom;
        QString findNo;
        QString quantity;
        // The lines of this row (a parent in work) whose child has no revision but obsolete
        // ones: the tree leaves them out. Each the child's label and the find number.
        QList<QPair<QString, QString>> obsoleteLines;
    };
    struct Finding {
        int row = 0;  // the tree row, from 1 (the object itself is row 1)
        Kind kind = Kind::NoQuantity;
        QString parent;
        QString child;
        QString findNo;
    };
    // The findings of a tree in pre-order (level 0 the object); `lines` false for a tree whose
    // rows below the object are no structure lines (an order's attachments).
    static QList<Finding> findings(const QList<TreeRow>& rows, bool lines);

private:
    QList<TreeRow> readTree(QString& error) const;
    // The lines of a parent in work whose child has obsolete revisions only.
    QList<QPair<QString, QString>> obsoleteLinesOf(const TreeRow& parent) const;

    QString m_objectType;
    QVariant m_keys;
    QVariant m_values;
};

}  // namespace zylirun
