#pragma once
// The sessions "Connect" opens, kept in the table SESSION so that every worker sees the
// same ones and a restart on the same database file keeps them.
//
// A session ends when "Disconnect" ends it, when it has not been used for the idle
// expiry, and when its user opens more sessions than the cap per user allows (the
// oldest are ended first). Without these a session would live for ever, and one user
// could fill the table with as many as the server can open.

#include "Database.h"
#include "WriteLock.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace pdm {

struct SessionSettings {
    qint64 idleMs = 8LL * 60 * 60 * 1000;
    int perUser = 16;
};

struct Session {
    QString id;
    QString userName;
    QString projectId;  // the project chosen at login; empty: every project of the user
};

class SessionStore {
public:
    // `writeLock` is the server's lock of writing transactions: find() takes it to end an
    // expired session or mark one used.
    SessionStore(const SessionSettings& settings, WriteLock& writeLock);

    // Adds what a database file written by an earlier server lacks (the times of its
    // sessions, counted from now; their ids stored as keys) and the index by user.
    static void upgradeTable(Database& db);
    // A session id as it is kept: the table and the staging folders hold the SHA-256 of the
    // id (hex), never the id itself, so that a copy of the database or a listing of the file
    // store gives nobody a session.
    static QString storedKey(const QString& id);

    // The live session of that id. An expired one is ended and not given. The stored
    // time of last use is renewed once it is older than a tenth of the expiry or a
    // minute, whichever is less, so that reading requests seldom write.
    std::optional<Session> find(Database& db, const QString& id);
    // A new session; runs inside the caller's writing transaction. Ends the expired
    // sessions of every user, and the oldest of this user's beyond the cap.
    QString create(Database& db, const QString& userName, const QString& projectId);
    bool end(Database& db, const QString& id);
    // The stored keys (storedKey) of the sessions that have not ended (used within the idle
    // expiry): the names of their staging folders.
    QSet<QString> liveIds(Database& db);
    // The stored keys of the user's sessions that have not ended.
    QStringList userKeys(Database& db, const QString& userName);

    const SessionSettings& settings() const { return m_settings; }

private:
    SessionSettings m_settings;
    WriteLock& m_writeLock;
};

}  // namespace pdm
