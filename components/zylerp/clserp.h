#pragma once
// clserp ("zylerp.iclserp"): the ERP component a workspace hands the objects of a send to.
//
// SendToERP(mode number, parameters): the parameters are the keyed collection "FIELDS" (a
// two-dimensional table (field, column): column 0 the qualified field names, one column per
// object), "PROJECT_NAME", "WITH_LOGIC" and "OBJECT_TYPE". A modal dialog ("frmErpSend")
// shows the mode, the project and the table, one column per object, as the user reads them
// (the mode's caption, the fields' labels, listed values by their captions, dates in the
// user's form). OK records the send on
// the server with one "RecordErpSend" (docs/PROTOCOL.md): one IN_OBJECT per object holding
// its values of the table (the server reads the type's keys among them) and the mode text
// and project as parameters. True when the server recorded it; False when the user cancelled
// or the server refused (its message is shown). No object, or an unknown mode, sends nothing.

#include <QObject>
#include <QString>
#include <QVariant>

namespace zylerp {

class clserp : public QObject {
    Q_OBJECT
public:
    static QString progId() { return QStringLiteral("zylerp.iclserp"); }

    explicit clserp(QObject* parent = nullptr);

    Q_INVOKABLE bool SendToERP(qint32 intMode, QVariant& colParams);

    // The mode text of a mode number (1 "SEND2ERP", 2 "SendToIndProjForSelWBS",
    // 3 "SendToIndProjForSelProjItem", 4 "SendGenericStructure"); "" for any other.
    static QString modeText(qint32 intMode);
    // The objects and parameters fragments of the "RecordErpSend" request for the collection;
    // every value encoded once.
    static QString objectsFragment(const QString& objectType, const QVariant& fields);
    static QString paramsFragment(const QString& mode, const QString& project);
};

}  // namespace zylerp
