#pragma once
// A forward recordset over a persisted rowset (ADO's XML form), as server replies
// carry their rows:
//
//   <xml xmlns:s=... xmlns:rs=... xmlns:z="#RowsetSchema">
//     <s:Schema id="RowsetSchema"><s:ElementType name="row">
//       <s:AttributeType name="ITEM.ITEM_KEY" .../> ...
//     </s:ElementType></s:Schema>
//     <rs:data>
//       <z:row ITEM.ITEM_KEY="A-100" ITEM.REVISION="B"/> ...
//     </rs:data>
//   </xml>
//
// Rows are the "z:row" elements of the first "rs:data" element (also those inside
// its "rs:insert" elements), one attribute per field. Fields are the schema's
// "s:AttributeType" elements in order (the field name is "rs:name" when present,
// else "name"; the row attribute is "name"); without a schema they are the
// attribute names of all rows, in order of first appearance.
//
// Values are texts, as written in the rowset. A field whose attribute a row lacks
// is Null (as ADO reads it); vbText of it is "". Field names are found without
// regard to case, as ADO does; an unknown name or position raises error 3265.
// Reading a field or moving on when eof() raises error 3021.
//
// openInChunks reads the same rows from the rowset's UTF-8 text a chunk at a time
// (RowsetChunks.h): only the rows of one chunk are parsed at any time, so a rowset of a million
// rows costs its text and one chunk instead of a document of every row. Such a recordset does not
// know its number of rows (RecordCount is -1, as for ADO's forward-only cursor); MoveFirst reads
// it from its first chunk again, and a row that is not well-formed raises when its chunk is read.

#include "xml/XmlDocument.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zyl {

class RowsetChunks;

namespace err {
// ADO: the current record is before the first or after the last one.
inline constexpr qint32 RecordsetNoCurrentRecord = 3021;
}  // namespace err

class Recordset {
public:
    // Nothing (nullptr) when the text is not XML or holds no "rs:data" element.
    static std::unique_ptr<Recordset> open(const QString& rowsetXml);
    static std::unique_ptr<Recordset> open(const XmlDocument& document);
    // The first "rs:data" element of utf8[from, from + length) (length -1: to the end), read in
    // chunks; nothing when the text holds no "rs:data" element.
    // Given the only reference to the text (moved in), the recordset can give the text's pages
    // back as its last reading goes (MoveFirstForLastRead).
    static std::unique_ptr<Recordset> openInChunks(QByteArray utf8, qsizetype from = 0, qsizetype length = -1);
    ~Recordset();

    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int RecordCount() const { return m_chunks ? -1 : int(m_rows.size()); }
    // At least the number of rows, known without reading them: RecordCount, or for a recordset
    // read in chunks the row start tags of its text (RowsetChunks::rowTagsAtMost), which is the
    // number of rows of a rowset as a server writes it. What a reader that keeps every row sizes
    // its storage by before the last reading (MoveFirstForLastRead), not after.
    qsizetype RowCountAtMost() const;
    // ADO's EOF and BOF (EOF is a C macro): eof() after the last row; bof() before
    // the first, which a forward recordset only is when it has no rows.
    bool eof() const { return m_position >= m_rows.size(); }
    bool bof() const { return m_empty; }
    void MoveFirst();  // error 3021 when there are no rows
    // MoveFirst for the last reading of the rows (a reader that reads them twice, the second
    // time to keep them): read in chunks, the recordset gives the text behind the rows back to
    // the system as it goes when it alone holds the text (RowsetChunks::rewindForLastRead), and
    // MoveFirst afterwards raises error 5. Read whole: MoveFirst.
    void MoveFirstForLastRead();
    void MoveNext();   // error 3021 at eof()

    class Field {
    public:
        QString Name() const;
        QVariant Value() const;  // the current row's text, Null when the row lacks it

    private:
        Field(const Recordset* recordset, int index) : m_recordset(recordset), m_index(index) {}
        const Recordset* m_recordset;
        int m_index;
        friend class Recordset;
    };

    class FieldList {
    public:
        int Count() const;
        Field Item(int index) const;             // from 0
        Field Item(const QString& name) const;  // without regard to case

    private:
        explicit FieldList(const Recordset* recordset) : m_recordset(recordset) {}
        const Recordset* m_recordset;
        friend class Recordset;
    };

    const FieldList& Fields() const { return m_fields; }

    // The current row's values as UTF-8 (the rowset's text, entities read), by field position,
    // in one walk over the row's attributes: nullptr where the row lacks the field (Null). The
    // texts live until the next move. What a reader of every field of many rows uses instead of
    // Value(), which finds one attribute by its name and makes a text and a variant of it.
    void currentTexts(std::vector<const char*>& texts) const;

private:
    Recordset();
    QVariant valueAt(int field) const;
    void addField(const char* attribute, const char* name);
    void addSchemaFields(const pugi::xml_node& schema);
    void addRowFields(const std::vector<pugi::xml_node>& rows);
    int fieldOfAttribute(const char* attribute, int expected) const;

    XmlDocument m_document;  // keeps the rows alive
    std::vector<pugi::xml_node> m_rows;
    QStringList m_fieldNames;
    std::vector<QByteArray> m_attributeNames;  // UTF-8, as in the rows
    QHash<QString, int> m_fieldIndex;          // case-folded name -> position
    QHash<QByteArray, int> m_attributeField;   // attribute name -> first field read from it
    std::vector<int> m_sameAttribute;          // per field: an earlier field of its attribute, or -1
    size_t m_position = 0;
    bool m_empty = true;  // no rows at all
    std::unique_ptr<RowsetChunks> m_chunks;      // read in chunks: the text and where the next chunk is
    std::unique_ptr<pugi::xml_document> m_chunk;  // the chunk whose rows m_rows holds
    FieldList m_fields;
};

}  // namespace zyl
