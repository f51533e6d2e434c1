#pragma once
// clsStoreWrapper: a component's access to the user's stored files (workspaces, queries,
// templates, modification and copy-structure files, settings files, the UI definition),
// through the store component "zylStore.IStore" (interfaces/IStore.h).
//
// The wrapper holds one instance of the component, created with the wrapper (an error
// creating it, 429 among others, reaches whoever creates the wrapper; 13 when the object
// registered under the identifier is no IStore) and released with it. Each member calls
// the component's member of the same name through IStore, so a misspelt member is a
// compile error, with copies of the arguments in the order given (nothing the component
// does to them reaches the caller). Answers come back as the component gives them.
// Nothing is checked or trapped: an error of the component reaches the caller unchanged.
//
// GetUI_Def2 and PutSettingFile2 call the component's GetUI_Def and PutSettingFile.
//
// The wrapper offers no IGetFileFromServer and IPutFileOnServer: the store component does
// not offer them and no caller uses them; server files travel through the file-transfer
// path of the communication layer (docs/PROTOCOL.md, "Files").

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class IStore;

class clsStoreWrapper {
public:
    static QString progId() { return QStringLiteral("zylStore.IStore"); }

    clsStoreWrapper();

    QVariant IGetDirList(const QVariant& vFirst, bool bFlag);
    QVariant IGetDirListWithData(const QVariant& vFirst, bool bFlag);
    QVariant IGetQueryList(bool bFlag, const QString& strFirst, const QString& strSecond);
    QVariant IGetTemplateList(bool bFlag, const QString& strFirst, const QString& strSecond);
    QVariant IGetUserTemplateList(bool bFlag, const QString& strFirst, const QString& strSecond);
    QVariant IGetWorkspacesList(const QString& strFirst, const QString& strSecond);
    bool IPutFiles(const QVariant& vFiles);
    QVariant IGetFiles(const QVariant& vFiles);
    QVariant IGetWorkSpaceFile(const QString& strName);
    QVariant IGetQueryFile(const QString& strName, bool bFlag);
    QVariant IGetTemplateFile(const QString& strName, bool bFlag);
    QVariant IGetGeneralTemplateFile(const QString& strName, bool bFlag);
    QVariant IGetUserTemplateFile(const QString& strName, bool bFlag);
    bool IPutWorkSpaceFile(const QString& strName, const QString& strText);
    bool IPutQueryFile(const QString& strName, const QString& strText, bool bFlag);
    bool IPutTemplateFile(const QString& strName, const QString& strText, bool bFlag);
    void LoadResFilePath(const QString& strPath);
    QVariant IGetModificationFile(const QString& strName, bool bFlag);
    bool IPutModificationFile(const QString& strName, const QString& strText);
    QVariant IDeleteFile(const QVariant& vFiles);
    QVariant IDeleteWorkSpaceFile(const QString& strName);
    QVariant IDeleteQueryFile(const QString& strName);
    QString GetDefaultsTemplate(const QString& strName);
    QString GetUI_Def(const QString& strText);
    bool PutSettingFile(const QString& strName, const QString& strText);
    QString GetUI_Def2(const QString& strText);
    bool PutSettingFile2(const QString& strName, const QString& strText);
    QVariant IGetCopyStructureFile(const QString& strName);
    bool IPutCopyStructureFile(const QString& strName, const QString& strText);

private:
    std::shared_ptr<IStore> m_store;
};
