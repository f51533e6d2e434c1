/*
 * Registers a factory for the recording splash and holds the one call list its instances share.
 */
#include "TestSplash.h"

#include "Automation.h"

void TestSplash::registerForTest() {
    calls().clear();
    zyl::registerComponent(QStringLiteral("zylsplash.ISplash"), [] { return std::make_shared<TestSplash>(); });
}

QStringList& TestSplash::calls() {
    static QStringList list;
    return list;
}
