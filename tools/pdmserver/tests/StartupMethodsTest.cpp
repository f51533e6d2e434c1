// Start-up and hosting: the status-bar task count, the client upgrade check, the
// download folder and the file-transfer path.

#include "ServerFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace pdmtest;

namespace {

// Asks a running server for task counts, upgrades and files over HTTP, and compares the replies
// with expected values and with files of the source tree. The Startup tests share the fixture's
// server and sessions: method calls go through send, file requests are built by transfer, and
// readAll reads the expected bytes from disk. StartupKeptDatabase runs servers of its own, because
// it has to stop one and start another on the same database file.
class Startup : public ServerSuite {};

// A file that cannot be opened gives an empty array, the same as an empty file, so a caller that
// must tell them apart checks the result first.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The slashes are encoded too: "/download/objdef.xml" becomes "%2Fdownload%2Fobjdef.xml". The path
// stays one query value, and a test can append "&session=..." to the result.
QByteArray transfer(const QString& serverPath) {
    return "/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding(serverPath);
}

TEST_F(Startup, TaskCountCountsTheTasksTheToDoListShows) {
    struct Case {
        const char* who;
        QByteArray connectInfo;
        QByteArray count;
    };
    // Both ways to identify the caller are covered: an open session for ben, anna and admin, name
    // and password for carla and dave.
    const QList<Case> cases = {
        {"ben: the review offer", sessionInfo(benSession()), "1"},
        {"carla: the review offer", connectInfo("carla", "carla-pw"), "1"},
        {"anna: the rejected order (her task of the suspended order is not shown)", sessionInfo(annaSession()), "1"},
        {"admin", sessionInfo(adminSession()), "0"},
        {"dave", connectInfo("dave", "dave-pw"), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(send(request(c.connectInfo, "GetTaskCount")), okReply("GetTaskCount", "<DeResult>" + c.count + "</DeResult>"))
            << c.who;
}

TEST_F(Startup, ClientUpgradeIsOfferedBelowTheRequiredVersion) {
    auto upgrade = [&](const QString& version) {
        return send(asAnna("GetClientUpgrade", QByteArray(), params({{"ClientVersion", version}})));
    };
    // The port comes from the running server, and both kinds of reply carry this part, with or
    // without an upgrade to offer.
    const QByteArray host = "<Server>127.0.0.1</Server><Port>" + QByteArray::number(server().port()) + "</Port>";
    EXPECT_EQ(upgrade("6.2.1"),
              okReply("GetClientUpgrade", "<DeResult><UPGRADE><UpgradeFilePath>/upgrade/client-6.3.0.zip</UpgradeFilePath>" +
                                              host + "<AdminFilePath>/upgrade/cpauadmin.prm</AdminFilePath></UPGRADE></DeResult>"));
    // 6.10 counts as newer than 6.3.0 because the parts compare as numbers, 10 against 3. Compared
    // as text, "6.10" would sort before "6.3.0" and the client would be offered an older package.
    for (const QString& current : {QStringLiteral("6.3.0"), QStringLiteral("6.10")}) {
        EXPECT_EQ(upgrade(current), okReply("GetClientUpgrade", "<DeResult><UPGRADE><UpgradeFilePath></UpgradeFilePath>" + host +
                                                                    "<AdminFilePath></AdminFilePath></UPGRADE></DeResult>"))
            << current.toStdString();
    }
    // The parameter file named by the reply is downloadable without a session.
    const HttpReply admin = server().get(transfer("/upgrade/cpauadmin.prm"));
    EXPECT_EQ(admin.status, 200);
    EXPECT_EQ(admin.header("Content-Type"), "application/octet-stream");
    // It names the package with the package's own hash, computed when the data set was loaded.
    const QByteArray package = readAll(QStringLiteral(ZYL_TEST_SOURCE_DIR "/seed/files/upgrade/client-6.3.0.zip"));
    // The line breaks at both ends make these three whole, adjacent lines in this order, so a
    // longer hash or version would not match.
    EXPECT_TRUE(admin.body.contains("\nPACKAGE=/upgrade/client-6.3.0.zip\nVERSION=6.3.0\nSHA256=" +
                                    QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + "\n"))
        << admin.body.toStdString();
    const HttpReply served = server().get(transfer("/upgrade/client-6.3.0.zip"));
    EXPECT_EQ(served.body, package);
}

TEST_F(Startup, FileTransferServesDownloadsUpgradesAndVaultFiles) {
    const HttpReply objdef = server().get(transfer("/download/objdef.xml"));
    EXPECT_EQ(objdef.status, 200);
    EXPECT_EQ(objdef.body, readAll(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/objdef.xml")));

    const QByteArray pump = readAll(QStringLiteral(ZYL_TEST_SOURCE_DIR "/seed/files/vault/F-1/1/pump.pdf"));
    // Without this, a missing seed file would make the expected body empty, and the comparisons
    // below would no longer prove that the file is served.
    ASSERT_FALSE(pump.isEmpty());
    // The session may come in a header or, as in the next request, as a query parameter.
    EXPECT_EQ(server().get(transfer("/vault/F-1/1/pump.pdf"), {{"X-PDM-Session", annaSession().toUtf8()}}).body, pump);
    EXPECT_EQ(server().get(transfer("/vault/F-1/1/pump.pdf") + "&session=" + benSession().toUtf8()).body, pump);

    struct Case {
        const char* name;
        QByteArray target;
        int status;
        QByteArray body;
    };
    // The session is checked before the file is looked up: a missing vault file gives 403 without
    // a session and 404 with one, so the 403 does not tell whether the file exists.
    const QList<Case> cases = {
        {"vault without a session", transfer("/vault/F-1/1/pump.pdf"), 403, "a session is needed for /vault/F-1/1/pump.pdf"},
        {"vault with an ended session", transfer("/vault/F-1/1/pump.pdf") + "&session=00ff", 403,
         "a session is needed for /vault/F-1/1/pump.pdf"},
        {"missing download", transfer("/download/nothing.xml"), 404, "file not found: /download/nothing.xml"},
        {"missing vault file", transfer("/vault/F-9/1/x.pdf") + "&session=" + annaSession().toUtf8(), 404,
         "file not found: /vault/F-9/1/x.pdf"},
        {"missing vault file without a session", transfer("/vault/F-9/1/x.pdf"), 403,
         "a session is needed for /vault/F-9/1/x.pdf"},
        {"unknown area", transfer("/etc/passwd"), 404, "file not found: /etc/passwd"},
        {"no path", "/FileTransfer/file_transfer", 403, "path refused: it must start with \"/\""},
    };
    for (const Case& c : cases) {
        const HttpReply r = server().get(c.target);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
    }
    EXPECT_EQ(server().post(transfer("/vault/F-1/1/pump.pdf"), "new bytes").status, 501);
    // Read again after the refused POST, to show that the stored bytes are unchanged.
    EXPECT_EQ(server().get(transfer("/vault/F-1/1/pump.pdf"), {{"X-PDM-Session", annaSession().toUtf8()}}).body, pump);
}

// A database kept from an earlier start keeps its data; --downloads makes the folder's files the
// download files, in place of those the data set stored (so the current ones are served).
TEST(StartupKeptDatabase, KeepsTheDataAndServesTheGivenDownloads) {
    // Declared before the servers, so it is destroyed after them and the database file outlives
    // its users.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString db = home.filePath(QStringLiteral("pdm.sqlite"));
    {
        TestServer seeded;
        TestServer::Options options;
        options.extraArguments = {QStringLiteral("--db"), db};
        ASSERT_TRUE(seeded.start(options)) << seeded.errorString().toStdString();
        // Shows that the data set did store this file, which gives the 404 for it further down its
        // meaning.
        EXPECT_EQ(seeded.get(transfer("/download/objdef.xml")).status, 200);
        seeded.stop();
    }
    const QString downloads = home.filePath(QStringLiteral("download"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    {
        // The inner block closes the file, so its content is written out before the server starts.
        QFile file(downloads + QStringLiteral("/zylres.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<RESOURCES VERSION=\"1\"/>");
    }
    TestServer kept;
    TestServer::Options options;
    // With no data set to load, anna's login below can succeed only through the users kept in the
    // database.
    options.seed.clear();
    options.extraArguments = {QStringLiteral("--db"), db, QStringLiteral("--downloads"), downloads};
    ASSERT_TRUE(kept.start(options)) << kept.errorString().toStdString();
    EXPECT_FALSE(kept.login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100")).isEmpty())
        << "the sample users are still there";
    EXPECT_EQ(kept.get(transfer("/download/zylres.xml")).body, "<RESOURCES VERSION=\"1\"/>");
    EXPECT_EQ(kept.get(transfer("/download/objdef.xml")).status, 404) << "a file the folder lacks is no longer served";

    TestServer missing;
    // The options differ from the successful start only in the folder, which does not exist, so
    // that is what must make the start fail.
    options.extraArguments = {QStringLiteral("--db"), db, QStringLiteral("--downloads"), home.filePath(QStringLiteral("none"))};
    EXPECT_FALSE(missing.start(options));
}

}  // namespace
