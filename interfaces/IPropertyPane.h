#pragma once
// The property-pane container "zylgenproperty.ctlgenproperty": the tab strip that shows the
// tabs of one object (components/zylgenproperty/ctlgenproperty.h tells the rules). The
// workspace control keeps it as its property pane and the task list's window as its detail
// tabs; both call it through this interface, and hand it what it shows (TabsNode, Host,
// Comm, ParentType, ParentKeys, ParentValues, Params, ...) through it too. The members stay
// Q_PROPERTYs of the container for scripts.

#include "Collection.h"
#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IPropertyPane {
public:
    virtual ~IPropertyPane() = default;

    // Builds the tabs from TabsNode and loads the first for the parent handed before; False
    // builds no pane tool. Omitted: an invalid QVariant, as the container's own default.
    virtual void InitPane(const QVariant& bBuildToolbar = QVariant()) = 0;
    // Builds the tabs again from TabsNode.
    virtual void ReloadTabs() = 0;
    // Hands the current parent to the shown tab and reloads it; the others reload when shown.
    virtual void Refresh() = 0;
    virtual void RefreshTabs() = 0;
    // Closes every tab and drops what the host handed.
    virtual void CloseMe() = 0;
    // The attributes tab, when it is the one shown, prints its grid; any other tab: nothing.
    virtual void PrintAttributes() = 0;

    // What the host hands the container before InitPane and each Refresh: the "TABS" node of
    // the space's settings, the Host and the communication wrapper the tabs use, the parent
    // object (its type, key names and values), the workspace parameters, the texts above the
    // tabs, whether it sits in a workspace, and whether the user may use it.
    virtual void setTabsNode(const QVariant& node) = 0;
    virtual void setHost(QObject* host) = 0;
    virtual void setComm(QObject* comm) = 0;
    virtual QString ParentType() const = 0;
    virtual void setParentType(const QString& type) = 0;
    virtual QVariant ParentKeys() const = 0;
    virtual void setParentKeys(const QVariant& keys) = 0;
    virtual QVariant ParentValues() const = 0;
    virtual void setParentValues(const QVariant& values) = 0;
    virtual zyl::Collection Params() const = 0;
    virtual void setParams(const zyl::Collection& params) = 0;
    virtual void setSpaceCaption(const QString& caption) = 0;
    virtual void setPaneLabel(const QString& label) = 0;
    virtual void setInWorkspace(bool inWorkspace) = 0;
    virtual void setPaneEnabled(bool enabled) = 0;
    // The key of a tab holding changes the user has not saved ("" when none does).
    virtual QString UnsavedTab() const { return QString(); }
};

#define IPropertyPane_iid "org.zyl.zylgenproperty.IPropertyPane/1.0"
Q_DECLARE_INTERFACE(IPropertyPane, IPropertyPane_iid)

namespace zyl {

// The container as the interface; 91 for none, 13 for an object of another kind.
inline IPropertyPane& propertyPaneOf(QObject* container) {
    return *objectAs<IPropertyPane>(container, QStringLiteral("the property pane"));
}

}  // namespace zyl
