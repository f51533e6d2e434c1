#pragma once
// A small workspace control for the hosting tests, registered as "zyltest.WorkspaceControl":
// it answers the members a workspace control offers its window and the workspace manager,
// records the calls made on it, keeps a dirty flag, has a Save that a test can make cancel
// or fail, and raises its event on demand.

#include "IWorkspaceControl.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class WorkspaceTestControl : public QWidget, public IWorkspaceControl {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceControl)
    Q_PROPERTY(QString KEY READ KEY WRITE setKEY)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QString SpaceType READ SpaceType WRITE setSpaceType)
    Q_PROPERTY(QVariant SpaceIcon READ SpaceIcon)
    Q_PROPERTY(QString SpaceCaption READ SpaceCaption)
    Q_PROPERTY(bool IsDirty READ IsDirty)
    Q_PROPERTY(QString FileFullPath READ FileFullPath)
    Q_PROPERTY(QObject* myParent READ myParent)
    Q_PROPERTY(bool IsBusy MEMBER busy)
    Q_PROPERTY(QVariant SSActiveToolBars1 READ SSActiveToolBars1 WRITE setSSActiveToolBars1)
public:
    static constexpr const char* progId = "zyltest.WorkspaceControl";
    static void registerComponent();
    // The controls made so far in this test (cleared by the fixture).
    static QList<QPointer<WorkspaceTestControl>>& made();

    explicit WorkspaceTestControl(QWidget* parent = nullptr);
    ~WorkspaceTestControl() override;
    // Set when a control was deleted while one of its own members (Load, a tool click) was
    // still running; cleared by the fixture.
    static bool& deletedInOwnCall();

    Q_INVOKABLE bool Load(const QString& xmlWorkspaceInfo) override;
    Q_INVOKABLE bool loadData() override;
    Q_INVOKABLE QString fullSpaceCaption() override;
    Q_INVOKABLE void Save() override;
    Q_INVOKABLE void SaveAs() { calls << "SaveAs"; }
    Q_INVOKABLE void SaveAsTemplate() { calls << "SaveAsTemplate"; }
    Q_INVOKABLE void CloseWorkspace() override { raiseEvent("CLOSE"); }
    Q_INVOKABLE void RestoreWindow() override {}
    Q_INVOKABLE void CleanUp() override { calls << "CleanUp"; }
    Q_INVOKABLE void SSActiveToolBars1_ToolClick(QObject* Tool) override;
    Q_INVOKABLE void SSActiveToolBars1_ToolDropDown(QObject* Tool, float ScreenX, float ScreenY) override;
    Q_INVOKABLE void SSActiveToolBars1_ComboCloseUp(qint16 index, QObject* Tool) override;

    QString KEY() const override { return key; }
    void setKEY(const QString& value) override { key = value; calls << "KEY=" + value; }
    QObject* Host() const override { return host; }
    void setHost(QObject* value) override { host = value; calls << "Host"; }
    QString SpaceType() const override { return spaceType; }
    void setSpaceType(const QString& value) override { spaceType = value; calls << "SpaceType=" + value; }
    QVariant SpaceIcon() override;
    QString SpaceCaption() override { return caption; }
    bool IsDirty() const override;
    QString FileFullPath() const override { return fileFullPath; }
    QObject* myParent() const;
    QVariant SSActiveToolBars1() const { return hosts; }
    void setSSActiveToolBars1(const QVariant& value) override { hosts = value; calls << "SSActiveToolBars1"; }

    // Raises WorkspaceEvent with the usual text for this control's KEY and the action.
    void raiseEvent(const QString& action);

    // Behaviour, set by a test.
    bool loadResult = true;
    bool loadDataResult = true;
    bool dirty = false;
    bool saveCancels = false;  // Save leaves the workspace dirty (the user cancelled)
    bool saveFails = false;    // Save raises an error
    bool dirtyFails = false;   // IsDirty raises an error
    bool busy = false;
    bool closeOnTool = false;  // a tool click closes the workspace (its CLOSE event)
    int inCall = 0;            // members of its own under way
    QString caption = QStringLiteral("Plan");
    QString fileFullPath = QStringLiteral("plan.zylitm");

    QString key, spaceType;
    QString loadedInfo;  // the workspace-info text of the last Load
    QPointer<QObject> host;
    QVariant hosts;
    QStringList calls;

signals:
    void WorkspaceEvent(const QString& strXml);
    // The same event under a name in other letter case, as another control might raise it.
    void workspaceevent(const QString& strXml);
};
