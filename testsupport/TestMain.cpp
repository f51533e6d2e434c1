// The main of every test executable: a QApplication (tests run on the offscreen
// platform) and the scripted dialogs service, so no test can block on a window.
#include "TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace zyltest {
namespace {
zyl::ScriptedDialogs* g_dialogs = nullptr;
}

zyl::ScriptedDialogs& scriptedDialogs() { return *g_dialogs; }

ScriptedDialogsScope::ScriptedDialogsScope() { scriptedDialogs().clear(); }
ScriptedDialogsScope::~ScriptedDialogsScope() { scriptedDialogs().clear(); }

}  // namespace zyltest

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zyltest"));
    ::testing::InitGoogleTest(&argc, argv);
    zyl::ScriptedDialogs dialogs;
    dialogs.install();
    zyltest::g_dialogs = &dialogs;
    const int rc = RUN_ALL_TESTS();
    zyltest::g_dialogs = nullptr;
    return rc;
}
