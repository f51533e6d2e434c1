#pragma once
// The reader of the UI definition "ui_def.xml": for every object type the client shows,
// its attributes, attribute groups and links, with their labels, types, lengths, order,
// editors and twelve yes/no flags.
//
// The document. OBJ elements (anywhere) with ATTRS/ATTR, GROUPS/GROUP and LINKS/LINK_DEF;
// a LINK_DEF has ATTRS and GROUPS of its own. The server supplies the short form: nine
// properties under short names (UI_T, UI_G, UI_L, UI_LE, UI_E_A, UI_E_C, UI_E_B, UI_Q_E_A,
// UI_O) and the twelve flags packed into "UI_FLAGS" (position n, from 1, holds flag n; "1"
// means set). The long form gives every property its long name and every flag an
// attribute of its own; ToShortFormat and ToLongFormat convert between the two.
//
// Speed. The file's document is parsed once for the process: every reader of one version of
// "ui_def.xml" (the main program's Host, each workspace, the grids, the attributes control, the
// captions) reads the same document, shared read-only, until the reader is to change it or hand
// it out, when it reads the file again for a document of its own. Almost every window asks it questions, so the
// answers about objects, links, attributes and groups come from an index of the document
// instead of XPath over the whole document: the OBJ elements by identifier, found at the
// first question after each load or conversion, and each object's attributes, groups and
// links, read at the first question about the object. The answers are those the XPath
// expressions of each member give, in document order. Once the document itself has been
// handed out (XmlWrapper, selectNode), it may be edited behind the reader's back, and from
// then on every answer is evaluated by XPath on the live document again.
//
// Identifiers (object types, link types, attribute and group identifiers) are compared
// exactly with the "ID" attributes and may hold any character, apostrophes included.
//
// Errors. Members that trap report through the critical-error report with the place
// "clsUI_DefWrapper:" + the member's name and return their empty result, as each member
// says below; the others raise to the caller.

#include "Collection.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class clsXmlWrapper;
namespace uidef {
struct UiElement;
struct PropertyItems;
}

class clsUI_DefWrapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString XmlString READ XmlString WRITE setXmlString)

public:
    // Loads "ui_def.xml" of the download folder. Raises zyl::err::UserError with
    // " Can not load file :" + the full path when the file cannot be loaded.
    explicit clsUI_DefWrapper(QObject* parent = nullptr);
    ~clsUI_DefWrapper() override;

    // ---- Document, names, flags, conversions ------------------------------------------
    // The held document's text; setting it loads the text (the load result is not
    // examined: malformed text leaves an empty document on which every query finds nothing).
    QString XmlString() const;
    void setXmlString(const QString& text);

    // "UI_LABEL" for "UI_L" and so on; any other name is returned as it is (case counts).
    Q_INVOKABLE QString getLongName(const QString& name);
    // 1 to 12 for a flag name, 0 for any other name (case counts).
    Q_INVOKABLE int getFlagPosition(const QString& name);
    // The character of the flags text at the flag's position; "" when the text is shorter;
    // "0" when the name is not a flag.
    Q_INVOKABLE QString getFlagAttrValue(const QString& flags, const QString& flagName);
    // A new collection of the twelve flag names in position order, without keys.
    Q_INVOKABLE zyl::Collection getFlagsCollection();
    // Convert the held document in place; True when done or nothing was to do, False after
    // a failure (the document then stays as far as it was converted; no message is shown).
    Q_INVOKABLE bool ToShortFormat();
    Q_INVOKABLE bool ToLongFormat();
    // Sets an attribute of the element (after the existing ones; an attribute of the same
    // name gets the value in place). Errors are ignored.
    Q_INVOKABLE void addAttrToNode(const zyl::XmlNode& element, const QString& name, const QString& value);

    // Internal (no component calls these): load another file into the held document
    // (False for a blank path), the held XML wrapper (created when absent), and three
    // pass-throughs to it.
    bool LoadFromFile(const QString& path);
    clsXmlWrapper* XmlWrapper();
    void setXmlWrapper(std::shared_ptr<clsXmlWrapper> wrapper);
    zyl::XmlNode selectNode(const QString& xpath);
    QString getNodeText(const QString& xpath);
    QVariant getNodeValuePairs(const QString& xpath);

    // ---- Properties of attributes, groups and links ----------------------------------
    // One property of an object attribute: for a flag its character of "UI_FLAGS", for any
    // other name the attribute stored under the short name; "" when absent or on any error.
    Q_INVOKABLE QString GetUIAttributeValue(const QString& strObjectID, const QString& strPDMAttrID,
                                            const QString& strNodeAttrName);
    Q_INVOKABLE QString GetUILinkAttributeValue(const QString& strBaseObject, const QString& strLinkType,
                                                const QString& strPDMAttrID, const QString& strNodeAttrName);
    // "True" when the property is "1", else "False"; strObject other than strBaseClass is
    // taken as a link type of strBaseClass.
    Q_INVOKABLE QString ReturnBooleanUIValue(const QString& strObject, const QString& strAttributeKey,
                                             const QString& UIRequiredAttribute, const QString& strBaseClass);
    // Internal: the "UI_Q_E_A" of an object attribute; "" when absent or on any error.
    QVariant getQMEditorAction(const QString& strObject, const QString& strAttribute);
    // Always False.
    Q_INVOKABLE bool isAttrViewable(const QString& strObject, const QString& strAttrs);

    // Property collections (a zyl::Collection in the Variant), or Nothing when the document
    // has no such attribute: every stored attribute under its long name, then the twelve
    // flags of "UI_FLAGS" under their names (a flag the element carries as an attribute of
    // its own is not added again).
    Q_INVOKABLE QVariant GetAttributeValuesCol(const QString& strObjectID, const QString& strAttrID);
    Q_INVOKABLE QVariant GetLinkAttributeValuesCol(const QString& strObjectID, const QString& strLinkType,
                                                   const QString& strAttrID);
    // Every stored attribute under its stored name; no flag items.
    Q_INVOKABLE QVariant GetAttributeValuesColForCustomization(const QString& strObjectID, const QString& strAttrID);
    Q_INVOKABLE QVariant GetLinkAttributeValuesColForCustomization(const QString& strObjectID,
                                                                   const QString& strLinkType,
                                                                   const QString& strAttrID);
    // The group's "UI_LABEL" and "UI_ORDER" (read from UI_L and UI_O); Nothing when either
    // is missing or on any error.
    Q_INVOKABLE QVariant GetAttrGroupValuesCol(const QString& strObjectType, const QString& strGroupName);

    // Group arrays: 0-based arrays of (ID, label, order) arrays, one per child of the groups
    // element in document order; Empty when there is none.
    Q_INVOKABLE QVariant GetAttributeGroupsAsArray(const QString& strObjectID);                    // UI_L, UI_O
    Q_INVOKABLE QVariant GetAttributeGroupsAsArrayForCustomization(const QString& strObjectID);    // UI_LABEL, UI_ORDER
    Q_INVOKABLE QVariant GetLinkAttrGroupsAsArray(const QString& strObjectID, const QString& strLinkType);       // UI_L, UI_O
    Q_INVOKABLE QVariant GetLinkAttributeGroupsAsArray(const QString& strObjectID, const QString& strLinkType);  // UI_LABEL, UI_ORDER

    // getChildrenNodeValues of the object's (link's) ATTRS element.
    Q_INVOKABLE QVariant GetObjectFieldsAsArray(const QString& strObjectType);
    Q_INVOKABLE QVariant GetLinkFieldsAsArray(const QString& strBaseObject, const QString& strLinkType);

    // Labels and kinds. GetObjectLabelByObjectType raises 91 for an OBJ without "UI_LABEL";
    // IsVirtualObject raises 13 for a "VIRT_OBJECT" that reads as no Boolean.
    Q_INVOKABLE QString GetObjectLabelByObjectType(const QString& strObjectType);
    Q_INVOKABLE QString GetLinkLabelByLinkType(const QString& strObjectType, const QString& strLinkType);
    Q_INVOKABLE bool IsVirtualObject(const QString& strObjectType);
    // The text of the object's GROUPS child element named strGroupName; "" when none.
    Q_INVOKABLE QString getobjectGroupLabel(const QString& strObject, const QString& strGroupName);

    // ---- Object and link lists, property filters ---------------------------------------
    // Identifier lists are 1-D arrays from 0; identifier-label tables 2-D (row, 0 ID / 1 label).
    // A list that finds nothing is Empty; an array passed by reference then keeps what it held.
    Q_INVOKABLE QVariant getObjectsForQM();
    Q_INVOKABLE void getObjectsForCustomization(QVariant& arrUIVisibleObjs, QVariant& arrUICustObjs);
    Q_INVOKABLE void getObjectsListForCustomization(QVariant& arrUICustObjs);
    Q_INVOKABLE void getLinksObjectsforCustomization(const QString& strObjectID, QVariant& arrUIVisibleObjs,
                                                     QVariant& arrUICustObjs);
    Q_INVOKABLE void getObjectLinksForCustomization(const QString& strObjectID, QVariant& arrUICustObjs);
    // The identifiers of the object's attributes that carry the property (a flag: whose flag
    // is set; the flag name in any case), in document order.
    Q_INVOKABLE QVariant getObjectAttrsFilteredByUIAttr(const QString& strObject, const QString& strUIAttr);

    // Internal (no component calls these).
    QVariant getSearchObjectsQM();
    QVariant getObjectAttrsforQM(const QString& strObject);  // row 0 "LINK_EXISTANCE", "LBL_LINK_EXISTANCE"
    bool linkIsValidForQM(const QString& strObject, const QString& strLink);
    QVariant getObjectLinksForMOW(const QString& strObject);
    bool linkIsValid(const QString& strObject, const QString& strLink);
    // As the object filter for the attributes of a link; the flag name exactly as written.
    QVariant getLinkAttrsFilteredByUIAttr(const QString& strObject, const QString& strLink, const QString& strUIAttr);

    // ---- Request fields of a grid node -----------------------------------------------
    // The fields a request for the grid must return: 2-D (row, 0 identifier / 1 "TRG"):
    // the template columns, then the required attributes of the OBJECTS, then those of the
    // RELATED_OBJECTS links of the BASE_OBJECT. Empty without a base object or fields.
    Q_INVOKABLE QVariant getFieldsForRequest(const zyl::XmlNode& nodeGrid);
    // The same with the query manager's "UI_QM_REQUIRED" property.
    Q_INVOKABLE QVariant getFieldsForQMRequest(const zyl::XmlNode& nodeGrid);
    // The column table of the grid: 2-D (0 .. n, 0 .. 5); row 0 "ID", "UI_LABEL", "UI_TYPE",
    // "VISIBLE", "WIDTH"; row k the field k - 1: identifier, label, type ("string" when
    // none), shown (Boolean), width (whole number, 0 when none). Empty without fields.
    Q_INVOKABLE QVariant getRequestFields(const zyl::XmlNode& nodeGrid);
    // The node's attribute (name in upper case) split at ","; Empty when absent.
    // Both raise 91 for a null node.
    Q_INVOKABLE QVariant getAttrNodeAsArray(const zyl::XmlNode& xmlNode, const QString& AttrName);
    Q_INVOKABLE QString getAttrNodeAsString(const zyl::XmlNode& xmlNode, const QString& AttrName);

private:
    struct Index;
    friend struct UiDefTestAccess;  // the tests reach getShortName and isFlag

    // Reports the error being handled (inside a catch) with the place "clsUI_DefWrapper:" + member.
    static void reportError(const QString& member);

    // Names and flags.
    QString getShortName(const QString& name);
    static QString shortPropertyName(const QString& name);  // the nine short names only
    bool isFlag(const QString& name);
    void addFlagsToCol(uidef::PropertyItems& items, const QString& flags);
    QString getNodeAttrValue(const zyl::XmlNode& element, const QString& name);
    void renameAttributes(zyl::XmlNode& element, bool toLong);
    bool loadDefinition(const QString& path);

    // The document and its index.
    clsXmlWrapper& xml();
    // xml() with a document of the reader's own, read first in place of the shared one: for
    // every member that changes the document or hands it out.
    clsXmlWrapper& writableXml();
    void documentChanged();  // drops the index
    Index* index();          // nullptr when answers must come from XPath

    // Look-ups (index or XPath), all in document order. An element comes with its attributes.
    using Elements = QVector<uidef::UiElement>;
    Elements objNodes(const QString& obj);
    Elements linkNodes(const QString& obj, const QString& link);
    Elements allLinkNodes(const QString& obj);
    Elements objAttrNodes(const QString& obj, const QString& attr);
    Elements linkAttrNodes(const QString& obj, const QString& link, const QString& attr);
    Elements allObjAttrNodes(const QString& obj);
    Elements allLinkAttrNodes(const QString& obj, const QString& link);
    QVector<zyl::XmlNode> objGroupsNodes(const QString& obj);
    QVector<zyl::XmlNode> linkGroupsNodes(const QString& obj, const QString& link);
    // The first of the elements that carries the attribute ("" when none does).
    static QString firstAttributeValue(const Elements& elements, const QString& attribute);

    // Properties.
    QString attributeProperty(const Elements& attrs, const QString& property);
    uidef::PropertyItems propertyItems(const uidef::UiElement& attr, bool customization);
    QVariant propertyCollection(const uidef::UiElement& attr, bool customization);
    QVariant groupArray(const zyl::XmlNode& groups, const QString& labelName, const QString& orderName);

    // Lists and filters.
    QVariant filteredAttrIds(const Elements& attrs, const QString& filterName, bool flagTest);
    QVariant cachedFilter(const QString& key, const std::function<QVariant()>& compute);

    // Request fields.
    QVariant fieldsForRequest(const zyl::XmlNode& nodeGrid, const QString& property, const QString& place);
    void InsertTemplateFieldsAsRequired(const zyl::XmlNode& nodeGrid, QStringList& fields);
    void AddUIFieldsAsRequired(const QVariant& ids, QStringList& fields);
    // True when the list is an array and one of its elements equals the value exactly (as
    // texts, letter case counting). The field list is kept as a list of texts here; the second
    // form asks it the same.
    static bool isInArray(const QVariant& list, const QVariant& value);
    static bool isInArray(const QStringList& list, const QString& value);
    static QString getColItemValue(const uidef::PropertyItems& properties, const QString& key);
    static bool isAttrHidden(const uidef::PropertyItems& properties);

    std::shared_ptr<clsXmlWrapper> m_xml;
    std::unique_ptr<Index> m_index;
    bool m_indexValid = false;
    bool m_documentHandedOut = false;  // nodes of the current document were handed out
    bool m_wrapperHandedOut = false;   // the wrapper itself was handed out
    // The file whose read-only document, shared by the process, the reader holds ("" when the
    // document is the reader's own).
    QString m_sharedPath;
    // The text the current document was parsed from by setXmlString (null after any other change).
    QString m_parsedText;
};
