#pragma once
// clsModSpace: the stand-alone add-in "zylsp.clsModSpace" that shows the modifications of the
// current project in a window of their own (frmModSpace). Its command `ShowModifications`
// asks the server for the modifications, makes sure the user's modification file exists (a
// copy of the template "Modifications.zylmodst" the first time), and opens it as a workspace of
// type "MODIF_MANAGER" on a new workspace control given the Host. A second call shows the open
// window again.
//
// The main program hands the component its Host (`Host`) before it runs the command.

#include <QObject>
#include <QPointer>
#include <QString>

namespace zylsp {

class ctlWorkspace;
class frmModSpace;

class clsModSpace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(qint64 hWnd READ hWnd)
public:
    explicit clsModSpace(QObject* parent = nullptr);
    ~clsModSpace() override;

    QObject* Host() const { return m_host; }
    void setHost(QObject* host) { m_host = host; }
    // The window's id while it is open, else 0 (the add-in manager then makes a new component).
    qint64 hWnd() const;

    Q_INVOKABLE void ShowModifications();
    Q_INVOKABLE void closeAddin();

    frmModSpace* window() const;
    // The name of the user's modification file of a project.
    static QString modificationFileName(const QString& projectId);
    // The workspace-info document of the modification space with the modifications as roots.
    static QString workspaceInfo(const QString& fileName, const QStringList& modifications);

private:
    QStringList queryModifications();

    QPointer<QObject> m_host;
    QPointer<frmModSpace> m_window;
};

}  // namespace zylsp
