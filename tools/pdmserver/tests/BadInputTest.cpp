// Hostile and broken input: oversized bodies and headers, unterminated XML, paths that
// try to leave the file store, values written to break SQL. Each is refused cleanly,
// the server keeps answering and its data stays as it was.

#include "ServerFixture.h"

#include <QFile>
#include <QUrl>

using namespace pdmtest;

namespace {

// There is no reload before these tests, so they rely on the refusals themselves to leave the data
// as it was. A test added here must not write anything that lasts.
class BadInput : public ServerSuite {
protected:
    // The whole structure of P-1000 B as a fingerprint of the data.
    static QByteArray pumpStructure() {
        // Levels 0 goes down the whole depth: the tests below expect 12 rows, where the tree of
        // the same revision with Levels 2 has 5 in the alternates test.
        return send(asAnna("SelkoQueryEffectiveTree",
                           "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}) +
                               inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}) + "</OBJECTS>",
                           params({{"Mode", "WIP"}, {"Levels", "0"}})));
    }
};

TEST_F(BadInput, FiftyMegabyteBodyIsRefusedAndTheServerGoesOn) {
    const QByteArray before = pumpStructure();
    // Without this count, two identical error replies would pass the comparison at the end as
    // unchanged data.
    ASSERT_EQ(replyRows(before).size(), 12);
    QByteArray body = "<Request>" + sessionInfo(annaSession()) + "<Method><Name>SelkoQuery</Name><MethodID>1</MethodID>";
    // The filler alone is 52428800 bytes, about three times the limit of 16777216 (16 MiB) that
    // the refusal names.
    body += QByteArray(50 * 1024 * 1024, 'x');
    body += "</Method></Request>";
    const HttpReply reply = server().post("/pdm/servlet", body, {}, 120000);
    EXPECT_EQ(reply.status, 413) << reply.error.toStdString();
    EXPECT_EQ(reply.body, "request body larger than 16777216 bytes");
    // The rest of the body may still be on its way, and on a connection kept open it would be read
    // as the next request.
    EXPECT_EQ(reply.header("Connection"), "close");
    // Announced but not sent: refused from the header alone.
    const HttpReply announced =
        server().raw("POST /pdm/servlet HTTP/1.1\r\nHost: x\r\nContent-Length: 52428800\r\n\r\n<Request>");
    // The header announces 50 MiB but nine bytes of body follow. A server that waited for the
    // announced length before checking it would not answer here.
    EXPECT_EQ(announced.status, 413);
    EXPECT_EQ(pumpStructure(), before);
}

// These requests go out as raw bytes, since an HTTP client would not send such headers. The status
// tells the reasons apart: 431 for headers too large, 501 for a transfer coding the server does
// not offer, 400 for what cannot be parsed. The filler of 70000 bytes is just above 64 KiB, which
// is 65536.
TEST_F(BadInput, BrokenHttpIsRefused) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
    };
    const QList<Case> cases = {
        {"header block over 64 KiB", "GET / HTTP/1.1\r\nX-Filler: " + QByteArray(70000, 'a') + "\r\n\r\n", 431},
        {"chunked body", "POST /pdm/servlet HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 501},
        {"bad length", "POST /pdm/servlet HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400},
        {"negative length", "POST /pdm/servlet HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400},
        {"bad request line", "HELLO\r\n\r\n", 400},
        {"not HTTP", "GET / SMTP/2\r\n\r\n", 400},
    };
    for (const Case& c : cases) EXPECT_EQ(server().raw(c.bytes).status, c.status) << c.name;
    // The server still has to answer an ordinary query after all of these.
    EXPECT_EQ(replyRows(pumpStructure()).size(), 12);
}

TEST_F(BadInput, UnterminatedXmlIsAMalformedRequest) {
    const QByteArray full = asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + "</OBJECTS>");
    // The cuts leave a single character, the first nine, half of the request, and all but its last
    // character; that last one is the closest a broken request gets to a whole one.
    for (int cut : {1, 9, int(full.size()) / 2, int(full.size()) - 1}) {
        const QByteArray reply = send(full.left(cut));
        EXPECT_TRUE(reply.startsWith("<Response><ResultCode>ERROR</ResultCode><Messages><Message><Code>E-000001-REQ-MALFORMED"))
            << cut << ": " << reply.toStdString();
        // The refusal comes before any method is looked at, so the reply has no method part, not
        // even an empty one.
        EXPECT_FALSE(reply.contains("<MethodResponses>"));
    }
}

TEST_F(BadInput, PathsLeavingTheFileStoreAreRefused) {
    // A link inside the store that points out of it.
    ASSERT_TRUE(QFile::link("/etc/passwd", server().fileRoot() + "/upgrade/escape"));
    // Covers steps to the parent, a dot and an empty part, backslashes, a drive letter and the
    // link made above. The forms with "/./" and "//" would lead to cpauadmin.prm, which the last
    // check can fetch, so they are refused for how they are written and not for where they lead.
    const QList<QByteArray> paths = {
        "../../etc/passwd",
        "/upgrade/../../etc/passwd",
        "/vault/F-1/1/../../../../../etc/passwd",
        "/upgrade/./cpauadmin.prm",
        "/upgrade//cpauadmin.prm",
        "/upgrade/..\\..\\etc\\passwd",
        "C:/Windows/win.ini",
        "/upgrade/escape",
    };
    for (const QByteArray& path : paths) {
        // The path is percent-encoded as a whole, so slashes, backslashes and dots reach the check
        // as they stand in the list.
        const HttpReply r = server().get("/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding(path));
        EXPECT_EQ(r.status, 403) << path.toStdString() << ": " << r.body.toStdString();
        EXPECT_TRUE(r.body.startsWith("path refused: ")) << path.toStdString();
        EXPECT_FALSE(r.body.contains("root:")) << path.toStdString();
    }
    // Encoded once more in the raw request target, the dots still arrive as "..".
    const HttpReply raw = server().get("/FileTransfer/file_transfer?path=/upgrade/%2e%2e/%2e%2e/etc/passwd");
    EXPECT_EQ(raw.status, 403);
    // The counterpart: a plain path into the same folder is served, so the refusals above do not
    // come from a folder that is missing or closed.
    EXPECT_EQ(server().get("/FileTransfer/file_transfer?path=/upgrade/cpauadmin.prm").status, 200);
}

TEST_F(BadInput, ValuesWrittenToBreakSqlAreOnlyValues) {
    const QByteArray before = pumpStructure();
    const QString drop = QStringLiteral("x'; DROP TABLE ITEM; --");
    const QByteArray query = "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>";
    // The text is put wherever a request can carry one: a condition's value, a field name, an
    // object type, a key together with a link name, and the user name with its password. Values
    // and names are separate cases, because a name cannot be handed to SQL as a bound value.
    const QList<QByteArray> requests = {
        asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + query +
                                 condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", drop) + "</OBJECTS>"),
        asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + query +
                                 condition(0, "", "ITEM", "ITEM.ITEM_KEY\" = '' OR 1=1; DROP TABLE \"ITEM", "EQU", drop) +
                                 "</OBJECTS>"),
        asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) +
                                 "<QUERIEID_OBJECTS_LINKS><Object>ITEM; DROP TABLE ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                                 "</OBJECTS>"),
        asAnna("SelkoQueryLinks", "<OBJECTS>" + selectFields({"DOC.DOC_KEY"}) +
                                      inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {drop, "A"}) +
                                      "<LINK1 ID=\"RELATED_DOC'; DROP TABLE L_RELATED_DOC; --\"></LINK1></OBJECTS>"),
        request(connectInfo("admin' --", drop), "GetTaskCount"),
    };
    for (const QByteArray& r : requests) {
        const QByteArray reply = send(r);
        // No request may return a row: a condition turned into one that is always true would show
        // up here even if no table was harmed.
        EXPECT_FALSE(reply.contains("<z:row")) << reply.toStdString();
        EXPECT_FALSE(reply.contains("E-000005")) << reply.toStdString();
    }
    EXPECT_EQ(pumpStructure(), before);
    // The link request above names the table of this link, so the link is read once more with its
    // expected document; the structure alone would not show its loss.
    EXPECT_EQ(replyRows(send(asAnna("SelkoQueryLinks", "<OBJECTS>" + selectFields({"DOC.DOC_KEY"}) +
                                                           inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "A"}) +
                                                           "<LINK1 ID=\"RELATED_DOC\"></LINK1></OBJECTS>"))),
              QList<QStringList>{{"DOC.DOC_KEY=D-100"}});
    // A value with markup characters, escaped once, is compared as the same text.
    EXPECT_EQ(replyRows(send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + query +
                                                      condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", "R&D <\"x\">") +
                                                      "</OBJECTS>"))),
              QList<QStringList>());
}

}  // namespace
