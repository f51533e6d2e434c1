/*
 * Passes file requests on to the component held in m_store, keeping no cache and converting
 * nothing on the way. The constructor fills m_store before a member can run and nothing here
 * resets it, so the members use it directly. Copies of a wrapper share the pointer, so calls
 * through one copy reach the same component as calls through another.
 */
#include "clsStoreWrapper.h"

#include "IStore.h"

#include "Automation.h"

// The header only forward-declares IStore, which a shared pointer permits; the member calls below
// need the full interface included above. If the creation throws, no wrapper exists, so no member
// can meet an unset m_store.
clsStoreWrapper::clsStoreWrapper() : m_store(zyl::createObjectAs<IStore>(progId())) {}

QVariant clsStoreWrapper::IGetDirList(const QVariant& vFirst, bool bFlag) {
    return m_store->IGetDirList(vFirst, bFlag);
}

QVariant clsStoreWrapper::IGetDirListWithData(const QVariant& vFirst, bool bFlag) {
    return m_store->IGetDirListWithData(vFirst, bFlag);
}

// The flag comes first in the three lists that take it with two strings, but last in the directory
// lists and the file members. The two strings share a type, so swapping them still compiles.
QVariant clsStoreWrapper::IGetQueryList(bool bFlag, const QString& strFirst, const QString& strSecond) {
    return m_store->IGetQueryList(bFlag, strFirst, strSecond);
}

QVariant clsStoreWrapper::IGetTemplateList(bool bFlag, const QString& strFirst, const QString& strSecond) {
    return m_store->IGetTemplateList(bFlag, strFirst, strSecond);
}

QVariant clsStoreWrapper::IGetUserTemplateList(bool bFlag, const QString& strFirst, const QString& strSecond) {
    return m_store->IGetUserTemplateList(bFlag, strFirst, strSecond);
}

QVariant clsStoreWrapper::IGetWorkspacesList(const QString& strFirst, const QString& strSecond) {
    return m_store->IGetWorkspacesList(strFirst, strSecond);
}

// A caller has two outcomes besides success to handle: false, which is the component's own answer,
// and an error thrown through this call.
bool clsStoreWrapper::IPutFiles(const QVariant& vFiles) { return m_store->IPutFiles(vFiles); }

QVariant clsStoreWrapper::IGetFiles(const QVariant& vFiles) { return m_store->IGetFiles(vFiles); }

QVariant clsStoreWrapper::IGetWorkSpaceFile(const QString& strName) {
    return m_store->IGetWorkSpaceFile(strName);
}

QVariant clsStoreWrapper::IGetQueryFile(const QString& strName, bool bFlag) {
    return m_store->IGetQueryFile(strName, bFlag);
}

QVariant clsStoreWrapper::IGetTemplateFile(const QString& strName, bool bFlag) {
    return m_store->IGetTemplateFile(strName, bFlag);
}

QVariant clsStoreWrapper::IGetGeneralTemplateFile(const QString& strName, bool bFlag) {
    return m_store->IGetGeneralTemplateFile(strName, bFlag);
}

QVariant clsStoreWrapper::IGetUserTemplateFile(const QString& strName, bool bFlag) {
    return m_store->IGetUserTemplateFile(strName, bFlag);
}

bool clsStoreWrapper::IPutWorkSpaceFile(const QString& strName, const QString& strText) {
    return m_store->IPutWorkSpaceFile(strName, strText);
}

bool clsStoreWrapper::IPutQueryFile(const QString& strName, const QString& strText, bool bFlag) {
    return m_store->IPutQueryFile(strName, strText, bFlag);
}

bool clsStoreWrapper::IPutTemplateFile(const QString& strName, const QString& strText, bool bFlag) {
    return m_store->IPutTemplateFile(strName, strText, bFlag);
}

void clsStoreWrapper::LoadResFilePath(const QString& strPath) { m_store->LoadResFilePath(strPath); }

QVariant clsStoreWrapper::IGetModificationFile(const QString& strName, bool bFlag) {
    return m_store->IGetModificationFile(strName, bFlag);
}

// Takes no flag although IGetModificationFile does, so a choice made when reading cannot be passed
// on when writing.
bool clsStoreWrapper::IPutModificationFile(const QString& strName, const QString& strText) {
    return m_store->IPutModificationFile(strName, strText);
}

// The deletions answer with a QVariant, not the bool of the put members, so the result cannot
// stand directly as a condition.
QVariant clsStoreWrapper::IDeleteFile(const QVariant& vFiles) { return m_store->IDeleteFile(vFiles); }

QVariant clsStoreWrapper::IDeleteWorkSpaceFile(const QString& strName) {
    return m_store->IDeleteWorkSpaceFile(strName);
}

QVariant clsStoreWrapper::IDeleteQueryFile(const QString& strName) {
    return m_store->IDeleteQueryFile(strName);
}

QString clsStoreWrapper::GetDefaultsTemplate(const QString& strName) {
    return m_store->GetDefaultsTemplate(strName);
}

QString clsStoreWrapper::GetUI_Def(const QString& strText) { return m_store->GetUI_Def(strText); }

bool clsStoreWrapper::PutSettingFile(const QString& strName, const QString& strText) {
    return m_store->PutSettingFile(strName, strText);
}

// Goes through this class's GetUI_Def, not m_store, so a change made there applies here too;
// PutSettingFile2 follows PutSettingFile likewise.
QString clsStoreWrapper::GetUI_Def2(const QString& strText) { return GetUI_Def(strText); }

bool clsStoreWrapper::PutSettingFile2(const QString& strName, const QString& strText) {
    return PutSettingFile(strName, strText);
}

QVariant clsStoreWrapper::IGetCopyStructureFile(const QString& strName) {
    return m_store->IGetCopyStructureFile(strName);
}

bool clsStoreWrapper::IPutCopyStructureFile(const QString& strName, const QString& strText) {
    return m_store->IPutCopyStructureFile(strName, strText);
}
