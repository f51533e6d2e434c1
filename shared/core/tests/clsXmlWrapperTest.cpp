// clsXmlWrapper: the load contract, selections, the children tables, encoding.
#include "clsXmlWrapper.h"

#include "TestSupport.h"
#include "Variant.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zyltest::u;

using namespace zyl;

namespace {


// The table as rows of texts, for comparing in one go.
QList<QStringList> rowsOf(const QVariant& table) {
    // Dimensions are numbered from 1, while the bounds within them come from the array and are
    // inclusive, hence the <= in both loops. Cells are compared as text, so a numeric cell and its
    // text form look the same here.
    QList<QStringList> rows;
    const VbArray a = toArray(table);
    for (int i = a.lbound(1); i <= a.ubound(1); ++i) {
        QStringList row;
        for (int j = a.lbound(2); j <= a.ubound(2); ++j) row << vbText(a.at(i, j));
        rows << row;
    }
    return rows;
}

}  // namespace

TEST(clsXmlWrapperTest, FailedLoadReturnsFalseWithTextAndDropsTheEarlierDocument) {
    // Covers empty text, an unclosed element, mismatched tags, text without an element, and two
    // root elements. XML allows exactly one root, so the last is malformed although both of its
    // elements are complete.
    const char* malformed[] = {"", "<KEYS>", "<a></b>", "text", "<a/><b/>"};
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        clsXmlWrapper w;
        // The error text is an output argument. Giving it a value first shows that a successful
        // load clears it, and setting it again before the failing load shows that the failure
        // writes its own reason.
        QString err = u("stale");
        ASSERT_TRUE(w.loadXml(u("<root><x>1</x></root>"), err));
        EXPECT_EQ(err, QString());

        err = u("stale");
        EXPECT_FALSE(w.loadXml(u(text), err));
        EXPECT_FALSE(err.isEmpty());
        EXPECT_NE(err, u("stale"));
        // After a failed load the accessors must answer with null nodes, empty lists and empty
        // texts. They must not throw, and they must not return the x element of the document
        // loaded just before.
        EXPECT_TRUE(w.getRootNode().isNull());
        EXPECT_TRUE(w.selectSingleNode(u("//x")).isNull());
        EXPECT_EQ(w.selectNodes(u("//x")).length(), 0);
        EXPECT_EQ(w.selectNodes(u("//*")).length(), 0);
        EXPECT_EQ(w.getNodeValue(u("//x")), QString());
        EXPECT_EQ(w.getXml(), QString());
    }
}

TEST(clsXmlWrapperTest, MissingFileFailsAndANewRootCanBeSavedInItsPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("zyltrace.xml"));
    clsXmlWrapper w;
    QString err;
    EXPECT_FALSE(w.loadFile(path, err));
    EXPECT_FALSE(err.isEmpty());

    // A failed load leaves an empty document that can still be built on. Type 1 is the DOM node
    // type for an element, and appending that element to the document makes it the root that
    // getRootNode returns below.
    w.DOMDocument().appendChild(w.createNode(1, u("ZYL_TRACE_LOG"), u("")));
    XmlNode entry = w.createElement(u("ENTRY"));
    XmlNode when = w.createAttribute(u("TIME"));
    when.setValue(u("10:00"));
    entry.attributes().setNamedItem(when);
    entry.setText(u("started"));
    w.getRootNode().appendChild(entry);
    w.saveFile(path);

    clsXmlWrapper reread;
    ASSERT_TRUE(reread.loadFile(path, err)) << err.toStdString();
    EXPECT_EQ(err, QString());
    EXPECT_EQ(reread.getRootNode().baseName(), u("ZYL_TRACE_LOG"));
    EXPECT_EQ(reread.getNodeValue(u("//ENTRY[@TIME='10:00']")), u("started"));
    // The saved text gains no indentation between elements, but it does end with a line feed. The
    // comparison includes that line feed.
    EXPECT_EQ(reread.getXml(), u("<ZYL_TRACE_LOG><ENTRY TIME=\"10:00\">started</ENTRY></ZYL_TRACE_LOG>\n"));
}

TEST(clsXmlWrapperTest, EncodedValuesStandInContentAndAttributesAndDecodeBack) {
    clsXmlWrapper w;
    // The second value includes a character outside the 16-bit range, which a QString stores as
    // two units. The third matters because XML parsers turn a raw CR LF into LF in content and
    // line breaks into blanks in attributes, so it survives only if it is encoded as character
    // references.
    const QString values[] = {u("<tag> & \"quoted\" 'single'"), u("Gr\u00f6\u00dfe \u6f22\u5b57 \U0001F600"), u("a\r\nb")};
    for (const QString& value : values) {
        const QString encoded = w.xmlEncode(value);
        QString err;
        ASSERT_TRUE(w.loadXml(u("<Value>") + encoded + u("</Value>"), err)) << err.toStdString();
        EXPECT_EQ(w.getNodeValue(u("//Value")), value);
        ASSERT_TRUE(w.loadXml(u("<KEYS><K Value=\"") + encoded + u("\"/></KEYS>"), err)) << err.toStdString();
        EXPECT_EQ(w.selectSingleNode(u("//K")).getAttribute(u("Value")), value);
        EXPECT_EQ(w.xmlDecode(encoded), value);
    }
}

TEST(clsXmlWrapperTest, ChildrenValuesOfKeysAndOfTables) {
    clsXmlWrapper w;
    QString err;
    // The first key holds its value in an attribute and the second as text, so the table must show
    // an empty text for the first. The line breaks and the comment between the rows must not turn
    // into rows.
    ASSERT_TRUE(w.loadXml(u("<ZYL_PDM_OBJECT><KEYS>\n"
                            "  <ITEM.ITEM_KEY Value=\"A-100\"/>\n"
                            "  <ITEM.REVISION>B</ITEM.REVISION>\n"
                            "</KEYS>\n"
                            "<ACTION_MAPPING>\n"
                            "  <ID_Save><TYPE>DllAction</TYPE><PROGID>zyl.Saver</PROGID><METHOD>Save</METHOD><PARAM>x</PARAM></ID_Save>\n"
                            "  <!-- a row without parameter -->\n"
                            "  <ID_Refresh><TYPE>InternalAction</TYPE><PROGID/><METHOD>Refresh</METHOD></ID_Refresh>\n"
                            "</ACTION_MAPPING>\n"
                            "<EMPTY/></ZYL_PDM_OBJECT>"),
                          err));

    // Row 0 is a header with the parent's own name, so the two keys end up in rows 1 and 2 and the
    // upper bound is 2. As the keys have no child elements, there is a single value column with an
    // empty heading.
    const QVariant keys = w.getChildrenNodeValues(u("//KEYS"));
    ASSERT_TRUE(IsArray(keys));
    EXPECT_EQ(LBound(keys, 1), 0);
    EXPECT_EQ(UBound(keys, 1), 2);
    EXPECT_EQ(rowsOf(keys), (QList<QStringList>{
                                {u("KEYS"), u("")},
                                {u("ITEM.ITEM_KEY"), u("")},
                                {u("ITEM.REVISION"), u("B")},
                            }));
    // Each key's text is then read by its name.
    EXPECT_EQ(w.getNodeValue(u("//KEYS/") + vbText(toArray(keys).at(2, 0))), u("B"));

    // When the children have children of their own, the header lists the names of those as
    // columns. ID_Refresh has an empty PROGID and no PARAM at all, and both cells read as empty
    // text.
    EXPECT_EQ(rowsOf(w.getChildrenNodeValues(u("//ACTION_MAPPING"))),
              (QList<QStringList>{
                  {u("ACTION_MAPPING"), u("TYPE"), u("PROGID"), u("METHOD"), u("PARAM")},
                  {u("ID_Save"), u("DllAction"), u("zyl.Saver"), u("Save"), u("x")},
                  {u("ID_Refresh"), u("InternalAction"), u(""), u("Refresh"), u("")},
              }));

    // An element that exists but has no children still gives its header row, whereas a path that
    // matches nothing gives an empty variant. Callers can tell the two apart with IsEmpty.
    EXPECT_EQ(rowsOf(w.getChildrenNodeValues(u("//EMPTY"))), (QList<QStringList>{{u("EMPTY"), u("")}}));
    EXPECT_TRUE(IsEmpty(w.getChildrenNodeValues(u("//NONE"))));
}

// A file's tables are the tables of the file as it is now: the same as loadFile and
// getChildrenNodeValues give, again after the file was rewritten or replaced, and a file that
// does not load fails every time (nothing of an earlier version is answered for it).
TEST(clsXmlWrapperTest, FileTablesFollowTheFileAsItIsNow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("mnuTab.xml"));
    const QStringList paths{u("//STATIC_STATE"), u("//ACTION_MAPPING"), u("//NONE")};
    // Starts with a new list on each call and turns an empty variant into a table without rows, so
    // the load result and the tables can be compared as one pair.
    const auto tablesNow = [&](QString& err) {
        QVariantList tables;
        const bool loaded = clsXmlWrapper::fileTables(path, paths, tables, err);
        QList<QList<QStringList>> rows;
        for (const QVariant& table : tables) rows << (IsEmpty(table) ? QList<QStringList>() : rowsOf(table));
        return std::make_pair(loaded, rows);
    };
    QString err = u("stale");

    // A failed load gives no tables at all, not one empty entry per path. A successful load gives
    // one entry per path in the order asked, with an empty one for a path that matches nothing.
    EXPECT_EQ(tablesNow(err), std::make_pair(false, QList<QList<QStringList>>())) << "no file";
    EXPECT_FALSE(err.isEmpty());

    zyltest::writeFile(path, "<BARS><STATIC_STATE><ID_A><S1>1</S1></ID_A></STATIC_STATE>"
                             "<ACTION_MAPPING><ID_A><TYPE>InternalAction</TYPE></ID_A></ACTION_MAPPING></BARS>");
    const QList<QList<QStringList>> first{{{u("STATIC_STATE"), u("S1")}, {u("ID_A"), u("1")}},
                                          {{u("ACTION_MAPPING"), u("TYPE")}, {u("ID_A"), u("InternalAction")}},
                                          {}};
    // Asking twice without touching the file checks that a repeated answer is the same as the
    // first, and that the error text left by the failure above is cleared.
    for (int asked = 0; asked < 2; ++asked) {
        EXPECT_EQ(tablesNow(err), std::make_pair(true, first)) << "asked " << asked;
        EXPECT_EQ(err, QString());
    }

    // Rewritten in place (another length), then replaced by another file.
    zyltest::writeFile(path, "<BARS><STATIC_STATE><ID_B><S1>0</S1></ID_B></STATIC_STATE></BARS>");
    const QList<QList<QStringList>> second{{{u("STATIC_STATE"), u("S1")}, {u("ID_B"), u("0")}}, {}, {}};
    EXPECT_EQ(tablesNow(err), std::make_pair(true, second));
    const QString other = dir.filePath(u("other.xml"));
    zyltest::writeFile(other, "<BARS><ACTION_MAPPING><ID_C><TYPE>DllAction</TYPE></ID_C></ACTION_MAPPING></BARS>");
    // QFile::rename does not overwrite an existing file, so the old one has to be removed first.
    // Both steps are asserted, because otherwise the comparison below would run against the wrong
    // file.
    ASSERT_TRUE(QFile::remove(path) && QFile::rename(other, path));
    const QList<QList<QStringList>> third{{}, {{u("ACTION_MAPPING"), u("TYPE")}, {u("ID_C"), u("DllAction")}}, {}};
    EXPECT_EQ(tablesNow(err), std::make_pair(true, third));

    // Broken: refused each time, with the reason; mended: read.
    zyltest::writeFile(path, "<BARS><STATIC_STATE>");
    // The second request matters as much as the first: a failure must not be followed by the
    // tables of the version that last loaded.
    for (int asked = 0; asked < 2; ++asked) {
        EXPECT_EQ(tablesNow(err), std::make_pair(false, QList<QList<QStringList>>())) << "asked " << asked;
        EXPECT_FALSE(err.isEmpty());
    }
    zyltest::writeFile(path, "<BARS><STATIC_STATE><ID_B><S1>0</S1></ID_B></STATIC_STATE></BARS>");
    EXPECT_EQ(tablesNow(err), std::make_pair(true, second));
}

TEST(clsXmlWrapperTest, ChildrenValuePairsAreCallableByName) {
    clsXmlWrapper w;
    QString err;
    ASSERT_TRUE(w.loadXml(u("<R><KEYS><ITEM.ITEM_KEY>A-100</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION></KEYS><E/></R>"), err));
    QVariant pairs;
    // Calling through the meta-object needs the method to be invokable, with the argument and
    // return types named here. A change of signature breaks this call at run time, not when
    // compiling.
    ASSERT_TRUE(QMetaObject::invokeMethod(&w, "getChildrenNodeValuePairs", Q_RETURN_ARG(QVariant, pairs),
                                          Q_ARG(QString, u("//KEYS"))));
    ASSERT_TRUE(IsArray(pairs));
    // The layout is the reverse of getChildrenNodeValues: the first index chooses name (0) or
    // value (1) and the second the child. So (0, 1) is the name of the second key and (1, 1) its
    // value, B.
    const VbArray a = toArray(pairs);
    EXPECT_EQ(a.ubound(1), 1);
    EXPECT_EQ(a.ubound(2), 1);
    EXPECT_EQ(vbText(a.at(0, 0)), u("ITEM.ITEM_KEY"));
    EXPECT_EQ(vbText(a.at(1, 0)), u("A-100"));
    EXPECT_EQ(vbText(a.at(0, 1)), u("ITEM.REVISION"));
    EXPECT_EQ(vbText(a.at(1, 1)), u("B"));
    // There is no header row in this form, so an element without children gives an empty variant,
    // just like a path without a match.
    EXPECT_TRUE(IsEmpty(w.getChildrenNodeValuePairs(u("//E"))));
    EXPECT_TRUE(IsEmpty(w.getChildrenNodeValuePairs(u("//NONE"))));
}

TEST(clsXmlWrapperTest, RecordsetElementXmlAndPrintableForm) {
    clsXmlWrapper w;
    // The new recordset already stands on its first row, so column A reads 1 without a move.
    // Well-formed XML without row data and text that does not parse both give a null pointer
    // instead of an error.
    const auto rs = w.getRecordset(u("<xml xmlns:rs='r' xmlns:z='z'><rs:data><z:row A='1'/><z:row A='2'/></rs:data></xml>"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(vbText(rs->Fields().Item(u("A")).Value()), u("1"));
    EXPECT_FALSE(w.getRecordset(u("<Response><Code>OK</Code></Response>")));
    EXPECT_FALSE(w.getRecordset(u("<broken")));

    const QString connection =
        u("<CURRENT_CONNECTION><ConnectInfo Server=\"pdm\"><Port>8080</Port></ConnectInfo><Other/></CURRENT_CONNECTION>");
    // The element is returned as markup including its own tags. A missing element and unreadable
    // input both give an empty text, so the result does not tell the two apart.
    EXPECT_EQ(w.getElementXml(connection, u("ConnectInfo")), u("<ConnectInfo Server=\"pdm\"><Port>8080</Port></ConnectInfo>"));
    EXPECT_EQ(w.getElementXml(connection, u("Missing")), QString());
    EXPECT_EQ(w.getElementXml(u("<broken"), u("ConnectInfo")), QString());
    EXPECT_TRUE(w.getRootNode().isNull());  // the held document is not touched

    // Indentation is two blanks per level, an element holding just text stays on one line, and an
    // empty element is closed with a blank before the slash. Text that does not parse comes back
    // unchanged.
    EXPECT_EQ(w.formatXml(u("<a><b>x</b><!--c--><c k=\"v\"/></a>")),
              u("<a>\n  <b>x</b>\n  <!--c-->\n  <c k=\"v\" />\n</a>\n"));
    EXPECT_EQ(w.formatXml(u("not <xml")), u("not <xml"));
}

TEST(clsXmlWrapperTest, DomDocumentIsTheLiveDocumentAndCanBeReplaced) {
    clsXmlWrapper w;
    QString err;
    ASSERT_TRUE(w.loadXml(u("<ui><OBJ ID=\"ITEM\"/></ui>"), err));
    // This variable is a handle to the wrapper's document and not a copy: the element appended
    // through it is found by the wrapper's own selection below.
    XmlDocument dom = w.DOMDocument();
    dom.setProperty(u("SelectionLanguage"), u("XPath"));
    dom.documentElement().appendChild(dom.createElement(u("ADDED")));
    EXPECT_FALSE(w.selectSingleNode(u("/ui/ADDED")).isNull());

    clsXmlWrapper other;
    other.setDOMDocument(dom);
    EXPECT_EQ(other.getXml(), w.getXml());
    EXPECT_EQ(other.getElementsByTagName(u("OBJ")).length(), 1);
    // A document node has no owner document, so this passes a null document, which the setter must
    // refuse with an error.
    EXPECT_THROW(other.setDOMDocument(XmlDocument().ownerDocument()), VbError);

    // A node handed out outlives the wrapper.
    XmlNode obj;
    {
        clsXmlWrapper local;
        ASSERT_TRUE(local.loadXml(u("<ui><OBJ ID=\"DOC\"/></ui>"), err));
        // The node is assigned to a variable outside the block, and the wrapper is destroyed at
        // its end. The node must keep the document it belongs to alive, or the attribute read
        // below would access freed memory.
        obj = local.selectSingleNode(u("//OBJ"));
    }
    EXPECT_EQ(obj.getAttribute(u("ID")), u("DOC"));
}

TEST(clsXmlWrapperTest, TheDocumentObjectAndChildElementsByPosition) {
    clsXmlWrapper w;
    QString err;
    ASSERT_TRUE(w.loadXml(u("<ui><a/>text<!--c--><b><x/></b><c/></ui>"), err));
    XmlDocument document = w.getDocumentObject();
    document.documentElement().appendChild(document.createElement(u("d")));
    EXPECT_FALSE(w.selectSingleNode(u("/ui/d")).isNull()) << "the live document";

    const XmlNode root = w.getRootNode();
    // With d appended, root has the element children a, b, c and d at positions 0 to 3; the text
    // and the comment take no position. An index out of range or a null element gives a null node.
    // A document may be passed as well, and its child is the root element.
    const struct {
        const char* what;
        XmlNode element;
        int index;
        const char* expected;  // nullptr: Nothing
    } cases[] = {
        {"first", root, 0, "a"},
        {"texts and comments not counted", root, 1, "b"},
        {"last", root, 3, "d"},
        {"past the last", root, 4, nullptr},
        {"negative", root, -1, nullptr},
        {"an element without children", w.selectSingleNode(u("//c")), 0, nullptr},
        {"Nothing", XmlNode(), 0, nullptr},
        {"the document's root", w.DOMDocument(), 0, "ui"},
    };
    for (const auto& c : cases) {
        const XmlNode child = w.getChildElementAt(c.element, c.index);
        if (!c.expected)
            EXPECT_TRUE(child.isNull()) << c.what;
        else
            EXPECT_EQ(child.nodeName(), u(c.expected)) << c.what;
    }
}

// A reply, payload or file nested 200,000 levels deep (1.4 MB) goes through every member
// that reads outside XML without recursion; the printable form gives such a text back as
// it is rather than indenting it into gigabytes.
TEST(clsXmlWrapperTest, DocumentsNested200000LevelsDeepAreReadWithoutRecursion) {
    // Each level costs seven characters, three for the opening and four for the closing tag, which
    // gives the 1.4 MB for 200,000 levels.
    constexpr int kLevels = 200000;
    const QString deep = u("<KEYS>") + u("<a>").repeated(kLevels) + u("<z:row V='1'/>") + u("</a>").repeated(kLevels) +
                         u("</KEYS>");
    QTemporaryDir dir;
    const QString path = dir.filePath(u("deep.xml"));
    zyltest::writeFile(path, deep.toUtf8());
    clsXmlWrapper w;
    QString error;
    ASSERT_TRUE(w.loadXml(deep, error)) << error.toStdString();
    // The apostrophes around V are written back as double quotes, which leaves the length the
    // same. The one extra character is the line feed at the end.
    EXPECT_EQ(w.getXml().size(), deep.size() + 1);
    // Both calls give two rows for different reasons. The table has a header and one row for the
    // single child; the pairs have one row of names and one of values, with a single column.
    EXPECT_EQ(rowsOf(w.getChildrenNodeValues(u("/KEYS"))).size(), 2);
    EXPECT_EQ(rowsOf(w.getChildrenNodeValuePairs(u("/KEYS"))).size(), 2);
    EXPECT_EQ(w.getNodeValue(u("//z:row/@V")), u("1"));
    EXPECT_EQ(w.selectNodes(u("//a")).length(), kLevels);
    ASSERT_TRUE(w.loadFile(path, error)) << error.toStdString();
    EXPECT_EQ(w.getElementsByTagName(u("a")).length(), kLevels);
    w.saveFile(path);
    EXPECT_EQ(w.getElementXml(deep, u("z:row")), u("<z:row V=\"1\"/>"));
    EXPECT_FALSE(w.getRecordset(deep));
    EXPECT_EQ(w.formatXml(deep), deep);

    // Within the depth the printable form indents as ever.
    const QString nested = u("<a>").repeated(clsXmlWrapper::kFormatXmlMaxDepth) +
                           u("</a>").repeated(clsXmlWrapper::kFormatXmlMaxDepth);
    // The limit itself is still allowed: kFormatXmlMaxDepth nested elements are indented. Wrapping
    // them in r adds one level, and the text then comes back unchanged.
    EXPECT_NE(w.formatXml(nested), nested);
    EXPECT_EQ(w.formatXml(u("<r>") + nested + u("</r>")), u("<r>") + nested + u("</r>"));
}

// A declaration value read leniently between apostrophes ("a"b") cannot be written as a
// declaration: the save is refused and the file keeps what it held, where it had been
// written as standalone="a"b", which no reader loads.
TEST(clsXmlWrapperTest, ADeclarationThatCannotBeWrittenIsRefusedAndTheFileKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("settings.xml"));
    zyltest::writeFile(path, "<KEEP/>\n");
    clsXmlWrapper w;
    QString error;
    // The load has to succeed for the test to mean anything, since the refusal belongs to the
    // save. The quote inside the value would end the attribute early once it is written between
    // double quotes.
    ASSERT_TRUE(w.loadXml(u("<?xml version=\"1.0\" standalone='a\"b'?><SETTINGS/>"), error)) << error.toStdString();
    try {
        w.saveFile(path);
        // Reached when saveFile returns normally, so a save that goes through without an error
        // fails the test instead of skipping the checks in the handler.
        ADD_FAILURE() << "saved";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), err::XmlFailure);
        EXPECT_TRUE(e.description().contains(u("standalone=\"a\"b\""))) << e.description().toStdString();
    }
    // Comparing the bytes shows that the file was neither emptied nor partly written, so the
    // refusal has to come before the existing content is replaced.
    EXPECT_EQ(zyltest::readFile(path), QByteArray("<KEEP/>\n"));
}
