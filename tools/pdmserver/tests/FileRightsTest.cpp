// Rights on vault files: a file is served to a session whose user may see an object
// owning it (by the rule of the queries), and to nobody else; without a session only the
// public folders are served. A data set of two projects, written for these tests.

#include "ServerFixture.h"

#include "PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

using namespace pdmtest;

namespace {

// Creates the parent folders first, because QFile makes the file but not its directory. True means
// the file opened and the write took every byte; a failed mkpath shows up as a failed open.
bool writeRightsFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Projects P1 and P2. owner is a member of P1, outsider of P2, both of the two.
// D-1 has an obsolete revision A and a current revision B, each with its own file
// revision; B's file has a markup. D-2 belongs to P2. D-3 links the master of F-3, so
// both revisions of that file are its own. F-9 lies in the vault with no record.
QString writeRightsSeed(const QTemporaryDir& dir) {
    // The XML is joined by hand with no escaping, so names and values added here must be free of
    // quotes, ampersands and angle brackets.
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"One\"/><PROJECT PROJECT_ID=\"P2\" PROJECT_NAME=\"Two\"/>";
    // Each password is the user name plus "-pw", which the logins below rely on. The admin gets no
    // PROJECT_MEMBER row, so what it may download comes from its USER_TYPE and not from
    // membership.
    for (const char* user : {"owner", "outsider", "both", "admin"}) {
        xml += "<USERS USER_NAME=\"" + QByteArray(user) + "\" FULL_NAME=\"" + user + "\" USER_TYPE=\"" +
               (QByteArray(user) == "admin" ? "GENERAL ADMINISTRATOR" : "DESIGNER") + "\" PASSWORD_HASH=\"" +
               pdm::hashPassword(QString::fromLatin1(user) + "-pw", 100).toUtf8() + "\"/>";
    }
    // The LINK rows decide who owns a file. F-1 revision 1 hangs on the obsolete D-1 A alone, and
    // MK-1 is two steps from a document: D-1 B to F-1 revision 2 to MK-1. The link to F-3 names no
    // revision, which makes it a link to the master.
    xml += "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"owner\" AUTH_LEVEL=\"DESIGNER\"/>"
           "<PROJECT_MEMBER PROJECT_ID=\"P2\" USER_NAME=\"outsider\" AUTH_LEVEL=\"DESIGNER\"/>"
           "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"both\" AUTH_LEVEL=\"DESIGNER\"/>"
           "<PROJECT_MEMBER PROJECT_ID=\"P2\" USER_NAME=\"both\" AUTH_LEVEL=\"DESIGNER\"/>"
           "<DOC DOC_KEY=\"D-1\" REVISION=\"A\" DOC_NAME=\"Datasheet\" STATUS=\"OBSOLETE\" PROJECT_ID=\"P1\"/>"
           "<DOC DOC_KEY=\"D-1\" REVISION=\"B\" DOC_NAME=\"Datasheet\" STATUS=\"RELEASED\" PROJECT_ID=\"P1\"/>"
           "<DOC DOC_KEY=\"D-2\" REVISION=\"A\" DOC_NAME=\"Other\" STATUS=\"RELEASED\" PROJECT_ID=\"P2\"/>"
           "<DOC DOC_KEY=\"D-3\" REVISION=\"A\" DOC_NAME=\"Plan\" STATUS=\"RELEASED\" PROJECT_ID=\"P1\"/>"
           "<FILE FILE_ID=\"F-1\" REVISION=\"1\" FILE_NAME=\"old.pdf\" FILE_URL_PATH=\"/vault/F-1/1/old.pdf\"/>"
           "<FILE FILE_ID=\"F-1\" REVISION=\"2\" FILE_NAME=\"new.pdf\" FILE_URL_PATH=\"/vault/F-1/2/new.pdf\"/>"
           "<FILE FILE_ID=\"F-2\" REVISION=\"1\" FILE_NAME=\"two.pdf\" FILE_URL_PATH=\"/vault/F-2/1/two.pdf\"/>"
           "<FILE FILE_ID=\"F-3\" REVISION=\"1\" FILE_NAME=\"plan-a.pdf\" FILE_URL_PATH=\"/vault/F-3/1/plan-a.pdf\"/>"
           "<FILE FILE_ID=\"F-3\" REVISION=\"2\" FILE_NAME=\"plan-b.pdf\" FILE_URL_PATH=\"/vault/F-3/2/plan-b.pdf\"/>"
           "<MARKUP_FILE MARKUP_ID=\"MK-1\" REVISION=\"1\" FILE_NAME=\"red.xml\" FILE_URL_PATH=\"/vault/MK-1/1/red.xml\"/>"
           "<LINK ID=\"RELATED_FILES\" FROM=\"DOC|D-1|A\" TO=\"FILE|F-1|1\"/>"
           "<LINK ID=\"RELATED_FILES\" FROM=\"DOC|D-1|B\" TO=\"FILE|F-1|2\"/>"
           "<LINK ID=\"RELATED_FILES\" FROM=\"DOC|D-2|A\" TO=\"FILE|F-2|1\"/>"
           "<LINK ID=\"RELATED_FILES\" FROM=\"DOC|D-3|A\" TO=\"FILE|F-3\"/>"
           "<LINK ID=\"RELATED_MARKUPS\" FROM=\"FILE|F-1|2\" TO=\"MARKUP_FILE|MK-1|1\"/>"
           "<FILES DIR=\"files\"/></SEED>";
    // Must be the folder named by DIR in the FILES element above, next to the seed file.
    const QString files = dir.filePath("files");
    // Each path is a FILE_URL_PATH without its leading slash, except the stray file and the
    // upgrade file, which have no record. The contents all differ, so a reply carrying the wrong
    // file fails on its body even when the status is right.
    const QList<QPair<QString, QByteArray>> contents = {
        {"vault/F-1/1/old.pdf", "old"},       {"vault/F-1/2/new.pdf", "new"},  {"vault/F-2/1/two.pdf", "two"},
        {"vault/F-3/1/plan-a.pdf", "plan a"}, {"vault/F-3/2/plan-b.pdf", "plan b"},
        {"vault/MK-1/1/red.xml", "<red/>"},   {"vault/F-9/1/stray.pdf", "stray"}, {"upgrade/setup.prm", "setup"},
    };
    // An empty string is the failure signal, for the store files as for the seed; SetUpTestSuite
    // asserts that it did not get one.
    for (const auto& [path, bytes] : contents)
        if (!writeRightsFile(files + "/" + path, bytes)) return QString();
    const QString seed = dir.filePath("rights-seed.xml");
    return writeRightsFile(seed, xml) ? seed : QString();
}

// One server and one data set serve the whole suite. A test added here that changes records or
// files would change what later tests see.
class FileRights : public ::testing::Test {
protected:
    // The order matters: the folder must exist before the seed and store are written into it, and
    // both must be complete before the server starts with that seed.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        const QString seed = writeRightsSeed(*s_dir);
        ASSERT_FALSE(seed.isEmpty());
        s_server = std::make_unique<TestServer>();
        TestServer::Options options;
        options.seed = seed;
        ASSERT_TRUE(s_server->start(options)) << s_server->errorString().toStdString();
    }
    // The server goes first, since its seed and store lie in the temporary folder that the second
    // reset deletes.
    static void TearDownTestSuite() {
        s_server.reset();
        s_dir.reset();
    }
    static TestServer& server() { return *s_server; }
    // The path is percent-encoded, slashes included: "/upgrade/setup.prm" travels as
    // "%2Fupgrade%2Fsetup.prm". That keeps reserved characters in a path from being read as part
    // of the query.
    static HttpReply download(const QString& serverPath, const QString& session) {
        const QByteArray target = "/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding(serverPath);
        // No session means the header is left out altogether, not sent with an empty value.
        if (session.isEmpty()) return server().get(target);
        return server().get(target, {{"X-PDM-Session", session.toUtf8()}});
    }

private:
    // Static because SetUpTestSuite runs before any fixture object exists.
    static std::unique_ptr<QTemporaryDir> s_dir;
    static std::unique_ptr<TestServer> s_server;
};
std::unique_ptr<QTemporaryDir> FileRights::s_dir;
std::unique_ptr<TestServer> FileRights::s_server;

TEST_F(FileRights, VaultFilesGoOnlyToUsersWhoMaySeeTheirOwner) {
    const QString owner = server().login("owner", "owner-pw");
    const QString outsider = server().login("outsider", "outsider-pw");
    // The same user logs in twice: here bound to P2, next with no project named. The table expects
    // the P1 file to be hidden from the first session and served to the second, so the session's
    // project counts as well as the user's memberships.
    const QString bothInP2 = server().login("both", "both-pw", "P2");
    const QString bothEverywhere = server().login("both", "both-pw");
    const QString admin = server().login("admin", "admin-pw");
    // A second login of the same user, so that ending this session leaves the one in owner usable
    // for the table.
    const QString ended = server().login("owner", "owner-pw");
    // An empty session would make download() send no header, and the row would silently test the
    // case without a session.
    for (const QString& s : {owner, outsider, bothInP2, bothEverywhere, admin, ended}) ASSERT_FALSE(s.isEmpty());
    // The string keeps its value after the disconnect, so the table can present an identifier that
    // was valid once.
    ASSERT_EQ(replyText(server().call(request(sessionInfo(ended), "Disconnect")), "ResultCode"), "OK");

    struct Case {
        const char* name;
        QString session;
        QString path;
        int status;
        QByteArray body;  // empty: "file not found: {path}" for 404, "a session is needed for {path}" for 403
    };
    // With a valid session, a file the user may not see is answered exactly like one that does not
    // exist, so the reply does not reveal which it is. Without a valid session the answer is 403
    // whether or not the file exists. The stray file is 404 even for the administrator: being in
    // the store is not enough, a record must name it.
    const QList<Case> cases = {
        {"owner's project member, current revision", owner, "/vault/F-1/2/new.pdf", 200, "new"},
        {"owner's project member, file of the obsolete revision", owner, "/vault/F-1/1/old.pdf", 200, "old"},
        {"owner's project member, markup of the file", owner, "/vault/MK-1/1/red.xml", 200, "<red/>"},
        {"owner's project member, earlier revision of a file linked as a master", owner, "/vault/F-3/1/plan-a.pdf", 200,
         "plan a"},
        {"other project's user, current revision", outsider, "/vault/F-1/2/new.pdf", 404, {}},
        {"other project's user, file of the obsolete revision", outsider, "/vault/F-1/1/old.pdf", 404, {}},
        {"other project's user, markup", outsider, "/vault/MK-1/1/red.xml", 404, {}},
        {"other project's user, a file linked as a master", outsider, "/vault/F-3/2/plan-b.pdf", 404, {}},
        {"other project's user, own project's file", outsider, "/vault/F-2/1/two.pdf", 200, "two"},
        {"member of both in the other project's session", bothInP2, "/vault/F-1/2/new.pdf", 404, {}},
        {"member of both in a session of all projects", bothEverywhere, "/vault/F-1/2/new.pdf", 200, "new"},
        {"administrator", admin, "/vault/F-2/1/two.pdf", 200, "two"},
        {"administrator, a file no record names", admin, "/vault/F-9/1/stray.pdf", 404, {}},
        {"member, a file no record names", owner, "/vault/F-9/1/stray.pdf", 404, {}},
        {"member, a file that does not exist", owner, "/vault/F-1/3/none.pdf", 404, {}},
        {"no session", QString(), "/vault/F-1/2/new.pdf", 403, {}},
        {"no session, a file that does not exist", QString(), "/vault/F-7/1/none.pdf", 403, {}},
        {"ended session", ended, "/vault/F-1/2/new.pdf", 403, {}},
        {"unknown session", "0123456789abcdef0123456789abcdef", "/vault/F-1/2/new.pdf", 403, {}},
        {"no session, upgrade folder", QString(), "/upgrade/setup.prm", 200, "setup"},
    };
    // The checks in the loop are EXPECTs, so one failing row does not hide the others; the row's
    // name identifies it in the output.
    for (const Case& c : cases) {
        const HttpReply r = download(c.path, c.session);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body.toStdString();
        // Refusals are compared in full, with the text built from the path: the missing file of
        // F-1 gives "file not found: /vault/F-1/3/none.pdf". A row with status 200 must state its
        // body, as nothing is filled in for it.
        QByteArray body = c.body;
        if (body.isEmpty() && c.status == 404) body = "file not found: " + c.path.toUtf8();
        if (body.isEmpty() && c.status == 403) body = "a session is needed for " + c.path.toUtf8();
        EXPECT_EQ(r.body, body) << c.name;
    }
    // The session may also travel in the query.
    const HttpReply byQuery = server().get("/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding("/vault/F-2/1/two.pdf") +
                                           "&session=" + owner.toUtf8());
    // The owner belongs to P1 and the file to P2. A 404 shows that the session in the query was
    // recognised; had it been ignored, the answer would be 403.
    EXPECT_EQ(byQuery.status, 404);
    EXPECT_EQ(server().get("/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding("/vault/F-2/1/two.pdf") +
                           "&session=" + outsider.toUtf8())
                  .body,
              "two");
}

}  // namespace

// Every file and mark-up record of the sample data set names a vault file its store holds: the
// administrator downloads each one.
TEST(SampleData, EveryFileRecordNamesAFileOfItsStore) {
    QFile sample(TestServer::sampleSeed());
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QStringList paths;
    QXmlStreamReader xml(&sample);
    while (!xml.atEnd()) {
        // Attributes are read from start elements; end tags, text and the rest are passed over.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // An element without this attribute yields an empty string, which the prefix test below
        // drops together with paths outside the vault.
        const QString path = xml.attributes().value("FILE_URL_PATH").toString();
        if (path.startsWith("/vault/")) paths << path;
    }
    // The reader is also at its end after a parse error, so without this check a broken seed would
    // pass with the paths found before the break.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Guards against a loop over few or no paths, which would pass without testing anything.
    ASSERT_GE(paths.size(), 6);
    // Started without options: the test depends on this serving the same sample data set that was
    // just read.
    TestServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    const QString admin = server.login("admin", "admin-pw");
    ASSERT_FALSE(admin.isEmpty());
    for (const QString& path : paths) {
        const HttpReply reply =
            server.get("/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding(path), {{"X-PDM-Session", admin.toUtf8()}});
        EXPECT_EQ(reply.status, 200) << path.toStdString();
        // A record whose file is present but has no content fails here, although its status is
        // 200.
        EXPECT_FALSE(reply.body.isEmpty()) << path.toStdString();
    }
}
