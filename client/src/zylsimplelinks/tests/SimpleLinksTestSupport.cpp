#include "SimpleLinksTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// One host for the whole program: the server starts once.
static auto* const simpleLinksHostEnvironment = ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace simplelinkstest {

bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace simplelinkstest
