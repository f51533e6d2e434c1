/*
 * Keeps the user's workspaces, queries, templates, modifications, copy structures and settings as
 * plain files, one folder per kind. A public member turns a kind into a folder with folderOfKind,
 * has the name checked, and then reads, writes, lists or deletes through the helpers of the
 * unnamed namespace. Reads answer two-dimensional arrays of name, time and, where asked, text, or
 * Empty when there is nothing. Bad names and unknown kinds raise an error, while a failed write or
 * delete answers False. The files themselves are the state, so each call looks at the disk anew.
 */
#include "Store.h"

#include "zylStore.h"

#include "Automation.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace zylstore {

namespace {

// The kinds as callers write them. They are compared with case, so "workspaces" is an unknown
// kind.
const QString kWorkspaces = QStringLiteral("WORKSPACES");
const QString kQueries = QStringLiteral("QUERIES");
const QString kTemplates = QStringLiteral("TEMPLATES");
const QString kUserTemplates = QStringLiteral("USER_TEMPLATES");
const QString kGeneralTemplates = QStringLiteral("GENERAL_TEMPLATES");
const QString kModifications = QStringLiteral("MODIFICATIONS");
const QString kCopyStructures = QStringLiteral("COPY_STRUCTURES");
const QString kSettings = QStringLiteral("SETTINGS");

// The root is joined without a separator, so GetFolderPath has to answer a path ending in "/";
// "queries" gives "<root>store/queries/". Callers append a file name directly to the result in the
// same way.
QString storeFolder(const QString& sub) {
    return modEnvironment::GetFolderPath(QStringLiteral("APP_DATA_ROOT_DIR")) + QStringLiteral("store/") + sub + QLatin1Char('/');
}

// A stored file is named by a plain file name; anything that could leave its folder is refused.
void checkName(const QString& name) {
    // An empty name would stand for the folder itself. The backslash is refused on all platforms,
    // also where it is an ordinary character, and a null character because system calls end a path
    // there.
    const bool bad = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
                     name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0));
    if (bad) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Invalid stored file name: \"%1\"").arg(name));
}

// Local time in whole seconds, month first, so these texts do not sort by date.
QString wireTime(const QFileInfo& info) {
    return info.lastModified().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

// A file that cannot be opened raises instead of giving an empty text, which would look like an
// empty file.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) zyl::vbRaise(zyl::err::PermissionDenied, QStringLiteral("Cannot read %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Writes the whole text through a temporary file renamed over the old one.
bool writeText(const QString& folder, const QString& name, const QString& text) {
    // Creates missing parent folders too, so the first file of a kind needs no preparation; fails
    // when a part of the path is a file.
    if (!QDir().mkpath(folder)) return false;
    QSaveFile file(folder + name);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    // The byte count is compared, not the text length: "ä" is one character but two bytes in
    // UTF-8.
    if (file.write(bytes) != bytes.size()) {
        // Drops the temporary file, so a short write leaves the previous content in place.
        file.cancelWriting();
        return false;
    }
    // The rename happens here; without the commit the new text would be discarded when the object
    // goes.
    return file.commit();
}

// One stored file: the answer of the Get*File members, Empty when it does not exist.
QVariant fileAnswer(const QString& folder, const QString& name, bool withData) {
    // Must come before the name is joined to the folder, since the path is not checked afterwards.
    // The Get members rely on this call and do not check again.
    checkName(name);
    const QFileInfo info(folder + name);
    // A folder of that name counts as missing too.
    if (!info.isFile()) return QVariant();
    // One row, 0 to 0, with columns 0 to 2: name, time, text. The text column exists even without
    // data and is then empty, so callers can use the same indexes.
    zyl::VbArray answer = zyl::VbArray::make2(0, 0, 0, 2);
    answer.set(0, 0, name);
    answer.set(0, 1, wireTime(info));
    answer.set(0, 2, withData ? readText(info.filePath()) : QString());
    return zyl::vbArray(answer);
}

// A file found in a folder, kept with its details so that time and text can be read after sorting
// and merging.
struct Listed {
    QString name;  // with its extension
    QFileInfo info;
};

// An empty extension or pattern does not filter, and a missing folder gives an empty list. When
// both are given, a file has to pass both.
QList<Listed> listFolder(const QString& folder, const QString& extension, const QString& pattern) {
    QString ext = extension;
    // ".zylq" and "zylq" mean the same, because QFileInfo::suffix gives the extension without its
    // dot.
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    // "*" any run of characters, "?" one character, everything else as it stands.
    QString expression;
    // Each character is translated alone, so "a.b?" becomes "a\.b." and the dot in it matches just
    // a dot.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*')) expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?')) expression += QLatin1Char('.');
        else expression += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the pattern has to cover the whole name with its extension: "a*" finds
    // "Alpha.zylq" but not "beta.zylq".
    const QRegularExpression match(QRegularExpression::anchoredPattern(expression),
                                   QRegularExpression::CaseInsensitiveOption);
    QList<Listed> files;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        // The suffix is what follows the last dot and must agree in full: "zylq" does not take
        // "gamma.zylqTextSearch", nor a name without a dot.
        if (!ext.isEmpty() && info.suffix().compare(ext, Qt::CaseInsensitive) != 0) continue;
        if (!pattern.isEmpty() && !match.match(info.fileName()).hasMatch()) continue;
        files.append({info.fileName(), info});
    }
    return files;
}

// Case is ignored, so "Alpha" comes before "beta". The sort is stable: names that differ in case
// alone keep the order they came in, a user template before a general one.
void sortByName(QList<Listed>& files) {
    std::stable_sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

// User templates and general templates; a general template of a name the user has is hidden.
QList<Listed> templates(const QString& extension, const QString& pattern, bool withGeneral) {
    QList<Listed> files = listFolder(storeFolder(QStringLiteral("templates")), extension, pattern);
    if (withGeneral) {
        // Both folders go through the same filters, so a user file that hides a general one is
        // present in the list whenever the general one is.
        for (const Listed& general : listFolder(folderOfKind(kGeneralTemplates), extension, pattern)) {
            // Looks only through names gathered so far; the comparison is exact, with case.
            const bool hidden = std::any_of(files.begin(), files.end(), [&](const Listed& user) {
                return user.name == general.name;
            });
            if (!hidden) files.append(general);
        }
    }
    sortByName(files);
    return files;
}

// "TEMPLATES" needs its own branch because folderOfKind gives just the user's folder for it, while
// a listing also shows the general ones. An unknown kind raises in folderOfKind.
QList<Listed> filesOfKind(const QString& kind) {
    if (kind == kTemplates) return templates(QString(), QString(), true);
    QList<Listed> files = listFolder(folderOfKind(kind), QString(), QString());
    sortByName(files);
    return files;
}

// Builds the answer shared by the list members; the caller has sorted the files already. No files
// give Empty rather than an array with an upper bound of -1, so callers test with IsArray. Three
// files with data give rows 0 to 2 and columns 0 to 2.
QVariant listAnswer(const QList<Listed>& files, bool withExtension, bool withData) {
    if (files.isEmpty()) return QVariant();
    zyl::VbArray answer = zyl::VbArray::make2(0, int(files.size()) - 1, 0, withData ? 2 : 1);
    for (int i = 0; i < files.size(); ++i) {
        const Listed& file = files[i];
        // Takes off the last extension alone: "a.b.xml" is listed as "a.b".
        answer.set(i, 0, withExtension ? file.name : file.info.completeBaseName());
        answer.set(i, 1, wireTime(file.info));
        if (withData) answer.set(i, 2, readText(file.info.filePath()));
    }
    return zyl::vbArray(answer);
}

// Lets the list members take a single kind as well as an array of kinds.
QStringList kindsOf(const QVariant& vKind) {
    if (zyl::IsArray(vKind)) return zyl::toArray(vKind).toStringList();
    return {zyl::CStr(vKind)};
}

// The rows of a two-dimensional argument, each as its texts; a one-dimensional array is one row.
QList<QStringList> rowsOf(const QVariant& v, int columns) {
    const zyl::VbArray array = zyl::toArray(v);
    QList<QStringList> rows;
    if (array.dimensions() == 1) {
        // Extra values are ignored, but too few raise here, before the row is used.
        if (array.count() < columns) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Too few values for a stored file"));
        QStringList row;
        // Counted from the array's own lower bound, so arrays starting at 0 or 1 are read alike.
        for (int j = 0; j < columns; ++j) row << zyl::CStr(array.at(array.lbound() + j));
        rows << row;
        return rows;
    }
    // One check serves all rows, since they share the column bounds.
    if (array.count(2) < columns) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Too few columns for stored files"));
    for (int i = array.lbound(1); i <= array.ubound(1); ++i) {
        QStringList row;
        for (int j = 0; j < columns; ++j) row << zyl::CStr(array.at(i, array.lbound(2) + j));
        rows << row;
    }
    return rows;
}

// Where a file of a kind is found: "TEMPLATES" looks at the user's templates, then the general ones.
QString existingPath(const QString& kind, const QString& name) {
    // The check comes first because the answer is a finished path that callers read or delete. In
    // spite of the name the file need not exist: without a user template the general path is given
    // unseen, so callers test it themselves.
    checkName(name);
    if (kind == kTemplates) {
        const QString user = folderOfKind(kUserTemplates) + name;
        if (QFileInfo(user).isFile()) return user;
        return folderOfKind(kGeneralTemplates) + name;
    }
    return folderOfKind(kind) + name;
}

// Answers False for a missing file or a folder, as well as for a failed removal.
bool removeFile(const QString& path) { return QFileInfo(path).isFile() && QFile::remove(path); }

}  // namespace

// Most kinds lie under "store/" in the user's data root; general templates lie under the
// configuration folder and settings directly in the settings folder. "TEMPLATES" and
// "USER_TEMPLATES" share a folder, so code that also wants general templates must ask for them
// itself.
QString folderOfKind(const QString& kind) {
    if (kind == kWorkspaces) return storeFolder(QStringLiteral("workspaces"));
    if (kind == kQueries) return storeFolder(QStringLiteral("queries"));
    if (kind == kTemplates || kind == kUserTemplates) return storeFolder(QStringLiteral("templates"));
    if (kind == kGeneralTemplates) return modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("templates/");
    if (kind == kModifications) return storeFolder(QStringLiteral("modifications"));
    if (kind == kCopyStructures) return storeFolder(QStringLiteral("copystructures"));
    if (kind == kSettings) return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR"));
    // vbRaise does not come back, which is why no value is returned after it.
    zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Unknown kind of stored file: \"%1\"").arg(kind));
}

// Files are sorted within a kind, and the kinds follow each other in the order asked for; a kind
// given twice is listed twice.
QVariant Store::IGetDirList(const QVariant& vKind, bool bWithExtension) {
    QList<Listed> files;
    for (const QString& kind : kindsOf(vKind)) files += filesOfKind(kind);
    return listAnswer(files, bWithExtension, false);
}

// Reads each file in full, so one unreadable file raises and no list is given.
QVariant Store::IGetDirListWithData(const QVariant& vKind, bool bWithExtension) {
    QList<Listed> files;
    for (const QString& kind : kindsOf(vKind)) files += filesOfKind(kind);
    return listAnswer(files, bWithExtension, true);
}

QVariant Store::IGetQueryList(bool bWithExtension, const QString& strExtension, const QString& strPattern) {
    QList<Listed> files = listFolder(folderOfKind(kQueries), strExtension, strPattern);
    sortByName(files);
    return listAnswer(files, bWithExtension, false);
}

// Includes general templates that no user template hides; templates() has sorted the merged list.
QVariant Store::IGetTemplateList(bool bWithExtension, const QString& strExtension, const QString& strPattern) {
    return listAnswer(templates(strExtension, strPattern, true), bWithExtension, false);
}

QVariant Store::IGetUserTemplateList(bool bWithExtension, const QString& strExtension, const QString& strPattern) {
    return listAnswer(templates(strExtension, strPattern, false), bWithExtension, false);
}

// Names keep their extension here; there is no switch for it.
QVariant Store::IGetWorkspacesList(const QString& strExtension, const QString& strPattern) {
    QList<Listed> files = listFolder(folderOfKind(kWorkspaces), strExtension, strPattern);
    sortByName(files);
    return listAnswer(files, true, false);
}

// Each row is kind, name, text.
bool Store::IPutFiles(const QVariant& vFiles) {
    const QList<QStringList> rows = rowsOf(vFiles, 3);
    for (const QStringList& row : rows) {  // every row is checked before anything is written
        checkName(row[1]);
        // Called for its error alone: an unknown kind raises here, before the first write.
        folderOfKind(row[0]);
    }
    for (const QStringList& row : rows) {
        // Both names lead to the same folder; the change states that a put of "TEMPLATES" goes to
        // the user's templates and not to the general ones.
        const QString kind = row[0] == kTemplates ? kUserTemplates : row[0];
        // Stops at the first failure; files written from earlier rows stay.
        if (!writeText(folderOfKind(kind), row[1], row[2])) return false;
    }
    return true;
}

// Each row is kind, name. The answer has one row per request in the same order, and a missing file
// keeps its row with empty time and text, so the caller can match rows by index.
QVariant Store::IGetFiles(const QVariant& vFiles) {
    const QList<QStringList> rows = rowsOf(vFiles, 2);
    // Without this the answer would need an upper bound of -1.
    if (rows.isEmpty()) return QVariant();
    zyl::VbArray answer = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 2);
    for (int i = 0; i < rows.size(); ++i) {
        const QString path = existingPath(rows[i][0], rows[i][1]);
        const QFileInfo info(path);
        answer.set(i, 0, rows[i][1]);
        answer.set(i, 1, info.isFile() ? wireTime(info) : QString());
        answer.set(i, 2, info.isFile() ? readText(path) : QString());
    }
    return zyl::vbArray(answer);
}

QVariant Store::IGetWorkSpaceFile(const QString& strName) { return fileAnswer(folderOfKind(kWorkspaces), strName, true); }

QVariant Store::IGetQueryFile(const QString& strName, bool bWithData) {
    return fileAnswer(folderOfKind(kQueries), strName, bWithData);
}

// The user's file wins. The test is for an array, not for text, so an empty user template still
// hides the general one.
QVariant Store::IGetTemplateFile(const QString& strName, bool bWithData) {
    const QVariant user = IGetUserTemplateFile(strName, bWithData);
    return zyl::IsArray(user) ? user : IGetGeneralTemplateFile(strName, bWithData);
}

QVariant Store::IGetGeneralTemplateFile(const QString& strName, bool bWithData) {
    return fileAnswer(folderOfKind(kGeneralTemplates), strName, bWithData);
}

QVariant Store::IGetUserTemplateFile(const QString& strName, bool bWithData) {
    return fileAnswer(folderOfKind(kUserTemplates), strName, bWithData);
}

bool Store::IPutWorkSpaceFile(const QString& strName, const QString& strText) {
    checkName(strName);
    return writeText(folderOfKind(kWorkspaces), strName, strText);
}

bool Store::IPutQueryFile(const QString& strName, const QString& strText, bool bOverwrite) {
    checkName(strName);
    const QString folder = folderOfKind(kQueries);
    // A refusal gives the same False as a failed write.
    if (!bOverwrite && QFileInfo(folder + strName).exists()) return false;
    return writeText(folder, strName, strText);
}

// With bAllProjects the text goes to the general folder, where a user template of the same name
// still hides it from IGetTemplateFile.
bool Store::IPutTemplateFile(const QString& strName, const QString& strText, bool bAllProjects) {
    checkName(strName);
    return writeText(folderOfKind(bAllProjects ? kGeneralTemplates : kUserTemplates), strName, strText);
}

void Store::LoadResFilePath(const QString& strPath) { m_resFilePath = strPath; }

QVariant Store::IGetModificationFile(const QString& strName, bool bWithData) {
    return fileAnswer(folderOfKind(kModifications), strName, bWithData);
}

bool Store::IPutModificationFile(const QString& strName, const QString& strText) {
    checkName(strName);
    return writeText(folderOfKind(kModifications), strName, strText);
}

QVariant Store::IDeleteFile(const QVariant& vFiles) {
    const QList<QStringList> rows = rowsOf(vFiles, 2);
    QStringList paths;
    // All paths are settled before anything is deleted, so a bad row raises with no file gone. A
    // template named twice gives the user's path twice; the general one of that name is not
    // removed by the second row.
    for (const QStringList& row : rows) paths << existingPath(row[0], row[1]);
    // An empty request answers False.
    bool all = !paths.isEmpty();
    // removeFile stands left of &&, so it runs for the remaining paths even after one has failed.
    for (const QString& path : paths) all = removeFile(path) && all;
    return all;
}

QVariant Store::IDeleteWorkSpaceFile(const QString& strName) {
    // removeFile takes a finished path and checks no name, so it has to be done here.
    checkName(strName);
    return removeFile(folderOfKind(kWorkspaces) + strName);
}

QVariant Store::IDeleteQueryFile(const QString& strName) {
    checkName(strName);
    return removeFile(folderOfKind(kQueries) + strName);
}

// Looks at the general template even when the user has one of that name. A missing file and an
// empty one both give an empty text.
QString Store::GetDefaultsTemplate(const QString& strName) {
    const QVariant file = IGetGeneralTemplateFile(strName, true);
    return zyl::IsArray(file) ? zyl::CStr(zyl::toArray(file).at(0, 2)) : QString();
}

QString Store::GetUI_Def(const QString& strFileName) {
    const QString name = strFileName.isEmpty() ? QStringLiteral("ui_def.xml") : strFileName;
    // Checked after the default is put in, so an empty name is accepted here, unlike in the other
    // members.
    checkName(name);
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + name;
    return QFileInfo(path).isFile() ? readText(path) : QString();
}

bool Store::PutSettingFile(const QString& strName, const QString& strText) {
    checkName(strName);
    return writeText(folderOfKind(kSettings), strName, strText);
}

QVariant Store::IGetCopyStructureFile(const QString& strName) {
    return fileAnswer(folderOfKind(kCopyStructures), strName, true);
}

bool Store::IPutCopyStructureFile(const QString& strName, const QString& strText) {
    checkName(strName);
    return writeText(folderOfKind(kCopyStructures), strName, strText);
}

}  // namespace zylstore

// The factory makes a new Store per creation; they share the files on disk but not the resource
// path.
void registerZylStoreComponent() {
    zyl::registerComponent(QStringLiteral("zylStore.IStore"), [] { return std::make_shared<zylstore::Store>(); });
}
