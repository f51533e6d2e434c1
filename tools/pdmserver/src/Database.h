#pragma once
// A thin RAII layer over the SQLite C library. Every statement is prepared and
// takes its values through bound parameters; identifiers in SQL text come only
// from the server's own schema registry, never from a request.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace pdm {

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// One use of a prepared statement; resets it (and frees it for reuse) when destroyed.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, const QString& value);
    Statement& bind(int index, double value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, const QByteArray& blob);
    // A text given as UTF-8 (a value read from XML as it stands), without a detour through QString.
    // `kept`: the text stays unchanged until the statement is done with (SQLite takes no copy).
    Statement& bindUtf8(int index, const char* utf8, qsizetype size, bool kept = false);
    // Binds the values from index 1 on: QString, double, qint64/int and QByteArray.
    Statement& bindAll(const QVariantList& values);

    // Makes a statement that ran ready to be bound and run again (a statement kept for many rows).
    void reset();
    bool step();  // true while a row is available
    void run();   // steps once, for statements without rows
    int columnCount() const;
    QString text(int column) const;
    // The column's text as SQLite holds it (UTF-8), valid until the next step.
    QByteArrayView utf8(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;

private:
    friend class Database;
    Statement(Database* db, sqlite3_stmt* stmt, QByteArray cacheKey);
    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QByteArray m_cacheKey;  // empty for a statement prepared for one use
};

class Database {
public:
    // ":memory:" for an in-memory database, or a file path.
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const QString& sql);  // for fixed SQL without values (DDL, pragmas)
    Statement prepare(const QString& sql);
    Statement prepare(const QByteArray& utf8Sql);  // the same text as UTF-8
    Statement prepare(const char* utf8Sql) { return prepare(QByteArray(utf8Sql)); }

    void begin();
    // Takes the write lock at once (a writing method): never upgrades a read later,
    // which could fail when another connection wrote meanwhile.
    void beginImmediate();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const;
    int changes() const;  // rows changed by the last statement
    // Prepares the statement, binds the values from 1 and runs it; the rows it changed.
    int run(const QString& sql, const QVariantList& values);

    sqlite3* handle() const { return m_db; }
    [[noreturn]] void fail(const char* what) const;

    // Whether this connection's last commit left the log at kCheckpointPages or more: its
    // writer then claims the log's copy when it gives up the process's write lock (WriteLock.h).
    bool checkpointDue() const { return m_walPages >= kCheckpointPages; }
    // Copies the log file's pages into the database file (a passive checkpoint: it waits for no
    // reader and no writer). The claimant calls it once its request is answered, so neither
    // another writer nor the request's own answer waits for the copy and its sync.
    void checkpoint();

    // The log's size in pages from which the writer to let go of the write lock claims its copy
    // (SQLite's own automatic checkpoint, at 1000 pages, would run inside the commit): 16 MB
    // of the server's new databases (pages of 16 KB), 4 MB of a file made with pages of 4 KB.
    static constexpr int kCheckpointPages = 1000;
    // The size from which a commit copies it at once, as a last resort: writers that never claim
    // a copy (the loading of a data set) keep the log bounded.
    static constexpr int kCheckpointInCommitPages = 16 * kCheckpointPages;

private:
    friend class Statement;
    void release(const QByteArray& key, sqlite3_stmt* stmt);
    static int walCommitted(void* self, sqlite3* db, const char* name, int pages);
    sqlite3* m_db = nullptr;
    int m_walPages = 0;  // the log's size after this connection's last commit
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    QHash<QByteArray, Cached> m_cache;
};

// Runs a block in one transaction: commits when told, rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Database& db, bool write = false) : m_db(db) {
        if (write)
            m_db.beginImmediate();
        else
            m_db.begin();
    }
    ~Transaction() {
        if (!m_done) m_db.rollback();
    }
    void commit() {
        m_db.commit();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};

// A piece of SQL with the values of its "?" marks, in order.
struct SqlExpr {
    QString sql;
    QVariantList binds;
};

// Quotes an identifier taken from the schema registry.
QString quoteIdent(const QString& name);

}  // namespace pdm
