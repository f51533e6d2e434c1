#pragma once
// clsAttrsWrapper: the attached-items tab's one route to the attributes dialog
// "zylAttrs.IclsAttributes" (made by identifier, shown through IAttributesDialog). It shows the
// attributes of the current row's object or of a revision named in a history row, lets the
// user change the current row's object, and changes the same attributes of several selected
// objects at once: it takes the values entered in the dialog, refuses the released objects,
// and sends one "UpdateCollectionObjectsWC" method per remaining object in one
// "MultiMethodsRequest", each object's update its own transaction at the server.
//
// The refusal of released objects only spares the user a request the server refuses too.

#include "Collection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class IAttributesDialog;

namespace zyl {
class FlexGrid;
}

class clsAttrsWrapper : public QObject {
    Q_OBJECT
public:
    explicit clsAttrsWrapper(QObject* parent = nullptr);
    ~clsAttrsWrapper() override;

    // A new attributes component, replacing the one held. Errors reach the caller.
    void Init();
    QVariant Create();
    void Display(QObject* objComm, QObject* objHost);
    void Display2History(const QString& strObjectType, const QVariant& varKeys, const QVariant& varValues);
    // True when an object was changed (the tab then reloads). Several selected rows: the
    // multi-object update, True only when at least one object was updated.
    bool Update(QObject* objComm, QObject* objHost, const zyl::Collection& colSelected);
    // The selected-rows table: row 0 the column keys, row r the texts of the r-th selected
    // row; Empty without data rows.
    QVariant getMultiSelectedObjects();

    zyl::FlexGrid* Grid() const;
    void setGrid(zyl::FlexGrid* grid);
    QString ObjectType() const { return m_objectType; }
    void setObjectType(const QString& type) { m_objectType = type; }
    QObject* objData();
    QVariant Buffer();
    void setBuffer(const QVariant& buffer);

    // The values to update: one row (name, value with XML escapes undone) per attribute of
    // arrGridData whose value is not Empty; "" when none has one. arrResult is left
    // unchanged when arrGridData is not an array or has no rows.
    static void SetArrValuesToUpdate(QVariant& arrResult, const QVariant& arrGridData);

    // The component held (nullptr before Init).
    QObject* component() const { return m_component.get(); }

private:
    QObject* ensureComponent();
    // The component held (made when none is) as the dialog; 13 when it is of another kind.
    IAttributesDialog& dialog();
    QVariant getGridRowValues(const QVariant& arrFields) const;
    bool isMultiSelection() const;
    bool UpdateMultiObjects(QObject* objComm, QObject* objHost, const zyl::Collection& colSelected);
    QVariant getMethodBuffer(const QString& strKey);
    QVariant objectKeys() const;
    QString resString(QObject* objHost, const QString& key, const QVariantList& args = {});

    std::shared_ptr<QObject> m_component;
    QPointer<zyl::FlexGrid> m_grid;
    QString m_objectType;
};
