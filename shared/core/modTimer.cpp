#include "modTimer.h"

#include "clsTimer.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace modTimer {

namespace {

struct Entry {
    QPointer<clsTimer> timer;  // not owned
    QPointer<QTimer> window;   // owned by the application object, deleted when stopped
};

// Ordered by identifier, which grows with every start: the order in which the timers started.
std::optional<std::map<qint32, Entry>> g_registry;
qint32 g_lastId = 0;

qint32 newIdentifier() {
    do {
        g_lastId = g_lastId == std::numeric_limits<qint32>::max() ? 1 : g_lastId + 1;
    } while (g_registry && g_registry->count(g_lastId));
    return g_lastId;
}

void killWindowTimer(const QPointer<QTimer>& window) {
    if (!window) return;
    window->stop();
    // Not deleted at once: the timer may be the one whose expiry is being handled.
    window->deleteLater();
}

void dropRegistryWhenEmpty() {
    if (g_registry && g_registry->empty()) g_registry.reset();
}

}  // namespace

qint32 StartTimer(clsTimer* timer, qint32 interval, qint32 currentId) {
    try {
        if (!g_registry) g_registry.emplace();
        if (currentId != 0 || interval <= 0 || !timer) return currentId;

        const qint32 id = newIdentifier();
        auto* window = new QTimer(QCoreApplication::instance());
        window->setInterval(interval);
        QObject::connect(window, &QTimer::timeout, window, [id] { TimerCallback(0, WM_TIMER, id, 0); });
        window->start();
        if (!window->isActive()) {  // the timer could not be set: nothing runs
            delete window;
            return currentId;
        }
        (*g_registry)[id] = Entry{timer, window};
        return id;
    } catch (...) {
        return currentId;
    }
}

void StopTimer(qint32& id) {
    try {
        if (!g_registry || id == 0) return;
        const auto it = g_registry->find(id);
        if (it == g_registry->end()) return;  // no such timer: the identifier stays
        killWindowTimer(it->second.window);
        g_registry->erase(it);
        id = 0;
        dropRegistryWhenEmpty();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modTimer:StopTimer", QStringLiteral("timer %1").arg(id));
    }
}

bool TimerIsRunning(qint32 id) { return id != 0; }

void TimerCallback(qintptr window, quint32 message, qint32 timerId, quint32 systemTime) {
    Q_UNUSED(window);
    Q_UNUSED(systemTime);
    if (message != WM_TIMER || !g_registry) return;
    // A handler may start, stop or destroy timers: walk a snapshot and look each entry up again.
    std::vector<qint32> ids;
    ids.reserve(g_registry->size());
    for (const auto& [id, entry] : *g_registry) ids.push_back(id);
    for (const qint32 id : ids) {
        try {
            if (!g_registry) return;
            const auto it = g_registry->find(id);
            if (it == g_registry->end()) continue;
            const QPointer<clsTimer> timer = it->second.timer;
            if (timer) timer->RaiseTimer(timerId);
        } catch (...) {
            // A failing handler ends its own call only.
            zyl::logSkippedStep(zyl::lcCore(), "modTimer:TimerCallback", QStringLiteral("handler of timer %1").arg(id));
        }
    }
}

void Unregister(clsTimer* timer) {
    try {
        if (!g_registry) return;
        for (auto it = g_registry->begin(); it != g_registry->end();) {
            if (it->second.timer == timer || it->second.timer.isNull()) {
                killWindowTimer(it->second.window);
                it = g_registry->erase(it);
            } else {
                ++it;
            }
        }
        dropRegistryWhenEmpty();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modTimer:Unregister", QStringLiteral("the timer's entries"));
    }
}

bool RegistryExists() { return g_registry.has_value(); }

QStringList RegistryKeys() {
    QStringList keys;
    if (g_registry)
        for (const auto& [id, entry] : *g_registry) keys << QStringLiteral("T") + QString::number(id);
    return keys;
}

int TimerInterval(qint32 id) {
    if (!g_registry) return -1;
    const auto it = g_registry->find(id);
    if (it == g_registry->end() || !it->second.window || !it->second.window->isActive()) return -1;
    return it->second.window->interval();
}

}  // namespace modTimer
