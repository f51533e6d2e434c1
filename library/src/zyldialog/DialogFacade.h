#pragma once
// The public class "zyldialog.Iclsdialog" (interfaces/Iclsdialog.h): holds one dialog state
// (clsdialog) and raises its OnOk on as its own. The state is made with the object, dropped by
// UnloadDialog and made again by the next Showdialog, or by setting Host, Buffer or
// CallingClass (which a caller does before showing again).
//
// Showdialog, as built here:
//   - Result starts False at every showing (the original kept the last showing's Result, so a
//     Cancel after an earlier OK answered True);
//   - a missing or unreadable "zyldialog.xml", a section name that is not an XML name, a
//     section that is not there, and a FORM_WIDTH or FORM_HEIGHT that is not a number each
//     answer False before any window is made, without a message (the original ended the last
//     three with an automation error to the caller).
// The window's size is bounded to 60,000 twips a side.

#include "Iclsdialog.h"

#include "Collection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace zyldialog {

class clsdialog;

class DialogFacade : public QObject, public Iclsdialog {
    Q_OBJECT
    Q_INTERFACES(Iclsdialog)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer WRITE setBuffer)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    DialogFacade();
    ~DialogFacade() override;

    Q_INVOKABLE QVariant Showdialog(const QString& strSection) override;
    Q_INVOKABLE void UnloadDialog() override;
    void setHost(QObject* host) override;
    void setBuffer(const zyl::Collection& buffer) override;
    void setCallingClass(QObject* callingClass) override;
    // The values held by the state (Nothing, an empty collection without one).
    QObject* Host() const;
    zyl::Collection Buffer() const;
    QObject* CallingClass() const;

    // The state, inside the library (null after UnloadDialog until the next Showdialog).
    clsdialog* Dialog() const { return m_objDialog.get(); }

signals:
    void OnOk(const QString& strData);

private:
    void makeState();

    std::unique_ptr<clsdialog> m_objDialog;
    bool m_lastResult = false;  // the Result of a state dropped while its window was open
};

}  // namespace zyldialog
