// The forward recordset over persisted-rowset XML.
#include "rowset/Recordset.h"
#include "rowset/RowsetChunks.h"

#include "Variant.h"

#include <functional>

#include <gtest/gtest.h>
#include "TestSupport.h"

using zyltest::u;

using zyltest::errorOf;
using zyltest::raisedError;

using namespace zyl;

namespace {


const char* kRowset =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
    "     xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
    "<s:Schema id='RowsetSchema'>\n"
    "  <s:ElementType name='row' content='eltOnly'>\n"
    "    <s:AttributeType name='ITEM.ITEM_KEY' rs:number='1'><s:datatype dt:type='string'/></s:AttributeType>\n"
    "    <s:AttributeType name='ITEM.REVISION' rs:number='2'><s:datatype dt:type='string'/></s:AttributeType>\n"
    "    <s:AttributeType name='c2' rs:name='ITEM NAME' rs:number='3'><s:datatype dt:type='string'/></s:AttributeType>\n"
    "    <s:AttributeType name='ITEM.CREATE_DATE' rs:number='4'><s:datatype dt:type='dateTime'/></s:AttributeType>\n"
    "  </s:ElementType>\n"
    "</s:Schema>\n"
    "<rs:data>\n"
    "  <z:row ITEM.ITEM_KEY='A-100' ITEM.REVISION='A' c2='Bolt &amp; nut' ITEM.CREATE_DATE='2024-01-31T10:00:00'/>\n"
    "  <z:row ITEM.ITEM_KEY='A-101' ITEM.REVISION='' c2='Gr\xc3\xb6\xc3\x9f" "e'/>\n"
    "  <rs:insert>\n"
    "    <z:row ITEM.ITEM_KEY='A-102' ITEM.REVISION='C' c2='Washer' ITEM.CREATE_DATE='2024-02-01T00:00:00'/>\n"
    "  </rs:insert>\n"
    "</rs:data>\n"
    "</xml>\n";

}  // namespace

TEST(RecordsetTest, ReadsEveryFieldOfEveryRow) {
    const auto rs = Recordset::open(u(kRowset));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    ASSERT_EQ(rs->Fields().Count(), 4);
    QStringList names;
    for (int i = 0; i < rs->Fields().Count(); ++i) names << rs->Fields().Item(i).Name();
    EXPECT_EQ(names, (QStringList{u("ITEM.ITEM_KEY"), u("ITEM.REVISION"), u("ITEM NAME"), u("ITEM.CREATE_DATE")}));

    const QStringList expected[] = {
        {u("A-100"), u("A"), u("Bolt & nut"), u("2024-01-31T10:00:00")},
        {u("A-101"), u(""), u("Gr\u00f6\u00dfe"), u("")},
        {u("A-102"), u("C"), u("Washer"), u("2024-02-01T00:00:00")},
    };
    int row = 0;
    EXPECT_FALSE(rs->bof());
    for (; !rs->eof(); rs->MoveNext(), ++row) {
        ASSERT_LT(row, 3);
        QStringList byPosition, byName;
        for (int i = 0; i < rs->Fields().Count(); ++i) {
            byPosition << vbText(rs->Fields().Item(i).Value());
            byName << vbText(rs->Fields().Item(names[i]).Value());
        }
        EXPECT_EQ(byPosition, expected[row]) << "row " << row;
        EXPECT_EQ(byName, expected[row]) << "row " << row;
    }
    EXPECT_EQ(row, 3);

    // A missing attribute is Null, an empty one the empty text.
    rs->MoveFirst();
    rs->MoveNext();
    EXPECT_TRUE(IsNull(rs->Fields().Item(u("ITEM.CREATE_DATE")).Value()));
    EXPECT_EQ(rs->Fields().Item(u("ITEM.REVISION")).Value(), QVariant(QString()));
    // Names are found without regard to case.
    EXPECT_EQ(vbText(rs->Fields().Item(u("item.item_key")).Value()), u("A-101"));
}

TEST(RecordsetTest, UnknownFieldsAndMovesPastTheEndRaiseAdoErrors) {
    const auto rs = Recordset::open(u(kRowset));
    ASSERT_TRUE(rs);
    EXPECT_EQ(errorOf([&] { rs->Fields().Item(u("ITEM.NOPE")); }), err::RecordsetItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Fields().Item(4); }), err::RecordsetItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Fields().Item(-1); }), err::RecordsetItemNotFound);
    rs->MoveNext();
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), err::RecordsetNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->Fields().Item(0).Value(); }), err::RecordsetNoCurrentRecord);
    rs->MoveFirst();
    EXPECT_EQ(vbText(rs->Fields().Item(0).Value()), u("A-100"));
}

TEST(RecordsetTest, EmptyRowsetAndRowsetsWithoutSchema) {
    const auto empty = Recordset::open(u("<xml xmlns:rs='r' xmlns:z='z'><rs:data>\n</rs:data></xml>"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->Fields().Count(), 0);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), err::RecordsetNoCurrentRecord);

    // Without a schema the fields are the attribute names in order of first appearance.
    const auto bare = Recordset::open(u("<rs:data xmlns:rs='r' xmlns:z='z'><z:row B='1'/><z:row A='2' B='3'/></rs:data>"));
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->Fields().Count(), 2);
    EXPECT_EQ(bare->Fields().Item(0).Name(), u("B"));
    EXPECT_EQ(bare->Fields().Item(1).Name(), u("A"));
    EXPECT_TRUE(IsNull(bare->Fields().Item(u("A")).Value()));
    EXPECT_EQ(vbText(bare->Fields().Item(u("A")).Value()), QString());
}

TEST(RecordsetTest, TextsThatAreNoRowsetGiveNothing) {
    EXPECT_FALSE(Recordset::open(u("not xml")));
    EXPECT_FALSE(Recordset::open(u("<xml><data/></xml>")));
    EXPECT_FALSE(Recordset::open(XmlDocument()));
}

namespace {

// Every row of a recordset as texts, field by field (Null as "<null>").
QList<QStringList> rowsOf(Recordset& rs) {
    QList<QStringList> rows;
    for (; !rs.eof(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const QVariant value = rs.Fields().Item(i).Value();
            row << (IsNull(value) ? u("<null>") : vbText(value));
        }
        rows << row;
    }
    return rows;
}

QStringList fieldsOf(const Recordset& rs) {
    QStringList names;
    for (int i = 0; i < rs.Fields().Count(); ++i) names << rs.Fields().Item(i).Name();
    return names;
}

// A reply around a rowset of `count` rows: "<Response>…<DeResult><xml>…</xml></DeResult>…".
QByteArray replyWithRows(int count) {
    QByteArray text = "<Response><ResultCode>OK</ResultCode><MethodResponses><MethodResponse><DeResult>"
                      "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                      "<s:Schema id='RowsetSchema'><s:ElementType name='row'>"
                      "<s:AttributeType name='K'></s:AttributeType><s:AttributeType name='c2' rs:name='NAME'>"
                      "</s:AttributeType></s:ElementType></s:Schema><rs:data>";
    for (int i = 0; i < count; ++i)
        text += "<z:row K='P-" + QByteArray::number(i) + "' c2='Part &amp; &#228; &lt;" + QByteArray::number(i) +
                "&gt; with a name long enough to fill the chunks'></z:row>";
    text += "</rs:data></xml></DeResult></MethodResponse></MethodResponses></Response>";
    return text;
}

}  // namespace

// Read in chunks, a rowset gives exactly what it gives read whole: the same fields and rows
// (rows in "rs:insert", entities, missing attributes, markup that only looks like a row), and
// MoveFirst reads it again from its first chunk.
TEST(RecordsetTest, InChunksReadsWhatTheWholeTextReads) {
    const char* const cases[] = {
        kRowset,
        "<xml xmlns:rs='r' xmlns:z='z'><rs:data>\n</rs:data></xml>",
        "<rs:data xmlns:rs='r' xmlns:z='z'><z:row B='1'/><z:row A='2' B='3'/></rs:data>",
        "<xml xmlns:rs='r' xmlns:z='z'><!-- <rs:data><z:row A='no'/></rs:data> --><rs:data>"
        "<![CDATA[<z:row A='no'/>]]><z:row A='x &gt; y' B=\"it's\"/><?pi <z:row?><z:row A='2'></z:row></rs:data></xml>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const auto whole = Recordset::open(u(text));
        const auto chunks = Recordset::openInChunks(QByteArray(text));
        ASSERT_TRUE(whole);
        ASSERT_TRUE(chunks);
        EXPECT_EQ(chunks->RecordCount(), -1);
        EXPECT_EQ(chunks->bof(), whole->bof());
        EXPECT_EQ(fieldsOf(*chunks), fieldsOf(*whole));
        const QList<QStringList> expected = rowsOf(*whole);
        // The bound counts row tags in comments, CDATA and processing instructions too.
        EXPECT_GE(chunks->RowCountAtMost(), expected.size());
        EXPECT_EQ(whole->RowCountAtMost(), expected.size());
        EXPECT_EQ(rowsOf(*chunks), expected);
        if (expected.isEmpty()) {
            EXPECT_EQ(errorOf([&] { chunks->MoveFirst(); }), err::RecordsetNoCurrentRecord);
        } else {
            chunks->MoveFirst();
            EXPECT_EQ(rowsOf(*chunks), expected);
        }
    }
    EXPECT_FALSE(Recordset::openInChunks("<xml><data/></xml>"));
}

// A rowset of several chunks inside a reply, read from the rowset's part of the reply only: every
// row once, in order, across the chunks' borders, and again after MoveFirst.
TEST(RecordsetTest, InChunksReadsALargeRowsetAcrossChunks) {
    const int count = 30000;  // about 3 MB: three chunks and more
    const QByteArray reply = replyWithRows(count);
    ASSERT_GT(reply.size(), 2 * RowsetChunks::kChunkBytes);
    const qsizetype from = reply.indexOf("<DeResult>");
    const qsizetype to = reply.indexOf("</DeResult>") + 11;
    const auto rs = Recordset::openInChunks(reply, from, to - from);
    ASSERT_TRUE(rs);
    EXPECT_EQ(fieldsOf(*rs), (QStringList{u("K"), u("NAME")}));
    EXPECT_EQ(rs->RowCountAtMost(), count);  // a server's rows: the bound is their number
    for (int pass = 0; pass < 2; ++pass) {
        int n = 0;
        for (; !rs->eof(); rs->MoveNext(), ++n) {
            ASSERT_EQ(vbText(rs->Fields().Item(0).Value()), u("P-%1").arg(n));
            if (n % 9999 == 0) {
                EXPECT_EQ(vbText(rs->Fields().Item(u("NAME")).Value()),
                          u("Part & \u00e4 <%1> with a name long enough to fill the chunks").arg(n));
            }
        }
        EXPECT_EQ(n, count);
        rs->MoveFirst();
    }
}

// A row that is not well-formed raises when its chunk is read, as loading the whole text fails;
// so does a data element that is never closed.
TEST(RecordsetTest, InChunksRaisesOnRowsThatAreNotWellFormed) {
    QByteArray broken = replyWithRows(30000);
    broken.replace(broken.indexOf("<z:row K='P-20000'"), 6, "<z:row K='bad' K=");
    auto rs = Recordset::openInChunks(broken);
    ASSERT_TRUE(rs);
    EXPECT_EQ(errorOf([&] {
                  while (!rs->eof()) rs->MoveNext();
              }),
              err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([] { Recordset::openInChunks("<rs:data><z:row A='1'></z:row>"); }), err::InvalidProcedureCall);
}

namespace {

// Every row as currentTexts gives it (Null as "<null>"), in the form rowsOf gives.
QList<QStringList> textsOf(Recordset& rs) {
    QList<QStringList> rows;
    std::vector<const char*> texts;
    for (; !rs.eof(); rs.MoveNext()) {
        rs.currentTexts(texts);
        EXPECT_EQ(int(texts.size()), rs.Fields().Count());
        QStringList row;
        for (const char* text : texts) row << (text ? QString::fromUtf8(text) : u("<null>"));
        rows << row;
    }
    return rows;
}

}  // namespace

// The current row's texts read in one walk are what Value() reads field by field: attributes in
// the schema's order or in any other, missing ones Null, attributes no field reads passed over,
// two fields of one attribute, an attribute written twice (its first), rows without a schema;
// whole and in chunks.
TEST(RecordsetTest, CurrentTextsAreWhatValueReads) {
    const char* const cases[] = {
        kRowset,
        "<xml xmlns:s='s' xmlns:rs='r' xmlns:z='z'><s:Schema><s:ElementType name='row'>"
        "<s:AttributeType name='A'/><s:AttributeType name='B'/><s:AttributeType name='C'/></s:ElementType></s:Schema>"
        "<rs:data><z:row A='1' B='2' C='3'/><z:row C='c' A='a'/><z:row X='x' B='b' Y='y'/><z:row/>"
        "<z:row A='' B=' ' C='&lt;&amp;&gt;'/></rs:data></xml>",
        "<xml xmlns:s='s' xmlns:rs='r' xmlns:z='z'><s:Schema><s:ElementType name='row'>"
        "<s:AttributeType name='A'/><s:AttributeType name='A' rs:name='A again'/><s:AttributeType name='B'/>"
        "</s:ElementType></s:Schema><rs:data><z:row A='1' B='2'/><z:row B='3'/></rs:data></xml>",
        "<xml xmlns:s='s' xmlns:rs='r' xmlns:z='z'><s:Schema><s:ElementType name='row'>"
        "<s:AttributeType name='A'/><s:AttributeType name='B'/><s:AttributeType name='A' rs:name='A again'/>"
        "</s:ElementType></s:Schema><rs:data><z:row B='1' A='2'/><z:row A='3' B='4'/></rs:data></xml>",
        "<rs:data xmlns:rs='r' xmlns:z='z'><z:row A='first' B='1' A='second'/><z:row B='2'/></rs:data>",
        "<rs:data xmlns:rs='r' xmlns:z='z'><z:row B='1'/><z:row A='2' B='3'/><z:row C='4' A='5'/></rs:data>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const auto whole = Recordset::open(u(text));
        ASSERT_TRUE(whole);
        const QList<QStringList> expected = rowsOf(*whole);
        ASSERT_FALSE(expected.isEmpty());
        whole->MoveFirst();
        EXPECT_EQ(textsOf(*whole), expected);
        const auto chunks = Recordset::openInChunks(QByteArray(text));
        ASSERT_TRUE(chunks);
        EXPECT_EQ(textsOf(*chunks), expected);
        std::vector<const char*> texts;
        EXPECT_EQ(errorOf([&] { chunks->currentTexts(texts); }), err::RecordsetNoCurrentRecord);
    }
}

// Read again from its first row, a rowset of many chunks gives every row again (the chunks' ends
// found on the first reading are used again), and a row that is not well-formed raises again.
TEST(RecordsetTest, InChunksReadsAgainAfterMoveFirst) {
    const QByteArray reply = replyWithRows(30000);
    const auto rs = Recordset::openInChunks(reply);
    ASSERT_TRUE(rs);
    const QList<QStringList> first = textsOf(*rs);
    ASSERT_EQ(first.size(), 30000);
    EXPECT_EQ(first.last(), (QStringList{u("P-29999"), u("Part & \u00e4 <29999> with a name long enough to fill the chunks")}));
    rs->MoveFirst();
    EXPECT_EQ(textsOf(*rs), first);

    QByteArray broken = reply;
    broken.replace(broken.indexOf("<z:row K='P-20000'"), 6, "<z:row K='bad' K=");
    const auto bad = Recordset::openInChunks(broken);
    ASSERT_TRUE(bad);
    for (int pass = 0; pass < 2; ++pass) {
        int read = 0;
        EXPECT_EQ(errorOf([&] {
                      for (; !bad->eof(); bad->MoveNext()) ++read;
                  }),
                  err::InvalidProcedureCall);
        EXPECT_GT(read, 0);
        EXPECT_LT(read, 20000);
        bad->MoveFirst();
    }
}

// Where a chunk's quick cut falls inside markup (a comment, a CDATA section or a processing
// instruction that holds a row's start tag or the data's end tag, a row inside "rs:insert") the
// chunk is cut again by its tags: the rows read are those of the whole text, and a reply of such
// rows is read as valid.
TEST(RecordsetTest, InChunksCutsAgainWhereMarkupHidesTheTags) {
    for (const bool endTagInAComment : {false, true}) {
        SCOPED_TRACE(endTagInAComment ? "an end tag in a comment first" : "rows in rs:insert");
        QByteArray text = "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>";
        if (endTagInAComment) text += "<!-- </rs:data> -->";
        for (int i = 0; i < 48000; ++i) {
            if (i % 2000 == 100)
                text += "<!-- <z:row K='hidden'/> </rs:data> --><![CDATA[<z:row K='no'/>]]><?pi <z:row?><rs:insert>";
            text += "<z:row K='P-" + QByteArray::number(i) + "' N='a row with a name long enough to fill the chunks'/>";
            if (i % 2000 == 1999) text += "</rs:insert>";
        }
        text += "</rs:data></xml>";
        ASSERT_GT(text.size(), 3 * RowsetChunks::kChunkBytes);
        const auto whole = Recordset::open(QString::fromUtf8(text));
        const auto chunks = Recordset::openInChunks(text);
        ASSERT_TRUE(whole && chunks);
        const QList<QStringList> expected = rowsOf(*whole);
        ASSERT_EQ(expected.size(), 48000);
        EXPECT_EQ(rowsOf(*chunks), expected);
        chunks->MoveFirst();
        EXPECT_EQ(rowsOf(*chunks), expected);
        std::vector<std::pair<qsizetype, qsizetype>> contents;
        ASSERT_TRUE(RowsetChunks::checkedDataContents(text, contents));
        ASSERT_EQ(contents.size(), 1u);
        EXPECT_EQ(contents[0].second, text.lastIndexOf("</rs:data>"));
    }
}

// The last reading of a rowset read in chunks gives every row, as the readings before it did. A
// text the reader alone holds is given back to the system behind the reading (it reads as zeros
// there, up to the last whole huge page before the data's end); a text its caller holds too is
// left as it was. Reading again afterwards raises.
TEST(RecordsetTest, InChunksTheLastReadingGivesTheTextBackOnlyWhenItAloneHoldsIt) {
    const int count = 100000;  // about 10 MB: whole huge pages to give back
    const QByteArray original = replyWithRows(count);
    const auto expectEveryRow = [&](Recordset& rs) {
        int n = 0;
        std::vector<const char*> texts;
        for (; !rs.eof(); rs.MoveNext(), ++n) {
            rs.currentTexts(texts);
            ASSERT_STREQ(texts[0], QByteArray("P-" + QByteArray::number(n)).constData());
        }
        EXPECT_EQ(n, count);
    };

    // Shared with the caller: read twice, the second time for the last time; the caller's text is whole.
    QByteArray held = replyWithRows(count);
    const auto shared = Recordset::openInChunks(held);
    ASSERT_TRUE(shared);
    expectEveryRow(*shared);
    shared->MoveFirstForLastRead();
    expectEveryRow(*shared);
    EXPECT_EQ(held, original);
    EXPECT_EQ(errorOf([&] { shared->MoveFirst(); }), err::InvalidProcedureCall);

    // Held by the reader alone: every row again, and the text behind the reading given back.
    RowsetChunks alone(replyWithRows(count));
    pugi::xml_document document;
    std::vector<pugi::xml_node> rows;
    int first = 0;
    while (alone.next(document, rows)) first += int(rows.size());
    ASSERT_EQ(first, count);
    alone.rewindForLastRead();
    int n = 0;
    while (alone.next(document, rows))
        for (const pugi::xml_node& row : rows) ASSERT_EQ(QByteArray(row.attribute("K").value()), "P-" + QByteArray::number(n++));
    EXPECT_EQ(n, count);
    const QByteArray& text = alone.text();
    ASSERT_EQ(text.size(), original.size());
    const qsizetype middle = text.size() / 2;
#if defined(__linux__)
    EXPECT_EQ(text.at(middle), '\0');
    EXPECT_EQ(text.mid(middle, 4096), QByteArray(4096, '\0'));
#endif
    EXPECT_EQ(text.right(100), original.right(100));  // the part of the last huge page stays
    EXPECT_EQ(errorOf([&] { alone.rewind(); }), err::InvalidProcedureCall);
}

// A rowset of several chunks with faults at given rows: its check and its reading one chunk
// after the other name the first fault in the text's order (not the first one found), at its
// offset, and the reading gives every row of the chunks before the fault's chunk first (the
// numbers it gave reading without threads). Chunks cut again by their tags (a row's start tag in
// a CDATA section where a quick cut would fall) before the fault change none of it; a CDATA
// section that holds the rows of several chunks is no fault.
TEST(RecordsetTest, InChunksTheFirstFaultInTheTextIsNamed) {
    const int count = 60000;  // about 6.6 MB: seven chunks
    const QByteArray clean = replyWithRows(count);
    const auto rowAt = [](const QByteArray& text, int row) { return text.indexOf("<z:row K='P-" + QByteArray::number(row) + "'"); };
    const QByteArray bad = "<z:row K='bad' K=";  // refused 18 bytes on
    const QString badAt = u("Error parsing element attribute at offset %1");
    struct Case {
        const char* name;
        std::vector<std::pair<int, QByteArray>> edits;  // (row, what its "<z:row" becomes), the first fault first
        int hiddenFrom, hiddenTo;                       // rows with a CDATA section before each ([from, to))
        QString fault;                                  // what is wrong, %1 its offset ("": nothing)
        int rowsBefore;                                 // read before the error (every row without one)
    };
    const Case cases[] = {
        {"a bad row in the first chunk", {{10, bad}}, 0, 0, badAt, 0},
        {"a bad row in the last chunk", {{count - 10, bad}}, 0, 0, badAt, 59008},
        {"bad rows in a middle and in the last chunk", {{30000, bad}, {count - 10, "<z:row K="}}, 0, 0, badAt, 29608},
        {"bad rows in every chunk from the second on",
         {{12000, bad}, {24000, "<z:row K="}, {36000, "<z:row K="}, {48000, "<z:row K="}, {count - 1, "<z:row K="}}, 0, 0, badAt, 10008},
        {"a bad row after chunks cut again by their tags", {{40000, bad}}, 0, 20000, badAt, 34362},
        {"a CDATA section never closed", {{30000, "<![CDATA[<z:row"}}, 0, 0, u("the text ends inside a tag"), 29608},
        {"a CDATA section that holds the rows of two chunks", {{20000, "<![CDATA[<z:row"}, {40000, "]]><z:row"}}, 0, 0,
         QString(), count - 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = clean;
        if (c.hiddenTo > c.hiddenFrom) {
            QByteArray hidden;
            qsizetype copied = 0;
            for (int row = c.hiddenFrom; row < c.hiddenTo; ++row) {
                const qsizetype at = text.indexOf("<z:row K='P-" + QByteArray::number(row) + "'", copied);
                hidden += text.mid(copied, at - copied) + "<![CDATA[<z:row K='no'/>]]>";
                copied = at;
            }
            text = hidden + text.mid(copied);
        }
        const qsizetype fault = rowAt(text, c.edits.front().first);
        for (auto edit = c.edits.rbegin(); edit != c.edits.rend(); ++edit) text.replace(rowAt(text, edit->first), 6, edit->second);
        const QString expected = c.fault.isEmpty() ? u("no error")
                                 : u("The rowset's rows are not well-formed XML: %1.")
                                       .arg(c.fault.contains(u("%1")) ? c.fault.arg(fault + 18) : c.fault);

        std::vector<std::pair<qsizetype, qsizetype>> contents;
        const VbError checked = raisedError([&] { RowsetChunks::checkedDataContents(text, contents); });
        EXPECT_EQ(checked.description(), expected);
        EXPECT_EQ(checked.number(), c.fault.isEmpty() ? 0 : err::InvalidProcedureCall);
        int read = 0;
        const VbError reading = raisedError([&] {
            const auto rs = Recordset::openInChunks(text);
            for (; !rs->eof(); rs->MoveNext()) ++read;
        });
        EXPECT_EQ(reading.description(), expected);
        EXPECT_EQ(read, c.fault.isEmpty() ? count - 20000 : c.rowsBefore);
    }
}
