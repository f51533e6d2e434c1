/*
 * Turns typed C++ calls into late-bound calls on one component object, found by member name at run
 * time. Arguments are packed into a variant list, call() hands that list to CallByName, and the
 * answer is either converted to the declared return type or passed on as the variant it is.
 * Properties take a separate way: setPath() writes them and Version() reads one. The component
 * pointer is the only state the class holds, so whatever has been loaded or set is remembered by
 * the component. The two methods with output arguments keep a named list, because the component's
 * writes must be read back from it.
 */
#include "clsObjDefWrapper.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

// Nothing is caught here, so an error raised while creating the component leaves the constructor
// and no wrapper object comes into being.
clsObjDefWrapper::clsObjDefWrapper(QObject* parent)
    : QObject(parent), m_component(zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"))) {}

clsObjDefWrapper::~clsObjDefWrapper() = default;

// The member name is plain text that the compiler can't check: a misspelt one builds and shows up
// only when the call is made. The list is taken by reference so that values the component writes
// into it are still there afterwards. A braced list at the call site can't bind to this overload;
// it picks the rvalue one in the header, which forwards here and lets such writes vanish with the
// temporary.
QVariant clsObjDefWrapper::call(const char* member, QVariantList& args) {
    return zyl::CallByName(m_component.get(), QLatin1String(member), args);
}

// Assigns a property instead of calling a method, so it bypasses call(). The path is neither
// checked nor kept here; setUIDefFullPath(p), for example, just sets "UIDefFullPath" to p.
void clsObjDefWrapper::setPath(const char* property, const QString& strPath) {
    zyl::SetProperty(m_component.get(), QLatin1String(property), strPath);
}

QVariant clsObjDefWrapper::getObjectFields(const QString& strObject) { return call("getObjectFields", {strObject}); }

QVariant clsObjDefWrapper::getObjectFieldsIncludeVirtual(const QString& strObject) {
    return call("getObjectFieldsIncludeVirtual", {strObject});
}

// The answer is tested before it is converted, so anything that is not a collection raises a type
// mismatch (13) here and toCollection only sees a value that IsCollection accepted.
zyl::Collection clsObjDefWrapper::getLinkAttrs(const QString& strObject, const QString& strLink) {
    const QVariant answer = call("getLinkAttrs", {strObject, strLink});
    if (!zyl::IsCollection(answer)) zyl::vbRaise(zyl::err::TypeMismatch);
    return zyl::toCollection(answer);
}

bool clsObjDefWrapper::DepTypeExists(const QString& strAttr, const QString& strDepType) {
    return zyl::CBool(call("DepTypeExists", {strAttr, strDepType}));
}

QVariant clsObjDefWrapper::GetDependParams(const QString& strAttr, const QString& strDepType) {
    return call("GetDependParams", {strAttr, strDepType});
}

// Each array travels inside its own variant and counts as one argument, so the component gets four
// arguments however many names and values the arrays hold.
QVariant clsObjDefWrapper::GetDependListByCondition(const QString& strAttr, const QString& strDepType,
                                                    const QVariant& arrParamsNames, const QVariant& arrParamsValues) {
    return call("GetDependListByCondition", {strAttr, strDepType, arrParamsNames, arrParamsValues});
}

// Version is a property of the component, hence GetProperty and not call().
QString clsObjDefWrapper::Version() { return zyl::CStr(zyl::GetProperty(m_component.get(), QStringLiteral("Version"))); }

// The component's answer is dropped, so a raised error is the only sign of failure a caller gets;
// LoadMetaData, by contrast, returns a Boolean.
void clsObjDefWrapper::Load() { call("Load", {}); }

QVariant clsObjDefWrapper::getPreferencesAsArray() { return call("getPreferencesAsArray", {}); }

QVariant clsObjDefWrapper::getObjectKeys(const QString& strObject) { return call("getObjectKeys", {strObject}); }

// Unlike in GetDependListByCondition, arrAttrs and arrValues are single texts here and go to the
// component as such, without being split.
QVariant clsObjDefWrapper::getUdTListByDependentAttr(const QString& strRefAttr, const QString& arrAttrs,
                                                     const QString& arrValues) {
    return call("getUdTListByDependentAttr", {strRefAttr, arrAttrs, arrValues});
}

QString clsObjDefWrapper::getUdTypeDesc(const QString& strAttr) { return zyl::CStr(call("getUdTypeDesc", {strAttr})); }

QString clsObjDefWrapper::getUdTypeValueByDesc(const QString& strAttributeName, const QString& strDescription) {
    return zyl::CStr(call("getUdTypeValueByDesc", {strAttributeName, strDescription}));
}

void clsObjDefWrapper::getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                               const QString& strPSType, QString& strLinkedTable,
                                               QString& strLinkedType1, QString& strLinkedType2) {
    // The positions matter: 0 to 2 are inputs, 3 to 5 are the outputs that writeBack reads. The
    // outputs start with the caller's present texts, so the component can see them, and an
    // argument it leaves alone comes back with the same text.
    QVariantList args{strObject, strLinkedobject, strPSType, strLinkedTable, strLinkedType1, strLinkedType2};
    // Captures by reference, so it reads the list as it stands after the call and not as it was
    // when the lambda was made.
    auto writeBack = [&] {
        strLinkedTable = zyl::vbText(args.at(3));
        strLinkedType1 = zyl::vbText(args.at(4));
        strLinkedType2 = zyl::vbText(args.at(5));
    };
    try {
        call("getLinkTableBetween2Obj", args);
    } catch (...) {
        // The caller's variables keep what the component wrote before it failed.
        writeBack();
        // A bare throw passes on the same exception, keeping its type and error details for the
        // caller.
        throw;
    }
    writeBack();
}

// Going through the six-argument form gives this one the same write-back, so strLinkedTable and
// strLinkedType1 are also updated when the call fails.
void clsObjDefWrapper::getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                               const QString& strPSType, QString& strLinkedTable,
                                               QString& strLinkedType1) {
    QString strLinkedType2;
    getLinkTableBetween2Obj(strObject, strLinkedobject, strPSType, strLinkedTable, strLinkedType1, strLinkedType2);
}

void clsObjDefWrapper::getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                               const QString& strPSType, QString& strLinkedTable) {
    QString strLinkedType1;
    QString strLinkedType2;
    getLinkTableBetween2Obj(strObject, strLinkedobject, strPSType, strLinkedTable, strLinkedType1, strLinkedType2);
}

QString clsObjDefWrapper::getLinkObjectFromLink(const QString& strObject, const QString& strLink) {
    return zyl::CStr(call("getLinkObjectFromLink", {strObject, strLink}));
}

QVariant clsObjDefWrapper::getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                              const QString& strLinkedType) {
    return call("getLinkBetween2Obj", {strObject, strLinkedobject, strLinkedType});
}

// Yields two results: the converted answer as the return value and the component's second argument
// in strRetval. A change the component makes to the first argument stays in the local list, since
// strObject is const.
QString clsObjDefWrapper::GetDataOfAttributes(const QVariant& strObject, QString& strRetval) {
    QVariantList args{strObject, strRetval};
    QVariant answer;
    try {
        answer = call("GetDataOfAttributes", args);
    } catch (...) {
        strRetval = zyl::vbText(args.at(1));
        throw;
    }
    // Copied before the answer is converted, so strRetval already holds the component's text if
    // CStr raises.
    strRetval = zyl::vbText(args.at(1));
    return zyl::CStr(answer);
}

QVariant clsObjDefWrapper::getCategories() { return call("getCategories", {}); }

QVariant clsObjDefWrapper::getDataAsArray(const QString& XpathPdmMetaData) {
    return call("getDataAsArray", {XpathPdmMetaData});
}

QString clsObjDefWrapper::GetGridMetadata(const QString& strObject) {
    return zyl::CStr(call("GetGridMetadata", {strObject}));
}

bool clsObjDefWrapper::IsPdmObject(const QString& strObject) { return zyl::CBool(call("IsPdmObject", {strObject})); }

QVariant clsObjDefWrapper::getUdtypeList(const QString& strAttribute) { return call("getUdtypeList", {strAttribute}); }

QVariant clsObjDefWrapper::getLinkedObjects() { return call("getLinkedObjects", {}); }

QVariant clsObjDefWrapper::getObjectLinks(const QString& strObject) { return call("getObjectLinks", {strObject}); }

QVariant clsObjDefWrapper::getObjects() { return call("getObjects", {}); }

QVariant clsObjDefWrapper::getObjectAttr(const QString& strObject) { return call("getObjectAttr", {strObject}); }

bool clsObjDefWrapper::ObjectAttrExist(const QString& strObject, const QString& strAttribute) {
    return zyl::CBool(call("ObjectAttrExist", {strObject, strAttribute}));
}

QVariant clsObjDefWrapper::getAttrProperties(const QString& strObject) { return call("getAttrProperties", {strObject}); }

QVariant clsObjDefWrapper::getAttrDependencies(const QString& strObject, const QString& strAttr) {
    return call("getAttrDependencies", {strObject, strAttr});
}

bool clsObjDefWrapper::ifExist() { return zyl::CBool(call("ifExist", {})); }

QString clsObjDefWrapper::getObjectAttrType(const QString& strObject, const QString& strAttribute) {
    return zyl::CStr(call("getObjectAttrType", {strObject, strAttribute}));
}

bool clsObjDefWrapper::ifPrefExist() { return zyl::CBool(call("ifPrefExist", {})); }

bool clsObjDefWrapper::ifUi_DefExist() { return zyl::CBool(call("ifUi_DefExist", {})); }

// The literal has to keep this spelling, because the component's member is looked up by it.
bool clsObjDefWrapper::ifDefualtsExist() { return zyl::CBool(call("ifDefualtsExist", {})); }

QString clsObjDefWrapper::getObjDefFromServer(const QString& strConnectionString) {
    return zyl::CStr(call("getObjDefFromServer", {strConnectionString}));
}

QString clsObjDefWrapper::getPrefFromServer() { return zyl::CStr(call("getPrefFromServer", {})); }

bool clsObjDefWrapper::LoadMetaData(const QString& strPathPdmMetaData) {
    return zyl::CBool(call("LoadMetaData", {strPathPdmMetaData}));
}

// The component is not touched, so this works the same whatever state it is in. The returned
// variant is invalid, which callers see as Empty, and the message appears on each call.
QVariant clsObjDefWrapper::GetObjectDefaultValues(const QString& strObject) {
    Q_UNUSED(strObject);
    zyl::MsgBox(QStringLiteral("function GetObjectDefaultValues  moved to shared class clsUIDefultsWrapper"));
    return QVariant();
}

QString clsObjDefWrapper::GetLinkObjectFromTable(const QString& strParentObject, const QString& strLinkTable,
                                                 const QString& strLinkingType) {
    return zyl::CStr(call("GetLinkObjectFromTable", {strParentObject, strLinkTable, strLinkingType}));
}

QVariant clsObjDefWrapper::getObjectFieldsFromTable(const QString& strObject, const QString& strAttribute) {
    return call("getObjectFieldsFromTable", {strObject, strAttribute});
}

QString clsObjDefWrapper::GetLinkTitle(const QString& strTable, const QString& strLinkTable) {
    return zyl::CStr(call("GetLinkTitle", {strTable, strLinkTable}));
}

// bSelkoTable is always sent, even when the caller relies on the header's default; the component
// then receives an explicit False as its third argument.
QString clsObjDefWrapper::GetSelkoField(const QString& strTable, const QString& strField, bool bSelkoTable) {
    return zyl::CStr(call("GetSelkoField", {strTable, strField, bSelkoTable}));
}

QString clsObjDefWrapper::GetSelkoObject(const QString& strTable) { return zyl::CStr(call("GetSelkoObject", {strTable})); }

QString clsObjDefWrapper::getPrefValueByName(const QString& strPrefName) {
    return zyl::CStr(call("getPrefValueByName", {strPrefName}));
}

QString clsObjDefWrapper::getCategoryAtrrs(const QString& strCategory) {
    return zyl::CStr(call("getCategoryAtrrs", {strCategory}));
}

// For this setter and the six after it, the property name is the method name without "set"; the
// literal must match the component's property exactly.
void clsObjDefWrapper::setClassificationDefFullPath(const QString& strPath) { setPath("ClassificationDefFullPath", strPath); }
void clsObjDefWrapper::setDefaultsFullPath(const QString& strPath) { setPath("DefaultsFullPath", strPath); }
void clsObjDefWrapper::setPreferencesFullPath(const QString& strPath) { setPath("PreferencesFullPath", strPath); }
void clsObjDefWrapper::setUIDefFullPath(const QString& strPath) { setPath("UIDefFullPath", strPath); }
void clsObjDefWrapper::setDependenciesDefFullPath(const QString& strPath) { setPath("DependenciesDefFullPath", strPath); }
void clsObjDefWrapper::setUDTPDefFullPath(const QString& strPath) { setPath("UDTPDefFullPath", strPath); }
void clsObjDefWrapper::setObjectDefFullPath(const QString& strPath) { setPath("ObjectDefFullPath", strPath); }
