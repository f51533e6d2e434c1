/*
 * Picks the unit in which a quantity reads best and rewrites the number for it. Convert first
 * copies its input to its output, then loads the unit definitions, gathers the source unit with
 * the units based on it, chooses one by size and formats the quotient with serverNumber. The
 * definitions are read again on each call that has a finite number, so no state is kept between
 * calls.
 */
#include "clsConvert.h"

#include "zylConvert.h"

#include "Automation.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QList>

#include <cmath>
#include <memory>

namespace {

struct UnitFactor {
    QString id;
    double factor = 1.0;  // base units per unit
};

// Numbers in server form, at most fifteen significant digits, no exponent.
QString serverNumber(double value) {
    QString text = QString::number(value, 'f', 15);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        // A whole number loses its point as well: 250 prints with fifteen zeros, shrinks to "250."
        // and ends as "250".
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // Round away binary noise beyond fifteen significant digits.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    // The recursion ends after one step, because a number already rounded to fifteen digits rounds
    // to itself.
    if (rounded != value) return serverNumber(rounded);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

clsConvert::clsConvert(QObject* parent) : QObject(parent) {}

void clsConvert::Convert(QString& fromUnit, QString& fromValue, QString& toUnit, QString& toValue) {
    // Set before any check, so each early return below hands back the input unchanged.
    toUnit = fromUnit;
    toValue = fromValue;
    bool ok = false;
    const double value = fromValue.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return;

    zyl::XmlDocument definitions;
    if (!definitions.load(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) +
                          QStringLiteral("convert_def.xml")))
        return;
    if (definitions.selectSingleNode(QStringLiteral("//UNITS/UNIT[@ID=") + zyl::xpathLiteral(fromUnit) + QLatin1Char(']'))
            .isNull())
        return;
    // The source unit goes in first with factor 1, so the list is never empty and first() below is
    // valid.
    QList<UnitFactor> units{{fromUnit, 1.0}};
    for (const zyl::XmlNode& unit :
         definitions.selectNodes(QStringLiteral("//UNITS/UNIT[@BASE=") + zyl::xpathLiteral(fromUnit) + QLatin1Char(']'))) {
        bool factorOk = false;
        const double factor = unit.getAttribute(QStringLiteral("FACTOR")).toDouble(&factorOk);
        // A zero factor would divide by zero and a negative one would upset the size comparison,
        // so such units are left out.
        if (factorOk && factor > 0 && std::isfinite(factor)) units.append({unit.getAttribute(QStringLiteral("ID")), factor});
    }
    // The largest unit in which the value is at least 1; when there is none, the smallest
    // unit; 0 stays in the base unit.
    const UnitFactor* best = &units.first();
    const double magnitude = std::fabs(value);
    if (magnitude != 0) {
        const UnitFactor* readable = nullptr;
        const UnitFactor* smallest = &units.first();
        for (const UnitFactor& unit : units) {
            // With KG 1, G 0.001 and T 1000, 1500 gives 1500, 1500000 and 1.5; all reach 1, and T
            // has the largest factor. On equal factors the earlier unit stays.
            if (magnitude / unit.factor >= 1.0 && (!readable || unit.factor > readable->factor)) readable = &unit;
            if (unit.factor < smallest->factor) smallest = &unit;
        }
        best = readable ? readable : smallest;
    }
    toUnit = best->id;
    // Divides the signed value, not the magnitude, so a negative quantity keeps its sign.
    toValue = serverNumber(value / best->factor);
}

void registerZylConvertComponent() {
    zyl::registerComponent(QStringLiteral("zylConvert.IclsConvert"), [] { return std::make_shared<clsConvert>(); });
}
