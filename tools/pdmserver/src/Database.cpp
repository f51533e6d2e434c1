#include "Database.h"

#include <sqlite3.h>

namespace pdm {

namespace {
constexpr int kMaxCachedStatements = 512;
}

QString quoteIdent(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Statement::Statement(Database* db, sqlite3_stmt* stmt, QByteArray cacheKey)
    : m_db(db), m_stmt(stmt), m_cacheKey(std::move(cacheKey)) {}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_cacheKey(std::move(other.m_cacheKey)) {
    other.m_stmt = nullptr;
}

Statement::~Statement() {
    if (!m_stmt) return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (!m_cacheKey.isEmpty())
        m_db->release(m_cacheKey, m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

Statement& Statement::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db->fail("bind");
    return *this;
}

Statement& Statement::bindUtf8(int index, const char* utf8, qsizetype size, bool kept) {
    if (sqlite3_bind_text(m_stmt, index, utf8, int(size), kept ? SQLITE_STATIC : SQLITE_TRANSIENT) != SQLITE_OK)
        m_db->fail("bind");
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK) m_db->fail("bind");
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) m_db->fail("bind");
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob) {
    if (sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db->fail("bind");
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values) {
    int index = 1;
    for (const QVariant& v : values) {
        switch (v.typeId()) {
        case QMetaType::Double: bind(index, v.toDouble()); break;
        case QMetaType::Int:
        case QMetaType::LongLong: bind(index, v.toLongLong()); break;
        case QMetaType::QByteArray: bind(index, v.toByteArray()); break;
        default: bind(index, v.toString()); break;
        }
        ++index;
    }
    return *this;
}

void Statement::reset() { sqlite3_reset(m_stmt); }

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_db->fail("step");
}

void Statement::run() {
    while (step()) {
    }
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!p) return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Statement::utf8(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QByteArray Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(m_stmt, column);
    if (!p) return QByteArray();
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

Database::Database(const QString& path) {
    // No memory statistics: SQLite otherwise takes a global lock around every allocation it
    // makes, which a long read (a tree of a million rows) makes millions of times.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    Q_UNUSED(configured);
    const QByteArray file = path.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(("cannot open database " + path + ": " + message).toStdString());
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Several connections share a file: a writer waits for another writer's commit.
    sqlite3_busy_timeout(m_db, 30000);
    exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // Pages of 16 KB for a database made now (a file that exists keeps its own size; the
    // setting must come before the log's mode). A data set of a million items loaded in 0.5 s
    // less (a tenth), with fewer pages split and written; a large check-out beside small
    // writes ran more rounds a second; the tree of every level took the same time.
    exec(QStringLiteral("PRAGMA page_size=16384"));
    if (path != QLatin1String(":memory:")) {
        // WAL: readers never wait for the writer. NORMAL syncs at checkpoints only: a
        // committed transaction survives the server's crash (it is in the log file),
        // though not a power cut.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // No checkpoint inside a commit: it ran under the process's write lock, so a small
        // write waited for the copy of a large one's pages and the sync of the database file
        // (a third of a large check-out's time under the lock). The write lock's claimant runs it.
        sqlite3_wal_hook(m_db, &Database::walCommitted, this);
        // Every worker has its own connection, hence its own page cache. No memory map
        // (mmap_size): each write that grows the file makes every connection map it again,
        // which cut 50 clients with logins to a sixth of their requests per second.
        exec(QStringLiteral("PRAGMA cache_size=-16384"));
    }
}

Database::~Database() {
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) sqlite3_finalize(it->stmt);
    sqlite3_close(m_db);
}

void Database::fail(const char* what) const {
    throw DbError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(m_db));
}

void Database::exec(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError("sqlite exec: " + message);
    }
}

Statement Database::prepare(const QString& sql) { return prepare(sql.toUtf8()); }

Statement Database::prepare(const QByteArray& text) {
    auto it = m_cache.find(text);
    if (it != m_cache.end() && !it->inUse) {
        it->inUse = true;
        return Statement(this, it->stmt, text);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) fail("prepare");
    if (it != m_cache.end()) return Statement(this, stmt, QByteArray());  // the cached one is busy (nested use)
    if (m_cache.size() >= kMaxCachedStatements) {
        // Statements built from request shapes vary; drop the idle ones when the cache is full.
        for (auto c = m_cache.begin(); c != m_cache.end();) {
            if (!c->inUse) {
                sqlite3_finalize(c->stmt);
                c = m_cache.erase(c);
            } else {
                ++c;
            }
        }
    }
    m_cache.insert(text, Cached{stmt, true});
    return Statement(this, stmt, text);
}

void Database::release(const QByteArray& key, sqlite3_stmt* stmt) {
    auto it = m_cache.find(key);
    if (it != m_cache.end() && it->stmt == stmt) {
        it->inUse = false;
        return;
    }
    sqlite3_finalize(stmt);
}

int Database::walCommitted(void* self, sqlite3* db, const char* name, int pages) {
    auto* database = static_cast<Database*>(self);
    database->m_walPages = pages;
    if (pages >= kCheckpointInCommitPages) {
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        database->m_walPages = 0;
    }
    return SQLITE_OK;
}

void Database::checkpoint() {
    m_walPages = 0;
    // A checkpoint another connection runs at the moment answers busy: that one copies.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Database::begin() { exec(QStringLiteral("BEGIN")); }
void Database::beginImmediate() { exec(QStringLiteral("BEGIN IMMEDIATE")); }
void Database::commit() { exec(QStringLiteral("COMMIT")); }
void Database::rollback() noexcept {
    if (sqlite3_get_autocommit(m_db)) return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
int Database::run(const QString& sql, const QVariantList& values) {
    Statement st = prepare(sql);
    st.bindAll(values);
    st.run();
    return changes();
}

int Database::changes() const { return sqlite3_changes(m_db); }
bool Database::inTransaction() const { return !sqlite3_get_autocommit(m_db); }

}  // namespace pdm
