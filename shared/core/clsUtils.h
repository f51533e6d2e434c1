#pragma once
// clsUtils: the builders of the request fragments that every query, create and
// update request carries: the objects fragment (root "OBJECTS") and the
// parameters fragment (root "PARAMS"). Callers hand the text to the request
// builder through clsRequestWrapper::setobjects / setparams.
//
// The class keeps no state: create an instance, call builders, drop it.
//
// Wire text. The server parses these fragments, so every element name,
// attribute, quote character and blank is part of the format: one line, no XML
// declaration, no line breaks, elements directly after one another; numbers in
// decimal; attribute values between double quotes, an empty attribute still
// written (ID=""). The engineering-order, workflow and template objects
// fragments quote their attributes with apostrophes (ID='EO'); the escalation
// method and the request bodies write a lower-case `id` between double quotes.
// Double blanks and trailing blanks noted in a section are part of the format.
// Misspelt names ("QUERIEID_OBJECTS_LINKS", "LINK_EXISTANCE",
// getSeletedFieldsXml) are the protocol's own and stay.
//
// Escaping. Every text a fragment carries as an attribute value or as element
// text passes through xmlEncode exactly once, here, in the builder that writes it:
// key values, attribute values, condition values, dates, file names, user texts
// such as a completion reason or an escalation message, and equally the object
// and link identifiers and object types in ID and TYPE attributes and the
// objects, links, fields, operators, relations and categories of conditions.
// Callers hand plain text and never escape themselves. xmlEncode also escapes
// both quote characters, so a value is safe between apostrophes as between
// double quotes, and it refuses a text holding a character XML 1.0 does not
// allow (U+0001, say), so no builder writes a fragment the server cannot read.
// Names written as element names (element, key, field and attribute names)
// cannot be escaped: they are written unchanged when they are XML names and
// refused otherwise (err::XmlFailure, "\"R&D\" is not a valid element name").
// Every fragment a builder returns is therefore well-formed XML, or the builder
// raises.
// A request body that travels as the text of another element ("RequestBody")
// is built with its own values encoded once and is then encoded once more as a
// whole, so the server gets the body back intact when it reads the text.
//
// Arguments. Texts are QStrings; "values" are Variants (platform/Variant.h):
// Empty, a text or number, or a zyl::VbArray in one of three shapes:
//   list            one dimension, read from index 0 to its upper bound
//                   (unless a builder says it reads from the lower bound);
//   name/value table two dimensions (row, column): column 0 the name, 1 the value;
//   field table     two dimensions: column 0 the field name, further columns ignored.
// Compared with a text, an Empty value equals "". Lists and tables may have any
// number of entries (no 16-bit limit).
//
// Errors. Every builder traps any error raised while it runs and raises it again
// with the same number and the description "error in clsUtils:" + its own name
// + " :" + the trapped description (see `labelled`). Builders call one another,
// so a failure deep inside names every builder on the way, outermost first:
// "error in clsUtils:getObjectsXmlForQueryByKeys :error in clsUtils:getSeletedFieldsXml :...".
//
// Layout of the sources: one clsUtils_<Topic>.cpp per group of builders, each
// with its section below. A new group adds its section and its source file.
//
// Members are internal to the deliverable unless marked published; published
// members are Q_INVOKABLE, as other deliverables call them by name.

#include "Collection.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>
#include <QString>
#include <QVariant>

class clsUtils : public QObject {
    Q_OBJECT
public:
    explicit clsUtils(QObject* parent = nullptr);

    // ---- Element builders (clsUtils_Elements.cpp) --------------------------

    // `<{keys(i)}>{values(i) escaped}</{keys(i)}>` for i from 0 to the upper bound
    // of keys; "" when keys or values is not an array. Fails when values has fewer
    // entries than keys or either list does not start at 0.
    QString getKeysXml(const QVariant& keys, const QVariant& values);

    // `<{elementName} ID="{id}" TYPE="{type}">{getKeysXml(keys, values)}</{elementName}>`.
    QString getObjByKeysAsXml(const QString& id, const QVariant& keys, const QVariant& values,
                              const QString& elementName, const QString& type);

    // `<SELECT_FIELDS ID="" TYPE="SELECT_FIELDS"><{field}></{field}>...</SELECT_FIELDS>`.
    // fields: a field table, or the text "ALL" (exactly) for every field of the
    // object as the metadata component "zylmetadata2.IMetaData" lists them (with
    // the virtual ones when includeVirtual). The component is created on every
    // call, needed or not, and a failure to create it fails the call. Anything
    // else (Empty, another text) gives the element without fields; a
    // one-dimensional array fails.
    QString getSeletedFieldsXml(const QVariant& fields, const QString& objectName, const bool& includeVirtual);

    // `<QUERIEID_OBJECTS_LINKS><Object>{objectName}</Object>{links}</QUERIEID_OBJECTS_LINKS>`:
    // links a list gives `<Link{i}>{links(i)}</Link{i}>` for each index from the lower
    // to the upper bound whose entry is not "" (skipped indices leave gaps); a
    // single text not "" gives `<Link>{links}</Link>`.
    QString getQueriedObjectsXml(const QString& objectName, const QVariant& links);

    // Changes links in place so that each link is declared once among the queried
    // objects: the entry of every condition whose field is "LINK_EXISTANCE" becomes
    // "", and every later repeat of a link becomes "". Nothing when links is not an
    // array; conditionFields is read with the bounds of links.
    void RemoveExtendedLinks(QVariant& links, const QVariant& conditionFields);

    // ---- Condition fragments (clsUtils_Conditions.cpp) ----------------------
    // A run of `<CONDITION{i} TYPE="...">...</CONDITION{i}>` elements, one per entry
    // of the parallel lists fields, values, links, operators, relations (and
    // categories), i from 0 to the upper bound of fields; "" when fields is not an
    // array. Every text is escaped: values, links, objects, fields, operators,
    // relations and categories.

    // Simple conditions; `<Link>` only where links(i) equals the prefix of the field
    // (the part before its first dot; the object name then goes into `<Object>`),
    // otherwise the prefix is the `<Object>`. categories is ignored. An empty field fails.
    QString getConditionsXml(const QString& objectName, const QVariant& fields, const QVariant& values,
                             const QVariant& links, const QVariant& operators, const QVariant& relations,
                             const QVariant& categories = zyl::vbMissing());

    // Simple conditions always with `<Link>`, and category conditions where
    // categories(i) is not "". Without a categories array, an empty field (a bracket
    // row) writes nothing and its number is not used.
    QString getCategoryConditionsXml(const QString& objectName, const QVariant& fields, const QVariant& values,
                                     const QVariant& links, const QVariant& operators,
                                     const QVariant& relations, const QVariant& categories = zyl::vbMissing());

    // ---- Query fragments (clsUtils_Queries.cpp) -----------------------------
    // Whole objects fragments (root "OBJECTS") for reading objects. "SF" is
    // getSeletedFieldsXml(fields, objectName, false) unless said otherwise.

    // `<OBJECTS><{elementName} ID="{id}" TYPE="">{keys}{attributes}</{elementName}></OBJECTS>`:
    // the key elements, then one element per column j of the attribute table
    // (row 0 the names, row 1 the values). Values escaped. No SF.
    QString getObjByKeysValuesAndArrayAsXml(const QString& id, const QVariant& keys, const QVariant& values,
                                            const QVariant& attributeTable, const QString& elementName);

    // `<OBJECTS>{SF}<IN_OBJECT ID="{objectName}" TYPE="">{keys}</IN_OBJECT></OBJECTS>`.
    QString getObjectsXmlForQueryHistory(const QString& objectName, const QVariant& fields, const QVariant& keys,
                                         const QVariant& values);

    // `<OBJECTS>{SF with includeVirtual}{queried objects with the link}{conditions}</OBJECTS>`:
    // one "EQU" condition per key (keys are qualified field names), joined by "AND".
    QString getObjectsXmlForQueryByKeys(const QString& objectName, const QVariant& fields, const QVariant& keys,
                                        const QVariant& values, const QString& link, bool includeVirtual);

    // `<OBJECTS>{SF}<IN_OBJECT ID="{objectName}" TYPE="">{keys}</IN_OBJECT><LINK1 ID="{link}"></LINK1>{conditions}</OBJECTS>`
    // with one "EQU" condition per condition field (category builder), as a Variant.
    QVariant getObjectsXmlForRequestWithCondition(const QString& objectName, const QVariant& fields,
                                                  const QVariant& keys, const QVariant& values, const QString& link,
                                                  const QVariant& conditionFields, const QVariant& conditionValues);

    // The same with the simple condition builder (getConditionsXml).
    QVariant getObjectsXmlForRequestWithSimpleCondition(const QString& objectName, const QVariant& fields,
                                                        const QVariant& keys, const QVariant& values,
                                                        const QString& link, const QVariant& conditionFields,
                                                        const QVariant& conditionValues);

    // `<OBJECTS>{SF}{queried objects}{conditions}</OBJECTS>`: every condition keeps
    // its link; among the queried objects each link is declared once, and links
    // used only by "LINK_EXISTANCE" conditions not at all. The caller's links are
    // not changed.
    QString getObjectsXmlForQueryByConditions(const QString& objectName, const QVariant& fields,
                                              const QVariant& conditionFields, const QVariant& values,
                                              const QVariant& links, const QVariant& operators,
                                              const QVariant& relations, const QVariant& categories);

    // `<OBJECTS>{SF}{getObjByKeysAsXml(objectName, keys, values, elementName, "")}</OBJECTS>`.
    QString getObjectsXmlByKeys(const QString& objectName, const QVariant& fields, const QVariant& keys,
                                const QVariant& values, const QString& elementName);

    // `<OBJECTS>{SF}<IN_OBJECT ID="{objectName}" TYPE="">{keys}</IN_OBJECT><LINK1 ID="{link}"></LINK1></OBJECTS>`.
    QString getObjectsXmlForQueryLinksByKeys(const QString& objectName, const QVariant& fields,
                                             const QVariant& keys, const QVariant& values, const QString& link);

    // ---- Create and link fragments (clsUtils_Create.cpp) --------------------
    // Objects fragments that create an object with its link to a parent, a parent
    // and child pair, links between existing objects, or an object that
    // references a third one. The child element always comes before the parent.
    //
    // Object elements by attributes: `<{elementName} ID="{id}">{attributes}</{elementName}>`,
    // each attribute `<{name}>{value}</{name}>` with the value escaped. Two names
    // are special where a builder says so:
    //   - a name containing "CREATE_DATE" with a value that is not empty: the value
    //     is read as a date (a date value, "MM/DD/YYYY", or "YYYY-MM-DD" with an
    //     optional time) and written "MM/DD/YYYY"; a text that reads as no date is
    //     written as given;
    //   - a name containing "FILE_NAME": the value becomes the last component of the
    //     path it holds, whichever separator ("/" or "\") the path uses.
    // Both forms are escaped like every other value.
    //
    // The link of a creation is `<LINK1  ID="{linkType}">{link attributes} </LINK1>`
    // (two blanks before ID, one blank before the end tag); its attributes come from
    // a name/value table read from its lower to its upper bound, rows with an empty
    // value left out, values escaped; no table, no attributes. A reference link is
    // `<REF_LINK  ID="{id}"> </REF_LINK>`.

    // From a name/value table, rows from 0; rows with an empty name are left out;
    // CREATE_DATE and FILE_NAME apply. "" (no element) when table is not an array.
    QString getObjectFromArrayAsXml(const QVariant& table, const QString& id, const QString& elementName);

    // From a grid object (members by name: Rows, FixedRows, ColIndex(key),
    // TextMatrix(row, col)): rows FixedRows to Rows - 1, the name in the column
    // keyed "ATTR_NAME", the value in the column keyed "VALUE"; rows with an empty
    // name are left out; CREATE_DATE applies.
    QString getObjectFromGridAsXml(QObject* grid, const QString& id, const QString& elementName);

    // From the XML a creation wizard collected: the child elements of the first
    // `IN_OBJECT` whose ID is id; "" when the text does not parse or holds no such
    // element. Values escaped; CREATE_DATE and FILE_NAME apply.
    QString getObjectFromWizardDataAsXml(const QString& wizardData, const QString& id, const QString& elementName);

    // From a name/value table, rows from 0 (fails when table is not an array).
    // Rows with an empty name are left out: an element without a name would make
    // the whole request unreadable.
    QString getObjectFromArrAsXml(const QString& id, const QVariant& table, const QString& elementName);
    // The same with the attributes wrapped: `<{elementName} ID="{id}"><ATTRS>{attributes}</ATTRS></{elementName}>`.
    QString getAttrsFromArrAsXml(const QString& id, const QVariant& table, const QString& elementName);

    // `<OBJECTS>{child from the grid}{parent by keys}{link}</OBJECTS>`.
    QString getObjectsXmlForCreateObjAndLink(QObject* grid, const QString& parentId, const QString& objectId,
                                             const QVariant& parentKeys, const QVariant& parentValues,
                                             const QString& linkType, const QVariant& linkAttrs);
    // `<OBJECTS>{child from the table}{parent by keys}{link}</OBJECTS>`.
    QString getObjectsXmlForCreateObjAndLinkByArray(const QVariant& table, const QString& parentId,
                                                    const QString& objectId, const QVariant& parentKeys,
                                                    const QVariant& parentValues, const QString& linkType,
                                                    const QVariant& linkAttrs);
    // `<OBJECTS>{child from childGrid}{parent from parentGrid}{link}</OBJECTS>`.
    QString getObjectsXmlForCreateObjAndChild(QObject* parentGrid, QObject* childGrid, const QString& parentId,
                                              const QString& childId, const QString& linkType,
                                              const QVariant& linkAttrs);
    // `<OBJECTS>{child}{parent}{link}</OBJECTS>`, both from the wizard data (a missing
    // one gives nothing): wizard data that does not parse gives the link alone.
    QString getObjectsXmlForCreateObjAndChildByWizard(const QString& wizardData, const QString& parentId,
                                                      const QString& childId, const QString& linkType,
                                                      const QVariant& linkAttrs);
    // `<OBJECTS>{REF_OBJECT by keys}{child}{parent}{link}{reference link}</OBJECTS>`:
    // the reference object's key names come from the metadata component
    // ("zylmetadata2.IMetaData", getObjectKeys); the reference link is the
    // component's getLinkBetween2Obj(refObject, parentId, kind), kind
    // "REFERENCE_LINK" when parentId differs from refObject, else "CHILD_LINKS"
    // when childLinks is true and "LOGICAL_LINK" when it is false. Fails when the
    // component cannot be created or answers Null.
    QString getObjectsXmlForCreateRefObjAndChildByWizard(const QString& refObject, const QVariant& refValues,
                                                         const QString& wizardData, const QString& parentId,
                                                         const QString& childId, const QString& linkType,
                                                         const QVariant& linkAttrs, const bool& childLinks);
    // The same with child and parent from grids; kind "REFERENCE_LINK" or "LOGICAL_LINK".
    QString getObjectsXmlForCreateRefObjAndChild(const QString& refObject, const QVariant& refValues,
                                                 QObject* parentGrid, QObject* childGrid, const QString& parentId,
                                                 const QString& childId, const QString& linkType,
                                                 const QVariant& linkAttrs);
    // `<OBJECTS>{child by keys}{parent by keys}{link}</OBJECTS>`.
    QString getObjectsXmlForCreateLink(const QString& parentId, const QString& childId, const QVariant& parentKeys,
                                       const QVariant& parentValues, const QVariant& childKeys,
                                       const QVariant& childValues, const QString& linkType,
                                       const QVariant& linkAttrs);
    // The link bodies that every host's request builder hands out (the main
    // program's and the outside host-services component's), written here once.
    // Each is `<OBJECTS>{child by keys}{parent by keys}<LINK1  ID="{link}">{attributes} </LINK1></OBJECTS>`
    // (child and parent as getObjByKeysAsXml with the elements "CHILD_OBJECT" and
    // "PARENT_OBJECT" and an empty TYPE; two blanks before ID, one before the end tag).
    // Attribute names are written when they are XML names and refused otherwise;
    // values are escaped once.
    //
    // Link2: the attributes as a name/value table (one row per attribute), rows with
    // an empty value left out: exactly getObjectsXmlForCreateLink, whose error label
    // it keeps ("error in clsUtils:getObjectsXmlForCreateLink :").
    QString getObjectsXmlForCreateLink2(const QString& parentId, const QString& childId, const QVariant& parentKeys,
                                        const QVariant& parentValues, const QVariant& childKeys,
                                        const QVariant& childValues, const QString& linkType,
                                        const QVariant& linkAttrs) {
        return getObjectsXmlForCreateLink(parentId, childId, parentKeys, parentValues, childKeys, childValues,
                                          linkType, linkAttrs);
    }
    // Avl: the same table, every row written, an empty value as an empty element.
    QString getObjectsXmlForCreateLinkAvl(const QString& parentId, const QString& childId,
                                          const QVariant& parentKeys, const QVariant& parentValues,
                                          const QVariant& childKeys, const QVariant& childValues,
                                          const QString& linkType, const QVariant& linkAttrs);
    // RefLink: the attributes by columns (row 0 the names, row 1 the values, columns
    // from the lower to the upper bound of the second dimension); columns with an
    // empty name left out, empty values kept as empty elements. A key without a value
    // fails, as in every keyed element.
    QString getObjectsXmlForCreateRefLink(const QString& parentId, const QString& childId,
                                          const QVariant& parentKeys, const QVariant& parentValues,
                                          const QVariant& childKeys, const QVariant& childValues,
                                          const QString& linkType, const QVariant& linkAttrs);
    // The update of one object's fields, as the hosts' request builders hand it out
    // under the name getObjByKeysValuesAndArrayAsXml (this class's member of that
    // name is a different text: its table is transposed and it repeats nothing):
    // `<OBJECTS><{elementName} ID="{id}" TYPE="">{keys}{fields}</{elementName}></OBJECTS>`,
    // the key elements for i from 0 to the upper bound of keys, then one element per
    // row of the name/value table rowsToUpdate (rows from 0), except a row whose name
    // is already written (as a key or an earlier row): the key value or the first row
    // wins. Key values and field values are escaped once. Fails when keys or
    // rowsToUpdate is not an array or values is shorter than keys.
    QString getObjByKeysValuesToUpdateAsXml(const QString& id, const QVariant& keys, const QVariant& values,
                                            const QVariant& rowsToUpdate, const QString& elementName);
    // Published. `<OBJECTS>{child by keys}{parent by keys}{the wizard's LINK1}</OBJECTS>`:
    // the child is strLinkedType with arrRefKeys/arrRefValues, the parent
    // strParentObject with arrParentKeys/arrParentValues; the link is the markup of
    // the first `LINK1` element whose ID is strLinkType in objWizardData (an XML
    // document or node, a zyl::XmlDocument / zyl::XmlNode value or an object offering
    // selectSingleNode by name), copied unchanged. Empty (not "") when there is no
    // such LINK1; fails when objWizardData offers no selectSingleNode.
    Q_INVOKABLE QVariant getObjectsXmlForCreateMultiLink(const QVariant& objWizardData, const QString& strParentObject,
                                                         const QString& strLinkedType, const QVariant& arrParentKeys,
                                                         const QVariant& arrParentValues, const QVariant& arrRefKeys,
                                                         const QVariant& arrRefValues, const QString& strLinkType);

    // ---- Parameter fragments and array utilities (clsUtils_Params.cpp) ------
    // Modes: "WORK-IN-PROGRESS" in any case and with blanks around is sent as
    // "WIP"; every mode is sent upper-cased (blanks kept). Values are escaped.

    // `<PARAMS><Mode>{mode}</Mode><Date>{date}</Date>{option}</PARAMS>`, option
    // `<REVISION_OPTION>{revisionOption}</REVISION_OPTION>` (as given, blanks kept)
    // unless it is blanks only.
    QString GetParamsXmlForPartlistRequest(const QString& mode, const QString& date, const QString& revisionOption);
    // `<PARAMS><Mode>{mode}</Mode><Date>{date}</Date><Levels>{levels}</Levels>
    // <CheckLastLevel>{checkLastLevel}</CheckLastLevel><IsRoot>{isRoot}</IsRoot></PARAMS>`.
    QString getParamsXmlForQueryTreeRequest(const QString& mode, const QString& date, int levels,
                                            const QString& checkLastLevel, const QString& isRoot);
    // Published. `<PARAMS><DeleteAll>{strDeleteParam}</DeleteAll></PARAMS>`.
    Q_INVOKABLE QString GetParamsXMLForDeleteObjRequest(const QString& strDeleteParam);
    // Published. `<PARAMS><RequestBody>{strRequestBody escaped}</RequestBody></PARAMS>`:
    // the body (a request text holding several method calls) travels as text.
    Q_INVOKABLE QString GetParamsXMLForMultiMethodRequest(const QString& strRequestBody);
    // The method template with every "%CATEGORY_METHOD%" replaced by
    // categoryMethod, every "<Request>" and "</Request>" removed, and every
    // "%METHOD_ID%" replaced by "ID=" + entry 0 of identification, or, when the
    // list's upper bound is 1, "ID=" + entry 0 + ", REV=" + entry 1 (the entries
    // escaped). Traps nothing: an identification that is not an array fails with
    // the platform's own error.
    QString getCategoryMethodRequest(const QString& methodTemplate, const QString& categoryMethod,
                                     const QVariant& identification);
    // The transposed table: result(b, a) = table(a, b), bounds from 0. Fails when
    // table is not a two-dimensional array.
    QVariant TransposeArray(const QVariant& table);
    // The same without the table's column 0: row 0 of the result stays Empty.
    QVariant TransposeArrayBase1(const QVariant& table);
    // Published, kept for callers of the old name: the text of sText escaped.
    Q_INVOKABLE QString strXMLEncode(QVariant& sText);

    // ---- Engineering-order and workflow-step fragments (clsUtils_Workflow.cpp)
    // Attributes quoted with apostrophes. `{keys}` below is the two-key list
    // `<{keyNames(0)}>{keyValues(0)}</{keyNames(0)}><{keyNames(1)}>{keyValues(1)}</{keyNames(1)}>`
    // (entries 0 and 1 only; a list with fewer fails); the EO block is
    // `<IN_OBJECT ID='EO'><EO.EO_ID>{eo}</EO.EO_ID><EO.ROUTE_ID>{route}</EO.ROUTE_ID></IN_OBJECT>`.
    // Keyed-collection arguments are read by the upper-case keys named; a missing
    // key fails. Every member but getEOStepKeysXml re-raises with its label.

    // `<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>{eo}</EO.EO_ID> <EO.ROUTE_ID>{route}</EO.ROUTE_ID> </IN_OBJECT></OBJECTS>`
    // (one blank after each closing key tag); params becomes
    // `<PARAMS><ACTIVITY_DESCRIPTION>{description as given}</ACTIVITY_DESCRIPTION></PARAMS>`,
    // or "" when the description is blanks only.
    QString getCompleteEORequest(const QString& eoId, const QString& routeId, const QString& activityDescription,
                                 QString& params);
    // The same objects; params `<PARAMS><OLD_DATE>..</OLD_DATE><NEW_DATE>..</NEW_DATE><ITEMS>TRUE</ITEMS><DOCS>TRUE</DOCS></PARAMS>`.
    QString getEORequestWithDates(const QString& eoId, const QString& routeId, const QString& oldDate,
                                  const QString& newDate, QString& params);
    // `<OBJECTS><IN_OBJECT ID='EO_USER_TASK'>` + the three keys, each followed by one
    // blank + `</IN_OBJECT></OBJECTS>`.
    QString getCompleteUserTaskRequest(const QString& eoId, const QString& routeId, const QString& stepId);
    // "OBJECT_TYPE" compared exactly: "EO" gives the EO with EO_ID and ROUTE_ID,
    // "EO_ROUTE_USER_STEP" / "EO_ROUTE_GROUP_STEP" the step with its three keys
    // (TYPE='IN_OBJECTS'), anything else nothing: `<OBJECTS>{block}</OBJECTS>`.
    // Traps nothing.
    QString getEOStepKeysXml(const zyl::Collection& params);
    // `<OBJECTS>{EO attributes}<IN_OBJECT1 ID='EO'/><IN_OBJECT2 ID='{type}'>{keys}</IN_OBJECT2>
    // <IN_OBJECT3 ID='EO'/><IN_OBJECT4 ID='{type}'>{keys}</IN_OBJECT4><IN_OBJECT5 ID='EO'/></OBJECTS>`,
    // the EO attributes as getObjectFromArrAsXml("EO", eoAttrs, "IN_OBJECT") writes them.
    QString getObjectsXmlForCreateEOAndLink(const QString& objectType, const QVariant& keyNames,
                                            const QVariant& keyValues, const QVariant& eoAttrs);
    // "KEYS", "VALUES", "EO_ID", "ROUTE_ID", "OBJECT_TYPE":
    // `<OBJECTS>{EO block}<IN_OBJECT1 ID='{OBJECT_TYPE}'>{keys}</IN_OBJECT1></OBJECTS>`.
    QString getObjectsXmlForEOAndObject(const zyl::Collection& params);
    // `<OBJECTS>{EO block}<IN_OBJECT1 ID='{objectType}'>{keys}</IN_OBJECT1></OBJECTS>`.
    QString getSelkoEoDetachObjectRequest(const QString& objectType, const QString& eoId, const QString& routeId,
                                          const QVariant& keyNames, const QVariant& keyValues);
    // "CONST_ATTRS" (step ids, read from index 1), "KEYS", "VALUES", "OBJECT_TYPE",
    // then per step "EO_ID", "ROUTE_ID": `<OBJECTS><IN_OBJECT ID='{OBJECT_TYPE}'>{keys}</IN_OBJECT>`
    // + for each n from 1 `<IN_OBJECT{n}  ID='EO_ROUTE_STEP' TYPE='IN_OBJECTS'>` (two blanks)
    // + the step's EO_ID, ROUTE_ID and STEP_ID + `</IN_OBJECT{n}></OBJECTS>`.
    // Detach takes the key values from member `position` (from 1) of the keyed
    // collection under "VALUES"; attach takes the list under "VALUES".
    QString getStepsDetachObjectRequest(const zyl::Collection& params, int position);
    QString getStepsAttachObjectRequest(const zyl::Collection& params);
    // `<OBJECTS><IN_OBJECT ID='USERS' TYPE='IN_OBJECTS'><USERS.USER_NAME>{user}</USERS.USER_NAME> </IN_OBJECT>
    // <OUT_OBJECT ID='EO_USER_TASK' TYPE='OUT_OBJECTS' /></OBJECTS>`.
    QString getQueryAllUserStepsRequest(const QString& userName);
    // Row 0 of tasks holds the field names; each row r from 1 gives
    // `<IN_OBJECT{r} ID='EO_USER_TASK'  TYPE='IN_OBJECTS' >{fields}</IN_OBJECT{r}>`.
    QString getReplaceUserRequest(const QVariant& tasks);
    // `<PARAMS><FROM_USER>{from}</FROM_USER><TO_USER>{to}</TO_USER></PARAMS>`.
    QString getReplaceUserParams(const QString& userToReplace, const QString& newUser);

    // ---- Template associations, routes and escalation events (clsUtils_Templates.cpp)
    // Objects fragments quoted with apostrophes; the escalation method with double
    // quotes and a lower-case `id`. Keyed collections are read by the keys named,
    // in that order. Only getQueryMappingCondition re-raises with its label; the
    // others let an error (a missing key, a table that is none) reach the caller.
    // "ATTRS" is a name/value table and "MESSAGES" Empty or a table (user name,
    // role, message), both read from row 1 (row 0 is not read).

    // "ATTRS", "OBJECT_TYPE", "EO_TYPE", "ROUTE", and "DB_OBJECT_TYPE" when ATTRS has
    // rows beyond row 0: `<OBJECTS><IN_OBJECT ID='TEMPLATE_ASSOCIATION' TYPE='IN_OBJECTS'>
    // <TEMPLATE_ASSOCIATION.OBJECT_TYPE>..<TEMPLATE_ASSOCIATION.EO_TYPE>..<TEMPLATE_ASSOCIATION.ROUTE_ID>..
    // </IN_OBJECT>[<IN_OBJECT1 ID='{DB_OBJECT_TYPE upper-cased}' TYPE='IN_OBJECTS'>{rows}</IN_OBJECT1>]</OBJECTS>`.
    QString getCreateTemplateAssociationXml(const zyl::Collection& params);
    // The same with `<TEMPLATE_ASSOCIATION.ASSOCIATION_ID>` (key "TEMPLATE_ASSOCIATION.ASSOCIATION_ID")
    // first in the association block.
    QString getUpdateTemplateAssociationXml(const zyl::Collection& params);
    // The association of an object type and an id, one blank after each closing key tag.
    QString getQueryMappingCondition(const QString& objectType, const QString& associationId);
    // "OBJECT_TYPE", "EO_TYPE": the association (no TYPE, a blank before ">") and the
    // selected fields ROUTE.ROUTE_ID, ROUTE.EO_TYPE of "ROUTE".
    QString getQueryTemplateRoutesXml(const zyl::Collection& params);
    // "FIELDS": `<OBJECTS>{getSeletedFieldsXml(FIELDS, "ROUTE", false)}</OBJECTS>`.
    QString getQueryRoutesXml(const zyl::Collection& params);
    // "EO_ID", "ROUTE_ID", "MESSAGES": the numbered subscriptions
    // `<IN_OBJECT{r} ID='EO_ESCALATION_SUBSCRIBE' TYPE='IN_OBJECTS'>..</IN_OBJECT{r}>`
    // first, the EO (TYPE='IN_OBJECTS') last.
    QString getEOEscalationSubscribeXml(const zyl::Collection& params);
    // "MESSAGES", "OBJECT_TYPE": `<Method><Name>SetEscalationEvents</Name>{subject}{messages}</Method>`;
    // the subject's keys are fill instructions `<?fill MethodID="%METHOD_ID%" Location=... ?>`
    // that the server completes from an earlier method's response ("%METHOD_ID%" is
    // replaced by whoever places the method into a multi-method request).
    QString getSetEscalationEventsMethodXml(const zyl::Collection& params);

    // ---- Link and category parameter bodies (clsUtils_LinkBodies.cpp) -------
    // `<PARAMS><RequestBody>{body escaped}</RequestBody></PARAMS>`; inside the body
    // attributes are double-quoted with a lower-case `id`, and attribute values are
    // escaped once as they are written (the whole body is then escaped once more).
    // Identifier and value lists are read from 0 to the upper bound of the identifiers.

    // Sets params to the "SelkoSetLinks" body of an object with its attributes and
    // one `IN_LINK` per member (a name/value table) of linkAttrs, or one empty
    // `<IN_LINK id=".."/>` when linkAttrs has no member. Traps nothing; params keeps
    // its text when the call fails.
    void getSetLinksRequestParams(const QString& objectId, const QVariant& attrIds, const QVariant& attrValues,
                                  const QString& linkId, const zyl::Collection& linkAttrs, QString& params);
    // The body `<{elementName} id="{identifier}"><ATTRS>{attributes}</ATTRS></{elementName}>`
    // (`<ATTRS></ATTRS>` unless both lists are arrays), each attribute
    // `<ATTR id=".." value=".." />`.
    QString getInCategoryParamsXML(const QString& identifier, const QVariant& attrIds, const QVariant& attrValues,
                                   const QString& elementName);
    // The same body followed by furtherBody (a body text of its own), each escaped.
    QString getLoadCatInstancesParamsXml(const QString& identifier, const QVariant& attrIds,
                                         const QVariant& attrValues, const QString& elementName,
                                         const QString& furtherBody);

private:
    // The error convention of every builder: runs body and returns its result; an
    // error raised inside is raised again with the same number and the description
    // "error in clsUtils:" + name + " :" + its description.
    template <typename Body>
    static auto labelled(const char* name, Body&& body) -> decltype(body()) {
        try {
            return body();
        } catch (...) {
            zyl::reraiseLabelled(QStringLiteral("clsUtils:") + QLatin1String(name), zyl::currentError());
        }
    }

    // A value as a fragment carries it: its text (Empty and Null give ""), escaped once.
    static QString encodedValue(const QVariant& value);

    // The conditions of the query builders: for indices 0 to the upper bound of
    // `over`, links all `link`, operators all "EQU", relations "" for index 0 and
    // "AND" after it (entries set from the lower bound of `over`).
    struct KeyConditionLists {
        QVariant links, operators, relations;
    };
    static KeyConditionLists keyConditionLists(const QVariant& over, const QString& link);

    // One simple or category condition element.
    static void appendCondition(QString& out, int index, const QString& relation, const QString* link,
                                const QString& object, const QString& field, const QString& op,
                                const QString* category, const QVariant& value);
};
