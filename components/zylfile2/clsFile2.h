#pragma once
// clsFile2 ("zylfile2.iclsfile"): the file component. It finds the files of an object on the
// server with "SelkoQueryLinks" (a document's "RELATED_FILES"; for another type first its
// "RELATED_DOC"; for a file, the documents that hold it), lets the user choose one when there
// are several (the list dialog "zyllistdlgs.clsListForm"), fetches it through the configured
// server's file-transfer path with the session (modFileTransfer) and raises ProgEvent with the
// local path:
//   ViewFileDlg, ViewFileInJvueDlg  into the per-user view folder; "VIEW"
//   RedlineFileDlg, ViewWithRedline  into the per-user view folder; "VIEW_REDLINE_MARKUP"
//   RedlineInBrowser                 into the per-user view folder; "REDLINE_MARKUP"
//   EditFileDlg, Edit                taken out for editing: only through a document in work (a
//                                    file whose documents are all released, changing or
//                                    obsolete is refused with a message naming the file and
//                                    the document, and nothing is locked); locked first with
//                                    "LockTree" (LOCK), then fetched writable into its own
//                                    place of the host's edit folder (WorkDirForEdit; the
//                                    per-user "edit/" when none is set), "{FILE_ID}/{REVISION}/"
//                                    (modFileTransfer::editPlace: two files of one name never
//                                    share a copy); "EDIT". A copy already in that place is
//                                    kept, never fetched over (it may hold the user's changes
//                                    of an earlier run)
//   CompleteEdit                     the end of the edit: the file's copy from its place sent to
//                                    the server's staging folder, then "CompleteFileEdit"
//                                    through the document in work that holds the file, which
//                                    makes the copy the file's next revision and ends the lock
//                                    (docs/PROTOCOL.md, section 11.15); "COMPLETE_EDIT"
//   ViewInBrowser                    fetched, then handed to the desktop's program through the
//                                    dialogs service, when it is a document the desktop may open
// The separate Jvue viewer is not built: ViewFileInJvueDlg views as ViewFileDlg does.
//
// The operations take (key names, key values, a number or nothing, object type[, route, app]);
// the route ("FILE", "DOC", "ITEM") and the application ("BP") are accepted and not needed: the
// object type decides how the files are found. Every refusal (no file, a lock another user holds,
// a file the server does not give, a name or path that is not plain) is shown as a message with
// the server's text where there is one; nothing is fetched outside the per-user folders and
// nothing fetched is run. The operations answer True when a file was handed on.
//
// Host and Comm come from the caller: Host for the edit folder and the resources, Comm (a
// communication wrapper with SendRequest) for the requests.

#include "IHostedComponent.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zylfile2 {

class clsFile2 : public QObject, public IHostedComponent {
    Q_OBJECT
    Q_INTERFACES(IHostedComponent)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
public:
    clsFile2() = default;

    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host) override { m_host = host; }
    QObject* Comm() const { return m_comm.data(); }
    void setComm(QObject* comm) override { m_comm = comm; }

    Q_INVOKABLE bool ViewFileDlg(const QVariant& keys, const QVariant& values, const QVariant& mode = QVariant(),
                                 const QVariant& type = QVariant(), const QVariant& route = QVariant(),
                                 const QVariant& app = QVariant());
    Q_INVOKABLE bool RedlineFileDlg(const QVariant& keys, const QVariant& values, const QVariant& mode = QVariant(),
                                    const QVariant& type = QVariant(), const QVariant& route = QVariant(),
                                    const QVariant& app = QVariant());
    Q_INVOKABLE bool EditFileDlg(const QVariant& keys, const QVariant& values, const QVariant& mode = QVariant(),
                                 const QVariant& type = QVariant(), const QVariant& route = QVariant(),
                                 const QVariant& app = QVariant());
    Q_INVOKABLE bool ViewFileInJvueDlg(const QVariant& keys, const QVariant& values, const QVariant& mode = QVariant(),
                                       const QVariant& type = QVariant(), const QVariant& route = QVariant(),
                                       const QVariant& app = QVariant());
    Q_INVOKABLE bool Edit(const QVariant& keys, const QVariant& values, const QVariant& third = QVariant(),
                          const QVariant& type = QVariant());
    Q_INVOKABLE bool ViewInBrowser(const QVariant& keys, const QVariant& values, const QVariant& third = QVariant(),
                                   const QVariant& type = QVariant());
    Q_INVOKABLE bool ViewWithRedline(const QVariant& keys, const QVariant& values, const QVariant& third = QVariant(),
                                     const QVariant& type = QVariant(), const QVariant& doc = QVariant(),
                                     const QVariant& app = QVariant());
    Q_INVOKABLE bool RedlineInBrowser(const QVariant& keys, const QVariant& values, const QVariant& third = QVariant(),
                                      const QVariant& type = QVariant(), const QVariant& doc = QVariant(),
                                      const QVariant& app = QVariant());
    Q_INVOKABLE bool CompleteEdit(const QVariant& keys, const QVariant& values, const QVariant& third = QVariant(),
                                  const QVariant& type = QVariant());
    // A field of the file last handled ("FILE.FILE_ID", "FILE.FILE_NAME", …); "" when none.
    Q_INVOKABLE QString GetAttributeValue(const QString& name) const;

    // The fields of the files asked for, in this order.
    static QStringList fileFields();

signals:
    void ProgEvent(const QString& strAction, const QString& strFileId, const QString& strFileName,
                   const QString& strPath);

private:
    enum class Purpose { View, Redline, Markup, Edit, Browser, CompleteEdit };
    bool run(Purpose purpose, const QVariant& keys, const QVariant& values, const QVariant& type);
    // The rows of the object's files (field -> value), each a file record.
    QList<QMap<QString, QString>> filesOf(const QString& type, const QStringList& keys, const QStringList& values);
    QList<QMap<QString, QString>> linkedRows(const QString& type, const QStringList& keys, const QStringList& values,
                                             const QString& link, const QStringList& fields, QString& rowsetXml);
    QString send(const QString& method, const QString& objects, const QString& params, QString& code, QString& message);
    bool lock(const QMap<QString, QString>& file);
    // The documents in work (status UNDEFINED) that hold the file, through which it may be
    // edited: of the object named when it is a document, else any. Each row "DOC.DOC_KEY",
    // "DOC.REVISION", "DOC.STATUS". When there is none, a message naming the file and its
    // documents has been shown.
    QList<QMap<QString, QString>> documentsInWork(const QMap<QString, QString>& file, const QString& type,
                                                  const QStringList& keys, const QStringList& values);
    bool completeEdit(const QMap<QString, QString>& file, const QMap<QString, QString>& document);
    QString editFolder() const;
    // The file's own place in the edit folder ("" when its id or revision is no plain name).
    QString editCopyFolder(const QMap<QString, QString>& file) const;
    void message(const QString& text) const;
    QString res(const QString& key) const;

    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
    QMap<QString, QString> m_lastFile;
};

}  // namespace zylfile2
