#include "Carrier.h"

#include "Limits.h"
#include "Methods.h"

#include <QRegularExpression>

#include <cstring>

namespace pdm {

bool CarrierBody::read(const MethodCall& carrier, int maxMethods, Message* refusal) {
    auto refuse = [&](const QString& code, const QString& text) {
        *refusal = Message{code, text, {}};
        m_methods.clear();
        return false;
    };
    const pugi::xml_node bodyNode = childElement(carrier.params, "RequestBody");
    const QString body = elementText(bodyNode);
    if (body.trimmed().isEmpty())
        return refuse(code::MissingPart,
                      QStringLiteral("the %1 carries no RequestBody").arg(carrier.name));

    // The body is checked as the content of one method of a request document: the same
    // reading as a whole request (well-formed, no stray "&", nesting depth, characters XML
    // 1.0 forbids), with the methods then taken from inside that one.
    static const QByteArray head = "<Request><Method>";
    const QByteArray text = body.toUtf8();
    QString reason;
    if (!m_document.parse(head + text + "</Method></Request>", &reason)) {
        // An offset in the reason counts from the start of the body (at most its end).
        static const QRegularExpression offset(QStringLiteral("offset (\\d+)"));
        const QRegularExpressionMatch m = offset.match(reason);
        if (m.hasMatch()) {
            const qlonglong at = qBound<qlonglong>(0, m.captured(1).toLongLong() - head.size(), text.size());
            reason.replace(m.capturedStart(1), m.capturedLength(1), QString::number(at));
        }
        return refuse(m_document.refusalCode(),
                      QStringLiteral("the RequestBody of the %1 cannot be read: %2").arg(carrier.name, reason));
    }
    // The body's own end tags must not close the wrapping method early: then the request
    // holds more than one element.
    int elements = 0;
    for (pugi::xml_node n = m_document.document().document_element().first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) ++elements;
    if (elements != 1)
        return refuse(code::Malformed,
                      QStringLiteral("the RequestBody of the %1 is not a well-formed sequence of requests or methods")
                          .arg(carrier.name));
    const MethodCall& wrapper = m_document.methods().first();
    if (!wrapper.badValue.isEmpty())
        return refuse(QString::fromLatin1(kCodeBadValue),
                      QStringLiteral("the RequestBody of the %1: %2").arg(carrier.name, wrapper.badValue));

    // Every Method at any depth, in document order; a Method inside another one belongs
    // to it. No recursion: the walk climbs back by parents.
    const pugi::xml_node root = wrapper.node;
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        bool descend = true;
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "Method") == 0) {
            if (m_methods.size() >= maxMethods)
                return refuse(QString::fromLatin1(kCodeTooManyMethods),
                              QStringLiteral("the request holds more than %1 methods").arg(requestLimits().maxMethods));
            MethodCall call = RequestDocument::readMethod(node);
            if (methodTable().value(call.name).carrier)
                return refuse(code::Malformed,
                              QStringLiteral("the %1 carries a %2: carriers do not nest").arg(carrier.name, call.name));
            m_methods.append(std::move(call));
            descend = false;
        }
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node != root) node = node.next_sibling();
    }
    if (m_methods.isEmpty())
        return refuse(code::MissingPart,
                      QStringLiteral("the RequestBody of the %1 holds no Method").arg(carrier.name));
    return true;
}

}  // namespace pdm
