#pragma once
// One shared host for a whole test program: started before its first test and stopped
// after its last (a GoogleTest environment), so the server starts once per program.
// Register it once, in one test file of the program:
//   [[maybe_unused]] static auto* const hostEnvironment =
//       ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);
// and reach the host from any test with zyltest::HostEnvironment::host(). A test that
// changes the host's grid or tree lays them out again first (LibraryHost::loadStructure),
// and one that points the communication defaults elsewhere puts them back.

#include "LibraryHost.h"

#include <gtest/gtest.h>

namespace zyltest {

class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        LibraryHost& h = host();
        ASSERT_TRUE(h.start()) << h.errorString().toStdString();
    }
    void TearDown() override { host().stop(); }

    static LibraryHost& host() {
        static LibraryHost h;
        return h;
    }
};

}  // namespace zyltest
