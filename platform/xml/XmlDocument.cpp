#include "xml/XmlDocument.h"

#include "FileVersion.h"
#include "Variant.h"
#include "xml/XmlDocData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <cstring>

namespace zyl {

namespace {

// "<reason> (line L, column C)", the position counted in the UTF-8 source.
QString describeParseError(const pugi::xml_parse_result& result, const QByteArray* utf8Source) {
    QString text = QString::fromUtf8(result.description());
    if (result.status == pugi::status_no_document_element || !utf8Source) return text;
    const qsizetype end = qMin(qsizetype(result.offset), utf8Source->size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8Source->at(i));
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return text + QStringLiteral(" (line %1, column %2)").arg(line).arg(column);
}

// "" when the parse succeeded and gave one document; otherwise why not.
QString loadError(const pugi::xml_parse_result& result, const pugi::xml_document& doc,
                  const QByteArray* utf8Source) {
    if (!result) return describeParseError(result, utf8Source);
    int roots = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) ++roots;
    }
    // pugixml accepts several top-level elements; an XML document has one.
    if (roots > 1) return QStringLiteral("Only one top level element is allowed in an XML document");
    return QString();
}

// The text as UTF-8 in a buffer from pugixml's allocator, for the document to take
// over: Qt's encoder is several times faster than pugixml's own UTF-16 conversion,
// and the buffer is sized for the text plus one chunk, so no second copy is made.
char* utf8ForParser(QStringView text, size_t& length) {
    constexpr qsizetype chunk = 1 << 16;
    const auto allocate = pugi::get_memory_allocation_function();
    const auto deallocate = pugi::get_memory_deallocation_function();
    size_t capacity = size_t(text.size()) + 3 * chunk + 1;
    char* buffer = static_cast<char*>(allocate(capacity));
    if (!buffer) vbRaise(err::OutOfMemory);
    size_t used = 0;
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype step = qMin(chunk, text.size() - pos);
        if (pos + step < text.size() && text.at(pos + step - 1).isHighSurrogate()) --step;  // keep pairs whole
        if (capacity - used < size_t(3 * step) + 1) {
            // More than one byte a character so far: room for the worst case of the rest.
            const size_t grown = used + 3 * size_t(text.size() - pos) + 1;
            char* bigger = static_cast<char*>(allocate(grown));
            if (!bigger) {
                deallocate(buffer);
                vbRaise(err::OutOfMemory);
            }
            std::memcpy(bigger, buffer, used);
            deallocate(buffer);
            buffer = bigger;
            capacity = grown;
        }
        used = size_t(encoder.appendToBuffer(buffer + used, text.mid(pos, step)) - buffer);
        pos += step;
    }
    length = used;
    return buffer;
}

}  // namespace

XmlDocument::XmlDocument() : XmlDocument(std::make_shared<XmlDocData>()) {}

XmlDocument::XmlDocument(std::shared_ptr<XmlDocData> data)
    : XmlNode(data, data ? pugi::xml_node(data->doc) : pugi::xml_node()) {}

bool XmlDocument::adopt(std::shared_ptr<XmlDocData> data, const QString& error) {
    if (!error.isEmpty()) {
        data = std::make_shared<XmlDocData>();
        data->parseError = error;
    }
    m_node = data->doc;
    m_attr = pugi::xml_attribute();
    m_doc = std::move(data);
    return error.isEmpty();
}

bool XmlDocument::loadXML(const QString& text) {
    auto data = std::make_shared<XmlDocData>();
    size_t length = 0;
    char* buffer = utf8ForParser(text, length);
    const pugi::xml_parse_result result =
        data->doc.load_buffer_inplace_own(buffer, length, kXmlTextParseOptions, pugi::encoding_utf8);
    const QByteArray source = result ? QByteArray() : text.toUtf8();  // only to place an error
    const QString error = loadError(result, data->doc, &source);
    return adopt(std::move(data), error);
}

bool XmlDocument::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return adopt(nullptr, QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    }
    // Read straight into a buffer that the document takes over, so the text is not copied again.
    const qint64 size = file.size();
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(size_t(size) + 1));
    if (!buffer) vbRaise(err::OutOfMemory);
    qint64 read = 0;
    while (read < size) {
        const qint64 n = file.read(buffer + read, size - read);
        if (n <= 0) break;
        read += n;
    }
    if (read < size && file.error() != QFileDevice::NoError) {
        pugi::get_memory_deallocation_function()(buffer);
        return adopt(nullptr, QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    }
    auto data = std::make_shared<XmlDocData>();
    const pugi::xml_parse_result result =
        data->doc.load_buffer_inplace_own(buffer, size_t(read), kXmlFileParseOptions, pugi::encoding_auto);
    QByteArray source;  // only to place an error, and only when the positions are UTF-8 bytes
    if (!result && result.encoding == pugi::encoding_utf8) {
        file.seek(0);
        source = file.readAll();
    }
    QString error = loadError(result, data->doc, source.isNull() ? nullptr : &source);
    if (!error.isEmpty()) error = QStringLiteral("%1 in \"%2\"").arg(error, path);
    return adopt(std::move(data), error);
}

bool XmlDocument::loadShared(const QString& path) {
    // The definition files are each read by several components when a window opens (the UI
    // definition by nine readers): one parse each. A handful of files; 32 entries bound it.
    static KeptByVersion<std::shared_ptr<XmlDocData>> kept(32);
    const std::optional<FileVersion> version = fileVersion(path);
    if (version)
        if (std::optional<std::shared_ptr<XmlDocData>> found = kept.find(path, *version)) return adopt(*found, {});
    if (!load(path)) return false;
    m_doc->readOnly = true;
    if (version) kept.keep(path, *version, m_doc);
    return true;
}

QString XmlDocument::parseError() const {
    requireNode();
    return m_doc->parseError;
}

void XmlDocument::save(const QString& path) const {
    requireNode();
    std::string out;
    printXmlDocument(*m_doc, out, true);
    // What is written must read back: a text that would not load (whatever the printing let
    // through that the parser refuses; a declaration value was one) is refused before the
    // file is touched, so the old file stays rather than being replaced by one that no
    // longer loads.
    {
        pugi::xml_document check;
        const pugi::xml_parse_result result =
            check.load_buffer(out.data(), out.size(), kXmlFileParseOptions, pugi::encoding_utf8);
        const QByteArray written = result ? QByteArray() : QByteArray::fromStdString(out);
        const QString error = loadError(result, check, &written);
        if (!error.isEmpty()) {
            vbRaise(err::XmlFailure,
                    QStringLiteral("The document cannot be saved to \"%1\": what would be written does not read back "
                                   "as XML (%2)")
                        .arg(path, error));
        }
    }
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) ok = file.write(out.data(), qint64(out.size())) == qint64(out.size());
    if (ok) ok = file.commit();
    if (!ok) {
        const QString description = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
        if (!QFileInfo(path).absoluteDir().exists()) vbRaise(err::PathNotFound, description);
        if (file.error() == QFileDevice::PermissionsError) vbRaise(err::PermissionDenied, description);
        vbRaise(err::XmlFailure, description);
    }
}

XmlNode XmlDocument::documentElement() const {
    requireNode();
    const pugi::xml_node root = m_doc->documentElement();
    return root ? XmlNode(m_doc, root) : XmlNode();
}

XmlNode XmlDocument::createNode(int type, const QString& name, const QString& namespaceURI) {
    requireNode();
    switch (type) {
    case Element: {
        if (!isXmlName(name)) raiseXmlFailure(QStringLiteral("\"%1\" is not a valid element name").arg(name));
        pugi::xml_node element = m_doc->ensureHolder().append_child(xmlUtf8(name).constData());
        if (!namespaceURI.isEmpty()) {
            const qsizetype colon = name.indexOf(QLatin1Char(':'));
            const QString attribute = colon < 0 ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + name.left(colon);
            element.append_attribute(xmlUtf8(attribute).constData()).set_value(xmlUtf8(namespaceURI).constData());
        }
        return XmlNode(m_doc, element);
    }
    case Attribute: return createAttribute(name);
    case Text: return XmlNode(m_doc, m_doc->ensureHolder().append_child(pugi::node_pcdata));
    case CData: return XmlNode(m_doc, m_doc->ensureHolder().append_child(pugi::node_cdata));
    case Comment: return XmlNode(m_doc, m_doc->ensureHolder().append_child(pugi::node_comment));
    case ProcessingInstruction: {
        if (!isXmlName(name) || name.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
            raiseXmlFailure(QStringLiteral("\"%1\" is not a valid processing instruction target").arg(name));
        }
        pugi::xml_node pi = m_doc->ensureHolder().append_child(pugi::node_pi);
        pi.set_name(xmlUtf8(name).constData());
        return XmlNode(m_doc, pi);
    }
    default: raiseXmlFailure(QStringLiteral("Nodes of type %1 cannot be created").arg(type));
    }
}

XmlNode XmlDocument::createElement(const QString& name) { return createNode(Element, name); }

XmlNode XmlDocument::createAttribute(const QString& name) {
    requireNode();
    if (!isXmlName(name)) raiseXmlFailure(QStringLiteral("\"%1\" is not a valid attribute name").arg(name));
    // An attribute lives on an element: a carrier in the attribute pool holds it.
    pugi::xml_node carrier;
    const pugi::xml_attribute attribute = m_doc->newPooledAttribute(xmlUtf8(name).constData(), carrier);
    return XmlNode(m_doc, carrier, attribute);
}

void XmlDocument::setProperty(const QString& name, const QVariant& value) {
    requireNode();
    if (name.compare(QLatin1String("SelectionLanguage"), Qt::CaseInsensitive) == 0) {
        if (vbText(value).compare(QLatin1String("XPath"), Qt::CaseInsensitive) == 0) return;
        raiseXmlFailure(QStringLiteral("The selection language \"%1\" is not supported; use XPath").arg(vbText(value)));
    }
    if (name.compare(QLatin1String("SelectionNamespaces"), Qt::CaseInsensitive) == 0) return;
    raiseXmlFailure(QStringLiteral("The document property \"%1\" is not supported").arg(name));
}

}  // namespace zyl
