#pragma once
// clsTimer: a timer object made in code. While it is enabled it raises its event Timer
// every Interval milliseconds, on the program's thread, from the event loop (a long
// handler delays later expiries). A new timer has Interval 1000 and is not enabled.
//
//   Enabled = True   starts the timer with the current Interval unless it runs already
//                    (or Interval is 0); Enabled = False stops it.
//   Enabled (read)   whether its window timer runs.
//   Interval = n     below 1 stores 0 and stops the timer; otherwise a running timer is
//                    restarted with the new value (under a new identifier); a stopped one
//                    is not started.
//
// The window timers and the registry are modTimer's. Destroying a timer object stops its
// timer and takes it out of the registry. No member raises an error.

#include <QObject>

class clsTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(qint32 Interval READ Interval WRITE setInterval)
public:
    explicit clsTimer(QObject* parent = nullptr);
    ~clsTimer() override;

    bool Enabled() const;
    void setEnabled(bool enabled);
    qint32 Interval() const { return m_interval; }
    void setInterval(qint32 milliseconds);

    // Internal: raises Timer when the identifier is this object's own.
    Q_INVOKABLE void RaiseTimer(qint32 timerId);

    // The identifier of its window timer, 0 when none runs.
    qint32 timerId() const { return m_timerId; }

signals:
    void Timer();

private:
    qint32 m_interval = 1000;
    qint32 m_timerId = 0;
};
