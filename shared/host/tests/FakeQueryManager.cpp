/*
 * Puts a factory for the fake under the wrapper's own program id, so an Init of the wrapper gets a
 * fake that the tests can find in made().
 */
#include "HostTestSupport.h"

#include "clsQueryWrapper.h"

#include "Automation.h"

namespace hosttest {

void FakeQueryManager::registerFake() {
    zyl::registerComponent(clsQueryWrapper::queryManagerProgId(), [] {
        auto fake = std::make_shared<FakeQueryManager>();
        made().push_back(fake);
        return std::static_pointer_cast<QObject>(fake);
    });
}

void FakeQueryManager::unregisterFake() {
    zyl::unregisterComponent(clsQueryWrapper::queryManagerProgId());
    made().clear();
    // The failure text is static, so it would carry over into the next test if it were not cleared
    // here.
    initFailure().clear();
}

}  // namespace hosttest
