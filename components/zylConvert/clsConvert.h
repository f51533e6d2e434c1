#pragma once
// clsConvert: converts a quantity from its base unit into the unit it reads best in.
//
// Units and factors come from "convert_def.xml" of the download folder (docs/FORMATS.md,
// "Unit definitions"): every UNIT with a BASE attribute is FACTOR base units
// (G: BASE="KG" FACTOR="0.001"). Among the base unit and the units based on it, the one
// chosen is the largest unit in which the value is at least 1 in magnitude (1500 KG is
// 1.5 T, 0.25 KG is 250 G); when no unit gives at least 1, the smallest unit; 0 stays in
// the base unit.
//
// Convert(fromUnit, fromValue, toUnit, toValue), all four by reference, numbers in server
// form ("." as decimal separator, no grouping): fromUnit and fromValue are left as they
// are; toUnit and toValue receive the unit chosen and the value in it. A value that is no
// number, a unit the file does not know, or a file that does not load leave toUnit =
// fromUnit and toValue = fromValue.

#include <QObject>
#include <QString>

class clsConvert : public QObject {
    Q_OBJECT
public:
    explicit clsConvert(QObject* parent = nullptr);

    Q_INVOKABLE void Convert(QString& fromUnit, QString& fromValue, QString& toUnit, QString& toValue);
};
