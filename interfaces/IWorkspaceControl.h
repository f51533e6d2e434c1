#pragma once
// A workspace control, as the main program hosts it: the control an add-in of the type
// "WORKSPACE" names by identifier ("zylsp.ctlWorkspace"), placed in a window of its own. The
// workspace manager, the workspace's window and the main window drive it through this
// interface; the members are Q_PROPERTYs and Q_INVOKABLEs of the control as well, for action
// tables, scripts and other programs that name them.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IWorkspaceControl {
public:
    virtual ~IWorkspaceControl() = default;

    // What the manager hands it before Load: the key it is known by, the Host (an
    // IHostServices) and the workspace type of its add-in.
    virtual QString KEY() const = 0;
    virtual void setKEY(const QString& key) = 0;
    virtual QObject* Host() const = 0;
    virtual void setHost(QObject* host) = 0;
    virtual QString SpaceType() const = 0;
    virtual void setSpaceType(const QString& spaceType) = 0;
    // The command-bar holders of its window (an array of objects).
    virtual void setSSActiveToolBars1(const QVariant& holders) = 0;

    // The workspace of that workspace-info document; then its data from the server. Each
    // False when it could not.
    virtual bool Load(const QString& xmlWorkspaceInfo) = 0;
    virtual bool loadData() = 0;

    // What its window shows and asks: its icon (a QPixmap, or Empty), its caption, the caption
    // with its file and state, whether it holds changes not saved, its file.
    virtual QVariant SpaceIcon() = 0;
    virtual QString SpaceCaption() = 0;
    virtual QString fullSpaceCaption() = 0;
    virtual bool IsDirty() const = 0;
    virtual QString FileFullPath() const = 0;

    virtual void Save() = 0;
    virtual void RestoreWindow() = 0;
    virtual void CloseWorkspace() = 0;
    // Lets go of what it holds, before its window closes.
    virtual void CleanUp() = 0;

    // The events of its window's command bars.
    virtual void SSActiveToolBars1_ToolClick(QObject* Tool) = 0;
    virtual void SSActiveToolBars1_ToolDropDown(QObject* Tool, float ScreenX, float ScreenY) = 0;
    virtual void SSActiveToolBars1_ComboCloseUp(qint16 index, QObject* Tool) = 0;
};

#define IWorkspaceControl_iid "org.zyl.zylsp.IWorkspaceControl/1.0"
Q_DECLARE_INTERFACE(IWorkspaceControl, IWorkspaceControl_iid)

namespace zyl {

// The control as the interface; 91 for none, 13 for an object of another kind.
inline IWorkspaceControl& workspaceControl(QObject* control) {
    return *objectAs<IWorkspaceControl>(control, QStringLiteral("the workspace control"));
}

}  // namespace zyl
