#include "LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace pdm {

LoginThrottle::LoginThrottle(const Settings& settings) : m_settings(settings) {}

qint64 LoginThrottle::waitMs(const QString& userName, const QString& address, qint64 now) const {
    const std::lock_guard lock(m_mutex);
    qint64 until = 0;
    const auto user = m_users.constFind(userName);
    if (user != m_users.constEnd()) until = user->blockedUntil;
    const auto from = m_addresses.constFind(address);
    if (from != m_addresses.constEnd()) until = std::max(until, from->blockedUntil);
    return std::max<qint64>(0, until - now);
}

void LoginThrottle::failed(const QString& userName, const QString& address, qint64 now) {
    const std::lock_guard lock(m_mutex);
    count(m_users, userName, m_settings.userFailures, now);
    count(m_addresses, address, m_settings.addressFailures, now);
}

void LoginThrottle::succeeded(const QString& userName) {
    const std::lock_guard lock(m_mutex);
    m_users.remove(userName);
}

qsizetype LoginThrottle::remembered() const {
    const std::lock_guard lock(m_mutex);
    return m_users.size() + m_addresses.size();
}

void LoginThrottle::count(Table& table, const QString& key, int allowance, qint64 now) {
    if (!table.contains(key) && table.size() >= m_settings.maxEntries) prune(table, now);
    Entry& e = table[key];
    if (e.failures > 0 && now - e.lastFailure > m_settings.forgetMs) e = Entry();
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
// flood of made-up names keeps the memory bounded.
void LoginThrottle::prune(Table& table, qint64 now) {
    for (auto it = table.begin(); it != table.end();) {
        if (now - it->lastFailure > m_settings.forgetMs && it->blockedUntil <= now) it = table.erase(it);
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
        if (it->lastFailure < cut) it = table.erase(it);
        else ++it;
    }
    // All remembered at the same moment: keep room by dropping the table.
    if (table.size() >= m_settings.maxEntries) table.clear();
}

}  // namespace pdm
