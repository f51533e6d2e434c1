/*
 * Builds the in-memory model of the object types from one XML file: objects, their fields, their
 * key order and their links to other objects. ObjectDefinitions::read walks the OBJECT elements in
 * document order, uses readFields for the fields of objects and links alike, and fills in defaults
 * for omitted tables and columns. The first broken rule raises an error, so a returned model is
 * complete. Afterwards it is read through const lookups, whose pointers lead into the model and
 * are valid only while its shared pointer is held.
 */
#include "ObjectDefinitions.h"

#include "VbError.h"
#include "xml/Xml.h"

#include <QSet>

namespace zylmetadata2 {

namespace {

// Never returns, which the checks below rely on: the code after each of them assumes that the rule
// holds.
[[noreturn]] void refuseDefinitions(const QString& path, const QString& reason) {
    zyl::vbRaise(zyl::err::UserError,
                 QStringLiteral("Unable to read the object definitions ") + path + QStringLiteral(": ") + reason);
}

// The fields under `owner`/ATTRS/ATTR: each with an ID, unique within its owner.
QVector<FieldDefinition> readFields(const zyl::XmlNode& owner, const QString& ownerId, const QString& path) {
    QVector<FieldDefinition> fields;
    QSet<QString> ids;
    for (const zyl::XmlNode& attrNode : owner.selectNodes(QStringLiteral("ATTRS/ATTR"))) {
        FieldDefinition field;
        field.id = attrNode.getAttribute(QStringLiteral("ID"));
        if (field.id.isEmpty()) refuseDefinitions(path, QStringLiteral("an ATTR of \"") + ownerId + QStringLiteral("\" without ID"));
        if (ids.contains(field.id))
            refuseDefinitions(path, QStringLiteral("the ATTR \"") + field.id + QStringLiteral("\" is defined twice"));
        ids.insert(field.id);
        // Only the exact text "1" makes a field virtual; "true" or an empty attribute leaves it an
        // ordinary field.
        field.isVirtual = attrNode.getAttribute(QStringLiteral("VIRTUAL")) == QLatin1String("1");
        field.type = attrNode.getAttribute(QStringLiteral("TYPE"));
        field.length = attrNode.getAttribute(QStringLiteral("LENGTH"));
        field.label = attrNode.getAttribute(QStringLiteral("LABEL"));
        field.classReference = attrNode.getAttribute(QStringLiteral("CLASS_REFERENCE"));
        field.attrReference = attrNode.getAttribute(QStringLiteral("ATTR_REFERENCE"));
        field.baseUom = attrNode.getAttribute(QStringLiteral("BASE_UOM"));
        field.column = attrNode.getAttribute(QStringLiteral("COLUMN"));
        // The default column is what follows the first dot: "PART.NAME" gives "NAME" and "A.B.C"
        // gives "B.C". Without a dot, indexOf returns -1, so mid(0) takes the whole ID.
        if (field.column.isEmpty()) field.column = field.id.mid(field.id.indexOf(QLatin1Char('.')) + 1);
        const QString key = attrNode.getAttribute(QStringLiteral("KEY"));
        if (!key.isEmpty()) {
            bool ok = false;
            // toInt clears ok for text that is no number or does not fit an int. Zero is refused
            // as well, because 0 marks a field that is not part of the key.
            field.keyPosition = key.toInt(&ok);
            if (!ok || field.keyPosition < 1)
                refuseDefinitions(path, QStringLiteral("the KEY \"") + key + QStringLiteral("\" of \"") + field.id +
                                 QStringLiteral("\" is not a free position from 1"));
        }
        fields.append(field);
    }
    return fields;
}

// Shared by objects and links. IDs are compared case-sensitively, and readFields has made them
// unique, so the first match is the only one.
const FieldDefinition* findField(const QVector<FieldDefinition>& fields, const QString& id) {
    for (const FieldDefinition& field : fields)
        if (field.id == id) return &field;
    return nullptr;
}

}  // namespace

const FieldDefinition* LinkDefinition::field(const QString& fieldId) const { return findField(fields, fieldId); }

const FieldDefinition* ObjectDefinition::field(const QString& fieldId) const { return findField(fields, fieldId); }

const LinkDefinition* ObjectDefinition::link(const QString& linkId) const {
    for (const LinkDefinition& l : links)
        if (l.id == linkId) return &l;
    return nullptr;
}

std::shared_ptr<const ObjectDefinitions> ObjectDefinitions::read(const QString& path) {
    zyl::XmlDocument document;
    // There is no separate test for existence, unlike in the readers of the other metadata files:
    // whatever cannot be loaded raises an error instead of giving an empty model.
    if (!document.loadShared(path)) refuseDefinitions(path, document.parseError());
    const zyl::XmlNode root = document.documentElement();
    if (root.isNull() || root.nodeName() != QLatin1String("OBJECT_DEFINITIONS"))
        refuseDefinitions(path, QStringLiteral("the root element is not OBJECT_DEFINITIONS"));

    auto definitions = std::make_shared<ObjectDefinitions>();
    definitions->m_version = root.getAttribute(QStringLiteral("VERSION"));

    for (const zyl::XmlNode& objectNode : root.selectNodes(QStringLiteral("OBJECT"))) {
        ObjectDefinition object;
        object.id = objectNode.getAttribute(QStringLiteral("ID"));
        if (object.id.isEmpty()) refuseDefinitions(path, QStringLiteral("an OBJECT without ID"));
        if (definitions->m_positions.contains(object.id))
            refuseDefinitions(path, QStringLiteral("the OBJECT \"") + object.id + QStringLiteral("\" is defined twice"));
        object.label = objectNode.getAttribute(QStringLiteral("LABEL"));
        object.table = objectNode.getAttribute(QStringLiteral("TABLE"));
        // An object without TABLE is taken to live in a table named like its ID.
        if (object.table.isEmpty()) object.table = object.id;

        object.fields = readFields(objectNode, object.id, path);
        // Clashing key positions are looked for here and not in readFields, so the check covers an
        // object's own fields but not the fields of its links.
        QHash<int, QString> keysByPosition;
        for (const FieldDefinition& field : object.fields) {
            if (field.keyPosition == 0) continue;
            if (keysByPosition.contains(field.keyPosition))
                refuseDefinitions(path, QStringLiteral("the KEY \"") + QString::number(field.keyPosition) +
                                 QStringLiteral("\" of \"") + field.id + QStringLiteral("\" is not a free position from 1"));
            keysByPosition.insert(field.keyPosition, field.id);
        }
        // The positions are distinct and at least 1, so n of them are gapless exactly when each of
        // 1 to n is present. Keys 1 and 3 give size 2, and position 2 is missing, so the file is
        // refused. The loop also puts the keys in order: with KEY 2 on A and KEY 1 on B, keys
        // becomes B, A. An object without keys skips the loop and is accepted.
        for (int position = 1; position <= keysByPosition.size(); ++position) {
            if (!keysByPosition.contains(position))
                refuseDefinitions(path, QStringLiteral("the keys of \"") + object.id + QStringLiteral("\" are not numbered 1 to ") +
                                 QString::number(keysByPosition.size()));
            object.keys.append(keysByPosition.value(position));
        }

        for (const zyl::XmlNode& linkNode : objectNode.selectNodes(QStringLiteral("LINKS/LINK"))) {
            LinkDefinition link;
            link.id = linkNode.getAttribute(QStringLiteral("ID"));
            if (link.id.isEmpty()) refuseDefinitions(path, QStringLiteral("a LINK of \"") + object.id + QStringLiteral("\" without ID"));
            // Looks only at this object's links read so far, so two objects may use the same link
            // ID.
            if (object.link(link.id))
                refuseDefinitions(path, QStringLiteral("the LINK \"") + link.id + QStringLiteral("\" of \"") + object.id +
                                 QStringLiteral("\" is defined twice"));
            link.kind = linkNode.getAttribute(QStringLiteral("KIND"));
            // The comparison is exact, and a missing KIND is refused too. A new kind has to be
            // added both here and in the message.
            if (link.kind != QLatin1String("CHILD_LINKS") && link.kind != QLatin1String("LOGICAL_LINK") &&
                link.kind != QLatin1String("REFERENCE_LINK"))
                refuseDefinitions(path, QStringLiteral("the KIND \"") + link.kind + QStringLiteral("\" of the LINK \"") + link.id +
                                 QStringLiteral("\" is not CHILD_LINKS, LOGICAL_LINK or REFERENCE_LINK"));
            // Only the presence of the name is checked, not whether such an object is defined. A
            // link may therefore name an object that comes later in the file.
            link.object = linkNode.getAttribute(QStringLiteral("OBJECT"));
            if (link.object.isEmpty())
                refuseDefinitions(path, QStringLiteral("the LINK \"") + link.id + QStringLiteral("\" of \"") + object.id +
                                 QStringLiteral("\" names no OBJECT"));
            link.label = linkNode.getAttribute(QStringLiteral("LABEL"));
            link.table = linkNode.getAttribute(QStringLiteral("TABLE"));
            // A link "USES" without TABLE gets the table "L_USES".
            if (link.table.isEmpty()) link.table = QStringLiteral("L_") + link.id;
            link.fields = readFields(linkNode, link.id, path);
            // The link is moved from here, so nothing after this line may read it.
            object.links.append(std::move(link));
        }

        // Must come before the append: the current size is the index the object is about to get, 0
        // for the first one. It also reads object.id, which the move on the next line may leave
        // empty.
        definitions->m_positions.insert(object.id, definitions->m_objects.size());
        definitions->m_objects.append(std::move(object));
    }
    definitions->m_document = document;
    return definitions;
}

// Positions are stored instead of pointers because a growing vector may move its elements. An
// unknown ID gives null, which callers have to check for.
const ObjectDefinition* ObjectDefinitions::object(const QString& id) const {
    const auto it = m_positions.constFind(id);
    return it == m_positions.constEnd() ? nullptr : &m_objects.at(*it);
}

}  // namespace zylmetadata2
