#pragma once
// The attributes dialog "zylAttrs.IclsAttributes": an object's attributes in a modal window
// (components/zylAttrs/IclsAttributes.h tells the modes, flags and properties). The main
// program, the plug-ins and the function components make it by identifier and show it through
// this interface; its properties (Caption, Buffer, SaveOnOK, arrGridData, objData) stay
// properties that callers set and read by name.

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
};

#define IAttributesDialog_iid "org.zyl.zylAttrs.IAttributesDialog/1.0"
Q_DECLARE_INTERFACE(IAttributesDialog, IAttributesDialog_iid)

namespace zyl {

// The attributes dialog as the interface; 91 for none, 13 for an object of another kind.
inline IAttributesDialog& attributesDialog(QObject* dialog) {
    return *objectAs<IAttributesDialog>(dialog, QStringLiteral("the attributes dialog"));
}

}  // namespace zyl
