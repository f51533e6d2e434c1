#pragma once
// clsChangeProject: one change of project of the objects selected in a workspace, either
// authorizing them to further projects ("AUTHORIZE_TO") or moving them to another owning
// project ("CHANGE_OWNERSHIP"). It shows frmChangeProject, where the user picks the
// projects; OK sends one "MultiMethodsRequest" with one inner request per selected object
// and shows the server's refusals.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace zylsp {

class frmChangeProject;

class clsChangeProject : public QObject {
    Q_OBJECT
public:
    clsChangeProject();
    ~clsChangeProject() override;

    QObject* objHost() const { return m_host.data(); }
    void setObjHost(QObject* host) { m_host = host; }
    void setObjComm(QObject* comm) { m_comm = comm; }
    QString strOption() const { return m_option; }
    void setStrOption(const QString& option) { m_option = option; }
    QString strSpaceObject() const { return m_spaceObject; }
    void setStrSpaceObject(const QString& type) { m_spaceObject = type; }
    void setArrObjKeys(const QVariant& keys) { m_keys = keys; }
    // The selection list: item 1 the key names, further items one key-value array each.
    void setArrObjValues(const QVariant& values) { m_values = values; }

    // Shows the dialog (window-modal over the active window); True when the user confirmed
    // and the server accepted the change.
    bool ChangeProjectOwnership();
    // The request of the selected objects: one inner request per object inside a
    // "MultiMethodsRequest"; empty when nothing could be built.
    QString BuildChangeProjectRequest(const QString& methodName, const QStringList& projects, bool recursive);
    // True when the server's result code is "OK" or "WARNING" (any case); refusals shown.
    bool SendRequestToServer(const QString& request);

    QString resText(const QString& key) const;
    frmChangeProject* dialog() const { return m_dialog.get(); }

private:
    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
    QString m_option;
    QString m_spaceObject;
    QVariant m_keys;
    QVariant m_values;
    std::unique_ptr<frmChangeProject> m_dialog;
};

}  // namespace zylsp
