#include "LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace pdm {

LoginThrottle::LoginThrottle(const Settings& settings) : m_settings(settings) {}

namespace {
// A check that waits for another to end asks again after this long at the latest.
constexpr qint64 kSettlePollMs = 250;
}  // namespace

int LoginThrottle::failuresOf(const Entry& e, qint64 now) const {
    return e.failures > 0 && now - e.lastFailure > m_settings.forgetMs ? 0 : e.failures;
}

qint64 LoginThrottle::delay(int over) const {
    qint64 ms = m_settings.firstDelayMs;
    for (int i = 1; i < over && ms < m_settings.maxDelayMs; ++i) ms *= 2;
    return std::min(ms, m_settings.maxDelayMs);
}

// Past its allowance, a name or address has its checks hashed a few at a time.
bool LoginThrottle::full(const Table& table, const QString& key, int allowance, qint64 now) const {
    const auto it = table.constFind(key);
    return it != table.constEnd() && failuresOf(*it, now) >= allowance && it->pending >= m_settings.checksAtOnce;
}

LoginThrottle::Wait LoginThrottle::begin(const QString& name, const QString& address, qint64 now) {
    const std::lock_guard lock(m_mutex);
    Wait wait;
    if (full(m_users, name, m_settings.userFailures, now) ||
        (!address.isEmpty() && full(m_addresses, address, m_settings.addressFailures, now))) {
        wait.untilSettled = true;
        wait.ms = kSettlePollMs;
        return wait;
    }
    for (auto [table, key] : {std::pair{&m_users, &name}, std::pair{&m_addresses, &address}}) {
        if (key->isEmpty()) continue;
        if (!table->contains(*key) && table->size() >= m_settings.maxEntries) prune(*table, now);
        ++(*table)[*key].pending;
    }
    return wait;
}

qint64 LoginThrottle::blockedMs(const QString& name, qint64 now) const {
    const std::lock_guard lock(m_mutex);
    const auto user = m_users.constFind(name);
    if (user == m_users.constEnd()) return 0;
    const int failures = failuresOf(*user, now);
    if (failures < m_settings.userFailures) return 0;
    // The allowance spent: the next check waits the first delay after the last failure.
    return std::max<qint64>(0, user->lastFailure + delay(failures - m_settings.userFailures + 1) - now);
}

void LoginThrottle::settle(Table& table, const QString& key) {
    const auto it = table.find(key);
    if (it != table.end() && it->pending > 0) --it->pending;
}

qint64 LoginThrottle::failed(const QString& name, const QString& address, qint64 now) {
    const std::lock_guard lock(m_mutex);
    settle(m_users, name);
    qint64 hold = count(m_users, name, m_settings.userFailures, now);
    if (address.isEmpty()) return hold;
    settle(m_addresses, address);
    return std::max(hold, count(m_addresses, address, m_settings.addressFailures, now));
}

void LoginThrottle::succeeded(const QString& name, const QString& address) {
    const std::lock_guard lock(m_mutex);
    if (!address.isEmpty()) {
        settle(m_addresses, address);
        const auto from = m_addresses.find(address);
        if (from != m_addresses.end() && from->failures == 0 && from->pending == 0) m_addresses.erase(from);
    }
    const auto user = m_users.find(name);
    if (user == m_users.end()) return;
    // The name's count is cleared; checks of it still under way stay counted.
    const int stillPending = std::max(0, user->pending - 1);
    if (stillPending == 0) m_users.erase(user);
    else *user = Entry{0, stillPending, 0};
}

void LoginThrottle::cancelled(const QString& name, const QString& address) {
    const std::lock_guard lock(m_mutex);
    settle(m_users, name);
    if (!address.isEmpty()) settle(m_addresses, address);
}

qsizetype LoginThrottle::remembered() const {
    const std::lock_guard lock(m_mutex);
    return m_users.size() + m_addresses.size();
}

// The failures within the allowance are answered at once; each one past it waits the first
// delay, each later one twice the one before, up to the ceiling.
qint64 LoginThrottle::count(Table& table, const QString& key, int allowance, qint64 now) {
    if (!table.contains(key) && table.size() >= m_settings.maxEntries) prune(table, now);
    Entry& e = table[key];
    if (e.failures > 0 && now - e.lastFailure > m_settings.forgetMs) e = Entry{0, e.pending, 0};
    ++e.failures;
    e.lastFailure = now;
    const int over = e.failures - allowance;
    return over > 0 ? delay(over) : 0;
}

// The table is full: counts forgotten by now go first, then the older half, so that a
// flood of made-up names keeps the memory bounded. Checks under way are kept (there are
// never more of them than requests the server runs at once).
void LoginThrottle::prune(Table& table, qint64 now) {
    for (auto it = table.begin(); it != table.end();) {
        if (it->pending == 0 && now - it->lastFailure > m_settings.forgetMs) it = table.erase(it);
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
