#pragma once
// clsFuncToolkit ("zylfunctoolkit.iclsfunctoolkit"): the integration tool kit. `View` fetches
// the file of the object and hands it to the desktop's program (the dialogs service's
// desktop-open member); `Edit` locks the file first and fetches it writable into the edit folder.
// The finding, choosing, locking and fetching are the file component's ("zylfile2.iclsfile"),
// which the kit uses with the calling class's Host and Comm. The desktop is handed only a
// regular file of the per-user tree that is no program or script and has no executable bit.
//
// Argument order: the workspace calls Edit/View(key names, key values, object type), the
// attached-items tab Edit/View(object type, key names, key values). The kit takes the object
// type from the argument that is a text and the two arrays in the order they come.
// A key named "<TYPE>.ORIGINATING_APP" (the program the file came from) is not a key of the
// object: it is left out of the object's keys. The result is True when a file was opened; when
// the desktop has no program for it, a message says so and names where the copy is.
//
// CallingClass: the workspace control or the tab that calls (its Host and Comm are used).

#include "IHostServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zylfunctoolkit {

class clsFuncToolkit : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastOpened READ LastOpened)
public:
    clsFuncToolkit() = default;

    QObject* CallingClass() const override { return m_calling.data(); }
    void setCallingClass(QObject* calling) override { m_calling = calling; }
    // The local file the last call opened ("" when none).
    QString LastOpened() const { return m_lastOpened; }

    Q_INVOKABLE bool Edit(const QVariant& first, const QVariant& second, const QVariant& third);
    Q_INVOKABLE bool View(const QVariant& first, const QVariant& second, const QVariant& third);

public slots:
    // The file component's report of a fetched file.
    void onProgEvent(const QString& strAction, const QString& strFileId, const QString& strFileName,
                     const QString& strPath);

private:
    bool run(bool edit, const QVariant& first, const QVariant& second, const QVariant& third);

    QPointer<QObject> m_calling;
    QString m_lastOpened;
    QString m_fetchedFile, m_fetchedId;
};

}  // namespace zylfunctoolkit
