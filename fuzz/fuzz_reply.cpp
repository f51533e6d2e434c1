// libFuzzer target of the client's reply path: every input is the body of a server reply.
// It is read as the communication component reads it (zylcomm2::readReply), judged as
// clsCommWrapper2 judges it, and its parts are read as callers read them: the messages'
// texts and objects, each method response's DeResult loaded into the XML wrapper, its
// rows read through a recordset, the whole reply loaded and queried.
//
// Beyond the sanitizers' findings, an input fails when
// - reading raises anything but the "invalid reply" error;
// - the judged result code is not the upper-case code of the reply or of its first method
//   response, or the judged message is not the first message looked at;
// - the number of messages and the objects made of them disagree;
// - a DeResult cut out of the reply is not one well-formed element named DeResult, or a
//   reply that was read does not load into the XML wrapper.

#include "Comm2Response.h"
#include "IComm.h"
#include "Variant.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "clsXmlWrapper.h"
#include "rowset/Recordset.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void failWith(const char* why, const QString& detail = QString()) {
    std::fprintf(stderr, "fuzz_reply: %s\n%.2000s\n", why, qPrintable(detail));
    std::abort();
}

// Reads the messages as the callers do: the texts by position, then the objects.
void readMessages(const ICommResponse* response, const ICommMethodResponse* method) {
    const int count = method ? method->MessageCount() : response->MessageCount();
    const zyl::Collection objects = method ? method->Messages() : response->Messages();
    if (objects.Count() != count) failWith("message count and message objects disagree");
    for (int i = 1; i <= count; ++i) {
        const QString text = method ? method->MessageText(i) : response->MessageText(i);
        auto* message = qobject_cast<ICommMessage*>(zyl::toObject(objects.item(i)));
        if (!message) failWith("a message object is no message");
        if (message->Text() != text) failWith("a message's text differs from its object's", text);
        (void)message->Data();
    }
    if (!(method ? method->MessageText(count + 1) : response->MessageText(count + 1)).isEmpty())
        failWith("a message past the last one has a text");
}

// A DeResult as a caller reads it: loaded into the XML wrapper, its rows through a recordset.
void readDeResult(const QString& xml) {
    if (xml.isEmpty()) return;
    clsXmlWrapper wrapper;
    QString errText;
    if (!wrapper.loadXml(xml, errText)) failWith("a DeResult does not load", errText + QLatin1Char('\n') + xml);
    if (wrapper.getRootNode().nodeName() != QLatin1String("DeResult")) failWith("a DeResult is no DeResult", xml);
    (void)wrapper.selectNodes(QStringLiteral("//z:row")).length();
    (void)wrapper.getChildrenNodeValues(QStringLiteral("/DeResult/*"));
    if (const std::unique_ptr<zyl::Recordset> rows = wrapper.getRecordset(xml)) {
        const int fields = rows->Fields().Count();
        int seen = 0;
        while (!rows->eof()) {
            for (int f = 0; f < fields; ++f) (void)rows->Fields().Item(f).Value();
            rows->MoveNext();
            if (++seen > rows->RecordCount()) failWith("a recordset moves past its rows");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    // The readers log what they skip; a log line per input only slows the run down.
    qputenv("QT_LOGGING_RULES", "zyl.*=false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    std::shared_ptr<zylcomm2::Comm2Response> response;
    try {
        response = zylcomm2::readReply(body, QStringLiteral("http://fuzz/"));
    } catch (const zyl::VbError& error) {
        if (error.number() != zylcomm::errInvalidReply) failWith("reading raised another error", error.description());
        return 0;
    }
    if (!response) failWith("a reply read without error is null");

    QString code;
    QVariant message;
    QString xml;
    try {
        xml = clsCommWrapper2::judgeReply(*response, code, message);
    } catch (const zyl::VbError& error) {
        failWith("judging a reply raised", error.description());
    }
    if (xml != response->Xml()) failWith("the judged reply's text differs from the reply's");

    const zyl::Collection methods = response->MethodResponses();
    const ICommMethodResponse* first = nullptr;
    for (int i = 1; i <= methods.Count(); ++i) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
        if (!method) failWith("a method response is no method response");
        if (i == 1) first = method;
        readMessages(response.get(), method);
        readDeResult(method->Xml());
    }
    readMessages(response.get(), nullptr);

    // The verdict: the reply's code, or the first method's for a warning.
    const bool warning = response->ResultCode().toUpper() == QLatin1String("WARNING");
    const ICommMethodResponse* judged = warning ? first : nullptr;
    const QString expectedCode = (judged ? judged->ResultCode() : response->ResultCode()).toUpper();
    if (code != expectedCode) failWith("the judged result code is wrong", code + QStringLiteral(" / ") + expectedCode);
    const int count = judged ? judged->MessageCount() : response->MessageCount();
    if (count == 0 ? message.isValid()
                   : message.toString() != (judged ? judged->MessageText(1) : response->MessageText(1)))
        failWith("the judged message is wrong", message.toString());

    clsXmlWrapper whole;
    QString errText;
    if (!whole.loadXml(xml, errText)) failWith("a reply that was read does not load", errText);
    if (whole.getRootNode().nodeName() != QLatin1String("Response")) failWith("the loaded reply is no Response");
    (void)whole.getNodeValue(QStringLiteral("/Response/ResultCode"));
    (void)whole.getChildrenNodeValues(QStringLiteral("/Response/Messages"));
    return 0;
}
