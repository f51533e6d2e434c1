#pragma once
// The dialog host's public class "zyldialog.Iclsdialog" (also written "zyldialog.iclsdialog"):
// shows, in a modal window, the page control that a section of the settings file
// "zyldialog.xml" names, hands it the host services, a communication wrapper and the caller's
// buffer, asks it on OK whether it is ready, and relays the result text it produces. Created
// by programmatic identifier; typed callers use this interface, others call the members by
// name (Showdialog, UnloadDialog, and the properties Host, Buffer and CallingClass).
//
// Event (a signal of the object; connect by signature): OnOk(QString strData), raised while
// Showdialog is still running, once per confirmation.
//
// The section file: "zyldialog.xml" of the settings folder; a section is the first element of
// its name at any depth; inside it the first CONTROL_ID (the page's identifier), FORM_WIDTH and
// FORM_HEIGHT (the window's size in twips) and FORM_CAPTION (a resource key) at any depth.

#include "Collection.h"
#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class Iclsdialog {
public:
    virtual ~Iclsdialog() = default;

    // Shows the dialog of the section and returns, when the window has closed, True when it
    // ended with OK (or the page closed it with True). False without any window when the file,
    // the section or its size cannot be read.
    virtual QVariant Showdialog(const QString& strSection) = 0;
    // Closes the window when one is open and releases what the dialog holds; the next
    // Showdialog starts afresh.
    virtual void UnloadDialog() = 0;
    // The host services handed to the page (a calling class that answers Host wins).
    virtual void setHost(QObject* host) = 0;
    // The caller's buffer, handed to the page's PageInit; its "STEPS_DATA" is relayed.
    virtual void setBuffer(const zyl::Collection& buffer) = 0;
    // The caller's object, asked by name for Host and Comm.
    virtual void setCallingClass(QObject* callingClass) = 0;
};

#define Iclsdialog_iid "org.zyl.zyldialog.Iclsdialog/1.0"
Q_DECLARE_INTERFACE(Iclsdialog, Iclsdialog_iid)

namespace zyl {

// The dialog host as the interface; 91 for none, 13 for an object of another kind.
inline Iclsdialog& dialogHost(QObject* dialog) {
    return *objectAs<Iclsdialog>(dialog, QStringLiteral("the dialog host"));
}

}  // namespace zyl
