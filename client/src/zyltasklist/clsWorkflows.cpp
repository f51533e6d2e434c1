#include "clsWorkflows.h"

#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsTaskList.h"
#include "clsWorkflow.h"
#include "clsXmlWrapper.h"
#include "modTaskList.h"

#include <QCoreApplication>

clsWorkflows::clsWorkflows(QObject* parent) : QObject(parent) { ReadMaxWorkflows(); }

clsWorkflows::~clsWorkflows() {
    // The entries go without their viewers calling back into a collection that is ending.
    for (auto& [key, entry] : m_entries) entry->setWorkflows(nullptr);
}

QString clsWorkflows::viewerKey(const QString& routeId, const QString& eoId, const QString& stepId) {
    const QChar sep(0x1F);
    return routeId + sep + eoId + sep + stepId;
}

// Any failure (no file, no element, a text that is no 16-bit number) keeps 5.
void clsWorkflows::ReadMaxWorkflows() {
    m_maxWorkflows = 5;
    try {
        clsXmlWrapper settings;
        QString err;
        if (!settings.loadFile(clsTaskList::SettingsPath(), err)) return;
        const zyl::XmlNode node = settings.selectSingleNode(QStringLiteral("//MAX_WORKFLOWS"));
        if (!node.isNull()) m_maxWorkflows = zyl::CInt(node.text());
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clsWorkflows:ReadMaxWorkflows", QString::fromUtf8(e.what()));
    }
}

void clsWorkflows::ShowWorkflow(const QString& routeId, const QString& eoId, const QString& stepId) {
    try {
        const QString key = viewerKey(routeId, eoId, stepId);
        const int at = indexOf(key);
        if (at >= 0) {
            std::shared_ptr<clsWorkflow> keep = m_entries[size_t(at)].second;
            keep->Activate();
            return;
        }
        if (Count() == m_maxWorkflows)
            throw zyl::VbError(zyl::err::UserError, modTaskList::ResText(QStringLiteral("MSG_MAX_WORKFLOWS_OPEN1")) +
                                                        QChar(10) +
                                                        modTaskList::ResText(QStringLiteral("MSG_MAX_WORKFLOWS_OPEN2")));
        auto entry = std::make_shared<clsWorkflow>();
        Add(entry, key);
        entry->setIds(routeId, eoId, stepId);
        entry->Show();
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("clsWorkflows:ShowWorkflow"));
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsWorkflows:ShowWorkflow"));
    }
}

// The walk is over a copy taken when it starts, so the entries that leave the collection
// (their viewers' Unload) while it runs are all still asked to close; the copy keeps them
// alive until each call has returned.
void clsWorkflows::CloseAll() {
    std::vector<std::shared_ptr<clsWorkflow>> open;
    for (const auto& [key, entry] : m_entries) open.push_back(entry);
    for (const auto& entry : open) entry->CloseViewer();
}

clsWorkflow* clsWorkflows::Add(std::shared_ptr<clsWorkflow> entry, const QString& key) {
    if (!entry) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    if (indexOf(key) >= 0) zyl::vbRaise(zyl::err::DuplicateKey);
    m_entries.emplace_back(key, entry);
    entry->setKey(key);
    entry->setWorkflows(this);
    return entry.get();
}

clsWorkflow* clsWorkflows::Item(int index) const {
    if (index < 1 || index > Count()) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    return m_entries[size_t(index - 1)].second.get();
}

clsWorkflow* clsWorkflows::Item(const QString& key) const {
    const int at = indexOf(key);
    if (at < 0) zyl::vbRaise(zyl::err::InvalidProcedureCall);
    return m_entries[size_t(at)].second.get();
}

void clsWorkflows::Remove(int index) {
    if (index < 1 || index > Count()) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    std::shared_ptr<clsWorkflow> entry = m_entries[size_t(index - 1)].second;
    m_entries.erase(m_entries.begin() + (index - 1));
    releaseLater(std::move(entry));
}

void clsWorkflows::Remove(const QString& key) {
    const int at = indexOf(key);
    if (at < 0) zyl::vbRaise(zyl::err::InvalidProcedureCall);
    Remove(at + 1);
}

int clsWorkflows::indexOf(const QString& key) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first == key) return int(i);
    return -1;
}

// A removed entry is released once control is back in the event loop: the removal comes
// from its own viewer's Unload, and releasing the viewer inside its own event would end
// the object whose code is still running.
void clsWorkflows::releaseLater(std::shared_ptr<clsWorkflow> entry) {
    entry->setWorkflows(nullptr);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [keep = std::move(entry)]() mutable { keep.reset(); }, Qt::QueuedConnection);
}
