#pragma once
// Slows down password guessing without keeping anyone out. Each password check costs the
// server tens of milliseconds on purpose; a client sending wrong passwords as fast as it can
// would otherwise fill every worker and try thousands of passwords a minute. Failed checks
// are counted per user name (known or not, so that the answer tells nothing about which
// names exist) and per client address.
//
// A check the throttle holds back **waits** for its turn (the server parks its request,
// holding no worker) and is then made: it is never answered before its password was
// checked, so a right password is never refused because of somebody else's guesses, only
// slowed. The rules, for one name:
// - within its allowance, checks run side by side, as many as failures are left in it
//   (a check under way takes a place of the allowance until it ends: checks sent all at
//   once are hashed no more often than the allowance before one of them has failed; the
//   others wait for one to end, and run at once when it succeeded);
// - past the allowance, one check at a time, each a delay after the last failure that
//   doubles with every failure up to a ceiling. A successful check clears the name.
// An address has the same rule with a larger allowance, for the checks of every name: past
// it, one check at a time, those of fresh names too (no address spends more than one
// worker's time on hashing); only names that failed wait the address's delay as well, so
// a user without failures behind a busy shared address is slowed, never kept waiting for
// the guesses of others. A quiet spell forgets both counts.
//
// A login that carries the key of an earlier successful login of that name (the caller
// checks it; PdmServer::loginKey) is counted under a name of its own and no address: the
// guesses of others, who hold no key, slow the plain name only. A check made for a session's
// own user (the old password of "ChangePassword", "VerifyCredentials") is counted per
// session, never waits (it runs inside a method) and is refused only past that session's
// own allowance.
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

    // What a check must wait for before it runs: nothing (`ms` 0, `untilSettled` false),
    // a time, or the end of a check under way (`untilSettled`; `ms` then how long the
    // caller should wait at most before asking again).
    struct Wait {
        qint64 ms = 0;
        bool untilSettled = false;
        bool none() const { return ms == 0 && !untilSettled; }
    };

    explicit LoginThrottle(const Settings& settings);

    // How long a check of this name from this address would still wait (an empty address:
    // one the address rule does not apply to).
    Wait waitFor(const QString& name, const QString& address, qint64 now) const;
    // waitFor(), and when nothing is to be waited for the check is counted as under way
    // until it is settled by failed(), succeeded() or cancelled().
    Wait begin(const QString& name, const QString& address, qint64 now);
    void failed(const QString& name, const QString& address, qint64 now);
    void succeeded(const QString& name, const QString& address);
    // A check that began and ended without an answer on the password (the server failed).
    void cancelled(const QString& name, const QString& address);

    // A check that may not wait (one inside a method): how long its name is blocked by its
    // own failures (checks under way do not count). Settled by failed() or succeeded().
    qint64 blockedMs(const QString& name, qint64 now) const;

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
    Wait waitLocked(const QString& name, const QString& address, qint64 now) const;
    void entryWait(const Table& table, const QString& key, int allowance, bool delayed, qint64 now, Wait& wait) const;
    int failuresOf(const Entry& e, qint64 now) const;
    void count(Table& table, const QString& key, int allowance, qint64 now);
    void settle(Table& table, const QString& key);
    void prune(Table& table, qint64 now);

    Settings m_settings;
    mutable std::mutex m_mutex;
    Table m_users;
    Table m_addresses;
};

}  // namespace pdm
