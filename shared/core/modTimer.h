#pragma once
// modTimer: drives every timer object (clsTimer) of the deliverable with window timers
// that have no window. A window timer is a QTimer of ours, known by an identifier
// (never 0); its every expiry becomes the timer message that TimerCallback hands to
// the timer objects.
//
// The registry of running timer objects exists once per deliverable (this code is
// compiled into each deliverable with hidden symbols) and lives on the program's one
// thread. It maps "T" + identifier to the object that started the timer, without
// keeping the object alive; it is created when the first timer starts and dropped
// when the last one stops. An object that is destroyed leaves it at once.
//
// Every member ignores its own errors: a failing step ends the call silently.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class clsTimer;

namespace modTimer {

// The timer message of the callback.
inline constexpr quint32 WM_TIMER = 0x113;

// Starts a window timer for the object and registers it; returns its identifier. Nothing
// is started, and currentId comes back unchanged, when currentId is not 0 or the
// interval is below 1. The registry is created first in every case.
qint32 StartTimer(clsTimer* timer, qint32 interval, qint32 currentId);

// Kills the window timer, unregisters its object and sets the identifier to 0 (the
// registry is dropped when it becomes empty). An identifier that names no running timer
// stays as it is.
void StopTimer(qint32& id);

// True exactly when the identifier is not 0.
bool TimerIsRunning(qint32 id);

// The callback of the window timers: for the timer message, RaiseTimer(timerId) on every
// registered object in registry order (each object raises its event only for its own
// identifier); other messages are ignored. window and systemTime are not used.
void TimerCallback(qintptr window, quint32 message, qint32 timerId, quint32 systemTime);

// Removes every entry of the object and kills its timers; called while it is destroyed.
void Unregister(clsTimer* timer);

// For diagnostics and tests: whether the registry exists, its keys ("T" + identifier) in
// registry order, and the interval in milliseconds of a running window timer (-1 when
// the identifier names none).
bool RegistryExists();
QStringList RegistryKeys();
int TimerInterval(qint32 id);

}  // namespace modTimer
