// The update tool: its parameter file, the archive checks, the install that keeps the old set
// until the new one is complete, and the program against the loopback server.

#include "UpdatePackage.h"

#include "PdmTestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <unistd.h>

namespace {

// ---- A small ZIP writer for the tests (stored or deflated members, Unix modes) -------------

struct ZipEntry {
    // Written into the archive byte for byte, without checks, so the tests can build names the
    // reader has to refuse.
    QByteArray name;
    QByteArray content;
    // Holds the file type as well as the permissions: 0100000 marks a regular file, 0120000 a
    // link, 0040000 a folder. The reader tells links by these type bits.
    quint32 mode = 0100644;  // 0120777 for a link (content: its target)
};

void put16(QByteArray& out, quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); }
// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04, which begin with "PK".
void put32(QByteArray& out, quint32 v) { put16(out, quint16(v & 0xffff)), put16(out, quint16(v >> 16)); }

QByteArray deflateRaw(const QByteArray& in) {
    z_stream s{};
    // Negative window bits produce raw deflate data, matching what readMember asks of
    // inflateInit2.
    deflateInit2(&s, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible result for this stream's settings, so the single
    // deflate call below can finish without a loop. It needs the initialized stream, hence the
    // order.
    QByteArray out(int(deflateBound(&s, uLong(in.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written; the packed size in the
    // headers is taken from this length.
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

// Builds local headers with data in one buffer and the directory in another, since the directory
// must follow the last member but is made from the same values. Names, duplicates and link targets
// are not checked.
QByteArray makeZip(const QList<ZipEntry>& entries, bool deflated = true) {
    QByteArray out, directory;
    for (const ZipEntry& e : entries) {
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.content.constData()), uInt(e.content.size())));
        const QByteArray packed = deflated ? deflateRaw(e.content) : e.content;
        // Taken before the local header is appended, because the directory must point to the
        // header's first byte.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50u), put16(out, 20), put16(out, 0), put16(out, deflated ? 8 : 0), put16(out, 0), put16(out, 0);
        put32(out, crc), put32(out, quint32(packed.size())), put32(out, quint32(e.content.size()));
        put16(out, quint16(e.name.size())), put16(out, 0);
        out += e.name + packed;
        // The upper byte 3 of 0x0314 declares Unix as the writing system. Without it the reader
        // would ignore the mode, and links would be unpacked as plain files.
        put32(directory, 0x02014b50u), put16(directory, 0x0314), put16(directory, 20), put16(directory, 0);
        put16(directory, deflated ? 8 : 0), put16(directory, 0), put16(directory, 0);
        put32(directory, crc), put32(directory, quint32(packed.size())), put32(directory, quint32(e.content.size()));
        put16(directory, quint16(e.name.size())), put16(directory, 0), put16(directory, 0), put16(directory, 0), put16(directory, 0);
        // The mode sits in the upper half of the external attributes, from where open shifts it
        // back down.
        put32(directory, e.mode << 16), put32(directory, offset);
        directory += e.name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    // The end record is 22 bytes here, as its comment is empty. The count appears twice, for this
    // disk and in total, and open reads the second one.
    put32(out, 0x06054b50u), put16(out, 0), put16(out, 0), put16(out, quint16(entries.size())), put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size())), put32(out, directoryOffset), put16(out, 0);
    return out;
}

// ASSERT_TRUE needs a function that returns void and leaves just this function when it fails, so
// the calling test goes on with the failure recorded.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The marker text keeps a missing file apart from an empty one, so a failed comparison shows which
// it was.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Every file under the folder with its content, links with their targets.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // A sorted map, so two snapshots compare equal whatever order the folder was read in.
    QMap<QString, QByteArray> files;
    // Uses the filters of installStaged, so leftover ".zylnew" and ".zylold" files appear in the
    // result. Empty folders do not, because only files and links are listed.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The arrow keeps a link apart from a file with the same content. The content behind a
        // link is not read, which also allows for links without a target.
        files.insert(QDir(folder).relativeFilePath(path), info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8() : readBytes(path));
    }
    return files;
}

class UpdateToolTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // An installation with two files of the old version.
    QString oldInstallation() {
        const QString install = path("install");
        writeBytes(install + "/zyl", "old program");
        writeBytes(install + "/help/index.html", "old help");
        return install;
    }
    // GoogleTest creates a new fixture object for each test, so each one starts with an empty
    // folder that is removed together with the object.
    QTemporaryDir m_dir;
};

// ---- The parameter file ---------------------------------------------------------------------

TEST_F(UpdateToolTest, ParameterFileNeedsPackageVersionAndHash) {
    // The letter "a" is a hexadecimal digit that has a case, so the first row can pass the hash in
    // capitals and show that it comes back in lower case.
    const QByteArray hash(64, 'a');
    struct Case {
        QByteArray text;
        bool ok;
        const char* why;  // part of the reason when refused
    };
    // The two accepted rows cover comments, blank lines and Windows line ends; each refused row
    // breaks one rule. In the last one "VERSION 1" has no "=", and the parser stops at that line
    // before it would notice that VERSION is missing.
    const Case cases[] = {
        {"; comment\n\nPACKAGE=/upgrade/client-6.3.0.zip\nVERSION=6.3.0\nSHA256=" + hash.toUpper() + "\n", true, ""},
        {"PACKAGE=/upgrade/c.zip\r\nVERSION=6.3.0\r\nSHA256=" + hash + "\r\n", true, ""},
        {"PACKAGE=/upgrade/c.zip\nVERSION=6.3.0\n", false, "SHA256"},
        {"PACKAGE=/upgrade/c.zip\nVERSION=6.3.0\nSHA256=\n", false, "SHA256"},
        {"PACKAGE=/upgrade/c.zip\nSHA256=" + hash + "\n", false, "VERSION"},
        {"PACKAGE=/upgrade/c.zip\nVERSION=1\nSHA256=abc\n", false, "64 hexadecimal"},
        {"PACKAGE=http://other.example.com/c.zip\nVERSION=1\nSHA256=" + hash + "\n", false, "configured server"},
        {"PACKAGE=c.zip\nVERSION=1\nSHA256=" + hash + "\n", false, "configured server"},
        {"PACKAGE=/c.zip\nVERSION 1\nSHA256=" + hash + "\n", false, "without a name"},
    };
    for (const Case& c : cases) {
        zylupdate::UpdateParams params;
        QString error;
        EXPECT_EQ(zylupdate::readUpdateParams(c.text, params, &error), c.ok) << c.text.toStdString();
        if (c.ok) {
            // Both accepted rows carry the same version and hash, so one expectation serves for
            // the two.
            EXPECT_EQ(params.version, "6.3.0");
            EXPECT_EQ(params.sha256, QString::fromLatin1(hash));
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
        }
    }
}

// ---- The archive ----------------------------------------------------------------------------

TEST_F(UpdateToolTest, AGoodArchiveUnpacksWithFoldersModesAndInsideLinks) {
    // Run twice because readMember has separate branches for deflated and stored data.
    for (bool deflated : {true, false}) {
        const QString package = path(deflated ? "good-deflated.zip" : "good-stored.zip");
        // "lib/" has no entry of its own, so unpacking has to make that folder. The links show two
        // forms of an inside target, a plain name and one beginning with "./".
        writeBytes(package, makeZip({{"zyl", QByteArray(5000, 'n'), 0100755},
                                     {"help/", QByteArray(), 040755},
                                     {"help/index.html", "new help"},
                                     {"help/start.html", "index.html", 0120777},
                                     {"lib/libz.so.1", "lib"},
                                     {"lib/libz.so", "./libz.so.1", 0120777}},
                                    deflated));
        zylupdate::UpdateArchive archive;
        QString error;
        ASSERT_TRUE(archive.open(package, &error)) << error.toStdString();
        const QString staged = path(deflated ? "staged-d" : "staged-s");
        ASSERT_TRUE(archive.extractTo(staged, &error)) << error.toStdString();
        EXPECT_EQ(readBytes(staged + "/zyl"), QByteArray(5000, 'n'));
        // Follows from mode 0755 in the archive; a newly created file would not be executable by
        // itself.
        EXPECT_TRUE(QFileInfo(staged + "/zyl").isExecutable());
        // The read goes through the link, whose target is relative to "help" and not to the top of
        // the staging folder.
        EXPECT_EQ(readBytes(staged + "/help/start.html"), "new help") << "a link inside the folder";
        EXPECT_TRUE(QFileInfo(staged + "/lib/libz.so").isSymLink());
    }
}

// A member that would leave the folder, a link that leads out, or a damaged archive refuses the
// whole archive before anything is written: the staging folder stays empty and nothing appears
// beside it.
TEST_F(UpdateToolTest, ArchivesThatLeadOutOrAreDamagedAreRefusedWhole) {
    QByteArray damaged = makeZip({{"a.txt", "first"}, {"b.txt", QByteArray(3000, 'b')}});
    // The first match lies in the local header, since the directory comes at the end. The name is
    // 5 bytes long and no extra field follows, so +6 hits the second packed byte. The sizes stay
    // right, and the fault shows when the data is inflated or its checksum compared.
    damaged[int(damaged.indexOf("b.txt")) + 6] ^= 0x55;  // inside b.txt's packed data
    QByteArray badCrc = makeZip({{"a.txt", "first"}}, false);
    // Stored data keeps the text findable. Changing one letter leaves the length alone, so nothing
    // but the checksum can reveal it.
    badCrc[int(badCrc.indexOf("first"))] = 'F';
    struct Case {
        const char* name;
        QByteArray archive;
        const char* why;
    };
    // The link cases include ones that look harmless alone: "l" pointing to "." is accepted, but
    // "l/x" beneath it is not. "sub/up" leads to the top folder, still inside, yet "l" may not
    // pass through it. The non-archive text has 23 bytes, just enough for the end record search to
    // try two positions.
    const Case cases[] = {
        {"dot-dot", makeZip({{"a.txt", "ok"}, {"../x", "escaped"}}), "\"..\""},
        {"dot-dot deeper", makeZip({{"sub/../../x", "escaped"}}), "\"..\""},
        {"absolute", makeZip({{"/tmp/x", "escaped"}}), "absolute"},
        {"backslash", makeZip({{"..\\x", "escaped"}}), "backslash"},
        {"drive", makeZip({{"C:x", "escaped"}}), "drive"},
        {"link out", makeZip({{"l", "../outside", 0120777}}), "leads out"},
        {"absolute link", makeZip({{"l", "/etc/passwd", 0120777}}), "leads out"},
        {"link out from below", makeZip({{"sub/l", "../../outside", 0120777}}), "leads out"},
        {"member under a link", makeZip({{"l", ".", 0120777}, {"l/x", "through the link"}}), "under a link"},
        {"through another link", makeZip({{"sub/up", "..", 0120777}, {"l", "sub/up/x", 0120777}}), "another link"},
        {"named twice", makeZip({{"a.txt", "one"}, {"./a.txt", "two"}}), "twice"},
        {"damaged data", damaged, "damaged"},
        {"damaged checksum", badCrc, "checksum"},
        {"not an archive", QByteArray("PK but not a zip at all"), "not a ZIP"},
        {"cut short", makeZip({{"a.txt", "first"}}).left(40), "not a ZIP"},
    };
    for (const Case& c : cases) {
        // A folder of its own for each case, so a file left by one can't hide or cause a failure
        // in the next.
        QTemporaryDir dir;
        const QString package = dir.filePath("package.zip");
        writeBytes(package, c.archive);
        const QString staged = dir.filePath("staging/files");
        QString error;
        zylupdate::UpdateArchive archive;
        // Most rows already fail in open. The two with damaged content pass it, since open reads
        // just the contents of links, and are refused while extractTo reads the members before
        // writing.
        const bool ok = archive.open(package, &error) && archive.extractTo(staged, &error);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error.toStdString();
        // Looks at the whole temporary folder and not just the staging part, so a file that
        // escaped through "../" by one or two levels would be seen as well.
        EXPECT_TRUE(snapshot(dir.path()).keys() == QStringList{"package.zip"}) << c.name;
    }
}

// ---- Installing -----------------------------------------------------------------------------

TEST_F(UpdateToolTest, InstallReplacesTheSetAndKeepsNothingOld) {
    const QString install = oldInstallation();
    // Not in the staged set, so installStaged must neither move nor delete it.
    writeBytes(install + "/kept.txt", "not in the package");
    const QString staged = path("staged");
    writeBytes(staged + "/zyl", "new program");
    writeBytes(staged + "/help/index.html", "new help");
    // Has no old version, which exercises the path where nothing is moved aside before the new
    // file takes its name.
    writeBytes(staged + "/help/new-topic.html", "new topic");
    QString error;
    ASSERT_EQ(zylupdate::installStaged(staged, install, &error), zylupdate::InstallResult::Installed) << error.toStdString();
    const QMap<QString, QByteArray> expected{{"zyl", "new program"},
                                             {"help/index.html", "new help"},
                                             {"help/new-topic.html", "new topic"},
                                             {"kept.txt", "not in the package"}};
    // Comparing the complete map also proves that no temporary or old copies remain, as they would
    // be extra keys.
    EXPECT_EQ(snapshot(install), expected);
}

// A set that cannot be completed leaves every old file as it was and no temporary file
// behind: a staged file whose folder is a file in the installation fails while the new set is
// copied; a file whose old copy cannot be moved aside fails after earlier files were replaced,
// which are then put back.
TEST_F(UpdateToolTest, AnIncompleteInstallPutsTheOldSetBack) {
    // The two blockers stop the install in different phases. "zz/inner.txt" sorts last, so two new
    // copies already lie in place and must be dropped when its folder can't be made. "x.txt" sorts
    // between the others: "help/index.html" has been replaced by then and must come back, and the
    // waiting copy of "zyl" must go.
    for (const char* blocker : {"zz/inner.txt", "x.txt"}) {
        QTemporaryDir dir;
        const QString install = dir.filePath("install");
        writeBytes(install + "/zyl", "old program");
        writeBytes(install + "/help/index.html", "old help");
        writeBytes(install + "/x.txt", "old x");
        writeBytes(install + "/zz", "a file where the package has a folder");
        // A folder with content under the name of the old copy: removeEntry can't delete it and
        // returns false, so "x.txt" fails before it is moved.
        writeBytes(install + "/x.txt.zylold/inside", "a folder where the old copy goes");
        const QMap<QString, QByteArray> before = snapshot(install);
        const QString staged = dir.filePath("staged");
        writeBytes(staged + "/help/index.html", "new help");
        writeBytes(staged + "/zyl", "new program");
        writeBytes(staged + "/" + blocker, "cannot be placed");
        QString error;
        EXPECT_EQ(zylupdate::installStaged(staged, install, &error), zylupdate::InstallResult::Failed) << blocker;
        // The reason names the staged path that failed; its first two characters, "zz" or "x.",
        // are enough to tell the cases apart.
        EXPECT_TRUE(error.contains(QLatin1String(blocker).left(2))) << error.toStdString();
        EXPECT_EQ(snapshot(install), before) << blocker;
    }
}

TEST_F(UpdateToolTest, AnInstallationTheUserCannotWriteIsLeftAlone) {
    // Permission bits do not hold back the super-user, so the refusal under test could not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "the super-user writes every folder";
    const QString install = oldInstallation();
    const QMap<QString, QByteArray> before = snapshot(install);
    const QString staged = path("staged");
    writeBytes(staged + "/help/index.html", "new help");
    // Just the subfolder loses its write right. The installation itself stays writable, so the
    // refusal has to come from the check of each file's folder, not from the first test.
    QFile::setPermissions(install + "/help", QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    EXPECT_EQ(zylupdate::installStaged(staged, install, &error), zylupdate::InstallResult::NotWritable);
    EXPECT_TRUE(error.contains("help")) << error.toStdString();
    // Given back so the temporary folder can be deleted afterwards; removing a file needs write
    // permission on its folder.
    QFile::setPermissions(install + "/help", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(snapshot(install), before);
}

// ---- The program against the server -----------------------------------------------------------

class UpdateToolProgramTest : public UpdateToolTest {
protected:
    // Runs once for the suite, so its tests share one server, while the installation and staging
    // folders stay separate for each test.
    static void SetUpTestSuite() {
        s_server = new pdmtest::TestServer();
        pdmtest::TestServer::Options options;
        options.clientVersion = QStringLiteral("6.3.0");
        ASSERT_TRUE(s_server->start(options)) << s_server->errorString().toStdString();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        // Written anew for each test because the temporary folder is new, and with the port asked
        // from the running server.
        writeBytes(path("ClientConfig.xml"), "<ClientConfig><ServerName>127.0.0.1</ServerName><PortNumber>" +
                                                 QByteArray::number(s_server->port()) + "</PortNumber></ClientConfig>");
    }
    // Runs the real program in its own process, which makes its exit code and printed text
    // testable. A crash gives -1, which none of the tool's own codes 0 to 3 can be mistaken for.
    int runTool(const QStringList& extra, QString* output = nullptr) {
        QProcess tool;
        // The installation, staging and configuration are given explicitly, so the run does not
        // fall back on the user's own folders. extra comes last and adds options such as --params.
        tool.start(QStringLiteral(ZYL_UPDATE_TOOL), QStringList{"--install", path("install"), "--staging", path("staging"),
                                                               "--config", path("ClientConfig.xml")} + extra);
        EXPECT_TRUE(tool.waitForFinished(60000));
        // Joined because progress goes to standard output and refusals to standard error, and the
        // tests search for either.
        if (output) *output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
    static pdmtest::TestServer* s_server;
};

pdmtest::TestServer* UpdateToolProgramTest::s_server = nullptr;

// Without arguments the tool fetches the server's parameter file itself, downloads the package,
// checks it and installs it.
TEST_F(UpdateToolProgramTest, WithoutArgumentsTheServersUpdateIsInstalled) {
    oldInstallation();
    QString output;
    // Without --params the tool first downloads the parameter file into the staging folder, so
    // this run covers both downloads, the hash comparison, unpacking and installing.
    ASSERT_EQ(runTool({}, &output), 0) << output.toStdString();
    EXPECT_EQ(readBytes(path("install/client-version.txt")), "6.3.0\n");
    EXPECT_EQ(readBytes(path("install/zyl")), "old program") << "files the package lacks stay";
    EXPECT_TRUE(QFile::exists(path("install/help/release-notes.txt")));
    EXPECT_TRUE(output.contains("6.3.0 is installed")) << output.toStdString();
}

// A parameter file whose hash differs from the package's: refused, the package deleted, the
// installation unchanged. One without SHA256: refused before any download.
TEST_F(UpdateToolProgramTest, AHashThatDiffersOrIsMissingIsRefused) {
    const QString install = oldInstallation();
    const QMap<QString, QByteArray> before = snapshot(install);
    struct Case {
        QByteArray params;
        const char* why;
    };
    // The first hash is well formed and passes the parser, so its refusal comes from the
    // comparison after the download. The second file already fails in readUpdateParams. Both end
    // with exit code 2.
    const Case cases[] = {
        {"PACKAGE=/upgrade/client-6.3.0.zip\nVERSION=6.3.0\nSHA256=" + QByteArray(64, '0') + "\n", "differs"},
        {"PACKAGE=/upgrade/client-6.3.0.zip\nVERSION=6.3.0\n", "no SHA256"},
    };
    for (const Case& c : cases) {
        writeBytes(path("given.prm"), c.params);
        QString output;
        EXPECT_EQ(runTool({"--params", path("given.prm")}, &output), 2) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String(c.why))) << output.toStdString();
        // Holds for two reasons: in the first case the package was downloaded and then deleted, in
        // the second it was never requested.
        EXPECT_FALSE(QFile::exists(path("staging/package.zip")));
        // Unpacking starts after the hash has matched, so this folder is not created in either
        // case.
        EXPECT_FALSE(QDir(path("staging/files")).exists());
        EXPECT_EQ(snapshot(install), before);
    }
}

}  // namespace
