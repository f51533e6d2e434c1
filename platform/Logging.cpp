#include "Logging.h"

#include "VbError.h"

namespace zyl {

Q_LOGGING_CATEGORY(lcPlatform, "zyl.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCore, "zyl.core", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "zyl.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGrid, "zyl.grid", QtWarningMsg)
Q_LOGGING_CATEGORY(lcComm, "zyl.comm", QtWarningMsg)
Q_LOGGING_CATEGORY(lcComponents, "zyl.components", QtWarningMsg)

void logSkippedStep(const QLoggingCategory& category, const char* place, const QString& step,
                    const VbError& error)
{
    if (!category.isWarningEnabled())
        return;
    QMessageLogger(nullptr, 0, nullptr, category.categoryName())
        .warning("%s: skipped %s: error %d: %s", place, qUtf8Printable(step), int(error.number()),
                 qUtf8Printable(error.description()));
}

void logSkippedStep(const QLoggingCategory& category, const char* place, const QString& step)
{
    logSkippedStep(category, place, step, currentError());
}

}  // namespace zyl
