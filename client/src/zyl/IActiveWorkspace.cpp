/*
 * Answers each property from whichever control is active at the moment of the call; no pointer to
 * that control is held between calls. The kept getters go through readInto, which refreshes one
 * cached QVariant per member, and then convert or return that cache. KEY and
 * dtmEffectiveDateAsString bypass the cache.
 */
#include "IActiveWorkspace.h"

#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "IWorkspaceControl.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"

IActiveWorkspace::IActiveWorkspace(QObject* parent) : QObject(parent) {}

QObject* IActiveWorkspace::activeControl() {
    clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
    return manager ? manager->ActiveSpace() : nullptr;
}

bool IActiveWorkspace::readInto(const char* member, QVariant& kept) {
    // Checked apart from activeControl(), whose null also covers a manager without an active
    // space; that case must still return true so the cached value is used.
    if (!modGlobals::WorkspacesMgr()) return false;
    // If the read throws, `kept` is not assigned and the error goes on to the getter's caller.
    if (QObject* control = activeControl()) kept = zyl::GetProperty(control, QString::fromLatin1(member));
    return true;
}

QString IActiveWorkspace::strSpaceType() {
    return readInto("strSpaceType", m_spaceType) ? zyl::vbText(m_spaceType) : QString();
}
QString IActiveWorkspace::strobjectType() {
    return readInto("strObjectType", m_objectType) ? zyl::vbText(m_objectType) : QString();
}
int IActiveWorkspace::dtmEffectiveDate() {
    // Before the first successful read the cache is invalid and gives 0 without a conversion.
    // After reading 45000, closing the workspace still gives 45000.
    return readInto("dtmEffectiveDate", m_effectiveDate) && m_effectiveDate.isValid() ? zyl::CLng(m_effectiveDate) : 0;
}
bool IActiveWorkspace::bolReferenceDesignation() {
    return readInto("bolReferenceDesignation", m_referenceDesignation) && m_referenceDesignation.isValid()
               ? zyl::CBool(m_referenceDesignation)
               : false;
}
QVariant IActiveWorkspace::arrSelectedObjects() {
    return readInto("arrSelectedObjects", m_selected) ? m_selected : QVariant();
}
QVariant IActiveWorkspace::arrRootObject() { return readInto("arrRootObject", m_root) ? m_root : QVariant(); }
QVariant IActiveWorkspace::arrAllObjects() { return readInto("arrAllObjects", m_all) ? m_all : QVariant(); }
QVariant IActiveWorkspace::arrVisibleTabs() { return readInto("arrVisibleTabs", m_tabs) ? m_tabs : QVariant(); }

QString IActiveWorkspace::KEY() {
    try {
        QObject* control = activeControl();
        return control ? zyl::workspaceControl(control).KEY() : QString();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "IActiveWorkspace:KEY", QStringLiteral("reading the active control's KEY"));
        return QString();
    }
}

// Unlike KEY, has no catch: a failing read reaches the caller.
QString IActiveWorkspace::dtmEffectiveDateAsString() {
    QObject* control = activeControl();
    return control ? zyl::vbText(zyl::GetProperty(control, QStringLiteral("dtmEffectiveDateAsString"))) : QString();
}
