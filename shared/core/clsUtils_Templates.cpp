// Workflow administration: template associations (which route applies to an
// object type and an EO type), route queries, and escalation events (who gets
// which message when an EO or one of its steps escalates).

#include "clsUtils.h"
#include "clsUtils_p.h"

#include "xml/XmlText.h"

using clsUtilsDetail::paramItem;

using zyl::VbArray;
using clsUtilsDetail::enc;
using clsUtilsDetail::appendElement;

namespace {


// "MESSAGES" holds nothing: Empty (or the empty text); anything else must be a table.
bool noMessages(const QVariant& messages) { return !zyl::IsArray(messages) && zyl::vbEqualsText(messages, QString()); }

// The association block and the attribute block of a template association; an
// update carries the association's id first.
QString templateAssociation(const zyl::Collection& params, bool withAssociationId) {
    // Read first although its rows are written last, so a missing "ATTRS" key fails before any
    // text is built. The key is needed even when there are no attributes to set; a table holding
    // just row 0 expresses that.
    const VbArray attrs = zyl::toArray(paramItem(params, "ATTRS"));
    QString block = QStringLiteral("<IN_OBJECT ID='TEMPLATE_ASSOCIATION' TYPE='IN_OBJECTS'>");
    // Only an update looks up the association's id, so a create request can come without that key.
    // The id must precede the other elements of the block.
    if (withAssociationId)
        appendElement(block, QStringLiteral("TEMPLATE_ASSOCIATION.ASSOCIATION_ID"),
                      enc(paramItem(params, "TEMPLATE_ASSOCIATION.ASSOCIATION_ID")));
    // The keys of the collection are shorter than the element names: "OBJECT_TYPE" in params
    // becomes TEMPLATE_ASSOCIATION.OBJECT_TYPE in the request. Renaming one side leaves the other
    // untouched.
    appendElement(block, QStringLiteral("TEMPLATE_ASSOCIATION.OBJECT_TYPE"), enc(paramItem(params, "OBJECT_TYPE")));
    appendElement(block, QStringLiteral("TEMPLATE_ASSOCIATION.EO_TYPE"), enc(paramItem(params, "EO_TYPE")));
    // The route comes under the key "ROUTE".
    appendElement(block, QStringLiteral("TEMPLATE_ASSOCIATION.ROUTE_ID"), enc(paramItem(params, "ROUTE")));
    block += QLatin1String("</IN_OBJECT>");

    QString attributes;
    const int upper = attrs.ubound(1);
    // Row 0 is never written; the attributes start at row 1. An upper bound of 0 therefore leaves
    // out the whole second block, and "DB_OBJECT_TYPE" is then not read, so that key may be
    // absent. An upper bound of 2 writes the rows 1 and 2.
    if (upper >= 1) {
        // Upper-cased because this names the object in the ID attribute. It is separate from
        // "OBJECT_TYPE", which goes into the first block in the case it was given.
        const QString dbObjectType = zyl::vbText(paramItem(params, "DB_OBJECT_TYPE")).toUpper();
        attributes =
            QLatin1String("<IN_OBJECT1 ID='") + zyl::xmlEncode(dbObjectType) + QLatin1String("' TYPE='IN_OBJECTS'>");
        // Column 0 supplies the element name and column 1 its value. Only the value is escaped,
        // since the name becomes a tag.
        for (int r = 1; r <= upper; ++r) appendElement(attributes, zyl::vbText(attrs.at(r, 0)), enc(attrs.at(r, 1)));
        attributes += QLatin1String("</IN_OBJECT1>");
    }
    return QLatin1String("<OBJECTS>") + block + attributes + QLatin1String("</OBJECTS>");
}

// `<?fill MethodID="%METHOD_ID%"` + the location text of the subject type and key:
// the server takes the value from the response of the method named by MethodID.
// The blanks between the parts differ from row to row and are part of the format.
QString fill(const QString& type, const char* key) {
    // Picks one of two forms. For "EO" the path itself names the key, so ROUTE_ID is looked up at
    // //EO/EO.ROUTE_ID. For a step type the path is fixed and the key moves into SourceAttribute,
    // for example EO_ROUTE_USER_STEP.STEP_ID. The type is written unescaped, which holds because
    // the callers reach this point only with one of three fixed type names.
    QString location;
    const QString k = QLatin1String(key);
    if (type == QLatin1String("EO")) {
        location = QLatin1String(" Location=\"//EO/EO.") + k + QLatin1String("\"  Attribute=\"value\" ?>");
    } else {
        static const QString kResponse = QStringLiteral(" Location=\"//MethodResponse/DeResult/xml/\"");
        const QString source = QLatin1String("SourceAttribute=\"") + type + QLatin1Char('.') + k + QLatin1Char('"');
        if (k == QLatin1String("EO_ID"))
            location = kResponse + QLatin1String("  ") + source + QLatin1String("   Attribute=\"value\" ?>");
        else if (k == QLatin1String("ROUTE_ID"))
            location = kResponse + QLatin1String("  ") + source + QLatin1String("  Attribute=\"value\" ?>");
        else  // STEP_ID
            location = kResponse + QLatin1String(" ") + source + QLatin1String("   Attribute=\"value\" ?>");
    }
    // The %METHOD_ID% marker stays in the text, so the result is a template: the marker has to be
    // replaced by a real method id before the server can resolve the location.
    return QLatin1String("<?fill MethodID=\"%METHOD_ID%\"") + location;
}

// The first argument names the attribute to be set, the other two say where its value comes from,
// and the two sides may name different objects. The instruction stands as content of ATTR rather
// than in a value attribute, because XML allows no "<" inside an attribute value.
QString fillAttr(const QString& attrId, const QString& type, const char* key) {
    return QLatin1String("<ATTR id=\"") + attrId + QLatin1String("\" >") + fill(type, key) + QLatin1String("</ATTR>");
}

}  // namespace

// These members trap nothing but getQueryMappingCondition: a missing key or a
// table that is none reaches the caller unchanged.
QString clsUtils::getCreateTemplateAssociationXml(const zyl::Collection& params) {
    // The id of the association is neither needed nor looked at, even if params holds one.
    return templateAssociation(params, false);
}

QString clsUtils::getUpdateTemplateAssociationXml(const zyl::Collection& params) {
    // In addition to what a create needs, params must hold "TEMPLATE_ASSOCIATION.ASSOCIATION_ID",
    // the one key spelled with the full element name.
    return templateAssociation(params, true);
}

// Both values are written whatever they hold, so an empty argument gives an empty element and not
// a shorter condition. The blank after each closing key tag is part of the literal text.
QString clsUtils::getQueryMappingCondition(const QString& objectType, const QString& associationId) {
    return labelled("getQueryMappingCondition", [&]() -> QString {
        return QLatin1String("<OBJECTS><IN_OBJECT ID='TEMPLATE_ASSOCIATION' TYPE='IN_OBJECTS'>"
                             "<TEMPLATE_ASSOCIATION.OBJECT_TYPE>") +
               zyl::xmlEncode(objectType) +
               QLatin1String("</TEMPLATE_ASSOCIATION.OBJECT_TYPE> <TEMPLATE_ASSOCIATION.ASSOCIATION_ID>") +
               zyl::xmlEncode(associationId) +
               QLatin1String("</TEMPLATE_ASSOCIATION.ASSOCIATION_ID> </IN_OBJECT></OBJECTS>");
    });
}

// Puts the template association in as the condition and asks for fields of ROUTE in return, so the
// input and the output belong to different objects.
QString clsUtils::getQueryTemplateRoutesXml(const zyl::Collection& params) {
    QString out = QStringLiteral("<OBJECTS><IN_OBJECT ID='TEMPLATE_ASSOCIATION' >");
    appendElement(out, QStringLiteral("TEMPLATE_ASSOCIATION.OBJECT_TYPE"), enc(paramItem(params, "OBJECT_TYPE")));
    appendElement(out, QStringLiteral("TEMPLATE_ASSOCIATION.EO_TYPE"), enc(paramItem(params, "EO_TYPE")));
    out += QLatin1String("</IN_OBJECT>");
    // The field table has one row per field and a single column holding the name: rows 0 to 1,
    // column 0 to 0. A third field needs the first upper bound raised to 2.
    VbArray fields = VbArray::make2(0, 1, 0, 0);
    fields.at(0, 0) = QStringLiteral("ROUTE.ROUTE_ID");
    fields.at(1, 0) = QStringLiteral("ROUTE.EO_TYPE");
    out += getSeletedFieldsXml(zyl::vbArray(fields), QStringLiteral("ROUTE"), false);
    out += QLatin1String("</OBJECTS>");
    return out;
}

QString clsUtils::getQueryRoutesXml(const zyl::Collection& params) {
    // The caller's field table goes through unchanged. No object or condition is added, so nothing
    // in this fragment limits which routes are returned.
    const QVariant fields = paramItem(params, "FIELDS");
    return QLatin1String("<OBJECTS>") + getSeletedFieldsXml(fields, QStringLiteral("ROUTE"), false) +
           QLatin1String("</OBJECTS>");
}

QString clsUtils::getEOEscalationSubscribeXml(const zyl::Collection& params) {
    const QVariant eoId = paramItem(params, "EO_ID");
    const QVariant routeId = paramItem(params, "ROUTE_ID");
    const QString eo = QLatin1String("<IN_OBJECT ID='EO' TYPE='IN_OBJECTS'><EO.EO_ID>") + enc(eoId) +
                       QLatin1String("</EO.EO_ID><EO.ROUTE_ID>") + enc(routeId) +
                       QLatin1String("</EO.ROUTE_ID></IN_OBJECT>");
    // The "MESSAGES" key must exist even when nobody is to be notified. An Empty value or empty
    // text then yields a request that holds only the EO.
    const QVariant messagesValue = paramItem(params, "MESSAGES");
    QString subscriptions;
    if (!noMessages(messagesValue)) {
        const VbArray messages = zyl::toArray(messagesValue);
        const int upper = messages.ubound(1);
        // Row 0 is skipped, and the row index doubles as the element number: an upper bound of 2
        // gives IN_OBJECT1 and IN_OBJECT2. The EO uses the name without a number and so cannot
        // collide with them. The opening and closing tags must both carry the number.
        for (int r = 1; r <= upper; ++r) {
            const QString number = QString::number(r);
            subscriptions += QLatin1String("<IN_OBJECT") + number +
                             QLatin1String(" ID='EO_ESCALATION_SUBSCRIBE' TYPE='IN_OBJECTS'>");
            // The columns of a message row are 0 for the user name, 1 for the role and 2 for the
            // text, while the elements are written as role, text, user. The indexes are therefore
            // out of sequence on purpose.
            appendElement(subscriptions, QStringLiteral("EO_ESCALATION_SUBSCRIBE.EO_USER_ROLE"), enc(messages.at(r, 1)));
            appendElement(subscriptions, QStringLiteral("EO_ESCALATION_SUBSCRIBE.MESSAGE"), enc(messages.at(r, 2)));
            appendElement(subscriptions, QStringLiteral("EO_ESCALATION_SUBSCRIBE.USER_NAME"), enc(messages.at(r, 0)));
            subscriptions += QLatin1String("</IN_OBJECT") + number + QLatin1Char('>');
        }
    }
    // The numbered subscriptions first, the EO last.
    return QLatin1String("<OBJECTS>") + subscriptions + eo + QLatin1String("</OBJECTS>");
}

QString clsUtils::getSetEscalationEventsMethodXml(const zyl::Collection& params) {
    const QVariant messagesValue = paramItem(params, "MESSAGES");
    const QString type = zyl::vbText(paramItem(params, "OBJECT_TYPE"));

    // Stays empty when the type is none of the three compared below. The comparison is
    // case-sensitive, and the message elements are still written in that case.
    QString subject;
    if (type == QLatin1String("EO")) {
        subject = QLatin1String("<IN_OBJECT id=\"EO\"><ATTRS>") + fillAttr(QStringLiteral("EO.EO_ID"), type, "EO_ID") +
                  fillAttr(QStringLiteral("EO.ROUTE_ID"), type, "ROUTE_ID") + QLatin1String("</ATTRS></IN_OBJECT>");
    } else if (type == QLatin1String("EO_ROUTE_USER_STEP") || type == QLatin1String("EO_ROUTE_GROUP_STEP")) {
        // A group step keeps the user step's identifiers; only its locations name the group step.
        subject = QLatin1String("<IN_OBJECT id=\"EO_ROUTE_USER_STEP\"><ATTRS>") +
                  fillAttr(QStringLiteral("EO_ROUTE_USER_STEP.EO_ID"), type, "EO_ID") +
                  fillAttr(QStringLiteral("EO_ROUTE_USER_STEP.ROUTE_ID"), type, "ROUTE_ID") +
                  fillAttr(QStringLiteral("EO_ROUTE_USER_STEP.STEP_ID"), type, "STEP_ID") +
                  QLatin1String("</ATTRS></IN_OBJECT>");
    }

    // Reads the same table as getEOEscalationSubscribeXml, with the same columns and row 0
    // skipped, but writes the values as attributes of ATTR in elements without numbers. A change
    // to the table's columns has to be made in both functions.
    QString messageElements;
    if (!noMessages(messagesValue)) {
        const VbArray messages = zyl::toArray(messagesValue);
        const int upper = messages.ubound(1);
        for (int r = 1; r <= upper; ++r) {
            messageElements +=
                QLatin1String("<IN_OBJECT id=\"EO_ESCALATION_SUBSCRIBE\"><ATTRS>"
                              "<ATTR id=\"EO_ESCALATION_SUBSCRIBE.EO_USER_ROLE\" value=\"") +
                enc(messages.at(r, 1)) +
                QLatin1String("\" /><ATTR id=\"EO_ESCALATION_SUBSCRIBE.MESSAGE\" value=\"") + enc(messages.at(r, 2)) +
                QLatin1String("\" /><ATTR id=\"EO_ESCALATION_SUBSCRIBE.USER_NAME\" value=\"") +
                enc(messages.at(r, 0)) + QLatin1String("\" /></ATTRS></IN_OBJECT>");
        }
    }
    // The subject precedes the messages here, whereas getEOEscalationSubscribeXml puts its EO
    // last. The text is a bare Method element without an OBJECTS wrapper, and it still contains
    // the %METHOD_ID% markers whenever a subject was written.
    return QLatin1String("<Method><Name>SetEscalationEvents</Name>") + subject + messageElements +
           QLatin1String("</Method>");
}
