/*
 * Puts reads and writes through one fixed key list, so the hash never holds a key that GetValue
 * would refuse.
 */
#include "clsAddins.h"

bool clsAddins::isKey(const QString& key) {
    // Static, so the list is built once, on first use.
    static const QStringList keys = {QStringLiteral("CONST_USER_NAME"), QStringLiteral("CONST_STEP_NAME"),
                                     QStringLiteral("CONST_TASK_DETAILS"), QStringLiteral("CONST_ACCESS"),
                                     QStringLiteral("CONST_CURRENT_USER")};
    return keys.contains(key);
}

QString clsAddins::GetValue(const QString& key) const { return isKey(key) ? m_values.value(key) : QString(); }

void clsAddins::SetValue(const QString& key, const QString& value) {
    if (isKey(key)) m_values.insert(key, value);
}
