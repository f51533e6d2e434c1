/*
 * Declares the store over the user's files and the function that maps a kind to its folder.
 * Callers create the store through the registry, hand over kinds and plain file names, and get
 * arrays or texts back; paths stay inside the implementation. List and file answers are Empty when
 * nothing is found, so test with IsArray before indexing.
 */
#pragma once
// The store component "zylStore.IStore" (interfaces/IStore.h) over the files of the
// per-user folder tree (docs/FORMATS.md, "Store").

#include "IStore.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zylstore {

// The folder of a kind of stored file, ending in "/" ("TEMPLATES" gives the user
// templates' folder). Raises 5 for a kind the store does not keep.
QString folderOfKind(const QString& kind);

// Instances hold no file content or open files, so two stores see each other's changes at the next
// call. Members raise error 5 for a name that is empty or contains a path separator, except where
// an empty name has a default.
class Store : public QObject, public IStore {
    Q_OBJECT
    Q_INTERFACES(IStore)
public:
    Store() = default;

    // vKind is one kind or an array of kinds.
    Q_INVOKABLE QVariant IGetDirList(const QVariant& vKind, bool bWithExtension) override;
    Q_INVOKABLE QVariant IGetDirListWithData(const QVariant& vKind, bool bWithExtension) override;
    Q_INVOKABLE QVariant IGetQueryList(bool bWithExtension, const QString& strExtension, const QString& strPattern) override;
    Q_INVOKABLE QVariant IGetTemplateList(bool bWithExtension, const QString& strExtension,
                                          const QString& strPattern) override;
    Q_INVOKABLE QVariant IGetUserTemplateList(bool bWithExtension, const QString& strExtension,
                                              const QString& strPattern) override;
    Q_INVOKABLE QVariant IGetWorkspacesList(const QString& strExtension, const QString& strPattern) override;
    // Takes rows of kind, name, text; a one-dimensional array counts as a single row. All rows are
    // checked before the first is written.
    Q_INVOKABLE bool IPutFiles(const QVariant& vFiles) override;
    Q_INVOKABLE QVariant IGetFiles(const QVariant& vFiles) override;
    Q_INVOKABLE QVariant IGetWorkSpaceFile(const QString& strName) override;
    Q_INVOKABLE QVariant IGetQueryFile(const QString& strName, bool bWithData) override;
    // Looks at the user's templates first, then at the general ones.
    Q_INVOKABLE QVariant IGetTemplateFile(const QString& strName, bool bWithData) override;
    Q_INVOKABLE QVariant IGetGeneralTemplateFile(const QString& strName, bool bWithData) override;
    Q_INVOKABLE QVariant IGetUserTemplateFile(const QString& strName, bool bWithData) override;
    Q_INVOKABLE bool IPutWorkSpaceFile(const QString& strName, const QString& strText) override;
    // False also when the query exists and bOverwrite is not set.
    Q_INVOKABLE bool IPutQueryFile(const QString& strName, const QString& strText, bool bOverwrite) override;
    Q_INVOKABLE bool IPutTemplateFile(const QString& strName, const QString& strText, bool bAllProjects) override;
    // Just remembers the path; the file is not opened.
    Q_INVOKABLE void LoadResFilePath(const QString& strPath) override;
    Q_INVOKABLE QVariant IGetModificationFile(const QString& strName, bool bWithData) override;
    Q_INVOKABLE bool IPutModificationFile(const QString& strName, const QString& strText) override;
    // True when each named file was there and could be removed; the others are still deleted when
    // one fails.
    Q_INVOKABLE QVariant IDeleteFile(const QVariant& vFiles) override;
    Q_INVOKABLE QVariant IDeleteWorkSpaceFile(const QString& strName) override;
    Q_INVOKABLE QVariant IDeleteQueryFile(const QString& strName) override;
    Q_INVOKABLE QString GetDefaultsTemplate(const QString& strName) override;
    // An empty name means "ui_def.xml".
    Q_INVOKABLE QString GetUI_Def(const QString& strFileName) override;
    Q_INVOKABLE bool PutSettingFile(const QString& strName, const QString& strText) override;
    Q_INVOKABLE QVariant IGetCopyStructureFile(const QString& strName) override;
    Q_INVOKABLE bool IPutCopyStructureFile(const QString& strName, const QString& strText) override;

    // The resource file given by LoadResFilePath.
    QString resFilePath() const { return m_resFilePath; }

private:
    // Empty until LoadResFilePath is called.
    QString m_resFilePath;
};

}  // namespace zylstore
