// The connection wrapper over the real connection component: the configuration details, the
// component made on first use, the flags Connect sets, and errors reaching the caller.

#include "clsConnWrapper2.h"
#include "clsConfig.h"

#include "ZylTestSupport.h"

#include "Connection.h"
#include "zylconn2.h"

#include "Automation.h"
#include "Dispatch.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

namespace {

// Runs the wrapper over a real connection object whose registered factory is replaced by one that
// counts what it makes, so a test can tell at which call the wrapper asked for its component.
// Configuration tests write ClientConfig.xml into the fixture's own folder tree before the first
// read. The others go through the wrapper and then look at the properties of the object it holds,
// or at the error number that comes out.
class ConnWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real component, counted as it is made.
        zyl::registerComponent(clsConnWrapper2::connectionProgId(), [this] {
            ++m_made;
            return std::static_pointer_cast<QObject>(std::make_shared<zylconn2::Connection>());
        });
    }
    // Replaces the factory of SetUp, which captured this fixture and would count into a destroyed
    // object if it stayed registered after the test.
    void TearDown() override { registerZylConn2Component(); }

    // The elements are pasted into the root as they are, so the caller passes well-formed XML.
    void writeConfig(const QByteArray& elements) {
        zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml", "<ClientConfig>" + elements + "</ClientConfig>");
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    int m_made = 0;
};

TEST_F(ConnWrapperTest, ConfigDetailsTakesTheFirstExactMatch) {
    writeConfig("<ServerName>first</ServerName><servername>other case</servername><ServerName>second</ServerName>"
                "<PortNumber>8080</PortNumber>");
    clsConnWrapper2 wrapper;
    EXPECT_EQ(wrapper.ConfigDetails("ServerName"), "first");
    EXPECT_EQ(wrapper.ConfigDetails("SERVERNAME"), "") << "names are compared with their case";
    EXPECT_EQ(wrapper.ConfigDetails("servername"), "other case");
    EXPECT_EQ(wrapper.ConfigDetails("PortNumber"), "8080");
    // An element that the file lacks reads as empty text, not as an error.
    EXPECT_EQ(wrapper.ConfigDetails("ServletRelPath"), "");
    EXPECT_EQ(m_made, 1) << "one component for all the wrapper's calls";
}

// The program's own reader of the configuration (the shared host's clsConfig) and the
// connection component's details agree on the server.
TEST_F(ConnWrapperTest, TheConfigurationReadersAgree) {
    writeConfig("<ServerName>https://pdm.example.com</ServerName><PortNumber>8443</PortNumber>"
                "<ServletRelPath>/pdm/servlet</ServletRelPath>");
    clsConnWrapper2 wrapper;
    const clsConfig config;
    EXPECT_EQ(wrapper.ConfigDetails("ServerName"), config.ServerName());
    EXPECT_EQ(wrapper.ConfigDetails("PortNumber"), config.PortNumber());
    EXPECT_EQ(wrapper.ConfigDetails("ServletRelPath"), config.ServletRelPath());
    EXPECT_EQ(config.ServerName(), "https://pdm.example.com");
}

TEST_F(ConnWrapperTest, TheFirstCallOfAnyOperationMakesTheComponent) {
    clsConnWrapper2 wrapper;
    EXPECT_EQ(m_made, 0);
    // The read itself takes the count from 0 to 1; making the wrapper alone creates nothing.
    EXPECT_EQ(wrapper.lastResult(), "");
    EXPECT_EQ(m_made, 1);
    // Another wrapper makes its own.
    clsConnWrapper2 other;
    other.setchkForUpdates(true);
    EXPECT_EQ(m_made, 2);
    // Connection() hands back the object that the setter above made, so the count stays at 2.
    EXPECT_EQ(zyl::GetProperty(other.Connection(), "chkForUpdates"), QVariant(true));
    EXPECT_EQ(m_made, 2);
}

// The flags reach the very object that shows the dialog: its preferences button is offered.
TEST_F(ConnWrapperTest, ConnectSetsBothFlagsEvenAfterTheCallerClearedThem) {
    clsConnWrapper2 wrapper;
    // Connection() already makes the component here, so the flags are cleared on the same object
    // that Connect uses below.
    zyl::SetProperty(wrapper.Connection(), "UseModeless", false);
    zyl::SetProperty(wrapper.Connection(), "ShowPreferences", false);
    bool preferencesOffered = false;
    // Set up before Connect, which does not return while its dialog is open. The flag starts as
    // false, so the test also fails if no dialog comes up.
    zyltest::whenModalShown([&](QDialog* dialog) {
        preferencesOffered = !dialog->findChild<QPushButton*>("cmdPreferences")->isHidden();
    });
    // The handler only looks at the dialog and enters no login, hence the False.
    EXPECT_FALSE(wrapper.Connect("BP", "ZYL", "6.2.1", "", "", "", "", false, ""));
    EXPECT_EQ(zyl::GetProperty(wrapper.Connection(), "UseModeless"), QVariant(true));
    EXPECT_EQ(zyl::GetProperty(wrapper.Connection(), "ShowPreferences"), QVariant(true));
    EXPECT_TRUE(preferencesOffered);
}

TEST_F(ConnWrapperTest, TheForwardersAnswerWithTheComponentsResults) {
    clsConnWrapper2 wrapper;
    EXPECT_FALSE(wrapper.SubscribeToConnection("BP")) << "no connection to attach to";
    // Without a connection, disconnecting counts as done, while subscribing and changing the
    // project answer False.
    EXPECT_TRUE(wrapper.Disconnect("BP", false));
    EXPECT_FALSE(wrapper.ChangeProject("BP", "P200", false));
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1) << "the component tells that there is no connection";
}

TEST_F(ConnWrapperTest, ErrorsReachTheCaller) {
    zyl::unregisterComponent(clsConnWrapper2::connectionProgId());
    // The wrapper can still be constructed with nothing registered; the error comes from the first
    // call that needs the component.
    clsConnWrapper2 wrapper;
    EXPECT_EQ(zyltest::errorOf([&] { wrapper.lastResult(); }), zyl::err::CannotCreateObject);
    // A component of another kind.
    zyl::registerComponent(clsConnWrapper2::connectionProgId(), [] { return std::make_shared<QObject>(); });
    clsConnWrapper2 plain;
    // Creation succeeds this time, but a bare QObject has none of the connection's members, so the
    // error is another one.
    EXPECT_EQ(zyltest::errorOf([&] { plain.ConfigDetails("ServerName"); }), zyl::err::TypeMismatch);
}

}  // namespace
