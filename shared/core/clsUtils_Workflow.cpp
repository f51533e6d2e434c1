// The fragments of the requests that act on an engineering order (EO), its
// route and steps, the tasks of its users, and objects attached to it. These
// objects fragments quote their attributes with apostrophes (ID='EO'); an object type
// placed there is escaped as every value is (xmlEncode escapes both quote characters).

#include "clsUtils.h"
#include "clsUtils_p.h"

#include "xml/XmlText.h"

using clsUtilsDetail::paramItem;

using zyl::VbArray;
using clsUtilsDetail::enc;
using clsUtilsDetail::appendElement;

namespace {

// The two key elements of an object identified by two key fields: entries 0 and 1
// of the name and value lists (further entries are not read; fewer fail with 9).
QString twoKeys(const QVariant& keyNames, const QVariant& keyValues) {
    // The lists are matched by index: name 0 goes with value 0, name 1 with value 1. Names become
    // tags as they are and values are escaped. An object with a single key cannot be expressed
    // this way, as both entries are read unconditionally.
    const VbArray names = zyl::toArray(keyNames);
    const VbArray values = zyl::toArray(keyValues);
    QString out;
    for (int i = 0; i <= 1; ++i) appendElement(out, zyl::vbText(names.at(i)), enc(values.at(i)));
    return out;
}

// `<IN_OBJECT ID='EO'><EO.EO_ID>{eo}</EO.EO_ID><EO.ROUTE_ID>{route}</EO.ROUTE_ID></IN_OBJECT>`.
QString eoBlock(const QVariant& eoId, const QVariant& routeId) {
    // The compact form, with no blanks between the keys and no OBJECTS around it, so that callers
    // can place further objects next to it. spacedEoObjects gives the complete fragment instead.
    return QLatin1String("<IN_OBJECT ID='EO'><EO.EO_ID>") + enc(eoId) + QLatin1String("</EO.EO_ID><EO.ROUTE_ID>") +
           enc(routeId) + QLatin1String("</EO.ROUTE_ID></IN_OBJECT>");
}

// The EO with one blank after each closing key tag, as the complete, suspend,
// resume and date requests carry it.
QString spacedEoObjects(const QString& eoId, const QString& routeId) {
    return QLatin1String("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(eoId) +
           QLatin1String("</EO.EO_ID> <EO.ROUTE_ID>") + zyl::xmlEncode(routeId) +
           QLatin1String("</EO.ROUTE_ID> </IN_OBJECT></OBJECTS>");
}


// The object block and one step block per route step of "CONST_ATTRS" (from index 1).
QString stepsObjects(const zyl::Collection& params, const QVariant& keyValues, const VbArray& steps,
                     const QVariant& keyNames, const QString& objectType) {
    // The object comes first and without a number, leaving the numbers from 1 upwards to the
    // steps. Attach and detach share this text and differ only in where the key values come from.
    QString out = QLatin1String("<OBJECTS><IN_OBJECT ID='") + zyl::xmlEncode(objectType) + QLatin1String("'>") +
                  twoKeys(keyNames, keyValues) + QLatin1String("</IN_OBJECT>");
    const int upper = steps.ubound();
    // Entry 0 of the list is not read. With an upper bound of 2 the entries 1 and 2 become
    // IN_OBJECT1 and IN_OBJECT2; with an upper bound of 0 the fragment holds just the object
    // block.
    for (int n = 1; n <= upper; ++n) {
        const QString number = QString::number(n);
        // Every step repeats the same EO and route and differs only in its step id. Both are
        // looked up inside the loop, so their keys are required only if there is at least one
        // step.
        out += QLatin1String("<IN_OBJECT") + number +
               QLatin1String("  ID='EO_ROUTE_STEP' TYPE='IN_OBJECTS'><EO_ROUTE_STEP.EO_ID>") + enc(paramItem(params, "EO_ID")) +
               QLatin1String("</EO_ROUTE_STEP.EO_ID><EO_ROUTE_STEP.ROUTE_ID>") + enc(paramItem(params, "ROUTE_ID")) +
               QLatin1String("</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>") + enc(steps.at(n)) +
               QLatin1String("</EO_ROUTE_STEP.STEP_ID></IN_OBJECT") + number + QLatin1Char('>');
    }
    out += QLatin1String("</OBJECTS>");
    return out;
}

}  // namespace

// Delivers two results: the objects fragment as the return value and the parameters fragment
// through params. The second is overwritten on success even without a reason, so text left in it
// from an earlier request does not get sent along.
QString clsUtils::getCompleteEORequest(const QString& eoId, const QString& routeId, const QString& activityDescription,
                                       QString& params) {
    return labelled("getCompleteEORequest", [&]() -> QString {
        // Built before params is touched, so a failure here leaves the caller's params as it was.
        // Trimming below only decides whether there is a reason at all: " late " is sent with its
        // blanks, while three blanks count as no reason and give an empty params.
        const QString objects = spacedEoObjects(eoId, routeId);
        // The reason the user typed is written as given, blanks included, escaped.
        params = zyl::Trim(activityDescription).isEmpty()
                     ? QString()
                     : QLatin1String("<PARAMS><ACTIVITY_DESCRIPTION>") + zyl::xmlEncode(activityDescription) +
                           QLatin1String("</ACTIVITY_DESCRIPTION></PARAMS>");
        return objects;
    });
}

QString clsUtils::getEORequestWithDates(const QString& eoId, const QString& routeId, const QString& oldDate,
                                        const QString& newDate, QString& params) {
    return labelled("getEORequestWithDates", [&]() -> QString {
        const QString objects = spacedEoObjects(eoId, routeId);
        // The dates pass through as text, with no parsing and no comparison, so the caller must
        // supply them in the form the server expects. ITEMS and DOCS are fixed to TRUE; a caller
        // has no way to leave either out.
        params = QLatin1String("<PARAMS><OLD_DATE>") + zyl::xmlEncode(oldDate) + QLatin1String("</OLD_DATE><NEW_DATE>") +
                 zyl::xmlEncode(newDate) + QLatin1String("</NEW_DATE><ITEMS>TRUE</ITEMS><DOCS>TRUE</DOCS></PARAMS>");
        return objects;
    });
}

// A task is identified by three keys, the EO, the route and the step, each followed by one blank
// as in spacedEoObjects. Nothing is checked here: an empty argument becomes an empty element.
QString clsUtils::getCompleteUserTaskRequest(const QString& eoId, const QString& routeId, const QString& stepId) {
    return labelled("getCompleteUserTaskRequest", [&]() -> QString {
        return QLatin1String("<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>") + zyl::xmlEncode(eoId) +
               QLatin1String("</EO_USER_TASK.EO_ID> <EO_USER_TASK.ROUTE_ID>") + zyl::xmlEncode(routeId) +
               QLatin1String("</EO_USER_TASK.ROUTE_ID> <EO_USER_TASK.STEP_ID>") + zyl::xmlEncode(stepId) +
               QLatin1String("</EO_USER_TASK.STEP_ID> </IN_OBJECT></OBJECTS>");
    });
}

// Traps nothing: a missing key reaches the caller unchanged.
QString clsUtils::getEOStepKeysXml(const zyl::Collection& params) {
    // The type decides which other keys are needed: "EO" takes two, the step types take three. Any
    // other text, including the same name in another case, reads no further key and yields an
    // OBJECTS element with nothing in it.
    const QString type = zyl::vbText(paramItem(params, "OBJECT_TYPE"));
    QString block;
    if (type == QLatin1String("EO")) {
        const QVariant eoId = paramItem(params, "EO_ID");
        const QVariant routeId = paramItem(params, "ROUTE_ID");
        block = QLatin1String("<IN_OBJECT ID='EO' TYPE='IN_OBJECTS'><EO.EO_ID>") + enc(eoId) +
                QLatin1String("</EO.EO_ID><EO.ROUTE_ID>") + enc(routeId) + QLatin1String("</EO.ROUTE_ID></IN_OBJECT>");
    } else if (type == QLatin1String("EO_ROUTE_USER_STEP") || type == QLatin1String("EO_ROUTE_GROUP_STEP")) {
        const QVariant eoId = paramItem(params, "EO_ID");
        const QVariant routeId = paramItem(params, "ROUTE_ID");
        const QVariant stepId = paramItem(params, "STEP_ID");
        // The type goes in unescaped, and as a prefix of tag names below, because the comparison
        // above has already narrowed it to two fixed names. Here a group step keeps its own name
        // throughout, unlike in getSetEscalationEventsMethodXml, which writes the identifiers of
        // the user step.
        block = QLatin1String("<IN_OBJECT ID='") + type + QLatin1String("' TYPE='IN_OBJECTS'>");
        appendElement(block, type + QLatin1String(".EO_ID"), enc(eoId));
        appendElement(block, type + QLatin1String(".ROUTE_ID"), enc(routeId));
        appendElement(block, type + QLatin1String(".STEP_ID"), enc(stepId));
        block += QLatin1String("</IN_OBJECT>");
    }
    return QLatin1String("<OBJECTS>") + block + QLatin1String("</OBJECTS>");
}

// Describes the new EO and its link in a single request. The EO has no id yet, so the numbered EO
// elements are empty and only mark its place, while the existing object is named by its two keys.
QString clsUtils::getObjectsXmlForCreateEOAndLink(const QString& objectType, const QVariant& keyNames,
                                                  const QVariant& keyValues, const QVariant& eoAttrs) {
    return labelled("getObjectsXmlForCreateEOAndLink", [&]() -> QString {
        // Written as IN_OBJECT without a number; this is the element that carries the attributes
        // of the EO to be created.
        const QString attributes = getObjectFromArrAsXml(QStringLiteral("EO"), eoAttrs, QStringLiteral("IN_OBJECT"));
        const QString keys = twoKeys(keyNames, keyValues);
        // The same object twice, as IN_OBJECT2 and IN_OBJECT4.
        const QString type = zyl::xmlEncode(objectType);
        // The numbers run from 1 to 5 and alternate: the EO at 1, 3 and 5, the object at 2 and 4.
        // They are part of the literals, so inserting another element means renumbering those
        // after it by hand. The key text is built once and used at both places, which keeps the
        // two copies identical.
        return QLatin1String("<OBJECTS>") + attributes + QLatin1String("<IN_OBJECT1 ID='EO'/><IN_OBJECT2 ID='") +
               type + QLatin1String("'>") + keys + QLatin1String("</IN_OBJECT2><IN_OBJECT3 ID='EO'/><IN_OBJECT4 ID='") +
               type + QLatin1String("'>") + keys + QLatin1String("</IN_OBJECT4><IN_OBJECT5 ID='EO'/></OBJECTS>");
    });
}

// The EO stands first without a number and the object follows as IN_OBJECT1. All five keys are
// read before any text is put together, so a missing one fails the call as a whole.
QString clsUtils::getObjectsXmlForEOAndObject(const zyl::Collection& params) {
    return labelled("getObjectsXmlForEOAndObject", [&]() -> QString {
        const QVariant keyNames = paramItem(params, "KEYS");
        const QVariant keyValues = paramItem(params, "VALUES");
        const QVariant eoId = paramItem(params, "EO_ID");
        const QVariant routeId = paramItem(params, "ROUTE_ID");
        const QString objectType = zyl::vbText(paramItem(params, "OBJECT_TYPE"));
        return QLatin1String("<OBJECTS>") + eoBlock(eoId, routeId) + QLatin1String("<IN_OBJECT1 ID='") +
               zyl::xmlEncode(objectType) + QLatin1String("'>") + twoKeys(keyNames, keyValues) +
               QLatin1String("</IN_OBJECT1></OBJECTS>");
    });
}

// Gives the same text as getObjectsXmlForEOAndObject for the same values, but takes them as
// separate arguments instead of from a collection. The layout is written out in both functions, so
// a change to one does not reach the other.
QString clsUtils::getSelkoEoDetachObjectRequest(const QString& objectType, const QString& eoId,
                                                const QString& routeId, const QVariant& keyNames,
                                                const QVariant& keyValues) {
    return labelled("getSelkoEoDetachObjectRequest", [&]() -> QString {
        return QLatin1String("<OBJECTS>") + eoBlock(eoId, routeId) + QLatin1String("<IN_OBJECT1 ID='") +
               zyl::xmlEncode(objectType) + QLatin1String("'>") + twoKeys(keyNames, keyValues) +
               QLatin1String("</IN_OBJECT1></OBJECTS>");
    });
}

// Here "VALUES" is a collection with one list of key values per object, and position picks the
// list to use. "KEYS" is shared by all of them, so each object must have the same two key fields.
// One call covers one object; several objects take one call each.
QString clsUtils::getStepsDetachObjectRequest(const zyl::Collection& params, int position) {
    return labelled("getStepsDetachObjectRequest", [&]() -> QString {
        const VbArray steps = zyl::toArray(paramItem(params, "CONST_ATTRS"));
        const QVariant keyNames = paramItem(params, "KEYS");
        // One of several objects: the key values of member `position` (from 1).
        const QVariant keyValues = zyl::toCollection(paramItem(params, "VALUES")).item(position);
        const QString objectType = zyl::vbText(paramItem(params, "OBJECT_TYPE"));
        return stepsObjects(params, keyValues, steps, keyNames, objectType);
    });
}

// In contrast to getStepsDetachObjectRequest, "VALUES" is itself the list of key values for a
// single object and not a collection of such lists. Passing the collection form here would not
// select a member.
QString clsUtils::getStepsAttachObjectRequest(const zyl::Collection& params) {
    return labelled("getStepsAttachObjectRequest", [&]() -> QString {
        const VbArray steps = zyl::toArray(paramItem(params, "CONST_ATTRS"));
        const QVariant keyNames = paramItem(params, "KEYS");
        const QVariant keyValues = paramItem(params, "VALUES");
        const QString objectType = zyl::vbText(paramItem(params, "OBJECT_TYPE"));
        return stepsObjects(params, keyValues, steps, keyNames, objectType);
    });
}

// The user goes in as the only input object, and the OUT_OBJECT element names what is wanted back,
// the user's tasks. It is empty, so no particular fields are asked for.
QString clsUtils::getQueryAllUserStepsRequest(const QString& userName) {
    return labelled("getQueryAllUserStepsRequest", [&]() -> QString {
        return QLatin1String("<OBJECTS><IN_OBJECT ID='USERS' TYPE='IN_OBJECTS'><USERS.USER_NAME>") +
               zyl::xmlEncode(userName) +
               QLatin1String("</USERS.USER_NAME> </IN_OBJECT><OUT_OBJECT ID='EO_USER_TASK' TYPE='OUT_OBJECTS' />"
                             "</OBJECTS>");
    });
}

QString clsUtils::getReplaceUserRequest(const QVariant& tasks) {
    return labelled("getReplaceUserRequest", [&]() -> QString {
        // Both bounds are read before any text is written, so a one-dimensional array fails at
        // once with error 9.
        const VbArray table = zyl::toArray(tasks);
        const int rows = table.ubound(1);
        const int columns = table.ubound(2);
        QString out = QStringLiteral("<OBJECTS>");
        // Row 0 names the fields; task rows are numbered by their row index.
        for (int r = 1; r <= rows; ++r) {
            // The number comes from the table row, so the first task is IN_OBJECT1. A table with
            // an upper row of 2 and an upper column of 3 gives two objects of four elements each;
            // one with nothing but the row of names gives an empty OBJECTS element.
            const QString number = QString::number(r);
            out += QLatin1String("<IN_OBJECT") + number + QLatin1String(" ID='EO_USER_TASK'  TYPE='IN_OBJECTS' >");
            // The tag comes from row 0 of the same column and the value from the current row, so
            // the caller's column order becomes the element order. Names are written as tags and
            // only values are escaped.
            for (int c = 0; c <= columns; ++c) appendElement(out, zyl::vbText(table.at(0, c)), enc(table.at(r, c)));
            out += QLatin1String("</IN_OBJECT") + number + QLatin1Char('>');
        }
        out += QLatin1String("</OBJECTS>");
        return out;
    });
}

// Carries just the two user names, the present one first. The tasks concerned are not listed here;
// getReplaceUserRequest writes those as an objects fragment.
QString clsUtils::getReplaceUserParams(const QString& userToReplace, const QString& newUser) {
    return labelled("getReplaceUserParams", [&]() -> QString {
        return QLatin1String("<PARAMS><FROM_USER>") + zyl::xmlEncode(userToReplace) +
               QLatin1String("</FROM_USER><TO_USER>") + zyl::xmlEncode(newUser) + QLatin1String("</TO_USER></PARAMS>");
    });
}
