/*
 * Keeps sessions as rows of SESSION, looked up by the hash of their id; the plain id is handed out
 * once, by create. Whether a session is live follows from LAST_USED: find renews it now and then
 * and deletes an expired row, and create clears out old rows before it inserts. find takes the
 * write lock itself, while create and end take none. A file from an earlier server must pass
 * upgradeTable first, because the other queries use the columns it adds.
 */
#include "SessionStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

namespace pdm {

namespace {
// Session times are wall-clock milliseconds: they are stored and outlive the process.
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
}  // namespace

SessionStore::SessionStore(const SessionSettings& settings, WriteLock& writeLock)
    : m_settings(settings), m_writeLock(writeLock) {}

// Needs the table to exist. Each step first tests whether it is needed, so a second run changes
// nothing.
void SessionStore::upgradeTable(Database& db) {
    QSet<QString> columns;
    {
        Statement info = db.prepare(QStringLiteral("PRAGMA table_info(\"SESSION\")"));
        while (info.step()) columns.insert(info.text(1));
    }
    const qint64 now = nowMs();
    for (const char* column : {"CREATED", "LAST_USED"}) {
        if (columns.contains(QLatin1String(column))) continue;
        db.exec(QStringLiteral("ALTER TABLE \"SESSION\" ADD COLUMN \"%1\" INTEGER NOT NULL DEFAULT 0").arg(QLatin1String(column)));
        // The column default of 0 would read as a last use in 1970, and every old session would be
        // expired at once.
        db.exec(QStringLiteral("UPDATE \"SESSION\" SET \"%1\"=%2").arg(QLatin1String(column)).arg(now));
    }
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"SESSION_BY_USER\" ON \"SESSION\" (\"USER_NAME\", \"CREATED\")"));
    // Ids an earlier server kept in clear (32 hex digits) are replaced by their keys (64).
    QStringList clear;
    {
        Statement st = db.prepare(QStringLiteral("SELECT \"SESSION_ID\" FROM \"SESSION\" WHERE length(\"SESSION_ID\")<>64"));
        while (st.step()) clear << st.text(0);
    }
    // The ids are collected first, so the table is not changed while it is being read. A client
    // keeps its session, as find hashes the id it sends.
    for (const QString& id : std::as_const(clear)) {
        Statement st = db.prepare(QStringLiteral("UPDATE \"SESSION\" SET \"SESSION_ID\"=? WHERE \"SESSION_ID\"=?"));
        st.bind(1, storedKey(id)).bind(2, id);
        st.run();
    }
}

QString SessionStore::storedKey(const QString& id) {
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<Session> SessionStore::find(Database& db, const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    const QString key = storedKey(id);
    Session session;
    qint64 lastUsed = 0;
    {
        Statement st = db.prepare(QStringLiteral(
            "SELECT \"USER_NAME\",\"PROJECT_ID\",\"LAST_USED\" FROM \"SESSION\" WHERE \"SESSION_ID\"=?"));
        st.bind(1, key);
        if (!st.step()) return std::nullopt;
        session.id = id;
        session.userName = st.text(0);
        session.projectId = st.text(1);
        lastUsed = st.integer(2);
    }
    const qint64 now = nowMs();
    const qint64 idle = now - lastUsed;  // negative when the clock was set back: not idle
    if (idle > m_settings.idleMs) {
        const std::lock_guard writing(m_writeLock);
        // The time is tested again under the lock: another worker may have renewed the session
        // since it was read, and then the row stays.
        Statement st = db.prepare(QStringLiteral("DELETE FROM \"SESSION\" WHERE \"SESSION_ID\"=? AND \"LAST_USED\"<=?"));
        st.bind(1, key).bind(2, now - m_settings.idleMs);
        st.run();
        return std::nullopt;
    }
    // With the default 8 hours a tenth is 48 minutes, so the minute applies; with an expiry of
    // 5000 ms it is 500 ms.
    const qint64 granularity = qMin<qint64>(60000, m_settings.idleMs / 10);
    if (idle > granularity) {
        const std::lock_guard writing(m_writeLock);
        // The last condition keeps a later time written by another worker from being turned back.
        Statement st = db.prepare(QStringLiteral("UPDATE \"SESSION\" SET \"LAST_USED\"=? WHERE \"SESSION_ID\"=? AND \"LAST_USED\"<?"));
        st.bind(1, now).bind(2, key).bind(3, now);
        st.run();
    }
    return session;
}

QString SessionStore::create(Database& db, const QString& userName, const QString& projectId) {
    const qint64 now = nowMs();
    {
        // A session unused for exactly idleMs is still live, here as in find and liveIds.
        Statement expired = db.prepare(QStringLiteral("DELETE FROM \"SESSION\" WHERE \"LAST_USED\"<?"));
        expired.bind(1, now - m_settings.idleMs);
        expired.run();
    }
    {
        // The user's sessions beyond the cap, counting the new one: the oldest go.
        Statement over = db.prepare(QStringLiteral(
            "DELETE FROM \"SESSION\" WHERE \"SESSION_ID\" IN (SELECT \"SESSION_ID\" FROM \"SESSION\" WHERE "
            "\"USER_NAME\"=? ORDER BY \"CREATED\" DESC, rowid DESC LIMIT -1 OFFSET ?)"));
        // With a cap of 16 the newest 15 are kept and the new one makes 16. LIMIT -1 means no
        // limit; SQLite takes OFFSET only after a LIMIT.
        over.bind(1, userName).bind(2, qint64(qMax(0, m_settings.perUser - 1)));
        over.run();
    }
    QByteArray bytes(16, '\0');
    // Four 32-bit numbers from the system's generator fill the 16 bytes, giving an id of 32 hex
    // digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    const QString id = QString::fromLatin1(bytes.toHex());
    Statement st = db.prepare(QStringLiteral(
        "INSERT INTO \"SESSION\" (\"SESSION_ID\",\"USER_NAME\",\"PROJECT_ID\",\"CREATED\",\"LAST_USED\") VALUES (?,?,?,?,?)"));
    st.bind(1, storedKey(id)).bind(2, userName).bind(3, projectId).bind(4, now).bind(5, now);
    st.run();
    return id;
}

bool SessionStore::end(Database& db, const QString& id) {
    Statement st = db.prepare(QStringLiteral("DELETE FROM \"SESSION\" WHERE \"SESSION_ID\"=?"));
    st.bind(1, storedKey(id));
    st.run();
    // False when no row had that id, for instance when the session had already been ended.
    return db.changes() > 0;
}

QSet<QString> SessionStore::liveIds(Database& db) {
    QSet<QString> ids;
    Statement st = db.prepare(QStringLiteral("SELECT \"SESSION_ID\" FROM \"SESSION\" WHERE \"LAST_USED\">=?"));
    // Only reads: expired rows are left out but stay in the table until find or create deletes
    // them.
    st.bind(1, nowMs() - m_settings.idleMs);
    while (st.step()) ids.insert(st.text(0));
    return ids;
}

QStringList SessionStore::userKeys(Database& db, const QString& userName) {
    QStringList keys;
    Statement st = db.prepare(QStringLiteral("SELECT \"SESSION_ID\" FROM \"SESSION\" WHERE \"USER_NAME\"=? AND \"LAST_USED\">=?"));
    st.bind(1, userName).bind(2, nowMs() - m_settings.idleMs);
    while (st.step()) keys << st.text(0);
    return keys;
}

}  // namespace pdm
