#pragma once
// The server's logging category, "zyl.server": internal errors (a database message, an
// exception) are logged here and never written into a reply.

#include <QLoggingCategory>

namespace pdm {
Q_DECLARE_LOGGING_CATEGORY(lcServer)
}
