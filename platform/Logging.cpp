#include "Logging.h"

#include "VbError.h"

#include <exception>

namespace zyl {

Q_LOGGING_CATEGORY(lcPlatform, "zyl.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCore, "zyl.core", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "zyl.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGrid, "zyl.grid", QtWarningMsg)
Q_LOGGING_CATEGORY(lcComm, "zyl.comm", QtWarningMsg)
Q_LOGGING_CATEGORY(lcComponents, "zyl.components", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWorkspace, "zyl.sp", QtWarningMsg)

void logSkippedStep(const QLoggingCategory& category, const char* place, const QString& step,
                    const VbError& error)
{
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
