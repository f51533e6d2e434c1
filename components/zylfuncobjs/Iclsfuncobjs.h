#pragma once
// Iclsfuncobjs ("zylfuncobjs.Iclsfuncobjs"): the object functions of a workspace. Each member
// works on the workspace that set itself as CallingClass (its SpaceObject, Host, communication
// wrapper, selection and root objects, reached by name) and answers True only when the
// server did the work; what the server refused is shown with the server's text.
//
//   Create()      the attributes dialog "zylAttrs.IclsAttributes" in create mode for the
//                 workspace's type; the dialog creates the object ("CreateObj"). LastResult
//                 the object reply, ObjectKeys and ObjectValues the new object's keys.
//   Update()      the dialog in update mode (2) for the current row; the dialog saves the
//                 object itself ("UpdateObj"). LastResult the object reply.
//   Display()     the dialog in display mode (3): every row read-only. No result.
//   UpdateMultiObjects(type, table, selection, xml&)
//                 the dialog's multi-update state for the selected objects (collection: item 1
//                 the key names, then one value array per object); one
//                 "UpdateCollectionObjectsWC" per object with the values the user gave, in
//                 one "MultiMethodsRequest" (each object its own transaction); the refused
//                 objects named together in one box; xml receives the object replies of the
//                 updated ones ("<DeResult>" elements in one "<RESULTS>" root).
//   UpdateCollectionObjects()  the same over every root object of the workspace.
//   Delete()      one "DeleteObj" per selected object in one "MultiMethodsRequest";
//                 FailedObjValues one key-value array per refused object, the refusals shown
//                 together once; True when at least one object was deleted.
//   calcBalance() the selected formula's material lines ("SelkoPartList"): when their
//                 quantities do not add up to 1, the user is shown the difference and may set
//                 the last line to balance it ("UpdateLinkWithoutConnection" on the line, found
//                 by its find number); True when the line was changed.

#include "Collection.h"

#include "IHostServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zylfuncobjs {

class Iclsfuncobjs : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QVariant LastResult READ LastResult)
    Q_PROPERTY(QVariant ObjectKeys READ ObjectKeys)
    Q_PROPERTY(QVariant ObjectValues READ ObjectValues)
    Q_PROPERTY(QVariant FailedObjValues READ FailedObjValues)
public:
    Iclsfuncobjs() = default;

    QObject* CallingClass() const override { return m_caller.data(); }
    void setCallingClass(QObject* caller) override { m_caller = caller; }
    QVariant LastResult() const { return m_lastResult; }
    QVariant ObjectKeys() const { return m_objectKeys; }
    QVariant ObjectValues() const { return m_objectValues; }
    QVariant FailedObjValues() const { return zyl::vbCollection(m_failed); }

    Q_INVOKABLE bool Create();
    Q_INVOKABLE bool Update();
    Q_INVOKABLE void Display();
    Q_INVOKABLE bool UpdateMultiObjects(const QVariant& strObjectType, const QVariant& arrTable, const QVariant& colSelected,
                                        QVariant& strXml);
    Q_INVOKABLE bool UpdateCollectionObjects();
    Q_INVOKABLE bool Delete();
    Q_INVOKABLE bool calcBalance();

    // The values of the multi-update dialog to send: one (name, value) per attribute of its
    // arrGridData given a value (name in column 0, value in column 1).
    static QList<QPair<QString, QString>> valuesToUpdate(const QVariant& arrGridData);

private:
    QObject* caller() const;
    QVariant callerValue(const char* name) const;
    QString objectType() const;
    QString res(const QString& key, const QVariantList& args = {}) const;
    bool showAttributes(int mode, const QString& flag, bool withRow);
    // One request per object in one carrier; answers the replies of the methods in order
    // (result code, first message's description, the method's DeResult).
    struct MethodOutcome {
        QString code;
        QString description;
        QString xml;
    };
    QList<MethodOutcome> sendCarrier(const QStringList& requests);
    QString buildRequest(const QString& method, const QString& objects, const QString& params = QString());
    bool updateObjects(const QString& type, const zyl::Collection& selection, QVariant& strXml);

    QPointer<QObject> m_caller;
    QVariant m_lastResult;
    QVariant m_objectKeys;
    QVariant m_objectValues;
    zyl::Collection m_failed;
};

}  // namespace zylfuncobjs
