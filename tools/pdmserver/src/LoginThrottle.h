#pragma once
// Slows down password guessing. Each password check costs the server tens of
// milliseconds on purpose; a client sending wrong passwords as fast as it can would
// otherwise fill every worker and try thousands of passwords a minute. Failed checks
// are counted per user name (known or not, so that the answer tells nothing about which
// names exist) and per client address. Past an allowance, each further check of that
// name, or from that address, must wait a delay that doubles with every failure up to
// a ceiling; a check asked for sooner is refused at once, without hashing. A successful
// login clears its user name's count; an address's count is forgotten after a quiet
// spell (a shared address, a gateway, keeps its allowance of many users).
//
// A check is counted when it starts (`begin`), before the password is hashed, and settled
// when it ends (`failed`, `succeeded`): checks of one name sent all at once are taken no
// further than the allowance, past it one at a time. The count of an address never holds
// back a name without failures: on a shared address (every client of a loopback server is
// 127.0.0.1) guesses at other names must not lock a user out whose password is right.
//
// Safe to call from every worker at once. Times are milliseconds of a monotonic clock,
// passed in (the tests pass their own).

#include <QHash>
#include <QString>

#include <mutex>

namespace pdm {

class LoginThrottle {
public:
    struct Settings {
        int userFailures = 5;      // failures per user name taken without delay
        int addressFailures = 20;  // failures per client address taken without delay
        qint64 firstDelayMs = 1000;
        qint64 maxDelayMs = 32000;
        qint64 forgetMs = 15 * 60 * 1000;  // a count without a failure this long is dropped
        int maxEntries = 10000;            // names and addresses remembered at most (each)
    };

    explicit LoginThrottle(const Settings& settings);

    // How long a password check of this name from this address must still wait; 0 when
    // it may run now.
    qint64 waitMs(const QString& userName, const QString& address, qint64 now) const;
    // waitMs(), and when it is 0 the check is counted as under way until it is settled by
    // failed(), succeeded() or cancelled().
    qint64 begin(const QString& userName, const QString& address, qint64 now);
    void failed(const QString& userName, const QString& address, qint64 now);
    void succeeded(const QString& userName, const QString& address);
    // A check that began and ended without an answer on the password (the server failed).
    void cancelled(const QString& userName, const QString& address);
    // Names and addresses remembered now (bounded by twice maxEntries).
    qsizetype remembered() const;

private:
    struct Entry {
        int failures = 0;
        int pending = 0;  // checks under way (begun, not yet settled)
        qint64 lastFailure = 0;
        qint64 blockedUntil = 0;
    };
    using Table = QHash<QString, Entry>;
    qint64 waitLocked(const QString& userName, const QString& address, qint64 now) const;
    qint64 entryWait(const Table& table, const QString& key, int allowance, qint64 now) const;
    void count(Table& table, const QString& key, int allowance, qint64 now);
    void settle(Table& table, const QString& key);
    void prune(Table& table, qint64 now);

    Settings m_settings;
    mutable std::mutex m_mutex;
    Table m_users;
    Table m_addresses;
};

}  // namespace pdm
