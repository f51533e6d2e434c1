#pragma once
// The numbers the server assigns in keys nobody gave: a prefix and a number ("D-131",
// "EO-9", "F-12", a copy's "P-1001", a plain "17"). The number is one more than the largest
// behind the prefix among the keys in use, so numbers keep growing as users expect; but only
// numbers up to a bound (15 digits) count, so that a key a user gave far out
// ("D-9223372036854775807") never makes the next one overflow, and once even the bound is
// taken the smallest number not in use is assigned. Prefixes are compared without regard to
// case, so the number assigned never collides with a key that differs from it in case only.
// Whatever keys users store, the number assigned next is one no key in use has, and storing
// that key (or any other) never stops the assigning.

#include <QSet>
#include <QString>

namespace pdm {

class KeyNumbers {
public:
    static constexpr qint64 kLargest = 999999999999999;  // 15 digits

    explicit KeyNumbers(QString prefix) : m_prefix(std::move(prefix)) {}
    const QString& prefix() const { return m_prefix; }
    // A key in use (of any form: one not made of the prefix and digits is passed over).
    void take(const QString& key);
    // The prefix and the number to assign.
    QString next() const;

private:
    QString m_prefix;
    qint64 m_largest = 0;
    QSet<qint64> m_taken;
};

}  // namespace pdm
