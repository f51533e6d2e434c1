#pragma once
// The state of one dialog of the dialog host: the caller's buffer, the section of
// "zyldialog.xml", the window of the current showing, the calling class, the host services and
// communication wrapper handed to the page, and how the dialog ended (Result).
//
// Host and Comm are resolved at every read: the calling class's Host (Comm) read by name wins;
// when that read fails the value set before stays; when there is then none, Host is a new
// host-services component "zylhostservices.clshostservices" and Comm a new communication
// wrapper clsCommWrapper2 that is not initialised, both kept by the state. Errors there are
// logged and passed over.
//
// Objects handed in (host, calling class) are referenced, not owned (QPointer): the caller owns
// them. The fallbacks are owned by the state and released when it closes.

#include "Collection.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class clsCommWrapper2;
class clsXmlWrapper;

namespace zyldialog {

class frmDialog;

class clsdialog : public QObject {
    Q_OBJECT
public:
    clsdialog();
    ~clsdialog() override;

    // The buffer; hasBuffer() is False until one is set and after the state closed.
    const zyl::Collection& Buffer() const { return m_buffer; }
    bool hasBuffer() const { return m_hasBuffer; }
    void setBuffer(const zyl::Collection& buffer);

    // The section wrapper: made on first use, released when the state closes.
    clsXmlWrapper& SectionXml();
    bool hasSectionXml() const { return m_sectionXml != nullptr; }

    frmDialog* Form() const { return m_form.data(); }
    void setForm(frmDialog* form) { m_form = form; }

    QObject* CallingClass() const { return m_callingClass.data(); }
    void setCallingClass(QObject* callingClass) { m_callingClass = callingClass; }

    // Resolved as described above (never null unless the fallback cannot be created).
    QObject* Host();
    void setHost(QObject* host);
    QObject* Comm();
    void setComm(QObject* comm);

    bool Result() const { return m_result; }
    void setResult(bool result) { m_result = result; }

    // The buffer's "STEPS_DATA" as text; "" without a buffer or such an item.
    QString GetBufferItem(const QString& key) const;

    // Raises OnOk with the text, or with the buffer's "STEPS_DATA" when the text is empty.
    void RaiseOnOk(const QString& text);

    // Closes the state: unloads the window when one exists and forgets it, then releases the
    // host, the communication wrapper, the section wrapper, the buffer and the calling class,
    // in that order.
    void UnloadDialog();

    // A resource text through the host's objSharedRes; the key itself when there is none.
    QString resourceText(const QString& key);

signals:
    void OnOk(const QString& strData);

private:
    zyl::Collection m_buffer;
    bool m_hasBuffer = false;
    std::unique_ptr<clsXmlWrapper> m_sectionXml;
    QPointer<frmDialog> m_form;
    QPointer<QObject> m_callingClass;
    QPointer<QObject> m_host;
    std::shared_ptr<QObject> m_ownedHost;
    QPointer<QObject> m_comm;
    std::unique_ptr<clsCommWrapper2> m_ownedComm;
    bool m_result = false;
};

}  // namespace zyldialog
