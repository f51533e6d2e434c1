#include "KeyNumbers.h"

namespace pdm {

void KeyNumbers::take(const QString& key) {
    if (key.size() <= m_prefix.size() || key.left(m_prefix.size()).compare(m_prefix, Qt::CaseInsensitive) != 0) return;
    qsizetype from = m_prefix.size();
    for (qsizetype i = from; i < key.size(); ++i)
        if (key[i] < QLatin1Char('0') || key[i] > QLatin1Char('9')) return;
    while (from < key.size() - 1 && key[from] == QLatin1Char('0')) ++from;  // "D-0131" holds 131
    if (key.size() - from > 15) return;  // beyond the bound: never assigned, never collides
    const qint64 n = key.mid(from).toLongLong();
    m_taken.insert(n);
    if (n > m_largest) m_largest = n;
}

QString KeyNumbers::next() const {
    qint64 n = m_largest + 1;
    if (n > kLargest) {
        // Every number up to the bound is behind us: the smallest one not in use.
        n = 1;
        while (m_taken.contains(n)) ++n;
    }
    return m_prefix + QString::number(n);
}

}  // namespace pdm
