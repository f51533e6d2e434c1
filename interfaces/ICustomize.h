#pragma once
// The two customisation dialogs of the component "zylcust" (components/zylcust tells what each
// shows and writes): the workspace customiser "zylCust.CustomizeWS" and the column customiser
// "zylcust.IclsCustomizeTL". The workspaces and the task list make them by identifier and
// hand them their inputs, show them and read their results (XmlDomDoc, ChangeMade, ...)
// through these interfaces; the members are Q_PROPERTYs of the dialogs as well, for scripts.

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

    // What the workspace hands it before Show: its UI definition as text, its view type, the
    // object type it shows, whether it is an attached space, its main type, its settings as
    // text, the copy of its settings the dialog works on, its pane layout, and the first
    // selected object's keys and values.
    virtual void setUIxmlString(const QString& value) = 0;
    virtual void setobjViewType(const QVariant& value) = 0;
    virtual void setPdmObject(const QString& value) = 0;
    virtual void setisattached(bool value) = 0;
    virtual void setSpaceType(const QString& value) = 0;
    virtual void setCurrentXmlDom(const QString& value) = 0;
    virtual void setXmlDomDoc(const QVariant& document) = 0;
    virtual void setSpaceLayout(const QString& value) = 0;
    virtual void setObjectKeys(const QVariant& value) = 0;
    virtual void setObjectValues(const QVariant& value) = 0;
    // After Show: whether OK changed the copy, and the copy (a zyl::XmlDocument).
    virtual bool ChangeMade() const = 0;
    virtual QVariant XmlDomDoc() const = 0;
};

class ICustomizeColumns {
public:
    virtual ~ICustomizeColumns() = default;

    // Opens the dialog over the FIELDS node the XPath selects in XmlDomDoc, titled `strTitle`.
    virtual void Show(const QString& strXPath, const QString& strTitle) = 0;

    // Before Show: the caller's UI definition as text (the fields it offers as new columns)
    // and the copy of the settings the dialog works on. After Show: whether OK changed the
    // copy, and the copy (a zyl::XmlDocument).
    virtual void setUIxmlString(const QString& value) = 0;
    virtual void setXmlDomDoc(const QVariant& document) = 0;
    virtual bool ChangeMade() const = 0;
    virtual QVariant XmlDomDoc() const = 0;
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
