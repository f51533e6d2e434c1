// The request wrapper over the request builder.
#include "clsRequestWrapper.h"

#include "zylrequest.h"

#include "Automation.h"
#include "IRequest.h"
#include "VbError.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// A builder that fails, to see its errors reach the caller unchanged.
class FailingBuilder : public QObject, public IclsRequest {
    Q_OBJECT
    Q_INTERFACES(IclsRequest)
public:
    // The overrides that promise a bool or a QString need no return statement, because fail is
    // declared noreturn and ends each call by raising.
    bool setuserparams(const QString&) override { fail(); }
    bool setparams(const QString&) override { fail(); }
    bool setobjects(const QString&) override { fail(); }
    void setrequestfile(const QString&) override { fail(); }
    QString buildrequest(const QString&) override { fail(); }
    void InitResFile(const QString&) override { fail(); }

private:
    [[noreturn]] static void fail() {
        // The number does not fit a positive qint32, so the cast turns 0x80040123 into
        // -2147221213. The check in the test uses the same cast and so compares equal.
        zyl::vbRaise(qint32(0x80040123u), QStringLiteral("builder out of order"), QStringLiteral("zylrequest"));
    }
};

}  // namespace

// One wrapper builds two requests in a row, which shows what a build keeps and what it uses up.
TEST(clsRequestWrapper, BuildsTheRequestWithBothFragments) {
    registerZylRequestComponent();
    clsRequestWrapper wrapper;
    EXPECT_TRUE(wrapper.setparams(QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>")));
    EXPECT_TRUE(wrapper.setobjects(QStringLiteral("<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT></OBJECTS>")));
    // OBJECTS comes out before PARAMS although it was set after it, so the order of the setter
    // calls does not decide the layout. ConnectInfo stays empty because no user parameters were
    // set yet.
    EXPECT_EQ(wrapper.buildrequest(QStringLiteral("SelkoQuery")).toStdString(),
              "<Request><ConnectInfo></ConnectInfo><Method><Name>SelkoQuery</Name><MethodID>1</MethodID>"
              "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT></OBJECTS>"
              "<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS></Method></Request>");
    wrapper.setrequestfile(QStringLiteral("/tmp/request.xml"));
    wrapper.InitResFile(QStringLiteral("/tmp/zylres.xml"));
    EXPECT_TRUE(wrapper.setuserparams(QStringLiteral("<ConnectInfo><SITE_ID>1</SITE_ID></ConnectInfo>")));
    // The second build counts MethodID on to 2 and carries neither OBJECTS nor PARAMS: both
    // fragments served the first request only and must be set again for each request that needs
    // them.
    EXPECT_EQ(wrapper.buildrequest(QStringLiteral("GetTaskCount")).toStdString(),
              "<Request><ConnectInfo><SITE_ID>1</SITE_ID></ConnectInfo><Method><Name>GetTaskCount</Name>"
              "<MethodID>2</MethodID></Method></Request>");
}

TEST(clsRequestWrapper, ErrorsOfTheBuilderReachTheCallerUnchanged) {
    zyl::registerComponent(QStringLiteral("zylrequest.IclsRequest"), [] { return std::make_shared<FailingBuilder>(); });
    clsRequestWrapper wrapper;
    // Each call sits in its own function object, so the loop can catch its error separately and go
    // on to the next one.
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { wrapper.setparams(QStringLiteral("<PARAMS/>")); },
             [&] { wrapper.buildrequest(QStringLiteral("SelkoQuery")); },
             [&] { wrapper.InitResFile(QString()); },
         }) {
        try {
            call();
            // ADD_FAILURE lets the test run on, where a fatal check would return and skip the
            // registration at the end.
            ADD_FAILURE() << "no error";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), qint32(0x80040123u));
            EXPECT_EQ(e.description(), "builder out of order");
            EXPECT_EQ(e.source(), "zylrequest");
        }
    }
    // The registration outlives the test, so the real builder has to replace the failing one
    // before another test runs.
    registerZylRequestComponent();
}

TEST(clsRequestWrapper, CreatingItWithoutTheBuilderFailsAsCreateObjectDoes) {
    zyl::unregisterComponent(QStringLiteral("zylrequest.IclsRequest"));
    try {
        // The builder is created in the constructor, so the declaration itself must stand inside
        // the try block.
        clsRequestWrapper wrapper;
        ADD_FAILURE() << "created without a builder";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::CannotCreateObject);
    }
    registerZylRequestComponent();
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture anything, hence the list
// outside the test.
QStringList g_coreWarnings;
void collectCoreWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && context.category && qstrcmp(context.category, "zyl.core") == 0) g_coreWarnings << text;
}
}  // namespace

TEST(clsRequestWrapper, AMissingConnectionComponentIsLoggedOncePerProcess) {
    registerZylRequestComponent();
    zyl::unregisterComponent(clsRequestWrapper::connectionProgId());
    ASSERT_FALSE(zyl::componentAvailable(clsRequestWrapper::connectionProgId()));
    // The mark that the report was made lasts for the whole process, and a wrapper in an earlier
    // test may already have set it. Without the reset the count below could be 0.
    clsRequestWrapper::resetMissingConnectionReport();
    g_coreWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectCoreWarnings);
    // Three wrappers with one build each must still leave a single warning.
    for (int i = 0; i < 3; ++i) {
        clsRequestWrapper wrapper;
        wrapper.buildrequest(QStringLiteral("GetTaskCount"));
    }
    // The handler goes back before the checks, because a failing ASSERT returns at once and would
    // leave the collecting handler installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_coreWarnings.size(), 1) << g_coreWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(g_coreWarnings.first().contains(QStringLiteral("\"zylconn2.IConnect\"")));
    EXPECT_TRUE(g_coreWarnings.first().contains(QStringLiteral("empty ConnectInfo")));
}

#include "clsRequestWrapperTest.moc"
