/*
 * Reads named members of a pane tab's parent widget through late-bound property access and turns a
 * failed lookup into nullptr, so that a tab can go on without it. hostOrOwn builds on
 * containerObject and creates a component only when that lookup gives nothing.
 */
#include "modPaneContainer.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QWidget>

namespace modPaneContainer {

QObject* containerObject(QWidget* tab, const char* member, const QLoggingCategory& category, const char* place) {
    QWidget* container = tab ? tab->parentWidget() : nullptr;
    if (!container) return nullptr;
    const QString name = QString::fromLatin1(member);
    try {
        return zyl::toObject(zyl::GetProperty(container, name));
    } catch (const zyl::VbError& error) {
        // A container without the member simply offers none.
        if (error.number() != 438) zyl::logSkippedStep(category, place, QStringLiteral("the container's ") + name);
    } catch (...) {
        zyl::logSkippedStep(category, place, QStringLiteral("the container's ") + name);
    }
    return nullptr;
}

QObject* hostOrOwn(QWidget* tab, std::shared_ptr<QObject>& own, const QLoggingCategory& category, const char* place) {
    if (QObject* host = containerObject(tab, "Host", category, place)) return host;
    try {
        // The shared pointer in own keeps the component alive, so the raw pointer returned here
        // must not outlive it.
        own = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
        return own.get();
    } catch (...) {
        zyl::logSkippedStep(category, place, QStringLiteral("the host-services component"));
    }
    return nullptr;
}

}  // namespace modPaneContainer
