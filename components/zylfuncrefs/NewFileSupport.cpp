/*
 * Puts a local file on the server and sends the request that makes the records referring to it.
 * Staging comes first, because the file's element must carry the path that staging returned. The
 * element functions only build text for the objects fragment, which createObjAndLink sends, and
 * replyValues then picks fields out of the reply. No state is kept here between calls, but the
 * request builder and communication object belong to the caller and are shared with its other
 * requests.
 */
#include "NewFileSupport.h"
#include "CommResponse.h"
#include "ICommWrapper.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "clsCommWrapper2.h"
#include "IComm.h"
#include "modFileTransfer.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"

#include <QFileInfo>

namespace zylfunclink {

// Clears `out` and `reason` before anything else, so after a failure `out` is empty and holds
// nothing of an earlier file. An empty staging path is the only sign of failure.
bool stageFile(const LinkCaller& caller, const QString& localPath, StagedFile& out, QString& reason) {
    out = StagedFile{};
    reason.clear();
    const QString name = QFileInfo(localPath).fileName();
    const QString staged = modFileTransfer::stage(localPath, reason);
    if (staged.isEmpty()) {
        // A path that ends in a slash has no base name; the box then names the whole path.
        zyl::MsgBox(caller.res(QStringLiteral("MSG_DOCFILE_NOT_SENT"), name.isEmpty() ? localPath : name, reason),
                    zyl::vb::Exclamation, caller.res(QStringLiteral("TTL_DOCFILE_NOT_MADE")));
        return false;
    }
    out = StagedFile{localPath, name, staged};
    return true;
}

// The three values go into one arg() call, which replaces the markers in a single pass. Chained
// calls would also replace a "%2" that is part of a file name.
QString newFileElement(const StagedFile& file, const QString& element) {
    return QStringLiteral("<%1 ID=\"FILE\" TYPE=\"\"><FILE.FILE_NAME>%2</FILE.FILE_NAME><FILE.FILE_URL_PATH>%3"
                          "</FILE.FILE_URL_PATH></%1>")
        .arg(element, zyl::xmlEncode(file.name), zyl::xmlEncode(file.stagingPath));
}

QString objectByKeys(const QString& type, const QVariant& keys, const QVariant& values, const QString& element) {
    QString inner;
    if (zyl::IsArray(keys)) {
        const zyl::VbArray names = zyl::toArray(keys);
        const zyl::VbArray given = zyl::IsArray(values) ? zyl::toArray(values) : zyl::VbArray();
        for (int i = names.lbound(); i <= names.ubound(); ++i) {
            const QString name = zyl::vbText(names.at(i));
            if (name.isEmpty()) continue;
            // Pairs keys and values by their distance from each array's lower bound. With names
            // 1..2 and values 0..1, name 2 takes value 0 + (2 - 1) = 1. A key without a value
            // still gets its element, left empty.
            const int at = given.lbound() + (i - names.lbound());
            const QString value = (zyl::IsArray(values) && at <= given.ubound()) ? zyl::vbText(given.at(at)) : QString();
            inner += QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(value) + QStringLiteral("</") + name +
                     QLatin1Char('>');
        }
    }
    return QStringLiteral("<%1 ID=\"%2\" TYPE=\"\">%3</%1>").arg(element, zyl::xmlEncode(type), inner);
}

QString linkElement(const QString& link, const QString& element) {
    return QStringLiteral("<%1  ID=\"%2\"> </%1>").arg(element, zyl::xmlEncode(link));
}

bool createObjAndLink(const LinkCaller& caller, const QString& objects, QString& reply, QString& messageText) {
    reply.clear();
    messageText.clear();
    IclsRequest* builder = zyl::objectAs<IclsRequest>(caller.request());
    builder->setobjects(objects);
    builder->setparams(QStringLiteral("<PARAMS></PARAMS>"));
    const QString request =
        builder->buildrequest(QStringLiteral("CreateObjAndLink"));
    // Slot 1 receives the result code and slot 2 the messages, so both are read only after the
    // send.
    QVariantList args{request, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(caller.comm()), args);
    const QString code = zyl::vbText(args.value(1)).toUpper();
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(caller.comm()));
    ICommMethodResponse* method = nullptr;
    if (response) {
        const zyl::Collection items = response->MethodResponses();
        if (items.Count() > 0) method = qobject_cast<ICommMethodResponse*>(zyl::toObject(items.item(1)));
    }
    // The method's own code decides; the envelope's code stands in only when the reply holds no
    // method response.
    const QString methodCode = method ? method->ResultCode().toUpper() : code;
    if (clsCommWrapper2::IsSuccessCode(methodCode)) {
        reply = method ? method->Xml() : QString();
        return true;
    }
    // The text is sought from the nearest source outwards: the method's messages, the envelope's,
    // the send's message slot, then a resource text, so a refusal is not shown blank.
    zyl::Collection messages = method ? method->Messages() : (response ? response->Messages() : zyl::Collection());
    if (messages.Count() == 0 && response) messages = response->Messages();
    if (messages.Count() > 0)
        if (auto* first = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1)))) messageText = first->Text();
    if (messageText.isEmpty()) messageText = zyl::IsArray(args.value(2)) ? QString() : zyl::vbText(args.value(2));
    if (messageText.isEmpty()) messageText = caller.res(QStringLiteral("MSG_LINK_NOT_MADE_NO_ANSWER"));
    return false;
}

// Gives exactly one entry per field, in the order asked, even when the reply cannot be parsed, so
// a caller can read the result by position.
QStringList replyValues(const QString& reply, const QStringList& fields) {
    QStringList values;
    zyl::XmlDocument doc;
    const bool loaded = doc.loadXML(reply);
    for (const QString& field : fields) {
        QString value;
        if (loaded) {
            const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//") + field);
            if (!node.isNull()) value = node.text();
        }
        values << value;
    }
    return values;
}

}  // namespace zylfunclink
