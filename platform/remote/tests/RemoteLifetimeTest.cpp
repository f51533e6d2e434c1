// Re-entrancy, lifetime, single instance and creation by identifier across two programs.
#include "RemoteTestSupport.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteError.h"
#include "remote/SingleInstance.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QPointer>

namespace {

using remotetest::ServerProcess;
using zyl::CallByName;

QVariant lifetimeCall(const std::shared_ptr<QObject>& object, const char* member, QVariantList args = {}) {
    return CallByName(object.get(), QString::fromLatin1(member), args);
}

std::unique_ptr<ServerProcess> startLifetimeServer(const QString& name, QStringList more = {}) {
    auto server = std::make_unique<ServerProcess>(QStringList{QStringLiteral("--name"), name} + more);
    EXPECT_TRUE(server->waitForLine("ready")) << server->output().constData();
    return server;
}

// Calls the serving program back while it waits; a call back that calls it again.
class RemoteNestedCallee : public QObject {
    Q_OBJECT
public:
    QPointer<QObject> server;
    Q_INVOKABLE QString Reply(const QString& text) {
        return QStringLiteral("reply:") + text +
               zyl::CStr(CallByName(server.data(), QStringLiteral("Join"), QVariantList{QStringLiteral("+"), text}));
    }
};

TEST(RemoteReentrancy, AModalBoxOpenThereDoesNotStopItsAnswers) {
    const QString name = remotetest::freshBusName("modal");
    auto server = startLifetimeServer(name);
    std::shared_ptr<QObject> object = remotetest::createServed(name);
    lifetimeCall(object, "ShowBoxLater");
    ASSERT_TRUE(remotetest::waitUntil([&] { return lifetimeCall(object, "IsBusy") == QVariant(true); }));
    EXPECT_EQ(lifetimeCall(object, "Join", {QStringLiteral("while "), QStringLiteral("modal")}),
              QVariant(QStringLiteral("while modal")));
    lifetimeCall(object, "CloseBox");
    EXPECT_TRUE(remotetest::waitUntil([&] { return lifetimeCall(object, "IsBusy") == QVariant(false); }));
}

TEST(RemoteReentrancy, ACallDuringWhichTheOtherProgramCallsBackCompletes) {
    const QString name = remotetest::freshBusName("nested");
    auto server = startLifetimeServer(name);
    std::shared_ptr<QObject> object = remotetest::createServed(name);
    RemoteNestedCallee callee;
    callee.server = object.get();
    // This program -> serving program -> this program -> serving program, all on one thread each.
    EXPECT_EQ(lifetimeCall(object, "CallBack", {zyl::vbObject(&callee), QStringLiteral("x")}),
              QVariant(QStringLiteral("reply:x+x")));
}

TEST(RemoteLifetime, AClientThatEndsWithoutReleasingLetsTheServingSideRelease) {
    const QString name = remotetest::freshBusName("client");
    auto server = startLifetimeServer(name);
    std::shared_ptr<QObject> object = remotetest::createServed(name);
    EXPECT_EQ(lifetimeCall(object, "HeldObjects"), QVariant(1));

    ServerProcess client({QStringLiteral("--client"), name});
    ASSERT_TRUE(client.waitForLine("held")) << client.output().constData();
    EXPECT_EQ(lifetimeCall(object, "HeldObjects"), QVariant(2));
    client.kill();  // ends without releasing anything
    EXPECT_TRUE(remotetest::waitUntil([&] { return lifetimeCall(object, "HeldObjects") == QVariant(1); }));
}

TEST(RemoteLifetime, AServingProgramWhoseWindowClosedEndsWhenItsLastClientLetsGo) {
    const QString name = remotetest::freshBusName("window");
    auto server = startLifetimeServer(name, {QStringLiteral("--window")});
    std::shared_ptr<QObject> object = remotetest::createServed(name);
    lifetimeCall(object, "CloseWindow");
    // Still running for its client.
    EXPECT_FALSE(remotetest::waitUntil([&] { return !server->isRunning(); }, 300));
    EXPECT_EQ(lifetimeCall(object, "Join", {1, 2}), QVariant(QStringLiteral("12")));
    object.reset();
    EXPECT_TRUE(server->waitForExit());
    EXPECT_EQ(server->exitCode(), 0);
}

TEST(RemoteSingleInstance, ASecondCopyLearnsTheNameIsOwnedAndActivatesTheOwnerOnce) {
    const QString name = remotetest::freshBusName("single");
    auto first = startLifetimeServer(name);
    ServerProcess second({QStringLiteral("--name"), name});
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_TRUE(second.output().contains("already running"));

    std::shared_ptr<QObject> object = remotetest::createServed(name);
    EXPECT_EQ(lifetimeCall(object, "Activations"), QVariant(1));

    // The same piece in this program.
    zyl::SingleInstance here(name);
    EXPECT_EQ(here.claim(), zyl::SingleInstance::Outcome::AlreadyRunning);
    EXPECT_FALSE(here.isOwner());
    EXPECT_EQ(lifetimeCall(object, "Activations"), QVariant(2));
}

// The owner's bring-forward decides: a second copy ends when the window came forward, and runs
// on its own when none did.
TEST(RemoteSingleInstance, TheOwnerHearsTheActivationAndFreesTheNameWhenItGoes) {
    const QString name = remotetest::freshBusName("owner");
    int activated = 0;
    bool windowShown = true;
    {
        zyl::SingleInstance owner(name);
        QObject::connect(&owner, &zyl::SingleInstance::activated, [&] { ++activated; });
        owner.setBringForward([&] { return windowShown; });
        ASSERT_EQ(owner.claim(), zyl::SingleInstance::Outcome::Owner);
        ServerProcess second({QStringLiteral("--name"), name});
        ASSERT_TRUE(second.waitForExit());
        EXPECT_EQ(second.exitCode(), 3);
        EXPECT_EQ(activated, 1);

        windowShown = false;
        ServerProcess third({QStringLiteral("--name"), name, QStringLiteral("--max-seconds"), QStringLiteral("5")});
        // Served meanwhile: this program answers the third copy's activation.
        EXPECT_TRUE(remotetest::waitUntil([&] { return third.output().contains("ready\n"); }, 10000)) << third.output().constData();
        EXPECT_EQ(activated, 2);
        third.kill();
    }
    EXPECT_TRUE(remotetest::waitUntil([&] { return !zyl::RemoteBus::instance().nameHasOwner(name); }));
}

// Takes every call made to it: never answers, or answers the activation with the values given
// (an empty answer: a program that answers every call; a name and a flag: as a copy would).
class RemoteHolderInstance : public QDBusVirtualObject {
public:
    explicit RemoteHolderInstance(QVariantList answer, bool answers = true) : m_answer(std::move(answer)), m_answers(answers) {}
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (m_answers) {
            QDBusMessage reply = message.createReply();
            reply.setArguments(m_answer);
            connection.send(reply);
        }
        return true;
    }

private:
    QVariantList m_answer;
    bool m_answers;
};

// Another program holds the name and brings no window of ours forward: it serves no
// activation, takes the call and never answers (a copy that hangs), answers every call as a
// program that is no copy of ours, answers for another name, or answers as a copy whose window
// did not come forward (one with no window). This copy neither ends nor waits for the bus's
// time-out: it runs without the name.
TEST(RemoteSingleInstance, AHolderThatBringsNoWindowOfOursForwardLeavesThisCopyToRunWithoutTheName) {
    struct Case {
        const char* what;
        bool servesActivation;
        bool answers;
        QVariantList answer;
    };
    const QString taken = QStringLiteral("(the name asked for)");
    const Case cases[] = {
        {"serves no activation", false, false, {}},
        {"takes the call, never answers", true, false, {}},
        {"answers every call with nothing", true, true, {}},
        {"answers for another name", true, true, {QStringLiteral("zyl.Other"), true}},
        {"a copy with no window to bring forward", true, true, {taken, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = remotetest::freshBusName("silent");
        const QString connection = QStringLiteral("holder-") + name;
        QVariantList answer = c.answer;
        if (!answer.isEmpty() && answer.first() == taken) answer.first() = name;
        RemoteHolderInstance holderInstance(answer, c.answers);
        {
            QDBusConnection holder = QDBusConnection::connectToBus(remotetest::privateBusAddress(), connection);
            ASSERT_TRUE(holder.isConnected());
            ASSERT_TRUE(holder.registerService(name));
            if (c.servesActivation) {
                ASSERT_TRUE(holder.registerVirtualObject(zyl::RemoteBus::InstancePath, &holderInstance));
            }
            zyl::SingleInstance here(name);
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(here.claim(), zyl::SingleInstance::Outcome::OwnerUnreachable);
            EXPECT_LT(clock.elapsed(), 5000);
            EXPECT_FALSE(here.isOwner());
            holder.unregisterObject(zyl::RemoteBus::InstancePath);
        }
        QDBusConnection::disconnectFromBus(connection);
    }
}

TEST(RemoteSingleInstance, AProgramWithoutASessionBusRunsAloneAndSaysSo) {
    ServerProcess alone({QStringLiteral("--name"), remotetest::freshBusName("alone")},
                        QStringLiteral("unix:path=/nonexistent/zyl-test-bus"));
    ASSERT_TRUE(alone.waitForExit());
    EXPECT_EQ(alone.exitCode(), 2);
    const QByteArray output = alone.output();
    EXPECT_TRUE(output.contains("alone")) << output.constData();
    EXPECT_TRUE(output.contains("no session bus")) << output.constData();
}

TEST(RemoteCreation, TheServingProgramIsStartedWhenItsNameIsFreeAndEndsWhenReleased) {
    const QString name = remotetest::freshBusName("start");
    std::shared_ptr<QObject> object = remotetest::createServed(
        name, remotetest::serverProgram(), {QStringLiteral("--name"), name, QStringLiteral("--max-seconds"), QStringLiteral("30")});
    EXPECT_EQ(lifetimeCall(object, "Join", {QStringLiteral("started"), QStringLiteral("")}),
              QVariant(QStringLiteral("started")));
    // A second creation reaches the running program.
    std::shared_ptr<QObject> second = zyl::CreateObject(QStringLiteral("ZYLTEST.SERVED"));
    EXPECT_EQ(lifetimeCall(second, "Pid"), lifetimeCall(object, "Pid"));
    object.reset();
    second.reset();
    EXPECT_TRUE(remotetest::waitUntil([&] { return !zyl::RemoteBus::instance().nameHasOwner(name); }, 10000));
}

// A program that ends when its last client lets go, asked for again at once, each time: the
// creation reaches either that program (still holding its name, then kept running for the new
// client) or a new copy, never one that ends under the new client (462).
TEST(RemoteCreation, AProgramAskedForAgainAsItEndsServesOrLetsANewCopyServe) {
    const QString name = remotetest::freshBusName("again");
    const QStringList arguments{QStringLiteral("--name"), name, QStringLiteral("--give-up-name"), QStringLiteral("--max-seconds"),
                                QStringLiteral("60")};
    std::shared_ptr<QObject> object = remotetest::createServed(name, remotetest::serverProgram(), arguments);
    for (int round = 0; round < 8; ++round) {
        EXPECT_EQ(zyltest::errorOf([&] { lifetimeCall(object, "Pid"); }), 0) << "round " << round;
        object.reset();  // the last client lets go: the program gives up its name and ends
        if (round % 2) remotetest::waitUntil([] { return false; }, 5 * round);  // now and then a moment later
        ASSERT_EQ(zyltest::errorOf([&] { object = zyl::CreateObject(QStringLiteral("zyltest.Served")); }), 0) << "round " << round;
        EXPECT_EQ(zyltest::errorOf([&] { lifetimeCall(object, "Join", {QStringLiteral("a"), QStringLiteral("b")}); }), 0)
            << "round " << round;
    }
    object.reset();
    EXPECT_TRUE(remotetest::waitUntil([&] { return !zyl::RemoteBus::instance().nameHasOwner(name); }, 10000));
}

// Making an object shows nothing over there: a program that holds the name and does not answer
// (it hangs, or keeps the name in silence) is given up within seconds, not after the call
// time-out of five minutes.
TEST(RemoteCreation, AHolderOfTheNameThatDoesNotAnswerIsGivenUpWithinSeconds) {
    const QString name = remotetest::freshBusName("mute");
    const QString connection = QStringLiteral("holder-") + name;
    RemoteHolderInstance silent({}, false);
    {
        QDBusConnection holder = QDBusConnection::connectToBus(remotetest::privateBusAddress(), connection);
        ASSERT_TRUE(holder.isConnected());
        ASSERT_TRUE(holder.registerService(name));
        ASSERT_TRUE(holder.registerVirtualObject(zyl::RemoteBus::FactoryPath, &silent));
        zyl::RemoteComponent mute;
        mute.busName = name;
        zyl::registerRemoteComponent(QStringLiteral("zyltest.Mute"), mute);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(zyltest::errorOf([] { zyl::CreateObject(QStringLiteral("zyltest.Mute")); }), zyl::err::RemoteTimeout);
        EXPECT_LT(clock.elapsed(), zyl::RemoteAnswerTimeout + 2000);
        zyl::unregisterComponent(QStringLiteral("zyltest.Mute"));
        holder.unregisterObject(zyl::RemoteBus::FactoryPath);
    }
    QDBusConnection::disconnectFromBus(connection);
}

TEST(RemoteCreation, AProgramThatCannotServeTheClassGives429) {
    const QString name = remotetest::freshBusName("never");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(zyltest::errorOf([&] {
                  remotetest::createServed(name, remotetest::serverProgram(),
                                           {QStringLiteral("--no-name"), QStringLiteral("--max-seconds"), QStringLiteral("3")}, 500);
              }),
              zyl::err::CannotCreateObject);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(zyltest::errorOf([&] { remotetest::createServed(name, QStringLiteral("/nonexistent/zylprogram")); }),
              zyl::err::CannotCreateObject);
    EXPECT_EQ(zyltest::errorOf([&] { remotetest::createServed(name); }), zyl::err::CannotCreateObject)
        << "no program to start";

    // A running program that does not serve the identifier.
    const QString running = remotetest::freshBusName("other");
    auto server = startLifetimeServer(running);
    zyl::registerRemoteComponent(QStringLiteral("zyltest.Other"), zyl::RemoteComponent{running, {}, {}, 1000});
    EXPECT_EQ(zyltest::errorOf([] { zyl::CreateObject(QStringLiteral("zyltest.Other")); }), zyl::err::CannotCreateObject);
    zyl::unregisterComponent(QStringLiteral("zyltest.Other"));
}

}  // namespace

#include "RemoteLifetimeTest.moc"
