#pragma once
// iclsbatchload ("zylbatchload.iclsbatchload"): loads objects from a file of key values.
//
//   ShowMe(type)  asks for a CSV file (UTF-8; "," or ";" between the fields, whichever the
//                 first line uses first; fields may be quoted with '"'), one object per line
//                 with its key values in the type's key order; a first line naming the type's
//                 first key is a heading. Each row is looked up with one "SelkoQuery" by its
//                 keys; the window "frmBatchLoad" lists every row as found, not found, or
//                 refused (a key field missing or empty). OK leaves the objects found in
//                 colValues (each once, in file order); Cancel, a file not chosen or not
//                 readable leave an empty collection.
//   arrKeys       the type's key names ("ITEM.ITEM_KEY", "ITEM.REVISION").
//   colValues     a collection of key-value arrays, always a collection after ShowMe.

#include "Collection.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace zylbatchload {

class iclsbatchload : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant arrKeys READ arrKeys)
    Q_PROPERTY(QVariant colValues READ colValues)
public:
    iclsbatchload() = default;

    QVariant arrKeys() const;
    QVariant colValues() const { return zyl::vbCollection(m_values); }

    Q_INVOKABLE void ShowMe(const QVariant& strObjectType);

    // The rows of a CSV text, one per line (a blank line gives an empty row, so a row's index
    // is its line's): the separator "," or ";" (the first of them in the first line that is
    // not blank; "," when it has neither), fields trimmed and unquoted.
    static QList<QStringList> readRows(const QString& text);

    enum class RowState { Found, NotFound, Refused };
    struct Row {
        int line = 0;  // the line of the file, from 1
        QStringList values;
        RowState state = RowState::NotFound;
    };

private:
    // True when the server holds the object of exactly these key values.
    bool exists(const QString& type, const QStringList& values) const;
    QString res(const char* key, const QVariantList& args = {}) const;

    QStringList m_keys;
    zyl::Collection m_values;
};

}  // namespace zylbatchload
