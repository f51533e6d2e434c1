// clsCommWrapperAsync: the core wrapper's synchronous members and the asynchronous send,
// created from the plugin by identifier and as the library's class, over real HTTP.
#include "clsCommWrapperAsync.h"

#include "SimpleLinksTestSupport.h"

#include "LoopbackHttpServer.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>

#include <gtest/gtest.h>

using simplelinkstest::host;
using simplelinkstest::runUntil;

namespace {

// Filled by position in record(), so the fields must stay in the order of the signal's arguments.
// The two leading integers share a type, so swapping them would still compile.
struct CommAsyncAnswer {
    qint32 id;
    qint32 hr;
    QString errors;
    QString response;
};

// Collects RequestResult of any object that raises it (connected by signature).
class CommAsyncRecorder : public QObject {
    Q_OBJECT
public:
    explicit CommAsyncRecorder(QObject* source) {
        // The source is only known as a QObject, so the signal is looked up by its text at run
        // time. A signature that doesn't match compiles and merely connects nothing, which leaves
        // answers empty and makes the waiting tests fail.
        connect(source, SIGNAL(RequestResult(qint32, qint32, QString, QString)), this,
                SLOT(record(qint32, qint32, QString, QString)));
    }
    std::vector<CommAsyncAnswer> answers;
public slots:
    void record(qint32 id, qint32 hr, const QString& errors, const QString& response) {
        answers.push_back({id, hr, errors, response});
    }
};

// A loopback server that the never-initialised components of the test send to.
class CommDefaultsScope {
public:
    // The server must outlive this object. Declare the scope after the server, so that it is
    // destroyed first and the host's defaults stop naming the server before it goes away.
    explicit CommDefaultsScope(const zyltest::LoopbackHttpServer& server) {
        host().setCommDefaults(server.host(), server.port(), 5000);
    }
    ~CommDefaultsScope() { host().restoreCommDefaults(); }
};

const char* const kCommAsyncQuery =
    "<Request><Method>Nothing</Method></Request>";

}  // namespace

// Created by its identifier and never initialised: two sends reach the host's server, and
// two answers come back in order, each with its own id, after the sends returned.
TEST(CommWrapperAsync, TwoSendsWithoutInitGiveTwoAnswersInOrder) {
    std::shared_ptr<QObject> wrapper = zyl::CreateObject(QStringLiteral("zylsimplelinks.clsCommWrapperAsync"));
    CommAsyncRecorder recorder(wrapper.get());
    // Called by name on a plain QObject, as a late-bound caller would. True only says that the
    // send was accepted; the outcome comes later through RequestResult.
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(wrapper.get(), QStringLiteral("SendAsyncRequest"),
                                           QVariantList{QString::fromLatin1(kCommAsyncQuery)})));
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(wrapper.get(), QStringLiteral("SendAsyncRequest"),
                                           QVariantList{QString::fromLatin1(kCommAsyncQuery)})));
    // Must stay ahead of runUntil: an answer raised within either send would already be in the
    // list here.
    EXPECT_TRUE(recorder.answers.empty()) << "an answer came inside the send";
    // Fatal on failure, because the lines below index the first two answers.
    ASSERT_TRUE(runUntil([&] { return recorder.answers.size() >= 2; }));
    // Checks order and numbering together: if the first answer carries id 7, the second must carry
    // 8.
    EXPECT_EQ(recorder.answers[1].id, recorder.answers[0].id + 1);
    for (const CommAsyncAnswer& answer : recorder.answers) {
        EXPECT_EQ(answer.errors, "");
        EXPECT_EQ(answer.hr, 0);
        EXPECT_TRUE(answer.response.contains(QStringLiteral("<Response"))) << answer.response.toStdString();
    }
}

TEST(CommWrapperAsync, AFailedExchangeIsAnsweredWithItsText) {
    zyltest::LoopbackHttpServer server;
    // The reply has to be set before the send, since the exchange may start at once.
    server.setReply(zyltest::LoopbackHttpServer::Reply::httpStatus(503, "busy"));
    CommDefaultsScope defaults(server);
    clsCommWrapperAsync wrapper;
    CommAsyncRecorder recorder(&wrapper);
    // Read before the send; the answer must then carry this very id, so a caller can know the id
    // of a request before making it.
    const qint32 id = wrapper.NextRequestId();
    EXPECT_TRUE(wrapper.SendAsyncRequest(QString::fromLatin1(kCommAsyncQuery)));
    ASSERT_TRUE(runUntil([&] { return !recorder.answers.empty(); }));
    EXPECT_EQ(recorder.answers[0].id, id);
    // Any non-zero result counts as failure. The HTTP status is looked for in the error text, and
    // the response stays empty although the server sent a body.
    EXPECT_NE(recorder.answers[0].hr, 0);
    EXPECT_TRUE(recorder.answers[0].errors.contains(QStringLiteral("503")));
    EXPECT_EQ(recorder.answers[0].response, "");
}

// The synchronous members as the core wrapper's, with the method code kept as given.
TEST(CommWrapperAsync, SendRequestJudgesTheReply) {
    struct Case {
        const char* name;
        QByteArray reply;
        const char* code;
        // A null QString is still a valid variant, so it expects an empty text, whereas a default
        // QVariant expects Empty.
        QVariant messages;  // invalid: Empty
    };
    // The first case has "warning" for the whole reply but "Ok" in its method response, and the
    // method's code comes back with its case kept. Without a method response, "ok" comes back as
    // "OK". A document that isn't a reply gives "Failed" and an empty text rather than Empty.
    const std::vector<Case> cases = {
        {"warning, method code as given",
         "<Response><ResultCode>warning</ResultCode><Messages/><MethodResponses><MethodResponse>"
         "<MethodID>1</MethodID><ResultCode>Ok</ResultCode><Messages><Message><Code>W-1</Code>"
         "<Description>W-1: moved</Description></Message></Messages></MethodResponse></MethodResponses></Response>",
         "Ok", QStringLiteral("W-1: moved")},
        {"ok without messages", "<Response><ResultCode>ok</ResultCode><Messages/><MethodResponses/></Response>", "OK",
         QVariant()},
        {"failed with a message",
         "<Response><ResultCode>FAILED</ResultCode><Messages><Message><Code>E-9</Code><Description>E-9: no"
         "</Description></Message></Messages><MethodResponses/></Response>",
         "FAILED", QStringLiteral("E-9: no")},
        {"not a reply document", "<html/>", "Failed", QString()},
    };
    zyltest::LoopbackHttpServer server;
    CommDefaultsScope defaults(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(zyltest::LoopbackHttpServer::Reply::xml(c.reply));
        // A new wrapper for each case, so no code or error of the previous reply carries over.
        clsCommWrapperAsync wrapper;
        QString code;
        // Starts as a text so that the Empty expected by the second case proves SendRequest wrote
        // to it.
        QVariant messages = QStringLiteral("untouched");
        wrapper.SendRequest(QString::fromLatin1(kCommAsyncQuery), code, messages);
        EXPECT_EQ(code, QString::fromLatin1(c.code));
        // Separates Empty from an empty text, which the text comparison below can't be relied on
        // to do.
        EXPECT_EQ(zyl::IsEmpty(messages), !c.messages.isValid());
        if (c.messages.isValid()) {
            EXPECT_EQ(zyl::vbText(messages), c.messages.toString());
        }
    }
}

// An empty first argument and a zero second one make Init return false. The error's description
// ends with the name passed last, here "MyComm", and its source names clsCommWrapper2 although the
// object is a clsCommWrapperAsync.
TEST(CommWrapperAsync, InitFailureIsRecorded) {
    clsCommWrapperAsync wrapper;
    EXPECT_FALSE(wrapper.Init(QString(), 0, QStringLiteral("/pdm/servlet"), QStringLiteral("MyComm")));
    EXPECT_EQ(wrapper.LastCommError().number(), zyl::err::CommUnableToCreate);
    EXPECT_EQ(wrapper.LastCommError().description(), "Unable to Create :MyComm");
    EXPECT_EQ(wrapper.LastCommError().source(), "clsCommWrapper2.Init");
}

#include "CommWrapperAsyncTest.moc"
