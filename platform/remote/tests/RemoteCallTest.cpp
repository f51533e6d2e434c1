// Calls, values, objects, errors and events between this test program and the serving
// program (server/RemoteTestServer.cpp), on the test program's private bus.
#include "RemoteTestSupport.h"
#include "ObjectAs.h"

#include "Dispatch.h"
#include "Variant.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteCodec.h"
#include "remote/RemoteError.h"
#include "remote/RemoteObject.h"

#include "TestSupport.h"

#include "ICommWrapper.h"
#include "IHostServices.h"
#include "IRequest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace {

using remotetest::ServerProcess;
using zyl::CallByName;

// A serving program with one object created by this test program.
class RemoteServed : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the bodies may use `object`
    // without checking it. The fresh bus name keeps the serving program of one test apart from
    // that of another.
    void SetUp() override {
        ASSERT_FALSE(remotetest::privateBusAddress().isEmpty()) << "no private bus";
        name = remotetest::freshBusName("calls");
        server = std::make_unique<ServerProcess>(QStringList{QStringLiteral("--name"), name});
        // The object is asked for only after the program has printed "ready"; when that line does
        // not come, what the program did print goes into the failure message.
        ASSERT_TRUE(server->waitForLine("ready")) << server->output().constData();
        object = remotetest::createServed(name);
        ASSERT_TRUE(object);
    }
    void TearDown() override {
        // The proxy is let go while its program still runs, so that its reference can still be
        // given back. A test that has already reset `object` passes through here unharmed, since
        // resetting an empty pointer does nothing.
        object.reset();
        server.reset();
    }
    // `args` is a copy, so what a member changes in its by-reference arguments is lost here. A
    // test that looks at those changes calls CallByName with a list of its own.
    QVariant call(const QString& member, QVariantList args = {}) { return CallByName(object.get(), member, args); }

    QString name;
    std::unique_ptr<ServerProcess> server;
    std::shared_ptr<QObject> object;
};

// An object of this program that the serving program calls back.
class RemoteCallee : public QObject {
    Q_OBJECT
public:
    // Null when not set, and null again once the object it points to is destroyed; Reply then
    // leaves out its nested call.
    QPointer<QObject> server;
    // With `server` set, Reply("x") calls Join("+", "x") there and answers "reply:x+x"; without it
    // the answer is "reply:x". The nested call goes out while the other program is itself waiting,
    // so it is answered only if waiting does not block incoming calls.
    Q_INVOKABLE QString Reply(const QString& text) {
        // While the serving program waits for this answer, this program calls it once more.
        const QString tail = server ? zyl::CStr(CallByName(server.data(), QStringLiteral("Join"),
                                                           QVariantList{QStringLiteral("+"), text}))
                                    : QString();
        return QStringLiteral("reply:") + text + tail;
    }
};

using RemoteCalls = RemoteServed;

TEST_F(RemoteCalls, MembersAndPropertiesAreFoundInAnyCaseAndOptionalArgumentsMayBeOmitted) {
    EXPECT_EQ(call(QStringLiteral("greet"), {QStringLiteral("Ann")}), QVariant(QStringLiteral("Hello Ann")));
    EXPECT_EQ(call(QStringLiteral("GREET"), {QStringLiteral("Bob"), QStringLiteral("Hi")}),
              QVariant(QStringLiteral("Hi Bob")));
    // Missing in the place of the second argument counts as leaving it out: the greeting falls
    // back to "Hello", as in the first call, and is not taken from the value passed.
    EXPECT_EQ(call(QStringLiteral("Greet"), {QStringLiteral("Cy"), zyl::vbMissing()}),
              QVariant(QStringLiteral("Hello Cy")));
    zyl::SetProperty(object.get(), QStringLiteral("caption"), QStringLiteral("Tasks"));
    EXPECT_EQ(zyl::GetProperty(object.get(), QStringLiteral("CAPTION")), QVariant(QStringLiteral("Tasks")));
    // The whole number 1 is converted to the text that Join takes, hence "a1".
    EXPECT_EQ(call(QStringLiteral("Join"), {QStringLiteral("a"), 1}), QVariant(QStringLiteral("a1")));
}

TEST_F(RemoteCalls, ByReferenceArgumentsComeBackChanged) {
    // A named list, because the changed argument is written back into the very list that was
    // passed.
    QVariantList text{QStringLiteral("engineering order")};
    CallByName(object.get(), QStringLiteral("upper"), text);
    EXPECT_EQ(text.first(), QVariant(QStringLiteral("ENGINEERING ORDER")));

    zyl::VbArray matrix = zyl::VbArray::make2(1, 3, 0, 1);
    // The elements become 10, 11, 20, 21, 30 and 31. No two are equal, so swapped or shifted
    // indexes would show in the value read back below.
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j) matrix.at(i, j) = i * 10 + j;
    QVariantList args{zyl::vbArray(matrix)};
    CallByName(object.get(), QStringLiteral("DoubleAll"), args);
    ASSERT_TRUE(zyl::IsArray(args.first()));
    const zyl::VbArray doubled = zyl::toArray(args.first());
    // The two dimensions start at different lower bounds, 1 and 0, so bounds that were reset to a
    // common start or exchanged on the way would be noticed.
    EXPECT_EQ(doubled.lbound(1), 1);
    EXPECT_EQ(doubled.ubound(1), 3);
    EXPECT_EQ(doubled.lbound(2), 0);
    EXPECT_EQ(doubled.ubound(2), 1);
    // Element (3, 1) was 3 * 10 + 1 = 31 before the call and is 62 after it.
    EXPECT_EQ(doubled.at(3, 1), QVariant(62.0));

    // An argument passed by value stays the caller's own.
    QVariantList byValue{QStringLiteral("a"), QStringLiteral("b")};
    CallByName(object.get(), QStringLiteral("Join"), byValue);
    EXPECT_EQ(byValue, (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(RemoteCalls, ValuesKeepTheirKindBothWays) {
    const QDateTime when(QDate(2024, 3, 15), QTime(16, 45, 30), Qt::LocalTime);
    const struct {
        const char* name;
        QVariant value;
        // What the serving program's Kind member says it received: the kind, and for some values
        // the content as well. An array without elements shows as 0 To -1, its upper bound below
        // its lower one.
        const char* kindThere;
    } cases[] = {
        {"Empty", QVariant(), "Empty"},
        {"empty text", QStringLiteral(""), "QString:"},
        {"Null", zyl::vbNull(), "Null"},
        {"Missing", zyl::vbMissing(), "Missing"},
        {"Nothing", zyl::vbNothing(), "Nothing"},
        {"array 1 To 3, 0 To 1", zyl::vbArray(zyl::VbArray::make2(1, 3, 0, 1)), "Array(1 To 3, 0 To 1)"},
        {"array without elements", zyl::vbArray(zyl::VbArray()), "Array(0 To -1)"},
        {"date with time", QVariant(when), "QDateTime:2024-03-15T16:45:30.000"},
        {"Integer", QVariant::fromValue(qint16(7)), "short:7"},
        {"Boolean", QVariant(true), "bool:true"},
    };
    // Each value is checked at both ends. Echo alone would not notice a kind that changes on the
    // way out and changes back on the way home; Kind shows what really arrived there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(QStringLiteral("Kind"), {c.value}).toString(), QString::fromLatin1(c.kindThere));
        const QVariant back = call(QStringLiteral("Echo"), {c.value});
        // Compared apart from the value, because QVariant's equality converts between number
        // types: a qint16 7 equals an int 7, so a lost Integer kind would slip through the next
        // check.
        EXPECT_EQ(back.metaType(), c.value.metaType());
        EXPECT_TRUE(back == c.value);
    }
    const QVariant picture = call(QStringLiteral("Picture"));
    // The picture is read back as a QPixmap only in a program with a QGuiApplication, so this test
    // needs one; without it the kind would be QImage.
    ASSERT_EQ(picture.metaType(), QMetaType::fromType<QPixmap>());
    EXPECT_EQ(picture.value<QPixmap>().size(), QSize(4, 3));
}

using RemoteObjects = RemoteServed;

TEST_F(RemoteObjects, ReturnedObjectsAndTheirReturnedObjectsCanBeCalled) {
    const QVariant child = call(QStringLiteral("Child"));
    ASSERT_TRUE(qobject_cast<zyl::RemoteObject*>(zyl::toObject(child)));
    // Asked for a second time, the same remote object must resolve to the proxy that already
    // exists. Comparing pointers therefore works as a test of identity between remote objects.
    EXPECT_EQ(zyl::toObject(call(QStringLiteral("child"))), zyl::toObject(child)) << "one proxy per object";
    // The child is itself a proxy, so this call starts from a reference that came back as a
    // result, and the object it returns is called in turn.
    const QVariant grandChild = CallByName(child, QStringLiteral("Child"));
    EXPECT_EQ(CallByName(grandChild, QStringLiteral("Join"), QVariantList{QStringLiteral("x"), QStringLiteral("y")}),
              QVariant(QStringLiteral("xy")));

    // References inside an array are resolved like a single returned one: element 1 is the proxy
    // obtained above, and Nothing stays Nothing next to it.
    const zyl::VbArray objects = zyl::toArray(call(QStringLiteral("Objects")));
    EXPECT_EQ(zyl::toObject(objects.at(1)), zyl::toObject(child));
    EXPECT_TRUE(zyl::IsNothing(objects.at(2)));
}

// Another program's object is obtained as one of our interfaces through its typed proxy: the
// members travel by their names as before, by-reference arguments come back, and a member the
// object lacks is the far side's 438, unchanged.
TEST_F(RemoteObjects, AnObjectOfAnotherProgramIsCalledThroughTheInterfaceItIsObtainedAs) {
    IclsRequest* request = zyl::objectAs<IclsRequest>(object.get(), QStringLiteral("the served builder"));
    ASSERT_TRUE(request);
    EXPECT_EQ(zyl::objectAs<IclsRequest>(object.get()), request) << "one typed proxy per object and interface";
    // The parameters stay with the served object between the two calls: the text handed over here
    // reappears inside the request that buildrequest returns.
    EXPECT_TRUE(request->setparams(QStringLiteral("<PARAMS/>")));
    EXPECT_EQ(request->buildrequest(QStringLiteral("SelkoQuery")),
              QStringLiteral("<Request Name=\"SelkoQuery\"><PARAMS/></Request>"));
    EXPECT_EQ(zyltest::raisedError([&] { request->InitResFile(QStringLiteral("x.res")); }).number(),
              zyl::err::MemberNotSupported);

    IclsCommWrapper* comm = zyl::objectAs<IclsCommWrapper>(object.get());
    // Both variables are by-reference arguments of SendRequest, filled from the argument list that
    // comes back with the answer.
    QString code;
    QVariant messages;
    EXPECT_EQ(comm->SendRequest(QStringLiteral("<Request/>"), code, messages), QStringLiteral("<Response/>"));
    EXPECT_EQ(code, QStringLiteral("WARNING"));
    // "<Request/>" has 10 characters, so this text also proves that the request reached the other
    // side whole.
    EXPECT_EQ(messages, QVariant(QStringLiteral("sent 10 characters")));
    // Each interface keeps its own proxy, found again by the interface it was made for.
    EXPECT_NE(dynamic_cast<QObject*>(comm), dynamic_cast<QObject*>(request));
    EXPECT_EQ(zyl::objectAs<IclsRequest>(object.get()), request);
    EXPECT_EQ(zyl::objectAs<IclsCommWrapper>(object.get()), comm);
}

// Another program's Host is read through the host contract: its members travel by their names,
// the objects it hands out arrive as that program's objects and are obtained as their own
// interfaces in turn, and a member the Host lacks is the far side's 438.
TEST_F(RemoteObjects, AnotherProgramsHostIsReadThroughTheHostContract) {
    // The host hands out its builder as a plain object, a proxy here; it has to be obtained as
    // IclsRequest before the interface's members can be called on it.
    QObject* builder = zyl::hostRequest(object.get());
    ASSERT_TRUE(builder);
    IclsRequest* request = zyl::objectAs<IclsRequest>(builder, QStringLiteral("the served host's builder"));
    EXPECT_TRUE(request->setparams(QStringLiteral("<PARAMS/>")));
    EXPECT_EQ(request->buildrequest(QStringLiteral("SelkoQuery")),
              QStringLiteral("<Request Name=\"SelkoQuery\"><PARAMS/></Request>"));
    EXPECT_EQ(zyl::hostUserName(object.get()), QStringLiteral("anna"));
    EXPECT_EQ(zyl::hostUserType(object.get()), QStringLiteral("MANAGER"));
    EXPECT_EQ(zyltest::raisedError([&] { zyl::hostSharedRes(object.get()); }).number(), zyl::err::MemberNotSupported);
    // Without a host there is nothing to send a call to, so the error is the one for an object
    // variable that is not set, not one of the errors of a remote call.
    EXPECT_EQ(zyltest::raisedError([] { zyl::hostRequest(static_cast<QObject*>(nullptr)); }).number(),
              zyl::err::ObjectVariableNotSet);
}

TEST_F(RemoteObjects, AnObjectPassedInIsCalledBackAndAProxyHandedBackIsTheOriginal) {
    RemoteCallee callee;
    // The calls are nested: this program waits for the answer to CallBack while the other one
    // calls Reply here, so the wait has to serve incoming calls or both sides would hang. `callee`
    // lives on the stack and must outlast the call.
    EXPECT_EQ(call(QStringLiteral("CallBack"), {zyl::vbObject(&callee), QStringLiteral("x")}),
              QVariant(QStringLiteral("reply:x")));

    const QVariant child = call(QStringLiteral("Child"));
    // The child's reference names an object the receiver owns, so it must arrive there as the
    // original and not as a proxy of a proxy. The next line passes the parent, which shows that
    // the member does not say yes to just any object of its program.
    EXPECT_EQ(call(QStringLiteral("IsMyChild"), {child}), QVariant(true));
    EXPECT_EQ(call(QStringLiteral("IsMyChild"), {zyl::vbObject(object.get())}), QVariant(false));
}

TEST_F(RemoteObjects, AReleasedProxyNamesNothingAndTheServingSideLetsGo) {
    // The one object held at the start is the fixture's own; fetching the child makes it two, and
    // releasing the child must bring the count back to one.
    EXPECT_EQ(call(QStringLiteral("HeldObjects")), QVariant(1));
    // A QPointer, so that the last check can see the proxy's deletion without touching freed
    // memory.
    QPointer<QObject> child = zyl::toObject(call(QStringLiteral("Child")));
    EXPECT_EQ(call(QStringLiteral("HeldObjects")), QVariant(2));
    auto* proxy = qobject_cast<zyl::RemoteObject*>(child.data());
    ASSERT_TRUE(proxy);
    proxy->release();
    // The proxy still exists here, because release() leaves its deletion to the event loop. A call
    // made in between gives a proper error.
    EXPECT_EQ(zyltest::errorOf([&] { CallByName(proxy, QStringLiteral("Join")); }), zyl::err::RemoteDisconnected);
    // Polled, because the test does not count on the serving side having let go by the time
    // release() returns.
    EXPECT_TRUE(remotetest::waitUntil([&] { return call(QStringLiteral("HeldObjects")) == QVariant(1); }));
    EXPECT_TRUE(remotetest::waitUntil([&] { return child.isNull(); })) << "the proxy is deleted";
}

using RemoteErrors = RemoteServed;

TEST_F(RemoteErrors, AnErrorRaisedThereArrivesAsTheSameVbError) {
    try {
        // 0x800403E8 is 0x80040000 plus 1000 and does not fit a positive int; the cast makes it
        // the negative number -2147220504, the signed form in which VbError carries it.
        call(QStringLiteral("Fail"), {int(0x800403E8u), QStringLiteral("The workspace is locked."),
                                      QStringLiteral("zylsp.ctlWorkspace")});
        // Reached only when the call returns normally. An exception of another type is not caught
        // below and fails the test too.
        FAIL() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::UserError);
        EXPECT_EQ(e.description(), QStringLiteral("The workspace is locked."));
        EXPECT_EQ(e.source(), QStringLiteral("zylsp.ctlWorkspace"));
    }
    EXPECT_EQ(zyltest::errorOf([&] { call(QStringLiteral("NoSuchMember")); }), zyl::err::MemberNotSupported);
    EXPECT_EQ(zyltest::errorOf([&] { zyl::GetProperty(object.get(), QStringLiteral("NoSuchProperty")); }),
              zyl::err::MemberNotSupported);
    // Join takes two arguments; a third is refused and not silently dropped.
    EXPECT_EQ(zyltest::errorOf([&] { call(QStringLiteral("Join"), {1, 2, 3}); }), zyl::err::WrongNumberOfArguments);
    // Every QObject has this slot. If it could be called by name, a caller could delete the served
    // object under the program that owns it.
    EXPECT_EQ(zyltest::errorOf([&] { call(QStringLiteral("deleteLater")); }), zyl::err::MemberNotSupported)
        << "Qt's own slots are not members";
}

TEST_F(RemoteErrors, AServingProgramKilledDuringACallGivesAClearErrorAtOnce) {
    // The timer fires in this thread, so the kill happens only if the waiting call keeps running
    // the event loop. It comes 300 ms into a Hang of 60 seconds.
    QTimer::singleShot(300, [this] { server->kill(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(zyltest::errorOf([&] { call(QStringLiteral("Hang"), {60000}); }), zyl::err::RemoteServerUnavailable);
    // The limit of 10 seconds lies far below the 60 of the Hang, so the error must come from the
    // program's end and not from the member finishing. It is generous to allow for a slow machine.
    EXPECT_LT(clock.elapsed(), 10000);
    // The proxy stays unusable once its program has gone: a later call gives the same error again.
    EXPECT_EQ(zyltest::errorOf([&] { call(QStringLiteral("Join"), {1, 2}); }), zyl::err::RemoteServerUnavailable);
}

TEST_F(RemoteErrors, ACallThatIsNotAnsweredInTimeGivesTheTimeOutError) {
    auto* proxy = qobject_cast<zyl::RemoteObject*>(object.get());
    ASSERT_TRUE(proxy);
    // The Hang lasts ten times as long as this time-out, so the time-out passes first even on a
    // slow machine.
    proxy->setTimeout(300);
    EXPECT_EQ(zyltest::errorOf([&] { call(QStringLiteral("Hang"), {3000}); }), zyl::err::RemoteTimeout);
    // 0 is no time-out of zero: it returns the proxy to the bus's common setting, as the next line
    // checks.
    proxy->setTimeout(0);
    EXPECT_EQ(proxy->timeout(), zyl::RemoteBus::instance().callTimeout());
    // The calls of a member that answers at once, for as long as the scope lives.
    {
        zyl::RemoteTimeoutScope quick(object.get(), 300);
        EXPECT_EQ(proxy->timeout(), 300);
        EXPECT_EQ(zyltest::errorOf([&] { call(QStringLiteral("Hang"), {3000}); }), zyl::err::RemoteTimeout);
    }
    // The scope puts back what it found, here the 0 set above, so the common time-out applies
    // again.
    EXPECT_EQ(proxy->timeout(), zyl::RemoteBus::instance().callTimeout());
}

// A call sent without waiting returns before the serving program answers; its answer or its
// error arrives later through the event loop, and nothing arrives once the proxy is let go.
TEST_F(RemoteErrors, ACallSentWithoutWaitingAnswersLaterWithItsResultOrItsError) {
    auto* proxy = qobject_cast<zyl::RemoteObject*>(object.get());
    ASSERT_TRUE(proxy);
    // Turns this program's event loop until the condition holds or 15 seconds have passed; without
    // that no answer could be delivered. The condition is tested once more at the end, so one that
    // became true in the last round still counts.
    const auto waitFor = [](const std::function<bool()>& condition) {
        QElapsedTimer waited;
        waited.start();
        while (!condition() && waited.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    };
    // Hang answers with the number it was given, hence the result 400. A time-out of 0 means the
    // common one; in the last case 300 ms pass long before the 3000 of the Hang.
    const struct {
        const char* name;
        const char* member;
        QVariantList args;
        int timeout;
        QVariant result;    // expected when answered
        qint32 error;       // expected when failed (0: answered)
    } cases[] = {
        {"answered", "Hang", {400}, 0, 400, 0},
        {"raised there", "Fail", {5, QStringLiteral("no"), QStringLiteral("there")}, 0, {}, 5},
        {"not answered in time", "Hang", {3000}, 300, {}, zyl::err::RemoteTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy->setTimeout(c.timeout);
        // Both callbacks hold references to these locals, which is why the round waits for `done`
        // before it leaves them.
        bool done = false;
        QVariant result;
        qint32 error = 0;
        QElapsedTimer clock;
        clock.start();
        zyl::callWithoutWaiting(
            object.get(), QString::fromLatin1(c.member), c.args,
            [&](const QVariant& value) {
                done = true;
                result = value;
            },
            [&](const zyl::VbError& e) {
                done = true;
                error = e.number();
            });
        EXPECT_FALSE(done) << "the call returned before its answer";
        // 250 ms is less than both the 400 ms Hang and the 300 ms time-out, so a call that waited
        // in either of those cases would break this limit.
        EXPECT_LT(clock.elapsed(), 250);
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(error, c.error);
        // After an error `result` was never set, so there is nothing to compare.
        if (!c.error) {
            EXPECT_EQ(result, c.result);
        }
    }
    proxy->setTimeout(0);

    // The proxy let go before the answer: neither runs. The other object is made first, so
    // that the proxy goes at once after the call, whatever a new object costs the machine.
    std::shared_ptr<QObject> other = remotetest::createServed(name);
    ASSERT_TRUE(other);
    bool heard = false;
    zyl::callWithoutWaiting(object.get(), QStringLiteral("Hang"), {200}, [&](const QVariant&) { heard = true; },
                            [&](const zyl::VbError&) { heard = true; });
    // The test holds the last shared_ptr, so the proxy ends here and the plain pointer `proxy`
    // must not be used from now on.
    object.reset();
    // A later call on another object of the program answers after the first one would have.
    bool second = false;
    // No error callback is given: should this call fail, `second` stays false and the wait below
    // runs out after 15 seconds.
    zyl::callWithoutWaiting(other.get(), QStringLiteral("Hang"), {400}, [&](const QVariant&) { second = true; });
    ASSERT_TRUE(waitFor([&] { return second; }));
    // Meaningful only at this point: the first answer was due after 200 ms, and the event loop has
    // turned until the one of 400 ms was in, so it had every chance to be heard.
    EXPECT_FALSE(heard);

    // A local object is called at once.
    QObject local;
    qint32 raised = 0;
    // The event loop does not run between this call and the check, so the error must have been
    // handed over before the call returned.
    zyl::callWithoutWaiting(&local, QStringLiteral("NoSuchMember"), {}, {}, [&](const zyl::VbError& e) { raised = e.number(); });
    EXPECT_EQ(raised, 438);
}

// Records the reference a reply holds instead of making a proxy of it.
class RemoteRawContext : public zyl::RemoteCodec::ObjectContext {
public:
    // Empty, because this context is used for decoding alone and no object is sent through it.
    void exportObject(QObject*, QString*, QString*) override {}
    // Keeps the two parts of the reference and makes no object. Null is enough, since the test
    // throws the decoded values away and reads just the texts stored here.
    QObject* importObject(const QString& s, const QString& p) override {
        service = s;
        path = p;
        return nullptr;
    }
    QString service, path;
};

TEST_F(RemoteErrors, BadInputGivesTheCallerAClearErrorAndTheServingProgramGoesOn) {
    // A second connection of this program, speaking on the bus by hand.
    QDBusConnection raw = QDBusConnection::connectToBus(remotetest::privateBusAddress(), QStringLiteral("raw"));
    ASSERT_TRUE(raw.isConnected());
    QDBusMessage create = QDBusMessage::createMethodCall(name, zyl::RemoteBus::FactoryPath,
                                                         zyl::RemoteBus::FactoryInterface, QStringLiteral("CreateInstance"));
    create << QStringLiteral("zyltest.Served");
    const QDBusMessage created = raw.call(create);
    // The reference is read from the first argument of this reply, so the test stops here when the
    // factory answered with an error.
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    RemoteRawContext reference;
    // Called for its side effect: decoding makes the context store the service and path of the new
    // object, which the calls below are sent to.
    zyl::RemoteCodec::decode(created.arguments().value(0).toByteArray(), &reference);
    ASSERT_TRUE(reference.path.startsWith(zyl::RemoteBus::ObjectPathPrefix));

    // The path is a parameter of its own so that wrong paths can be tried against the right
    // program. Failures come back as error messages and are not thrown, because no proxy stands in
    // between.
    auto send = [&](const QString& path, const QString& member, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(reference.service, path, zyl::RemoteBus::AutomationInterface, member);
        m.setArguments(args);
        return raw.call(m);
    };
    // The number travels as the second argument of an error with the bus's own error name. Any
    // other reply gives 0, which none of the expected numbers equals.
    auto errorNumber = [](const QDBusMessage& reply) {
        return reply.errorName() == zyl::RemoteBus::ErrorName ? reply.arguments().value(1).toInt() : 0;
    };
    // A well-formed encoding of three values, so whatever goes wrong with it below is not the
    // fault of its bytes.
    const QByteArray join3 = zyl::RemoteCodec::encode({1, 2, 3}, nullptr);
    EXPECT_EQ(errorNumber(send(reference.path, QStringLiteral("Call"), {QStringLiteral("Join"), QByteArray("\1garbage")})),
              zyl::err::RemoteBadData);
    // Leaving out the encoded arguments altogether is reported like a malformed encoding, not
    // taken as a call without arguments.
    EXPECT_EQ(errorNumber(send(reference.path, QStringLiteral("Call"), {QStringLiteral("Join")})), zyl::err::RemoteBadData);
    // The bytes decode properly this time, so the call gets as far as the member, and the error is
    // about Join's two arguments.
    EXPECT_EQ(errorNumber(send(reference.path, QStringLiteral("Call"), {QStringLiteral("Join"), join3})),
              zyl::err::WrongNumberOfArguments);
    // No object answers at this path, so the reply is the standard D-Bus error and carries no
    // number; that is why its name is compared instead.
    EXPECT_EQ(send(QStringLiteral("/zyl/o/999999"), QStringLiteral("Call"), {QStringLiteral("Join"), join3}).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    // An object handed to the test's own connection is not reachable from this one.
    auto* proxy = qobject_cast<zyl::RemoteObject*>(object.get());
    // The path is a real one and works for the connection that received it, yet for this
    // connection it must look exactly like a path that names nothing.
    EXPECT_EQ(send(proxy->path(), QStringLiteral("Call"), {QStringLiteral("Join"), join3}).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    QDBusConnection::disconnectFromBus(QStringLiteral("raw"));

    // Asked through the fixture's own proxy, after all the bad calls: the same serving program
    // must still be running and answering.
    EXPECT_EQ(call(QStringLiteral("Join"), {QStringLiteral("still"), QStringLiteral(" here")}),
              QVariant(QStringLiteral("still here")));
}

using RemoteEvents = RemoteServed;

TEST_F(RemoteEvents, AnEventRaisedThereArrivesAtTheProxyWithItsNameAndValues) {
    auto* proxy = qobject_cast<zyl::RemoteObject*>(object.get());
    ASSERT_TRUE(proxy);
    QList<QPair<QString, QVariantList>> events;
    QObject::connect(proxy, &zyl::RemoteObject::Event,
                     [&](const QString& event, const QVariantList& values) { events.append({event, values}); });
    call(QStringLiteral("Raise"), {QStringLiteral("refreshed"), 47});
    // The event arrives on its own and not as part of the answer to Raise, so it may still be on
    // its way when the call returns.
    ASSERT_TRUE(remotetest::waitUntil([&] { return !events.isEmpty(); }));
    // The name is that of the event raised there, not of the member Raise that caused it.
    EXPECT_EQ(events.first().first, QStringLiteral("Happened"));
    EXPECT_EQ(events.first().second, (QVariantList{QStringLiteral("refreshed"), 47}));
}

}  // namespace

#include "RemoteCallTest.moc"
