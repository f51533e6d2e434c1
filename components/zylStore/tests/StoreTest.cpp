// The store component over the per-user folder tree.
#include "Store.h"
#include "zylStore.h"

#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using zyltest::errorOf;

namespace {

// Gives each test an empty folder tree of its own in a temporary directory, so that stored files
// do not pass from one test to the next.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a directory the tests would have no place of their own, so the set-up ends here.
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        // Asked for after the scope is in place, so that it names the folder below the temporary
        // directory.
        m_root = modEnvironment::GetFolderPath(QStringLiteral("APP_DATA_ROOT_DIR"));
    }
    void TearDown() override {
        // Ends the redirection while the temporary directory still exists; m_dir is removed later,
        // with the fixture.
        m_appData.reset();
    }
    // The names in column 0 of a list answer.
    static QStringList names(const QVariant& list) {
        QStringList out;
        // An Empty answer gives an empty list, so a comparison fails with a readable difference
        // instead of raising.
        if (!zyl::IsArray(list)) return out;
        const zyl::VbArray a = zyl::toArray(list);
        for (int i = a.lbound(1); i <= a.ubound(1); ++i) out << zyl::vbText(a.at(i, 0));
        return out;
    }

    // Declared first and so destroyed last: the directory outlives the scope that points into it.
    QTemporaryDir m_dir;
    // Optional because it is built in SetUp and ended in TearDown, not with the fixture.
    std::optional<zyltest::AppDataScope> m_appData;
    QString m_root;
    zylstore::Store m_store;
};

// Writes one workspace and checks both the place on disk and the shape of the answer.
TEST_F(StoreTest, AWorkspaceStoredUnderANameIsGivenBackByThatName) {
    // The escaped "&amp;" shows that the text is kept as it stands and not parsed on the way.
    const QString xml = QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_COLLECTION</TYPE><NAME>Pumpen &amp; Ventile</NAME></ZYL_WORKSPACE_INFO>");
    ASSERT_TRUE(m_store.IPutWorkSpaceFile(QStringLiteral("pumps.zylitmc"), xml));
    EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("store/workspaces/pumps.zylitmc")).isFile());

    const QVariant file = m_store.IGetWorkSpaceFile(QStringLiteral("pumps.zylitmc"));
    ASSERT_TRUE(zyl::IsArray(file));
    const zyl::VbArray a = zyl::toArray(file);
    ASSERT_EQ(a.dimensions(), 2);
    // One row and columns 0 to 2: the indexes that callers use for name, time and text.
    EXPECT_EQ(a.ubound(1), 0);
    EXPECT_EQ(a.ubound(2), 2);
    EXPECT_EQ(zyl::vbText(a.at(0, 0)), QStringLiteral("pumps.zylitmc"));
    // The moment of writing is not known beforehand, so just the format is checked.
    EXPECT_TRUE(QDateTime::fromString(zyl::vbText(a.at(0, 1)), QStringLiteral("MM/dd/yyyy HH:mm:ss")).isValid());
    EXPECT_EQ(zyl::vbText(a.at(0, 2)), xml);

    // A missing file is Empty, not an array with empty texts.
    EXPECT_FALSE(zyl::IsArray(m_store.IGetWorkSpaceFile(QStringLiteral("other.zylitmc"))));
}

// Covers the members that take a switch for the data.
TEST_F(StoreTest, TemplatesAndModificationsAreArraysWhenTheyExist) {
    // False puts it among the user's templates, which IGetTemplateFile looks at first.
    ASSERT_TRUE(m_store.IPutTemplateFile(QStringLiteral("std.zylitmst"), QStringLiteral("<T/>"), false));
    ASSERT_TRUE(m_store.IPutModificationFile(QStringLiteral("m1.zylmod"), QStringLiteral("<M/>")));
    const QVariant tmpl = m_store.IGetTemplateFile(QStringLiteral("std.zylitmst"), true);
    ASSERT_TRUE(zyl::IsArray(tmpl));
    EXPECT_EQ(zyl::vbText(zyl::toArray(tmpl).at(0, 0)), QStringLiteral("std.zylitmst"));
    EXPECT_EQ(zyl::vbText(zyl::toArray(tmpl).at(0, 2)), QStringLiteral("<T/>"));
    const QVariant mod = m_store.IGetModificationFile(QStringLiteral("m1.zylmod"), true);
    ASSERT_TRUE(zyl::IsArray(mod));
    EXPECT_EQ(zyl::vbText(zyl::toArray(mod).at(0, 2)), QStringLiteral("<M/>"));
    // Without data: the file is named, its text left out.
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_store.IGetModificationFile(QStringLiteral("m1.zylmod"), false)).at(0, 2)),
              QString());
    // The name differs in one digit: a missing file answers no array even when data is asked for.
    EXPECT_FALSE(zyl::IsArray(m_store.IGetModificationFile(QStringLiteral("m2.zylmod"), true)));
}

// Sets up the three cases: "a" in both folders, "b" general only, "C" with the user only.
TEST_F(StoreTest, AUserTemplateHidesAGeneralOneOfTheSameName) {
    ASSERT_TRUE(m_store.IPutTemplateFile(QStringLiteral("a.zylitmst"), QStringLiteral("general a"), true));
    ASSERT_TRUE(m_store.IPutTemplateFile(QStringLiteral("b.zylitmst"), QStringLiteral("general b"), true));
    ASSERT_TRUE(m_store.IPutTemplateFile(QStringLiteral("a.zylitmst"), QStringLiteral("user a"), false));
    ASSERT_TRUE(m_store.IPutTemplateFile(QStringLiteral("C.zyldocct"), QStringLiteral("user c"), false));
    // General templates lie outside the "store/" tree, below the configuration folder.
    EXPECT_TRUE(QFileInfo(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("templates/b.zylitmst")).isFile());

    // "a.zylitmst" appears once although two files bear the name, and "C.zyldocct" falls to the
    // extension filter.
    EXPECT_EQ(names(m_store.IGetTemplateList(true, QStringLiteral("zylitmst"), QString())),
              (QStringList{"a.zylitmst", "b.zylitmst"}));
    // "C" comes last because case is ignored; by character code it would come before "a".
    EXPECT_EQ(names(m_store.IGetTemplateList(true, QString(), QString())),
              (QStringList{"a.zylitmst", "b.zylitmst", "C.zyldocct"}));
    // General templates are left out, so "b" is missing; without extensions the names are bare.
    EXPECT_EQ(names(m_store.IGetUserTemplateList(false, QString(), QString())), (QStringList{"a", "C"}));
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_store.IGetTemplateFile(QStringLiteral("a.zylitmst"), true)).at(0, 2)),
              QStringLiteral("user a"));
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_store.IGetTemplateFile(QStringLiteral("b.zylitmst"), true)).at(0, 2)),
              QStringLiteral("general b"));
    // Asking for the general one directly passes by the user's file that hides it.
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_store.IGetGeneralTemplateFile(QStringLiteral("a.zylitmst"), true)).at(0, 2)),
              QStringLiteral("general a"));
    // The user member does not fall back to the general folder.
    EXPECT_FALSE(zyl::IsArray(m_store.IGetUserTemplateFile(QStringLiteral("b.zylitmst"), true)));
    EXPECT_EQ(m_store.GetDefaultsTemplate(QStringLiteral("b.zylitmst")), QStringLiteral("general b"));
    EXPECT_EQ(m_store.GetDefaultsTemplate(QStringLiteral("C.zyldocct")), QString());  // no general template
}

// Starts with lists of folders that hold no files yet, which have to be Empty and raise nothing.
TEST_F(StoreTest, ListsAreSortedFilteredAndEmptyWhenThereAreNoFiles) {
    EXPECT_FALSE(zyl::IsArray(m_store.IGetQueryList(true, QString(), QString())));
    EXPECT_FALSE(zyl::IsArray(m_store.IGetWorkspacesList(QString(), QString())));
    // Stored out of order and with mixed case. The third extension begins with "zylq", and the
    // last name has none.
    for (const char* name : {"beta.zylq", "Alpha.zylq", "gamma.zylqTextSearch", "noext"})
        ASSERT_TRUE(m_store.IPutQueryFile(QString::fromLatin1(name), QStringLiteral("q"), true));

    const QVariant all = m_store.IGetQueryList(true, QString(), QString());
    EXPECT_EQ(names(all), (QStringList{"Alpha.zylq", "beta.zylq", "gamma.zylqTextSearch", "noext"}));
    // Columns 0 and 1 alone: a list without data has no text column.
    EXPECT_EQ(zyl::toArray(all).ubound(2), 1);
    // The extension is matched without case and in full, so "gamma.zylqTextSearch" is left out.
    EXPECT_EQ(names(m_store.IGetQueryList(true, QStringLiteral("ZYLQ"), QString())), (QStringList{"Alpha.zylq", "beta.zylq"}));
    // A leading dot makes no difference.
    EXPECT_EQ(names(m_store.IGetQueryList(true, QStringLiteral(".zylq"), QString())), (QStringList{"Alpha.zylq", "beta.zylq"}));
    // "*a.*" wants an "a" right before a dot: "Alpha.", "beta." and "gamma." have it, "noext" has
    // no dot. The pattern sees the extension although the names are answered without it.
    EXPECT_EQ(names(m_store.IGetQueryList(false, QString(), QStringLiteral("*a.*"))), (QStringList{"Alpha", "beta", "gamma"}));

    // "w2" is stored before "w1", so the order below comes from sorting and not from writing.
    ASSERT_TRUE(m_store.IPutWorkSpaceFile(QStringLiteral("w2.zylitms"), QStringLiteral("x")));
    ASSERT_TRUE(m_store.IPutWorkSpaceFile(QStringLiteral("w1.zylitmc"), QStringLiteral("x")));
    EXPECT_EQ(names(m_store.IGetWorkspacesList(QString(), QString())), (QStringList{"w1.zylitmc", "w2.zylitms"}));
}

// The flag matters only when the name is taken: the first put passes without it.
TEST_F(StoreTest, AQueryIsNotOverwrittenUnlessAsked) {
    ASSERT_TRUE(m_store.IPutQueryFile(QStringLiteral("q.zylq"), QStringLiteral("first"), false));
    EXPECT_FALSE(m_store.IPutQueryFile(QStringLiteral("q.zylq"), QStringLiteral("second"), false));
    // The refused put must leave the old text untouched, not just answer False.
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_store.IGetQueryFile(QStringLiteral("q.zylq"), true)).at(0, 2)), QStringLiteral("first"));
    EXPECT_TRUE(m_store.IPutQueryFile(QStringLiteral("q.zylq"), QStringLiteral("second"), true));
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_store.IGetQueryFile(QStringLiteral("q.zylq"), true)).at(0, 2)), QStringLiteral("second"));
}

// Each file is deleted twice; the second answer is False because nothing is left to remove.
TEST_F(StoreTest, DeletingAnswersWhetherTheFileWasThere) {
    ASSERT_TRUE(m_store.IPutWorkSpaceFile(QStringLiteral("w.zylitmc"), QStringLiteral("x")));
    ASSERT_TRUE(m_store.IPutQueryFile(QStringLiteral("q.zylq"), QStringLiteral("x"), true));
    EXPECT_TRUE(zyl::CBool(m_store.IDeleteWorkSpaceFile(QStringLiteral("w.zylitmc"))));
    EXPECT_FALSE(zyl::CBool(m_store.IDeleteWorkSpaceFile(QStringLiteral("w.zylitmc"))));
    // Confirms that the file is gone for readers too, beyond the answer of the delete.
    EXPECT_FALSE(zyl::IsArray(m_store.IGetWorkSpaceFile(QStringLiteral("w.zylitmc"))));
    EXPECT_TRUE(zyl::CBool(m_store.IDeleteQueryFile(QStringLiteral("q.zylq"))));
    EXPECT_FALSE(zyl::CBool(m_store.IDeleteQueryFile(QStringLiteral("q.zylq"))));

    ASSERT_TRUE(m_store.IPutModificationFile(QStringLiteral("m.zylmod"), QStringLiteral("x")));
    // A one-dimensional array of kind and name is taken as one row.
    EXPECT_TRUE(zyl::CBool(m_store.IDeleteFile(zyl::vbArray(zyl::VbArray::fromStrings({"MODIFICATIONS", "m.zylmod"})))));
    EXPECT_FALSE(zyl::CBool(m_store.IDeleteFile(zyl::vbArray(zyl::VbArray::fromStrings({"MODIFICATIONS", "m.zylmod"})))));
}

// Puts, gets and lists across kinds in single calls.
TEST_F(StoreTest, SeveralFilesAtOnceByKind) {
    // Rows run from 1 to 3 and columns from 0 to 2, so the store has to use the array's own bounds
    // instead of assuming 0.
    zyl::VbArray put = zyl::VbArray::make2(1, 3, 0, 2);
    const QStringList rows[] = {{"WORKSPACES", "w.zylitmc", "<W/>"}, {"SETTINGS", "zylx.xml", "<S/>"},
                                {"COPY_STRUCTURES", "c.xml", "<C/>"}};
    // The i + 1 shifts the C++ index to the array's first row, 1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) put.set(i + 1, j, rows[i][j]);
    ASSERT_TRUE(m_store.IPutFiles(zyl::vbArray(put)));
    // Read straight from disk, to show that the kind in column 0 chose the settings folder.
    EXPECT_EQ(zyltest::readFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylx.xml")),
              QByteArray("<S/>"));
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_store.IGetCopyStructureFile(QStringLiteral("c.xml"))).at(0, 2)), QStringLiteral("<C/>"));

    // Two columns are enough for reading: kind and name.
    zyl::VbArray get = zyl::VbArray::make2(0, 1, 0, 1);
    get.set(0, 0, QStringLiteral("WORKSPACES"));
    get.set(0, 1, QStringLiteral("w.zylitmc"));
    // A file that does not exist, placed second to show that it does not spoil the first row.
    get.set(1, 0, QStringLiteral("QUERIES"));
    get.set(1, 1, QStringLiteral("none.zylq"));
    const zyl::VbArray got = zyl::toArray(m_store.IGetFiles(zyl::vbArray(get)));
    EXPECT_EQ(zyl::vbText(got.at(0, 2)), QStringLiteral("<W/>"));
    // The missing file keeps its row and name; the empty time tells it apart from an existing
    // empty file.
    EXPECT_EQ(zyl::vbText(got.at(1, 0)), QStringLiteral("none.zylq"));
    EXPECT_EQ(zyl::vbText(got.at(1, 1)), QString());
    EXPECT_EQ(zyl::vbText(got.at(1, 2)), QString());

    const QVariant dir = m_store.IGetDirListWithData(zyl::vbArray(zyl::VbArray::fromStrings({"WORKSPACES", "COPY_STRUCTURES"})), false);
    const zyl::VbArray d = zyl::toArray(dir);
    // The order is that of the kinds asked for: sorted as a whole, "c" would come before "w".
    EXPECT_EQ(names(dir), (QStringList{"w", "c"}));
    // Row 1 is the copy structure, and column 2 its text.
    EXPECT_EQ(zyl::vbText(d.at(1, 2)), QStringLiteral("<C/>"));
    // (The settings folder also holds the settings files the installation laid down.)
    EXPECT_TRUE(names(m_store.IGetDirList(QStringLiteral("SETTINGS"), true)).contains(QStringLiteral("zylx.xml")));
}

// Settings are checked on disk because the store offers no single-file getter for them, unlike the
// other kinds.
TEST_F(StoreTest, SettingFilesAndTheUIDefinitionLieInTheirFolders) {
    ASSERT_TRUE(m_store.PutSettingFile(QStringLiteral("zylTaskList.xml"), QStringLiteral("<TASK_LIST/>")));
    EXPECT_EQ(zyltest::readFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylTaskList.xml")),
              QByteArray("<TASK_LIST/>"));
    // The store has no member that writes the definition, so the test lays it down itself.
    zyltest::writeFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("ui_def.xml"), "<UI_DEF/>");
    // An empty name falls back to "ui_def.xml", so this call and the next read the same file.
    EXPECT_EQ(m_store.GetUI_Def(QString()), QStringLiteral("<UI_DEF/>"));
    EXPECT_EQ(m_store.GetUI_Def(QStringLiteral("ui_def.xml")), QStringLiteral("<UI_DEF/>"));
    // A missing definition is an empty text and raises nothing.
    EXPECT_EQ(m_store.GetUI_Def(QStringLiteral("missing.xml")), QString());
}

// Tries the same names on a write, a read, the definition and a delete, since each path has to
// refuse them before touching the disk.
TEST_F(StoreTest, NamesThatCouldLeaveTheirFolderAreRefused) {
    zyltest::writeFile(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("secret.xml"), "secret");
    // Covers each form on its own: empty, the two dot names, both separators, an absolute path and
    // a plain subfolder.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../secret.xml"),
                                QStringLiteral("..\\secret.xml"), QStringLiteral("/etc/passwd"), QStringLiteral("a/b.zylq")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(errorOf([&] { m_store.IPutWorkSpaceFile(name, QStringLiteral("x")); }), zyl::err::InvalidProcedureCall);
        EXPECT_EQ(errorOf([&] { m_store.IGetQueryFile(name, true); }), zyl::err::InvalidProcedureCall);
        // An empty name is valid here and means the default, so ".." is tried in its place.
        EXPECT_EQ(errorOf([&] { m_store.GetUI_Def(name.isEmpty() ? QStringLiteral("..") : name); }),
                  zyl::err::InvalidProcedureCall);
        EXPECT_EQ(errorOf([&] { m_store.IDeleteWorkSpaceFile(name); }), zyl::err::InvalidProcedureCall);
    }
    // An unknown kind raises the same error as a bad name.
    EXPECT_EQ(errorOf([&] { m_store.IGetDirList(QStringLiteral("SYSTEM"), true); }), zyl::err::InvalidProcedureCall);
    // A batch with one bad row writes nothing.
    zyl::VbArray put = zyl::VbArray::make2(0, 1, 0, 2);
    // The good row comes first on purpose: a store that checked and wrote row by row would already
    // have written it when the second row raises.
    put.set(0, 0, QStringLiteral("WORKSPACES"));
    put.set(0, 1, QStringLiteral("ok.zylitmc"));
    put.set(1, 0, QStringLiteral("WORKSPACES"));
    put.set(1, 1, QStringLiteral("../bad"));
    EXPECT_EQ(errorOf([&] { m_store.IPutFiles(zyl::vbArray(put)); }), zyl::err::InvalidProcedureCall);
    // Shows that the check of all rows ran before the first write.
    EXPECT_FALSE(zyl::IsArray(m_store.IGetWorkSpaceFile(QStringLiteral("ok.zylitmc"))));
}

// A write that the disk refuses is an answer, not an error: the name is valid, so nothing is
// raised.
TEST_F(StoreTest, AFileThatCannotBeWrittenAnswersFalse) {
    // The workspaces folder is a file here, so nothing can be written below it.
    zyltest::writeFile(m_root + QStringLiteral("store/workspaces"), "in the way");
    // Fails already at creating the folder, before a temporary file is opened.
    EXPECT_FALSE(m_store.IPutWorkSpaceFile(QStringLiteral("w.zylitmc"), QStringLiteral("x")));
}

}  // namespace
