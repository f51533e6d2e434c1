// The main of every test executable: a QApplication (tests run on the offscreen
// platform) and the scripted dialogs service, so no test can block on a window; a
// critical-error report that the running test did not declare fails it.
// A watchdog stops the program when one test runs longer than ZYL_TEST_TIMEOUT seconds
// (default 120), naming the test; skipped tests and their reasons are written to
// ZYL_TEST_REPORT_DIR, so the test command can count and list them.
#include "TestSupport.h"
#include "ExpectedCriticalError.h"
#include "TypedProxies.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace zyltest {
namespace {
zyl::ScriptedDialogs* g_dialogs = nullptr;

// Watches the running test from a thread of its own; the tests never see it.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(int seconds) : m_limit(seconds), m_thread([this] { run(); }) {}
    ~Watchdog() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_name = std::string(info.test_suite_name()) + "." + info.name();
        m_started = std::chrono::steady_clock::now();
        m_running = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        zyltest::endModalHandlers();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(500));
            if (m_running && std::chrono::steady_clock::now() - m_started > std::chrono::seconds(m_limit)) {
                std::fprintf(stderr, "\nTIMEOUT: %s ran longer than %d s and was stopped\n", m_name.c_str(),
                             m_limit);
                std::fflush(stderr);
                std::fflush(stdout);
                _exit(124);
            }
        }
    }

    const int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_running = false;
    std::string m_name;
    std::chrono::steady_clock::time_point m_started;
    std::thread m_thread;
};

// The scripted dialogs of the test run: a critical-error report that the running test did not
// declare (ExpectedCriticalError) fails that test, naming the place and the number.
// A report's place and number stand in its details (ModGeneral::ShowCriticalError), or in its
// text for a box that shows the report's form as it is.
class CheckedDialogs : public zyl::ScriptedDialogs {
public:
    int msgBox(const QString& text, int style, const QString& title) override {
        check(text, text);
        return ScriptedDialogs::msgBox(text, style, title);
    }
    int msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) override {
        check(details, text + QStringLiteral("\n") + details);
        return ScriptedDialogs::msgBoxWithDetails(text, style, title, details);
    }

private:
    static void check(const QString& report, const QString& shown) {
        QString place;
        qint32 number = 0;
        if (parseCriticalError(report, &place, &number) && !ExpectedCriticalError::matching(place, number)) {
            ADD_FAILURE() << "Critical-error report the test did not expect: " << place.toStdString()
                          << ", error number " << number << "\n" << shown.toStdString();
        }
    }
};

// Collects the skipped tests with their reasons.
class SkipReport : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const ::testing::TestResult* result = info.result();
        if (!result || !result->Skipped()) return;
        std::string reason;
        for (int i = 0; i < result->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result->GetTestPartResult(i);
            if (part.skipped() && part.message() && *part.message()) reason = part.message();
        }
        if (reason.empty()) reason = "(no reason given)";
        for (char& c : reason)
            if (c == '\n') c = ' ';
        m_lines += std::string(info.test_suite_name()) + "." + info.name() + ": " + reason + "\n";
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        const QByteArray dir = qgetenv("ZYL_TEST_REPORT_DIR");
        if (dir.isEmpty() || m_lines.empty()) return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                             QLatin1Char('-') + QString::fromLocal8Bit(qgetenv("GTEST_SHARD_INDEX")) +
                             QStringLiteral(".skipped");
        QFile file(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(m_lines.c_str());
    }

private:
    std::string m_lines;
};
}  // namespace

zyl::ScriptedDialogs& scriptedDialogs() { return *g_dialogs; }

ScriptedDialogsScope::ScriptedDialogsScope() { scriptedDialogs().clear(); }
ScriptedDialogsScope::~ScriptedDialogsScope() { scriptedDialogs().clear(); }

}  // namespace zyltest

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zyltest"));
    // As the programs do: another program's objects are obtained as our interfaces.
    zyl::registerTypedProxies();
    ::testing::InitGoogleTest(&argc, argv);

    bool ok = false;
    int limit = qEnvironmentVariableIntValue("ZYL_TEST_TIMEOUT", &ok);
    if (!ok || limit <= 0) limit = 120;
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    auto* watchdog = new zyltest::Watchdog(limit);
    listeners.Append(watchdog);            // owned by GoogleTest from here
    listeners.Append(new zyltest::SkipReport);

    zyltest::CheckedDialogs dialogs;
    dialogs.install();
    zyltest::g_dialogs = &dialogs;
    const int rc = RUN_ALL_TESTS();
    // References handed to the event loop (zyl::releaseLater) by the last test go now, while
    // the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    zyltest::g_dialogs = nullptr;
    delete listeners.Release(watchdog);    // stop the watchdog's thread before the program ends
    return rc;
}
