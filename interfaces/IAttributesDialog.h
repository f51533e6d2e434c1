#pragma once
// The attributes dialog "zylAttrs.IclsAttributes": an object's attributes in a modal window
// (components/zylAttrs/IclsAttributes.h tells the modes, flags and properties). The main
// program, the plug-ins and the function components make it by identifier and show it through
// this interface, its properties included (Caption, Buffer, SaveOnOK, arrGridData, objData,
// MethodBuffer); they are Q_PROPERTYs of the dialog as well, for scripts.

#include "Collection.h"
#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IAttributesDialog {
public:
    virtual ~IAttributesDialog() = default;

    // One object: mode 1 create, 2 update, 3 display, in the UI mode `strFlag`, for the object
    // of those keys and values; `Comm` and `Host` are the caller's objects. The six between
    // are not used. An omitted argument is an invalid QVariant, as the dialog's own defaults.
    virtual bool ShowByObject(const QVariant& strObjectType, const QVariant& intMode,
                              const QVariant& strFlag = QVariant(), const QVariant& arrKeys = QVariant(),
                              const QVariant& arrValues = QVariant(), const QVariant& v6 = QVariant(),
                              const QVariant& v7 = QVariant(), const QVariant& v8 = QVariant(),
                              const QVariant& v9 = QVariant(), const QVariant& v10 = QVariant(),
                              const QVariant& v11 = QVariant(), const QVariant& Comm = QVariant(),
                              const QVariant& Host = QVariant()) = 0;
    // Several objects at once (mode 4, "UI_ENABLED_MULTI"): the values the user gave are left
    // in arrGridData; nothing is sent.
    virtual bool ShowByData(const QVariant& strObjectType, const QVariant& intMode,
                            const QVariant& strFlag = QVariant(), const QVariant& v4 = QVariant(),
                            const QVariant& v5 = QVariant(), const QVariant& v6 = QVariant(),
                            const QVariant& Comm = QVariant(), const QVariant& Host = QVariant()) = 0;

    // The window's title (empty: the object type's label).
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& value) = 0;
    // The caller's parameters, handed to the control; in a create its "OBJECT_VALUES" preset rows.
    virtual zyl::Collection Buffer() const = 0;
    virtual void setBuffer(const zyl::Collection& value) = 0;
    // False: OK of a create only checks the values and leaves them in arrGridData, unsent.
    virtual bool SaveOnOK() const = 0;
    virtual void setSaveOnOK(bool value) = 0;
    // The rows the user confirmed (name and value), Empty after a cancel.
    virtual QVariant arrGridData() const = 0;
    virtual void setarrGridData(const QVariant& value) = 0;
    // What the last multi-update's steps hand on ("STEPS_METHOD").
    virtual zyl::Collection MethodBuffer() const = 0;
    // The control of the last showing (an IAttributesControl), kept until the next showing.
    virtual QObject* objData() const = 0;
};

#define IAttributesDialog_iid "org.zyl.zylAttrs.IAttributesDialog/1.0"
Q_DECLARE_INTERFACE(IAttributesDialog, IAttributesDialog_iid)

namespace zyl {

// The attributes dialog as the interface; 91 for none, 13 for an object of another kind.
inline IAttributesDialog& attributesDialog(QObject* dialog) {
    return *objectAs<IAttributesDialog>(dialog, QStringLiteral("the attributes dialog"));
}

}  // namespace zyl
