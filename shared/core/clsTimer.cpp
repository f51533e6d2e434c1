/*
 * Keeps an interval and a timer identifier, has modTimer start and stop the timer, and turns a
 * matching RaiseTimer call into the signal.
 */
#include "clsTimer.h"

#include "modTimer.h"

clsTimer::clsTimer(QObject* parent) : QObject(parent) {}

clsTimer::~clsTimer() {
    modTimer::StopTimer(m_timerId);
    // Never left in the registry, whatever stopping reported.
    modTimer::Unregister(this);
}

bool clsTimer::Enabled() const { return modTimer::TimerIsRunning(m_timerId); }

void clsTimer::setEnabled(bool enabled) {
    if (!enabled) {
        modTimer::StopTimer(m_timerId);
        return;
    }
    if (!modTimer::TimerIsRunning(m_timerId)) m_timerId = modTimer::StartTimer(this, m_interval, m_timerId);
}

void clsTimer::setInterval(qint32 milliseconds) {
    if (milliseconds < 1) {
        m_interval = 0;
        modTimer::StopTimer(m_timerId);
        return;
    }
    // After setInterval(0), a later setInterval(500) finds no running timer and only stores 500;
    // setEnabled(true) must follow.
    if (modTimer::TimerIsRunning(m_timerId)) {
        modTimer::StopTimer(m_timerId);
        m_timerId = modTimer::StartTimer(this, milliseconds, m_timerId);
    }
    m_interval = milliseconds;
}

void clsTimer::RaiseTimer(qint32 timerId) {
    // Drops an expiry from before a restart: once m_timerId is 8, RaiseTimer(7) emits nothing.
    if (timerId != 0 && timerId == m_timerId) emit Timer();
}
