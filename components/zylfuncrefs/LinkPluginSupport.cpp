/*
 * Makes links on the server for the link plug-ins. LinkCaller reads the calling workspace: its
 * parameters, selected row, object definitions and texts. Each LinkToMake becomes an objects
 * fragment through the host's request builder, then a request, which is sent alone or packed with
 * others into a carrier. The reply is matched to the links by position and becomes a LinkOutcome,
 * from which LinkPluginBase takes its LastResult and its answer.
 */
#include "LinkPluginSupport.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "ICommWrapper.h"
#include "ObjectAs.h"
#include "IRequest.h"
#include "modUserText.h"

#include "clsCommWrapper2.h"
#include "IComm.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

namespace zylfunclink {

namespace {

// An object the plug-in cannot do without: 91 naming it when it is missing.
QObject* requiredObject(QObject* object, const char* name) {
    if (!object)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                     QStringLiteral("Object variable or With block variable not set (no %1)").arg(QString::fromLatin1(name)));
    return object;
}

// The objects fragment of one link, as the host's request builder writes it (values
// encoded once there).
QString linkFragment(const LinkCaller& caller, const LinkToMake& l) {
    QVariant attrs;
    // Without attribute names attrs stays an invalid QVariant. Otherwise the table has names in
    // row 0 and values in row 1, one column per attribute: two names give columns 0 to 1. A name
    // with no matching value gets a default one.
    if (!l.attrNames.isEmpty()) {
        zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, int(l.attrNames.size()) - 1);
        for (int i = 0; i < l.attrNames.size(); ++i) {
            table.set(0, i, l.attrNames.at(i));
            table.set(1, i, l.attrValues.value(i));
        }
        attrs = zyl::vbArray(table);
    }
    // The builder's method is called by name with positional arguments, so this order must stay:
    // both types, the parent's keys and values, the child's keys and values, the link, its
    // attributes.
    QVariantList args{l.parentType, l.childType, l.parentKeys, l.parentValues, l.childKeys, l.childValues, l.link, attrs};
    return zyl::vbText(zyl::CallByName(caller.request(), QStringLiteral("getObjectsXmlForCreateRefLink"), args));
}

// The builder is the host's one request object, used again for each link. Both objects and params
// are set on every call, so that nothing from the previous request is carried into this one.
QString build(const LinkCaller& caller, const QString& objects, const QString& params, const QString& method) {
    IclsRequest* builder = zyl::objectAs<IclsRequest>(caller.request());
    builder->setobjects(objects);
    builder->setparams(params);
    return builder->buildrequest(method);
}

// Joins the descriptions of all the messages, one per line, not just the first. Items that are not
// messages are skipped, and an empty collection gives "".
QString firstDescription(const zyl::Collection& messages) {
    QStringList texts;
    for (int i = 1; i <= messages.Count(); ++i) {
        auto* m = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(i)));
        if (m) texts << modUserText::UserMessage(m->Description());
    }
    return texts.join(QLatin1Char('\n'));
}

}  // namespace

// Host, request builder and comm wrapper must be there, or the constructor raises; the other
// methods use them without checking again. The parameter buffer is optional: when it is not a
// collection, m_buffer stays empty and param finds nothing.
LinkCaller::LinkCaller(QObject* caller) : m_caller(caller) {
    if (!caller) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The plug-in has no calling object."));
    const zyl::PluginCaller from(caller);
    m_host = requiredObject(from.host(), "Host");
    m_request = requiredObject(zyl::hostRequest(m_host), "objRequest");
    m_comm = requiredObject(from.comm(), "ZYLCommWrapper");
    const QVariant buffer = from.buffer();
    if (zyl::IsCollection(buffer)) m_buffer = zyl::toCollection(buffer);
}

// A name not in the buffer gives an invalid QVariant instead of an error, so callers can test for
// it or fall back.
QVariant LinkCaller::param(const QString& name) const { return m_buffer.Exists(name) ? m_buffer.item(name) : QVariant(); }
QString LinkCaller::text(const QString& name) const { return zyl::vbText(param(name)); }

QString LinkCaller::spaceObject() const { return zyl::vbText(zyl::GetProperty(m_caller, QStringLiteral("SpaceObject"))); }

QVariant LinkCaller::rowKeys() const {
    return zyl::CallByName(m_caller, QStringLiteral("getKeysForObject"), {spaceObject()});
}

QVariant LinkCaller::rowValues() const {
    return zyl::CallByName(m_caller, QStringLiteral("getValuesFromTree"), {rowKeys()});
}

// Asks the workspace for a one-field array and takes the first value of the answer. It is read at
// lbound, since the array need not start at 0. An answer that is no array, or an empty one, gives
// "".
QString LinkCaller::rowValue(const QString& field) const {
    const QVariant values =
        zyl::CallByName(m_caller, QStringLiteral("getValuesFromTree"), {zyl::vbArray(zyl::VbArray::fromList({field}))});
    if (!zyl::IsArray(values)) return QString();
    const zyl::VbArray array = zyl::toArray(values);
    return array.count() > 0 ? zyl::vbText(array.at(array.lbound())) : QString();
}

// Type, keys and values fall back to the workspace separately. If only "BASE_OBJECT" is given, the
// keys and values still come from the selected row, so a caller naming another parent has to pass
// all three.
LinkCaller::Parent LinkCaller::newObjectParent() const {
    Parent parent;
    parent.type = text(QStringLiteral("BASE_OBJECT"));
    if (parent.type.isEmpty()) parent.type = spaceObject();
    parent.keys = has(QStringLiteral("ARR_PARENT_KEYS")) ? param(QStringLiteral("ARR_PARENT_KEYS")) : rowKeys();
    parent.values = has(QStringLiteral("ARR_PARENT_VALUES")) ? param(QStringLiteral("ARR_PARENT_VALUES")) : rowValues();
    return parent;
}

// Falls back to the kind itself when there are no object definitions, when they name no link or
// when the lookup throws. A failed lookup therefore does not stop the link; the request then
// carries, for example, "REFERENCE_LINK".
QString LinkCaller::linkBetween(const QString& parentType, const QString& childType, const QString& kind) const {
    QString link;
    try {
        QObject* objDef = zyl::hostObjDef(m_host);
        if (objDef)
            link = zyl::vbText(zyl::objectAs<IObjectDefinitions>(objDef)->getLinkBetween2Obj(parentType, childType, kind));
    } catch (...) {
        link.clear();
    }
    return link.isEmpty() ? kind : link;
}

// Only valid arguments are passed on, so with a invalid and b valid, b fills the first place in
// the text. When the resources are missing or throw, the key itself is returned, which still gives
// a message box something to show.
QString LinkCaller::res(const QString& key, const QVariant& a, const QVariant& b) const {
    try {
        QVariantList args;
        if (a.isValid()) args << a;
        if (b.isValid()) args << b;
        if (IRes* shared = zyl::resourcesOf(zyl::vbObject(zyl::hostSharedRes(m_host))))
            return zyl::resText(*shared, key, args);
    } catch (...) {
    }
    return key;
}

// Joins an array's values with spaces: "A100" and "B" give "A100 B". A value that is no array is
// used as its own text.
QString labelOf(const QVariant& values) {
    if (!zyl::IsArray(values)) return zyl::vbText(values);
    return zyl::toArray(values).toStringList().join(QLatin1Char(' '));
}

// Accepts several value sets as a collection, or one set as a bare array, which counts as a single
// entry. Anything else gives an empty list.
QList<QVariant> valueArrays(const QVariant& values) {
    QList<QVariant> out;
    if (zyl::IsCollection(values)) {
        const zyl::Collection list = zyl::toCollection(values);
        for (int i = 1; i <= list.Count(); ++i) out << list.item(i);
    } else if (zyl::IsArray(values)) {
        out << values;
    }
    return out;
}

// Sends one method and reports only its first message. On success messageCode and messageText are
// left as they were; on failure both are cleared first, and the text is filled in even when the
// server gave none.
bool sendOne(const LinkCaller& caller, const QString& method, const QString& objects, QString& messageCode,
             QString& messageText) {
    const QString request = build(caller, objects, QStringLiteral("<PARAMS></PARAMS>"), method);
    // SendRequestWith writes its results back into args, so the result code is read from position
    // 1 after the call.
    QVariantList args{request, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(caller.comm()), args);
    const QString code = zyl::vbText(args.value(1)).toUpper();
    if (clsCommWrapper2::IsSuccessCode(code)) return true;
    messageCode.clear();
    messageText.clear();
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(caller.comm()));
    if (response) {
        const zyl::Collection items = response->MethodResponses();
        // The request's own messages are the starting point, but the first method response
        // replaces them when there is one, even if it has no messages. In that case the fallback
        // text is used.
        zyl::Collection messages = response->Messages();
        if (items.Count() > 0)
            if (auto* m = qobject_cast<ICommMethodResponse*>(zyl::toObject(items.item(1)))) messages = m->Messages();
        if (messages.Count() > 0)
            if (auto* first = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1)))) {
                messageCode = first->Code();
                messageText = modUserText::UserMessage(first->Description());
            }
    }
    if (messageText.isEmpty()) messageText = caller.res(QStringLiteral("MSG_LINK_NOT_MADE_NO_ANSWER"));
    return false;
}

namespace {

// Sends one request that makes `labels.size()` links (one method, or one carrier of them) and
// judges the reply: one method response per link, else the request's own code.
LinkOutcome sendAndJudge(const LinkCaller& caller, const QString& request, const QStringList& labels, bool quiet) {
    LinkOutcome outcome;
    QVariantList args{request, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(caller.comm()), args);
    const QString code = zyl::vbText(args.value(1)).toUpper();

    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(caller.comm()));
    QList<ICommMethodResponse*> methods;
    if (response) {
        const zyl::Collection items = response->MethodResponses();
        for (int i = 1; i <= items.Count(); ++i)
            if (auto* m = qobject_cast<ICommMethodResponse*>(zyl::toObject(items.item(i)))) methods << m;
    }
    QStringList texts;
    // Responses are paired with labels by position, which holds only when the counts agree. With
    // three links and the second refused, made is 2 and refusedAt holds 1. When the counts differ,
    // the request's own code decides for all the links together.
    if (methods.size() == labels.size()) {
        for (int i = 0; i < labels.size(); ++i) {
            const QString rc = methods.at(i)->ResultCode().toUpper();
            if (clsCommWrapper2::IsSuccessCode(rc)) {
                ++outcome.made;
            } else {
                const QString text = firstDescription(methods.at(i)->Messages());
                outcome.refused << labels.at(i) + QStringLiteral(": ") + text;
                outcome.refusedAt << i;
                texts << text;
            }
        }
    } else if (clsCommWrapper2::IsSuccessCode(code)) {
        outcome.made = int(labels.size());
    } else {
        // The request as a whole was refused (a blocked server, a broken session).
        QString text = response ? firstDescription(response->Messages()) : QString();
        // The reason is looked for in the response's messages, then in the third argument unless
        // that is an array, and last in a fixed text, so each refused link gets a reason.
        if (text.isEmpty()) text = zyl::IsArray(args.value(2)) ? QString() : zyl::vbText(args.value(2));
        if (text.isEmpty()) text = caller.res(QStringLiteral("MSG_LINK_NOT_MADE_NO_ANSWER"));
        for (int i = 0; i < labels.size(); ++i) {
            outcome.refused << labels.at(i) + QStringLiteral(": ") + text;
            outcome.refusedAt << i;
        }
        // Added once, not once per link, so LastResult does not repeat the same reason.
        texts << text;
    }
    outcome.lastResult = texts.join(QLatin1Char('\n'));
    // A single link shows the bare reason; several show one line each with the label, so the user
    // can tell which were refused. The quiet flag drops only the box; the outcome still lists the
    // refusals.
    if (!outcome.refused.isEmpty() && !quiet)
        zyl::MsgBox(labels.size() == 1 ? texts.value(0) : outcome.refused.join(QLatin1Char('\n')), zyl::vb::Exclamation,
                    caller.res(QStringLiteral("TTL_LINK_NOT_MADE")));
    return outcome;
}

QString carrierRequest(const LinkCaller& caller, const QString& body, const QString& carrier) {
    // The inner requests travel as text inside one element, so they are encoded as a whole.
    // Unencoded, their tags would become part of the outer request's structure.
    const QString params = QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(body) + QStringLiteral("</RequestBody></PARAMS>");
    return build(caller, QStringLiteral("<OBJECTS></OBJECTS>"), params, carrier);
}

}  // namespace

LinkOutcome makeLinks(const LinkCaller& caller, const QList<LinkToMake>& links, bool forceCarrier, bool quiet) {
    if (links.isEmpty()) return LinkOutcome();
    const QString noParams = QStringLiteral("<PARAMS></PARAMS>");
    QStringList labels;
    for (const LinkToMake& l : links) labels << l.label;
    // One link goes as a plain "CreateLink", unless the caller insists on the carrier. Both forms
    // are judged alike, with one label for one expected response.
    if (links.size() == 1 && !forceCarrier)
        return sendAndJudge(caller, build(caller, linkFragment(caller, links.first()), noParams, QStringLiteral("CreateLink")),
                            labels, quiet);
    // The requests are appended in the order of the labels, because sendAndJudge matches responses
    // to labels by index.
    QString body;
    for (const LinkToMake& l : links)
        body += build(caller, linkFragment(caller, l), noParams, QStringLiteral("CreateLinkWithoutConnection"));
    return sendAndJudge(caller, carrierRequest(caller, body, QStringLiteral("MultiMethodsRequest")), labels, quiet);
}

// Takes requests already built. The caller must give one label per request, in the same order, or
// refusals are put against the wrong link.
LinkOutcome sendLinkRequests(const LinkCaller& caller, const QStringList& requests, const QStringList& labels,
                             const QString& carrier) {
    if (requests.isEmpty()) return LinkOutcome();
    return sendAndJudge(caller, carrierRequest(caller, requests.join(QString()), carrier), labels, false);
}

// True as soon as one link was made: with three links and one refused, the answer is true and
// LastResult holds the one reason. It is cleared first, so an error raised on the way leaves no
// text from an earlier call.
bool LinkPluginBase::send(const LinkCaller& caller, const QList<LinkToMake>& links, bool forceCarrier) {
    m_lastResult.clear();
    const LinkOutcome outcome = makeLinks(caller, links, forceCarrier);
    m_lastResult = outcome.lastResult;
    return outcome.made > 0;
}

}  // namespace zylfunclink
