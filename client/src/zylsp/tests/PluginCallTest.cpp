// The call of a function plug-in from the workspace: the component reads the parameters
// through CallingClass, by-reference arguments come back, the result members are read where
// the component has them, and the parameters are reset on every way out.

#include "ctlWorkspace.h"

#include "modEnvironment.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

namespace {

// A function component of the test: reads "PRM_NAME" from the caller's Buffer.
class PluginCallProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastResult READ LastResult)
    Q_PROPERTY(QVariant collObjects READ collObjects)
public:
    QObject* CallingClass() const { return m_caller; }
    void setCallingClass(QObject* caller) { m_caller = caller; }
    QString LastResult() const { return m_lastResult; }
    QVariant collObjects() const { return m_collObjects; }

    // True when the parameter is there; answers its value in LastResult and in `echo`.
    Q_INVOKABLE bool ReadParam(QVariant& echo, const QString& suffix) {
        const QVariant buffer = zyl::GetProperty(m_caller.data(), QStringLiteral("Buffer"));
        const zyl::Collection params = zyl::toCollection(buffer);
        if (!params.Exists(QStringLiteral("PRM_NAME")))
            return false;
        m_lastResult = zyl::CStr(params.item(QStringLiteral("PRM_NAME"))) + suffix;
        echo = m_lastResult;
        zyl::Collection objects;
        objects.Add(QStringLiteral("P-1100"));
        m_collObjects = zyl::vbCollection(objects);
        return true;
    }
    Q_INVOKABLE bool Fail() { throw zyl::VbError(5, QStringLiteral("The operation failed."), QStringLiteral("probe")); }

private:
    QPointer<QObject> m_caller;
    QString m_lastResult;
    QVariant m_collObjects;
};

const char* const kProbeId = "zylfunctest.clsProbe";

class PluginCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        zyl::registerComponent(QString::fromLatin1(kProbeId), [] { return std::make_shared<PluginCallProbe>(); });
        m_ws.SetUIDefParam();
    }
    void TearDown() override { zyl::unregisterComponent(QString::fromLatin1(kProbeId)); }

    QTemporaryDir m_dir;
    zyltest::AppDataScope m_appData{m_dir.path(), modEnvironment::ResetCache};
    zyltest::ScriptedDialogsScope m_dialogs;
    zylsp::ctlWorkspace m_ws;
};

TEST_F(PluginCallTest, ReadsParametersThroughTheCallerAndResetsThem) {
    m_ws.SetWorkspaceParam(QStringLiteral("PRM_NAME"), QStringLiteral("P-1100"));
    QVariantList args{QVariant(), QStringLiteral(" A")};
    const auto call = m_ws.callFunctionPlugin(QString::fromLatin1(kProbeId), QStringLiteral("readparam"), args);
    EXPECT_TRUE(call.created);
    EXPECT_TRUE(call.done);
    EXPECT_EQ(zyl::CStr(call.LastResult), QStringLiteral("P-1100 A"));
    EXPECT_EQ(zyl::CStr(args.at(0)), QStringLiteral("P-1100 A"));  // by reference
    ASSERT_TRUE(zyl::IsCollection(call.collObjects));
    EXPECT_EQ(zyl::toCollection(call.collObjects).Count(), 1);
    EXPECT_FALSE(call.result.isValid());  // the probe has no "result" member
    // Only "UI_DEF_OBJ" is left.
    EXPECT_EQ(m_ws.Buffer().Count(), 1);
    EXPECT_TRUE(m_ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ")));
}

TEST_F(PluginCallTest, FalseAndErrorsLeaveNoParameterBehind) {
    // Without the parameter the operation answers False.
    QVariantList args{QVariant(), QString()};
    m_ws.SetWorkspaceParam(QStringLiteral("OTHER"), 1);
    auto call = m_ws.callFunctionPlugin(QString::fromLatin1(kProbeId), QStringLiteral("ReadParam"), args);
    EXPECT_TRUE(call.created);
    EXPECT_FALSE(call.done);
    EXPECT_FALSE(m_ws.Buffer().Exists(QStringLiteral("OTHER")));

    // An error reaches the caller; the parameters are reset all the same.
    m_ws.SetWorkspaceParam(QStringLiteral("PRM_NAME"), QStringLiteral("x"));
    try {
        m_ws.callFunctionPlugin(QString::fromLatin1(kProbeId), QStringLiteral("Fail"));
        ADD_FAILURE() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_FALSE(m_ws.Buffer().Exists(QStringLiteral("PRM_NAME")));

    // A caller that keeps its parameters.
    m_ws.SetWorkspaceParam(QStringLiteral("PRM_NAME"), QStringLiteral("kept"));
    call = m_ws.callFunctionPlugin(QString::fromLatin1(kProbeId), QStringLiteral("ReadParam"), args, false);
    EXPECT_TRUE(call.done);
    EXPECT_TRUE(m_ws.Buffer().Exists(QStringLiteral("PRM_NAME")));
}

TEST_F(PluginCallTest, AComponentThatCannotBeMadeIsReportedOnce) {
    m_ws.SetWorkspaceParam(QStringLiteral("PRM_NAME"), QStringLiteral("x"));
    const auto call = m_ws.callFunctionPlugin(QStringLiteral("zylfuncnone.clsMissing"), QStringLiteral("Create"));
    EXPECT_FALSE(call.created);
    EXPECT_FALSE(call.done);
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).icon(), zyl::vb::Critical);
    EXPECT_FALSE(m_ws.Buffer().Exists(QStringLiteral("PRM_NAME")));
}

}  // namespace

#include "PluginCallTest.moc"
