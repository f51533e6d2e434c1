#pragma once
// The store component "zylStore.IStore": the user's stored files in the per-user folder
// tree (saved workspaces, queries, general and user templates, modification and
// copy-structure files, settings files, the UI definition); the places and the answers'
// shapes are in docs/FORMATS.md, "Store".
//
// The members are declared in the order of the component's interface; the store wrapper
// calls them through this interface. They are also Q_INVOKABLE on the implementing class,
// for callers that reach them by name.
//
// Names: a stored file is named by its file name with its extension ("pumps.zylitmc").
// A name that is empty or holds a path ("/", "\", "." or "..") is refused with error 5.
// Answers:
//   - a file: a two-dimensional array (0 .. 0, 0 .. 2): (0, 0) the name, (0, 1) the time of
//     its last change as "MM/DD/YYYY HH:MM:SS", (0, 2) its text (with bWithData, else "");
//     Empty when there is no such file;
//   - a list: a two-dimensional array (0 .. n - 1, 0 .. 1): (i, 0) the name (with its
//     extension when bWithExtension), (i, 1) the time of its last change, sorted by name
//     without regard to case; Empty when there are no files;
//   - a store: True when the file was written whole; False when it could not be written.
// Kinds of stored files (for IGetDirList, IGetFiles, IPutFiles, IDeleteFile): "WORKSPACES",
// "QUERIES", "TEMPLATES" (user and general), "USER_TEMPLATES", "GENERAL_TEMPLATES",
// "MODIFICATIONS", "COPY_STRUCTURES", "SETTINGS"; another kind is refused with error 5.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IStore {
public:
    virtual ~IStore() = default;

    // The files of a kind (a text, or an array of kinds listed one after another).
    virtual QVariant IGetDirList(const QVariant& vKind, bool bWithExtension) = 0;
    // The same with a third column (i, 2): each file's text.
    virtual QVariant IGetDirListWithData(const QVariant& vKind, bool bWithExtension) = 0;
    // Lists filtered by extension (without its dot, "" all) and by a name pattern with the
    // wildcards "*" and "?" ("" all), both without regard to case.
    virtual QVariant IGetQueryList(bool bWithExtension, const QString& strExtension, const QString& strPattern) = 0;
    // User and general templates; a user template hides a general one of the same name.
    virtual QVariant IGetTemplateList(bool bWithExtension, const QString& strExtension, const QString& strPattern) = 0;
    virtual QVariant IGetUserTemplateList(bool bWithExtension, const QString& strExtension, const QString& strPattern) = 0;
    virtual QVariant IGetWorkspacesList(const QString& strExtension, const QString& strPattern) = 0;
    // Several files at once: rows (kind, name, text) of a two-dimensional array. True when
    // every file was written (writing stops at the first that cannot be).
    virtual bool IPutFiles(const QVariant& vFiles) = 0;
    // Rows (kind, name) -> rows (name, time, text); a missing file gives its name with an
    // empty time and text.
    virtual QVariant IGetFiles(const QVariant& vFiles) = 0;
    virtual QVariant IGetWorkSpaceFile(const QString& strName) = 0;
    virtual QVariant IGetQueryFile(const QString& strName, bool bWithData) = 0;
    // A user template, else a general one.
    virtual QVariant IGetTemplateFile(const QString& strName, bool bWithData) = 0;
    virtual QVariant IGetGeneralTemplateFile(const QString& strName, bool bWithData) = 0;
    virtual QVariant IGetUserTemplateFile(const QString& strName, bool bWithData) = 0;
    virtual bool IPutWorkSpaceFile(const QString& strName, const QString& strText) = 0;
    // bOverwrite False refuses (False) when a query of that name exists.
    virtual bool IPutQueryFile(const QString& strName, const QString& strText, bool bOverwrite) = 0;
    // bAllProjects True stores a general template (for all projects), False a user template.
    virtual bool IPutTemplateFile(const QString& strName, const QString& strText, bool bAllProjects) = 0;
    // The resource file the caller uses (kept; the store shows no texts of its own).
    virtual void LoadResFilePath(const QString& strPath) = 0;
    virtual QVariant IGetModificationFile(const QString& strName, bool bWithData) = 0;
    virtual bool IPutModificationFile(const QString& strName, const QString& strText) = 0;
    // A (kind, name) pair, or rows of them: True when every file existed and was deleted.
    virtual QVariant IDeleteFile(const QVariant& vFiles) = 0;
    virtual QVariant IDeleteWorkSpaceFile(const QString& strName) = 0;
    virtual QVariant IDeleteQueryFile(const QString& strName) = 0;
    // The text of the general template of that name; "" when there is none.
    virtual QString GetDefaultsTemplate(const QString& strName) = 0;
    // The text of a file of the download folder ("" names "ui_def.xml"); "" when it is missing.
    virtual QString GetUI_Def(const QString& strFileName) = 0;
    // Writes a file of the settings folder.
    virtual bool PutSettingFile(const QString& strName, const QString& strText) = 0;
    virtual QVariant IGetCopyStructureFile(const QString& strName) = 0;
    virtual bool IPutCopyStructureFile(const QString& strName, const QString& strText) = 0;
};

#define IStore_iid "org.zyl.zylStore.IStore/1.0"
Q_DECLARE_INTERFACE(IStore, IStore_iid)
