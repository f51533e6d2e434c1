// The communication component over real HTTP to a loopback server.
#include "Comm2.h"
#include "Comm2Response.h"
#include "zylcomm2.h"

#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using zyltest::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

// A reply without messages and with one method response. Several tests compare the component's
// answer with these exact bytes, and the first one expects the DeResult to hold 7.
const QByteArray kOkReply =
    "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses>"
    "<MethodResponse><MethodID>1</MethodID><Name>GetTaskCount</Name><ResultCode>OK</ResultCode>"
    "<Messages></Messages><DeResult>7</DeResult></MethodResponse></MethodResponses></Response>";

// A reply whose parts come in contrasting pairs. The first message's description already begins
// with its code and its Data holds an element; the second lacks both. The first method has its own
// message and a DeResult with escaped characters in an attribute; the second has no messages and a
// self-closed DeResult. ReadsMessagesMethodResponsesAndTheirDeResults relies on each of these
// differences.
const QByteArray kWarningReply =
    "<Response><ResultCode>WARNING</ResultCode><Messages>"
    "<Message><Code>W-010004</Code><Description>W-010004: the date was moved</Description>"
    "<Data><Replace Arg1=\"a\" Arg2=\"b\"/></Data></Message>"
    "<Message><Code>E-000001-X</Code><Description>second</Description><Data></Data></Message>"
    "</Messages><MethodResponses>"
    "<MethodResponse><MethodID>1</MethodID><Name>SelkoQuery</Name><ResultCode>WARNING</ResultCode>"
    "<Messages><Message><Code>W-010004</Code><Description>W-010004: the date was moved</Description></Message>"
    "</Messages><DeResult><xml><rs:data xmlns:rs=\"urn:schemas-microsoft-com:rowset\"><z:row xmlns:z=\"#RowsetSchema\" "
    "ITEM.ITEM_KEY=\"R&amp;D &lt;&quot;x&quot;&gt;\"/></rs:data></xml></DeResult></MethodResponse>"
    "<MethodResponse><MethodID>2</MethodID><ResultCode>OK</ResultCode><Messages></Messages>"
    "<DeResult/></MethodResponse>"
    "</MethodResponses></Response>";

std::unique_ptr<zylcomm2::Comm2> commFor(const LoopbackHttpServer& server, int timeoutMs = 10000) {
    auto comm = std::make_unique<zylcomm2::Comm2>();
    comm->Init((server.isTls() ? QStringLiteral("https://") : QString()) + server.host(), server.port(),
               QStringLiteral("/pdm/servlet"));
    comm->setTimeout(timeoutMs);
    return comm;
}

// The pointer is borrowed from the response the component holds. It is good until the next send or
// ReleaseResponse, and it is null when there is no response.
ICommResponse* responseOf(const zylcomm2::Comm2& comm) {
    return qobject_cast<ICommResponse*>(comm.Response().get());
}

// A port on which nothing listens: one the system gave a server that is gone.
quint16 closedPort() {
    LoopbackHttpServer server;
    return server.port();
}

}  // namespace

TEST(Comm2, PostsTheRequestAsUtf8ToTheServletAndReadsTheReply) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kOkReply));
    auto comm = commFor(server);
    // The "ü" takes two bytes in UTF-8, so the comparison with request.toUtf8() below fails if the
    // text goes out in another encoding or is cut at a length counted in characters.
    const QString request = QStringLiteral("<Request><Method><Name>GetTaskCount</Name><V>Zürich &amp; R&amp;D</V>"
                                           "</Method></Request>");

    ASSERT_TRUE(comm->SendRequest(request));

    ASSERT_EQ(server.requestCount(), 1);
    const LoopbackHttpServer::Request got = server.requests().first();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/pdm/servlet");
    EXPECT_EQ(got.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(got.body, request.toUtf8());

    ICommResponse* response = responseOf(*comm);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->ResultCode(), "OK");
    EXPECT_EQ(response->Messages().Count(), 0);
    EXPECT_EQ(response->Xml(), QString::fromUtf8(kOkReply));
    ASSERT_EQ(response->MethodResponses().Count(), 1);
    // Collections count from 1 and give their items as variants. The item is turned into a QObject
    // first and then cast to the interface, which qobject_cast can do because the class lists it
    // in Q_INTERFACES.
    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->ResultCode(), "OK");
    EXPECT_EQ(method->Xml(), "<DeResult>7</DeResult>");
}

TEST(Comm2, ReadsMessagesMethodResponsesAndTheirDeResults) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kWarningReply));
    auto comm = commFor(server);
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    ICommResponse* response = responseOf(*comm);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->ResultCode(), "WARNING");

    ASSERT_EQ(response->Messages().Count(), 2);
    auto* first = qobject_cast<ICommMessage*>(zyl::toObject(response->Messages().item(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Code(), "W-010004");
    EXPECT_EQ(first->Description(), "W-010004: the date was moved");
    EXPECT_EQ(first->Data().toStdString(), "<Data><Replace Arg1=\"a\" Arg2=\"b\"/></Data>")
        << "elements are given as the reply wrote them";
    // The description already starts with "W-010004", so Text must not put the code before it a
    // second time. The second message shows the other case: "E-000001-X" and "second" are joined
    // with a colon and a blank.
    EXPECT_EQ(first->Text(), "W-010004: the date was moved");
    auto* second = qobject_cast<ICommMessage*>(zyl::toObject(response->Messages().item(2)));
    EXPECT_EQ(second->Data(), "") << "a Data element without element children gives the empty text";
    EXPECT_EQ(second->Text(), "E-000001-X: second") << "the code is put before a description that lacks it";

    ASSERT_EQ(response->MethodResponses().Count(), 2);
    auto* method1 = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
    auto* method2 = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(2)));
    // A method response carries its own result code and messages, apart from those of the reply:
    // the reply has two messages, this method one.
    EXPECT_EQ(method1->ResultCode(), "WARNING");
    EXPECT_EQ(method1->Messages().Count(), 1);
    // The escaped characters of the attribute must come back escaped, as the reply wrote them.
    // Unescaped, the quotes inside the value would end it early and the text would no longer load
    // as XML.
    EXPECT_EQ(method1->Xml().toStdString(),
              "<DeResult><xml><rs:data xmlns:rs=\"urn:schemas-microsoft-com:rowset\"><z:row "
              "xmlns:z=\"#RowsetSchema\" ITEM.ITEM_KEY=\"R&amp;D &lt;&quot;x&quot;&gt;\"/></rs:data></xml></DeResult>");
    // The reply wrote this element self-closed, so the expected text is not a plain cut out of the
    // reply's bytes: it has a start and an end tag.
    EXPECT_EQ(method2->Xml(), "<DeResult></DeResult>") << "an empty DeResult keeps its end tag";
}

// Walks the same objects as the test above, but by member name through the dispatch functions
// instead of the C++ interfaces. The names "sendrequest", "resultcode" and "xml" are not in the
// case of their declarations, so the lookup must ignore case. A property that is renamed or
// dropped from a Q_PROPERTY line shows up here while the interface tests still pass.
TEST(Comm2, ResponseMembersAreReachableByName) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kWarningReply));
    auto comm = commFor(server);
    ASSERT_TRUE(zyl::CBool(zyl::CallByName(comm.get(), QStringLiteral("sendrequest"), {QStringLiteral("<Request/>")})));
    const QVariant response = zyl::GetProperty(comm.get(), QStringLiteral("Response"));
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(response, QStringLiteral("resultcode"))), "WARNING");
    const QVariant methods = zyl::GetProperty(response, QStringLiteral("MethodResponses"));
    const QVariant method = zyl::CallByName(methods, QStringLiteral("Item"), {1});
    const QVariant messages = zyl::GetProperty(method, QStringLiteral("Messages"));
    const QVariant message = zyl::CallByName(messages, QStringLiteral("Item"), {1});
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(message, QStringLiteral("Code"))), "W-010004");
    // The first ten characters are exactly the start tag, which shows that Xml includes the
    // element itself and not just its content.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(method, QStringLiteral("xml"))).left(10), "<DeResult>");
}

TEST(Comm2, ReadsEveryFramingOfTheReplyBody) {
    // Three ways to mark the end of the body, each with and without an informational reply in
    // front, make six runs, each with a server and a component of its own. The expected text is
    // the same in all of them, so a byte lost, or a chunk size left in the body, fails the
    // comparison.
    for (auto framing : {Reply::Framing::ContentLength, Reply::Framing::Chunked, Reply::Framing::UntilClose}) {
        for (const QByteArray& preamble : {QByteArray(), QByteArray("HTTP/1.1 100 Continue\r\n\r\n")}) {
            LoopbackHttpServer server;
            Reply reply = Reply::xml(kOkReply);
            reply.framing = framing;
            reply.preamble = preamble;  // an informational reply before the answer is skipped
            server.setReply(reply);
            auto comm = commFor(server);
            ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>"))) << int(framing);
            EXPECT_EQ(responseOf(*comm)->Xml(), QString::fromUtf8(kOkReply)) << int(framing);
        }
    }
}

// The first two sends share one connection. After the server drops it, the third must notice that
// the kept connection is gone and open another, without an error reaching the caller. Three
// requests over two connections also show that no request reached the server twice.
TEST(Comm2, SendsOnTheKeptConnectionAndAgainWhenTheServerClosedIt) {
    LoopbackHttpServer server;
    server.setKeepAlive(true);
    server.setReply(Reply::xml(kOkReply));
    auto comm = commFor(server);
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    EXPECT_EQ(server.connectionCount(), 1);
    server.dropConnections();
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST(Comm2, AReplyAboveTheReplyLimitIsRefusedNamingTheLimit) {
    const qint64 saved = zyl::HttpClient::defaultReplyLimit();
    // The component takes the limit over when it is made. The default is therefore lowered just
    // around commFor and put back before the send, so that an error in the send cannot leave the
    // low limit to later tests. The 64 * 1024 set here is the "65536 bytes" looked for in the
    // description.
    zyl::HttpClient::setDefaultReplyLimit(64 * 1024);
    LoopbackHttpServer server;
    Reply huge = Reply::xml(QByteArray("<Response>"));
    // 1 << 30 is 1 GiB, far above the limit, so the component must refuse the reply while it comes
    // in or before, and not after holding the whole of it.
    huge.generatedBytes = qint64(1) << 30;
    server.setReply(huge);
    auto comm = commFor(server);
    zyl::HttpClient::setDefaultReplyLimit(saved);
    try {
        comm->SendRequest(QStringLiteral("<Request/>"));
        FAIL() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zylcomm::errReplyTooLarge);
        EXPECT_TRUE(e.description().contains(QStringLiteral("65536 bytes"))) << e.description().toStdString();
        EXPECT_EQ(e.source(), "zylcomm2.Icomm");
    }
}

// Checks that messages stay in their compact store until a collection is asked for. Message
// objects are children of the response, so its number of children tells how many exist: 1 after
// reading, which is the method response, and 1002 after Messages(), with the 1001 messages added.
TEST(Comm2, AReplyOfManyMessagesMakesTheirObjectsOnlyWhenAskedFor) {
    QByteArray body = "<Response><ResultCode>ERROR</ResultCode><Messages>";
    // The line break after each message is text between elements and must not be counted as a
    // message. The escaped ampersand must come back as a plain one in MessageText.
    for (int i = 1; i <= 1000; ++i)
        body += "<Message><Code>E-" + QByteArray::number(i) + "</Code><Description>no. " + QByteArray::number(i) +
                " &amp; more</Description></Message>\n";
    // The last message holds the blanks that are easily lost: a description of one blank, and a
    // line break in Data before its element. Both must be kept as they are.
    body += "<Message><Code>E-X</Code><Description> </Description><Data>\n<A/></Data></Message>";
    body += "</Messages><MethodResponses><MethodResponse><ResultCode>ERROR</ResultCode></MethodResponse>"
            "</MethodResponses></Response>";
    const std::shared_ptr<zylcomm2::Comm2Response> response = zylcomm2::readReply(body, QStringLiteral("test"));
    EXPECT_EQ(response->children().size(), 1) << "only the method response is an object yet";
    EXPECT_EQ(response->MessageCount(), 1001);
    EXPECT_EQ(response->MessageText(1), "E-1: no. 1 & more");
    EXPECT_EQ(response->MessageText(1000), "E-1000: no. 1000 & more");
    // One past the last index gives the empty text and raises nothing.
    EXPECT_EQ(response->MessageText(1002), "");

    const zyl::Collection messages = response->Messages();
    EXPECT_EQ(messages.Count(), 1001);
    // The first call makes the objects and keeps the collection. If each call made a new one, the
    // number of children would grow by 1001 every time.
    EXPECT_TRUE(messages.isSameAs(response->Messages())) << "one collection, made once";
    EXPECT_EQ(response->children().size(), 1002);
    auto* last = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1001)));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Description(), " ") << "a blank description keeps its blank";
    EXPECT_EQ(last->Data(), "<Data>\n<A/></Data>");
    EXPECT_EQ(response->Xml(), QString::fromUtf8(body));
}

TEST(Comm2, RepliesInAnotherEncodingOrNestedDeeplyAreReadSafely) {
    // ISO-8859-1: the texts and cut-out elements are read as the characters they are.
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Response><ResultCode>OK</ResultCode>"
                              "<Messages><Message><Code>W-1</Code><Description>Z\xFCrich</Description></Message>"
                              "</Messages><MethodResponses><MethodResponse><ResultCode>OK</ResultCode>"
                              "<DeResult><V>M\xFCller</V></DeResult></MethodResponse></MethodResponses></Response>";
    // The byte FC is "ü" in ISO-8859-1 but is not valid UTF-8. The message, the cut-out DeResult
    // and the reply's Xml must all show the letter, so the reply's declared encoding has to be
    // applied before texts are taken from its bytes as UTF-8.
    const std::shared_ptr<zylcomm2::Comm2Response> response = zylcomm2::readReply(latin1, QStringLiteral("test"));
    EXPECT_EQ(response->MessageText(1), QStringLiteral("W-1: Zürich"));
    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->Xml(), QStringLiteral("<DeResult><V>Müller</V></DeResult>"));
    EXPECT_TRUE(response->Xml().contains(QStringLiteral("Zürich")));

    // A code nested 200,000 levels deep is read without recursion.
    QByteArray deep = "<Response><ResultCode>OK</ResultCode><Messages><Message><Code>";
    // A reader that called itself once per level could use up the stack here. The code is the text
    // found inside the nested elements, "E-1"; as the message has no description, its text is the
    // code alone, without a colon.
    deep += QByteArray("<a>").repeated(200000) + "E-1" + QByteArray("</a>").repeated(200000);
    deep += "</Code></Message></Messages></Response>";
    EXPECT_EQ(zylcomm2::readReply(deep, QStringLiteral("test"))->MessageText(1), "E-1");
}

// A large reply is read without a document of its rows: what it gives is what the same reply
// read whole gives (codes, messages with their data, each method's Xml, the reply's Xml), and a
// row that is not well-formed still makes the reply invalid.
TEST(Comm2, ALargeReplyReadWithoutItsRowsGivesWhatItGivesReadWhole) {
    // The start of a rowset, left open inside its data element. Each use below adds its rows, if
    // it has some, and then the closing tags.
    const QByteArray rowset = "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                              "<s:Schema id='RowsetSchema'><s:ElementType name='row'><s:AttributeType name='K'>"
                              "</s:AttributeType></s:ElementType></s:Schema><rs:data>";
    QByteArray rows;
    for (int i = 0; i < 2000; ++i) rows += "<z:row K='P-" + QByteArray::number(i) + " &amp; \xC3\xA4'></z:row>";
    // The rowsets stand where a reader that leaves rows out could go wrong: in a message's Data,
    // whose row must still be found, in a method with 2000 rows, and in a method with none. The
    // third method has an empty DeResult and no messages.
    const QByteArray body =
        "<Response><ResultCode>WARNING</ResultCode><Messages><Message><Code>W-1</Code><Description>first</Description>"
        "<Data>" + rowset + "<z:row K='in a message'></z:row></rs:data></xml></Data></Message></Messages>"
        "<MethodResponses><MethodResponse><MethodID>1</MethodID><ResultCode>WARNING</ResultCode><Messages>"
        "<Message><Code>W-1</Code><Description>first</Description></Message></Messages><DeResult>" + rowset + rows +
        "</rs:data></xml></DeResult></MethodResponse><MethodResponse><MethodID>2</MethodID><ResultCode>OK"
        "</ResultCode><Messages></Messages><DeResult>" + rowset + "</rs:data></xml></DeResult></MethodResponse>"
        "<MethodResponse><ResultCode>OK</ResultCode><DeResult></DeResult></MethodResponse></MethodResponses></Response>";
    // The last argument is the size from which rows are left out. The body's size plus one is just
    // above the body, so it is read whole; 0 is reached by a reply of any size, so the same bytes
    // are read without their rows.
    const auto whole = zylcomm2::readReply(body, QStringLiteral("test"), body.size() + 1);
    const auto cut = zylcomm2::readReply(body, QStringLiteral("test"), 0);
    EXPECT_EQ(cut->ResultCode(), whole->ResultCode());
    ASSERT_EQ(cut->MessageCount(), 1);
    auto* message = qobject_cast<ICommMessage*>(zyl::toObject(cut->Messages().item(1)));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Data(), qobject_cast<ICommMessage*>(zyl::toObject(whole->Messages().item(1)))->Data());
    EXPECT_TRUE(message->Data().contains(QStringLiteral("in a message")));
    ASSERT_EQ(cut->MethodResponses().Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        auto* a = qobject_cast<ICommMethodResponse*>(zyl::toObject(cut->MethodResponses().item(i)));
        auto* b = qobject_cast<ICommMethodResponse*>(zyl::toObject(whole->MethodResponses().item(i)));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->ResultCode(), b->ResultCode()) << i;
        // The second and third methods have no message, so both sides give the empty text for
        // them.
        EXPECT_EQ(a->MessageText(1), b->MessageText(1)) << i;
        EXPECT_EQ(a->Xml(), b->Xml()) << i;
    }
    EXPECT_TRUE(qobject_cast<ICommMethodResponse*>(zyl::toObject(cut->MethodResponses().item(1)))
                    ->Xml()
                    .endsWith(QStringLiteral("<z:row K='P-1999 &amp; \u00e4'></z:row></rs:data></xml></DeResult>")));
    EXPECT_EQ(cut->Xml(), whole->Xml());

    QByteArray broken = body;
    // The six bytes replaced are the start of the tag. Row 1500 then begins with a valid K,
    // followed by a K with an equals sign but no quoted value. The fault lies far inside the rows
    // that are left out of the document, so it is found only if those rows are checked as well.
    broken.replace(broken.indexOf("<z:row K='P-1500"), 6, "<z:row K='P' K=");
    try {
        zylcomm2::readReply(broken, QStringLiteral("test"), 0);
        FAIL() << "a malformed row was read";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zylcomm::errInvalidReply);
        EXPECT_TRUE(e.description().contains(QStringLiteral("is not XML"))) << e.description().toStdString();
    }
}

// A reply is refused when, and only when, the XML layer would refuse to load its text: a
// reply read without error must load into a document later (the callers load its Xml).
TEST(Comm2, RepliesTheXmlLayerRefusesAreInvalidAndTheOthersLoad) {
    const QByteArray reply = "<Response><ResultCode>OK</ResultCode></Response>";
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
        bool valid;
    };
    // Each case puts something before or after the same good reply. The first five must be
    // refused, the last two must be read.
    const Case cases[] = {
        {"malformed declaration", "<?xml versi/n=\"1.0\"?>", "", false},
        {"declaration with an unquoted value", "<?xml version=1.0?>", "", false},
        {"processing instruction without end", "<?pi a", "", false},
        {"document type without end", "<!DOCTYPE Response [", "", false},
        {"a second top-level element", "", "<Response><ResultCode>ERROR</ResultCode></Response>", false},
        {"declaration, comment and processing instruction", "<?xml version=\"1.0\"?><!-- c --><?pi x?>", "",
         true},
        {"document type, and a comment after the element", "<!DOCTYPE Response>", "<!-- end -->", true},
    };
    for (const Case& c : cases) {
        const QByteArray body = c.before + reply + c.after;
        zyl::XmlDocument document;
        // Tests the table itself against the XML layer. If that layer becomes stricter or more
        // lenient, this line fails first and shows that the expected value has to change, not just
        // readReply.
        const bool loads = document.loadXML(QString::fromUtf8(body));
        EXPECT_EQ(loads, c.valid) << c.name << ": the XML layer";
        try {
            const std::shared_ptr<zylcomm2::Comm2Response> response = zylcomm2::readReply(body, QStringLiteral("test"));
            // Reached when readReply raised nothing, so a case marked as not valid fails here. For
            // the others the response's Xml must load into a new document.
            EXPECT_TRUE(c.valid) << c.name << ": read without error";
            EXPECT_EQ(response->ResultCode(), "OK") << c.name;
            EXPECT_TRUE(zyl::XmlDocument().loadXML(response->Xml())) << c.name << ": its Xml does not load";
        } catch (const zyl::VbError& e) {
            EXPECT_FALSE(c.valid) << c.name << ": " << e.description().toStdString();
            EXPECT_EQ(e.number(), zylcomm::errInvalidReply) << c.name;
            EXPECT_TRUE(e.description().contains(QStringLiteral("is not XML"))) << c.name;
        }
    }
}

// Each case first makes a good send and then the failing one on the same component. Without the
// good send, the last check would also pass for a component that keeps its old response after a
// failure.
TEST(Comm2, EachFailureRaisesItsNumberWithAClearDescriptionAndLeavesNoResponse) {
    struct Case {
        const char* name;
        Reply reply;
        qint32 number;
        const char* descriptionHas;
    };
    Reply slowClose = Reply::close();
    slowClose.delayMs = 20;
    // The time-out text names the 300 ms given to commFor below. "Not XML" is an element that is
    // never closed, while "not a reply document" is well-formed and has the wrong root; both raise
    // the same number with different texts. For HTTP 404 the number is written out: 0x80190000
    // plus 404, which is 0x194.
    const Case cases[] = {
        {"time-out", Reply::hold(), zylcomm::errTimeout, "did not answer within 300 ms"},
        {"not XML", Reply::text("<html>Service down"), zylcomm::errInvalidReply, "is not XML"},
        {"not a reply document", Reply::xml(QByteArray("<Request><A/></Request>")), zylcomm::errInvalidReply,
         "its root element is \"Request\""},
        {"HTTP 500", Reply::httpStatus(500, "database is locked"), zylcomm::httpStatusError(500),
         "HTTP status 500 (Internal Server Error): database is locked"},
        {"HTTP 404", Reply::httpStatus(404), qint32(0x80190194u), "HTTP status 404"},
        {"closed without reply", slowClose, zylcomm::errConnectionClosed, "without a reply"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        // The queued reply answers the first send; the reply set on the next line answers the one
        // after it.
        server.queueReply(Reply::xml(kOkReply));
        server.setReply(c.reply);
        auto comm = commFor(server, 300);
        ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
        ASSERT_NE(comm->Response(), nullptr);
        try {
            comm->SendRequest(QStringLiteral("<Request/>"));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), c.number) << c.name << ": " << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.descriptionHas)))
                << c.name << ": " << e.description().toStdString();
            // The text must name the server, so that a user with a wrong configuration can see
            // which address was tried.
            EXPECT_TRUE(e.description().contains(QStringLiteral("127.0.0.1"))) << c.name;
        }
        EXPECT_EQ(comm->Response(), nullptr) << c.name << ": a failed send leaves no response";
    }
}

// A caller done with a reply lets it go: the component holds no response until the next send,
// while a caller that still holds the response reads it whole.
TEST(Comm2, AReleasedResponseIsNoLongerHeld) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kOkReply));
    auto comm = commFor(server, 5000);
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    std::shared_ptr<QObject> held = comm->Response();
    ASSERT_NE(held, nullptr);
    // A weak pointer does not keep the response alive. Once the component and `held` have let go
    // it expires, and that is how the test sees whether some other owner is left.
    const std::weak_ptr<QObject> watched = held;
    comm->ReleaseResponse();
    EXPECT_EQ(comm->Response(), nullptr);
    EXPECT_EQ(qobject_cast<ICommResponse*>(held.get())->XmlBytes(), kOkReply);
    comm->ReleaseResponse();  // again: nothing to let go
    held.reset();
    EXPECT_TRUE(watched.expired()) << "the component still holds the response";
    // Letting a response go must not hinder the component: the next send brings a new response.
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    EXPECT_NE(comm->Response(), nullptr);
}

// A large reply cut short inside its rows, or whose data is never closed, is invalid, read
// without its rows as read whole.
TEST(Comm2, ALargeReplyCutShortInItsRowsIsInvalid) {
    QByteArray rows;
    // These rows are self-closed, unlike those of the test above, so the check of the rows meets
    // both ways of writing them.
    for (int i = 0; i < 3000; ++i) rows += "<z:row K='P-" + QByteArray::number(i) + "' N='a &gt; b'/>";
    const QByteArray body = "<Response><ResultCode>OK</ResultCode><MethodResponses><MethodResponse><DeResult>"
                            "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>" +
                            rows + "</rs:data></xml></DeResult></MethodResponse></MethodResponses></Response>";
    // Row 2000 lies well inside the 3000 rows. Cut 5 bytes after its start, the text ends in
    // "<z:ro"; cut 12 bytes after it, it ends in the open value "<z:row K='P-". The last case
    // takes out the ten bytes of the end tag, so that the closing tag of xml meets data that is
    // still open.
    const qsizetype row = body.indexOf("<z:row K='P-2000'");
    const QByteArray cases[] = {
        body.left(row + 5),                         // inside a row's tag
        body.left(row + 12),                        // inside a quoted value
        body.left(row),                             // after a row: the data never closed
        QByteArray(body).remove(body.indexOf("</rs:data>"), 10),  // the data's end tag left out
    };
    for (const QByteArray& broken : cases) {
        // Each broken reply is read twice: with 0 its rows are left out, with its size plus one it
        // is read whole. Both ways must raise the same number, so that the size of a reply does
        // not decide whether a fault is noticed.
        for (const qsizetype whole : {qsizetype(0), broken.size() + 1}) {
            try {
                zylcomm2::readReply(broken, QStringLiteral("test"), whole);
                ADD_FAILURE() << "read: " << broken.right(40).toStdString();
            } catch (const zyl::VbError& e) {
                EXPECT_EQ(e.number(), zylcomm::errInvalidReply) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("is not XML"))) << e.description().toStdString();
            }
        }
    }
}

TEST(Comm2, AServerThatIsDownCannotBeReached) {
    zylcomm2::Comm2 comm;
    comm.Init(QStringLiteral("127.0.0.1"), closedPort(), QStringLiteral("/pdm/servlet"));
    try {
        comm.SendRequest(QStringLiteral("<Request/>"));
        FAIL() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zylcomm::errCannotConnect);
        // The server was given as a bare address, so the text also shows that a missing scheme
        // means plain HTTP.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Cannot connect to the server at http://127.0.0.1:")))
            << e.description().toStdString();
    }
}

TEST(Comm2, InitRefusesValuesThatAddressNoServer) {
    struct Case {
        const char* server;
        int port;
    };
    const Case cases[] = {{"", 8080}, {"   ", 8080}, {"pdm", 0}, {"pdm", 65536}, {"pdm", -1}, {"ftp://pdm", 21},
                          {"https://", 443}};
    for (const Case& c : cases) {
        zylcomm2::Comm2 comm;
        try {
            comm.Init(QString::fromUtf8(c.server), c.port, QStringLiteral("/pdm/servlet"));
            ADD_FAILURE() << c.server << ":" << c.port << " accepted";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), zylcomm::errNoServer) << c.server;
        }
        // A refused Init must not leave a server that is half set, to which a later send would go.
        EXPECT_FALSE(comm.hasServer());
    }
}

TEST(Comm2, InitReadsSchemeHostAndServletPath) {
    // makeTarget works on the texts alone, so no server is needed. A path without a leading slash
    // gets one, the scheme is read without regard to case, and the slash after the host is
    // dropped.
    const zylcomm2::HttpTarget plain = zylcomm2::makeTarget(QStringLiteral("pdm.example.com"), 8080,
                                                            QStringLiteral("pdm/servlet"));
    EXPECT_FALSE(plain.tls);
    EXPECT_EQ(plain.url(), "http://pdm.example.com:8080/pdm/servlet");
    const zylcomm2::HttpTarget secure =
        zylcomm2::makeTarget(QStringLiteral("HTTPS://pdm.example.com/"), 443, QStringLiteral("/pdm/servlet"));
    EXPECT_TRUE(secure.tls);
    EXPECT_EQ(secure.url(), "https://pdm.example.com:443/pdm/servlet");
    // The brackets are taken off for the host, since the socket needs the bare address, and url()
    // puts them back. An empty path becomes "/".
    const zylcomm2::HttpTarget v6 = zylcomm2::makeTarget(QStringLiteral("[::1]"), 80, QString());
    EXPECT_EQ(v6.host, "::1");
    EXPECT_EQ(v6.url(), "http://[::1]:80/");
}

TEST(Comm2, ANewComponentStartsFromTheConfiguredServerAndTimeOut) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kOkReply));
    const zylcomm2::Settings saved = zylcomm2::defaultSettings();
    // A component copies the process-wide settings when it is made. They are put back right after
    // that, and the time-out of 4321 must still hold for this component, as must the server it
    // sends to.
    zylcomm2::setDefaultSettings({server.host(), server.port(), QStringLiteral("/pdm/servlet"), 4321});
    zylcomm2::Comm2 comm;
    zylcomm2::setDefaultSettings(saved);
    EXPECT_EQ(comm.Timeout(), 4321);
    EXPECT_TRUE(comm.SendRequest(QStringLiteral("<Request/>")));
    EXPECT_EQ(server.requestCount(), 1);

    // Without settings and without a client configuration there is no server.
    QTemporaryDir tree;
    // Points the per-user folders at an empty directory, so that a configuration of the user who
    // runs the tests cannot name a server. It is declared after the directory and so destroyed
    // before it, while the directory still exists.
    const zyltest::AppDataScope appData(tree.path(), modEnvironment::ResetCache);
    zylcomm2::Comm2 unconfigured;
    try {
        unconfigured.SendRequest(QStringLiteral("<Request/>"));
        FAIL() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zylcomm::errNoServer);
    }

    // A program that reaches the component only by its identifier (a plugin with settings
    // of its own) sets the same defaults through one component it creates.
    registerZylComm2Component();
    auto defaults = zyl::createObjectAs<ICommDefaults>(QStringLiteral("zylcomm2.Icomm"));
    // The call is made on one component but sets the defaults of the process: `configured`, made
    // afterwards, gets the 1234. It raises the server's count to 2, as the component without a
    // server sent nothing.
    defaults->SetDefaultSettings(server.host(), server.port(), QStringLiteral("/pdm/servlet"), 1234);
    zylcomm2::Comm2 configured;
    zylcomm2::setDefaultSettings(saved);
    EXPECT_EQ(configured.Timeout(), 1234);
    EXPECT_TRUE(configured.SendRequest(QStringLiteral("<Request/>")));
    EXPECT_EQ(server.requestCount(), 2);
}

TEST(Comm2, TheSynchronousSendDoesNotRunTheCallersEventLoop) {
    LoopbackHttpServer server;
    Reply slow = Reply::xml(kOkReply);
    // The delay makes the send really wait, which gives the timer time to fire if events were
    // handled during it.
    slow.delayMs = 50;
    server.setReply(slow);
    auto comm = commFor(server);
    bool timerRan = false;
    // A timer of 0 ms is due as soon as this thread handles events. It must still be pending after
    // the send, and the processEvents call below shows that it was waiting and not lost.
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    EXPECT_FALSE(timerRan) << "a timer fired while the send was waiting";
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

TEST(Comm2, IsRegisteredUnderItsIdentifier) {
    registerZylComm2Component();
    // The identifier is given in capitals, while the component is registered as "zylcomm2.Icomm",
    // so the registry has to ignore case.
    auto comm = zyl::createObjectAs<Icomm>(QStringLiteral("ZYLCOMM2.ICOMM"));
    ASSERT_NE(comm, nullptr);
    EXPECT_EQ(comm->Response(), nullptr);
}

// HTTPS with a certificate made for the test (skipped where no openssl program exists).
class Comm2Https : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS on this system";
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) GTEST_SKIP() << "no openssl program to make a test certificate";
        ASSERT_TRUE(m_dir.isValid());
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                          "-addext", "subjectAltName=IP:127.0.0.1"});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        m_cert = zyltest::readFile(m_dir.filePath(QStringLiteral("cert.pem")));
        m_key = zyltest::readFile(m_dir.filePath(QStringLiteral("key.pem")));
        m_saved = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override {
        // When SetUp skipped or failed early, m_saved was not filled. Setting it then would
        // replace the process's default configuration with an empty one.
        if (!m_cert.isEmpty()) QSslConfiguration::setDefaultConfiguration(m_saved);
    }
    void trustTestCertificate() {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        // The certificate is self-signed, so it is its own authority and is added to the
        // authorities. The default configuration belongs to the whole process, which is why
        // TearDown has to put the old one back.
        conf.addCaCertificate(QSslCertificate(m_cert, QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(conf);
    }

    QTemporaryDir m_dir;
    QByteArray m_cert, m_key;
    QSslConfiguration m_saved;
};

TEST_F(Comm2Https, SendsOverHttpsToATrustedServer) {
    trustTestCertificate();
    LoopbackHttpServer server(m_cert, m_key);
    server.setReply(Reply::xml(kOkReply));
    auto comm = commFor(server);
    ASSERT_EQ(comm->target().url().left(8), "https://");
    ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request>secret</Request>")));
    EXPECT_EQ(server.lastBody(), "<Request>secret</Request>");
    EXPECT_EQ(responseOf(*comm)->ResultCode(), "OK");
}

TEST_F(Comm2Https, KeepsTheSecureConnectionAlive) {
    trustTestCertificate();
    LoopbackHttpServer server(m_cert, m_key);
    server.setKeepAlive(true);
    server.setReply(Reply::xml(kOkReply));
    auto comm = commFor(server);
    // Three sends over one connection need a single handshake.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(comm->SendRequest(QStringLiteral("<Request/>")));
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(Comm2Https, RefusesAServerItCannotTrust) {
    // The same server and certificate as in the tests above; what differs is that the certificate
    // was not added to the authorities. The error must come from the handshake, before the request
    // is written, so the server must have counted no request.
    LoopbackHttpServer server(m_cert, m_key);
    server.setReply(Reply::xml(kOkReply));
    auto comm = commFor(server);
    try {
        comm->SendRequest(QStringLiteral("<Request/>"));
        FAIL() << "an untrusted certificate was accepted";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zylcomm::errSecureFailure) << e.description().toStdString();
    }
    EXPECT_EQ(server.requestCount(), 0) << "nothing may be sent before the server is trusted";
}

TEST_F(Comm2Https, AskingForHttpsFromAPlainServerFails) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kOkReply));
    zylcomm2::Comm2 comm;
    comm.Init(QStringLiteral("https://127.0.0.1"), server.port(), QStringLiteral("/pdm/servlet"));
    // A server that speaks plain HTTP cannot answer a TLS greeting and may just go on waiting, so
    // a short time-out bounds the test. It asks for a VbError without fixing its number.
    comm.setTimeout(500);
    EXPECT_THROW(comm.SendRequest(QStringLiteral("<Request/>")), zyl::VbError);
    EXPECT_EQ(server.requestCount(), 0);
}

// A component no program set up (the main program never calls Init) sends to the server of
// the per-user "ClientConfig.xml"; the process-wide settings win over it.
TEST(Comm2, WithoutSettingsTheClientConfigurationNamesTheServer) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kOkReply));
    QTemporaryDir tree;
    const zyltest::AppDataScope appData(tree.path(), modEnvironment::ResetCache);
    // The folder is asked for after the scope above was set, so the file is written into the
    // temporary tree and not into the user's own configuration.
    const QString config = modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
    zyltest::writeFile(config, "<ClientConfig><ServerName>" + server.host().toUtf8() + "</ServerName><PortNumber>" +
                                   QByteArray::number(server.port()) +
                                   "</PortNumber><ServletRelPath>/pdm/configured</ServletRelPath></ClientConfig>");
    zylcomm2::Comm2 comm;
    EXPECT_TRUE(comm.SendRequest(QStringLiteral("<Request/>")));
    ASSERT_EQ(server.requestCount(), 1);
    // The configuration names "/pdm/configured" and the settings further down "/pdm/servlet",
    // while server and port are the same. The path of the request thus tells which of the two
    // sources was used.
    EXPECT_EQ(server.requests().at(0).path, "/pdm/configured");

    const zylcomm2::Settings saved = zylcomm2::defaultSettings();
    zylcomm2::setDefaultSettings({server.host(), server.port(), QStringLiteral("/pdm/servlet"), 5000});
    // The file is still there when this component is made, so both sources are present and the
    // settings must win.
    zylcomm2::Comm2 set;
    zylcomm2::setDefaultSettings(saved);
    EXPECT_TRUE(set.SendRequest(QStringLiteral("<Request/>")));
    EXPECT_EQ(server.requests().at(1).path, "/pdm/servlet");

    // A configuration that is not XML, or names no port, leaves the component without a server.
    for (const QByteArray& broken : {QByteArray("<ClientConfig><ServerName>x"),
                                     QByteArray("<ClientConfig><ServerName>127.0.0.1</ServerName></ClientConfig>")}) {
        // The file is written anew before each component is made. A component that used the good
        // content read earlier would still have a server, and the check would fail.
        zyltest::writeFile(config, broken);
        zylcomm2::Comm2 none;
        EXPECT_FALSE(none.hasServer()) << broken.constData();
    }
}

// ---- The asynchronous send --------------------------------------------------------------

namespace {

// One answer as the signal gave it. A good one has an `hr` of 0, no error text and the reply's
// text; a failed one has the error's number and text and an empty response.
struct AsyncAnswer {
    qint32 id;
    qint32 hr;
    QString errors;
    QString response;
};

// Collects the component's RequestResult answers; waits (running the event loop) until
// `count` have arrived or ten seconds have passed.
class AsyncAnswers : public QObject {
public:
    explicit AsyncAnswers(zylcomm2::Comm2& comm) {
        // Naming `this` as the receiver ends the connection when the collector is destroyed, so a
        // late answer cannot reach a vector that is gone.
        connect(&comm, &zylcomm2::Comm2::RequestResult, this,
                [this](qint32 id, qint32 hr, const QString& errors, const QString& response) {
                    answers.push_back({id, hr, errors, response});
                });
    }
    // Answers come through the event loop, so waiting means running it, in passes of at most about
    // 20 ms so that the deadline is looked at in between. It is also true when more than `count`
    // answers came; a test for answers given twice must look at the size itself.
    bool waitFor(size_t count) {
        QDeadlineTimer deadline(10000);
        while (answers.size() < count && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return answers.size() >= count;
    }
    std::vector<AsyncAnswer> answers;
};

}  // namespace

TEST(Comm2Async, EachSendIsAnsweredOnceInOrderWithItsOwnId) {
    LoopbackHttpServer server;
    Reply first = Reply::xml(kOkReply);
    first.delayMs = 150;  // the first answer comes later than the second is sent
    server.queueReply(first);
    server.queueReply(Reply::xml(kWarningReply));
    auto comm = commFor(server);
    AsyncAnswers results(*comm);
    // Read before the send, as this is the id the send will take; the second send must then have
    // the next one.
    const qint32 firstId = comm->NextRequestId();
    EXPECT_TRUE(comm->SendAsyncRequest(QStringLiteral("<Request>1</Request>")));
    // The answer must not come from within SendAsyncRequest, or a caller that stores the id after
    // the call would be told of a request it does not know yet.
    EXPECT_TRUE(results.answers.empty()) << "answered inside the send";
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_TRUE(comm->SendAsyncRequest(QStringLiteral("<Request>2</Request>")));
    ASSERT_TRUE(results.waitFor(2));
    EXPECT_EQ(results.answers[0].id, firstId);
    EXPECT_EQ(results.answers[1].id, firstId + 1);
    for (const AsyncAnswer& answer : results.answers) {
        EXPECT_EQ(answer.hr, 0);
        EXPECT_EQ(answer.errors, "");
    }
    EXPECT_EQ(results.answers[0].response, QString::fromUtf8(kOkReply));
    EXPECT_EQ(results.answers[1].response, QString::fromUtf8(kWarningReply));
    EXPECT_EQ(server.requests().at(1).body, "<Request>2</Request>");
    EXPECT_EQ(comm->Response(), nullptr) << "an asynchronous answer is not the synchronous response";
    // Gives a second answer to the same request, if one were waiting, a chance to arrive before
    // the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(results.answers.size(), 2u) << "answered twice";
}

// The network may finish the later request first; the answers still come in send order,
// each with its own reply.
TEST(Comm2Async, AnswersComeInSendOrderWhenTheFirstIsSlower) {
    LoopbackHttpServer server;
    // The reply is chosen by the request's body, not by the order of arrival, so the test holds
    // whichever request reaches the server first.
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        if (request.body.contains("slow")) {
            Reply slow = Reply::xml(kOkReply);
            slow.delayMs = 300;
            return slow;
        }
        return Reply::xml(kWarningReply);
    });
    auto comm = commFor(server);
    AsyncAnswers results(*comm);
    const qint32 firstId = comm->NextRequestId();
    comm->SendAsyncRequest(QStringLiteral("<Request>slow</Request>"));
    // Both requests are sent before events are handled again. The fast reply may be there some 300
    // ms earlier, but its answer has to wait until the slow one has been given.
    comm->SendAsyncRequest(QStringLiteral("<Request>fast</Request>"));
    ASSERT_TRUE(results.waitFor(2));
    EXPECT_EQ(results.answers[0].id, firstId);
    EXPECT_EQ(results.answers[0].response, QString::fromUtf8(kOkReply));
    EXPECT_EQ(results.answers[1].id, firstId + 1);
    EXPECT_EQ(results.answers[1].response, QString::fromUtf8(kWarningReply));
}

TEST(Comm2Async, WorksWithoutInitFromTheConfiguredServer) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(kOkReply));
    const zylcomm2::Settings saved = zylcomm2::defaultSettings();
    // As with the synchronous send, the settings are read when the component is made, so they can
    // be put back before the request is sent.
    zylcomm2::setDefaultSettings({server.host(), server.port(), QStringLiteral("/pdm/servlet"), 5000});
    zylcomm2::Comm2 comm;
    zylcomm2::setDefaultSettings(saved);
    AsyncAnswers results(comm);
    EXPECT_TRUE(comm.SendAsyncRequest(QStringLiteral("<Request/>")));
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_EQ(results.answers[0].errors, "");
    EXPECT_EQ(server.requests().at(0).path, "/pdm/servlet");
}

TEST(Comm2Async, FailuresAreAnsweredWithTheirNumberAndText) {
    struct Case {
        const char* name;
        // A function rather than a Reply, so that the case without a server can be told by its
        // being empty; the other cases make their reply when their turn comes.
        std::function<Reply()> reply;  // empty: no server configured
        qint32 hr;
    };
    const std::vector<Case> cases = {
        {"no server", nullptr, zylcomm::errNoServer},
        {"HTTP 500", [] { return Reply::httpStatus(500, "boom"); }, zylcomm::httpStatusError(500)},
        {"not a reply document", [] { return Reply::text("<html>no</html>"); }, zylcomm::errInvalidReply},
        {"closed without reply", [] { return Reply::close(); }, zylcomm::errConnectionClosed},
        {"never answers", [] { return Reply::hold(); }, zylcomm::errTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        std::unique_ptr<zylcomm2::Comm2> comm;
        if (c.reply) {
            server.setReply(c.reply());
            comm = commFor(server, 400);
        } else {
            // A per-user tree of the test's own, without a configuration: the user's real one
            // (a program run by hand lays it down) would name a server.
            QTemporaryDir appData;
            ASSERT_TRUE(appData.isValid());
            zyltest::AppDataScope scope{appData.path(), modEnvironment::ResetCache};
            const zylcomm2::Settings saved = zylcomm2::defaultSettings();
            zylcomm2::setDefaultSettings({});
            // Made while the settings are empty and the per-user tree has no configuration. Both
            // are put back before the send, so the component must have settled that it has no
            // server when it was made.
            comm = std::make_unique<zylcomm2::Comm2>();
            zylcomm2::setDefaultSettings(saved);
        }
        AsyncAnswers results(*comm);
        // The send reports success even in the cases that fail, including the one without a
        // server: the caller hears of the failure through the answer alone, with the same numbers
        // the synchronous send raises.
        EXPECT_TRUE(comm->SendAsyncRequest(QStringLiteral("<Request/>")));
        ASSERT_TRUE(results.waitFor(1));
        EXPECT_EQ(results.answers[0].hr, c.hr) << results.answers[0].errors.toStdString();
        EXPECT_FALSE(results.answers[0].errors.isEmpty());
        EXPECT_EQ(results.answers[0].response, "");
    }
}

TEST(Comm2Async, AReplyAboveTheLimitIsStoppedAndReported) {
    LoopbackHttpServer server;
    Reply huge = Reply::xml(QByteArray("<Response>"));
    huge.generatedBytes = 4 * 1024 * 1024;
    server.setReply(huge);
    auto comm = commFor(server);
    // Sets the limit on this component's own HTTP client, so no process-wide default has to be put
    // back. The reply of 4 MiB is 64 times the limit of 64 KiB.
    comm->http().setReplyLimit(64 * 1024);
    AsyncAnswers results(*comm);
    comm->SendAsyncRequest(QStringLiteral("<Request/>"));
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_EQ(results.answers[0].hr, zylcomm::errReplyTooLarge);
}
