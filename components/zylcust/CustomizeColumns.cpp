/*
 * Works out what a column dialog can offer by merging two XML sources: a grid's settings node,
 * which says what is listed now, and the UI definition text, which says what else could be.
 * columnOffers walks the settings node first and then appends the leftover UI fields, while
 * attributeOffers reads the UI definition alone. Both turn label keys into captions through
 * resourceCaption. Building offers changes neither source; only addColumn writes to the settings
 * document.
 */
#include "CustomizeColumns.h"

#include "Logging.h"
#include "clsSharedRes.h"

#include <QRegularExpression>

namespace zylcust {

namespace {

// The label key of a field of the UI definition, short or long form.
QString uiLabel(const zyl::XmlNode& attr) {
    const QString label = attr.getAttribute(QStringLiteral("UI_L"));
    return label.isEmpty() ? attr.getAttribute(QStringLiteral("UI_LABEL")) : label;
}

// The long attribute decides by itself when present, so "0" there refuses a field whatever
// UI_FLAGS says. Otherwise the second character counts: "01" is offered, while "10" and the
// one-character "1" are not.
bool offeredForCustomization(const zyl::XmlNode& attr) {
    const QString flag = attr.getAttribute(QStringLiteral("UI_CUSTOMIZATION_VISIBLE"));
    if (!flag.isEmpty()) return flag == QLatin1String("1");
    const QString flags = attr.getAttribute(QStringLiteral("UI_FLAGS"));
    return flags.size() > 1 && flags.at(1) == QLatin1Char('1');
}

}  // namespace

QString resourceCaption(const QString& key) {
    if (key.isEmpty()) return QString();
    try {
        clsSharedRes res;
        const QString text = res.strResString(key);
        if (!text.isEmpty()) return text;
    } catch (const std::exception& e) {
        // A failure in the resources costs only the caption: it is logged and the key is returned
        // below, so the list can still be built.
        zyl::logSkippedStep(zyl::lcUi(), "zylcust:columnCaption", QString::fromUtf8(e.what()));
    }
    return key;
}

QList<ColumnOffer> columnOffers(const zyl::XmlNode& columns, const QString& uiXml) {
    QList<ColumnOffer> offers;
    if (columns.isNull()) return offers;

    // The fields of the grid's objects in the UI definition, with their label keys.
    QList<QPair<QString, QString>> fields;
    zyl::XmlDocument ui;
    const QString base = columns.getAttribute(QStringLiteral("BASE_OBJECT"));
    // If the base object or the text is missing, or the text does not parse, fields stays empty
    // and only the columns already in the node are offered.
    if (!base.isEmpty() && !uiXml.isEmpty() && ui.loadXML(uiXml)) {
        const QString object = QStringLiteral("//OBJ[@ID=%1]").arg(zyl::xpathLiteral(base));
        QStringList paths{object + QStringLiteral("/ATTRS/ATTR")};
        const QStringList links = columns.getAttribute(QStringLiteral("RELATED_OBJECTS"))
                                      .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        for (const QString& link : links)
            paths << object + QStringLiteral("/LINKS/LINK_DEF[@ID=%1]/ATTRS/ATTR").arg(zyl::xpathLiteral(link));
        for (const QString& path : paths)
            for (const zyl::XmlNode& attr : ui.selectNodes(path))
                if (offeredForCustomization(attr)) fields.append({attr.getAttribute(QStringLiteral("ID")), uiLabel(attr)});
    }
    // The first match wins, and the base object's fields were collected before those of its links,
    // so its label is taken when both hold the same ID.
    const auto labelOf = [&fields](const QString& key) {
        for (const auto& field : fields)
            if (field.first == key) return field.second;
        return QString();
    };

    QStringList listed;
    for (const zyl::XmlNode& column : columns.elementChildren()) {
        const QString key = column.nodeName();
        if (key.startsWith(QLatin1Char('_'))) continue;
        ColumnOffer offer;
        offer.key = key;
        QString label = column.getAttribute(QStringLiteral("LABEL"));
        if (label.isEmpty()) label = labelOf(key);
        offer.caption = label.isEmpty() ? key : resourceCaption(label);
        // A column without VISIBLE counts as shown; only "False", in any case, hides it.
        offer.shown = column.getAttribute(QStringLiteral("VISIBLE")).compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
        offers << offer;
        listed << key;
    }
    for (const auto& [key, label] : std::as_const(fields)) {
        // listed grows here too, so a field that occurs under both the base object and a link is
        // offered once.
        if (key.isEmpty() || listed.contains(key)) continue;
        listed << key;
        offers << ColumnOffer{key, label.isEmpty() ? key : resourceCaption(label), false, false};
    }
    return offers;
}

QList<ColumnOffer> attributeOffers(const QString& objectType, const QString& uiXml) {
    QList<ColumnOffer> offers;
    zyl::XmlDocument ui;
    if (objectType.isEmpty() || uiXml.isEmpty() || !ui.loadXML(uiXml)) return offers;
    const QString path = QStringLiteral("//OBJ[@ID=%1]/ATTRS/ATTR").arg(zyl::xpathLiteral(objectType));
    for (const zyl::XmlNode& attr : ui.selectNodes(path)) {
        if (!offeredForCustomization(attr)) continue;
        const QString key = attr.getAttribute(QStringLiteral("ID"));
        if (key.isEmpty()) continue;
        const QString label = uiLabel(attr);
        const QString flags = attr.getAttribute(QStringLiteral("UI_FLAGS"));
        // Index 10 needs at least eleven characters; a shorter string leaves the attribute not
        // shown.
        const bool shown = flags.size() > 10 && flags.at(10) == QLatin1Char('1');
        offers << ColumnOffer{key, label.isEmpty() ? key : resourceCaption(label), shown, shown};
    }
    return offers;
}

// The key becomes an element name, so CustomizeTL::Apply checks it with zyl::isXmlName first. The
// element goes last and gets no VISIBLE here; Apply sets that and the final position afterwards.
zyl::XmlNode addColumn(zyl::XmlNode columns, const QString& key) {
    zyl::XmlDocument doc = columns.ownerDocument();
    zyl::XmlNode column = columns.appendChild(doc.createElement(key));
    column.setAttribute(QStringLiteral("WIDTH"), QString::number(kAddedColumnWidth));
    return column;
}

}  // namespace zylcust
