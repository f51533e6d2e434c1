/*
 * Reads an XML rowset and offers it as a forward-moving cursor whose values are looked up by
 * field. open() keeps the parsed document and all its row nodes, while openInChunks() usually
 * keeps one parsed chunk at a time and lets MoveNext() load the following one. In both cases
 * m_rows holds the row nodes at hand and m_position is an index into them, not a row number of the
 * whole rowset. Fields come from the schema or, without one, from the rows' attributes, and are
 * numbered in the order addField() accepts them.
 */
#include "rowset/Recordset.h"

#include "rowset/RowsetChunks.h"

#include "Variant.h"
#include "xml/XmlDocData.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace zyl {

namespace {

bool named(pugi::xml_node n, const char* name) { return std::strcmp(n.name(), name) == 0; }

// Tests only what lies below the root, which is why open() checks the root itself for "rs:data"
// first. Gives a null node when nothing matches.
pugi::xml_node findElement(pugi::xml_node root, const char* name) {
    // Pre-order search; rowsets keep "rs:data" and "s:Schema" near the top.
    for (pugi::xml_node cur = root.first_child(); cur;) {
        if (cur.type() == pugi::node_element) {
            if (named(cur, name)) return cur;
            if (cur.first_child()) {
                cur = cur.first_child();
                continue;
            }
        }
        while (cur && cur != root && !cur.next_sibling()) cur = cur.parent();
        // The climb above stops at a node with a next sibling or at the root; reaching the root
        // ends the search, so it does not stray outside.
        cur = (cur && cur != root) ? cur.next_sibling() : pugi::xml_node();
    }
    return {};
}

}  // namespace

std::unique_ptr<Recordset> Recordset::open(const QString& rowsetXml) {
    XmlDocument document;
    if (!document.loadXML(rowsetXml)) return nullptr;
    return open(document);
}

std::unique_ptr<Recordset> Recordset::open(const XmlDocument& document) {
    const pugi::xml_node root = document.m_doc ? document.m_doc->documentElement() : pugi::xml_node();
    if (!root) return nullptr;
    const pugi::xml_node data = named(root, "rs:data") ? root : findElement(root, "rs:data");
    if (!data) return nullptr;

    std::unique_ptr<Recordset> rs(new Recordset());
    // The row nodes collected below are handles that own nothing, so the recordset holds on to the
    // document they point into.
    rs->m_document = document;
    for (pugi::xml_node n = data.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (named(n, "z:row")) {
            rs->m_rows.push_back(n);
        } else if (named(n, "rs:insert")) {
            // Rows wrapped in "rs:insert" count like direct ones and keep their place in document
            // order; other wrappers are passed over.
            for (pugi::xml_node r = n.child("z:row"); r; r = r.next_sibling("z:row")) rs->m_rows.push_back(r);
        }
    }
    rs->m_empty = rs->m_rows.empty();

    const pugi::xml_node schema = findElement(root, "s:Schema");
    if (schema)
        rs->addSchemaFields(schema);
    else
        rs->addRowFields(rs->m_rows);
    return rs;
}

std::unique_ptr<Recordset> Recordset::openInChunks(QByteArray utf8, qsizetype from, qsizetype length) {
    auto chunks = std::make_unique<RowsetChunks>(std::move(utf8), from, length);
    if (!chunks->hasData()) {
        // An empty data element ("<rs:data/>") or none: read whole (it is small).
        const QByteArray& text = chunks->text();
        // A negative length means up to the end. With 1000 bytes and from 200, length 300 ends at
        // 500 and length -1 at 1000.
        const qsizetype end = length < 0 ? text.size() : qMin(text.size(), from + length);
        return open(QString::fromUtf8(text.constData() + from, end - from));
    }
    std::unique_ptr<Recordset> rs(new Recordset());
    rs->m_chunk = std::make_unique<pugi::xml_document>();
    const QByteArray schemaText = chunks->schema();
    // This document can be local because addField() copies the names it is given.
    pugi::xml_document schema;
    if (!schemaText.isEmpty() && schema.load_buffer(schemaText.constData(), size_t(schemaText.size()),
                                                    pugi::parse_default, pugi::encoding_utf8)) {
        rs->addSchemaFields(schema.document_element());
    } else {
        // Without a schema the fields are the attributes of every row: one pass first.
        while (chunks->next(*rs->m_chunk, rs->m_rows)) rs->addRowFields(rs->m_rows);
        // The pass above used up the chunks, so they go back to the start before the first one is
        // loaded for reading.
        chunks->rewind();
    }
    rs->m_chunks = std::move(chunks);
    rs->m_chunks->next(*rs->m_chunk, rs->m_rows);
    // Settled once, from the first chunk, so that MoveFirst() can tell a rowset without rows from
    // one that was read to its end.
    rs->m_empty = rs->m_rows.empty();
    return rs;
}

Recordset::Recordset() : m_fields(this) {}
Recordset::~Recordset() = default;

// Names that differ only in case count as one field, and the first wins. The name, attribute and
// m_sameAttribute lists grow together, so one index fits all three. Several fields may read one
// attribute: if fields 0 and 3 both read "c1", m_attributeField maps "c1" to 0, m_sameAttribute[3]
// is 0 and m_sameAttribute[0] is -1.
void Recordset::addField(const char* attribute, const char* name) {
    const QString fieldName = QString::fromUtf8(name);
    const QString key = fieldName.toCaseFolded();
    if (m_fieldIndex.contains(key)) return;
    m_fieldIndex.insert(key, int(m_fieldNames.size()));
    m_fieldNames << fieldName;
    m_attributeNames.emplace_back(attribute);
    const QByteArray& attributeName = m_attributeNames.back();
    const auto earlier = m_attributeField.constFind(attributeName);
    m_sameAttribute.push_back(earlier == m_attributeField.cend() ? -1 : earlier.value());
    if (earlier == m_attributeField.cend()) m_attributeField.insert(attributeName, int(m_attributeNames.size()) - 1);
}

void Recordset::addSchemaFields(const pugi::xml_node& schema) {
    for (pugi::xml_node type = schema.child("s:ElementType"); type; type = type.next_sibling("s:ElementType")) {
        for (pugi::xml_node a = type.child("s:AttributeType"); a; a = a.next_sibling("s:AttributeType")) {
            const char* attribute = a.attribute("name").value();
            // "rs:name" holds the shown name when it differs from the attribute's: name="c1" with
            // rs:name="Part No" gives a field "Part No" read from c1.
            const pugi::xml_attribute shown = a.attribute("rs:name");
            if (*attribute) addField(attribute, shown ? shown.value() : attribute);
        }
    }
}

void Recordset::addRowFields(const std::vector<pugi::xml_node>& rows) {
    // The views point into the parsed nodes, so the set must not outlive this call; names repeated
    // in later chunks are turned away by addField().
    std::unordered_set<std::string_view> seen;  // names of these rows looked at already
    for (const pugi::xml_node row : rows)
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute())
            if (seen.insert(std::string_view(a.name())).second) addField(a.name(), a.name());
}

qsizetype Recordset::RowCountAtMost() const {
    return m_chunks ? m_chunks->rowTagsAtMost() : qsizetype(m_rows.size());
}

void Recordset::MoveFirst() {
    if (m_empty) vbRaise(err::RecordsetNoCurrentRecord, QStringLiteral("The recordset has no rows"));
    if (m_chunks) {
        // Later chunks may have replaced the first one, so it is parsed again before the position
        // returns to 0.
        m_chunks->rewind();
        m_chunks->next(*m_chunk, m_rows);
    }
    m_position = 0;
}

// Differs from MoveFirst() only for a chunked rowset with rows, which is rewound through
// rewindForLastRead(). The other cases go through MoveFirst(), including its error for an empty
// rowset.
void Recordset::MoveFirstForLastRead() {
    if (m_empty || !m_chunks) {
        MoveFirst();
        return;
    }
    m_chunks->rewindForLastRead();
    m_chunks->next(*m_chunk, m_rows);
    m_position = 0;
}

void Recordset::MoveNext() {
    if (eof()) vbRaise(err::RecordsetNoCurrentRecord, QStringLiteral("Either BOF or EOF is True: there is no current record"));
    ++m_position;
    // With 500 rows in the chunk, moving on from row 499 makes the position 500; if another chunk
    // loads it becomes 0, otherwise it stays past the last row.
    if (m_chunks && m_position >= m_rows.size() && m_chunks->next(*m_chunk, m_rows)) m_position = 0;
}

QVariant Recordset::valueAt(int field) const {
    if (eof()) vbRaise(err::RecordsetNoCurrentRecord, QStringLiteral("Either BOF or EOF is True: there is no current record"));
    const pugi::xml_attribute a = m_rows[m_position].attribute(m_attributeNames[size_t(field)].constData());
    // A rowset omits the attribute of a Null field, so a missing attribute gives Null and an empty
    // one gives "".
    if (!a) return vbNull();
    return QString::fromUtf8(a.value());
}

// The field an attribute of a row gives: rows write their attributes in the fields' order, so
// the field after the one before is tried first; any other order is found by name.
int Recordset::fieldOfAttribute(const char* attribute, int expected) const {
    // A correct guess is still mapped: if that field shares an earlier field's attribute, the
    // earlier index is returned, just as the look-up by name would.
    if (expected < int(m_attributeNames.size()) && std::strcmp(m_attributeNames[size_t(expected)].constData(), attribute) == 0)
        return m_sameAttribute[size_t(expected)] < 0 ? expected : m_sameAttribute[size_t(expected)];
    // fromRawData() wraps the name without copying it, which is enough for a key used only during
    // this look-up.
    const auto it = m_attributeField.constFind(QByteArray::fromRawData(attribute, qsizetype(std::strlen(attribute))));
    return it == m_attributeField.cend() ? -1 : it.value();
}

// Fills one pointer per field, nullptr for Null, in a single pass over the row instead of a search
// per field as in valueAt(). The pointers belong to the parsed row, so they must be used before a
// move loads another chunk.
void Recordset::currentTexts(std::vector<const char*>& texts) const {
    if (eof()) vbRaise(err::RecordsetNoCurrentRecord, QStringLiteral("Either BOF or EOF is True: there is no current record"));
    const size_t count = m_attributeNames.size();
    texts.assign(count, nullptr);
    int expected = 0;
    for (pugi::xml_attribute a = m_rows[m_position].first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        // The field after the one before, compared here (a call for each of a million rows'
        // attributes cost as much as the comparison); any other order is found by name.
        int field;
        // The fallback passes `count` as the expected index, which rules out the guess in
        // fieldOfAttribute() and leads straight to the look-up by name.
        if (size_t(expected) < count && std::strcmp(m_attributeNames[size_t(expected)].constData(), name) == 0)
            field = m_sameAttribute[size_t(expected)] < 0 ? expected : m_sameAttribute[size_t(expected)];
        else
            field = fieldOfAttribute(name, int(count));
        if (field < 0) continue;  // an attribute no field reads
        if (!texts[size_t(field)]) texts[size_t(field)] = a.value();  // a repeated attribute: its first, as Value()
        // Resumes after the field just found, so a gap costs one look-up. With fields A, B, C, D
        // and B missing from the row, C is found by name as 2, and D then matches directly at 3.
        expected = field + 1;
    }
    // The loop above stores a text only under the first field of an attribute; the others get
    // theirs here. One step is enough, since m_sameAttribute points at a first field and not at
    // another sharer.
    for (size_t f = 0; f < texts.size(); ++f)
        if (m_sameAttribute[f] >= 0) texts[f] = texts[size_t(m_sameAttribute[f])];
}

QString Recordset::Field::Name() const { return m_recordset->m_fieldNames.at(m_index); }

QVariant Recordset::Field::Value() const { return m_recordset->valueAt(m_index); }

int Recordset::FieldList::Count() const { return int(m_recordset->m_fieldNames.size()); }

Recordset::Field Recordset::FieldList::Item(int index) const {
    if (index < 0 || index >= Count()) {
        vbRaise(err::RecordsetItemNotFound,
                QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal (%1)")
                    .arg(index));
    }
    // The field holds the recordset and an index but no value, so Value() reads whichever row is
    // current when it is called.
    return Field(m_recordset, index);
}

Recordset::Field Recordset::FieldList::Item(const QString& name) const {
    // Folded the same way as the keys in addField(), so "partno" finds "PartNo".
    const auto it = m_recordset->m_fieldIndex.constFind(name.toCaseFolded());
    if (it == m_recordset->m_fieldIndex.cend()) {
        vbRaise(err::RecordsetItemNotFound,
                QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal (\"%1\")")
                    .arg(name));
    }
    return Field(m_recordset, it.value());
}

}  // namespace zyl
