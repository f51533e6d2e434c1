/*
 * Holds the one process-wide set of request limits and turns NAME=N text into a change of a
 * caller's copy, which takes effect only once passed to setRequestLimits().
 */
#include "Limits.h"

namespace pdm {

namespace {
// Has no lock, and readers get a reference to it, so it must not be set while workers run.
RequestLimits g_limits;
}

const RequestLimits& requestLimits() { return g_limits; }
void setRequestLimits(const RequestLimits& limits) { g_limits = limits; }

bool setRequestLimit(RequestLimits& limits, const QString& assignment, QString* error) {
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    const QString name = assignment.left(eq).trimmed();
    bool ok = false;
    // Without "=", ok stays false, so the text is refused below; a number too big for 64 bits also
    // clears ok.
    const qint64 value = eq < 0 ? 0 : assignment.mid(eq + 1).trimmed().toLongLong(&ok);
    if (!ok || value < 1) {
        *error = QStringLiteral("a limit is NAME=N with N at least 1: ") + assignment;
        return false;
    }
    // Capped so the int fields cannot wrap: "steps=5000000000" gives 1073741824. The reply limit
    // is 64-bit and takes the uncapped value.
    const int small = int(qMin<qint64>(value, 1 << 30));
    if (name == QLatin1String("depth")) limits.maxDepth = small;
    else if (name == QLatin1String("methods")) limits.maxMethods = small;
    else if (name == QLatin1String("fields")) limits.maxFields = small;
    else if (name == QLatin1String("conditions")) limits.maxConditions = small;
    else if (name == QLatin1String("reply")) limits.maxReplyBytes = value;
    else if (name == QLatin1String("steps")) limits.maxSteps = small;
    else if (name == QLatin1String("pattern")) {
        if (value > kMaxPatternBytesAllowed) {
            *error = QStringLiteral("the pattern limit is at most %1 bytes (the database's own limit, with escapes): ")
                         .arg(kMaxPatternBytesAllowed) + assignment;
            return false;
        }
        limits.maxPatternBytes = small;
    } else {
        *error = QStringLiteral("unknown limit (depth, methods, fields, conditions, reply, steps, pattern): ") + name;
        return false;
    }
    return true;
}

}  // namespace pdm
