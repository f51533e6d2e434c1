/*
 * Backs the tests with scopes that change process-wide state and put it back when destroyed, plus
 * file, error and thread helpers. Expected error reports register themselves in a shared list,
 * which the matcher searches once a report's text has been parsed. Environment scopes keep old
 * values, and the log capture shares one message handler and one list of lines among nested
 * captures. Modal dialogs are handled by timers that must be started before the blocking call,
 * because they fire inside the dialog's own event loop.
 */
#include "TestSupport.h"
#include "ExpectedCriticalError.h"

#include "VbError.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace zyltest {

// An unreadable file and an empty one give the same empty result.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// ---- Critical-error reports ------------------------------------------------------------

namespace {
std::vector<ExpectedCriticalError*>& expectedCriticalErrors() {
    // A function-local static is built on first use, so registration does not depend on the
    // initialization order of other files.
    static std::vector<ExpectedCriticalError*> live;
    return live;
}
}  // namespace

ExpectedCriticalError::ExpectedCriticalError(const QString& place, qint32 number) : m_place(place), m_number(number) {
    expectedCriticalErrors().push_back(this);
}

ExpectedCriticalError::~ExpectedCriticalError() {
    auto& live = expectedCriticalErrors();
    // Removal is by address, so expectations may end in an order other than the reverse of their
    // creation.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Searches from the newest expectation back, so an inner scope wins over an outer one. Number 0
// accepts every number and an empty place every place; otherwise the number must be equal and the
// place need only occur in the line. A match is counted on the expectation that took it.
ExpectedCriticalError* ExpectedCriticalError::matching(const QString& firstLine, qint32 number) {
    const auto& live = expectedCriticalErrors();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        ExpectedCriticalError* expected = *it;
        if (expected->m_number != 0 && expected->m_number != number) continue;
        if (!expected->m_place.isEmpty() && !firstLine.contains(expected->m_place)) continue;
        ++expected->m_count;
        return expected;
    }
    return nullptr;
}

// "A critical error occurred in: Foo" followed by the line "Error Number #: 13" gives "Foo" and
// 13. Without a number line, or with one that is not numeric, the number is 0. Either output
// pointer may be null, and both targets stay untouched when the result is false.
bool parseCriticalError(const QString& text, QString* firstLine, qint32* number) {
    static const QString kStart = QStringLiteral("A critical error occurred in: ");
    if (!text.startsWith(kStart)) return false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r?\\n")));
    if (firstLine) *firstLine = lines.value(0).mid(kStart.size());
    qint32 found = 0;
    static const QString kNumber = QStringLiteral("Error Number #:");
    for (const QString& line : lines) {
        if (line.startsWith(kNumber)) {
            found = line.mid(kNumber.size()).trimmed().toInt();
            break;
        }
    }
    if (number) *number = found;
    return true;
}

// ---- Environment ------------------------------------------------------------------

void EnvironmentScope::save(const char* name) {
    // Only the first change of a name is saved; a second save would record the test's own value as
    // the one to restore.
    for (const Saved& saved : m_saved)
        if (saved.name == name) return;
    m_saved.push_back(Saved{name, qEnvironmentVariableIsSet(name), qgetenv(name)});
}

void EnvironmentScope::set(const char* name, const QString& value) {
    save(name);
    qputenv(name, QFile::encodeName(value));
}

void EnvironmentScope::unset(const char* name) {
    save(name);
    qunsetenv(name);
}

void EnvironmentScope::restore() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->wasSet) qputenv(it->name.constData(), it->value);
        else qunsetenv(it->name.constData());
    }
    // Emptying the list makes a second restore, such as the destructor's, do nothing, and lets a
    // later set save the values afresh.
    m_saved.clear();
}

EnvironmentScope::~EnvironmentScope() { restore(); }

AppDataScope::AppDataScope(const QString& appData, std::function<void()> resetCache, const QString& allUsers)
    : m_resetCache(std::move(resetCache)) {
    m_environment.set("APPDATA", appData);
    // Tests for null, not empty: an empty but non-null text still sets the variable.
    if (!allUsers.isNull()) m_environment.set("ALLUSERSPROFILE", allUsers);
    if (m_resetCache) m_resetCache();
}

void AppDataScope::set(const char* name, const QString& value) {
    m_environment.set(name, value);
    if (m_resetCache) m_resetCache();
}

void AppDataScope::unset(const char* name) {
    m_environment.unset(name);
    if (m_resetCache) m_resetCache();
}

AppDataScope::~AppDataScope() {
    // Restored explicitly because the member's destructor runs only after this body, too late for
    // the cache reset below to see the old values.
    m_environment.restore();
    if (m_resetCache) m_resetCache();
}

// ---- The log ----------------------------------------------------------------------

namespace {
QMutex g_logMutex;
QStringList g_logLines;
int g_captures = 0;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& text) {
    const QMutexLocker lock(&g_logMutex);
    g_logLines << QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") + text;
}
}  // namespace

LogCapture::LogCapture() {
    const QMutexLocker lock(&g_logMutex);
    // Only the outermost capture clears the lines and installs the handler, so a nested one also
    // sees lines logged before it began.
    if (g_captures++ == 0) {
        g_logLines.clear();
        g_previousHandler = qInstallMessageHandler(captureMessage);
    }
}

LogCapture::~LogCapture() {
    const QMutexLocker lock(&g_logMutex);
    if (--g_captures == 0) {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
        g_logLines.clear();
    }
}

QStringList LogCapture::lines() const {
    const QMutexLocker lock(&g_logMutex);
    return g_logLines;
}

QStringList LogCapture::linesWith(const QString& text) const {
    QStringList found;
    // The lock is taken inside lines(), which returns a copy; holding it here as well would
    // deadlock, since the mutex is not recursive.
    for (const QString& line : lines())
        if (line.contains(text)) found << line;
    return found;
}

// ---- Modal dialogs ----------------------------------------------------------------

namespace {
// The polls still waiting for a dialog; the test main ends them with the test that made them.
QList<QPointer<QTimer>>& pendingModalPolls() {
    static QList<QPointer<QTimer>> polls;
    return polls;
}
}  // namespace

void endModalHandlers() {
    // The shared list is emptied before the loop; pointers to timers already deleted have become
    // null and are skipped.
    for (const QPointer<QTimer>& poll : std::exchange(pendingModalPolls(), {}))
        if (poll) {
            poll->stop();
            poll->deleteLater();
        }
}

void whenModalShown(std::function<void(QDialog*)> act, std::function<void(QDialog*)> close, bool whenEnabled) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    pendingModalPolls().removeIf([](const QPointer<QTimer>& p) { return p.isNull(); });
    pendingModalPolls().append(poll);
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), close = std::move(close), attempts, whenEnabled] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Only polls that find no ready dialog count: 1000 of them at 5 ms make the five seconds.
        if ((!dialog || !dialog->isVisible() || (whenEnabled && !dialog->isEnabled())) && ++*attempts < 1000) return;
        // Stopped before acting, since an event loop run inside the action would otherwise let the
        // timer fire again.
        poll->stop();
        poll->deleteLater();
        if (!dialog || !dialog->isVisible()) return;
        act(dialog);
        if (!dialog->isVisible()) return;
        if (close) close(dialog);
        else dialog->reject();
    });
    poll->start();
}

// Exceptions of other types pass through to the caller.
zyl::VbError raisedError(const std::function<void()>& action) {
    try {
        action();
    } catch (const zyl::VbError& e) {
        return e;
    }
    return zyl::VbError(0, QStringLiteral("no error"));
}

void runAtOnce(int threads, const std::function<void()>& body) {
    // With three threads the count goes 3, 2, 1, 0, and the last arrival releases the others from
    // their spin. The body must not let an exception escape, as that would terminate the program.
    std::atomic<int> waiting{threads};
    std::vector<std::thread> running;
    running.reserve(std::size_t(threads));
    for (int i = 0; i < threads; ++i)
        running.emplace_back([&] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            body();
        });
    for (std::thread& thread : running) thread.join();
}

qint32 errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const zyl::VbError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace zyltest
