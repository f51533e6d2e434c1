/*
 * Runs a modal calendar and turns the outcome into text. The stored text goes through parseDate to
 * select the opening day, and the way the dialog closes decides whether the answer is a day, the
 * token or the stored text. The stored text itself is never changed here.
 */
#include "clsDatePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

clsDatePicker::clsDatePicker(QObject* parent) : QObject(parent) {}

QDate clsDatePicker::parseDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return QDate();
    // The pattern checks digits only; QDate rejects impossible days, so "13/01/2025" gives an
    // invalid date because the month comes first.
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

QString clsDatePicker::ShowDatePicker() {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmDatePicker"));
    dialog.setWindowTitle(QStringLiteral("Date"));
    dialog.setModal(true);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    const QDate given = parseDate(m_text);
    calendar->setSelectedDate(given.isValid() ? given : QDate::currentDate());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // OK and Forever both end the dialog as accepted, so this flag tells them apart afterwards.
    bool foreverChosen = false;
    if (m_showForever) {
        // A button with ActionRole does not trigger accepted by itself, hence its own click
        // handler.
        QPushButton* foreverButton = buttons->addButton(QStringLiteral("Forever"), QDialogButtonBox::ActionRole);
        foreverButton->setObjectName(QStringLiteral("cmdForever"));
        QObject::connect(foreverButton, &QPushButton::clicked, &dialog, [&] {
            foreverChosen = true;
            dialog.accept();
        });
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it chooses it without OK.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return m_text;
    if (foreverChosen) return QStringLiteral("FOREVER");
    return calendar->selectedDate().toString(QStringLiteral("MM/dd/yyyy"));
}
