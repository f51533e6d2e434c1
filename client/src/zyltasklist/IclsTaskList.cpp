/*
 * Passes the main program's calls on to a clsTaskList engine. load makes the engine, wires up its
 * progress signal and takes the loaded flag from the engine's own result; the task calls then go
 * through only while ready() finds both flag and engine. BringToFront, isFormLoaded and hWnd
 * ignore that flag and walk from the engine to its controller instead. CloseMe and a repeated load
 * shut the engine down with ReleaseAll and leave its deletion to the event loop.
 */
#include "IclsTaskList.h"

#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsMainForm.h"
#include "clsTaskList.h"
#include "frmTaskList.h"
#include "modLog.h"
#include "modTaskList.h"

IclsTaskList::IclsTaskList(QObject* parent) : QObject(parent) {}

IclsTaskList::~IclsTaskList() {
    // The unique_ptr deletes the engine right after this body, so ReleaseAll has to run here,
    // while the engine still exists.
    if (m_engine) m_engine->ReleaseAll();
}

void IclsTaskList::load() {
    modLog::WriteTrace(QStringLiteral("start tasklist load"), QStringLiteral("zyltasklist"), QStringLiteral("IclsTaskList"),
                       QStringLiteral("Load"));
    if (m_engine) {
        m_engine->ReleaseAll();
        // release() gives up ownership first, so that deleteLater is the engine's only deletion.
        m_engine.release()->deleteLater();
    }
    // Cleared before the new engine exists, so calls that arrive while it is still loading are
    // dropped by ready().
    m_loaded = false;
    m_engine = std::make_unique<clsTaskList>();
    m_engine->setOwner(this);
    // Connected before load, so progress codes sent during loading are passed on too.
    connect(m_engine.get(), &clsTaskList::PrograssEvent, this, &IclsTaskList::IPrograssEvent);
    // After a false result the engine stays, but ready() keeps the task calls from it.
    m_loaded = m_engine->load();
}

void IclsTaskList::Visible(bool bVisible) {
    if (ready()) m_engine->Visible(bVisible);
    modLog::WriteTrace(QStringLiteral("End tasklist load"), QStringLiteral("zyltasklist"), QStringLiteral("IclsTaskList"),
                       QStringLiteral("Visible"));
}

void IclsTaskList::Refresh() {
    if (ready()) m_engine->Refresh();
}

qint16 IclsTaskList::TasksCount() { return ready() ? m_engine->TasksCount() : qint16(0); }

QString IclsTaskList::TaskProject() { return ready() ? m_engine->TaskProject() : QString(); }

void IclsTaskList::RefreshTask(const QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->RefreshTask(s, e, r, QString());
}

void IclsTaskList::ApproveTask(const QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->ApproveTask(s, e, r);
}

void IclsTaskList::AcceptTask(const QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->AcceptTask(s, e, r);
}

void IclsTaskList::DelegateTask(const QString& s, const QString& e, const QString& r, const QString& user) {
    if (ready()) m_engine->DelegateTask(s, e, r, user);
}

void IclsTaskList::RejectTask(const QString& s, const QString& e, const QString& r, const QString& user,
                              const QVariant& description) {
    if (!ready()) return;
    // An invalid QVariant, the default argument, and a value IsMissing recognises both become
    // empty text; others go through vbText.
    const QString text = (description.isValid() && !zyl::IsMissing(description)) ? zyl::vbText(description) : QString();
    m_engine->RejectTask(s, e, r, user, text);
}

void IclsTaskList::ReturnTask(const QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->ReturnTask(s, e, r);
}

void IclsTaskList::removeTask(QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->Remove(s, e, r);
}

void IclsTaskList::CancelEOTask(QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->CancelEOTask(s, e, r);
}

void IclsTaskList::ForwardEO(QString& s, const QString& e, const QString& r, const QString& resumeStep) {
    if (ready()) m_engine->ForwardEO(s, e, r, resumeStep);
}

void IclsTaskList::MarkAsUnRead(const QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->MarkAsUnreadTask(s, e, r);
}

void IclsTaskList::MartAsRead(const QString& s, const QString& e, const QString& r) {
    if (ready()) m_engine->MarkAsReadTask(s, e, r);
}

void IclsTaskList::RemoveAll() {
    if (ready()) m_engine->RemoveAll();
}

void IclsTaskList::CloseMe() {
    if (!ready()) return;
    // Cleared before ReleaseAll, so a call arriving during the release, even a second CloseMe, is
    // turned away.
    m_loaded = false;
    m_engine->ReleaseAll();
    // Deleted once control is back in the event loop: the call may arrive while one of the
    // engine's own boxes or dialogs runs an event loop inside the engine.
    m_engine.release()->deleteLater();
}

void IclsTaskList::BringToFront() {
    clsMainForm* controller = m_engine ? m_engine->MainForm() : nullptr;
    frmTaskList* window = controller ? controller->Form() : nullptr;
    // A window is only found through a controller, so past the first test controller is not null.
    if (!window || !controller->FormLoaded()) return;
    window->showNormal();
    window->raise();
    window->activateWindow();
}

bool IclsTaskList::isFormLoaded() const {
    clsMainForm* controller = m_engine ? m_engine->MainForm() : nullptr;
    return controller && controller->FormLoaded();
}

qint32 IclsTaskList::hWnd() const {
    clsMainForm* controller = m_engine ? m_engine->MainForm() : nullptr;
    frmTaskList* window = controller ? controller->Form() : nullptr;
    // winId() can create a native window, so it is asked only of a loaded form.
    return window && controller->FormLoaded() ? qint32(window->winId()) : 0;
}
