/*
 * Reads an order's answer history out of a server reply and prepares it for display.
 * RequestObjects builds the fragment to send and Answers turns the reply's rows into records;
 * When, LastAnswers and Caption then work on those values alone. No state is kept between calls,
 * so each can be called in any order.
 */
#include "modWorkflowHistory.h"

#include "Variant.h"
#include "clsDate.h"
#include "rowset/Recordset.h"
#include "xml/XmlText.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace modWorkflowHistory {

QString RequestObjects(const QString& eoId) {
    return QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(eoId) +
           QStringLiteral("</EO.EO_ID></IN_OBJECT></OBJECTS>");
}

QList<Answer> Answers(const QString& reply) {
    QList<Answer> answers;
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(reply);
    if (!rows) return answers;
    while (!rows->eof()) {
        const auto field = [&rows](const char* name) {
            return zyl::vbText(rows->Fields().Item(QStringLiteral("EO_STEP_HISTORY.") + QLatin1String(name)).Value());
        };
        answers << Answer{field("STEP_ID"), field("STEP_NAME"), field("ACTION"), field("USER_NAME"),
                          field("TO_USER"), field("ACTION_DATE"), field("ACTION_TIME"), field("COMMENTS")};
        rows->MoveNext();
    }
    return answers;
}

QString When(const Answer& answer) {
    const QString date = answer.date.isEmpty() ? QString() : clsDate().ToDisplayDate(answer.date);
    return (date + QLatin1Char(' ') + answer.time).trimmed();
}

// QHash::insert replaces the value already under a key, so the later answer wins: REJECT then
// APPROVE at one step leaves APPROVE. This relies on the list being oldest first.
QHash<QString, Answer> LastAnswers(const QList<Answer>& answers) {
    QHash<QString, Answer> last;
    for (const Answer& answer : answers)
        if (!answer.stepId.isEmpty()) last.insert(answer.stepId, answer);
    return last;
}

QString Caption(const QString& prefix, const QString& code, const std::function<QString(const QString&)>& resource) {
    if (code.isEmpty() || !resource) return code;
    const QString key = prefix + code;
    const QString text = resource(key);
    // A lookup may hand back the key itself for a text it lacks, so that counts as missing too.
    return text.isEmpty() || text == key ? code : text;
}

void ShowWholeTexts(QTreeWidget* list) {
    if (!list) return;
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->header()->setStretchLastSection(true);
    // Call this once the columns are set: the stretch goes to the column that is last now.
    list->header()->setSectionResizeMode(list->columnCount() - 1, QHeaderView::Stretch);
}

}  // namespace modWorkflowHistory
