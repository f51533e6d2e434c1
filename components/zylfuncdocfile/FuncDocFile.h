#pragma once
// "zylfuncdocfile.Iclsfuncdocfile": a new document made of the file dropped on the calling
// workspace. The workspace names the file in its parameter "DROPPED_OBJECT_VALUES" (a table:
// the field names in the first row, the values in the second; "FILE.FILE_NAME" the local path).
//   CreateLinkFileDoc(&keys, &values)
//       the new document alone
//   CreateLinkFileDocAndLinkToObject(&keys, &values, &asChild)
//       the new document linked to the workspace's selected object: its child (True) or its
//       reference (False; between two documents their logical link)
// Each asks for the new document (NewDocFileDialog), sends the file to the server's staging
// folder, then sends one "CreateObjAndLink" that makes the document, its file record
// ("RELATED_FILES", the staged file claimed) and the link to the selected object in one
// transaction. True when the server made them; the new document's key names and values are
// written back, and LastResult holds the server's object reply (every field of the document,
// "DOC.DATE_EFF_FROM" among them). On a refusal the server's text is shown and kept in
// LastResult; nothing is made. A cancelled window makes nothing and shows nothing.

#include "LinkPluginSupport.h"

#include <QStringList>

namespace zylfuncdocfile {

class FuncDocFile : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool CreateLinkFileDoc(QVariant& keys, QVariant& values);
    Q_INVOKABLE bool CreateLinkFileDocAndLinkToObject(QVariant& keys, QVariant& values, QVariant& asChild);

    // The document types the window offers, as (stored value, caption): the list "DOC_TYPE" of
    // the definitions ("DRAWING", "Drawing"), else the types the server's documents use with
    // their English captions. The list is editable, so another type may be typed.
    static QList<QPair<QString, QString>> documentTypes();

private:
    // `linkParent`: link the new document to the selected object (as a child when `asChild`).
    bool createDocument(QVariant& keys, QVariant& values, bool linkParent, bool asChild);
};

}  // namespace zylfuncdocfile
