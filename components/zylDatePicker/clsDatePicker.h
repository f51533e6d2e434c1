#pragma once
// clsDatePicker: a modal calendar for one date.
//   ShowForever    offer the "FOREVER" token beside the calendar (a "Forever" button)
//   strDatePicker  the text shown when the picker opens: a date "MM/DD/YYYY" selects that
//                  day; any other text selects today
//   ShowDatePicker shows the dialog and answers the chosen day as "MM/DD/YYYY", "FOREVER"
//                  when offered and chosen, or strDatePicker unchanged when cancelled
// Members are reached by name (Q_PROPERTY, Q_INVOKABLE).

#include <QDate>
#include <QObject>
#include <QString>

class QWidget;

class clsDatePicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ShowForever READ ShowForever WRITE setShowForever)
    Q_PROPERTY(QString strDatePicker READ strDatePicker WRITE setstrDatePicker)
public:
    explicit clsDatePicker(QObject* parent = nullptr);

    bool ShowForever() const { return m_showForever; }
    void setShowForever(bool value) { m_showForever = value; }
    QString strDatePicker() const { return m_text; }
    void setstrDatePicker(const QString& value) { m_text = value; }

    Q_INVOKABLE QString ShowDatePicker();

    // The day a text names ("MM/DD/YYYY"); invalid for any other text.
    static QDate parseDate(const QString& text);

private:
    bool m_showForever = false;
    QString m_text;
};
