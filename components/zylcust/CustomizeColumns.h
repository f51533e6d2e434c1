#pragma once
// The columns a customiser offers for one grid whose columns live in a node of a settings
// document (one element per column, named by its field, "VISIBLE" "False" hiding it): the
// columns the node lists, in order, and after them the fields the UI definition offers for the
// grid's objects that the node does not list yet (not shown), so that the user can add a
// column as well as hide or move one.
//
// The grid's objects are the node's "BASE_OBJECT" and the links of that object its
// "RELATED_OBJECTS" names (blanks or commas between them); a field is offered when its
// "UI_CUSTOMIZATION_VISIBLE" flag is set (the second of "UI_FLAGS" in the short form).

#include "xml/Xml.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zylcust {

struct ColumnOffer {
    QString key;      // the field ("CHILD_LINKS.QUANTITY")
    QString caption;  // as the user reads it
    bool shown = true;
    bool listed = true;  // the node holds it already
};

// The columns of `columns` (elements whose name begins with "_" are not columns) and the
// fields `uiXml` offers beside them. Captions: the resource text of the column's "LABEL",
// else of the field's label in the UI definition, else the field itself.
QList<ColumnOffer> columnOffers(const zyl::XmlNode& columns, const QString& uiXml);

// The attributes of an object type that the user may choose among on its attributes tab (a
// property tab that lists no rows of its own), in the UI definition's order; `shown` when the UI
// definition shows the attribute ("UI_VISIBLE", the eleventh of "UI_FLAGS").
QList<ColumnOffer> attributeOffers(const QString& objectType, const QString& uiXml);

// The resource text of a label key; the key itself when the resources hold no text for it.
QString resourceCaption(const QString& key);

// A column the user adds: a new element of that name with a width of its own.
zyl::XmlNode addColumn(zyl::XmlNode columns, const QString& key);

// The default width (twips) of a column the user adds.
inline constexpr int kAddedColumnWidth = 1200;

}  // namespace zylcust
