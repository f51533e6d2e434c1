/*
 * Decides whether a path can serve as the server's database, and later stamps the opened database
 * with the server's application id. checkDatabaseFile goes from plain file tests to reading the
 * content through SQLite, and the first test that fails ends it with a sentence in *error.
 * markDatabaseFile then works on the open connection; the id it writes lets a later check accept
 * the file without looking at its tables. Nothing is kept in memory between the two calls: the
 * file itself carries the result.
 */
#include "DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace pdm {

namespace {

// AT_EACCESS asks for the effective user's rights, the ones a later open is judged by; plain
// access() would use the real user's.
bool mayWrite(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// What SQLite reads of the file (its log included: a server ended without a clean close
// leaves its last writes there): the application id and the tables. False with SQLite's
// reason when the file is no database. Opened without creating anything.
bool readDatabaseFile(const QString& path, quint32* applicationId, QSet<QString>* tables, QString* reason) {
    sqlite3* db = nullptr;
    bool read = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // After a failure the remaining passes do nothing: `read &&` skips prepare and step, st stays
    // null, and finalizing null has no effect. So the message fetched below still belongs to the
    // first failure.
    for (const char* sql : {"PRAGMA application_id", "SELECT name FROM sqlite_master WHERE type='table'"}) {
        sqlite3_stmt* st = nullptr;
        read = read && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (read && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (sql[0] == 'P') *applicationId = quint32(sqlite3_column_int64(st, 0));
            else tables->insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        }
        // A loop left by anything but SQLITE_DONE, such as a busy or corrupt file, counts as
        // unreadable, even when some rows were already taken.
        if (rc != SQLITE_DONE) read = false;
        sqlite3_finalize(st);
    }
    // A failed open normally still leaves a handle to ask for the reason; it is null only when
    // SQLite could not allocate one. The text belongs to the handle, so it is copied before the
    // close.
    if (!read) *reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return read;
}

}  // namespace

bool checkDatabaseFile(const QString& path, bool seeding, QString* error) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!info.exists()) {
        if (!seeding) {
            *error = QStringLiteral("the database file %1 does not exist; start with --seed FILE to make it from a data set")
                         .arg(path);
            return false;
        }
        // SQLite creates a missing file but not a missing folder, so the folder must already be
        // there.
        if (!QFileInfo(folder).isDir() || !mayWrite(folder)) {
            *error = QStringLiteral("cannot write the database file %1: the folder %2 cannot be written").arg(path, folder);
            return false;
        }
        return true;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("the database file %1 is not a file").arg(path);
        return false;
    }
    // SQLite writes beside the file (its log and shared-memory files): the folder too.
    if (!mayWrite(path) || !mayWrite(folder)) {
        *error = QStringLiteral("cannot write the database file %1: %2")
                     .arg(path, !mayWrite(path) ? QStringLiteral("the file is read-only")
                                                : QStringLiteral("the folder %1 cannot be written").arg(folder));
        return false;
    }
    if (seeding) return true;
    const QString seedHint = QStringLiteral("; its data is left as it is (start with --seed FILE to load a data set into it)");
    // size() is 0 for a missing log too. An empty file with a non-empty log is not turned away
    // here but left to readDatabaseFile.
    if (info.size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0) {
        *error = QStringLiteral("the database file %1 is empty, not a database of this server").arg(path) + seedHint;
        return false;
    }
    quint32 applicationId = 0;
    QSet<QString> tables;
    QString reason;
    if (!readDatabaseFile(path, &applicationId, &tables, &reason)) {
        *error = QStringLiteral("%1 is not a database of this server (%2)").arg(path, reason) + seedHint;
        return false;
    }
    if (applicationId == quint32(kDatabaseApplicationId)) return true;
    // 0 is what SQLite reports when no id was ever set, so it proves nothing and goes on to the
    // table test; another value names a different program.
    if (applicationId != 0) {
        *error = QStringLiteral("%1 is the database of another program (its application id is %2)").arg(path).arg(applicationId) +
                 seedHint;
        return false;
    }
    // A database of an earlier server, written before the id: known by its tables, and
    // marked once opened.
    for (const char* table : {"USERS", "PROJECT", "SESSION", "DOWNLOAD_FILE", "ITEM"})
        if (!tables.contains(QLatin1String(table))) {
            *error = QStringLiteral("%1 is not a database of this server (it has no table %2)").arg(path, QLatin1String(table)) +
                     seedHint;
            return false;
        }
    return true;
}

bool markDatabaseFile(Database& db, const QString& path, QString* error) {
    // Returns 1 for read-only, 0 for writable and -1 for an unknown name, hence the comparison
    // with 1.
    if (sqlite3_db_readonly(db.handle(), "main") == 1) {
        *error = QStringLiteral("cannot write the database file %1: it opens read-only").arg(path);
        return false;
    }
    try {
        // The id lives in the database header and is written under the transaction like other
        // data, so a failure up to the commit leaves the old one in place.
        db.beginImmediate();
        db.exec(QStringLiteral("PRAGMA application_id=%1").arg(kDatabaseApplicationId));
        db.commit();
    } catch (const DbError& e) {
        db.rollback();
        *error = QStringLiteral("cannot write the database file %1: %2").arg(path, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

}  // namespace pdm
