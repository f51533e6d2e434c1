#pragma once
// datepickerctl: the date-picker control of a form. Its value is a date text "MM/DD/YYYY";
// mindate and maxdate bound it (a value outside them is moved to the nearer bound), Font is
// the font it shows the date in and Enabled whether the user can change it. A text that is
// no date leaves the value as it was. Members are reached through IDatePickerControl, and by
// name (Q_PROPERTY) where a script names them.

#include "IDatePickerControl.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QDateEdit;

class datepickerctl : public QWidget, public IDatePickerControl {
    Q_OBJECT
    Q_INTERFACES(IDatePickerControl)
    Q_PROPERTY(QString Value READ Value WRITE setValue)
    Q_PROPERTY(QString mindate READ mindate WRITE setMindate)
    Q_PROPERTY(QString maxdate READ maxdate WRITE setMaxdate)
    Q_PROPERTY(QFont Font READ Font WRITE setFont_)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled_)
public:
    explicit datepickerctl(QWidget* parent = nullptr);

    QString Value() const override;
    void setValue(const QString& value) override;
    QString mindate() const;
    void setMindate(const QString& value) override;
    QString maxdate() const;
    void setMaxdate(const QString& value) override;
    QFont Font() const { return font(); }
    void setFont_(const QFont& font) override;
    bool Enabled() const { return isEnabled(); }
    void setEnabled_(bool enabled) override { setEnabled(enabled); }

    QDateEdit* dateEdit() const { return m_edit; }

private:
    QDateEdit* m_edit = nullptr;
};
