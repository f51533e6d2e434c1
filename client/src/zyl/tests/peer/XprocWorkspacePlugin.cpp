// The hosting tests' workspace control as a plugin, so that the real program started by a test
// can open a workspace of a test type: "zyltest.XprocWorkspaceControl". Its one member of its
// own tells the calling program whether the control is shown in a visible window.
#include "WorkspaceTestControl.h"

#include "Automation.h"

#include <QObject>

class XprocWorkspaceControl : public WorkspaceTestControl {
    Q_OBJECT
public:
    Q_INVOKABLE bool ShownInWindow() const { return isVisible() && window() && window()->isVisible(); }
};

class XprocWorkspacePlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "XprocWorkspaceControl.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyltest.XprocWorkspaceControl")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zyltest.XprocWorkspaceControl"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<XprocWorkspaceControl>();
    }
};

#include "XprocWorkspacePlugin.moc"
