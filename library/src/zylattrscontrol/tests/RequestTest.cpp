// Object requests through the client's own request path against the server: the invoke
// body, the update that sends nothing, a display read from the server or from a stored
// create reply, and the message of a refused update.

#include "AttrsTestSupport.h"

#include "clsRequest.h"
#include "clsResponse.h"

#include "Collection.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Each pair is written key first for reading at the call site, while Add takes the value first and
// the key second, so the loop swaps them. Keys go through QLatin1String and must stay within
// Latin-1.
zyl::Collection requestParams(const QList<std::pair<const char*, QVariant>>& items) {
    zyl::Collection params;
    for (const auto& [key, value] : items) params.Add(value, QLatin1String(key));
    return params;
}

// Serves both arrObjectKeys and arrObjectValues, which pair up by position: ITEM.ITEM_KEY with
// P-1100, ITEM.REVISION with A. Keep both lists in the same order and of the same length.
QVariant keysOf(const QStringList& keys) { return zyl::vbArray(zyl::VbArray::fromStrings(keys)); }

// Folds a flat name, value, name, value list into a table with the name in column 0 and the value
// in column 1. Six strings give rows 0 to 2; an odd last string would be dropped by the integer
// division.
QVariant rowsOf(const QStringList& flat) {
    zyl::VbArray table = zyl::VbArray::make2(0, int(flat.size() / 2) - 1, 0, 1);
    for (int i = 0; i < flat.size() / 2; ++i) {
        table.set(i, 0, flat[2 * i]);
        table.set(i, 1, flat[2 * i + 1]);
    }
    return zyl::vbArray(table);
}

// The two bracketed answers keep failures apart: "(no data)" when the reply holds no array,
// "(none)" when no row has that name. An empty string therefore means the row exists and its value
// is blank. The first matching row wins.
QString dataValue(const clsResponse& response, const QString& name) {
    if (!zyl::IsArray(response.arrObjectData())) return QStringLiteral("(no data)");
    const zyl::VbArray data = zyl::toArray(response.arrObjectData());
    // ubound is the last valid index, not a count, hence the <= here.
    for (int i = 0; i <= data.ubound(1); ++i)
        if (zyl::vbText(data.at(i, 0)) == name) return zyl::vbText(data.at(i, 1));
    return QStringLiteral("(none)");
}

// The placeholder takes the request's own MethodID, so 42 turns %METHOD_ID%-2 into 42-2, and it
// becomes empty when the request has none. Without a closing Request tag the text comes back
// unchanged. With two closing tags the body goes before the first, and the second is gone from the
// result.
TEST(RequestTest, InvokeBodyGoesBeforeTheRequestsEndWithItsMethodId) {
    struct Case { const char* request; const char* body; const char* result; };
    const Case cases[] = {
        {"<Request><Method><MethodID>42</MethodID></Method></Request>",
         "<Method><MethodID>%METHOD_ID%-2</MethodID></Method>",
         "<Request><Method><MethodID>42</MethodID></Method><Method><MethodID>42-2</MethodID></Method></Request>"},
        {"<Request><Method/></Request>", "<X>%METHOD_ID%</X>", "<Request><Method/><X></X></Request>"},
        {"<Request><MethodID>7</MethodID>", "<X/>", "<Request><MethodID>7</MethodID>"},
        {"<Request/>", "", "<Request/>"},
        {"<Request><MethodID>1</MethodID></Request></Request>", "<Y/>", "<Request><MethodID>1</MethodID><Y/></Request>"},
    };
    for (const Case& c : cases) {
        const zyl::Collection params = requestParams({{"InvokeRequest", QLatin1String(c.body)}});
        EXPECT_EQ(clsRequest::ApplyInvokeRequest(QLatin1String(c.request), params), QLatin1String(c.result)) << c.request;
    }
    // Here the InvokeRequest entry is absent altogether, unlike the empty body in the table above;
    // both leave the request as it was.
    EXPECT_EQ(clsRequest::ApplyInvokeRequest(QStringLiteral("<Request></Request>"), zyl::Collection()), "<Request></Request>");
}

TEST(RequestTest, UpdateWithoutDataAnswersOkAndSendsNothing) {
    clsRequest request;  // no communication: anything sent would fail
    zyl::Collection params = requestParams({{"ObjectType", QStringLiteral("ITEM")}});
    const auto response = request.ExecuteRequest(QStringLiteral("UpdateObj"), params);
    EXPECT_EQ(response->ResultCode(), "OK");
    EXPECT_EQ(response->strResult(), "");
    EXPECT_FALSE(response->Errors().isValid());
    EXPECT_FALSE(response->arrObjectData().isValid());
    // The request keeps the very object it returned, so Response() gives the same reply
    // afterwards.
    EXPECT_EQ(request.Response(), response);
}

TEST(RequestTest, DisplayReadsTheFirstRowOfTheServersReply) {
    clsCommWrapper2 comm;
    clsRequest request;
    // The request is given a pointer to comm, which is declared first and so is destroyed after
    // the request.
    request.setComm(&comm);
    zyl::Collection params = requestParams({{"ObjectType", QStringLiteral("ITEM")},
                                            {"arrObjectKeys", keysOf({"ITEM.ITEM_KEY", "ITEM.REVISION"})},
                                            {"arrObjectValues", keysOf({"P-1100", "A"})}});
    const auto response = request.ExecuteRequest(QStringLiteral("SelkoQuery"), params);
    // An assertion, not an expectation: after a failed query the checks below would only report
    // missing data, while this one prints the server's errors.
    ASSERT_EQ(response->ResultCode(), "OK") << zyl::vbText(response->Errors()).toStdString();
    EXPECT_EQ(dataValue(*response, QStringLiteral("ITEM.ITEM_NAME")), "Motor unit");
    EXPECT_EQ(dataValue(*response, QStringLiteral("ITEM.STATUS")), "RELEASED");
    EXPECT_FALSE(response->strResult().isEmpty());
}

TEST(RequestTest, StoredCreateReplyAnswersWithoutAskingTheServer) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsAdaptor.GetValuesByKeysFromXML"));
    clsRequest request;  // no communication
    const QString stored = QStringLiteral(
        "<Response><OBJECT><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
        "<ITEM.ITEM_NAME>Seal kit &amp; more</ITEM.ITEM_NAME></OBJECT></Response>");
    zyl::Collection params = requestParams({{"ObjectType", QStringLiteral("ITEM")},
                                            {"arrObjectKeys", keysOf({"ITEM.ITEM_KEY", "ITEM.REVISION"})},
                                            {"arrObjectValues", keysOf({"P-1500", "A"})},
                                            {"LAST_CREATE_OBJ_RESULT", stored}});
    const auto response = request.ExecuteRequest(QStringLiteral("SelkoQuery"), params);
    EXPECT_EQ(response->ResultCode(), "OK");
    // The raw reply is handed back untouched, with &amp; still escaped; only the values in the
    // data table are decoded.
    EXPECT_EQ(response->strResult(), stored);
    EXPECT_EQ(zyl::toArray(response->arrObjectValues()).toStringList(), (QStringList{"P-1500", "A"}));
    EXPECT_EQ(dataValue(*response, QStringLiteral("ITEM.ITEM_NAME")), "Seal kit & more");
    // The stored reply has no ITEM.AUTHOR, yet the expected answer is blank and not "(none)": the
    // table must still carry a row for that field.
    EXPECT_EQ(dataValue(*response, QStringLiteral("ITEM.AUTHOR")), "");

    // A stored reply without a key element: the adaptor's box, nothing read.
    zyltest::ScriptedDialogsScope dialogs;
    zyl::Collection keyless = requestParams({{"ObjectType", QStringLiteral("ITEM")},
                                             {"arrObjectKeys", keysOf({"ITEM.ITEM_KEY", "ITEM.REVISION"})},
                                             {"arrObjectValues", keysOf({"P-1500", "A"})},
                                             {"LAST_CREATE_OBJ_RESULT", QStringLiteral("<Response><OBJECT/></Response>")}});
    const auto noKeys = request.ExecuteRequest(QStringLiteral("SelkoQuery"), keyless);
    // The same key values were passed in as before, so their absence here shows that
    // arrObjectValues is filled from the stored reply and not copied from the parameters.
    EXPECT_FALSE(noKeys->arrObjectValues().isValid());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].details.contains(QStringLiteral("clsAdaptor.GetValuesByKeysFromXML")));
}

TEST(RequestTest, RefusedUpdateCarriesTheServersMessage) {
    clsCommWrapper2 comm;
    clsRequest request;
    request.setComm(&comm);
    // The angle brackets in the name are deliberate markup characters inside a value; the refusal
    // must still be about the item not being editable.
    zyl::Collection params = requestParams(
        {{"ObjectType", QStringLiteral("ITEM")},
         {"arrObjectData", rowsOf({"ITEM.ITEM_KEY", "P-1100", "ITEM.REVISION", "A", "ITEM.ITEM_NAME", "Motor <unit>"})}});
    const auto response = request.ExecuteRequest(QStringLiteral("UpdateObj"), params);
    EXPECT_EQ(response->ResultCode(), "FAILED");
    EXPECT_EQ(response->MessageCode(), "E-000405-TRANS-NOT_EDITABLE");
    // MessageCode holds the full code, while the errors text is only required to contain its
    // leading part, E-000405.
    EXPECT_TRUE(zyl::vbText(response->Errors()).contains(QStringLiteral("E-000405"))) << zyl::vbText(response->Errors()).toStdString();
    EXPECT_FALSE(response->arrMessageKeys().isValid());
}

}  // namespace
