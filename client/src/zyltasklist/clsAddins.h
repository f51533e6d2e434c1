#pragma once
// clsAddins: the values a task-action dialog leaves for the action it starts, under five
// fixed keys matched exactly ("CONST_USER_NAME", "CONST_STEP_NAME", "CONST_TASK_DETAILS",
// "CONST_ACCESS", "CONST_CURRENT_USER"); every value is empty until set. Other keys are
// ignored when set and give "" when read.

#include <QHash>
#include <QString>

class clsAddins {
public:
    QString GetValue(const QString& key) const;
    void SetValue(const QString& key, const QString& value);

    QString UserName() const { return GetValue(QStringLiteral("CONST_USER_NAME")); }
    QString StepName() const { return GetValue(QStringLiteral("CONST_STEP_NAME")); }
    QString TaskDetails() const { return GetValue(QStringLiteral("CONST_TASK_DETAILS")); }
    QString Access() const { return GetValue(QStringLiteral("CONST_ACCESS")); }
    QString CurrentUser() const { return GetValue(QStringLiteral("CONST_CURRENT_USER")); }

private:
    static bool isKey(const QString& key);
    QHash<QString, QString> m_values;
};
