// clsClipboard: the object clipboard payload, its format names, and the copies of
// a grid selection.
#include "clsClipboard.h"

#include "Automation.h"
#include "Collection.h"
#include "FlexDataObject.h"
#include "Variant.h"
#include "clsClipboardTestSupport.h"
#include "modOleDragDrop.h"
#include "ExpectedCriticalError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

using cliptest::fillItemGrid;
using cliptest::selectRows;

namespace {

// The text is compared as a whole, so the blanks around "=" and between some elements count. The
// keys appear twice, under KEYS and again among FIELDS, where the elements are named after the
// column keys. Ampersands, quotes and angle brackets in the cells are escaped.
const QString kObsoleteRowPayload = QStringLiteral(
    "<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_ITEM_UNDEFINED</TYPE_FORMAT><XML_DATA>"
    "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> "
    "<KEYS><ITEM.ITEM_KEY Value = \"A&amp;B\" /><ITEM.REVISION Value = \"01\" /></KEYS>"
    "<FIELDS><ITEM.ITEM_KEY Value = \"A&amp;B\" /><ITEM.REVISION Value = \"01\" /><STATUS Value = \"OBSOLETE\" />"
    "<ITEM.DESCRIPTION Value = \"say &quot;hi&quot; &lt;x&gt;\" /></FIELDS></ZYL_PDM_OBJECT>"
    "</XML_DATA></ZYL_CLIPBOARD>");

class clsClipboardTest : public cliptest::ClipboardFixture {
protected:
    // The text is read through Qt and not through clsClipboard, so a fault shared by its writer
    // and reader cannot hide.
    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    // The objects of the payload on the clipboard: type, key names, key values per object.
    zyl::Collection objectsOnClipboard(const QString& format, QString* type = nullptr, QVariant* keyNames = nullptr) {
        clsClipboard clipboard;
        QString xml;
        // ASSERT macros need a function returning void, so this is an EXPECT. After a failure the
        // helper goes on with an empty text, and the caller sees too few objects. The format must
        // be the one the payload itself names.
        EXPECT_TRUE(clipboard.GetClipboardObjects(xml, format));
        QVariant names;
        zyl::Collection objects;
        QString objectType;
        modOleDragDrop::GetObjectsFromXML(xml, names, objects, objectType);
        if (type) *type = objectType;
        if (keyNames) *keyNames = names;
        return objects;
    }
    // Cases that loop over several set-ups use a local grid instead, so that no selection or
    // column key carries over from one turn to the next.
    zyl::FlexGridModel m_grid;
};

}  // namespace

// The status decides the name: OBSOLETE counts as undefined in the payload, but as released in the
// dragged-object format. The two rules differ on purpose here, so the test pins both for the same
// row.
TEST_F(clsClipboardTest, OneObsoleteRowIsWrittenByteForByteAsUndefined) {
    fillItemGrid(m_grid, {{"A&B", "01", "OBSOLETE", "say \"hi\" <x>"}});
    selectRows(m_grid, {1});
    clsClipboard().putGridOnClipboard(&m_grid, QStringLiteral("ITEM"));
    EXPECT_EQ(clipboardText().toStdString(), kObsoleteRowPayload.toStdString());
    EXPECT_TRUE(boxes().isEmpty());

    // The dragged-object format counts OBSOLETE as released.
    quint16 id = 0;
    ASSERT_TRUE(clsClipboard().DefineDraggedObjectFormat(QStringLiteral("ITEM"), QStringLiteral("OBSOLETE"), false, id));
    EXPECT_EQ(zyl::Clipboard::formatName(id), "ZYL_ITEM_RELEASED");
    EXPECT_GE(id, 0xC001);

    // Values read back as written, quotes and brackets included.
    QVariant fieldNames, fieldValues, keyNames, keyNames2, keyValues;
    QString xml, type;
    // The reader is asked for the name written in the payload. The name ending in RELEASED,
    // obtained just above for the same status, would not match it.
    ASSERT_TRUE(clsClipboard().GetClipboardObjects(xml, QStringLiteral("ZYL_ITEM_UNDEFINED")));
    modOleDragDrop::GetObjectWithFieldsFromXML(xml, keyNames, keyNames2, keyValues, fieldNames, fieldValues, type);
    EXPECT_EQ(zyl::toArray(keyValues).toStringList(), QStringList({"A&B", "01"}));
    // Fields follow the order of the columns and are counted from 0, so index 3 is
    // ITEM.DESCRIPTION.
    EXPECT_EQ(zyl::toArray(fieldValues).at(3).toString(), "say \"hi\" <x>");
}

// A cell holding a character XML 1.0 does not allow cannot go into the payload (no reader
// of XML would take it): the copy is refused with a box naming the text, and the clipboard
// keeps what it held.
TEST_F(clsClipboardTest, ACellWithACharacterXmlDoesNotAllowIsRefusedAndTheClipboardKept) {
    // The expected report must be announced before the copy that causes it, and it stands until
    // the end of the test.
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsClipboard:"));
    // A known text goes in first. If the copy emptied or overwrote the clipboard before noticing
    // the bad cell, the comparison below would fail.
    zyl::Clipboard::setText(QStringLiteral("kept"));
    // Below U+0020, XML 1.0 admits just tab, line feed and carriage return. U+0007 is not allowed
    // as a character reference either, so escaping would not help.
    fillItemGrid(m_grid, {{"P1", "01", "RELEASED", "bell\u0007here"}});
    selectRows(m_grid, {1});
    clsClipboard().putGridOnClipboard(&m_grid, QStringLiteral("ITEM"));
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
    // This is an ASSERT because first() must not be called on an empty list.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.contains(QStringLiteral("\"bell[U+0007]here\" cannot be written into XML")))
        << boxes().first().text.toStdString();
}

TEST_F(clsClipboardTest, SeveralRowsAreOneObjectEachUnderTheMultiName) {
    fillItemGrid(m_grid, {{"P1", "A", "RELEASED"}, {"P2", "B", "OBSOLETE"}, {"P3", "C", "RELEASED"}});
    // The rows are selected against their order in the grid, and row 2 is left out. That makes it
    // visible that objects follow the selection, P3 before P1, and that the OBSOLETE row between
    // them is not swept in.
    selectRows(m_grid, {3, 1});
    clsClipboard().putGridOnClipboard(&m_grid, QStringLiteral("ITEM"));
    QString format;
    ASSERT_TRUE(clsClipboard().GetClipboardFormat(format));
    EXPECT_EQ(format, "ZYL_ITEM_MULTI");
    EXPECT_EQ(clipboardText().count(QStringLiteral("<ZYL_PDM_OBJECT>")), 2);
    QString type;
    QVariant keyNames;
    // The format just read from the payload is handed back to the reader, so the two members have
    // to agree on the name.
    const zyl::Collection objects = objectsOnClipboard(format, &type, &keyNames);
    EXPECT_EQ(type, "ITEM");
    EXPECT_EQ(zyl::toArray(keyNames).toStringList(), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    // The collection counts from 1, so items 1 and 2 are the two selected rows.
    ASSERT_EQ(objects.Count(), 2);
    EXPECT_EQ(zyl::toArray(objects.item(1)).toStringList(), QStringList({"P3", "C"})) << "selection order";
    EXPECT_EQ(zyl::toArray(objects.item(2)).toStringList(), QStringList({"P1", "A"}));
}

// The name is built from the type, then a status or MULTI part if there is one, then "+" for a
// copy.
TEST_F(clsClipboardTest, FormatNamesOfOtherTypesAndTheCopyMark) {
    struct Case {
        const char* type;
        const char* keyColumn;  // the type's first key, in column 0
        bool copy;
        QList<int> rows;
        const char* format;  // nullptr: nothing is written
    };
    // Row 1 has no status and row 2 has UNDER_CHANGE. Copying row 2 alone as ITEM gives RELEASED
    // with "+", while rows 1 and 2 together give MULTI with "+", whatever their statuses. EO has
    // no status part, so one row gives just "ZYL_EO+".
    const Case cases[] = {
        {"EO", "EO.EO_ID", true, {1}, "ZYL_EO+"},
        {"EO", "EO.EO_ID", false, {1, 2}, "ZYL_EO_MULTI"},
        {"ITEM", "ITEM.ITEM_KEY", true, {1, 2}, "ZYL_ITEM_MULTI+"},
        {"ITEM", "ITEM.ITEM_KEY", true, {2}, "ZYL_ITEM_RELEASED+"},
        {"DATASET", "DATASET.DATASET_ID", false, {1}, nullptr},  // registered, but no payload name
        {"KEYWORD", "KEYWORD.KEYWORD_ID", false, {1}, nullptr},  // written by its own control only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        zyl::FlexGridModel grid;
        fillItemGrid(grid, {{"K1", "A", ""}, {"K2", "B", "UNDER_CHANGE"}});
        // The grid is filled with the columns of an ITEM, so column 0 is renamed to the key of the
        // type under test. A key column that cannot be found makes the copy fail with a box.
        grid.setColKey(0, QString(c.keyColumn));
        selectRows(grid, c.rows);
        // With this text in place, a type that has no payload name can be seen to leave the
        // clipboard untouched.
        zyl::Clipboard::setText(QStringLiteral("before"));
        clsClipboard().putGridOnClipboard(&grid, QString(c.type), c.copy);
        QString format;
        if (c.format) {
            ASSERT_TRUE(clsClipboard().GetClipboardFormat(format));
            EXPECT_EQ(format, c.format);
        } else {
            EXPECT_EQ(clipboardText(), "before");
        }
        // This holds for the types without a payload name too: nothing is written for them and
        // nothing is reported.
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_F(clsClipboardTest, PlaceholderRowsAreLeftOutAndAloneWriteNothing) {
    // The text DUMMY_NODE_TEXT in the first key column marks a row as a placeholder.
    fillItemGrid(m_grid, {{"P1", "A", "RELEASED"}, {"DUMMY_NODE_TEXT", "", ""}, {"DUMMY_NODE_TEXT", "", ""}});
    // One real row and one placeholder: one object, still under the multiple name.
    selectRows(m_grid, {1, 2});
    // The MULTI part follows from the two selected rows, not from the single object that is left
    // once the placeholder is dropped.
    clsClipboard().putGridOnClipboard(&m_grid, QStringLiteral("ITEM"));
    // The helper checks the name as well, since reading with a format other than the payload's
    // fails.
    EXPECT_EQ(objectsOnClipboard(QStringLiteral("ZYL_ITEM_MULTI")).Count(), 1);

    // Placeholders alone (or nothing selected) leave the user's clipboard as it was.
    for (const QList<int>& rows : {QList<int>{2, 3}, QList<int>{3}, QList<int>{}}) {
        // Each selection gets a new grid, so rows selected in the turn before do not count.
        zyl::FlexGridModel grid;
        fillItemGrid(grid, {{"P1", "A", "RELEASED"}, {"DUMMY_NODE_TEXT", "", ""}, {"DUMMY_NODE_TEXT", "", ""}});
        selectRows(grid, rows);
        zyl::Clipboard::setText(QStringLiteral("the user's text"));
        clsClipboard().putGridOnClipboard(&grid, QStringLiteral("ITEM"));
        // The number of selected rows, 2, 1 or 0, tells in a failure message which selection was
        // at work.
        EXPECT_EQ(clipboardText(), "the user's text") << rows.size();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(clsClipboardTest, AColumnWithoutAUsableKeyIsLeftOutOfTheFields) {
    fillItemGrid(m_grid, {{"P1", "A", "RELEASED", "text"}});
    // Fields become elements named after the column key. An empty key would give an element
    // without a name, and the whole payload would no longer parse.
    m_grid.setColKey(3, QString());  // a column the layout gave no key
    selectRows(m_grid, {1});
    clsClipboard().putGridOnClipboard(&m_grid, QStringLiteral("ITEM"));
    QString xml;
    ASSERT_TRUE(clsClipboard().GetClipboardObjects(xml, QStringLiteral("ZYL_ITEM_RELEASED")))
        << "the payload still parses";
    QVariant keyNames, keyNames2, keyValues, fieldNames, fieldValues;
    QString type;
    modOleDragDrop::GetObjectWithFieldsFromXML(xml, keyNames, keyNames2, keyValues, fieldNames, fieldValues, type);
    // The cell "text" is dropped together with its column, and the other three fields keep their
    // order.
    EXPECT_EQ(zyl::toArray(fieldNames).toStringList(), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION", "STATUS"}));
}

TEST_F(clsClipboardTest, RowsBeyondSixteenBitsAreCopied) {
    fillItemGrid(m_grid, {});
    // Row 0 is the header, so 40002 rows make 40001 the last index. That is above 32767, the
    // largest value of a signed sixteen-bit number, and would turn negative in one.
    m_grid.setRows(40002);
    // Only the two key cells are filled. The empty status is why the payload is read as
    // ZYL_ITEM_UNDEFINED below.
    m_grid.setTextMatrix(40001, 0, QStringLiteral("FAR"));
    m_grid.setTextMatrix(40001, 1, QStringLiteral("Z"));
    selectRows(m_grid, {40001});
    clsClipboard().putGridOnClipboard(&m_grid, QStringLiteral("ITEM"));
    ASSERT_TRUE(boxes().isEmpty());
    const zyl::Collection objects = objectsOnClipboard(QStringLiteral("ZYL_ITEM_UNDEFINED"));
    ASSERT_EQ(objects.Count(), 1);
    EXPECT_EQ(zyl::toArray(objects.item(1)).toStringList(), QStringList({"FAR", "Z"}));
}

TEST_F(clsClipboardTest, FailuresAreReportedAndLeaveTheClipboard) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsClipboard:"));
    struct Case {
        const char* name;
        // This is run on a grid that is already filled and selected, so the damage it does is the
        // sole reason for the failure.
        std::function<void(zyl::FlexGridModel&)> spoil;
        qint32 number;
    };
    // The first case damages the grid, and the second takes the metadata component away and leaves
    // the grid intact. Both have to end in one box that carries the number given here.
    const Case cases[] = {
        {"a key column is missing", [](zyl::FlexGridModel& g) { g.setColKey(1, QStringLiteral("OTHER")); }, 381},
        {"no metadata component", [](zyl::FlexGridModel&) { zyl::unregisterComponent("zylmetadata2.IMetaData"); },
         zyl::err::TypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes from the case before are dropped, so that the count of one below belongs to this
        // case.
        zyltest::scriptedDialogs().clear();
        zyl::FlexGridModel grid;
        fillItemGrid(grid, {{"P1", "A", "RELEASED"}});
        selectRows(grid, {1});
        c.spoil(grid);
        zyl::Clipboard::setText(QStringLiteral("kept"));
        clsClipboard().putGridOnClipboard(&grid, QStringLiteral("ITEM"));
        EXPECT_EQ(clipboardText(), "kept");
        ASSERT_EQ(boxes().size(), 1);
        // The box has to name the member that failed and the error number, so renaming the member
        // or changing how the details are worded affects this check.
        EXPECT_TRUE(boxes().first().details.contains(QStringLiteral(".clsClipboard:putGridOnClipboard")));
        EXPECT_TRUE(boxes().first().details.contains(QStringLiteral("Error Number #:%1").arg(c.number)));
        // The component registry is shared with the other tests, so what the second case removed
        // is put back here.
        registerZylMetadata2Component();
    }
    zyltest::scriptedDialogs().clear();
    // The cast gives the null its pointer type. A null grid is reported in a box under the name of
    // the member, like other failures.
    clsClipboard().putGridOnClipboardAsText(static_cast<zyl::FlexGrid*>(nullptr));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().details.contains(QStringLiteral(".clsClipboard:putGridOnClipboardAsText")));
}

TEST_F(clsClipboardTest, PlainTextCopyOfTheVisibleCells) {
    // The texts of the fourth column must be missing from the result, because that column is not
    // visible. Row 2 is missing because it is not selected.
    fillItemGrid(m_grid, {{"A1", "B", "RELEASED", "hidden"}, {"A2", "C", "", "hidden"}});
    m_grid.setIsSelected(0, true);  // a fixed row takes part when selected
    selectRows(m_grid, {1});
    clsClipboard().putGridOnClipboardAsText(&m_grid);
    // Five blanks stand before each cell, the first one included, and each line ends in CR LF, the
    // last one too.
    EXPECT_EQ(clipboardText().toStdString(),
              "     ITEM.ITEM_KEY     ITEM.REVISION     STATUS\r\n"
              "     A1     B     RELEASED\r\n");

    zyl::FlexGridModel none;
    fillItemGrid(none, {{"A1", "B", "RELEASED"}});
    zyl::Clipboard::setText(QStringLiteral("before"));
    // With nothing selected the text copy empties the clipboard. This differs from
    // putGridOnClipboard, which leaves the clipboard as it was in that case.
    clsClipboard().putGridOnClipboardAsText(&none);
    EXPECT_EQ(clipboardText(), "");
}

TEST_F(clsClipboardTest, FormatNamesOfTypeStatusCopyAndMultiple) {
    struct Case {
        const char* type;
        const char* status;
        bool copy;
        bool multi;
        const char* name;
    };
    // For DOC, UNDER_CHANGE gives RELEASED and an empty status gives UNDEFINED. With several
    // objects MULTI takes the place of the status, so CUSTOMER with RELEASED, copy and multi gives
    // "ZYL_CUSTOMER_MULTI+". An empty name means that the type has no payload, and "item" shows
    // that letter case counts.
    const Case cases[] = {
        {"DOC", "", false, false, "ZYL_DOC_UNDEFINED"},
        {"DOC", "UNDER_CHANGE", false, false, "ZYL_DOC_RELEASED"},
        {"ITEM", "OBSOLETE", false, false, "ZYL_ITEM_UNDEFINED"},
        {"FOLDER", "RELEASED", true, false, "ZYL_FOLDER_RELEASED+"},
        {"MATERIAL", "RELEASED", false, true, "ZYL_MATERIAL_MULTI"},
        {"CUSTOMER", "RELEASED", true, true, "ZYL_CUSTOMER_MULTI+"},
        {"SUB_CONTRACTOR", "", false, false, "ZYL_SUB_CONTRACTOR"},
        {"DATASET", "", false, false, ""},
        {"KEYWORD", "", false, false, ""},
        {"item", "RELEASED", false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsClipboard().GetFormatName(c.type, c.status, c.copy, c.multi), c.name) << c.type << c.status;

    struct Defined {
        const char* type;
        const char* status;
        bool copy;
        const char* name;  // nullptr: False
    };
    // The rules differ from GetFormatName in two ways: OBSOLETE counts as released, and DATASET
    // has a name. KEYWORD has none in either.
    const Defined defined[] = {
        {"DOC", "OBSOLETE", true, "ZYL_DOC_RELEASED+"},
        {"FORMULA", "", false, "ZYL_FORMULA_UNDEFINED"},
        {"DATASET", "RELEASED", true, "ZYL_DATASET+"},
        {"SUPPLIER", "", false, "ZYL_SUPPLIER"},
        {"KEYWORD", "", false, nullptr},
    };
    for (const Defined& d : defined) {
        // The id starts with a recognisable value, so the cases without a format can show that it
        // was not written to.
        quint16 id = 7;
        const bool known = clsClipboard().DefineDraggedObjectFormat(d.type, d.status, d.copy, id);
        EXPECT_EQ(known, d.name != nullptr) << d.type;
        // The number is handed out when the format is registered, so the test goes back to the
        // name instead of expecting a fixed number.
        if (d.name) EXPECT_EQ(zyl::Clipboard::formatName(id), d.name);
        else EXPECT_EQ(id, 7) << "left as it was";
    }
}

TEST_F(clsClipboardTest, ParseFormatNameSplitsTypeStatusAndCopy) {
    struct Case {
        const char* format;
        const char* type;
        const char* status;
        bool copy;
    };
    // MULTI is not a status and comes back empty, while UNDEFINED is returned as one. ZYL_DATASET
    // is not recognised here, although DefineDraggedObjectFormat produces that name with a "+" for
    // a drag.
    const Case cases[] = {
        {"ZYL_DOC_RELEASED+", "DOC", "RELEASED", true},
        {"ZYL_ITEM_MULTI", "ITEM", "", false},
        {"ZYL_MATERIAL_UNDEFINED", "MATERIAL", "UNDEFINED", false},
        {"ZYL_DATASET", "", "", false},
        {"ZYL_KEYWORD", "KEYWORD", "", false},
        {"ZYL_EO+", "EO", "", true},
        {"ZYL_FOLDER", "FOLDER", "", false},
        {"zyl_item_released", "", "", false},
    };
    for (const Case& c : cases) {
        // Both start with "old" to show that they are overwritten even when the name is not
        // recognised and they come back empty.
        QString type = QStringLiteral("old"), status = QStringLiteral("old");
        // The return value is the copy mark and not a sign of success. "ZYL_ITEM_MULTI" is
        // recognised and returns false, so an unknown name is told by its empty type.
        EXPECT_EQ(clsClipboard().ParseFormatName(QString(), c.format, type, status), c.copy) << c.format;
        EXPECT_EQ(type, c.type) << c.format;
        EXPECT_EQ(status, c.status) << c.format;
    }
}

TEST_F(clsClipboardTest, ReadersTakeOnlyAPayloadOfTheirFormat) {
    clsClipboard clipboard;
    // This XML has no ZYL_PDM_OBJECT in it. The payload carries the given text unchanged between
    // its own tags, and the reader returns it the same way.
    const QString keyword = QStringLiteral("<SELECT_KEYWORD><KEYWORD ID=\"k\"/><CATEGORY ID=\"c\"/></SELECT_KEYWORD>");
    ASSERT_TRUE(clipboard.BuildClipboardXml(keyword, QStringLiteral("ZYL_KEYWORD")));
    EXPECT_EQ(clipboardText(), "<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_KEYWORD</TYPE_FORMAT><XML_DATA>" + keyword +
                                   "</XML_DATA></ZYL_CLIPBOARD>");
    // The marker text shows that a failed read does not touch the output. A caller therefore has
    // to look at the return value, as an old value may still be there.
    QString xml = QStringLiteral("untouched");
    EXPECT_FALSE(clipboard.GetClipboardObjects(xml, QStringLiteral("zyl_keyword"))) << "letter case counts";
    EXPECT_EQ(xml, "untouched");
    ASSERT_TRUE(clipboard.GetClipboardObjects(xml, QStringLiteral("ZYL_KEYWORD")));
    EXPECT_EQ(xml, keyword);
    QString format;
    xml.clear();
    // No format is asked for here. The member reports the one it finds, together with the objects.
    ASSERT_TRUE(clipboard.GetClipboardObjectsAndFormat(xml, format));
    EXPECT_EQ(format, "ZYL_KEYWORD");
    EXPECT_EQ(xml, keyword);

    // Texts that are no payload, and a payload without objects.
    for (const QString& text : {QStringLiteral("plain words"), QStringLiteral("<OTHER/>"), QString()}) {
        // The three texts are one that is not XML, one that is XML with a different root, and an
        // empty one. None of them may change the format passed in.
        zyl::Clipboard::setText(text);
        format = QStringLiteral("untouched");
        EXPECT_FALSE(clipboard.GetClipboardFormat(format)) << text.toStdString();
        EXPECT_EQ(format, "untouched");
        EXPECT_FALSE(clipboard.GetClipboardObjectsAndFormat(xml, format));
    }
    // The payload names its format but has no objects. Its format can still be read, while both
    // members that fetch objects return false and leave their output alone.
    ASSERT_TRUE(clipboard.BuildClipboardXml(QString(), QStringLiteral("ZYL_ITEM_UNDEFINED")));
    xml = QStringLiteral("untouched");
    EXPECT_TRUE(clipboard.GetClipboardFormat(format));
    EXPECT_FALSE(clipboard.GetClipboardObjects(xml, QStringLiteral("ZYL_ITEM_UNDEFINED")));
    EXPECT_FALSE(clipboard.GetClipboardObjectsAndFormat(xml, format));
    EXPECT_EQ(xml, "untouched");
}

// Another program's payload: the object XML is the content of XML_DATA, whatever its tag
// carries.
TEST_F(clsClipboardTest, TheObjectXmlIsTheContentOfXmlDataWhateverItsTag) {
    // The loose text after the element shows that the whole content is returned, not just the
    // first element.
    const QString objects = QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"EO\"/></ZYL_PDM_OBJECT>text");
    for (const QString& tag : {QStringLiteral("XML_DATA a=\"1\""), QStringLiteral("XML_DATA   "),
                               QStringLiteral("XML_DATA")}) {
        // The payload is put together by hand, because BuildClipboardXml writes plain tags. The
        // closing tag has blanks before its bracket, which XML allows, so a plain search for
        // "</XML_DATA>" would miss it.
        zyl::Clipboard::setText(QStringLiteral("<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_EO</TYPE_FORMAT><") + tag +
                                QLatin1Char('>') + objects + QStringLiteral("</XML_DATA  ></ZYL_CLIPBOARD>"));
        clsClipboard clipboard;
        QString xml, format;
        ASSERT_TRUE(clipboard.GetClipboardObjectsAndFormat(xml, format)) << tag.toStdString();
        EXPECT_EQ(xml, objects) << tag.toStdString();
        // The text is cleared so that the second reader cannot pass on what the first one left
        // there.
        xml.clear();
        ASSERT_TRUE(clipboard.GetClipboardObjects(xml, QStringLiteral("ZYL_EO"))) << tag.toStdString();
        EXPECT_EQ(xml, objects) << tag.toStdString();
    }
}

TEST_F(clsClipboardTest, AClipboardHeldOpenElsewhereIsNeitherWrittenNorRead) {
    clsClipboard clipboard;
    ASSERT_TRUE(clipboard.SetClipboardText(QStringLiteral("first")));
    EXPECT_EQ(clipboard.GetClipboardText(), "first");
    // From here until close() the clipboard is held by another owner. Both writers have to return
    // false in that time, and nothing of theirs may arrive later.
    ASSERT_TRUE(zyl::Clipboard::open(42));
    EXPECT_FALSE(clipboard.SetClipboardText(QStringLiteral("second")));
    EXPECT_FALSE(clipboard.BuildClipboardXml(QStringLiteral("<X/>"), QStringLiteral("ZYL_EO")));
    // This member has no return flag, so a clipboard that is held elsewhere reads as an empty
    // text.
    EXPECT_EQ(clipboard.GetClipboardText(), "");
    QString format;
    EXPECT_FALSE(clipboard.GetClipboardFormat(format));
    // The clipboard is released before the last read, which finds "first" and so proves that
    // neither refused write got through.
    zyl::Clipboard::close();
    EXPECT_EQ(clipboard.GetClipboardText(), "first");
}

TEST_F(clsClipboardTest, KeysOfATypeAndKeyValuesOfARow) {
    clsClipboard clipboard;
    EXPECT_EQ(zyl::toArray(clipboard.GetObjectKeys(QStringLiteral("ITEM"))).toStringList(),
              QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    // An unknown type gives an array without elements. Its upper bound is -1, so a loop from 0 to
    // the bound does not run.
    EXPECT_EQ(zyl::UBound(clipboard.GetObjectKeys(QStringLiteral("NOTHING"))), -1);

    fillItemGrid(m_grid, {{"P1", "A"}, {"P2", "B"}});
    const QVariant keys = clipboard.GetObjectKeys(QStringLiteral("ITEM"));
    // The current row is set to 2, and the call without a row number takes the default 0, which
    // stands for that row. Row 0, the header, can therefore not be asked for by its number.
    m_grid.setRow(2);
    EXPECT_EQ(zyl::toArray(clipboard.GetKeyValues(&m_grid, keys)).toStringList(), QStringList({"P2", "B"}))
        << "row 0 is the current row";
    // A row number that is given wins over the current row, which is still 2.
    EXPECT_EQ(zyl::toArray(clipboard.GetKeyValues(&m_grid, keys, 1)).toStringList(), QStringList({"P1", "A"}));
    // Just the header row is left, so row 1 no longer exists. The result is Empty and no error is
    // raised.
    m_grid.setRows(1);
    EXPECT_TRUE(zyl::IsEmpty(clipboard.GetKeyValues(&m_grid, keys, 1))) << "no rows below the header";
}

TEST_F(clsClipboardTest, ADragCarriesThePayloadItself) {
    fillItemGrid(m_grid, {{"P1", "A", "RELEASED"}});
    selectRows(m_grid, {1});
    zyl::FlexDataObject drag;
    // One call fills both the clipboard and the drag object, with the copy mark in the format
    // name.
    clsClipboard().putGridOnClipboard(&m_grid, QStringLiteral("ITEM"), true, &drag);
    const QString payload = clipboardText();
    // The "<" after the plus sign makes sure that the name ends there.
    ASSERT_TRUE(payload.startsWith(QStringLiteral("<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_ITEM_RELEASED+<")));
    // The drag offers the payload's format and carries the payload.
    const int formatId = zyl::Clipboard::registerFormat(QStringLiteral("ZYL_ITEM_RELEASED+"));
    // Registering the same name again has to give the number the drag was filled under, otherwise
    // the format would not be found.
    EXPECT_TRUE(zyl::Clipboard::hasFormat(drag.mimeData(), formatId));
    EXPECT_FALSE(drag.mimeData()->hasText()) << "not dropped as text into editors";

    // Read from the drag even when the clipboard has changed since.
    zyl::Clipboard::setText(QStringLiteral("something else"));
    QString format, xml;
    ASSERT_TRUE(clsClipboard().GetClipboardFormat(format, drag.mimeData()));
    EXPECT_EQ(format, "ZYL_ITEM_RELEASED+");
    // The format read from the drag is used to fetch the objects. The clipboard holds other text
    // by now, so "P1" can come from the drag alone.
    ASSERT_TRUE(clsClipboard().GetClipboardObjects(xml, format, drag.mimeData()));
    EXPECT_TRUE(xml.contains(QStringLiteral("P1")));

    // A drag without a payload (a file list from elsewhere) falls back to the clipboard.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    // A valid payload replaces the plain text on the clipboard, so that the fallback has something
    // to find. Its type differs from that of the earlier drag, which rules out a leftover.
    clsClipboard().BuildClipboardXml(QStringLiteral("<X Value=\"1\" />"), QStringLiteral("ZYL_EO"));
    ASSERT_TRUE(clsClipboard().GetClipboardFormat(format, &files));
    EXPECT_EQ(format, "ZYL_EO");
}
