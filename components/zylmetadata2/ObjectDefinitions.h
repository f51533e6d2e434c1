#pragma once
// The object definitions document ("objdef.xml"), read and checked as a whole.
// Format: docs/FORMATS.md, section "Object definitions".

#include "xml/XmlDocument.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace zylmetadata2 {

struct FieldDefinition {
    QString id;           // qualified: "ITEM.ITEM_KEY"
    int keyPosition = 0;  // from 1 for a key field, 0 otherwise
    bool isVirtual = false;
    QString type;            // "STRING", "INTEGER", "NUMBER", "DATE"
    QString length;          // "" when not given
    QString label;           // resource key of the caption, "" when not given
    QString classReference;  // value list: the class whose values are offered
    QString attrReference;   // value list: the field of that class
    QString baseUom;         // base unit of a quantity
    QString column;          // the server's column: COLUMN, else the part after the dot
};

struct LinkDefinition {
    QString id;      // "CHILD_LINKS"
    QString kind;    // "CHILD_LINKS", "LOGICAL_LINK", "REFERENCE_LINK"
    QString object;  // the linked object type
    QString label;
    QString table;   // the server's link table: TABLE, else "L_" + id
    QVector<FieldDefinition> fields;
    const FieldDefinition* field(const QString& id) const;
};

struct ObjectDefinition {
    QString id;
    QString label;
    QString table;                    // the server's table: TABLE, else the id
    QVector<FieldDefinition> fields;  // in document order
    QStringList keys;                 // key field names in key order
    QVector<LinkDefinition> links;    // in document order
    const FieldDefinition* field(const QString& id) const;
    const LinkDefinition* link(const QString& id) const;
};

class ObjectDefinitions {
public:
    // Reads and checks the document. Raises zyl::err::UserError
    // "Unable to read the object definitions " + path + ": " + the reason.
    static std::shared_ptr<const ObjectDefinitions> read(const QString& path);

    const QString& version() const { return m_version; }
    // The object type's definition; null when the document does not define it.
    const ObjectDefinition* object(const QString& id) const;
    // The object types in document order.
    const QVector<ObjectDefinition>& objects() const { return m_objects; }
    // The document as read, for XPath questions.
    const zyl::XmlDocument& document() const { return m_document; }

private:
    QString m_version;
    QVector<ObjectDefinition> m_objects;
    QHash<QString, qsizetype> m_positions;  // object id -> position in m_objects
    zyl::XmlDocument m_document;
};

}  // namespace zylmetadata2
