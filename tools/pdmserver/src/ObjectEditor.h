#pragma once
// Writing one object: reading the object element of a create or update request, the
// user's right to change it (Rights.h), the rules every written object keeps, the update itself and
// the object reply. "UpdateObj" and "UpdateCollectionObjectsWC" update through it; the
// creating methods ("CreateObj", "CreateTop") and "UpdateTop" use the same reading, right,
// rules and reply.

#include "Methods.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pdm {

// One object as the object element of a request carries it.
struct ObjectInput {
    const TypeDef* type = nullptr;
    QString typeName;   // the type as the request names it (a step kind such as EO_ROUTE_USER_STEP)
    QStringList keys;   // the key values given, in key order, up to the first key not given
    // The other fields given, in request order: field index, value in stored form. Keys
    // and computed fields are not among them; a field given twice counts once, last value.
    QList<QPair<int, QString>> fields;

    ObjKey key() const { return ObjKey{type, keys}; }
};

class ObjectEditor {
public:
    explicit ObjectEditor(MethodContext& ctx) : m_ctx(ctx) {}

    // Reads an object element (IN_OBJECT ...). Its type is the prefix of its field
    // elements ("ITEM.ITEM_NAME"), or its ID when they name none. Refuses, with "ERROR",
    // an unknown type (E-000003-REQ-MISSING_PART), an element that is no field of the type
    // (E-000013-REQ-UNKNOWN_FIELD) and a date or number that cannot be read
    // (E-000006-REQ-BAD_VALUE).
    ObjectInput read(const pugi::xml_node& element);

    // The rules a written object keeps, checked on the fields that change: effectivity
    // from not after thru (E-000603-FRM-INVALID_TIME_RNG), a standard item classified
    // (E-120010-MUST_CLASSIFY_STD_ITEM), and the dependencies of the served definitions
    // (E-080006, with the values in its Data).
    void checkRules(const ObjRow& object, const QSet<int>& changed);

    // "UpdateObj": writes the fields given into the object named by every key; keys never
    // change, fields the server keeps (status, author, locks) only when given unchanged. The
    // object must be one the user may read and change, and the roles of an order (Rights).
    // The object after the update.
    ObjRow update(const ObjectInput& input);

    // Creates the object of a create request ("CreateObj", "CreateTop", "CreateObjAndLink"):
    // keys not given (or blank) assigned (an order "EO-n"; the first key `keyPrefix` and one
    // more than the largest number behind it when a prefix is given; else "A" for a revision
    // and one more than the largest numeric value for any other key), the fields given written,
    // the fields the server keeps set by it (status UNDEFINED, NEW for an order, OPEN for a
    // modification; the day of creation, the author, the current project; `serverFields` on
    // top), an order's route taken from its type's association and copied into its steps.
    // Refuses users, projects, tasks and steps ("FAILED" "E-00080001"), a user without the
    // right (W-002013), a key with a character other than letters, digits, ".", "_" and "-"
    // (E-000018) and keys that exist (E-000402-TRANS-DUPLICATEDKEY); checks the rules of
    // checkRules on every field. The object as stored.
    ObjRow create(const ObjectInput& input, const QString& keyPrefix = QString(),
                  const QHash<QString, QString>& serverFields = {});

    // A key value a request gives a new object (a key of a new object, a copy's new keys, a
    // check-out's new revision), as every path checks it: at most its field's length ("ERROR"
    // "E-000006-REQ-BAD_VALUE") and only letters, digits, ".", "_" and "-" ("FAILED"
    // "E-000018-TRANS-INVLD_IDENT_FLD_VAL", in the class `typeName`). `sentAs` names the value
    // in the sentences when it came in another element than its field (a parameter).
    void checkKeyValue(const TypeDef& type, const QString& key, const QString& value, const QString& typeName,
                       const QString& sentAs = QString());

    // The identifier a new order gets when none is given: "EO-" and one more than the
    // largest number behind that prefix.
    QString nextOrderId();

    // Queries match keys without regard to letter case, so a first key is unique in that
    // way too: "FAILED" "E-000402-TRANS-DUPLICATEDKEY" when the type holds the key in
    // another spelling ("p-1100" while P-1100 exists).
    void requireKeyFreeInAnyCase(const TypeDef& type, const QString& firstKey);

    // The object reply: every field of the type as an element, empty ones too, under the
    // type's name as the request gave it.
    void writeReply(const ObjRow& row, const QString& typeName);
    // A new row checked against every rule of its type and inserted whole.
    void insertChecked(const ObjRow& row);

private:
    void checkEditable(const ObjRow& before, const QList<int>& changed);

    MethodContext& m_ctx;
};

}  // namespace pdm
