#pragma once
// The metadata component "zylmetadata2.IMetaData": the server's object
// definitions (object types, their fields and keys, the links between types),
// user-defined types, dependencies between attribute values, categories and the
// server preferences. Its files and answers: docs/FORMATS.md, section
// "Object definitions".
//
// The members are declared in the order of the component's interface; a member
// added later goes to its place in that order. The component is also called by
// member name (the members are Q_INVOKABLE on the implementing class), so the
// names, the parameters in order and the result shapes are the contract:
//   - lists are one-dimensional zyl::VbArray values from index 0 (an array
//     without elements when there is nothing to list);
//   - tables are two-dimensional zyl::VbArray values, rows and columns from 0, or
//     Empty when they would have no row;
//   - "attribute properties" are a list of nine texts in this order: ID, TYPE,
//     LENGTH, LABEL, KEY (the key position, "" for other fields), VIRTUAL ("1" or
//     ""), CLASS_REFERENCE, ATTR_REFERENCE, BASE_UOM;
//   - names compare exactly (case-sensitive); an object, link or attribute the
//     definitions lack gives the empty answer of the member's kind ("", False, an
//     array without elements, Empty, an empty collection), never an error.
// Parameters that are QString& are the caller's own variables: the component
// writes into them (getLinkTableBetween2Obj, GetDataOfAttributes), or may (the
// ones the callers pass by reference).

#include "Collection.h"

#include <QObject>
#include <QString>
#include <QVariant>

class IMetaData {
public:
    virtual ~IMetaData() = default;

    // True when the attribute has a dependency of that type ("REF_LIST", "SET_VALUE").
    virtual bool DepTypeExists(const QString& strAttr, const QString& strDepType) = 0;
    // The names of the attributes whose values condition the dependency (a list).
    virtual QVariant GetDependParams(const QString& strAttr, const QString& strDepType) = 0;
    // The dependency's results for the condition values (names and values are
    // parallel lists): a table with column 0 the attribute to set, column 1 the
    // value's identifier, column 2 the value (for "REF_LIST" its short description);
    // Empty when no case of the dependency holds.
    virtual QVariant GetDependListByCondition(const QString& strAttr, const QString& strDepType,
                                              const QVariant& arrParamsNames, const QVariant& arrParamsValues) = 0;
    // The version of the object definitions (read-only property).
    virtual QString Version() = 0;
    // (Re)reads the object definitions from their file ("objdef.xml" in the download
    // folder unless ObjectDefFullPath names another); the other files are read again
    // when next needed. Raises when the definitions cannot be read.
    virtual void Load() = 0;
    // The server preferences: a table, column 0 the name and column 1 the value;
    // Empty when there are none (also when their file is missing: never raises for that).
    virtual QVariant getPreferencesAsArray() = 0;
    // The key field names of the object ("ITEM.ITEM_KEY", "ITEM.REVISION") in key order.
    virtual QVariant getObjectKeys(const QString& strObject) = 0;
    // The values of the user-defined type behind the attribute that its "REF_LIST"
    // dependency gives for the condition attributes and values (lists, or texts
    // holding the entries separated by ";"): a table, column 0 the value's
    // identifier and column 1 its short description; Empty when none.
    virtual QVariant getUdTListByDependentAttr(const QString& strRefAttr, const QVariant& arrAttrs,
                                               const QVariant& arrValues) = 0;
    // The values of a user-defined type as a persisted rowset (fields "VALUE_ID"
    // and "SHORT_DESCR"); "" for a type that is not defined.
    virtual QString getUdTypeDesc(const QString& strAttr) = 0;
    // The identifier of the value of the user-defined type whose short description
    // is strDescription; "" when there is none.
    virtual QString getUdTypeValueByDesc(const QString& strAttributeName, const QString& strDescription) = 0;
    // The link of kind strPSType ("CHILD_LINKS", "LOGICAL_LINK", "REFERENCE_LINK")
    // from strObject to strLinkedobject: strLinkedTable receives the server's link
    // table, strLinkedType1 the link as seen from strObject and strLinkedType2 the
    // link as seen from strLinkedobject ("PARENT_LINKS" for "CHILD_LINKS", else the
    // linked type's link back of the same kind, or ""). All three "" when there is
    // no such link.
    virtual void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                         const QString& strPSType, QString& strLinkedTable, QString& strLinkedType1,
                                         QString& strLinkedType2) = 0;
    // The identifier of the link of that kind between the two types ("REFERENCE_LINK",
    // "LOGICAL_LINK", "CHILD_LINKS"; "PARENT_LINKS" when strLinkedobject has a
    // "CHILD_LINKS" link to strObject); "" when there is none.
    virtual QVariant getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                        const QString& strLinkedType) = 0;
    // The attribute definitions of an object type, or of each type of a list:
    // "<ATTRS>" + their ATTR elements + "</ATTRS>". strRetval receives "OK", or
    // "UNKNOWN:" + the types the definitions lack, separated by ";".
    virtual QString GetDataOfAttributes(const QVariant& strObject, QString& strRetval) = 0;
    // The categories: a table, column 0 the id, 1 the name, 2 the object type; Empty when none.
    virtual QVariant getCategories() = 0;
    // The values of the nodes an XPath expression selects in the object definitions
    // document (an attribute's value; an element's "ID", else its text): a list.
    virtual QVariant getDataAsArray(const QString& XpathPdmMetaData) = 0;
    // The rowset data section of the object's attributes for the attributes grid:
    // "<rs:data>" + one z:row per attribute with ATTR_NAME, LABEL, VALUE (""),
    // BASE_UOM, CLASS_REFERENCE and ATTR_REFERENCE + "</rs:data>".
    virtual QString GetGridMetadata(const QString& strObject) = 0;
    // The same for the attributes of a link of the object.
    virtual QString GetGridlinkMetadata(const QString& strObject, const QString& strLinkType) = 0;
    // True when the definitions define the object type.
    virtual bool IsPdmObject(const QString& strObject) = 0;
    // The values of a user-defined type: a table, column 0 the identifier, column 1
    // the short description; Empty when none.
    virtual QVariant getUdtypeList(const QString& strAttribute) = 0;
    // Every link: a table, columns object type, link, linked object type, kind.
    virtual QVariant getLinkedObjects() = 0;
    // The link identifiers of the object type (a list).
    virtual QVariant getObjectLinks(const QString& strObject) = 0;
    // The object types (a list).
    virtual QVariant getObjects() = 0;
    // The object's attributes, virtual ones included: a table, column 0 the field,
    // column 1 its type.
    virtual QVariant getObjectAttr(const QString& strObject) = 0;
    // The field names of the object in their defined order, without the virtual ones.
    virtual QVariant getObjectFields(const QString& strObject) = 0;
    // The same list with the virtual fields in their places.
    virtual QVariant getObjectFieldsIncludeVirtual(const QString& strObject) = 0;
    virtual bool ObjectAttrExist(const QString& strObject, const QString& strAttribute) = 0;
    // The attribute properties of every attribute of the object: a table, one row
    // per attribute, the nine properties in columns 0 to 8.
    virtual QVariant getAttrProperties(const QString& strObject) = 0;
    // The attributes of the object whose dependencies are conditioned on strAttr (a list).
    virtual QVariant getAttrDependencies(const QString& strObject, const QString& strAttr) = 0;
    // The label of strReferent when the object's link strLink leads to it; "" otherwise.
    virtual QString getLinkReferentLabel(const QString& strObject, const QString& strLink,
                                         const QString& strReferent) = 0;
    // The attribute properties of every attribute of the type, keyed by the attribute's ID.
    virtual zyl::Collection getReferentAttrs(const QString& strReferentObject) = 0;
    // The attribute properties of one attribute; Empty when it is not defined.
    virtual QVariant getObjectAttrProperties(const QString& strObject, const QString& strAttr) = 0;
    // The attribute properties of one attribute of a link of the object; Empty when not defined.
    virtual QVariant getLinkObjectAttrProperties(const QString& strObject, const QString& strLink,
                                                 const QString& strAttr) = 0;
    virtual QString getLinkLabel(const QString& strObject, const QString& strLink) = 0;
    // The attribute properties of the link's own attributes, keyed by the attribute's ID.
    virtual zyl::Collection getLinkAttrs(const QString& strObject, const QString& strLink) = 0;
    // The object type the link leads to.
    virtual QString getLinkObjectFromLink(const QString& strObject, const QString& strLink) = 0;
    // The key field names of strLinkObject when the object's link strLink leads to it.
    virtual QVariant getObjectLinkKeys(const QString& strObject, const QString& strLink,
                                       const QString& strLinkObject) = 0;
    // Whether the object definitions (held or on file), the server preferences, the
    // UI definition and the defaults are present.
    virtual bool ifExist() = 0;
    virtual bool ifPrefExist() = 0;
    virtual bool ifUi_DefExist() = 0;
    virtual bool ifDefualtsExist() = 0;
    // Fetches the object definitions from the server (strConnectionString: its
    // address, "http://host:port"), stores them as the object definitions file
    // and reads them; answers the document's text. The server is remembered for
    // getPrefFromServer.
    virtual QString getObjDefFromServer(const QString& strConnectionString) = 0;
    // Fetches the server preferences from the server the last getObjDefFromServer
    // named, stores them as the preferences file and answers their text.
    virtual QString getPrefFromServer() = 0;
    // Reads the object definitions from the given file; False (and the definitions
    // held so far kept) when it cannot be read.
    virtual bool LoadMetaData(const QString& strPathPdmMetaData) = 0;
    // The type linked to strParentObject through the link stored in the server's
    // table strLinkTable, of kind strLinkingType (any kind when ""); "" when none.
    virtual QString GetLinkObjectFromTable(const QString& strParentObject, const QString& strLinkTable,
                                           const QString& strLinkingType) = 0;
    // The fields of the object stored in the server table that the attribute
    // references (its CLASS_REFERENCE): a list.
    virtual QVariant getObjectFieldsFromTable(const QString& strObject, const QString& strAttribute) = 0;
    // The label of the link stored in strLinkTable of the type stored in strTable.
    virtual QString GetLinkTitle(const QString& strTable, const QString& strLinkTable) = 0;
    // The field name ("ITEM.ITEM_KEY") of the server column strField of the server
    // table strTable (an object's or a link's table; with bSelkoTable true, strTable
    // is the object type or link identifier itself); "" when none.
    virtual QString GetSelkoField(const QString& strTable, const QString& strField, bool& bSelkoTable) = 0;
    // The object type (or link identifier) stored in the server table; "" when none.
    virtual QString GetSelkoObject(const QString& strTable) = 0;
    // True when the server preference is present and its value equals strPrefValue
    // without regard to case.
    virtual bool getPrefByNameAndValue(const QString& strPrefName, const QString& strPrefValue) = 0;
    // The server preference's value; "" when it is absent.
    virtual QString getPrefValueByName(const QString& strPrefName) = 0;
    // True when the link (an identifier, or a list of them: any) of the object has the attribute.
    virtual bool LinkAttrExist(const QString& strObject, const QVariant& strLink, const QString& strAttribute) = 0;
    // The category's attributes: the CATEGORY element, one ATTR child per attribute
    // whose XML attributes are the attributes grid's fields (an optional REF_LIST
    // child carries more); "" for a category that is not defined.
    virtual QString getCategoryAtrrs(QString& strCategory) = 0;
    // One field of one attribute of a category (the ATTR's XML attribute, else its
    // REF_LIST's); "" when there is none.
    virtual QString getCategoryAttr(const QString& strCategory, const QVariant& vAttr,
                                    const QString& strProperty) = 0;
    // The attribute's type ("STRING", "DATE", ...).
    virtual QString getObjectAttrType(const QString& strObject, const QString& strAttribute) = 0;

    // The paths of the component's files (write, and read back the path in effect;
    // "" restores the default, the file of that name in the download folder):
    // "classification.xml", "defaults.xml", "prefs.xml", "ui_def.xml",
    // "dependencies.xml", "udtypes.xml", "objdef.xml". Setting one drops what was
    // read from the earlier file.
    virtual void setClassificationDefFullPath(const QString& strPath) = 0;
    virtual void setDefaultsFullPath(const QString& strPath) = 0;
    virtual void setPreferencesFullPath(const QString& strPath) = 0;
    virtual void setUIDefFullPath(const QString& strPath) = 0;
    virtual void setDependenciesDefFullPath(const QString& strPath) = 0;
    virtual void setUDTPDefFullPath(const QString& strPath) = 0;
    virtual void setObjectDefFullPath(const QString& strPath) = 0;
};

#define IMetaData_iid "org.zyl.zylmetadata2.IMetaData/1.0"
Q_DECLARE_INTERFACE(IMetaData, IMetaData_iid)
