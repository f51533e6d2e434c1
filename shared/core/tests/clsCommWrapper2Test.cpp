// A query built with clsUtils and clsRequestWrapper, sent with clsCommWrapper2 over
// real HTTP to a loopback server, and the judging of its result.
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"

#include "Comm2.h"
#include "zylcomm2.h"
#include "zylmetadata2.h"
#include "zylrequest.h"

#include "Automation.h"
#include "Dispatch.h"
#include "LoopbackHttpServer.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <gtest/gtest.h>

using zyltest::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

// The arguments are put into the XML as they are, so callers pass markup that is already escaped.
// The method id and name are the same in each response; tests tell responses apart by code,
// messages and result.
QByteArray methodResponse(const QByteArray& code, const QByteArray& messages, const QByteArray& deResult) {
    return "<MethodResponse><MethodID>1</MethodID><Name>SelkoQuery</Name><ResultCode>" + code +
           "</ResultCode><Messages>" + messages + "</Messages><DeResult>" + deResult + "</DeResult></MethodResponse>";
}

// The description repeats the code in front of the sentence, so message("E-1", "bad") reads "E-1:
// bad". Expected texts therefore hold the code once, not twice.
QByteArray message(const QByteArray& code, const QByteArray& sentence) {
    return "<Message><Code>" + code + "</Code><Description>" + code + ": " + sentence +
           "</Description><Data></Data></Message>";
}

// A null methods argument leaves the MethodResponses element out altogether, which is how the
// tests build a reply that has only its own code and messages. The test is isNull and not isEmpty,
// so an empty but non-null array would still write the element.
QByteArray reply(const QByteArray& code, const QByteArray& messages, const QByteArray& methods) {
    return "<Response><ResultCode>" + code + "</ResultCode><Messages>" + messages + "</Messages>" +
           (methods.isNull() ? QByteArray() : "<MethodResponses>" + methods + "</MethodResponses>") + "</Response>";
}

// Unescaped, the ITEM.ITEM_KEY value is R&D <"x">, the same key that the first test sends, so one
// value is checked in both directions.
const QByteArray kRowset =
    "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>"
    "<z:row ITEM.ITEM_KEY=\"R&amp;D &lt;&quot;x&quot;&gt;\" ITEM.REVISION=\"A\"></z:row></rs:data></xml>";

class CommWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylComm2Component();
        registerZylRequestComponent();
        registerZylMetadata2Component();
        // The default settings are shared beyond a single test, so they are saved before they are
        // replaced, and TearDown puts them back.
        m_savedSettings = zylcomm2::defaultSettings();
        zylcomm2::Settings settings;
        settings.timeoutMs = 2000;
        zylcomm2::setDefaultSettings(settings);
    }
    void TearDown() override {
        zylcomm2::setDefaultSettings(m_savedSettings);
        // Some tests unregister the component to provoke failures; registering it again here keeps
        // them from affecting the tests that run after them.
        registerZylComm2Component();
    }

    // ASSERT_TRUE can stand only in a function that returns void, so the helper fills a wrapper
    // owned by the caller instead of returning one.
    void initFor(clsCommWrapper2& comm, const LoopbackHttpServer& server) {
        ASSERT_TRUE(comm.Init(server.host(), server.port(), QStringLiteral("/pdm/servlet"),
                              QStringLiteral("zylcomm2.Icomm")));
    }

    // A query for one item by its key, as the workspace builds it.
    QString itemQuery(const QString& key) {
        clsUtils utils;
        // Both dimensions run from 0 to 1: one row for each field, with the field name in column 0
        // and "TRG" in column 1.
        zyl::VbArray fields = zyl::VbArray::make2(0, 1, 0, 1);
        fields.set(0, 0, QStringLiteral("ITEM.ITEM_KEY"));
        fields.set(0, 1, QStringLiteral("TRG"));
        fields.set(1, 0, QStringLiteral("ITEM.REVISION"));
        fields.set(1, 1, QStringLiteral("TRG"));
        // Key names and key values go in as two arrays matched by position. With one entry in
        // each, the query holds a single condition, which the first test finds as CONDITION0.
        const QString objects = utils.getObjectsXmlForQueryByKeys(
            QStringLiteral("ITEM"), zyl::vbArray(fields), zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY"})),
            zyl::vbArray(zyl::VbArray::fromStrings({key})), QString(), false);
        clsRequestWrapper request;
        request.setobjects(objects);
        request.setparams(QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"));
        return request.buildrequest(QStringLiteral("SelkoQuery"));
    }

    zylcomm2::Settings m_savedSettings;
};

}  // namespace

TEST_F(CommWrapperTest, AQueryReachesTheServerAsBuiltAndItsReplyComesBack) {
    LoopbackHttpServer server;
    const QByteArray okReply = reply("OK", {}, methodResponse("OK", {}, kRowset));
    server.setReply(Reply::xml(okReply));
    clsCommWrapper2 comm;
    initFor(comm, server);

    // The key holds an ampersand, angle brackets and quotes, so it survives the trip only if it is
    // escaped on building and unescaped on reading.
    const QString key = QStringLiteral("R&D <\"x\">");
    const QString request = itemQuery(key);
    // Both arguments start with a value that no reply gives, so a send that leaves them untouched
    // fails the checks below. For messages this also shows that Empty was really written.
    QString code = QStringLiteral("unset");
    QVariant messages = QStringLiteral("unset");
    const QString xml = comm.SendRequest(request, code, messages);

    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().path, "/pdm/servlet");
    EXPECT_EQ(server.lastBody(), request.toUtf8());
    // The server reads the key value back as the very text the user gave.
    zyl::XmlDocument sent;
    ASSERT_TRUE(sent.loadXML(QString::fromUtf8(server.lastBody())));
    EXPECT_EQ(sent.selectSingleNode(QStringLiteral("/Request/Method/Name")).text(), "SelkoQuery");
    EXPECT_EQ(sent.selectSingleNode(QStringLiteral("//OBJECTS/CONDITION0/Value")).text(), key);
    // The two elements are the two rows of the field array in itemQuery, ITEM.ITEM_KEY and
    // ITEM.REVISION.
    EXPECT_EQ(sent.selectNodes(QStringLiteral("//SELECT_FIELDS/*")).length(), 2);

    EXPECT_EQ(xml, QString::fromUtf8(okReply));
    EXPECT_EQ(code, "OK");
    EXPECT_TRUE(zyl::IsEmpty(messages));
    zyl::XmlDocument rows;
    ASSERT_TRUE(rows.loadXML(xml));
    EXPECT_EQ(rows.selectSingleNode(QStringLiteral("//rs:data/z:row/@ITEM.ITEM_KEY")).text(), key);
    EXPECT_EQ(comm.LastCommError().number(), 0);
}

// The code comes back in upper case and is taken from the first method response, or from the reply
// itself when it has none. Messages are reported whatever the code is, so an "OK" can come with a
// warning text.
TEST_F(CommWrapperTest, TheResultIsJudgedFromTheReply) {
    struct Case {
        const char* name;
        QByteArray reply;
        const char* code;
        const char* messages;  // nullptr: Empty
    };
    // In the second case the reply says WARNING, the first method OK and the second FAILED, and
    // the result is "OK". In the refused case the description lacks the code, so the code is put
    // in front: "E-030407-OBJ-NOT_FOUND: no such item". Where the description already starts with
    // its code, it is not added again.
    const Case cases[] = {
        {"ok in lower case", reply("ok", {}, methodResponse("ok", {}, "7")), "OK", nullptr},
        {"warning: the first method response decides",
         reply("WARNING", message("W-010004", "the date was moved"),
               methodResponse("OK", message("W-010004", "the date was moved"), kRowset) +
                   methodResponse("FAILED", message("E-1", "other"), {})),
         "OK", "W-010004: the date was moved"},
        {"warning of the method itself",
         reply("WARNING", message("W-009180-TOP-LOCK-OBJ", "locked"),
               methodResponse("Warning", message("W-009180-TOP-LOCK-OBJ", "locked"), {})),
         "WARNING", "W-009180-TOP-LOCK-OBJ: locked"},
        {"warning without method responses", reply("WARNING", message("W-1", "x"), QByteArray()), "WARNING",
         "W-1: x"},
        {"error with its message code",
         reply("ERROR", message("E-000002-REQ-UNKNOWN_METHOD", "no method SelkoQuerx"),
               methodResponse("ERROR", message("E-000002-REQ-UNKNOWN_METHOD", "no method SelkoQuerx"), {})),
         "ERROR", "E-000002-REQ-UNKNOWN_METHOD: no method SelkoQuerx"},
        {"refused, message without its code in the description",
         reply("FAILED", "<Message><Code>E-030407-OBJ-NOT_FOUND</Code><Description>no such item</Description>"
                         "</Message>",
               QByteArray()),
         "FAILED", "E-030407-OBJ-NOT_FOUND: no such item"},
        {"no messages at all", reply("FAILED", {}, methodResponse("FAILED", {}, {})), "FAILED", nullptr},
    };
    // One server and one wrapper serve all the cases, so nothing left from an earlier reply may
    // show in a later result.
    LoopbackHttpServer server;
    clsCommWrapper2 comm;
    initFor(comm, server);
    for (const Case& c : cases) {
        server.setReply(Reply::xml(c.reply));
        QString code;
        QVariant messages = QStringLiteral("unset");
        const QString xml = comm.SendRequest(QStringLiteral("<Request/>"), code, messages);
        EXPECT_EQ(xml, QString::fromUtf8(c.reply)) << c.name;
        EXPECT_EQ(code.toStdString(), c.code) << c.name;
        if (c.messages) {
            // The type is checked as well as the text, because an Empty variant also converts to
            // "" and the text alone would not tell the two apart.
            EXPECT_EQ(messages.metaType(), QMetaType::fromType<QString>()) << c.name;
            EXPECT_EQ(messages.toString().toStdString(), c.messages) << c.name;
        } else {
            EXPECT_TRUE(zyl::IsEmpty(messages)) << c.name << ": no messages give Empty, not \"\"";
        }
        // A reply that carries FAILED or ERROR still arrived in good order, so it leaves no
        // communication error behind.
        EXPECT_EQ(comm.LastCommError().number(), 0) << c.name;
    }
}

// One rule for every reader of a result code: only "OK" and "WARNING" are success.
TEST_F(CommWrapperTest, OnlyOkAndWarningAreSuccess) {
    // Upper and lower case count as the same, but the whole text must match: "OKAY" and " OK"
    // fail. A code that is empty or unknown, such as "PENDING", is no success either.
    const struct {
        const char* code;
        bool success;
    } cases[] = {
        {"OK", true},     {"ok", true},      {"WARNING", true}, {"Warning", true}, {"FAILED", false},
        {"ERROR", false}, {"Failed", false}, {"", false},       {"OKAY", false},   {" OK", false},
        {"PENDING", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsCommWrapper2::IsSuccessCode(QString::fromLatin1(c.code)), c.success) << "\"" << c.code << "\"";
}

// What the user is shown of a failure: the server's own description, from the method that
// failed, else the first message there is; for a send that failed, what the send reports.
TEST_F(CommWrapperTest, TheFailureShownIsTheServersDescription) {
    struct Case {
        const char* name;
        QByteArray reply;
        const char* shown;
    };
    // In the first case the reply itself says OK, yet the ERROR of the second method is found and
    // "E-2: broken" is shown instead of the earlier "I-1: fine". If the failed method has no
    // message, the first one of another method is used, as with W-4. A message without description
    // is shown by its code, and with no message the text is empty.
    const Case cases[] = {
        {"the failed method among several",
         reply("OK", {},
               methodResponse("OK", message("I-1", "fine"), {}) + methodResponse("ERROR", message("E-2", "broken"), {}) +
                   methodResponse("OK", {}, {})),
         "E-2: broken"},
        {"an unknown code of the method", reply("OK", {}, methodResponse("PENDING", message("E-3", "queued"), {})),
         "E-3: queued"},
        {"the first message when the failed method has none",
         reply("FAILED", {}, methodResponse("OK", message("W-4", "moved"), {}) + methodResponse("FAILED", {}, {})),
         "W-4: moved"},
        {"the reply's own message without method responses", reply("ERROR", message("E-5", "DB down"), QByteArray()),
         "E-5: DB down"},
        {"the code of a message without description",
         reply("FAILED", {}, methodResponse("FAILED", "<Message><Code>E-6</Code><Description></Description></Message>", {})),
         "E-6"},
        {"no message at all", reply("FAILED", {}, methodResponse("FAILED", {}, {})), ""},
    };
    LoopbackHttpServer server;
    clsCommWrapper2 comm;
    initFor(comm, server);
    for (const Case& c : cases) {
        server.setReply(Reply::xml(c.reply));
        QString code;
        QVariant messages;
        comm.SendRequest(QStringLiteral("<Request/>"), code, messages);
        EXPECT_EQ(comm.FailureDescription().toStdString(), c.shown) << c.name;
        // The pointer does not own the response, so it is used only within this pass, before the
        // next send. The static form must give the same text from the response alone as the member
        // gives from the wrapper.
        auto* response = qobject_cast<ICommResponse*>(comm.Response().get());
        ASSERT_NE(response, nullptr) << c.name;
        EXPECT_EQ(clsCommWrapper2::FailureDescription(*response).toStdString(), c.shown) << c.name;
    }
    // The last case above showed an empty text, so the status found in the description below can
    // only come from this send.
    server.setReply(Reply::httpStatus(503, "busy"));
    QString code;
    QVariant messages;
    comm.SendRequest(QStringLiteral("<Request/>"), code, messages);
    EXPECT_FALSE(clsCommWrapper2::IsSuccessCode(code));
    EXPECT_TRUE(comm.FailureDescription().contains("HTTP status 503")) << comm.FailureDescription().toStdString();
}

TEST_F(CommWrapperTest, EveryFailureGivesFailedAndLastCommErrorStaysAfterALaterSuccess) {
    struct Case {
        const char* name;
        Reply reply;
        qint32 number;
        const char* descriptionHas;
    };
    const Case cases[] = {
        {"time-out", Reply::hold(), zylcomm::errTimeout, "did not answer within 300 ms"},
        {"reply that is not XML", Reply::text("Internal error, see log"), zylcomm::errInvalidReply, "is not XML"},
        {"HTTP error status", Reply::httpStatus(503, "busy"), zylcomm::httpStatusError(503), "HTTP status 503"},
        {"connection closed", Reply::close(), zylcomm::errConnectionClosed, "without a reply"},
    };
    // Each case gets its own server and wrapper, because the record of a failure outlasts a later
    // success and would otherwise run into the next case.
    for (const Case& c : cases) {
        // Only the silent server waits for the time limit; the others end on their own, and a
        // loaded machine (or a sanitizer's build) must not turn their end into a time-out.
        zylcomm2::Settings settings;
        // The 300 here is also the number expected in the time-out description, so the two must be
        // changed together.
        settings.timeoutMs = c.number == zylcomm::errTimeout ? 300 : 30000;
        zylcomm2::setDefaultSettings(settings);
        LoopbackHttpServer server;
        clsCommWrapper2 comm;
        initFor(comm, server);
        // The queued reply is used up by the first send; the standing reply set below it answers
        // the second, which therefore succeeds.
        server.queueReply(c.reply);
        server.setReply(Reply::xml(reply("OK", {}, methodResponse("OK", {}, "2"))));

        QString code = QStringLiteral("unset");
        QVariant messages;
        EXPECT_EQ(comm.SendRequest(QStringLiteral("<Request/>"), code, messages), "") << c.name;
        // A failed send gives "Failed" in mixed case, unlike the upper-case "FAILED" taken from a
        // server's reply. The messages become an empty string, where a reply without messages
        // gives Empty.
        EXPECT_EQ(code, "Failed") << c.name;
        EXPECT_EQ(messages.metaType(), QMetaType::fromType<QString>()) << c.name;
        EXPECT_EQ(messages.toString(), "") << c.name;
        // The record is copied by value, so the comparison after the second send is with what was
        // recorded before it.
        const zyl::VbError failure = comm.LastCommError();
        EXPECT_EQ(failure.number(), c.number) << c.name;
        EXPECT_TRUE(failure.description().contains(QString::fromUtf8(c.descriptionHas)))
            << c.name << ": " << failure.description().toStdString();
        EXPECT_EQ(failure.source(), "zylcomm2.Icomm") << c.name;

        EXPECT_NE(comm.SendRequest(QStringLiteral("<Request/>"), code, messages), "") << c.name;
        EXPECT_EQ(code, "OK") << c.name;
        EXPECT_EQ(comm.LastCommError().number(), c.number) << c.name << ": a later success keeps the record";
        EXPECT_EQ(comm.LastCommError().description(), failure.description()) << c.name;
    }
}

TEST_F(CommWrapperTest, AServerThatIsDownGivesFailed) {
    quint16 port = 0;
    {
        // The inner block ends the server's life before the wrapper is set up; only its port
        // number is kept.
        LoopbackHttpServer gone;
        port = gone.port();
    }
    clsCommWrapper2 comm;
    // Init succeeds although the server is gone, so it needs no connection. The failure appears
    // only with the first send.
    ASSERT_TRUE(comm.Init(QStringLiteral("127.0.0.1"), port, QStringLiteral("/pdm/servlet"),
                          QStringLiteral("zylcomm2.Icomm")));
    QString code;
    QVariant messages;
    EXPECT_EQ(comm.SendRequest(QStringLiteral("<Request/>"), code, messages), "");
    EXPECT_EQ(code, "Failed");
    EXPECT_EQ(comm.LastCommError().number(), zylcomm::errCannotConnect);
    EXPECT_TRUE(comm.LastCommError().description().startsWith(QStringLiteral("Cannot connect to the server at http://127.0.0.1:")));
    // A send that never got a reply leaves no response to ask, so callers must check for null.
    EXPECT_EQ(comm.Response(), nullptr);
}

TEST_F(CommWrapperTest, InitFailures) {
    clsCommWrapper2 comm;
    // The component refuses the server.
    EXPECT_FALSE(comm.Init(QString(), 8080, QStringLiteral("/pdm/servlet"), QStringLiteral("zylcomm.XMLTransfer")));
    // Error numbers are signed 32-bit values, so the constant needs the cast: 0x80040001 becomes
    // -2147221503.
    EXPECT_EQ(comm.LastCommError().number(), qint32(0x80040001u));
    EXPECT_EQ(comm.LastCommError().description(), "Unable to Create :zylcomm.XMLTransfer");
    EXPECT_EQ(comm.LastCommError().source(), "clsCommWrapper2.Init");

    // A later Init that succeeds clears the record.
    LoopbackHttpServer server;
    // The path may also come as a variant, and the name in the last argument may be empty.
    EXPECT_TRUE(comm.Init(server.host(), server.port(), QVariant(QStringLiteral("/pdm/servlet")), QString()));
    EXPECT_EQ(comm.LastCommError().number(), 0);
    EXPECT_EQ(comm.LastCommError().description(), "");

    // The component cannot be created at all: nothing is held afterwards.
    zyl::unregisterComponent(clsCommWrapper2::commProgId());
    EXPECT_FALSE(comm.Init(server.host(), server.port(), QStringLiteral("/pdm/servlet"), QStringLiteral("zylcomm2")));
    EXPECT_EQ(comm.LastCommError().description(), "Unable to Create :zylcomm2");
    QString code = QStringLiteral("before");
    QVariant messages = QStringLiteral("before");
    // The wrapper was initialised successfully before the failed Init. The send must still report
    // that it is not initialised, and the server's count of 0 shows that the earlier connection
    // was not used.
    EXPECT_EQ(comm.SendRequest(QStringLiteral("<Request/>"), code, messages), "");
    EXPECT_EQ(comm.LastCommError().number(), qint32(0x8004000Au));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CommWrapperTest, SendRequestWithoutAComponentIsNotInitialized) {
    zyl::unregisterComponent(clsCommWrapper2::commProgId());
    clsCommWrapper2 comm;
    QString code = QStringLiteral("before");
    QVariant messages = QStringLiteral("before");
    EXPECT_EQ(comm.SendRequest(QStringLiteral("<Request/>"), code, messages), "");
    // Without a component the send stops before it touches its arguments, so both keep "before".
    // This differs from a send that fails on the way, which writes "Failed" and an empty string.
    EXPECT_EQ(code, "before");
    EXPECT_EQ(messages.toString(), "before");
    EXPECT_EQ(comm.LastCommError().number(), qint32(0x8004000Au));
    EXPECT_EQ(comm.LastCommError().description(), "CommWrapper2 Not Initialized");
    EXPECT_EQ(comm.LastCommError().source(), "clsCommWrapper2.SendRequest");
    EXPECT_EQ(comm.Response(), nullptr);
    // The same condition that SendRequest records in LastCommError is thrown by SendRequest2, with
    // the same number.
    try {
        comm.SendRequest2(QStringLiteral("<Request/>"));
        ADD_FAILURE() << "SendRequest2 without a component did not fail";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), qint32(0x8004000Au));
    }
}

TEST_F(CommWrapperTest, AWrapperNeverInitialisedUsesTheConfiguredServer) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(reply("OK", {}, methodResponse("OK", {}, "7"))));
    // The server must be in the default settings before the wrapper sends, since this test never
    // calls Init. The values are given by position: host, port, path and the time limit in
    // milliseconds.
    zylcomm2::setDefaultSettings({server.host(), server.port(), QStringLiteral("/pdm/servlet"), 2000});
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    EXPECT_NE(comm.SendRequest(QStringLiteral("<Request/>"), code, messages), "");
    EXPECT_EQ(code, "OK");
}

TEST_F(CommWrapperTest, SendRequest2RaisesFailuresAndLeavesLastCommErrorAlone) {
    LoopbackHttpServer server;
    clsCommWrapper2 comm;
    initFor(comm, server);
    server.setReply(Reply::xml(reply("OK", {}, methodResponse("OK", {}, "7"))));
    // SendRequest2 hands back only whether it succeeded; the reply itself is read from Response
    // afterwards.
    EXPECT_TRUE(comm.SendRequest2(QStringLiteral("<Request/>")));
    auto* response = qobject_cast<ICommResponse*>(comm.Response().get());
    ASSERT_NE(response, nullptr);
    // The collection counts from 1, so this is the first and only method response. Its Xml
    // includes the DeResult tags and not just the 7.
    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
    EXPECT_EQ(method->Xml(), "<DeResult>7</DeResult>");

    server.setReply(Reply::httpStatus(500));
    try {
        comm.SendRequest2(QStringLiteral("<Request/>"));
        ADD_FAILURE() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zylcomm::httpStatusError(500));
    }
    // The Init in initFor left the number at 0, and it must still be 0 after the exception: the
    // caller learns of the failure from the exception alone.
    EXPECT_EQ(comm.LastCommError().number(), 0);
}

TEST_F(CommWrapperTest, MembersAreReachableByNameWithTheirByReferenceArguments) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(reply("error", message("E-1", "bad"), QByteArray())));
    clsCommWrapper2 comm;
    QVariantList init{server.host(), server.port(), QStringLiteral("/pdm/servlet"), QStringLiteral("zylcomm2.Icomm")};
    // The names "init" here and "SENDREQUEST" below differ in case from the members they reach, so
    // the lookup must ignore case.
    ASSERT_TRUE(zyl::CBool(zyl::CallByName(&comm, QStringLiteral("init"), init)));
    // The list must be a variable that can be changed, because the call writes the code and the
    // messages back into elements 1 and 2, where they are read below.
    QVariantList args{QStringLiteral("<Request/>"), QString(), QVariant(), QString()};
    const QVariant xml = zyl::CallByName(&comm, QStringLiteral("SENDREQUEST"), args);
    EXPECT_FALSE(zyl::vbText(xml).isEmpty());
    EXPECT_EQ(zyl::vbText(args[1]), "ERROR");
    EXPECT_EQ(zyl::vbText(args[2]), "E-1: bad");
    const QVariant response = zyl::GetProperty(&comm, QStringLiteral("Response"));
    // The response keeps the code as the server wrote it, "error", while the code handed back by
    // the send is in upper case.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(response, QStringLiteral("ResultCode"))), "error");
}
