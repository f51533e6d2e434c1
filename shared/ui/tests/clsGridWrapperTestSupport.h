#pragma once
// What the tests of the grid wrapper over the real grid component share: small rowset
// replies, the host's resources as the component calls them, errors of a call, and the
// rows of a tree grid in a compact form.

#include "FlexGridModel.h"
#include "ResourcesStandIn.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QObject>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <ostream>
#include "TestSupport.h"

using zyltest::errorOf;


namespace gridtest {

// A rowset reply with the fields and rows given ("|" between the values of a row), as the
// server writes it inside "DeResult".
inline QString rowset(const QStringList& fields, const QStringList& rows) {
    QString xml = QStringLiteral("<Response><ResultCode>OK</ResultCode><MethodResponses><MethodResponse><DeResult>"
                                 "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
                                 "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">"
                                 "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\">");
    for (const QString& f : fields) xml += QStringLiteral("<s:AttributeType name=\"%1\"></s:AttributeType>").arg(f);
    xml += QStringLiteral("</s:ElementType></s:Schema><rs:data>");
    for (const QString& row : rows) {
        const QStringList values = row.split(QLatin1Char('|'));
        xml += QStringLiteral("<z:row");
        for (int i = 0; i < fields.size(); ++i) xml += QStringLiteral(" %1=\"%2\"").arg(fields[i], zyl::xmlEncode(values.value(i)));
        xml += QStringLiteral("></z:row>");
    }
    return xml + QStringLiteral("</rs:data></xml></DeResult></MethodResponse></MethodResponses></Response>");
}

// The host's shared resources as the component calls them: a text shows its key in angle
// brackets; pictures exist for keys beginning with "BMP_" (each request recorded).
class Resources : public zyltest::ResourcesStandIn {
    Q_OBJECT
public:
    QString text(const QString& key, const QVariant&) override { return QLatin1Char('<') + key + QLatin1Char('>'); }
    Q_INVOKABLE QVariant ipicResIcon(const QString& key) override {
        if (!key.startsWith(QLatin1String("BMP_"))) zyl::vbRaise(326, QStringLiteral("Resource with identifier '%1' not found").arg(key));
        icons << key;
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        return picture;
    }
    QStringList icons;
};


// The keys of the grid's columns.
inline QStringList colKeys(const zyl::FlexGridModel& g) {
    QStringList keys;
    for (int c = 0; c < g.Cols(); ++c) keys << g.ColKey(c);
    return keys;
}

// A row's texts in the columns of those keys ("" where the grid lacks one).
inline QStringList rowTexts(const zyl::FlexGridModel& g, int row, const QStringList& keys) {
    QStringList texts;
    for (const QString& key : keys) texts << (g.ColIndex(key) >= 0 ? g.TextMatrix(row, g.ColIndex(key)) : QString());
    return texts;
}

// Each data row as its text in column 0, ":" and its depth, "*" for a hidden row.
inline QStringList shape(const zyl::FlexGridModel& g) {
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        out << g.TextMatrix(r, 0) + QLatin1Char(':') + QString::number(g.nodeLevel(r)) +
                   (g.RowHidden(r) ? QStringLiteral("*") : QString());
    return out;
}

// The grid as the main pane empties it before a load.
inline void emptyAsThePaneDoes(zyl::FlexGridModel& g) {
    g.Clear();
    g.setRows(1);
    g.setRow(0);
    g.setCols(1);
}

}  // namespace gridtest
