#pragma once
// modOleDragDrop: the drop side of drag and drop, and the readers of the object
// XML that the object clipboard carries (clsClipboard): the list of registered drag
// formats, the kind of data a drag brings (a file list, or one of the object
// formats), and object type, key names, key values and fields of the
// ZYL_PDM_OBJECT elements of a payload.
//
// The drag-format list exists once per deliverable; RegisterDragFormats fills it
// and must run before the first GetDraggedFormat (the workspace runs it while it
// sets up its panes). It also lets the grid's data object (zyl::FlexDataObject)
// answer getFormat for registered identifiers.
//
// Key names and values are arrays from 0 (zyl::VbArray in a QVariant). Every key
// element of an object is read, whatever their number.

#include <QString>
#include <QVariant>
#include <QVector>

class QMimeData;

namespace zyl {
class Collection;
class FlexDataObject;
}  // namespace zyl

namespace modOleDragDrop {

// The 25 registered drag formats, positions 0 to 24 (empty until RegisterDragFormats).
const QVector<quint16>& DragFormatIds();
// The names of those formats, in position order.
const QStringList& DragFormatNames();

// Registers the 25 drag-format names and fills DragFormatIds.
void RegisterDragFormats();

// The kind of data a drag brings: 15 for a file list, else the first drag format
// of the list that the data offers; False (formatId untouched) when neither.
bool GetDraggedFormat(const zyl::FlexDataObject* data, quint16& formatId);
bool GetDraggedFormat(const QMimeData* data, quint16& formatId);

// The value (first attribute) of the first element named tagName; "" when there is
// none or the text does not parse. An element without attributes raises error 91.
void GetNodeText(const QString& xml, const QString& tagName, QString& value);

// Type, key names and key values of the first object of an object XML. False when
// the text does not parse (outputs untouched) or on any error, which is reported
// ("modOleDragDrop:GetObjectFromXML"), with the outputs as far as they were set.
bool GetObjectFromXML(const QString& xmlData, QVariant& keyNames, QVariant& keyValues, QString& objectType);

// Type, keys and fields of a single object (the text must hold exactly one root
// element; otherwise nothing is touched). keyNames2 receives the key names too. A
// KEYS element without children leaves the key outputs, and a missing FIELDS element
// the field outputs, untouched. A missing OBJECT_TYPE or KEYS raises error 91.
void GetObjectWithFieldsFromXML(const QString& xml, QVariant& keyNames, QVariant& keyNames2, QVariant& keyValues,
                                QVariant& fieldNames, QVariant& fieldValues, QString& objectType);

// Type and key names of the first object, and the key values of every object (one
// array per object, in payload order, appended to a new collection). A text that
// does not parse touches nothing; a missing OBJECT_TYPE or KEYS, or a KEYS element
// without children, raises error 91.
void GetObjectsFromXML(const QString& xmlData, QVariant& keyNames, zyl::Collection& objects, QString& objectType);

}  // namespace modOleDragDrop
