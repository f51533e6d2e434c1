// The alternates of "zylfuncstructitems.IclsfuncstructItem": local alternates of a bill of
// material line and global alternates of items and materials.

#include "FuncStructItems.h"
#include "CommResponse.h"
#include "ICommWrapper.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "IComm.h"
#include "modUserText.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

namespace zylfuncstructitems {

using zylfunclink::LinkCaller;
using zylfunclink::LinkToMake;

namespace {

// The first message text of each method of the last response, in order ("" for a method
// the server did), and whether each was done.
struct AlternateOutcome {
    // Both lists run in step, one entry per method in the order sent.
    QList<bool> done;
    QStringList texts;
};

// Sends the request and returns exactly `methods` entries whatever the server answers, so the
// caller can match entry i to alternate i. The per-method answers are used when their number fits;
// otherwise the envelope's result is spread over all methods.
AlternateOutcome sendAlternateRequest(const LinkCaller& caller, const QString& request, int methods) {
    QVariantList args{request, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(caller.comm()), args);
    const QString code = zyl::vbText(args.value(1)).toUpper();
    AlternateOutcome outcome;
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(caller.comm()));
    QList<ICommMethodResponse*> answers;
    if (response) {
        const zyl::Collection items = response->MethodResponses();
        for (int i = 1; i <= items.Count(); ++i)
            if (auto* m = qobject_cast<ICommMethodResponse*>(zyl::toObject(items.item(i)))) answers << m;
    }
    auto firstText = [](const zyl::Collection& messages) {
        for (int i = 1; i <= messages.Count(); ++i)
            if (auto* m = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(i)))) return m->Description();
        return QString();
    };
    // Answers carry no key here and are matched by position alone, so a different number cannot be
    // assigned. With three alternates and one answer, all three take the envelope's code and text.
    if (answers.size() == methods) {
        for (ICommMethodResponse* m : answers) {
            const QString rc = m->ResultCode().toUpper();
            const bool ok = rc == QLatin1String("OK") || rc == QLatin1String("WARNING");
            outcome.done << ok;
            outcome.texts << (ok ? QString() : firstText(m->Messages()));
        }
        return outcome;
    }
    const bool ok = code == QLatin1String("OK") || code == QLatin1String("WARNING");
    QString text;
    if (!ok) {
        text = response ? firstText(response->Messages()) : QString();
        // Gives a refusal without any message, or a send without a response, a sentence to show.
        if (text.isEmpty()) text = caller.res(QStringLiteral("MSG_LINK_NOT_MADE_NO_ANSWER"));
    }
    for (int i = 0; i < methods; ++i) {
        outcome.done << ok;
        outcome.texts << text;
    }
    return outcome;
}

}  // namespace

// Links or unlinks local alternates, as "STR_ACTION" says. One request body is built per
// alternate, all are sent in one go, and the outcomes are sorted back by position into those made
// and those refused. The last result is cleared before the calling object is read, so an error
// raised there leaves no old messages behind.
bool FuncStructItems::LinkUnlinkAlternate() {
    m_lastResult.clear();
    const LinkCaller caller(m_caller);
    const QString action = caller.text(QStringLiteral("STR_ACTION"));
    const QVariant parentKeys = caller.param(QStringLiteral("ARR_PARENT_KEYS"));
    const QVariant parentValues = caller.param(QStringLiteral("ARR_PARENT_VALUES"));
    const QString child = caller.text(QStringLiteral("STR_CHILD_ITEM_KEY"));
    const QString findNo = caller.text(QStringLiteral("FIND_NO_VAL"));
    QStringList alternates;
    const QVariant list = caller.param(QStringLiteral("STR_ALTER_ITEM_VALUE"));
    // The workspace may hand over a collection, an array or a single value; all three become one
    // list of keys. An empty single value adds nothing.
    if (zyl::IsCollection(list)) {
        const zyl::Collection c = zyl::toCollection(list);
        for (int i = 1; i <= c.Count(); ++i) alternates << zyl::vbText(c.item(i));
    } else if (zyl::IsArray(list)) {
        alternates = zyl::toArray(list).toStringList();
    } else if (!zyl::vbText(list).isEmpty()) {
        alternates << zyl::vbText(list);
    }
    // With nothing to link the call ends here without a box or a request.
    if (alternates.isEmpty()) return false;
    QObject* request = caller.request();
    // Each alternate's request is built by the request builder (which refuses an unknown
    // action before anything is sent).
    QStringList bodies;
    // `bodies` keeps the order of `alternates`; the outcomes below are matched to keys by this
    // order.
    for (const QString& alternate : alternates) {
        QVariantList args{QStringLiteral("ITEM"), parentKeys, parentValues, child, findNo, alternate, action};
        bodies << zyl::vbText(zyl::CallByName(request, QStringLiteral("getLinkLocalAlternateRequest"), args));
    }
    // A single body is already a whole request and is sent as it is. Several are joined and
    // carried as the text of one "MultiMethodsRequest", encoded so that their markup does not
    // become part of the carrier's own.
    QString text = bodies.first();
    if (bodies.size() > 1) {
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
        // The objects fragment is set to an empty one because the builder is shared, and what an
        // earlier request left in it would otherwise go along.
        requestBuilder->setobjects(QStringLiteral("<OBJECTS></OBJECTS>"));
        requestBuilder->setparams(QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(bodies.join(QString())) +
                         QStringLiteral("</RequestBody></PARAMS>"));
        text = requestBuilder->buildrequest(QStringLiteral("MultiMethodsRequest"));
    }
    const AlternateOutcome outcome = sendAlternateRequest(caller, text, int(bodies.size()));
    QStringList refused;
    QStringList texts;
    int made = 0;
    for (int i = 0; i < outcome.done.size(); ++i) {
        if (outcome.done.at(i)) {
            ++made;
        } else {
            // The user reads the server's sentence; the code stays in the last result and the log.
            refused << alternates.value(i) + QStringLiteral(": ") + modUserText::UserMessage(outcome.texts.at(i));
            texts << outcome.texts.at(i);
        }
    }
    // Holds only the refusals' texts, one per line without the alternates' keys; it is empty when
    // every alternate was done.
    m_lastResult = texts.join(QLatin1Char('\n'));
    // A lone alternate is not named, since the user just chose it. With several, each line starts
    // with its key, so that the refused ones can be told from the rest.
    if (!refused.isEmpty())
        zyl::MsgBox(alternates.size() == 1 ? modUserText::UserMessage(texts.value(0)) : refused.join(QLatin1Char('\n')),
                    zyl::vb::Exclamation,
                    caller.res(QStringLiteral("TTL_LINK_NOT_MADE")));
    // A local alternate changes no row of the tree the user looks at: the line says which
    // items were made its alternates.
    if (made > 0 && action.compare(QLatin1String("LINK"), Qt::CaseInsensitive) == 0) {
        QStringList madeKeys;
        for (int i = 0; i < outcome.done.size(); ++i)
            if (outcome.done.at(i)) madeKeys << alternates.value(i);
        // Nests two resource texts: the inner one names the line by child key and find number, the
        // outer one adds the parent's label.
        const QString line = caller.res(QStringLiteral("LBL_BOM_LINE_OF"),
                                        caller.res(QStringLiteral("LBL_BOM_LINE"), child, findNo),
                                        zylfunclink::labelOf(parentValues));
        zyl::MsgBox(caller.res(QStringLiteral("MSG_LOCAL_ALTERNATE_MADE"), madeKeys.join(QStringLiteral(", ")), line),
                    zyl::vb::Information, caller.res(QStringLiteral("TTL_LOCAL_ALTERNATE")));
    }
    // True already when one alternate was done, so a caller that needs to know about refusals must
    // look at the last result.
    return made > 0;
}

// The type given here is only a default for both ends of the link; a buffer that names its own
// "BASE_OBJECT" or "LINKED_OBJECT" overrides it.
bool FuncStructItems::LinkItemAsGAI() { return linkGlobalAlternates(QStringLiteral("ITEM")); }
bool FuncStructItems::LinkGAMaterial() { return linkGlobalAlternates(QStringLiteral("MATERIAL")); }

// A global alternate links the masters: only as many child values as child key names are
// sent (the source's revision stays behind).
bool FuncStructItems::linkGlobalAlternates(const QString& type) {
    const LinkCaller caller(m_caller);
    QList<LinkToMake> links;
    // Turns one buffer of parameters into one link and appends it, so the single and the multiple
    // case share the same rules.
    auto add = [&](const zyl::Collection& from) {
        auto get = [&](const char* name) {
            const QString key = QString::fromLatin1(name);
            // Checks for the key first, so a parameter the buffer lacks becomes an Empty variant.
            return from.Exists(key) ? from.item(key) : QVariant();
        };
        const QVariant childKeys = get("ARR_CHILD_KEYS");
        QVariant childValues = get("ARR_CHILD_VALUES");
        if (zyl::IsArray(childKeys) && zyl::IsArray(childValues)) {
            const zyl::VbArray keys = zyl::toArray(childKeys);
            const zyl::VbArray all = zyl::toArray(childValues);
            // Sized by the key names, not by the values. With one key name and the values "P-1550"
            // and "A", the result has bounds 0..0 and holds "P-1550" alone.
            zyl::VbArray trimmed = zyl::VbArray::make1(0, keys.ubound() - keys.lbound());
            for (int i = 0; i <= keys.ubound() - keys.lbound(); ++i) trimmed.set(i, all.at(all.lbound() + i));
            childValues = zyl::vbArray(trimmed);
        }
        QString base = zyl::vbText(get("BASE_OBJECT"));
        QString linked = zyl::vbText(get("LINKED_OBJECT"));
        if (base.isEmpty()) base = type;
        if (linked.isEmpty()) linked = type;
        // The label is made from the trimmed values, so a refusal names what was really sent. The
        // two empty lists mean that the link carries no attributes.
        links << LinkToMake{base, get("ARR_PARENT_KEYS"), get("ARR_PARENT_VALUES"), linked, childKeys, childValues,
                            zyl::vbText(get("LINK_TYPE")), {}, {}, zylfunclink::labelOf(childValues)};
    };
    // When "MULTI_BUFFERS" is there it decides alone: each buffer gives one link, and the same
    // parameters set directly on the caller are not read.
    if (caller.has(QStringLiteral("MULTI_BUFFERS"))) {
        const zyl::Collection buffers = zyl::toCollection(caller.param(QStringLiteral("MULTI_BUFFERS")));
        for (int i = 1; i <= buffers.Count(); ++i) add(zyl::toCollection(buffers.item(i)));
    } else {
        // Copies the caller's own parameters into a buffer of the same shape as the multiple case.
        // An absent one is added as Empty, which reads as "" and so still falls back to the
        // default type.
        zyl::Collection one;
        for (const char* name : {"ARR_PARENT_KEYS", "ARR_PARENT_VALUES", "ARR_CHILD_KEYS", "ARR_CHILD_VALUES", "BASE_OBJECT",
                                 "LINK_TYPE", "LINKED_OBJECT"})
            one.Add(caller.param(QString::fromLatin1(name)), QString::fromLatin1(name));
        add(one);
    }
    // All links go out in one call, so the server's refusals are shown together rather than in a
    // box for each buffer.
    return send(caller, links);
}

}  // namespace zylfuncstructitems
