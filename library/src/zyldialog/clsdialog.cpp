/*
 * Keeps what one dialog showing shares between the caller, the window and the hosted page. Host
 * and Comm are looked up when asked for, with objects of its own as the last resort, and resource
 * texts go through that host. A confirmation leaves through RaiseOnOk. UnloadDialog closes the
 * window and empties the state but leaves Result readable for the caller waiting on the window.
 */
#include "clsdialog.h"
#include "IHostServices.h"
#include "ResourceTexts.h"

#include "frmDialog.h"
#include "modDialog.h"

#include "clsCommWrapper2.h"
#include "clsXmlWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"

namespace zyldialog {

clsdialog::clsdialog() = default;

clsdialog::~clsdialog() {
    // A window that outlives its state must drop its pointer; its buttons then unload the window
    // directly.
    if (m_form) m_form->setDialog(nullptr);
}

void clsdialog::setBuffer(const zyl::Collection& buffer) {
    m_buffer = buffer;
    m_hasBuffer = true;
}

clsXmlWrapper& clsdialog::SectionXml() {
    if (!m_sectionXml) m_sectionXml = std::make_unique<clsXmlWrapper>();
    return *m_sectionXml;
}

void clsdialog::setHost(QObject* host) { m_host = host; }

void clsdialog::setComm(QObject* comm) { m_comm = comm; }

QObject* clsdialog::Host() {
    if (m_callingClass) {
        try {
            // A calling class that answers with no host replaces the earlier value too, and the
            // fallback below then steps in.
            m_host = zyl::PluginCaller(m_callingClass.data()).host();
        } catch (...) {
            // A calling class without Host leaves the host set before.
        }
    }
    if (!m_host) {
        try {
            m_ownedHost = zyl::CreateObject(modDialog::hostServicesProgId());
            m_host = m_ownedHost.get();
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "clsdialog:Host", QStringLiteral("the host-services component"));
        }
    }
    return m_host.data();
}

QObject* clsdialog::Comm() {
    if (m_callingClass) {
        try {
            m_comm = zyl::toObject(zyl::GetProperty(m_callingClass.data(), QStringLiteral("Comm")));
        } catch (...) {
            // A calling class without Comm leaves the wrapper set before.
        }
    }
    if (!m_comm) {
        try {
            m_ownedComm = std::make_unique<clsCommWrapper2>();
            m_comm = m_ownedComm.get();
        } catch (...) {
            zyl::logSkippedStep(lcDialog(), "clsdialog:Comm", QStringLiteral("the communication wrapper"));
        }
    }
    return m_comm.data();
}

QString clsdialog::GetBufferItem(const QString& key) const {
    if (!m_hasBuffer || !m_buffer.Exists(key)) return QString();
    try {
        // A failure here is logged and reads like a missing item, so RaiseOnOk still raises its
        // signal, with an empty text.
        return zyl::vbText(m_buffer.item(key));
    } catch (...) {
        zyl::logSkippedStep(lcDialog(), "clsdialog:GetBufferItem", QStringLiteral("the buffer item ") + key);
        return QString();
    }
}

void clsdialog::RaiseOnOk(const QString& text) {
    if (!text.isEmpty())
        emit OnOk(text);
    else
        emit OnOk(GetBufferItem(QStringLiteral("STEPS_DATA")));
}

void clsdialog::UnloadDialog() {
    if (m_form) {
        frmDialog* form = m_form.data();
        // Forgotten before Unload, because the page's CloseMe can run in there: a nested
        // UnloadDialog then finds no window to close again.
        m_form = nullptr;
        form->Unload();
        form->setDialog(nullptr);
    }
    m_host = nullptr;
    m_ownedHost.reset();
    m_comm = nullptr;
    m_ownedComm.reset();
    m_sectionXml.reset();
    m_buffer = zyl::Collection();
    m_hasBuffer = false;
    m_callingClass = nullptr;
}

QString clsdialog::resourceText(const QString& key) {
    try {
        // This may be the first use of Host and so create the fallback component, even before a
        // page is loaded.
        QObject* host = Host();
        if (!host) return key;
        return zyl::resText(zyl::hostSharedRes(host), key);
    } catch (...) {
        zyl::logSkippedStep(lcDialog(), "clsdialog:resourceText", QStringLiteral("the resource text ") + key);
        return key;
    }
}

}  // namespace zyldialog
