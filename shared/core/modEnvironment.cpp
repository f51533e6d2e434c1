#include "modEnvironment.h"

#include "Dialogs.h"
#include "VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace modEnvironment {

namespace {

// The per-user root of this deliverable, with its trailing "/"; empty until resolved.
QString g_appDataRoot;

const QString kRootFolderName = QStringLiteral("KvoPLM");

// Keys answered below the per-user root, and their sub-folders.
struct RootFolder {
    const char* key;
    const char* subFolder;
};
constexpr RootFolder kRootFolders[] = {
    {"APP_DATA_ROOT_DIR", ""},
    {"CACHE_DIR", "cache"},
    {"CACHETOOLBAR_DIR", "cachetoolbar"},
    {"CONFIG_DIR", "config"},
    {"DOWNLOAD_DIR", "config/download"},
    {"ADDINS_DIR", "config/addins"},
    {"SETTINGS_DIR", "config/settings"},
    {"REPORTS_DIR", "config/reports"},
    {"CONNECTIONS_DIR", "connections"},
    {"TEMP_DIR", "temp"},
};

// The folders an empty per-user root is created with (the same tree the installation ships).
constexpr const char* kStandardFolders[] = {
    "config/download", "config/addins", "config/settings", "config/reports",
    "cache",           "cachetoolbar",  "connections",     "temp",
};

// Deep enough for any real data tree; stops a symbolic-link loop from copying for ever.
constexpr int kMaxCopyDepth = 64;

fs::path toFsPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString withTrailingSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

void showProfileCopyFailure() {
    zyl::MsgBox(QStringLiteral("Unable to create user profile copy"), zyl::vb::OKOnly,
                QCoreApplication::applicationName());
}

bool copyTree(const fs::path& source, const fs::path& target, int depth) {
    if (depth > kMaxCopyDepth) return false;
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target, ec)) return false;
    fs::directory_iterator it(source, ec);
    if (ec) return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return false;
        const fs::path from = it->path();
        const fs::path to = target / from.filename();
        const fs::file_status status = fs::status(from, ec);  // follows symbolic links
        if (ec) return false;
        if (fs::is_directory(status)) {
            if (!copyTree(from, to, depth + 1)) return false;
        } else if (fs::is_regular_file(status)) {
            if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) || ec) return false;
        }
        // Sockets, pipes and devices are not data; they are left out.
    }
    return !ec;
}

// True when `inner` is `outer` or lies inside it.
bool isSameOrInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    std::string a = fs::weakly_canonical(inner, ec).string();
    if (ec) return false;
    std::string b = fs::weakly_canonical(outer, ec).string();
    if (ec) return false;
    while (a.size() > 1 && a.back() == '/') a.pop_back();
    while (b.size() > 1 && b.back() == '/') b.pop_back();
    if (b == "/") return true;
    return a == b || (a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/');
}

// The per-user copy belongs to the user: a machine-wide tree installed read-only must not
// leave the user with settings and cache folders they cannot write.
bool makeOwnerWritable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    if (ec) return false;
    fs::recursive_directory_iterator it(root, ec);
    if (ec) return false;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return false;
        const fs::file_status status = it->symlink_status(ec);
        if (ec) return false;
        if (fs::is_directory(status))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        else if (fs::is_regular_file(status))
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec) return false;
    }
    return !ec;
}

// Creates the per-user root: a copy of the machine-wide tree, or (without one) the empty
// standard tree. The tree is built in a staging folder beside the root and renamed into place,
// so a copy that fails half-way never leaves a partial root that a later run would take as
// complete. When another deliverable created the root meanwhile, its root is used.
bool createUserRoot(const QString& machineCopy, const QString& userRoot) {
    const QString parent = QFileInfo(userRoot).absolutePath();
    if (!QDir().mkpath(parent)) return false;
    QTemporaryDir staging(parent + QLatin1Char('/') + kRootFolderName + QStringLiteral(".new-XXXXXX"));
    if (!staging.isValid()) return false;
    if (!machineCopy.isEmpty()) {
        if (!CopyFolder(machineCopy, staging.path())) return false;
    } else {
        QDir stagingDir(staging.path());
        for (const char* folder : kStandardFolders)
            if (!stagingDir.mkpath(QString::fromLatin1(folder))) return false;
    }
    if (!makeOwnerWritable(toFsPath(staging.path()))) return false;
    std::error_code ec;
    fs::rename(toFsPath(staging.path()), toFsPath(userRoot), ec);
    if (ec) return !FolderExists(userRoot).isEmpty();
    staging.setAutoRemove(false);
    return true;
}

// Resolves the per-user root; `attempted` receives the root's path even when it could not be made.
QString resolveAppDataRoot(QString* attempted) {
    if (!g_appDataRoot.isEmpty()) {
        if (attempted) *attempted = g_appDataRoot;
        return g_appDataRoot;
    }

    QString appData = qEnvironmentVariable("APPDATA");
    if (appData.isEmpty()) appData = GetSpecialFolderPath(26);
    if (appData.isEmpty()) {
        showProfileCopyFailure();
        return {};
    }

    const QString userRoot = QDir::cleanPath(QFileInfo(appData).absoluteFilePath() + QLatin1Char('/') + kRootFolderName);
    if (attempted) *attempted = userRoot;

    QString root = FolderExists(userRoot);
    if (root.isEmpty()) {
        if (!createUserRoot(GetMachineCopyRoot(), userRoot)) {
            showProfileCopyFailure();
            return {};
        }
        root = FolderExists(userRoot);
        if (root.isEmpty()) {
            showProfileCopyFailure();
            return {};
        }
    }
    g_appDataRoot = withTrailingSlash(root);
    return g_appDataRoot;
}

}  // namespace

// An unknown key (also a known one in other case, or "") raises the error of a folder that
// cannot be found instead of answering "/": a caller appends a file name to the answer, and
// "/" + name would write at the root of the file system. The per-user root is not touched.
QString GetFolderPath(const QString& key) {
    QString path;  // the path resolved so far
    bool failed = false;
    try {
        const bool known = key == QLatin1String("RELEASE_DIR") || key == QLatin1String("HELP_DIR") ||
                           key == QLatin1String("APP_PATH") ||
                           std::any_of(std::begin(kRootFolders), std::end(kRootFolders),
                                       [&key](const RootFolder& entry) { return key == QLatin1String(entry.key); });
        if (!known) zyl::vbRaise(zyl::err::UserError, QStringLiteral("unknown folder key"));
        const bool programBased = key == QLatin1String("RELEASE_DIR") || key == QLatin1String("HELP_DIR");
        QString base;
        if (programBased) {
            base = GetProgramFolder();
        } else {
            base = resolveAppDataRoot(&path);
        }

        const RootFolder* rootFolder = nullptr;
        for (const RootFolder& entry : kRootFolders)
            if (key == QLatin1String(entry.key)) rootFolder = &entry;

        if (key == QLatin1String("RELEASE_DIR")) {
            path = base;
        } else if (key == QLatin1String("HELP_DIR")) {
            path = base + QStringLiteral("help");
        } else if (key == QLatin1String("APP_PATH")) {
            path = GetProgramFolder();
        } else if (rootFolder) {
            // Without a root the folder would be a relative path, and files would land
            // wherever the program happens to run; that is an error, not a folder.
            if (base.isEmpty()) failed = true;
            else path = base + QString::fromLatin1(rootFolder->subFolder);
        }
    } catch (...) {
        failed = true;
    }
    if (failed) {
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("could not find application data folder:") + path,
                     QStringLiteral("modEnvironment.GetFolderPath"));
    }
    return withTrailingSlash(path);
}

QString GetAppDataRoot() { return resolveAppDataRoot(nullptr); }

QString GetAppDataFolderName(const QString& path) {
    const QString last = path.split(QLatin1Char('/')).last().trimmed();
    if (last.isEmpty()) return QStringLiteral("/Application Data/");
    return QLatin1Char('/') + last + QLatin1Char('/');
}

QString FolderExists(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (!info.isDir()) return {};
    return QDir::cleanPath(info.absoluteFilePath());
}

bool CopyFolder(const QString& source, const QString& target) {
    try {
        if (source.isEmpty() || target.isEmpty() || FolderExists(source).isEmpty()) return false;
        const fs::path from = toFsPath(source);
        const fs::path to = toFsPath(target);
        // A target inside the source would grow while it is copied.
        if (isSameOrInside(to, from)) return false;
        return copyTree(from, to, 0);
    } catch (...) {
        return false;
    }
}

namespace {
QString g_programFolderOverride;
}  // namespace

void SetProgramFolderOverride(const QString& folder) { g_programFolderOverride = folder; }

QString GetProgramFolder() {
    if (!g_programFolderOverride.isEmpty()) return withTrailingSlash(g_programFolderOverride);
    QString folder;
    if (QCoreApplication::instance()) folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty()) folder = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return withTrailingSlash(folder);
}

QString GetReleaseFolder() {
    QString folder = GetProgramFolder();
    if (folder.size() > 1) folder.chop(1);
    return folder;
}

QString GetSpecialFolderPath(int folderId) {
    QStandardPaths::StandardLocation location;
    switch (folderId) {
    case 0:   // desktop
    case 16:  // desktop folder
        location = QStandardPaths::DesktopLocation;
        break;
    case 2: location = QStandardPaths::ApplicationsLocation; break;   // programs
    case 5: location = QStandardPaths::DocumentsLocation; break;      // documents
    case 13: location = QStandardPaths::MusicLocation; break;         // music
    case 14: location = QStandardPaths::MoviesLocation; break;        // videos
    case 20: location = QStandardPaths::FontsLocation; break;         // fonts
    case 21: location = QStandardPaths::TemplatesLocation; break;     // templates
    case 26:                                                          // application data
    case 28:                                                          // local application data
        location = QStandardPaths::GenericDataLocation;
        break;
    case 32: location = QStandardPaths::GenericCacheLocation; break;  // internet cache
    case 39: location = QStandardPaths::PicturesLocation; break;      // pictures
    case 40: location = QStandardPaths::HomeLocation; break;          // the user's profile
    default: return {};
    }
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) return {};
    return QDir::cleanPath(path);
}

QString GetMachineCopyRoot() {
    const QString allUsers = qEnvironmentVariable("ALLUSERSPROFILE");
    QString appData = qEnvironmentVariable("APPDATA");
    if (appData.isEmpty()) appData = GetSpecialFolderPath(26);
    const QString machineCopy =
        allUsers.isEmpty() ? QDir::cleanPath(GetAllUsersFolder() + QLatin1Char('/') + kRootFolderName)
                           : QDir::cleanPath(allUsers + GetAppDataFolderName(appData) + kRootFolderName);
    return FolderExists(machineCopy);
}

QString GetAllUsersFolder() {
    QStringList candidates;
    // The program's own tree first: <prefix>/bin/program finds <prefix>/share/KvoPLM, installed
    // or in the build tree (which has the install tree's shape).
    candidates << QDir::cleanPath(GetReleaseFolder() + QStringLiteral("/../share"));
    const QString installShare = candidates.first();
    const QString dataHome = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir::cleanPath(location);
        if (folder != dataHome) candidates << folder;
    }
    for (const QString& folder : candidates)
        if (!FolderExists(folder + QLatin1Char('/') + kRootFolderName).isEmpty()) return folder;
    return installShare;
}

QString GetCurrentUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
    return name;
}

void ResetCache() { g_appDataRoot.clear(); }

}  // namespace modEnvironment
