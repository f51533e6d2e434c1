#include "ServerReach.h"

namespace zyl {

ServerReach& ServerReach::instance() {
    // Made once and never destroyed: reports may still come while the program ends.
    static ServerReach* const reach = new ServerReach;
    return *reach;
}

void ServerReach::reportLost(const QString& url, const QString& description) {
    m_lost.store(true);
    emit lost(url, description);
}

void ServerReach::reportReached(const QString& url) {
    m_lost.store(false);
    emit reached(url);
}

}  // namespace zyl
