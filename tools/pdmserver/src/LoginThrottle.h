#pragma once
// Slows down password guessing without keeping anyone out. Each password check costs the
// server tens of milliseconds on purpose; a client sending wrong passwords as fast as it can
// would otherwise fill every worker and try thousands of passwords a minute. Failed checks
// are counted per user name (known or not, so that the answer tells nothing about which
// names exist) and per client address.
//
// **The answers of failed checks wait, never the checks.** A check is made as soon as a
// worker takes it, and a right password is answered at once, however many guesses at its
// name (or from its address) came before it: others' guesses cost its owner at most the time
// of the checks under way, never their delays. A wrong password is answered only after a
// delay (the server holds the answer, on no worker): a guesser learns nothing before it, so a
// connection makes one guess per delay, and a flood of connections one per delay each. The
// rules, for one name:
// - within its allowance of failures, the answers of wrong passwords are given at once;
// - past it, each failure's answer waits a delay that doubles with every failure up to a
//   ceiling; and at most `checksAtOnce` checks of the name are hashed at once (a further one
//   waits for one of them to end: the caller parks it), so a flood at one name never holds
//   every worker. A successful check clears the name.
// An address has the same rule with a larger allowance, for the checks of every name from it:
// past it, its failures are answered late (guesses at fresh names too) and at most
// `checksAtOnce` of its checks are hashed at once. A quiet spell forgets both counts.
//
// A login that carries the key of an earlier successful login of that name (the caller
// checks it; PdmServer::loginKey) is counted under a name of its own and no address: the
// guesses of others, who hold no key, never share its turns. A check made for a session's
// own user (the old password of "ChangePassword", "VerifyCredentials") is counted per
// session, never waits (it runs inside a method) and is refused only past that session's
// own allowance (blockedMs).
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
        int userFailures = 5;      // failures per user name answered without delay
        int addressFailures = 20;  // failures per client address answered without delay
        qint64 firstDelayMs = 1000;
        qint64 maxDelayMs = 32000;
        qint64 forgetMs = 15 * 60 * 1000;  // a count without a failure this long is dropped
        int maxEntries = 10000;            // names and addresses remembered at most (each)
        // Past its allowance, the checks of one name (or from one address) hashed at once.
        int checksAtOnce = 2;
    };

    // What a check must wait for before it runs: nothing, or the end of a check under way
    // (`untilSettled`; `ms` then how long the caller should wait at most before asking again).
    struct Wait {
        qint64 ms = 0;
        bool untilSettled = false;
        bool none() const { return !untilSettled; }
    };

    explicit LoginThrottle(const Settings& settings);

    // Whether a check of this name from this address may run now (an empty address: one the
    // address rule does not apply to); when it may, it is counted as under way until it is
    // settled by failed(), succeeded() or cancelled().
    Wait begin(const QString& name, const QString& address, qint64 now);
    // A wrong password: counted, and how long its answer is held from now.
    qint64 failed(const QString& name, const QString& address, qint64 now);
    void succeeded(const QString& name, const QString& address);
    // A check that began and ended without an answer on the password (the server failed).
    void cancelled(const QString& name, const QString& address);

    // A check that may not wait (one inside a method): how long its name is blocked by its
    // own failures, once they have spent its allowance. Settled by failed() or succeeded().
    qint64 blockedMs(const QString& name, qint64 now) const;

    // Names and addresses remembered now (bounded by twice maxEntries).
    qsizetype remembered() const;

private:
    struct Entry {
        int failures = 0;
        int pending = 0;  // checks under way (begun, not yet settled)
        qint64 lastFailure = 0;
    };
    using Table = QHash<QString, Entry>;
    int failuresOf(const Entry& e, qint64 now) const;
    // The delay of the n-th failure past an allowance (n >= 1): the first delay doubled n - 1
    // times, at most the ceiling.
    qint64 delay(int over) const;
    bool full(const Table& table, const QString& key, int allowance, qint64 now) const;
    qint64 count(Table& table, const QString& key, int allowance, qint64 now);
    void settle(Table& table, const QString& key);
    void prune(Table& table, qint64 now);

    Settings m_settings;
    mutable std::mutex m_mutex;
    Table m_users;
    Table m_addresses;
};

}  // namespace pdm
