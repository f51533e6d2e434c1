/*
 * Wraps a QDateEdit in a widget whose date and limits are read and written as text. One format
 * serves display, parsing and the getters, so text read from one property can be set on another.
 */
#include "datepickerctl.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>

namespace {

const QString kPickerFormat = QStringLiteral("MM/dd/yyyy");

// Empty text or an impossible day such as 02/30/2024 gives an invalid date, which the setters
// ignore, keeping the old one.
QDate pickerDateOf(const QString& text) {
    return QDate::fromString(text.trimmed(), kPickerFormat);
}

}  // namespace

datepickerctl::datepickerctl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QDateEdit(this);
    m_edit->setObjectName(QStringLiteral("dateEdit"));
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(kPickerFormat);
    m_edit->setMinimumDate(QDate(1601, 1, 1));
    m_edit->setMaximumDate(QDate(9999, 12, 31));
    m_edit->setDate(QDate::currentDate());
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
}

QString datepickerctl::Value() const {
    return m_edit->date().toString(kPickerFormat);
}

// QDateEdit pulls a date outside the limits to the nearer one, so set wider limits first.
void datepickerctl::setValue(const QString& value) {
    const QDate date = pickerDateOf(value);
    if (date.isValid())
        m_edit->setDate(date);
}

QString datepickerctl::mindate() const {
    return m_edit->minimumDate().toString(kPickerFormat);
}

// A minimum later than the current date moves that date up too, so Value() can change.
void datepickerctl::setMindate(const QString& value) {
    const QDate date = pickerDateOf(value);
    if (date.isValid())
        m_edit->setMinimumDate(date);
}

QString datepickerctl::maxdate() const {
    return m_edit->maximumDate().toString(kPickerFormat);
}

void datepickerctl::setMaxdate(const QString& value) {
    const QDate date = pickerDateOf(value);
    if (date.isValid())
        m_edit->setMaximumDate(date);
}

void datepickerctl::setFont_(const QFont& font) {
    setFont(font);
    m_edit->setFont(font);
}
