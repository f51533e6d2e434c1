/*
 * Forwards metadata questions to a late-bound component. A member packs its arguments into a
 * QVariantList, call() hands the member's name and that list to zyl::CallByName on m_component,
 * and the answer leaves through CBool, CStr or collection(), or as it came. Where nothing has to
 * come back through parameters the list is a temporary; getLinkTableBetween2Obj and
 * GetDataOfAttributes keep a named list and read it after the call. Version reads a property
 * instead, and GetObjectDefaultValues does not reach the component. The one data member is
 * m_component, so no metadata is kept on this side.
 */
#include "clsObjDefWrapper2.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QtGlobal>

#include <atomic>

// Every argument list below is built from copies of the caller's values; the
// component may change its copies freely. The written-back parameters are copied
// out of the list after the call.

clsObjDefWrapper2::clsObjDefWrapper2(QObject* parent)
    : QObject(parent), m_component(zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"))) {}

clsObjDefWrapper2::~clsObjDefWrapper2() = default;

// The name is looked up at run time, so a wrong string in any member below still compiles and
// fails only when that member is called. The list is taken by non-const reference because the
// caller may need to read elements the component has overwritten.
QVariant clsObjDefWrapper2::call(const char* member, QVariantList& args) {
    return zyl::CallByName(m_component.get(), QLatin1String(member), args);
}

// The test comes before the conversion so that an answer of another kind, plain text for instance,
// ends in a type mismatch raised here and not in whatever toCollection would make of it.
zyl::Collection clsObjDefWrapper2::collection(const QVariant& answer) {
    if (!zyl::IsCollection(answer)) zyl::vbRaise(zyl::err::TypeMismatch);
    return zyl::toCollection(answer);
}

// The braces build a temporary list of two elements, which can bind only to the rvalue overload of
// call(). It is gone when the statement ends, together with anything written into it. The other
// one-line members work the same way.
bool clsObjDefWrapper2::DepTypeExists(const QString& strAttr, const QString& strDepType) {
    return zyl::CBool(call("DepTypeExists", {strAttr, strDepType}));
}

QVariant clsObjDefWrapper2::GetDependParams(const QString& strAttr, const QString& strDepType) {
    return call("GetDependParams", {strAttr, strDepType});
}

// Each array travels whole as one element: three names with three values still make a list of
// four, not eight. Nothing here compares the lengths of the two arrays.
QVariant clsObjDefWrapper2::GetDependListByCondition(const QString& strAttr, const QString& strDepType,
                                                     const QVariant& arrParamsNames,
                                                     const QVariant& arrParamsValues) {
    return call("GetDependListByCondition", {strAttr, strDepType, arrParamsNames, arrParamsValues});
}

// Read with GetProperty because Version is a property of the component, so no argument list is
// involved.
QString clsObjDefWrapper2::Version() { return zyl::CStr(zyl::GetProperty(m_component.get(), QStringLiteral("Version"))); }

// The component's answer is dropped, so a raised error is the only sign of failure a caller gets.
// Nothing here records that Load has run, and no other member checks for it.
void clsObjDefWrapper2::Load() { call("Load", {}); }

// The answer is not checked to be an array, here or in the other members that return a QVariant; a
// caller must test it before indexing.
QVariant clsObjDefWrapper2::getPreferencesAsArray() { return call("getPreferencesAsArray", {}); }

QVariant clsObjDefWrapper2::getObjectKeys(const QString& strObject) { return call("getObjectKeys", {strObject}); }

// arrAttrs and arrValues are single texts in spite of their prefix, and each goes to the component
// as one string element.
QVariant clsObjDefWrapper2::getUdTListByDependentAttr(const QString& strRefAttr, const QString& arrAttrs,
                                                      const QString& arrValues) {
    return call("getUdTListByDependentAttr", {strRefAttr, arrAttrs, arrValues});
}

QString clsObjDefWrapper2::getUdTypeDesc(const QString& strAttr) { return zyl::CStr(call("getUdTypeDesc", {strAttr})); }

QString clsObjDefWrapper2::getUdTypeValueByDesc(const QString& strAttributeName, const QString& strDescription) {
    return zyl::CStr(call("getUdTypeValueByDesc", {strAttributeName, strDescription}));
}

void clsObjDefWrapper2::getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                                const QString& strPSType, QString& strLinkedTable,
                                                QString& strLinkedType1, QString& strLinkedType2) {
    // Positions matter: the three inputs take 0 to 2 and the three results 3 to 5, and the reads
    // below use those numbers. The results go in with the caller's present values, so the
    // component can see them too.
    QVariantList args{strObject, strLinkedobject, strPSType, strLinkedTable, strLinkedType1, strLinkedType2};
    try {
        // A named list selects the lvalue overload of call(), which lets the component's writes
        // show up in args here.
        call("getLinkTableBetween2Obj", args);
    } catch (...) {
        // By-reference arguments are the caller's variables: what the component
        // wrote before it failed stays written.
        strLinkedTable = zyl::vbText(args.at(3));
        strLinkedType1 = zyl::vbText(args.at(4));
        strLinkedType2 = zyl::vbText(args.at(5));
        // Rethrows the same exception object, so the caller sees the component's own error and not
        // a new one.
        throw;
    }
    strLinkedTable = zyl::vbText(args.at(3));
    strLinkedType1 = zyl::vbText(args.at(4));
    strLinkedType2 = zyl::vbText(args.at(5));
}

// The second type is received in a local and discarded on return. The other two results are the
// caller's own variables, so they are updated even when the six-argument overload throws.
void clsObjDefWrapper2::getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                                const QString& strPSType, QString& strLinkedTable,
                                                QString& strLinkedType1) {
    QString strLinkedType2;
    getLinkTableBetween2Obj(strObject, strLinkedobject, strPSType, strLinkedTable, strLinkedType1, strLinkedType2);
}

// Goes straight to the six-argument overload with two locals, so only the table name survives the
// call.
void clsObjDefWrapper2::getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                                const QString& strPSType, QString& strLinkedTable) {
    QString strLinkedType1;
    QString strLinkedType2;
    getLinkTableBetween2Obj(strObject, strLinkedobject, strPSType, strLinkedTable, strLinkedType1, strLinkedType2);
}

QVariant clsObjDefWrapper2::getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                               const QString& strLinkedType) {
    return call("getLinkBetween2Obj", {strObject, strLinkedobject, strLinkedType});
}

// Gives two results: the component's answer as the return value, and its second argument through
// strRetval.
QString clsObjDefWrapper2::GetDataOfAttributes(const QVariant& strObject, QString& strRetval) {
    QVariantList args{strObject, strRetval};
    // Declared outside the try block so that its conversion to text can wait until strRetval has
    // been written back.
    QVariant answer;
    try {
        answer = call("GetDataOfAttributes", args);
    } catch (...) {
        strRetval = zyl::vbText(args.at(1));
        throw;
    }
    // Written before CStr runs: if the answer cannot be converted to text, the caller still has
    // what the component put into strRetval.
    strRetval = zyl::vbText(args.at(1));
    return zyl::CStr(answer);
}

QVariant clsObjDefWrapper2::getCategories() { return call("getCategories", {}); }

QVariant clsObjDefWrapper2::getDataAsArray(const QString& XpathPdmMetaData) {
    return call("getDataAsArray", {XpathPdmMetaData});
}

QString clsObjDefWrapper2::GetGridMetadata(const QString& strObject) {
    return zyl::CStr(call("GetGridMetadata", {strObject}));
}

bool clsObjDefWrapper2::IsPdmObject(const QString& strObject) { return zyl::CBool(call("IsPdmObject", {strObject})); }

QVariant clsObjDefWrapper2::getUdtypeList(const QString& strAttribute) { return call("getUdtypeList", {strAttribute}); }

QVariant clsObjDefWrapper2::getLinkedObjects() { return call("getLinkedObjects", {}); }

QVariant clsObjDefWrapper2::getObjectLinks(const QString& strObject) { return call("getObjectLinks", {strObject}); }

QVariant clsObjDefWrapper2::getObjects() { return call("getObjects", {}); }

QVariant clsObjDefWrapper2::getObjectAttr(const QString& strObject) { return call("getObjectAttr", {strObject}); }

QVariant clsObjDefWrapper2::getObjectFields(const QString& strObject) { return call("getObjectFields", {strObject}); }

QVariant clsObjDefWrapper2::getObjectFieldsIncludeVirtual(const QString& strObject) {
    return call("getObjectFieldsIncludeVirtual", {strObject});
}

bool clsObjDefWrapper2::ObjectAttrExist(const QString& strObject, const QString& strAttribute) {
    return zyl::CBool(call("ObjectAttrExist", {strObject, strAttribute}));
}

QVariant clsObjDefWrapper2::getAttrProperties(const QString& strObject) {
    return call("getAttrProperties", {strObject});
}

QVariant clsObjDefWrapper2::getAttrDependencies(const QString& strObject, const QString& strAttr) {
    return call("getAttrDependencies", {strObject, strAttr});
}

QString clsObjDefWrapper2::getLinkReferentLabel(const QString& strObject, const QString& strLink,
                                                const QString& strReferent) {
    return zyl::CStr(call("getLinkReferentLabel", {strObject, strLink, strReferent}));
}

// Passing the answer through collection() means a caller gets either a real collection or an
// error.
zyl::Collection clsObjDefWrapper2::getReferentAttrs(const QString& strReferentObject) {
    return collection(call("getReferentAttrs", {strReferentObject}));
}

QVariant clsObjDefWrapper2::getObjectAttrProperties(const QString& strObject, const QString& strAttr) {
    return call("getObjectAttrProperties", {strObject, strAttr});
}

QVariant clsObjDefWrapper2::getLinkObjectAttrProperties(const QString& strObject, const QString& strLink,
                                                        const QString& strAttr) {
    return call("getLinkObjectAttrProperties", {strObject, strLink, strAttr});
}

QString clsObjDefWrapper2::getLinkLabel(const QString& strObject, const QString& strLink) {
    return zyl::CStr(call("getLinkLabel", {strObject, strLink}));
}

zyl::Collection clsObjDefWrapper2::getLinkAttrs(const QString& strObject, const QString& strLink) {
    return collection(call("getLinkAttrs", {strObject, strLink}));
}

QString clsObjDefWrapper2::getLinkObjectFromLink(const QString& strObject, const QString& strLink) {
    return zyl::CStr(call("getLinkObjectFromLink", {strObject, strLink}));
}

QVariant clsObjDefWrapper2::getObjectLinkKeys(const QString& strObject, const QString& strLink,
                                              const QString& strLinkObject) {
    return call("getObjectLinkKeys", {strObject, strLink, strLinkObject});
}

bool clsObjDefWrapper2::ifExist() { return zyl::CBool(call("ifExist", {})); }

bool clsObjDefWrapper2::ifPrefExist() { return zyl::CBool(call("ifPrefExist", {})); }

bool clsObjDefWrapper2::ifUi_DefExist() { return zyl::CBool(call("ifUi_DefExist", {})); }

// The string is the lookup key in the component, so its spelling has to stay letter for letter as
// it stands; the same holds for getCategoryAtrrs below.
bool clsObjDefWrapper2::ifDefualtsExist() { return zyl::CBool(call("ifDefualtsExist", {})); }

QString clsObjDefWrapper2::getObjDefFromServer(const QString& strConnectionString) {
    return zyl::CStr(call("getObjDefFromServer", {strConnectionString}));
}

QString clsObjDefWrapper2::getPrefFromServer() { return zyl::CStr(call("getPrefFromServer", {})); }

// Failure can show in two ways, as False or as a raised error, and a caller has to be ready for
// both.
bool clsObjDefWrapper2::LoadMetaData(const QString& strPathPdmMetaData) {
    return zyl::CBool(call("LoadMetaData", {strPathPdmMetaData}));
}

QVariant clsObjDefWrapper2::GetObjectDefaultValues(const QString& strObject) {
    Q_UNUSED(strObject);
    // No message to the user: the member is retired and answers nothing. Noted once
    // for the developer who still calls it.
    static std::atomic_bool noted{false};
    // exchange returns the previous value, so of several threads arriving together only the first
    // sees false and writes the note. The flag is static and therefore shared by all wrapper
    // instances.
    if (!noted.exchange(true))
        qInfo("clsObjDefWrapper2::GetObjectDefaultValues is retired; object default values come from "
              "clsUIDefultsWrapper");
    // An invalid QVariant, not an empty array, so a caller that goes on to read elements must test
    // for it first.
    return QVariant();
}

QString clsObjDefWrapper2::GetLinkObjectFromTable(const QString& strParentObject, const QString& strLinkTable,
                                                  const QString& strLinkingType) {
    return zyl::CStr(call("GetLinkObjectFromTable", {strParentObject, strLinkTable, strLinkingType}));
}

QVariant clsObjDefWrapper2::getObjectFieldsFromTable(const QString& strObject, const QString& strAttribute) {
    return call("getObjectFieldsFromTable", {strObject, strAttribute});
}

QString clsObjDefWrapper2::GetLinkTitle(const QString& strTable, const QString& strLinkTable) {
    return zyl::CStr(call("GetLinkTitle", {strTable, strLinkTable}));
}

// Each element keeps its own type inside its QVariant: the first two arrive as text and
// bSelkoTable as a bool.
QString clsObjDefWrapper2::GetSelkoField(const QString& strTable, const QString& strField, bool bSelkoTable) {
    return zyl::CStr(call("GetSelkoField", {strTable, strField, bSelkoTable}));
}

QString clsObjDefWrapper2::GetSelkoObject(const QString& strTable) {
    return zyl::CStr(call("GetSelkoObject", {strTable}));
}

bool clsObjDefWrapper2::getPrefByNameAndValue(const QString& strPrefName, const QString& strPrefValue) {
    return zyl::CBool(call("getPrefByNameAndValue", {strPrefName, strPrefValue}));
}

QString clsObjDefWrapper2::getPrefValueByName(const QString& strPrefName) {
    return zyl::CStr(call("getPrefValueByName", {strPrefName}));
}

// strLink is a QVariant and is passed with whatever type the caller gave it; it is not turned into
// text first.
bool clsObjDefWrapper2::LinkAttrExist(const QString& strObject, const QVariant& strLink, const QString& strAttribute) {
    return zyl::CBool(call("LinkAttrExist", {strObject, strLink, strAttribute}));
}

QString clsObjDefWrapper2::getCategoryAtrrs(const QString& strCategory) {
    return zyl::CStr(call("getCategoryAtrrs", {strCategory}));
}

// vAttr likewise keeps the caller's type, while the answer is always converted to text.
QString clsObjDefWrapper2::getCategoryAttr(const QString& strCategory, const QVariant& vAttr,
                                           const QString& strProperty) {
    return zyl::CStr(call("getCategoryAttr", {strCategory, vAttr, strProperty}));
}

QString clsObjDefWrapper2::getObjectAttrType(const QString& strObject, const QString& strAttribute) {
    return zyl::CStr(call("getObjectAttrType", {strObject, strAttribute}));
}
