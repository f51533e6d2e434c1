#include "SingleInstance.h"

#include "Logging.h"
#include "RemoteBus.h"

namespace zyl {

SingleInstance::SingleInstance(const QString& busName, QObject* parent) : QObject(parent), m_busName(busName) {}

SingleInstance::~SingleInstance() {
    if (!RemoteBus::hasInstance()) return;
    RemoteBus& bus = RemoteBus::instance();
    if (m_owner) bus.unregisterName(m_busName);
    bus.setActivationHandler(m_busName, {});
}

SingleInstance::Outcome SingleInstance::claim() {
    if (m_owner) return Outcome::Owner;
    RemoteBus& bus = RemoteBus::instance();
    if (!bus.isConnected()) return Outcome::NoBus;
    // The activation member is served before the name is taken, so a copy that finds the name
    // owned can always reach it.
    bus.setActivationHandler(m_busName, [this] {
        emit activated();
        return m_bringForward ? m_bringForward() : true;
    });
    // The owner may end between our attempt and our call: then the name is free again and is
    // tried once more. An owner that does not answer, or answers that no window of ours came
    // forward, is not asked again: this program runs without the name (a start must never end
    // without a window or a word because another program holds the name).
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (bus.registerName(m_busName)) {
            m_owner = true;
            return Outcome::Owner;
        }
        switch (bus.activate(m_busName, ActivationTimeoutMs)) {
        case RemoteBus::Activation::Activated:
            return Outcome::AlreadyRunning;
        case RemoteBus::Activation::NoOwner:
            continue;
        case RemoteBus::Activation::NotAnswered:
            qCWarning(lcPlatform, "SingleInstance: %s is owned by a program that does not answer; this one runs without it",
                      qUtf8Printable(m_busName));
            return Outcome::OwnerUnreachable;
        case RemoteBus::Activation::NotForward:
            qCWarning(lcPlatform, "SingleInstance: the owner of %s brought no window of ours forward; this one runs without it",
                      qUtf8Printable(m_busName));
            return Outcome::OwnerUnreachable;
        }
    }
    qCWarning(lcPlatform, "SingleInstance: %s keeps changing hands; this program runs without it", qUtf8Printable(m_busName));
    return Outcome::OwnerUnreachable;
}

}  // namespace zyl
