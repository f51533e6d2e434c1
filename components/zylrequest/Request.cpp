#include "Request.h"

#include "zylrequest.h"

#include "Automation.h"
#include "IConnect.h"
#include "ObjectAs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "xml/Xml.h"

namespace zylrequest {

namespace {

// The index just after the markup construct that begins at s[pos] == '<':
// a comment, CDATA section, processing instruction, declaration or tag.
qsizetype skipMarkup(const QString& s, qsizetype pos) {
    auto after = [&](const QString& end) {
        const qsizetype at = s.indexOf(end, pos);
        return at < 0 ? s.size() : at + end.size();
    };
    if (s.mid(pos, 4) == QLatin1String("<!--")) return after(QStringLiteral("-->"));
    if (s.mid(pos, 9) == QLatin1String("<![CDATA[")) return after(QStringLiteral("]]>"));
    if (s.mid(pos, 2) == QLatin1String("<?")) return after(QStringLiteral("?>"));
    QChar quote;
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        }
    }
    return s.size();
}

bool isStartTag(const QString& s, qsizetype pos) {
    return pos + 1 < s.size() && s.at(pos) == QLatin1Char('<') && s.at(pos + 1) != QLatin1Char('/') &&
           s.at(pos + 1) != QLatin1Char('!') && s.at(pos + 1) != QLatin1Char('?');
}

bool isSelfClosing(const QString& s, qsizetype tagEnd) {
    return tagEnd >= 2 && s.at(tagEnd - 2) == QLatin1Char('/');
}

QString tagName(const QString& s, qsizetype pos) {
    qsizetype i = pos + 1;
    while (i < s.size() && !s.at(i).isSpace() && s.at(i) != QLatin1Char('/') && s.at(i) != QLatin1Char('>')) ++i;
    return s.mid(pos + 1, i - pos - 1);
}

// The index just after the element whose start tag begins at pos.
qsizetype elementEnd(const QString& s, qsizetype pos) {
    qsizetype i = skipMarkup(s, pos);
    if (isSelfClosing(s, i)) return i;
    int depth = 1;
    while (i < s.size()) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0) return s.size();
        const qsizetype end = skipMarkup(s, lt);
        if (s.at(lt + 1) == QLatin1Char('/')) {
            if (--depth == 0) return end;
        } else if (isStartTag(s, lt) && !isSelfClosing(s, end)) {
            ++depth;
        }
        i = end;
    }
    return s.size();
}

// The text of an element given as markup ("" when it is not XML).
QString elementText(const QString& markup) {
    zyl::XmlDocument doc;
    if (!doc.loadXML(markup)) return {};
    return doc.documentElement().text();
}

QString joined(const QList<Child>& children) {
    QString out;
    for (const Child& c : children) out += c.text;
    return out;
}

}  // namespace

bool childElements(const QString& xml, QList<Child>* children) {
    // The parser takes "&#1;" and a raw U+0001 as text; the request copies the fragment
    // byte for byte, and no server reads such a request. Refused like text that is not XML.
    if (zyl::forbiddenXmlCharacter(xml) >= 0) return false;
    zyl::XmlDocument doc;
    if (!doc.loadXML(xml) || doc.documentElement().isNull()) return false;
    children->clear();
    qsizetype pos = 0;
    // The root's start tag: the first tag that is not a declaration, comment or instruction.
    for (;;) {
        pos = xml.indexOf(QLatin1Char('<'), pos);
        if (pos < 0) return false;
        if (isStartTag(xml, pos)) break;
        pos = skipMarkup(xml, pos);
    }
    qsizetype i = skipMarkup(xml, pos);
    if (isSelfClosing(xml, i)) return true;
    while (i < xml.size()) {
        const qsizetype lt = xml.indexOf(QLatin1Char('<'), i);
        if (lt < 0) break;
        if (xml.at(lt + 1) == QLatin1Char('/')) break;  // the root's end tag
        if (!isStartTag(xml, lt)) {
            i = skipMarkup(xml, lt);
            continue;
        }
        const qsizetype end = elementEnd(xml, lt);
        children->append({tagName(xml, lt), xml.mid(lt, end - lt)});
        i = end;
    }
    return true;
}

void mergeByName(QList<Child>& held, const QList<Child>& add) {
    for (const Child& c : add) {
        bool replaced = false;
        for (Child& h : held) {
            if (h.name == c.name) {
                h = c;
                replaced = true;
                break;
            }
        }
        if (!replaced) held.append(c);
    }
}

bool Request::setuserparams(const QString& strXml) {
    QList<Child> children;
    if (!childElements(strXml, &children)) return false;
    mergeByName(m_userParams, children);
    return true;
}

bool Request::setparams(const QString& strXml) {
    if (strXml.trimmed().isEmpty()) return true;
    QList<Child> children;
    if (!childElements(strXml, &children)) return false;
    mergeByName(m_params, children);
    return true;
}

bool Request::setobjects(const QString& strXml) {
    const QString fragment = strXml.trimmed();
    if (fragment.isEmpty()) {
        m_objects.clear();
        return true;
    }
    zyl::XmlDocument doc;
    if (zyl::forbiddenXmlCharacter(fragment) >= 0 || !doc.loadXML(fragment) || doc.documentElement().isNull()) {
        // A fragment that is not XML (or holds a character XML 1.0 does not allow, which
        // the parser lets through) is refused; the objects set before are dropped too,
        // so that no request goes out with objects its caller did not mean.
        m_objects.clear();
        return false;
    }
    m_objects = fragment;
    return true;
}

void Request::setrequestfile(const QString& strRequestFilePath) { m_requestFile = strRequestFilePath; }

void Request::InitResFile(const QString& strResFilePath) { m_resFile = strResFilePath; }

QString Request::connectInfo() const {
    QList<Child> children;
    if (zyl::componentAvailable(connectionProgId())) {
        const std::shared_ptr<IConnect> connection = zyl::createObjectAs<IConnect>(connectionProgId());
        const QString text = connection->ConnectInfo();
        if (!text.trimmed().isEmpty() && !childElements(text, &children))
            zyl::vbRaise(zyl::err::InvalidProcedureCall,
                         QStringLiteral("The connection's ConnectInfo is not XML: %1").arg(text.left(200)));
    }
    mergeByName(children, m_userParams);
    // A request of a session carries no password.
    for (const Child& c : children) {
        if (c.name == QStringLiteral("SESSION_ID") && !elementText(c.text).isEmpty()) {
            mergeByName(children, {{QStringLiteral("PASSWORD"), QStringLiteral("<PASSWORD></PASSWORD>")}});
            break;
        }
    }
    return QStringLiteral("<ConnectInfo>") + joined(children) + QStringLiteral("</ConnectInfo>");
}

QString Request::buildrequest(const QString& strRequestName) {
    QString out = QStringLiteral("<Request>") + connectInfo() + QStringLiteral("<Method><Name>") +
                  zyl::xmlEncode(strRequestName) + QStringLiteral("</Name>");
    ++m_lastMethodId;
    if (strRequestName == QStringLiteral("UpdateCollectionObjectsWC"))
        out += QStringLiteral("<MethodID>%METHOD_ID%</MethodID><CATEGORY_METHOD>%CATEGORY_METHOD%</CATEGORY_METHOD>");
    else
        out += QStringLiteral("<MethodID>") + QString::number(m_lastMethodId) + QStringLiteral("</MethodID>");
    out += m_objects;
    if (!m_params.isEmpty()) out += QStringLiteral("<PARAMS>") + joined(m_params) + QStringLiteral("</PARAMS>");
    out += QStringLiteral("</Method></Request>");
    m_objects.clear();
    m_params.clear();
    return out;
}

}  // namespace zylrequest

void registerZylRequestComponent() {
    zyl::registerComponent(QStringLiteral("zylrequest.IclsRequest"),
                           [] { return std::make_shared<zylrequest::Request>(); });
}
