#pragma once
// clsClipboard: the object clipboard payload. Selected server objects travel
// between panes and programs as one text on the clipboard:
//
//   "<ZYL_CLIPBOARD><TYPE_FORMAT>" + format name + "</TYPE_FORMAT><XML_DATA>"
//   + object XML + "</XML_DATA></ZYL_CLIPBOARD>"
//
// where the object XML is a run of ZYL_PDM_OBJECT elements (SOURCE, OBJECT_TYPE,
// KEYS, FIELDS, each value in a "Value" attribute) or another writer's own element
// (the keyword selection). The format name says what is carried: "ZYL_" + object
// type, "_RELEASED"/"_UNDEFINED" for single items, documents, folders, formulas
// and materials, "_MULTI" for several objects, "+" when copied rather than marked
// for linking.
//
// A drag carries the payload itself: the pane where a drag starts hands its data
// object to putGridOnClipboard (or BuildClipboardXml), which puts the payload there
// under the registered format "ZYL_CLIPBOARD" and offers the format of its name, as
// well as on the clipboard; the readers given a drag's data read the payload from
// it, and only from the clipboard when the drag carries none. So a drag over a pane
// never reads the system clipboard.
//
// Created for one operation and dropped; it holds no state. Runs on the GUI thread.

#include <QString>
#include <QVariant>

class QMimeData;
class clsXmlWrapper;

namespace zyl {
class FlexDataObject;
class FlexGrid;
class FlexGridModel;
}  // namespace zyl

class clsClipboard {
public:
    clsClipboard() = default;

    // The selected rows of a grid as ZYL_PDM_OBJECT elements, on the clipboard (and
    // on the drag's data, when given) as payload under their format name. Rows
    // whose key reads "DUMMY_NODE_TEXT" (the placeholder under a node not loaded
    // yet) are left out; when no object remains nothing is written. Errors are
    // reported ("clsClipboard:putGridOnClipboard").
    void putGridOnClipboard(zyl::FlexGrid* Grid, const QString& strObjectType, bool CopyInd = false,
                            zyl::FlexDataObject* dragData = nullptr);
    void putGridOnClipboard(const zyl::FlexGridModel* Grid, const QString& strObjectType, bool CopyInd = false,
                            zyl::FlexDataObject* dragData = nullptr);
    // The visible cells of the selected rows as plain text: five blanks before each
    // cell, CR LF after each row. Errors are reported.
    void putGridOnClipboardAsText(zyl::FlexGrid* fg);
    void putGridOnClipboardAsText(const zyl::FlexGridModel* fg);

    // Registers the format name of a type and status (no "_MULTI"; "OBSOLETE" counts
    // as released here) and gives its identifier; False for a type without one.
    bool DefineDraggedObjectFormat(const QString& ObjectType, const QString& ObjectStatus, bool CopyInd,
                                   quint16& DraggedObjectFormatID);
    // The payload around xmlData under format, on the clipboard; True when written.
    // With a drag's data object the payload goes there too.
    bool BuildClipboardXml(const QString& xmlData, const QString& format, zyl::FlexDataObject* dragData = nullptr);
    // Replaces the clipboard by the text; True when written.
    bool SetClipboardText(const QString& text);
    // The clipboard's text; "" when there is none or it cannot be read.
    QString GetClipboardText();

    // The readers of the payload, from the drag's data when given and carrying a
    // payload, otherwise from the clipboard. False for no payload, a text that is
    // not one, or (GetClipboardObjects) a format name that differs from `format`
    // in any way, letter case included.
    bool GetClipboardObjects(QString& xmlData, const QString& format, const QMimeData* dragData = nullptr);
    bool GetClipboardObjectsAndFormat(QString& xmlData, QString& format, const QMimeData* dragData = nullptr);
    bool GetClipboardFormat(QString& format, const QMimeData* dragData = nullptr);

    // The format name of a selection; "" for a type without one.
    QString GetFormatName(const QString& objectType, const QString& status, bool copyInd, bool multi);
    // Splits a format name into object type and status class; True when it marks a
    // copy. xmlData is not used.
    bool ParseFormatName(const QString& xmlData, const QString& format, QString& objectType, QString& status);
    // The type's key attribute names in key order (an array from 0); Empty on any error.
    QVariant GetObjectKeys(const QString& objectType);
    // The cells of one row under the key columns (an array from 0); row 0 is the
    // current row; Empty when the grid has no rows below its fixed rows.
    QVariant GetKeyValues(const zyl::FlexGridModel* grid, const QVariant& keyNames, int row = 0);
    QVariant GetKeyValues(zyl::FlexGrid* grid, const QVariant& keyNames, int row = 0);

private:
    void writeGrid(const zyl::FlexGridModel* Grid, const QString& strObjectType, bool CopyInd,
                   zyl::FlexDataObject* dragData);
    static bool loadPayload(const QMimeData* dragData, clsXmlWrapper& xml);
};
