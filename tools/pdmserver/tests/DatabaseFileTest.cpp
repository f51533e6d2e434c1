// The database file the server is started on: without a data set (--seed) only a database
// of this server is taken, and never a file it cannot write. Each refusal ends the process
// with exit code 1 and one sentence naming the file, before it listens, and leaves the file
// as it was.

#include "ServerFixture.h"

#include "Database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace pdmtest;

namespace {

struct DbfStart {
    int exitCode = -1;  // -1: it listened (and was stopped)
    QString errors;
};

// Starts the server process on the file; it is stopped once it listens.
DbfStart dbfStart(const QString& db, bool seed) {
    QProcess process;
    QStringList args{"--port", "0", "--db", db};
    if (seed) args << "--seed" << TestServer::sampleSeed();
    process.start(TestServer::executable(), args);
    DbfStart result;
    if (!process.waitForStarted(15000)) return result;
    QByteArray out;
    while (process.state() == QProcess::Running && !out.contains('\n') && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    if (out.contains("listening")) {
        process.terminate();
        process.waitForFinished(10000);
    } else {
        process.waitForFinished(15000);
        result.exitCode = process.exitCode();
    }
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QByteArray dbfBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

TEST(DatabaseFile, OnlyThisServersWritableDatabaseIsTakenWithoutADataSet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto make = [&](const QString& name, const std::function<void(const QString&)>& fill) {
        const QString path = dir.filePath(name);
        if (fill) fill(path);
        return path;
    };
    const auto write = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        };
    };
    const auto otherProgram = [](int applicationId) {
        return [applicationId](const QString& path) {
            pdm::Database db(path);
            db.exec("CREATE TABLE notes (text TEXT)");
            db.exec("INSERT INTO notes VALUES ('keep me')");
            if (applicationId) db.exec(QStringLiteral("PRAGMA application_id=%1").arg(applicationId));
        };
    };
    // A database this server made (seeded once), then read-only.
    const QString readOnly = dir.filePath("read-only.sqlite");
    ASSERT_EQ(dbfStart(readOnly, true).exitCode, -1);
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);

    struct Case {
        const char* name;
        QString path;
        bool seed;
        QString sentence;  // found in the error output; empty: it listens
    };
    QList<Case> cases = {
        {"no file", dir.filePath("none.sqlite"), false, "does not exist; start with --seed FILE"},
        {"an empty file", make("empty.sqlite", write({})), false, "is empty, not a database of this server"},
        {"noise", make("noise.sqlite", write(QByteArray(4096, '\x5a'))), false, "is not a database of this server"},
        {"another program's database", make("notes.sqlite", otherProgram(0)), false, "it has no table USERS"},
        {"another program's database, with its id", make("tagged.sqlite", otherProgram(42)), false,
         "is the database of another program"},
        {"an empty file with a data set", make("seeded.sqlite", write({})), true, {}},
        {"this server's database, kept", readOnly + "-copy", false, {}},
    };
    // With its log: a server stopped at once may not have moved its writes into the file yet.
    QFile::copy(readOnly, readOnly + "-copy");
    QFile::copy(readOnly + "-wal", readOnly + "-copy-wal");
    ::chmod(QFile::encodeName(readOnly + "-copy").constData(), 0644);
    // The superuser writes any file whatever its mode: the case means nothing to it.
    if (::geteuid() != 0) cases.append({"a read-only file of this server", readOnly, false, "cannot write the database file"});

    for (const Case& c : cases) {
        const QByteArray before = dbfBytes(c.path);
        const DbfStart start = dbfStart(c.path, c.seed);
        if (c.sentence.isEmpty()) {
            EXPECT_EQ(start.exitCode, -1) << c.name << ": " << start.errors.toStdString();
            continue;
        }
        EXPECT_EQ(start.exitCode, 1) << c.name;
        EXPECT_TRUE(start.errors.contains(c.sentence)) << c.name << ": " << start.errors.toStdString();
        EXPECT_TRUE(start.errors.contains(c.path)) << c.name << ": the sentence names the file";
        EXPECT_EQ(dbfBytes(c.path), before) << c.name << ": the file is left as it was";
    }
}

}  // namespace
