/*
 * Sends log lines to a file chosen by the environment and words the warning for a step skipped on
 * error. The setup stores the open file before it installs the message handler, because the
 * handler writes to it without a null test. Skipped steps go through Qt's message logger, so they
 * reach whichever handler is installed.
 */
#include "Logging.h"

#include "VbError.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdio>
#include <exception>
#include <mutex>

#include <errno.h>
#include <string.h>

namespace zyl {

Q_LOGGING_CATEGORY(lcPlatform, "zyl.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCore, "zyl.core", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "zyl.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGrid, "zyl.grid", QtWarningMsg)
Q_LOGGING_CATEGORY(lcComm, "zyl.comm", QtWarningMsg)
Q_LOGGING_CATEGORY(lcComponents, "zyl.components", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWorkspace, "zyl.sp", QtWarningMsg)

namespace {

// Held across write and flush, since Qt may call the handler from several threads at once.
std::mutex g_logFileMutex;
std::FILE* g_logFile = nullptr;

void writeToLogFile(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Built in full before the lock is taken, so formatting does not hold up other threads.
    const QByteArray line = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                             QString::fromLocal8Bit(program_invocation_short_name) + QLatin1Char(' ') +
                             qFormatLogMessage(type, context, message) + QLatin1Char('\n'))
                                .toUtf8();
    {
        const std::lock_guard<std::mutex> lock(g_logFileMutex);
        std::fwrite(line.constData(), 1, size_t(line.size()), g_logFile);
        std::fflush(g_logFile);
    }
    // Qt ends the program once the handler returns from a fatal message, so this is the last
    // chance to show it on the terminal.
    if (type == QtFatalMsg) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
}

}  // namespace

bool logToFileNamedByEnvironment() {
    const QByteArray path = qgetenv("ZYL_LOG_FILE");
    // A repeated call keeps the file already open and returns true.
    if (path.isEmpty() || g_logFile)
        return g_logFile != nullptr;
    // Appended: every write lands at the file's end, also when another program writes it too.
    std::FILE* file = std::fopen(path.constData(), "a");
    if (!file) {
        std::fprintf(stderr, "%s: the log file %s cannot be written (%s); log lines go here\n",
                     program_invocation_short_name, path.constData(), strerror(errno));
        return false;
    }
    g_logFile = file;
    qInstallMessageHandler(writeToLogFile);
    return true;
}

void logSkippedStep(const QLoggingCategory& category, const char* place, const QString& step,
                    const VbError& error)
{
    // The message logger below does not consult the category's level itself; without this test a
    // switched-off category would still log.
    if (!category.isWarningEnabled())
        return;
    QMessageLogger(nullptr, 0, nullptr, category.categoryName())
        .warning("%s: skipped %s: error %d: %s", place, qUtf8Printable(step), int(error.number()),
                 qUtf8Printable(error.description()));
}

// Outside a catch block there is no error to read (rethrowing nothing would end the
// program): the line then says only what was skipped.
void logSkippedStep(const QLoggingCategory& category, const char* place, const QString& step)
{
    if (!category.isWarningEnabled())
        return;
    if (!std::current_exception()) {
        QMessageLogger(nullptr, 0, nullptr, category.categoryName())
            .warning("%s: skipped %s", place, qUtf8Printable(step));
        return;
    }
    logSkippedStep(category, place, step, currentError());
}

}  // namespace zyl
