// The XML cache: documents in the per-user cache folder, loaded, saved and deleted.
#include "modCache.h"

#include "Dialogs.h"
#include "ExpectedCriticalError.h"
#include "ModGeneral.h"
#include "TestSupport.h"
#include "VbError.h"
#include "modEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <ostream>


namespace {

// Runs the modCache functions against a real folder tree under a temporary directory and checks
// the outcome on disk, in the recorded message boxes and in the log. SetUp redirects the
// application data folder there and keeps the resulting cache path in m_cache. Tests pass bare
// names to modCache and use m_cache plus the name to look at the same file directly. GoogleTest
// builds a new fixture per test, so no cached file carries over from one to the next.
class modCacheTest : public ::testing::Test {
protected:
    // The order matters: the temporary folder must be valid before its path is used, and the scope
    // must stand before CACHE_DIR is asked for, or the path would come from the surrounding
    // environment.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        m_cache = modEnvironment::GetFolderPath(QStringLiteral("CACHE_DIR"));
    }
    void TearDown() override {
        // Ends the scope while the temporary folder and the dialog script still exist. If SetUp
        // stopped early the optional is empty and reset does nothing.
        m_appData.reset();
    }
    static void makeReadOnly(const QString& path) {
        // WriteUser is cleared along with WriteOwner, since leaving either set could keep the
        // owner's write bit on.
        QFile::setPermissions(path, QFile::permissions(path) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
    // Looks at the permission bit, not at whether a write would succeed, so the answer is the same
    // for root, who may write regardless of the bits.
    static bool isReadOnly(const QString& path) { return !(QFile::permissions(path) & QFileDevice::WriteOwner); }

    // Declared first and so destroyed last, after the members that work with its folder. The
    // destructor removes the tree.
    QTemporaryDir m_dir;
    // Optional because the scope needs the path of m_dir and may begin only once SetUp has found
    // that folder valid.
    std::optional<zyltest::AppDataScope> m_appData;
    QString m_cache;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(modCacheTest, TheCacheFolderEndsInASlashAndIsCreatedWhenMissing) {
    ASSERT_TRUE(m_cache.startsWith(m_dir.path()));
    // SetUp has already made the folder by asking for its path, so it must go first for the test
    // to show that GetCacheFolder makes it again.
    QDir(m_cache).removeRecursively();
    ASSERT_FALSE(QFileInfo(m_cache).isDir());
    EXPECT_EQ(modCache::GetCacheFolder(), m_cache);
    EXPECT_TRUE(m_cache.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(m_cache).isDir());
    EXPECT_FALSE(QFileInfo::exists(m_cache + QStringLiteral("TempName")));
}

TEST_F(modCacheTest, ASavedDocumentLoadsBackAsItsSerialisation) {
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<SPACE ID=\"a&amp;b\">  <ITEM X=\"1\"/></SPACE>"),
                                        QStringLiteral("Items.xml")));
    const QString loaded = modCache::LoadCachedXml(QStringLiteral("Items.xml"));
    EXPECT_TRUE(loaded.contains(QStringLiteral("<SPACE ID=\"a&amp;b\">"))) << loaded.toStdString();
    // The pattern stops before the end of the tag, so it matches whether the empty element is
    // written in short form or with an end tag.
    EXPECT_TRUE(loaded.contains(QStringLiteral("<ITEM X=\"1\""))) << loaded.toStdString();
}

TEST_F(modCacheTest, LoadingWhatIsNotThereOrNotXmlGivesTheEmptyText) {
    zyltest::writeFile(m_cache + QStringLiteral("broken.xml"), "this is <not xml");
    // Stored with a capital S so that asking for space.xml shows names match by exact case. This
    // relies on a case-sensitive file system.
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<A/>"), QStringLiteral("Space.xml")));
    const struct {
        const char* name;
        QString fileName;
    } cases[] = {
        {"missing", QStringLiteral("missing.xml")},
        {"not XML", QStringLiteral("broken.xml")},
        {"other case", QStringLiteral("space.xml")},
        {"a folder", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QString compares null and empty as equal, so this accepts either. The nameless case
        // resolves to the cache folder itself, which must not be opened as a document.
        EXPECT_EQ(modCache::LoadCachedXml(c.fileName), QString());
    }
    // A failed load is silent for the user: none of the four cases may show a box.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(modCacheTest, TextThatIsNotXmlIsRefusedAndTheCachedFileStaysAsItWas) {
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<KEEP/>"), QStringLiteral("ws.xml")));
    // The bytes are taken from disk after the save, because the stored form may differ from the
    // text passed in.
    const QByteArray before = zyltest::readFile(m_cache + QStringLiteral("ws.xml"));
    EXPECT_FALSE(modCache::SaveCachedXml(QStringLiteral("<BROKEN>"), QStringLiteral("ws.xml")));
    EXPECT_EQ(zyltest::readFile(m_cache + QStringLiteral("ws.xml")), before);
    EXPECT_FALSE(modCache::SaveCachedXml(QStringLiteral("<NEW>"), QStringLiteral("new.xml")));
    // A refused save must not leave an empty or partial file under a name that was free before.
    EXPECT_FALSE(QFileInfo::exists(m_cache + QStringLiteral("new.xml")));
}

TEST_F(modCacheTest, AReadOnlyCachedFileIsMadeWritableAndReplaced) {
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<OLD/>"), QStringLiteral("ro.xml")));
    const QString path = m_cache + QStringLiteral("ro.xml");
    makeReadOnly(path);
    ASSERT_TRUE(isReadOnly(path));
    EXPECT_TRUE(modCache::SaveCachedXml(QStringLiteral("<NEW/>"), QStringLiteral("ro.xml")));
    // The bit is checked as well as the content, because under root the write could succeed with
    // the bit still off.
    EXPECT_FALSE(isReadOnly(path));
    EXPECT_TRUE(modCache::LoadCachedXml(QStringLiteral("ro.xml")).contains(QStringLiteral("<NEW")));
}

// A document cached under a name with a sub-folder is read back by the same name.
TEST_F(modCacheTest, ANameWithOneSubFolderIsSavedAndLoadedBack) {
    EXPECT_TRUE(modCache::SaveCachedXml(QStringLiteral("<SPACE/>"), QStringLiteral("spaces/Items.xml")));
    EXPECT_TRUE(QFileInfo(m_cache + QStringLiteral("spaces")).isDir());
    EXPECT_TRUE(modCache::LoadCachedXml(QStringLiteral("spaces/Items.xml")).contains(QStringLiteral("<SPACE")));
    // Only one level is created.
    EXPECT_FALSE(modCache::SaveCachedXml(QStringLiteral("<SPACE/>"), QStringLiteral("a/b/c.xml")));
    // The refusal comes before anything is made: not even the first missing level, a, may be left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(m_cache + QStringLiteral("a")));
}

TEST_F(modCacheTest, NamesThatLeaveTheCacheFolderAreRefused) {
    // absoluteFilePath keeps the parent step, so this name begins with the cache folder's own path
    // and still ends up beside it. Comparing the start of the text alone would accept it.
    const QString outside = QDir(m_cache).absoluteFilePath(QStringLiteral("../outside.xml"));
    zyltest::writeFile(outside, "<OUTSIDE/>");
    const zyltest::ExpectedCriticalError refusals(QStringLiteral("modCache:DeleteCachedFile"), 52);
    for (const QString& name : {QStringLiteral("../outside.xml"), QStringLiteral("sub/../../outside.xml"), outside}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(modCache::LoadCachedXml(name), QString());
        EXPECT_FALSE(modCache::SaveCachedXml(QStringLiteral("<CHANGED/>"), name));
        // Cleared here so that the single box counted below belongs to the delete and not to the
        // load or save before it.
        zyltest::scriptedDialogs().clear();
        EXPECT_FALSE(modCache::DeleteCachedFile(name));
        ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
        // The details quote the name as the caller gave it, not a resolved path.
        EXPECT_TRUE(zyltest::scriptedDialogs().records().first().details.contains(name));
    }
    EXPECT_EQ(zyltest::readFile(outside), QByteArray("<OUTSIDE/>"));
}

// A name may pass as relative and still lead out of the cache folder through a symbolic
// link inside it (a sub-folder or the file itself linked elsewhere): its real place is
// resolved first, and what lies outside is neither read, written nor removed. Links that
// stay inside the cache folder are followed as ever.
TEST_F(modCacheTest, SymbolicLinksThatLeadOutOfTheCacheFolderAreRefused) {
    QTemporaryDir outsideDir;
    ASSERT_TRUE(outsideDir.isValid());
    const QString outsideFile = outsideDir.filePath(QStringLiteral("x.xml"));
    zyltest::writeFile(outsideFile, "<OUTSIDE/>");
    ASSERT_TRUE(QFile::link(outsideDir.path(), m_cache + QStringLiteral("spaces")));
    ASSERT_TRUE(QFile::link(outsideFile, m_cache + QStringLiteral("linked.xml")));
    // The target does not exist yet, so there is no file to resolve, and a write through the link
    // would create one outside.
    ASSERT_TRUE(QFile::link(outsideDir.filePath(QStringLiteral("new.xml")), m_cache + QStringLiteral("dangling.xml")));
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<INSIDE/>"), QStringLiteral("inside.xml")));
    ASSERT_TRUE(QFile::link(m_cache + QStringLiteral("inside.xml"), m_cache + QStringLiteral("alias.xml")));

    const struct {
        const char* name;
        QString fileName;
    } outside[] = {
        {"through a linked sub-folder", QStringLiteral("spaces/x.xml")},
        {"a new file in a linked sub-folder", QStringLiteral("spaces/new.xml")},
        {"a file linked outside", QStringLiteral("linked.xml")},
        {"a link to a file not yet there", QStringLiteral("dangling.xml")},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.name);
        // A new capture per case starts the count at zero. The two lines expected are one from the
        // load and one from the save.
        zyltest::LogCapture log;
        EXPECT_EQ(modCache::LoadCachedXml(c.fileName), QString());
        EXPECT_FALSE(modCache::SaveCachedXml(QStringLiteral("<CHANGED/>"), c.fileName));
        EXPECT_EQ(log.linesWith(QStringLiteral("leads out of the cache folder")).size(), 2)
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(zyltest::readFile(outsideFile), QByteArray("<OUTSIDE/>"));
    // Covers two cases at once, as spaces/new.xml and dangling.xml both lead to this file.
    EXPECT_FALSE(QFileInfo::exists(outsideDir.filePath(QStringLiteral("new.xml"))));

    // Deleting through the linked folder is refused; a linked file is removed as a link.
    zyltest::scriptedDialogs().clear();
    const zyltest::ExpectedCriticalError refusal(QStringLiteral("modCache:DeleteCachedFile"));
    EXPECT_FALSE(modCache::DeleteCachedFile(QStringLiteral("spaces/x.xml")));
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(modCache::DeleteCachedFile(QStringLiteral("linked.xml")));
    EXPECT_FALSE(QFileInfo(m_cache + QStringLiteral("linked.xml")).isSymLink());
    EXPECT_EQ(zyltest::readFile(outsideFile), QByteArray("<OUTSIDE/>"));

    // A link that stays inside the cache folder reads and writes its target.
    EXPECT_TRUE(modCache::LoadCachedXml(QStringLiteral("alias.xml")).contains(QStringLiteral("<INSIDE")));
    EXPECT_TRUE(modCache::SaveCachedXml(QStringLiteral("<AGAIN/>"), QStringLiteral("alias.xml")));
    // Saved as alias.xml and read as inside.xml: had the save replaced the link with a plain file,
    // inside.xml would still hold the INSIDE document.
    EXPECT_TRUE(modCache::LoadCachedXml(QStringLiteral("inside.xml")).contains(QStringLiteral("<AGAIN")));
}

// A cached file cut short (a crash, a full disk) or changed by hand is treated as absent,
// and the log says so; it is never read as an empty document.
TEST_F(modCacheTest, ACachedFileThatDoesNotParseIsReportedAndTreatedAsAbsent) {
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<SPACE><ITEM ID=\"1\"/><ITEM ID=\"2\"/></SPACE>"),
                                        QStringLiteral("ws.xml")));
    const QString path = m_cache + QStringLiteral("ws.xml");
    const QByteArray whole = zyltest::readFile(path);
    // Length 0 is an empty file, 7 is as long as the opening SPACE tag of the text passed in, and
    // the last two cut the document at half and just before its end. The lengths come from the
    // copy in memory because each round overwrites the file.
    for (const qsizetype length : {qsizetype(0), qsizetype(7), whole.size() / 2, whole.size() - 3}) {
        SCOPED_TRACE(length);
        zyltest::writeFile(path, whole.left(length));
        zyltest::LogCapture log;
        EXPECT_EQ(modCache::LoadCachedXml(QStringLiteral("ws.xml")), QString());
        EXPECT_EQ(log.linesWith(QStringLiteral("ws.xml is not XML and is treated as absent")).size(), 1)
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

// A save is checked: a document that would be written in a form that does not read back
// (a declaration value with a quote, which a lenient parse let in) is refused, and the
// cached file stays as it was.
TEST_F(modCacheTest, ASaveThatWouldNotReadBackFailsAndTheOldFileStays) {
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<KEEP/>"), QStringLiteral("ws.xml")));
    const QByteArray before = zyltest::readFile(m_cache + QStringLiteral("ws.xml"));
    zyltest::LogCapture log;
    // The value a"b is legal between single quotes. Put between double quotes it would end after
    // the a and leave a stray b, which no longer parses.
    EXPECT_FALSE(modCache::SaveCachedXml(QStringLiteral("<?xml version=\"1.0\" standalone='a\"b'?><NEW/>"),
                                         QStringLiteral("ws.xml")));
    EXPECT_EQ(zyltest::readFile(m_cache + QStringLiteral("ws.xml")), before);
    EXPECT_EQ(log.linesWith(QStringLiteral("modCache:SaveCachedXml")).size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// A cached document nested 200,000 levels deep is read and saved without recursion.
TEST_F(modCacheTest, ADeeplyNestedCachedDocumentIsReadWithoutRecursion) {
    // The text has 200000 * 3 + 1 + 200000 * 4 = 1,400,001 characters. Code that calls itself once
    // per level would need 200,000 nested calls and could exhaust the stack.
    const QString deep = QStringLiteral("<a>").repeated(200000) + QStringLiteral("x") +
                         QStringLiteral("</a>").repeated(200000);
    ASSERT_TRUE(modCache::SaveCachedXml(deep, QStringLiteral("deep.xml")));
    // Only the beginning is compared, so something may follow the document, but no declaration
    // before it and no indentation between the tags is accepted.
    EXPECT_TRUE(modCache::LoadCachedXml(QStringLiteral("deep.xml")).startsWith(deep));
}

TEST_F(modCacheTest, DeletingRemovesTheFileAndAMissingFileIsNoError) {
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<A/>"), QStringLiteral("gone.xml")));
    makeReadOnly(m_cache + QStringLiteral("gone.xml"));
    EXPECT_TRUE(modCache::DeleteCachedFile(QStringLiteral("gone.xml")));
    EXPECT_FALSE(QFileInfo::exists(m_cache + QStringLiteral("gone.xml")));
    // The result tells whether the file is gone, not whether this call removed it, so a missing
    // file counts as success.
    EXPECT_TRUE(modCache::DeleteCachedFile(QStringLiteral("never-there.xml")));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The box of a failed delete: titled with the program's name, a sentence for the user, and the
// deliverable, the place and the description in its details.
TEST_F(modCacheTest, AFailedDeleteShowsASentenceWithItsDescriptionInTheDetails) {
    const zyltest::ExpectedCriticalError refusal(QStringLiteral("modCache:DeleteCachedFile"), 52);
    const QString savedTitle = ModGeneral::AppTitle();
    ModGeneral::SetAppTitle(QStringLiteral("Space Component"));
    EXPECT_FALSE(modCache::DeleteCachedFile(QStringLiteral("../x.xml")));
    // The title is shared by the whole program. It is put back before the first ASSERT, which
    // would leave the test early on failure and pass the changed title on to later tests.
    ModGeneral::SetAppTitle(savedTitle);
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const zyl::ScriptedDialogs::Record& box = zyltest::scriptedDialogs().records().first();
    EXPECT_EQ(box.title, ModGeneral::ProgramName());
    EXPECT_EQ(box.buttons(), zyl::vb::OKOnly);
    EXPECT_EQ(box.icon(), 0);
    EXPECT_FALSE(box.text.contains(QStringLiteral("Bad file name"))) << box.text.toStdString();
    EXPECT_TRUE(box.details.contains(QStringLiteral("Space Component.modCache:DeleteCachedFile"))) << box.details.toStdString();
    EXPECT_TRUE(box.details.contains(QStringLiteral("Bad file name: ../x.xml"))) << box.details.toStdString();
}

TEST_F(modCacheTest, ClearReadOnlyAnswersWhetherItChangedTheFile) {
    const QString path = m_cache + QStringLiteral("f.xml");
    zyltest::writeFile(path, "<A/>");
    // False does not mean failure alone: a file that is already writable gives false, and so does
    // a missing one below. Only a real change from read-only gives true.
    EXPECT_FALSE(modCache::ClearReadOnly(path));
    makeReadOnly(path);
    EXPECT_TRUE(modCache::ClearReadOnly(path));
    EXPECT_FALSE(isReadOnly(path));
    EXPECT_FALSE(modCache::ClearReadOnly(m_cache + QStringLiteral("missing.xml")));
}

TEST_F(modCacheTest, CreateFolderOfPathCreatesOneLevel) {
    const QString root = m_dir.filePath(QStringLiteral("f"));
    // The root has to exist beforehand, because CreateFolderOfPath adds just the last folder of
    // the path.
    QDir().mkpath(root);
    modCache::CreateFolderOfPath(root + QStringLiteral("/one/file.xml"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/one")).isDir());
    modCache::CreateFolderOfPath(root + QStringLiteral("/one/file.xml"));  // already there

    // The folder part is what precedes the file name, even where the name also
    // occurs earlier in the path.
    modCache::CreateFolderOfPath(root + QStringLiteral("/cache/cache"));
    // For /cache/cache the name also matches the folder. Cutting at its first occurrence would
    // leave only the root, and this folder would not be made.
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/cache")).isDir());

    try {
        // Both two and levels are missing, so the folder cannot be made in one step and the call
        // raises an error, where SaveCachedXml answers false for such a name.
        modCache::CreateFolderOfPath(root + QStringLiteral("/two/levels/file.xml"));
        FAIL() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::PathNotFound);
    }
}

// Needs no fixture, since these functions work on text alone and the paths need not exist.
TEST(modCachePathTest, FileNameOfPathAndTrimAtNull) {
    const struct {
        QString path;
        QString fileName;
    } names[] = {
        {QStringLiteral("/a/b/c.xml"), QStringLiteral("c.xml")},
        {QStringLiteral("c.xml"), QStringLiteral("c.xml")},
        {QStringLiteral("/a/b/"), QStringLiteral("b/")},
        {QStringLiteral("/a/b/c.xml") + QChar(u'\0') + QStringLiteral("junk"), QStringLiteral("c.xml")},
        {QString(), QString()},
    };
    // A slash at the very end does not count as a separator, so /a/b/ gives b/ and not an empty
    // name. Text from the first null character on is dropped, so junk does not reach the name.
    for (const auto& n : names) EXPECT_EQ(modCache::GetFileNameOfPath(n.path), n.fileName) << n.path.toStdString();

    EXPECT_EQ(modCache::TrimAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(modCache::TrimAtNull(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("c")), QStringLiteral("ab"));
    // A null in first place leaves nothing, while text without one, as in the first check, comes
    // back whole.
    EXPECT_EQ(modCache::TrimAtNull(QString(QChar(u'\0'))), QString());
}

}  // namespace
