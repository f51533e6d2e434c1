#pragma once
// clsUom: a modal list of the units of "convert_def.xml" (download folder; ID and
// DESCRIPTION of each UNIT). SelectUOM(current) shows the list with the current unit
// selected and answers the chosen unit's ID, or the current text unchanged when the user
// cancels or the file lists no unit.

#include <QObject>
#include <QPair>
#include <QString>
#include <QList>

class clsUom : public QObject {
    Q_OBJECT
public:
    explicit clsUom(QObject* parent = nullptr);

    Q_INVOKABLE QString SelectUOM(const QString& current);

    // The units of the file: (ID, DESCRIPTION) in file order; none when it does not load.
    static QList<QPair<QString, QString>> units();
};
