// The checks that keep outside names and addresses from deciding where files are written or
// what the desktop opens: server paths of document files, plain file names, the per-user tree,
// and the files the desktop may be handed. Downloads themselves are tried against the server
// by the viewer pane's and the file component's tests.

#include "modEnvironment.h"
#include "modFileTransfer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs the modFileTransfer checks against a per-user tree that lives in a temporary folder, so no
// test touches the real one. The path and file name tests feed in plain strings and need no file
// on disk. The tree test builds real files, links and folders below viewFolder() and asks for a
// verdict on each. The download test passes arguments that break one of those rules and expects an
// empty result with an error text.
class FileTransferTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // Declared after m_dir because members are initialised in order: the scope needs the folder's
    // path, and it ends before the folder is removed.
    zyltest::AppDataScope m_appData{m_dir.path(), modEnvironment::ResetCache};
};

}  // namespace

TEST_F(FileTransferTest, ServerPathsOfDocumentFiles) {
    const struct {
        const char* path;
        bool vault;
    } cases[] = {{"/vault/F-1/1/pump.pdf", true},     {"/vault/F-1/1/a b.pdf", true},
                 {"/vault/../etc/passwd", false},     {"/vault/F-1/./pump.pdf", false},
                 {"/vault/F-1//pump.pdf", false},     {"/vault/F-1/1/pump.pdf/", false},
                 {"/vault/F-1\\..\\x", false},        {"/download/zylres.xml", false},
                 {"vault/F-1/1/pump.pdf", false},     {"http://host/vault/F-1/1/x", false},
                 {"/vault/", false},                  {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(modFileTransfer::isVaultPath(QString::fromUtf8(c.path)), c.vault) << c.path;
}

TEST_F(FileTransferTest, PlainFileNames) {
    // "..pdf" and "x..y" contain two dots without being the name "..", so a plain search for ".."
    // would refuse too much.
    for (const char* name : {"pump.pdf", "a b.dwg", "..pdf", "x..y"})
        EXPECT_TRUE(modFileTransfer::isPlainFileName(QString::fromUtf8(name))) << name;
    for (const char* name : {"", ".", "..", "a/b.pdf", "../x", "a\\b", "/etc/passwd"})
        EXPECT_FALSE(modFileTransfer::isPlainFileName(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(modFileTransfer::isPlainFileName(QStringLiteral("a\nb")));
}

TEST_F(FileTransferTest, ThePerUserTreeAndWhatTheDesktopMayOpen) {
    const QString folder = modFileTransfer::viewFolder();
    // x.pdf is never written, so the verdict must not depend on the file being there. Appending a
    // bare name also relies on viewFolder() ending in a separator.
    EXPECT_TRUE(modFileTransfer::isInsidePerUserTree(folder + "x.pdf"));
    EXPECT_FALSE(modFileTransfer::isInsidePerUserTree(folder + "../../../../x.pdf"));
    // The root that holds the tree does not itself count as inside it.
    EXPECT_FALSE(modFileTransfer::isInsidePerUserTree(modEnvironment::GetAppDataRoot()));
    EXPECT_FALSE(modFileTransfer::isInsidePerUserTree(QString()));
    // A link inside the tree that leads out of it is outside.
    QTemporaryDir outside;
    zyltest::writeFile(outside.path() + "/doc.pdf", "x");
    // The link's own name and folder are acceptable, so only following it to its target can give
    // the refusal.
    ASSERT_TRUE(QFile::link(outside.path() + "/doc.pdf", folder + "link.pdf"));
    EXPECT_FALSE(modFileTransfer::isInsidePerUserTree(folder + "link.pdf"));
    QString why;
    EXPECT_FALSE(modFileTransfer::isOpenableDocument(folder + "link.pdf", &why));

    zyltest::writeFile(folder + "doc.pdf", "x");
    EXPECT_TRUE(modFileTransfer::isOpenableDocument(folder + "doc.pdf", &why)) << why.toStdString();
    // a.EXE and a.AppImage carry capitals, so the refusal has to hold for endings that are not all
    // lower case.
    for (const char* name : {"a.desktop", "a.sh", "a.EXE", "a.bat", "a.cmd", "a.py", "a.jar", "a.AppImage"}) {
        zyltest::writeFile(folder + name, "x");
        EXPECT_FALSE(modFileTransfer::isOpenableDocument(folder + name)) << name;
    }
    // The same file was accepted a few lines above. One execute bit, for others only, is all that
    // changes, and it is enough to refuse it.
    QFile(folder + "doc.pdf").setPermissions(QFile(folder + "doc.pdf").permissions() | QFileDevice::ExeOther);
    EXPECT_FALSE(modFileTransfer::isOpenableDocument(folder + "doc.pdf", &why));
    EXPECT_TRUE(why.contains("executable"));
    // A folder with a document's ending is still no document.
    QDir().mkpath(folder + "sub.pdf");
    EXPECT_FALSE(modFileTransfer::isOpenableDocument(folder + "sub.pdf"));
    EXPECT_FALSE(modFileTransfer::isOpenableDocument(folder + "missing.pdf"));
}

TEST_F(FileTransferTest, DownloadsRefuseWhatIsNoPlainDocumentFile) {
    QString error;
    // The name is plain here, so the server path, which is outside /vault/, is the reason to
    // refuse.
    EXPECT_TRUE(modFileTransfer::download("/download/zylres.xml", modFileTransfer::viewFolder(), "zylres.xml", false, error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(modFileTransfer::download("/vault/F-1/1/pump.pdf", modFileTransfer::viewFolder(), "../pump.pdf", false, error)
                    .isEmpty());
    // error still holds text from the first call, so being non-empty would prove nothing. The word
    // "plain" shows that this call set it because of the name.
    EXPECT_TRUE(error.contains("plain")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(modFileTransfer::viewFolder() + "../pump.pdf"));
}
