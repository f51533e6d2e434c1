#pragma once
// The command bars of a property-pane tab (clsCbarsWrapper2): the tab's container hands each
// tab the object it builds and switches its tool bar with; the tabs live in plug-ins of their
// own, so they take it as this interface.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class ITabCommandBars {
public:
    virtual ~ITabCommandBars() = default;

    // Builds the named tool bar of a command-bar file on the tab's tool-bar control. An
    // omitted `arrPopUps` is Missing.
    virtual void BuildToolBar(const QString& strCommandBarsFilePath, QObject* ActiveToolBars,
                              const QString& strToolbarName, const QString& strRemoveActions,
                              const QVariant& arrPopUps, const QString& strValidCommands,
                              bool bolSaveToolbar) = 0;
    // Every drop-down tool stands for the first enabled entry of its menu.
    virtual void replaceDropDownButtonOperation() = 0;
    // Applies a named state ("NEW_EMPTY", "ROW_SELECTED", "MRS", ...) to every tool.
    virtual void ToggleState(const QString& strStateName, const QString& MainStatus, const QString& strStatus,
                             const QString& ObjectType, const QString& UserType, const QString& UserName,
                             const QString& SpaceMode) = 0;
    // False only where the tool needs a current project and there is none.
    virtual bool AuthorizeByProject(const QString& strAction) const = 0;

    // What the tab hands them before BuildToolBar: the authorization component (an
    // IAuthorization), the tool-bar control the states apply to, whether there is no current
    // project, and the "[ID]" entries of the tools that need one.
    virtual QObject* ZylAuth() const = 0;
    virtual void setZylAuth(QObject* objZylAuth) = 0;
    virtual void setToolBar(QObject* objToolBar) = 0;
    virtual void setNoneProject(bool bolNoneProject) = 0;
    virtual void setDisableNoneProject(const QString& strDisableNoneProject) = 0;
};

#define ITabCommandBars_iid "org.zyl.ui.ITabCommandBars/1.0"
Q_DECLARE_INTERFACE(ITabCommandBars, ITabCommandBars_iid)

namespace zyl {

// The tab's command bars as the interface; 91 for none, 13 for an object of another kind.
inline ITabCommandBars& tabCommandBars(QObject* cbars) {
    return *objectAs<ITabCommandBars>(cbars, QStringLiteral("the tab's command bars"));
}

}  // namespace zyl
