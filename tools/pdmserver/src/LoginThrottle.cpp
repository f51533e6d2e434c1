#include "LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace pdm {

LoginThrottle::LoginThrottle(const Settings& settings) : m_settings(settings) {}

qint64 LoginThrottle::entryWait(const Table& table, const QString& key, int allowance, qint64 now) const {
    const auto it = table.constFind(key);
    if (it == table.constEnd()) return 0;
    const Entry& e = *it;
    const bool forgotten = e.failures > 0 && now - e.lastFailure > m_settings.forgetMs;
    const int failures = forgotten ? 0 : e.failures;
    if (failures + e.pending < allowance) return 0;
    // Past the allowance one check at a time, each after its delay.
    if (e.pending > 0) return std::max(m_settings.firstDelayMs, e.blockedUntil - now);
    return std::max<qint64>(0, e.blockedUntil - now);
}

qint64 LoginThrottle::waitLocked(const QString& userName, const QString& address, qint64 now) const {
    qint64 wait = entryWait(m_users, userName, m_settings.userFailures, now);
    // The address holds back only names that failed (or are being checked) already.
    const auto user = m_users.constFind(userName);
    const bool fresh = user == m_users.constEnd() || (user->pending == 0 && (user->failures == 0 ||
                                                                             now - user->lastFailure > m_settings.forgetMs));
    if (!fresh) wait = std::max(wait, entryWait(m_addresses, address, m_settings.addressFailures, now));
    return wait;
}

qint64 LoginThrottle::waitMs(const QString& userName, const QString& address, qint64 now) const {
    const std::lock_guard lock(m_mutex);
    return waitLocked(userName, address, now);
}

qint64 LoginThrottle::begin(const QString& userName, const QString& address, qint64 now) {
    const std::lock_guard lock(m_mutex);
    const qint64 wait = waitLocked(userName, address, now);
    if (wait > 0) return wait;
    for (auto [table, key] : {std::pair{&m_users, &userName}, std::pair{&m_addresses, &address}}) {
        if (!table->contains(*key) && table->size() >= m_settings.maxEntries) prune(*table, now);
        ++(*table)[*key].pending;
    }
    return 0;
}

void LoginThrottle::settle(Table& table, const QString& key) {
    const auto it = table.find(key);
    if (it != table.end() && it->pending > 0) --it->pending;
}

void LoginThrottle::failed(const QString& userName, const QString& address, qint64 now) {
    const std::lock_guard lock(m_mutex);
    settle(m_users, userName);
    settle(m_addresses, address);
    count(m_users, userName, m_settings.userFailures, now);
    count(m_addresses, address, m_settings.addressFailures, now);
}

void LoginThrottle::succeeded(const QString& userName, const QString& address) {
    const std::lock_guard lock(m_mutex);
    settle(m_addresses, address);
    const auto from = m_addresses.find(address);
    if (from != m_addresses.end() && from->failures == 0 && from->pending == 0) m_addresses.erase(from);
    const auto user = m_users.find(userName);
    if (user == m_users.end()) return;
    // The name's count is cleared; checks of it still under way stay counted.
    const int stillPending = std::max(0, user->pending - 1);
    if (stillPending == 0) m_users.erase(user);
    else *user = Entry{0, stillPending, 0, 0};
}

void LoginThrottle::cancelled(const QString& userName, const QString& address) {
    const std::lock_guard lock(m_mutex);
    settle(m_users, userName);
    settle(m_addresses, address);
}

qsizetype LoginThrottle::remembered() const {
    const std::lock_guard lock(m_mutex);
    return m_users.size() + m_addresses.size();
}

void LoginThrottle::count(Table& table, const QString& key, int allowance, qint64 now) {
    if (!table.contains(key) && table.size() >= m_settings.maxEntries) prune(table, now);
    Entry& e = table[key];
    if (e.failures > 0 && now - e.lastFailure > m_settings.forgetMs) e = Entry{0, e.pending, 0, 0};
    ++e.failures;
    e.lastFailure = now;
    // The allowance is taken at full speed; the check after it waits the first delay,
    // each later one twice the one before, up to the ceiling.
    const int over = e.failures - allowance + 1;
    if (over <= 0) return;
    qint64 delay = m_settings.firstDelayMs;
    for (int i = 1; i < over && delay < m_settings.maxDelayMs; ++i) delay *= 2;
    e.blockedUntil = now + std::min(delay, m_settings.maxDelayMs);
}

// The table is full: counts forgotten by now go first, then the older half, so that a
// flood of made-up names keeps the memory bounded. Checks under way are kept (there are
// never more of them than requests the server runs at once).
void LoginThrottle::prune(Table& table, qint64 now) {
    for (auto it = table.begin(); it != table.end();) {
        if (it->pending == 0 && now - it->lastFailure > m_settings.forgetMs && it->blockedUntil <= now) it = table.erase(it);
        else ++it;
    }
    if (table.size() < m_settings.maxEntries) return;
    std::vector<qint64> times;
    times.reserve(size_t(table.size()));
    for (const Entry& e : std::as_const(table)) times.push_back(e.lastFailure);
    auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    const qint64 cut = *middle;
    for (auto it = table.begin(); it != table.end();) {
        if (it->pending == 0 && it->lastFailure < cut) it = table.erase(it);
        else ++it;
    }
    // All remembered at the same moment: keep room by dropping what is not under way.
    if (table.size() >= m_settings.maxEntries)
        for (auto it = table.begin(); it != table.end();) {
            if (it->pending == 0) it = table.erase(it);
            else ++it;
        }
}

}  // namespace pdm
