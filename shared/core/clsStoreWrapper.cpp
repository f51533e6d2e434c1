#include "clsStoreWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

clsStoreWrapper::clsStoreWrapper() : m_component(zyl::CreateObject(progId())) {}

QVariant clsStoreWrapper::call(const QString& member, QVariantList args) {
    // `args` is the wrapper's own copy: what the component writes into it stays here.
    return zyl::CallByName(m_component.get(), member, args);
}

QVariant clsStoreWrapper::IGetDirList(const QVariant& vFirst, bool bFlag) {
    return call(QStringLiteral("IGetDirList"), {vFirst, bFlag});
}

QVariant clsStoreWrapper::IGetDirListWithData(const QVariant& vFirst, bool bFlag) {
    return call(QStringLiteral("IGetDirListWithData"), {vFirst, bFlag});
}

QVariant clsStoreWrapper::IGetQueryList(bool bFlag, const QString& strFirst, const QString& strSecond) {
    return call(QStringLiteral("IGetQueryList"), {bFlag, strFirst, strSecond});
}

QVariant clsStoreWrapper::IGetTemplateList(bool bFlag, const QString& strFirst, const QString& strSecond) {
    return call(QStringLiteral("IGetTemplateList"), {bFlag, strFirst, strSecond});
}

QVariant clsStoreWrapper::IGetUserTemplateList(bool bFlag, const QString& strFirst, const QString& strSecond) {
    return call(QStringLiteral("IGetUserTemplateList"), {bFlag, strFirst, strSecond});
}

QVariant clsStoreWrapper::IGetWorkspacesList(const QString& strFirst, const QString& strSecond) {
    return call(QStringLiteral("IGetWorkspacesList"), {strFirst, strSecond});
}

bool clsStoreWrapper::IPutFiles(const QVariant& vFiles) { return zyl::CBool(call(QStringLiteral("IPutFiles"), {vFiles})); }

QVariant clsStoreWrapper::IGetFiles(const QVariant& vFiles) { return call(QStringLiteral("IGetFiles"), {vFiles}); }

QVariant clsStoreWrapper::IGetWorkSpaceFile(const QString& strName) {
    return call(QStringLiteral("IGetWorkSpaceFile"), {strName});
}

QVariant clsStoreWrapper::IGetQueryFile(const QString& strName, bool bFlag) {
    return call(QStringLiteral("IGetQueryFile"), {strName, bFlag});
}

QVariant clsStoreWrapper::IGetTemplateFile(const QString& strName, bool bFlag) {
    return call(QStringLiteral("IGetTemplateFile"), {strName, bFlag});
}

QVariant clsStoreWrapper::IGetGeneralTemplateFile(const QString& strName, bool bFlag) {
    return call(QStringLiteral("IGetGeneralTemplateFile"), {strName, bFlag});
}

QVariant clsStoreWrapper::IGetUserTemplateFile(const QString& strName, bool bFlag) {
    return call(QStringLiteral("IGetUserTemplateFile"), {strName, bFlag});
}

bool clsStoreWrapper::IPutWorkSpaceFile(const QString& strName, const QString& strText) {
    return zyl::CBool(call(QStringLiteral("IPutWorkSpaceFile"), {strName, strText}));
}

bool clsStoreWrapper::IPutQueryFile(const QString& strName, const QString& strText, bool bFlag) {
    return zyl::CBool(call(QStringLiteral("IPutQueryFile"), {strName, strText, bFlag}));
}

bool clsStoreWrapper::IPutTemplateFile(const QString& strName, const QString& strText, bool bFlag) {
    return zyl::CBool(call(QStringLiteral("IPutTemplateFile"), {strName, strText, bFlag}));
}

void clsStoreWrapper::LoadResFilePath(const QString& strPath) { call(QStringLiteral("LoadResFilePath"), {strPath}); }

QVariant clsStoreWrapper::IGetModificationFile(const QString& strName, bool bFlag) {
    return call(QStringLiteral("IGetModificationFile"), {strName, bFlag});
}

bool clsStoreWrapper::IPutModificationFile(const QString& strName, const QString& strText) {
    return zyl::CBool(call(QStringLiteral("IPutModificationFile"), {strName, strText}));
}

QVariant clsStoreWrapper::IDeleteFile(const QVariant& vFiles) { return call(QStringLiteral("IDeleteFile"), {vFiles}); }

QVariant clsStoreWrapper::IDeleteWorkSpaceFile(const QString& strName) {
    return call(QStringLiteral("IDeleteWorkSpaceFile"), {strName});
}

QVariant clsStoreWrapper::IDeleteQueryFile(const QString& strName) {
    return call(QStringLiteral("IDeleteQueryFile"), {strName});
}

QString clsStoreWrapper::GetDefaultsTemplate(const QString& strName) {
    return zyl::CStr(call(QStringLiteral("GetDefaultsTemplate"), {strName}));
}

QString clsStoreWrapper::GetUI_Def(const QString& strText) { return zyl::CStr(call(QStringLiteral("GetUI_Def"), {strText})); }

bool clsStoreWrapper::PutSettingFile(const QString& strName, const QString& strText) {
    return zyl::CBool(call(QStringLiteral("PutSettingFile"), {strName, strText}));
}

QString clsStoreWrapper::GetUI_Def2(const QString& strText) { return GetUI_Def(strText); }

bool clsStoreWrapper::PutSettingFile2(const QString& strName, const QString& strText) {
    return PutSettingFile(strName, strText);
}

QVariant clsStoreWrapper::IGetCopyStructureFile(const QString& strName) {
    return call(QStringLiteral("IGetCopyStructureFile"), {strName});
}

bool clsStoreWrapper::IPutCopyStructureFile(const QString& strName, const QString& strText) {
    return zyl::CBool(call(QStringLiteral("IPutCopyStructureFile"), {strName, strText}));
}

QVariant clsStoreWrapper::IGetFileFromServer(const QString& strFirst, const QString& strSecond) {
    return call(QStringLiteral("IGetFileFromServer"), {strFirst, strSecond});
}

bool clsStoreWrapper::IPutFileOnServer(const QString& strFirst, const QString& strSecond, const QString& strThird) {
    return zyl::CBool(call(QStringLiteral("IPutFileOnServer"), {strFirst, strSecond, strThird}));
}
