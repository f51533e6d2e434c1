/*
 * Gives the program its message texts, its outside components and its reading of whole numbers.
 * CreateComponent words its failure through ResText, which asks SharedRes for the resource object
 * and falls back to the bare key without it.
 */
#include "modTaskList.h"

#include "Automation.h"
#include "Logging.h"
#include "VbError.h"
#include "clsSharedRes.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

Q_LOGGING_CATEGORY(lcTaskList, "zyl.tasklist")

namespace modTaskList {

std::shared_ptr<QObject> CreateComponent(const QString& progId) {
    try {
        return zyl::CreateObject(progId);
    } catch (const zyl::VbError& e) {
        // Other errors keep their own number and text.
        if (e.number() != zyl::err::CannotCreateObject) throw;
        throw zyl::VbError(zyl::err::UserError, ResText(QStringLiteral("MSG_UNABLE_TO_CREATE_COMPONENT"), {progId}));
    }
}

clsSharedRes* SharedRes() {
    static QPointer<clsSharedRes> res;
    // A failed creation is remembered: it is logged once and later calls return null without
    // another try.
    static bool failed = false;
    if (!res && !failed) {
        try {
            res = new clsSharedRes(QCoreApplication::instance());
        } catch (const std::exception& e) {
            failed = true;
            zyl::logSkippedStep(lcTaskList(), "modTaskList:SharedRes", QString::fromUtf8(e.what()));
        }
    }
    return res;
}

QString ResText(const QString& key, const QVariantList& args) {
    if (clsSharedRes* res = SharedRes()) {
        try {
            const QString text = res->strResString(key, args);
            // An empty text is treated like a missing one: key "K" with argument 5 then gives "K
            // 5".
            if (!text.isEmpty()) return text;
        } catch (const std::exception& e) {
            zyl::logSkippedStep(lcTaskList(), "modTaskList:ResText", QString::fromUtf8(e.what()));
        }
    }
    QStringList parts{key};
    for (const QVariant& a : args) parts << a.toString();
    return parts.join(QLatin1Char(' '));
}

qint32 ToLong(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed().isEmpty() || !std::isfinite(value))
        throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding: 2147483647.4 passes as 2147483647, while 2147483647.5
    // rounds to 2147483648 and overflows.
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        throw zyl::VbError(zyl::err::Overflow, QStringLiteral("Overflow"));
    return qint32(rounded);
}

}  // namespace modTaskList
