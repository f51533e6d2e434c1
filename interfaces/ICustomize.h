#pragma once
// The two customisation dialogs of the component "zylcust" (components/zylcust tells what each
// shows and writes): the workspace customiser "zylCust.CustomizeWS" and the column customiser
// "zylcust.IclsCustomizeTL". The workspaces and the task list make them by identifier and
// show them through these interfaces; their inputs and results (XmlDomDoc, ChangeMade, ...)
// stay properties set and read by name.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

class ICustomizeWorkspace {
public:
    virtual ~ICustomizeWorkspace() = default;

    // Opens the dialog on the tab `strCustTabID` ("" the first); `ssTabId` names the property
    // tab whose fields the fields tab lists.
    virtual void Show(const QString& strCustTabID = QString(), const QString& ssTabId = QString()) = 0;
    virtual void CloseMe() = 0;
};

class ICustomizeColumns {
public:
    virtual ~ICustomizeColumns() = default;

    // Opens the dialog over the FIELDS node the XPath selects in XmlDomDoc, titled `strTitle`.
    virtual void Show(const QString& strXPath, const QString& strTitle) = 0;
};

#define ICustomizeWorkspace_iid "org.zyl.zylcust.ICustomizeWorkspace/1.0"
Q_DECLARE_INTERFACE(ICustomizeWorkspace, ICustomizeWorkspace_iid)
#define ICustomizeColumns_iid "org.zyl.zylcust.ICustomizeColumns/1.0"
Q_DECLARE_INTERFACE(ICustomizeColumns, ICustomizeColumns_iid)

namespace zyl {

// The customisers as their interfaces; 91 for none, 13 for an object of another kind.
inline ICustomizeWorkspace& customizeWorkspace(QObject* dialog) {
    return *objectAs<ICustomizeWorkspace>(dialog, QStringLiteral("the workspace customiser"));
}
inline ICustomizeColumns& customizeColumns(QObject* dialog) {
    return *objectAs<ICustomizeColumns>(dialog, QStringLiteral("the column customiser"));
}

}  // namespace zyl
