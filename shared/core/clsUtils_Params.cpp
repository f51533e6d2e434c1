// The parameters fragments of the part-list and tree queries, the deletion of
// objects and the multi-method request; the method template of category
// requests; the transposition of tables; the old escaping entry point.

#include "clsUtils.h"
#include "clsUtils_p.h"

#include "xml/XmlText.h"

using zyl::VbArray;
using clsUtilsDetail::appendElement;

namespace {

// The mode as the server takes it: upper-cased, "WIP" for the working mode in any
// case and with blanks around it.
QString wireMode(const QString& mode) {
    if (zyl::Trim(mode).toUpper() == QLatin1String("WORK-IN-PROGRESS")) return QStringLiteral("WIP");
    return mode.toUpper();
}

}  // namespace

QString clsUtils::GetParamsXmlForPartlistRequest(const QString& mode, const QString& date,
                                                 const QString& revisionOption) {
    return labelled("GetParamsXmlForPartlistRequest", [&]() -> QString {
        QString out = QStringLiteral("<PARAMS>");
        appendElement(out, "Mode", zyl::xmlEncode(wireMode(mode)));
        appendElement(out, "Date", zyl::xmlEncode(date));
        // The option as given, blanks kept, unless it is blanks only.
        if (!zyl::Trim(revisionOption).isEmpty()) appendElement(out, "REVISION_OPTION", zyl::xmlEncode(revisionOption));
        out += QLatin1String("</PARAMS>");
        return out;
    });
}

QString clsUtils::getParamsXmlForQueryTreeRequest(const QString& mode, const QString& date, int levels,
                                                  const QString& checkLastLevel, const QString& isRoot) {
    return labelled("getParamsXmlForQueryTreeRequest", [&]() -> QString {
        QString out = QStringLiteral("<PARAMS>");
        appendElement(out, "Mode", zyl::xmlEncode(wireMode(mode)));
        appendElement(out, "Date", zyl::xmlEncode(date));
        appendElement(out, "Levels", QString::number(levels));
        appendElement(out, "CheckLastLevel", zyl::xmlEncode(checkLastLevel));
        appendElement(out, "IsRoot", zyl::xmlEncode(isRoot));
        out += QLatin1String("</PARAMS>");
        return out;
    });
}

QString clsUtils::GetParamsXMLForDeleteObjRequest(const QString& strDeleteParam) {
    return labelled("GetParamsXMLForDeleteObjRequest", [&]() -> QString {
        return QLatin1String("<PARAMS><DeleteAll>") + zyl::xmlEncode(strDeleteParam) +
               QLatin1String("</DeleteAll></PARAMS>");
    });
}

QString clsUtils::GetParamsXMLForMultiMethodRequest(const QString& strRequestBody) {
    return labelled("GetParamsXMLForMultiMethodRequest", [&]() -> QString {
        return QLatin1String("<PARAMS><RequestBody>") + zyl::xmlEncode(strRequestBody) +
               QLatin1String("</RequestBody></PARAMS>");
    });
}

// Traps nothing: a failure reaches the caller with the platform's own description.
QString clsUtils::getCategoryMethodRequest(const QString& methodTemplate, const QString& categoryMethod,
                                           const QVariant& identification) {
    QString out = methodTemplate;
    // The method stands as element text ("<CATEGORY_METHOD>"), escaped as every value is.
    out.replace(QLatin1String("%CATEGORY_METHOD%"), zyl::xmlEncode(categoryMethod));
    out.remove(QLatin1String("<Request>"));
    out.remove(QLatin1String("</Request>"));
    const VbArray ids = zyl::toArray(identification);
    QString identificationText = QLatin1String("ID=") + encodedValue(ids.at(0));
    if (ids.ubound() == 1) identificationText += QLatin1String(", REV=") + encodedValue(ids.at(1));
    out.replace(QLatin1String("%METHOD_ID%"), identificationText);
    return out;
}

QVariant clsUtils::TransposeArray(const QVariant& table) {
    return labelled("TransposeArray", [&]() -> QVariant {
        const VbArray source = zyl::toArray(table);
        const int rows = source.ubound(1);
        const int columns = source.ubound(2);  // 9 for a one-dimensional array
        VbArray result = VbArray::make2(0, columns, 0, rows);
        for (int a = 0; a <= rows; ++a)
            for (int b = 0; b <= columns; ++b) result.at(b, a) = source.at(a, b);
        return zyl::vbArray(result);
    });
}

QVariant clsUtils::TransposeArrayBase1(const QVariant& table) {
    return labelled("TransposeArrayBase1", [&]() -> QVariant {
        const VbArray source = zyl::toArray(table);
        const int rows = source.ubound(1);
        const int columns = source.ubound(2);
        VbArray result = VbArray::make2(0, columns, 0, rows);
        // Column 0 is not copied: row 0 of the result keeps its place, Empty.
        for (int a = 0; a <= rows; ++a)
            for (int b = 1; b <= columns; ++b) result.at(b, a) = source.at(a, b);
        return zyl::vbArray(result);
    });
}

// The old entry point answers the escaped text: callers of the old name get what
// they asked for, and no developer's message reaches the user.
QString clsUtils::strXMLEncode(QVariant& sText) { return zyl::xmlEncode(zyl::vbText(sText)); }
