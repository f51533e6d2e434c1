/*
 * Turns object types, key and value lists and wizard data into the XML text of server requests.
 * Small builders give fragments, and the query, creation and link builders join these inside one
 * OBJECTS element or pass the whole job to m_utils. Builders that can raise run inside labelled,
 * which counts nesting in m_depth so that an error leaves with one place label, that of the
 * outermost member. The forwarders hand their arguments straight to m_request; among the builders,
 * getLinkLocalAlternateRequest alone also fills m_request, setting parameters and objects before
 * it calls buildrequest.
 */
#include "clsRequestWrapper2.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"
#include "xml/XmlText.h"

#include <QRegularExpression>

using zyl::VbArray;

namespace {

// The tags that mark the two ends of a relation in a body. getLinkLocalAlternateRequest spells the
// CHILD_OBJECT tag out in its own text, so a change here has to be made there as well.
const QString kChild = QStringLiteral("CHILD_OBJECT");
const QString kParent = QStringLiteral("PARENT_OBJECT");

// Converts to text first and escapes second. The result is ready to stand between tags; passing it
// through here again would escape the ampersands of the first pass and change the value the server
// reads.
QString enc(const QVariant& value) { return zyl::xmlEncode(zyl::vbText(value)); }

// The inner text is taken as finished markup and is not escaped, so callers have to encode their
// values before they join the pieces.
QString objects(const QString& inner) { return QLatin1String("<OBJECTS>") + inner + QLatin1String("</OBJECTS>"); }

// "<name>{encoded}</name>"; a name that is not an XML name is refused.
void appendElement(QString& out, const QString& name, const QString& encoded) {
    // The name is checked before anything is appended, so a refused name leaves the output as it
    // was. The content is not checked or escaped here: the caller passes it already encoded.
    if (!zyl::isXmlName(name))
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("\"%1\" is not a valid element name").arg(name));
    // With the name ITEM.ITEM_KEY and the content 12, the appended text is an opening
    // ITEM.ITEM_KEY tag, 12 and the matching closing tag. Earlier content of the output stays in
    // front of it.
    out += QLatin1Char('<') + name + QLatin1Char('>') + encoded + QLatin1String("</") + name + QLatin1Char('>');
}

// The description of an error without the "error in <place> :" labels of the builders it
// passed through: the text of the error that occurred.
QString innerText(const QString& description) {
    // The labels follow one another without a blank between them, which is why the group can
    // repeat directly. "error in A:x :error in B:y :Type mismatch" becomes "Type mismatch". The
    // anchor keeps the same words further inside a description untouched.
    static const QRegularExpression labels(QStringLiteral("^(error in \\S+ :)+"));
    QString text = description;
    text.remove(labels);
    return text;
}

// The node the XPath selects in the wizard's document or node; a null node when none.
// Nothing (or no value at all) fails with 91. No other object of the program is a document,
// so anything else fails as a late-bound selectSingleNode on it did: an object with 438, any
// other value with 424.
zyl::XmlNode selectInWizard(const QVariant& wizard, const QString& xpath) {
    // The type held by the variant decides, and it has to match exactly. A document is searched as
    // it is, while a node is first tested for null, because a null node counts as an unset object
    // and must not look like a search without a result.
    const QMetaType type = wizard.metaType();
    if (type == QMetaType::fromType<zyl::XmlDocument>()) return wizard.value<zyl::XmlDocument>().selectSingleNode(xpath);
    if (type == QMetaType::fromType<zyl::XmlNode>()) {
        const zyl::XmlNode node = wizard.value<zyl::XmlNode>();
        if (node.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        return node.selectSingleNode(xpath);
    }
    // Unset values are sorted out before the test for an object, so that Nothing gives 91 and not
    // the 438 meant for an object of another kind.
    if (!wizard.isValid() || zyl::IsNothing(wizard)) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    // There is no return after this call: vbRaise leaves the function by throwing, whichever of
    // the two numbers is chosen.
    zyl::vbRaise(zyl::IsObject(wizard) ? zyl::err::MemberNotSupported : zyl::err::ObjectRequired);
}

// The leading double slash makes the search start at the root of the document, so a wizard passed
// as a node does not limit it to that node's descendants. The id goes through xpathLiteral because
// it may contain quotes, which would otherwise end the literal early.
QString byIdXPath(const char* element, const QString& id) {
    return QStringLiteral("//") + QLatin1String(element) + QStringLiteral("[@ID=") + zyl::xpathLiteral(id) +
           QLatin1Char(']');
}

// The markup of every child node, in order, every kind (elements, texts, comments).
QString childrenMarkup(const zyl::XmlNode& node) {
    // The attributes of the node itself are not part of the result, so callers that wrap this text
    // in a new element have to write the ones they need.
    QString out;
    for (const zyl::XmlNode& child : node.childNodes()) out += child.xml();
    return out;
}

// `<{tag} ID="{type}">{the object's children as they stand}</{tag}>`: copied, nothing converted.
QString copiedObject(const QString& tag, const QString& objectType, const zyl::XmlNode& object) {
    // The type is escaped because it becomes an attribute value; the children are not, since they
    // are markup already. Of the source element's own attributes none is carried over, and the new
    // element gets the ID alone.
    return QLatin1Char('<') + tag + QLatin1String(" ID=\"") + zyl::xmlEncode(objectType) + QLatin1String("\">") +
           childrenMarkup(object) + QLatin1String("</") + tag + QLatin1Char('>');
}

// The link of a child item: the wizard's link as it stands, or, with send-to, rebuilt
// from its children and those of the SEND_TO step.
QString childLinkText(const QVariant& wizard, const zyl::XmlNode& link, const QString& linkName, bool withSendTo) {
    // The two forms differ in more than the added step: the unchanged link keeps all its
    // attributes, while the rebuilt one has just an ID, set from linkName.
    if (!withSendTo) return link.xml();
    QString out = QLatin1String("<LINK1 ID=\"") + zyl::xmlEncode(linkName) + QLatin1String("\">") +
                  childrenMarkup(link);
    // The step is looked up in the whole wizard and not below the link. A wizard without a SEND_TO
    // step is no error: the rebuilt link then holds the children of the original link alone.
    const zyl::XmlNode step = selectInWizard(wizard, byIdXPath("WIZARD_STEP", QStringLiteral("SEND_TO")));
    if (!step.isNull()) out += childrenMarkup(step);
    return out + QLatin1String("</LINK1>");
}

}  // namespace

// The request object is created once, here, and the same one serves all forwarders. What setparams
// and setobjects hand over therefore reaches the object on which buildrequest is called later.
clsRequestWrapper2::clsRequestWrapper2(QObject* parent)
    : QObject(parent), m_request(zyl::createObjectAs<IclsRequest>(QStringLiteral("zylrequest.IclsRequest"))) {}

clsRequestWrapper2::~clsRequestWrapper2() = default;

// Takes no error argument but asks currentError for it, so it has to be called from inside a catch
// block, while the exception is still being handled. It never returns normally.
void clsRequestWrapper2::raiseLabelled(const char* member) {
    const zyl::VbError inner = zyl::currentError();
    // A name or value that cannot be written as XML is an invalid argument.
    const qint32 number = inner.number() == zyl::err::XmlFailure ? zyl::err::InvalidProcedureCall : inner.number();
    // Labels added further down are stripped before the new one is put in front, so the
    // description names one place, the member the caller used. The source of the inner error is
    // kept, and so is its number unless it was an XML failure.
    throw zyl::VbError(number,
                       QStringLiteral("error in clsRequestWrapper2:") + QLatin1String(member) + QStringLiteral(" :") +
                           innerText(inner.description()),
                       inner.source());
}

// Runs a builder's body and gives back whatever type the body returns, which lets the QString
// builders and the one returning QVariant share it. When getObjectsXmlForQueryByKeys calls
// getConditionsXml, m_depth is 2 in the inner call; an error there passes through unlabelled and
// is labelled once, with the outer name, where m_depth is 1.
template <typename Body>
auto clsRequestWrapper2::labelled(const char* member, Body&& body) -> decltype(body()) {
    // The count is lowered in a destructor so that it also falls when the body throws. If one
    // failure left it raised, later calls would all be taken for nested ones and their errors
    // would go out without a label.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_depth);
    if (m_depth > 1) return body();  // a nested builder: the outermost member labels
    try {
        // The body runs inside the try block because its exceptions must be caught while the guard
        // still exists; the count drops back after the labelled error has left this function.
        return body();
    } catch (...) {
        // Throws in every case, so no return value is needed after the catch block.
        raiseLabelled(member);
    }
}

// ---- Forwarders ----------------------------------------------------------------------

bool clsRequestWrapper2::setuserparams(const QString& strXml) { return m_request->setuserparams(strXml); }
// Like the other forwarders this one does not pass through labelled, so an error raised by the
// request object leaves with its description unchanged. The returned flag is that of the request
// object.
bool clsRequestWrapper2::setparams(const QString& strXml) { return m_request->setparams(strXml); }
bool clsRequestWrapper2::setobjects(const QString& strXml) { return m_request->setobjects(strXml); }
void clsRequestWrapper2::setrequestfile(const QString& strRequestFilePath) {
    m_request->setrequestfile(strRequestFilePath);
}
// The name selects the request, while its content comes from what was set on the same object
// before; callers therefore set parameters and objects first and call this last.
QString clsRequestWrapper2::buildrequest(const QString& strRequestName) {
    return m_request->buildrequest(strRequestName);
}
void clsRequestWrapper2::InitResFile(const QString& strResFilePath) { m_request->InitResFile(strResFilePath); }

// ---- Element builders ------------------------------------------------------------------

QString clsRequestWrapper2::getKeysXml(const QVariant& arrKeys, const QVariant& arrValues) {
    return labelled("getKeysXml", [&]() -> QString { return m_utils.getKeysXml(arrKeys, arrValues); });
}

QString clsRequestWrapper2::getObjByKeysAsXml(const QString& strObject, const QVariant& arrKeys,
                                              const QVariant& arrValues, const QString& strObjectKey) {
    // The TYPE attribute is always there, always empty.
    return labelled("getObjByKeysAsXml",
                    [&]() -> QString { return m_utils.getObjByKeysAsXml(strObject, arrKeys, arrValues, strObjectKey, QString()); });
}

QString clsRequestWrapper2::getSeletedFieldsXml(const QVariant& arrRequiredFields, const QString& strObject,
                                                bool bIncludeVirtualFields) {
    return labelled("getSeletedFieldsXml", [&]() -> QString {
        return m_utils.getSeletedFieldsXml(arrRequiredFields, strObject, bIncludeVirtualFields);
    });
}

// Accepts one link or an array of links. An empty link text writes no Link element at all: the
// array "A", "", "B" gives two elements, and a single empty link leaves the Object element alone.
QString clsRequestWrapper2::getQueriedObjectsXml(const QString& strObject, const QVariant& link) {
    return labelled("getQueriedObjectsXml", [&]() -> QString {
        QString out = QLatin1String("<QUERIEID_OBJECTS_LINKS><Object>") + zyl::xmlEncode(strObject) +
                      QLatin1String("</Object>");
        const auto appendLink = [&out](const QVariant& value) {
            const QString text = zyl::vbText(value);
            if (!text.isEmpty()) out += QLatin1String("<Link>") + zyl::xmlEncode(text) + QLatin1String("</Link>");
        };
        if (zyl::IsArray(link)) {
            // The loop follows the array's own bounds, so an array that starts at 1 works as well
            // as one that starts at 0. getConditionsXml differs here, since it counts from 0.
            const VbArray links = zyl::toArray(link);
            for (int i = links.lbound(), upper = links.ubound(); i <= upper; ++i) appendLink(links.at(i));
        } else {
            appendLink(link);
        }
        return out + QLatin1String("</QUERIEID_OBJECTS_LINKS>");
    });
}

// Every child element is written, also when empty; every text is escaped (the Relation,
// Link, Object, Field and Condition as much as the Value), as the server parses them.
QString clsRequestWrapper2::getConditionsXml(const QString& strObject, const QVariant& fields,
                                             const QVariant& values, const QVariant& links,
                                             const QVariant& operators, const QVariant& relations,
                                             const QVariant& categories) {
    return labelled("getConditionsXml", [&]() -> QString {
        // Fields that are not an array mean no conditions, and the result is empty text. The test
        // comes before the other lists are converted, so in that case it does not matter what they
        // hold.
        if (!zyl::IsArray(fields)) return QString();
        const VbArray fieldList = zyl::toArray(fields);
        const VbArray valueList = zyl::toArray(values);
        const VbArray linkList = zyl::toArray(links);
        const VbArray operatorList = zyl::toArray(operators);
        const VbArray relationList = zyl::toArray(relations);
        // Categories are optional, unlike the other lists, and the query builders below leave them
        // out. Without an array of them the conditions all come out as simple ones.
        const bool hasCategories = zyl::IsArray(categories);
        const VbArray categoryList = hasCategories ? zyl::toArray(categories) : VbArray();
        const QString object = zyl::xmlEncode(strObject);
        QString out;
        // The upper bound of the fields sets the number of conditions, and the lists are read side
        // by side at the same index. Each therefore needs an element at 0 up to that bound. Fields
        // with the bounds 0 to 1 give CONDITION0 and CONDITION1; an upper bound of -1 gives empty
        // text.
        for (int i = 0, upper = fieldList.ubound(); i <= upper; ++i) {
            // The choice is made per condition: with the categories "" and "X", the first is
            // written as SIMPLE_CONDITION without a Category element, the second as
            // CATEGORY_CONDITION with one.
            const QString category = hasCategories ? zyl::vbText(categoryList.at(i)) : QString();
            const QString number = QString::number(i);
            out += QLatin1String("<CONDITION") + number + QLatin1String(" TYPE=\"") +
                   (category.isEmpty() ? QLatin1String("SIMPLE_CONDITION") : QLatin1String("CATEGORY_CONDITION")) +
                   QLatin1String("\"><Relation>") + enc(relationList.at(i)) + QLatin1String("</Relation><Link>") +
                   enc(linkList.at(i)) + QLatin1String("</Link><Object>") + object +
                   QLatin1String("</Object><Field>") + enc(fieldList.at(i)) + QLatin1String("</Field><Condition>") +
                   enc(operatorList.at(i)) + QLatin1String("</Condition>");
            // The Category element stands between Condition and Value. It is left out when empty,
            // an exception to the rule that elements are written also without content.
            if (!category.isEmpty()) out += QLatin1String("<Category>") + zyl::xmlEncode(category) + QLatin1String("</Category>");
            out += QLatin1String("<Value>") + enc(valueList.at(i)) + QLatin1String("</Value></CONDITION") + number +
                   QLatin1Char('>');
        }
        return out;
    });
}

// ---- Query bodies ------------------------------------------------------------------------

namespace {

// Links all `link`, operators all "EQU", relations "" for index 0 and "AND" after it, for the
// indices 0 to the upper bound of the keys (set from their lower bound).
struct KeyLists {
    // Three lists meant to be passed to getConditionsXml next to the keys they were made from, so
    // that an index means the same condition in all of them.
    QVariant links, operators, relations;
};

KeyLists keyLists(const QVariant& keys, const QString& link) {
    const VbArray keyList = zyl::toArray(keys);
    const int upper = keyList.ubound();
    // The lists start at 0 whatever the lower bound of the keys is, because getConditionsXml reads
    // from 0. Their upper bound is that of the keys, which keeps them as long as the field list
    // they accompany.
    VbArray links = VbArray::make1(0, upper);
    VbArray operators = VbArray::make1(0, upper);
    VbArray relations = VbArray::make1(0, upper);
    for (int i = keyList.lbound(); i <= upper; ++i) {
        links.at(i) = link;
        operators.at(i) = QStringLiteral("EQU");
        // The first condition has nothing before it to be joined to. Keys with the bounds 0 to 2
        // give the relations "", "AND", "AND", so a record has to match all three keys.
        relations.at(i) = i > 0 ? QStringLiteral("AND") : QString();
    }
    return {zyl::vbArray(links), zyl::vbArray(operators), zyl::vbArray(relations)};
}

}  // namespace

// Asks for the chosen fields of the objects whose keys equal the given values. The keys serve as
// the condition fields, so arrValues must have a value at the index of each key.
QString clsRequestWrapper2::getObjectsXmlForQueryByKeys(const QString& strObject, const QVariant& arrRequiredFields,
                                                        const QVariant& arrKeys, const QVariant& arrValues,
                                                        const QString& strLink, bool bIncludeVirtualFields) {
    return labelled("getObjectsXmlForQueryByKeys", [&]() -> QString {
        const QString fields = getSeletedFieldsXml(arrRequiredFields, strObject, bIncludeVirtualFields);
        // The link goes into the conditions here and into the queried object below. When it is
        // empty, the conditions still carry an empty Link element, while the queried object gets
        // none.
        const KeyLists lists = keyLists(arrKeys, strLink);
        const QString conditions =
            getConditionsXml(strObject, arrKeys, arrValues, lists.links, lists.operators, lists.relations);
        return objects(fields + getQueriedObjectsXml(strObject, strLink) + conditions);
    });
}

// Works as getObjectsXmlForQueryByKeys does, except that the caller gives the comparison for each
// key and virtual fields are left out. The conditions are still joined with "AND".
QString clsRequestWrapper2::getObjectsXmlForQueryByKeysAndConditions(const QString& strObject,
                                                                     const QVariant& arrRequiredFields,
                                                                     const QVariant& arrKeys,
                                                                     const QVariant& arrValues,
                                                                     const QVariant& arrConditions,
                                                                     const QString& strLink) {
    return labelled("getObjectsXmlForQueryByKeysAndConditions", [&]() -> QString {
        const QString fields = getSeletedFieldsXml(arrRequiredFields, strObject, false);
        const KeyLists lists = keyLists(arrKeys, strLink);
        // arrConditions takes the place of the "EQU" list that keyLists prepared, so it has to be
        // indexed from 0 to the upper bound of the keys.
        const QString conditions =
            getConditionsXml(strObject, arrKeys, arrValues, lists.links, arrConditions, lists.relations);
        return objects(fields + getQueriedObjectsXml(strObject, strLink) + conditions);
    });
}

// The text of m_utils is returned as it comes, without a call of objects here. Wrapping it is left
// to the helper, as in the other members that pass on the whole body.
QString clsRequestWrapper2::getObjectsXmlByKeys(const QString& strObject, const QVariant& arrRequiredFields,
                                                const QVariant& arrKeys, const QVariant& arrValues,
                                                const QString& strObjectKey) {
    return labelled("getObjectsXmlByKeys", [&]() -> QString {
        return m_utils.getObjectsXmlByKeys(strObject, arrRequiredFields, arrKeys, arrValues, strObjectKey);
    });
}

QString clsRequestWrapper2::getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                            const QVariant& arrValues,
                                                            const QVariant& arrValuesToUpdate,
                                                            const QString& strObjectKey) {
    return labelled("getObjByKeysValuesAndArrayAsXml", [&]() -> QString {
        return m_utils.getObjByKeysValuesToUpdateAsXml(strObject, arrKeys, arrValues, arrValuesToUpdate,
                                                       strObjectKey);
    });
}

// Never raises: a step that fails is skipped (and logged), so a malformed request comes
// back unchanged.
QString clsRequestWrapper2::getRequestWithInvokeRequest(const QString& strRequestXml,
                                                        const QString& strInvokeRequest) {
    try {
        // With nothing to insert the request goes back as it is, before any search in it.
        if (strInvokeRequest.isEmpty()) return strRequestXml;
        QString methodId;
        // A search in plain text, so a request that is not well-formed XML causes no failure. The
        // searched text has 9 characters: found at position 10, the value starts at 19 and runs to
        // the next closing tag. If the tag or its end is missing, the id stays empty.
        const qsizetype tag = strRequestXml.indexOf(QLatin1String("MethodID>"));
        if (tag >= 0) {
            const qsizetype start = tag + 9;
            const qsizetype end = strRequestXml.indexOf(QLatin1String("</"), start);
            if (end >= 0) methodId = strRequestXml.mid(start, end - start);
        }
        QString invoke = strInvokeRequest;
        // All occurrences of the placeholder are replaced. With an empty id they simply vanish,
        // which is why the text is tested for emptiness again afterwards: it may have consisted of
        // the placeholder alone.
        invoke.replace(QLatin1String("%METHOD_ID%"), methodId);
        if (invoke.isEmpty()) return strRequestXml;
        // The invoke text goes in as the last content of the Request element, unescaped, since it
        // is markup itself. The first closing Request tag counts, and the result ends with that
        // tag.
        const qsizetype close = strRequestXml.indexOf(QLatin1String("</Request>"));
        if (close < 0) return strRequestXml;
        return strRequestXml.left(close) + invoke + QLatin1String("</Request>");
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsRequestWrapper2:getRequestWithInvokeRequest",
                            "the invoke request was not inserted");
        return strRequestXml;
    }
}

// ---- Creation bodies -------------------------------------------------------------------------

QString clsRequestWrapper2::getObjectFromWizardDataAsXml(const QString& strWizardData, const QString& strObject,
                                                         const QString& strObjectKey) {
    return labelled("getObjectFromWizardDataAsXml",
                    [&]() -> QString { return m_utils.getObjectFromWizardDataAsXml(strWizardData, strObject, strObjectKey); });
}

QString clsRequestWrapper2::getObjectFromArrayAsXml(const QVariant& arrData, const QString& strObject,
                                                    const QString& strObjectKey) {
    return labelled("getObjectFromArrayAsXml",
                    [&]() -> QString { return m_utils.getObjectFromArrayAsXml(arrData, strObject, strObjectKey); });
}

// The wizard data arrives as text and is interpreted by m_utils. The builders further down that
// take objWizardData instead expect a parsed document or node and select from it here.
QString clsRequestWrapper2::getObjectsXmlForCreateObjAndChild(const QString& WizardData,
                                                              const QString& strParentObject,
                                                              const QString& strChildObject, const QString& strLink,
                                                              const QVariant& arrLinkAttrs) {
    return labelled("getObjectsXmlForCreateObjAndChild", [&]() -> QString {
        return m_utils.getObjectsXmlForCreateObjAndChildByWizard(WizardData, strParentObject, strChildObject,
                                                                 strLink, arrLinkAttrs);
    });
}

QString clsRequestWrapper2::getObjectsXmlForCreateRefObjAndChild(const QString& strRefObject,
                                                                 const QVariant& arrRefObjValues,
                                                                 const QString& WizardData,
                                                                 const QString& strParentObject,
                                                                 const QString& strChildObject,
                                                                 const QString& strLink,
                                                                 const QVariant& arrLinkAttrs, bool bolChildLink) {
    return labelled("getObjectsXmlForCreateRefObjAndChild", [&]() -> QString {
        return m_utils.getObjectsXmlForCreateRefObjAndChildByWizard(strRefObject, arrRefObjValues, WizardData,
                                                                    strParentObject, strChildObject, strLink,
                                                                    arrLinkAttrs, bolChildLink);
    });
}

// Creates an object from an array and names the existing parent by its keys. Both parts come from
// public members of this class; as these calls are nested, an error in either is labelled with the
// name of this member.
QString clsRequestWrapper2::getObjectsXmlForCreateAttachObj(const QString& strParentObject,
                                                            const QVariant& arrParentKeys,
                                                            const QVariant& arrParentValues,
                                                            const QString& strAttachObject, const QVariant& arrData) {
    return labelled("getObjectsXmlForCreateAttachObj", [&]() -> QString {
        const QString attached = getObjectFromArrayAsXml(arrData, strAttachObject, QStringLiteral("ATTACH_OBJECT"));
        return objects(attached + getObjByKeysAsXml(strParentObject, arrParentKeys, arrParentValues, kParent));
    });
}

// Child and parent share one type: the new child is copied from the wizard, the parent is
// identified by its keys. Empty text is the answer when the wizard has no IN_OBJECT of that type
// or no CHILD_LINKS link, so callers have to tell it from a finished body.
QString clsRequestWrapper2::getObjectsXmlForCreateChildItem(const QVariant& objWizardData,
                                                            const QString& strobjectType,
                                                            const QVariant& arrParentKeys,
                                                            const QVariant& arrParentValues, bool bolWithSendTo) {
    return labelled("getObjectsXmlForCreateChildItem", [&]() -> QString {
        const zyl::XmlNode object = selectInWizard(objWizardData, byIdXPath("IN_OBJECT", strobjectType));
        if (object.isNull()) return QString();
        const QString child = copiedObject(kChild, strobjectType, object);
        // Built before the link is looked up, so unusable parent keys raise an error even when the
        // wizard has no link and the result would have been empty.
        const QString parent = getObjByKeysAsXml(strobjectType, arrParentKeys, arrParentValues, kParent);
        const QString linkName = QStringLiteral("CHILD_LINKS");
        const zyl::XmlNode link = selectInWizard(objWizardData, byIdXPath("LINK1", linkName));
        if (link.isNull()) return QString();
        return objects(child + parent + childLinkText(objWizardData, link, linkName, bolWithSendTo));
    });
}

// Unlike getObjectsXmlForCreateChildItem it takes separate types for parent and child, and it has
// no send-to variant: the RELATED_MATERIAL link is copied unchanged, attributes included. A
// missing object or link again gives empty text.
QString clsRequestWrapper2::getObjectsXmlForCreateItemMaterial(const QVariant& objWizardData,
                                                               const QString& strParentType,
                                                               const QString& strChildType,
                                                               const QVariant& arrParentKeys,
                                                               const QVariant& arrParentValues) {
    return labelled("getObjectsXmlForCreateItemMaterial", [&]() -> QString {
        const zyl::XmlNode object = selectInWizard(objWizardData, byIdXPath("IN_OBJECT", strChildType));
        if (object.isNull()) return QString();
        const QString child = copiedObject(kChild, strChildType, object);
        const QString parent = getObjByKeysAsXml(strParentType, arrParentKeys, arrParentValues, kParent);
        const zyl::XmlNode link = selectInWizard(objWizardData, byIdXPath("LINK1", QStringLiteral("RELATED_MATERIAL")));
        if (link.isNull()) return QString();
        return objects(child + parent + link.xml());
    });
}

// Three objects of one type take part: the source to copy from and the parent, both found by keys,
// and the target, whose content comes from the wizard.
QString clsRequestWrapper2::getObjectsXmlForCopyChildItem(const QVariant& objWizardData,
                                                          const QString& strobjectType, const QVariant& arrKeys,
                                                          const QVariant& arrParentValues,
                                                          const QVariant& arrSourceValues, bool bolWithSendTo) {
    return labelled("getObjectsXmlForCopyChildItem", [&]() -> QString {
        const zyl::XmlNode object = selectInWizard(objWizardData, byIdXPath("IN_OBJECT", strobjectType));
        if (object.isNull()) return QString();
        const QString target = copiedObject(QStringLiteral("TRG_OBJECT"), strobjectType, object);
        const QString parent = getObjByKeysAsXml(strobjectType, arrKeys, arrParentValues, kParent);
        // The same key names identify parent and source; the two value lists tell them apart. Both
        // lists must therefore match arrKeys.
        const QString source = getObjByKeysAsXml(strobjectType, arrKeys, arrSourceValues, QStringLiteral("SRC_OBJECT"));
        const QString linkName = QStringLiteral("CHILD_LINKS");
        const zyl::XmlNode link = selectInWizard(objWizardData, byIdXPath("LINK1", linkName));
        if (link.isNull()) return QString();
        // The order in the body is source, target, parent, link, and differs from the order in
        // which the parts were built.
        return objects(source + target + parent + childLinkText(objWizardData, link, linkName, bolWithSendTo));
    });
}

// ---- Link bodies ------------------------------------------------------------------------------

// With send-to, the link is rebuilt under the name it was selected by, whatever that name is.
QString clsRequestWrapper2::getObjectsXmlForCreateLink(const QVariant& objWizardData, const QString& strParentObject,
                                                       const QString& strChildObject, const QVariant& arrParentKeys,
                                                       const QVariant& arrParentValues, const QVariant& arrChildKeys,
                                                       const QVariant& arrChildValues, const QString& strLink,
                                                       bool bolWithSendTo) {
    // Both ends exist already, so both are written by their keys and the wizard supplies nothing
    // but the link, plus the SEND_TO step if asked for. Without a link named strLink the result is
    // empty text.
    return labelled("getObjectsXmlForCreateLink", [&]() -> QString {
        const QString parent = getObjByKeysAsXml(strParentObject, arrParentKeys, arrParentValues, kParent);
        const QString child = getObjByKeysAsXml(strChildObject, arrChildKeys, arrChildValues, kChild);
        const zyl::XmlNode link = selectInWizard(objWizardData, byIdXPath("LINK1", strLink));
        if (link.isNull()) return QString();
        return objects(child + parent + childLinkText(objWizardData, link, strLink, bolWithSendTo));
    });
}

QVariant clsRequestWrapper2::getObjectsXmlForLinkItemMaterial(const QVariant& objWizardData,
                                                              const QString& strParentObject,
                                                              const QString& strLinkedType,
                                                              const QVariant& arrParentKeys,
                                                              const QVariant& arrParentValues,
                                                              const QVariant& arrChildKeys,
                                                              const QVariant& arrChildValues,
                                                              const QString& strLinkType) {
    Q_UNUSED(strLinkType)  // the link is always the wizard's RELATED_MATERIAL link
    return labelled("getObjectsXmlForLinkItemMaterial", [&]() -> QVariant {
        // An unset wizard is refused before m_utils is called, with the same error number that
        // selectInWizard gives the other builders.
        if (!objWizardData.isValid() || zyl::IsNothing(objWizardData)) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        return m_utils.getObjectsXmlForCreateMultiLink(objWizardData, strParentObject, strLinkedType, arrParentKeys,
                                                       arrParentValues, arrChildKeys, arrChildValues,
                                                       QStringLiteral("RELATED_MATERIAL"));
    });
}

// This member and the two after it need no wizard: the link is described by its name and the
// attributes in arrLinkAttrs. They take the same arguments and differ in the m_utils function that
// builds the body.
QString clsRequestWrapper2::getObjectsXmlForCreateLink2(const QString& strParentObject, const QString& strChildObject,
                                                        const QVariant& arrParentKeys,
                                                        const QVariant& arrParentValues, const QVariant& arrChildKeys,
                                                        const QVariant& arrChildValues, const QString& strLink,
                                                        const QVariant& arrLinkAttrs) {
    return labelled("getObjectsXmlForCreateLink2", [&]() -> QString {
        return m_utils.getObjectsXmlForCreateLink2(strParentObject, strChildObject, arrParentKeys, arrParentValues,
                                                   arrChildKeys, arrChildValues, strLink, arrLinkAttrs);
    });
}

QString clsRequestWrapper2::getObjectsXmlForCreateLinkAvl(const QString& strParentObject,
                                                          const QString& strChildObject,
                                                          const QVariant& arrParentKeys,
                                                          const QVariant& arrParentValues,
                                                          const QVariant& arrChildKeys,
                                                          const QVariant& arrChildValues, const QString& strLink,
                                                          const QVariant& arrLinkAttrs) {
    return labelled("getObjectsXmlForCreateLinkAvl", [&]() -> QString {
        return m_utils.getObjectsXmlForCreateLinkAvl(strParentObject, strChildObject, arrParentKeys, arrParentValues,
                                                     arrChildKeys, arrChildValues, strLink, arrLinkAttrs);
    });
}

QString clsRequestWrapper2::getObjectsXmlForCreateRefLink(const QString& strParentObject,
                                                          const QString& strChildObject,
                                                          const QVariant& arrParentKeys,
                                                          const QVariant& arrParentValues,
                                                          const QVariant& arrChildKeys,
                                                          const QVariant& arrChildValues, const QString& strLink,
                                                          const QVariant& arrLinkAttrs) {
    return labelled("getObjectsXmlForCreateRefLink", [&]() -> QString {
        return m_utils.getObjectsXmlForCreateRefLink(strParentObject, strChildObject, arrParentKeys, arrParentValues,
                                                     arrChildKeys, arrChildValues, strLink, arrLinkAttrs);
    });
}

// The order's identifiers and both dates are escaped once.
QString clsRequestWrapper2::getChangeEffectiveDateEORequest(const QString& strEo_ID, const QString& strRoute_ID,
                                                            const QString& strOldDate, const QString& strNewDate,
                                                            QString& strParams) {
    // strParams is handed on by reference, so whatever the helper stores in it reaches the caller
    // next to the returned text.
    return labelled("getChangeEffectiveDateEORequest", [&]() -> QString {
        return m_utils.getEORequestWithDates(strEo_ID, strRoute_ID, strOldDate, strNewDate, strParams);
    });
}

// The action decides between creating and deleting a structure line, so only the two
// known words delete: "LINK" (any letter case) creates, "UNLINK" or "DELETE" deletes, and
// anything else (a typo, the empty text) raises 5 instead of deleting. All values escaped.
QString clsRequestWrapper2::getLinkLocalAlternateRequest(const QString& strobjectType, const QVariant& arrParentKeys,
                                                         const QVariant& arrParentValues,
                                                         const QVariant& strChildItemKey,
                                                         const QVariant& strFindNumber,
                                                         const QString& strAlternateItemKey,
                                                         const QString& strAction) {
    return labelled("getLinkLocalAlternateRequest", [&]() -> QString {
        // Upper case makes "link" and "Link" equal to "LINK". Blanks are not trimmed, so "LINK "
        // matches none of the words and raises. The action is settled before any text is built or
        // the request object is touched.
        const QString action = strAction.toUpper();
        QString method;
        if (action == QLatin1String("LINK"))
            method = QStringLiteral("CreateAlternateItem");
        else if (action == QLatin1String("UNLINK") || action == QLatin1String("DELETE"))
            method = QStringLiteral("DeleteAlternateItem");
        else
            zyl::vbRaise(zyl::err::InvalidProcedureCall,
                         QStringLiteral("\"%1\" is not an action on a local alternate item").arg(strAction));

        // The parent type is also used for the child below, as both are items of the same
        // structure.
        const QString parent = getObjByKeysAsXml(strobjectType, arrParentKeys, arrParentValues, kParent);
        QString child = QLatin1String("<CHILD_OBJECT ID=\"") + zyl::xmlEncode(strobjectType) +
                        QLatin1String("\" TYPE=\"\">");
        // The child is identified by its item key alone; its line in the structure is told by the
        // find number in the link. The value is encoded here because appendElement does not do it.
        appendElement(child, QStringLiteral("ITEM.ITEM_KEY"), enc(strChildItemKey));
        child += QLatin1String("</CHILD_OBJECT>");
        const QString link = QLatin1String("<LINK1 ID=\"CHILD_LINKS\" TYPE=\"\"><CHILD_LINKS.FIND_NO>") +
                             enc(strFindNumber) + QLatin1String("</CHILD_LINKS.FIND_NO></LINK1>");
        const QString output = QStringLiteral("<OUT_OBJECT ID=\"ALTERNATE_LOCAL_ITEM\" TYPE=\"\"></OUT_OBJECT>");
        // The last piece of text is made before the request object is changed, so an error while
        // building leaves that object as it was.
        const QString params = QLatin1String("<PARAMS><alternate-item-key>") + zyl::xmlEncode(strAlternateItemKey) +
                               QLatin1String("</alternate-item-key></PARAMS>");
        // Parent before child in this one body.
        setparams(params);
        setobjects(objects(parent + child + link + output));
        // Must come after both setters, since it is given nothing but the method name. Its text is
        // a whole request, where the other builders of this group return a body.
        return buildrequest(method);
    });
}
