#pragma once
// clsUnitEdit: a modal form for a value and its two units. ShowComplexUnit(value, caption,
// unit1, unit2) shows the three texts (captioned), and on OK writes the edited texts back
// into value, unit1 and unit2 and answers True; on Cancel leaves them and answers False.

#include <QObject>
#include <QString>

class clsUnitEdit : public QObject {
    Q_OBJECT
public:
    explicit clsUnitEdit(QObject* parent = nullptr);

    Q_INVOKABLE bool ShowComplexUnit(QString& value, const QString& caption, QString& unit1, QString& unit2);
};
