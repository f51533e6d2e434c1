#include "SingleInstance.h"

#include "Logging.h"
#include "RemoteBus.h"

namespace zyl {

SingleInstance::SingleInstance(const QString& busName, QObject* parent) : QObject(parent), m_busName(busName) {}

SingleInstance::~SingleInstance() {
    if (m_owner && RemoteBus::hasInstance()) RemoteBus::instance().unregisterName(m_busName);
}

SingleInstance::Outcome SingleInstance::claim() {
    if (m_owner) return Outcome::Owner;
    RemoteBus& bus = RemoteBus::instance();
    if (!bus.isConnected()) return Outcome::NoBus;
    // The activation member is served before the name is taken, so a copy that finds the name
    // owned can always reach it.
    connect(&bus, &RemoteBus::activationRequested, this, &SingleInstance::activated, Qt::UniqueConnection);
    // The owner may end between our attempt and our call: then the name is free again and is
    // tried once more. An owner that does not answer is not asked again: this program runs
    // without the name (a start must never end without a window or a word because another
    // program holds the name).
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
        }
    }
    qCWarning(lcPlatform, "SingleInstance: %s keeps changing hands; this program runs without it", qUtf8Printable(m_busName));
    return Outcome::OwnerUnreachable;
}

}  // namespace zyl
