// The per-user folder tree: keys, the first-use copy of the machine-wide tree, the empty root
// made without one, and failures that must be reported and retried, never crash.
#include "modEnvironment.h"

#include "TestSupport.h"
#include "VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProfileMessage = QStringLiteral("Unable to create user profile copy");

const QStringList kStandardFolders = {
    "config/download", "config/addins", "config/settings", "config/reports",
    "cache",           "cachetoolbar",  "connections",     "temp",
};

void chmodTree(const QString& root, mode_t dirMode, mode_t fileMode) {
    QStringList dirs{root};
    while (!dirs.isEmpty()) {
        const QString dir = dirs.takeLast();
        for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (info.isDir()) dirs << info.absoluteFilePath();
            else ::chmod(QFile::encodeName(info.absoluteFilePath()).constData(), fileMode);
        }
        ::chmod(QFile::encodeName(dir).constData(), dirMode);
    }
}

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_appData = m_tmp.path() + "/appdata";
        m_allUsers = m_tmp.path() + "/allusers";
        ASSERT_TRUE(QDir().mkpath(m_appData));
        ASSERT_TRUE(QDir().mkpath(m_allUsers));
        m_environment.emplace(m_appData, modEnvironment::ResetCache, m_allUsers);
        zyltest::scriptedDialogs().clear();
    }

    void TearDown() override {
        // Give every folder back to its owner, so the temporary folder can be removed.
        chmodTree(m_tmp.path(), 0755, 0644);
        m_environment.reset();
        zyltest::scriptedDialogs().clear();
    }

    // A machine-wide tree as the installation lays it down, with a marker file and a nested file,
    // at ALLUSERSPROFILE + "/" + the last element of APPDATA + "/KvoPLM".
    QString makeMachineCopy(const QString& appDataFolderName = "appdata") {
        const QString root = m_allUsers + "/" + appDataFolderName + "/KvoPLM";
        for (const QString& folder : kStandardFolders) zyltest::writeFile(root + "/" + folder + "/.keep", {});
        zyltest::writeFile(root + "/config/settings/marker.txt", "machine");
        zyltest::writeFile(root + "/config/download/sub/deep.xml", "<DEEP/>");
        return root;
    }

    int profileMessages() const {
        int count = 0;
        for (const auto& record : zyltest::scriptedDialogs().records())
            if (record.text == kProfileMessage) ++count;
        return count;
    }

    QTemporaryDir m_tmp;
    QString m_appData;
    QString m_allUsers;
    std::optional<zyltest::AppDataScope> m_environment;
};

TEST_F(EnvironmentTest, EveryKeyResolvesToItsFolder) {
    makeMachineCopy();
    const QString root = m_appData + "/KvoPLM/";
    const QString program = QCoreApplication::applicationDirPath() + "/";
    const struct {
        const char* key;
        QString folder;
    } cases[] = {
        {"RELEASE_DIR", program},
        {"APP_PATH", program},
        {"HELP_DIR", program + "help/"},
        {"APP_DATA_ROOT_DIR", root},
        {"CACHE_DIR", root + "cache/"},
        {"CACHETOOLBAR_DIR", root + "cachetoolbar/"},
        {"CONFIG_DIR", root + "config/"},
        {"DOWNLOAD_DIR", root + "config/download/"},
        {"ADDINS_DIR", root + "config/addins/"},
        {"SETTINGS_DIR", root + "config/settings/"},
        {"REPORTS_DIR", root + "config/reports/"},
        {"CONNECTIONS_DIR", root + "connections/"},
        {"TEMP_DIR", root + "temp/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(modEnvironment::GetFolderPath(c.key), c.folder);
    }
    // An unknown key never answers "/", where a caller would put its file at the root.
    for (const char* unknown : {"NO_SUCH_DIR", "temp_dir", ""}) {
        SCOPED_TRACE(unknown);
        try {
            modEnvironment::GetFolderPath(unknown);
            ADD_FAILURE() << "no error";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), zyl::err::UserError);
            EXPECT_EQ(e.description(), "could not find application data folder:");
        }
    }
    EXPECT_EQ(modEnvironment::GetProgramFolder(), program);
    EXPECT_EQ(modEnvironment::GetReleaseFolder() + "/", program);
    EXPECT_EQ(modEnvironment::GetAppDataRoot(), root);
    EXPECT_EQ(profileMessages(), 0);
}

TEST_F(EnvironmentTest, FirstCallCopiesMachineTreeAndLaterCallsReuseIt) {
    const QString machine = makeMachineCopy();
    const QString root = m_appData + "/KvoPLM/";

    EXPECT_EQ(modEnvironment::GetFolderPath("SETTINGS_DIR"), root + "config/settings/");
    EXPECT_EQ(zyltest::readFile(root + "config/settings/marker.txt"), "machine");
    EXPECT_EQ(zyltest::readFile(root + "config/download/sub/deep.xml"), "<DEEP/>");
    for (const QString& folder : kStandardFolders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(QFileInfo(root + folder).isDir());
        EXPECT_TRUE(QFileInfo::exists(root + folder + "/.keep"));
    }
    // Only the root is left beside it: no staging folder of the copy.
    EXPECT_EQ(QDir(m_appData).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"KvoPLM"});

    // The user's own files survive: neither a later call nor a new run copies again.
    ASSERT_TRUE(QDir(machine).removeRecursively());
    zyltest::writeFile(root + "config/settings/marker.txt", "user");
    EXPECT_EQ(modEnvironment::GetFolderPath("CACHE_DIR"), root + "cache/");
    modEnvironment::ResetCache();
    EXPECT_EQ(modEnvironment::GetFolderPath("SETTINGS_DIR"), root + "config/settings/");
    EXPECT_EQ(zyltest::readFile(root + "config/settings/marker.txt"), "user");
    EXPECT_EQ(profileMessages(), 0);
}

TEST_F(EnvironmentTest, WithoutMachineTreeAnEmptyRootIsCreated) {
    const QString root = m_appData + "/KvoPLM/";
    EXPECT_EQ(modEnvironment::GetFolderPath("TEMP_DIR"), root + "temp/");
    for (const QString& folder : kStandardFolders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(QFileInfo(root + folder).isDir());
    }
    EXPECT_NE(modEnvironment::GetAppDataRoot(), modEnvironment::GetProgramFolder());
    EXPECT_EQ(profileMessages(), 0);
}

// The user's data folder cannot hold the root (a file stands in its way, which stops root too):
// each attempt tells the user once and raises for folders under the root; once the way is
// clear the next call creates the root.
TEST_F(EnvironmentTest, FailedCreationIsReportedOncePerAttemptAndRetried) {
    for (const bool withMachineCopy : {true, false}) {
        SCOPED_TRACE(withMachineCopy ? "copy of the machine-wide tree" : "empty root");
        const QString blocked = withMachineCopy ? "blocked1" : "blocked2";
        const QString appData = m_tmp.path() + "/" + blocked;
        if (withMachineCopy) makeMachineCopy(blocked);
        zyltest::writeFile(appData, "not a folder");
        m_environment->set("APPDATA", appData);
        zyltest::scriptedDialogs().clear();

        EXPECT_EQ(modEnvironment::GetAppDataRoot(), "");
        ASSERT_EQ(profileMessages(), 1);
        const auto& box = zyltest::scriptedDialogs().records().first();
        EXPECT_EQ(box.title, QCoreApplication::applicationName());
        EXPECT_EQ(box.buttons(), zyl::vb::OKOnly);

        try {
            modEnvironment::GetFolderPath("SETTINGS_DIR");
            ADD_FAILURE() << "no error raised";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), zyl::err::UserError);
            EXPECT_TRUE(e.description().startsWith("could not find application data folder:"));
            EXPECT_TRUE(e.description().endsWith(blocked + "/KvoPLM")) << e.description().toStdString();
        }
        EXPECT_EQ(profileMessages(), 2);
        // Folders of the program do not need the root.
        EXPECT_EQ(modEnvironment::GetFolderPath("RELEASE_DIR"), modEnvironment::GetProgramFolder());
        EXPECT_EQ(profileMessages(), 2);

        ASSERT_TRUE(QFile::remove(appData));
        ASSERT_TRUE(QDir().mkpath(appData));
        EXPECT_EQ(modEnvironment::GetFolderPath("SETTINGS_DIR"), appData + "/KvoPLM/config/settings/");
        EXPECT_EQ(zyltest::readFile(appData + "/KvoPLM/config/settings/marker.txt"),
                  withMachineCopy ? QByteArray("machine") : QByteArray());
        EXPECT_TRUE(QFileInfo(appData + "/KvoPLM/config/settings").isDir());
        EXPECT_EQ(profileMessages(), 2);
    }
}

// Root ignores folder permissions: run as root, the test drops to the effective user "nobody"
// (and back) around each case, with the data folder given to that user, so the folder really
// cannot be written.
class EffectiveUser {
public:
    explicit EffectiveUser(uid_t uid) : m_active(geteuid() == 0 && uid != 0) {
        if (m_active && ::seteuid(uid) != 0) m_active = false;
    }
    ~EffectiveUser() {
        if (m_active) (void)::seteuid(0);
    }
    bool active() const { return m_active; }

private:
    bool m_active;
};

TEST_F(EnvironmentTest, ReadOnlyDataFolderIsReportedNotFatal) {
    const bool asRoot = geteuid() == 0;
    const uid_t nobody = 65534;
    if (asRoot) {
        // The folders above the data folder must be passable for the other user.
        ASSERT_EQ(::chmod(QFile::encodeName(m_tmp.path()).constData(), 0755), 0);
    }
    for (const bool withMachineCopy : {true, false}) {
        SCOPED_TRACE(withMachineCopy ? "copy of the machine-wide tree" : "empty root");
        const QString machine = makeMachineCopy();
        if (!withMachineCopy) {
            ASSERT_TRUE(QDir(machine).removeRecursively());
        }
        modEnvironment::ResetCache();
        zyltest::scriptedDialogs().clear();
        if (asRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(m_appData).constData(), nobody, gid_t(-1)), 0);
        }
        {
            EffectiveUser user(asRoot ? nobody : geteuid());
            ASSERT_EQ(user.active(), asRoot);
            ASSERT_EQ(::chmod(QFile::encodeName(m_appData).constData(), 0555), 0);

            EXPECT_EQ(modEnvironment::GetAppDataRoot(), "");
            EXPECT_EQ(profileMessages(), 1);
            EXPECT_THROW(modEnvironment::GetFolderPath("CACHE_DIR"), zyl::VbError);
            EXPECT_EQ(profileMessages(), 2);
            EXPECT_TRUE(QDir(m_appData).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

            ASSERT_EQ(::chmod(QFile::encodeName(m_appData).constData(), 0755), 0);
            EXPECT_EQ(modEnvironment::GetFolderPath("CACHE_DIR"), m_appData + "/KvoPLM/cache/");
            ASSERT_TRUE(QDir(m_appData + "/KvoPLM").removeRecursively());
        }
        if (asRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(m_appData).constData(), 0, gid_t(-1)), 0);
        }
    }
}

TEST_F(EnvironmentTest, ReadOnlyUserTreeIsUsedAsItIs) {
    const QString root = m_appData + "/KvoPLM";
    for (const QString& folder : kStandardFolders) ASSERT_TRUE(QDir().mkpath(root + "/" + folder));
    chmodTree(root, 0555, 0444);
    EXPECT_EQ(modEnvironment::GetFolderPath("SETTINGS_DIR"), root + "/config/settings/");
    EXPECT_EQ(profileMessages(), 0);
}

// A machine-wide tree installed read-only still gives the user a copy they can write to.
TEST_F(EnvironmentTest, CopyOfReadOnlyMachineTreeIsWritableByTheUser) {
    const QString machine = makeMachineCopy();
    chmodTree(machine, 0555, 0444);
    const QString settings = modEnvironment::GetFolderPath("SETTINGS_DIR");
    EXPECT_EQ(settings, m_appData + "/KvoPLM/config/settings/");
    EXPECT_TRUE(QFileInfo(settings).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(settings + "marker.txt").permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(profileMessages(), 0);
}

// An APPDATA ending in "/" has no last element: the machine-wide tree is looked up under
// ALLUSERSPROFILE + "/Application Data/", and the root path has no doubled "/".
TEST_F(EnvironmentTest, AppDataEndingInSlash) {
    makeMachineCopy("Application Data");
    m_environment->set("APPDATA", m_appData + "/");
    EXPECT_EQ(modEnvironment::GetFolderPath("SETTINGS_DIR"), m_appData + "/KvoPLM/config/settings/");
    EXPECT_EQ(zyltest::readFile(m_appData + "/KvoPLM/config/settings/marker.txt"), "machine");
}

// Without APPDATA the user's data folder is the XDG data home, created when missing.
TEST_F(EnvironmentTest, WithoutAppDataTheXdgDataHomeHoldsTheRoot) {
    const QString dataHome = m_tmp.path() + "/home/.local/share";
    m_environment->unset("APPDATA");
    m_environment->set("XDG_DATA_HOME", dataHome);
    makeMachineCopy("share");
    EXPECT_EQ(modEnvironment::GetSpecialFolderPath(26), dataHome);
    EXPECT_EQ(modEnvironment::GetFolderPath("SETTINGS_DIR"), dataHome + "/KvoPLM/config/settings/");
    EXPECT_EQ(zyltest::readFile(dataHome + "/KvoPLM/config/settings/marker.txt"), "machine");
}

// Without ALLUSERSPROFILE the machine-wide tree comes from the installation (or none exists):
// either way the root is made under the user's data folder, never the program folder.
TEST_F(EnvironmentTest, WithoutAllUsersProfileTheRootIsStillPerUser) {
    m_environment->unset("ALLUSERSPROFILE");
    const QString allUsers = modEnvironment::GetAllUsersFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(allUsers)) << allUsers.toStdString();
    EXPECT_EQ(modEnvironment::GetAppDataRoot(), m_appData + "/KvoPLM/");
    EXPECT_TRUE(QFileInfo(m_appData + "/KvoPLM/config/settings").isDir());
    EXPECT_EQ(profileMessages(), 0);
}

TEST(EnvironmentHelpers, GetAppDataFolderName) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/joe/.local/share", "/share/"},
        {"/home/joe/Application Data", "/Application Data/"},
        {"relative", "/relative/"},
        {"/home/joe/data  ", "/data/"},
        {"/home/joe/", "/Application Data/"},
        {"/", "/Application Data/"},
        {"", "/Application Data/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(modEnvironment::GetAppDataFolderName(c.path), c.name);
    }
}

TEST(EnvironmentHelpers, FolderExists) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    zyltest::writeFile(tmp.path() + "/file.txt", "x");
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/sub"));
    EXPECT_EQ(modEnvironment::FolderExists(tmp.path() + "/sub"), tmp.path() + "/sub");
    EXPECT_EQ(modEnvironment::FolderExists(tmp.path() + "/sub/"), tmp.path() + "/sub");
    EXPECT_EQ(modEnvironment::FolderExists(tmp.path() + "/missing"), "");
    EXPECT_EQ(modEnvironment::FolderExists(tmp.path() + "/file.txt"), "");
    EXPECT_EQ(modEnvironment::FolderExists(""), "");
}

TEST(EnvironmentHelpers, CopyFolderCopiesEverythingAndOverwrites) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString source = tmp.path() + "/source";
    const QString target = tmp.path() + "/target";
    zyltest::writeFile(source + "/a.txt", "new");
    zyltest::writeFile(source + "/.hidden", "hidden");
    zyltest::writeFile(source + "/sub/deeper/b.txt", "b");
    ASSERT_TRUE(QDir().mkpath(source + "/empty"));
    zyltest::writeFile(target + "/a.txt", "old and longer");
    zyltest::writeFile(target + "/own.txt", "own");

    EXPECT_TRUE(modEnvironment::CopyFolder(source, target));
    EXPECT_EQ(zyltest::readFile(target + "/a.txt"), "new");
    EXPECT_EQ(zyltest::readFile(target + "/.hidden"), "hidden");
    EXPECT_EQ(zyltest::readFile(target + "/sub/deeper/b.txt"), "b");
    EXPECT_TRUE(QFileInfo(target + "/empty").isDir());
    EXPECT_EQ(zyltest::readFile(target + "/own.txt"), "own");

    EXPECT_FALSE(modEnvironment::CopyFolder(tmp.path() + "/missing", target));
    EXPECT_FALSE(modEnvironment::CopyFolder(source + "/a.txt", target));
    // A target inside the source would grow while being copied.
    EXPECT_FALSE(modEnvironment::CopyFolder(source, source + "/sub/copy"));
    EXPECT_FALSE(QFileInfo::exists(source + "/sub/copy"));
    EXPECT_FALSE(modEnvironment::CopyFolder(source, source));
}

TEST(EnvironmentHelpers, SpecialFoldersAndUserName) {
    EXPECT_EQ(modEnvironment::GetSpecialFolderPath(26),
              QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_EQ(modEnvironment::GetSpecialFolderPath(40), QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(modEnvironment::GetSpecialFolderPath(9999), "");
    EXPECT_EQ(modEnvironment::GetSpecialFolderPath(-1), "");

    const passwd* user = getpwuid(geteuid());
    if (user) {
        EXPECT_EQ(modEnvironment::GetCurrentUserName(), QString::fromLocal8Bit(user->pw_name));
    }
}

}  // namespace
