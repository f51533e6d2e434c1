#pragma once
// clsDatePicker: a modal calendar for one date.
//   ShowForever    offer the "FOREVER" token beside the calendar (a "Forever" button)
//   strDatePicker  the text shown when the picker opens: a date "MM/DD/YYYY" selects that
//                  day; any other text selects today
//   ShowDatePicker shows the dialog and answers the chosen day as "MM/DD/YYYY", "FOREVER"
//                  when offered and chosen, or strDatePicker unchanged when cancelled
// Our callers use IDatePicker; scripts reach the members by name (Q_PROPERTY, Q_INVOKABLE).

#include "IDatePicker.h"

#include <QDate>
#include <QObject>
#include <QString>

class QWidget;

class clsDatePicker : public QObject, public IDatePicker {
    Q_OBJECT
    Q_INTERFACES(IDatePicker)
    Q_PROPERTY(bool ShowForever READ ShowForever WRITE setShowForever)
    Q_PROPERTY(QString strDatePicker READ strDatePicker WRITE setstrDatePicker)
public:
    explicit clsDatePicker(QObject* parent = nullptr);

    bool ShowForever() const { return m_showForever; }
    void setShowForever(bool value) override { m_showForever = value; }
    QString strDatePicker() const { return m_text; }
    void setstrDatePicker(const QString& value) override { m_text = value; }

    Q_INVOKABLE QString ShowDatePicker() override;

    // The day a text names ("MM/DD/YYYY"); invalid for any other text.
    static QDate parseDate(const QString& text);

private:
    bool m_showForever = false;
    QString m_text;
};
