/*
 * Defines the category lcServer, which the header only declares.
 */
#include "ServerLog.h"

namespace pdm {
Q_LOGGING_CATEGORY(lcServer, "zyl.server")
}
