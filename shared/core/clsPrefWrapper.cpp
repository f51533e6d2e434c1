#include "clsPrefWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

clsPrefWrapper::clsPrefWrapper() : m_component(zyl::CreateObject(progId())) {}

QVariant clsPrefWrapper::call(const QString& member, QVariantList args) {
    // `args` is the wrapper's own copy: what the component writes into it stays here.
    return zyl::CallByName(m_component.get(), member, args);
}

qint16 clsPrefWrapper::GetComboBoxListIndex(const QString& strBaseName, const QString& strValue) {
    return zyl::CInt(call(QStringLiteral("GetComboBoxListIndex"), {strBaseName, strValue}));
}

bool clsPrefWrapper::LoadPref(const QString& strPath) { return zyl::CBool(call(QStringLiteral("LoadPref"), {strPath})); }

bool clsPrefWrapper::LoadClientPref(const QString& strPath) {
    return zyl::CBool(call(QStringLiteral("LoadClientPref"), {strPath}));
}

QString clsPrefWrapper::GetProperty(const QString& strPath) {
    return zyl::CStr(call(QStringLiteral("GetProperty"), {strPath}));
}

bool clsPrefWrapper::SetProperty(const QString& strPath, const QString& strValue) {
    return zyl::CBool(call(QStringLiteral("SetProperty"), {strPath, strValue}));
}

bool clsPrefWrapper::ClearComboBoxItems(const QString& strBaseName) {
    return zyl::CBool(call(QStringLiteral("ClearComboBoxItems"), {strBaseName}));
}

bool clsPrefWrapper::AddComboBoxItem(const QString& strFirst, const QString& strSecond, const QString& strThird) {
    return zyl::CBool(call(QStringLiteral("AddComboBoxItem"), {strFirst, strSecond, strThird}));
}

void clsPrefWrapper::SetComboboxItems(QObject* objControl, const QString& strBaseName) {
    call(QStringLiteral("SetComboboxItems"), {zyl::vbObject(objControl), strBaseName});
}

bool clsPrefWrapper::CommitPref() { return zyl::CBool(call(QStringLiteral("CommitPref"), {})); }

bool clsPrefWrapper::DisregardPref() { return zyl::CBool(call(QStringLiteral("DisregardPref"), {})); }

bool clsPrefWrapper::ShowPrefForm(bool bFirst, const QString& strText, bool bSecond) {
    return zyl::CBool(call(QStringLiteral("ShowPrefForm"), {bFirst, strText, bSecond}));
}

bool clsPrefWrapper::ShowClientPrefForm(bool bFirst, const QString& strPath, bool bSecond) {
    return zyl::CBool(call(QStringLiteral("ShowClientPrefForm"), {bFirst, strPath, bSecond}));
}

bool clsPrefWrapper::ShowConnectPrefForm(bool bFirst, const QString& strText, bool bSecond) {
    return zyl::CBool(call(QStringLiteral("ShowConnectPrefForm"), {bFirst, strText, bSecond}));
}

QString clsPrefWrapper::ShowFormLocations(const QString& strFirst, const QString& strSecond) {
    return zyl::CStr(call(QStringLiteral("ShowFormLocations"), {strFirst, strSecond}));
}

void clsPrefWrapper::setOutResource(QObject* resource) {
    zyl::SetProperty(m_component.get(), QStringLiteral("OutResource"), zyl::vbObject(resource));
}

void clsPrefWrapper::setClientPrefResource(QObject* resource) {
    zyl::SetProperty(m_component.get(), QStringLiteral("ClientPrefResource"), zyl::vbObject(resource));
}

void clsPrefWrapper::setHost(QObject* host) {
    zyl::SetProperty(m_component.get(), QStringLiteral("Host"), zyl::vbObject(host));
}
