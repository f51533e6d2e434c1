// XmlDocument: loading from texts and files, parse errors, saving, round trips.
#include "xml/Xml.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using zyltest::u;

using namespace zyl;

namespace {


}  // namespace

// Each bad text is loaded into a handle that already holds a good document, so the checks show
// that a failed load drops the old content rather than keeping it.
TEST(XmlDocumentTest, MalformedTextFailsAndLeavesAnEmptyDocument) {
    const char* malformed[] = {
        "",
        "just text",
        "<a>",
        "<a></b>",
        "<a b='1>x</a>",
        "<a/><b/>",                   // two top-level elements
        "<?xml version='1.0'?>",      // no element
        "<a>\n  <b>\n</a>",
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(u("<root><x/></root>")));
        // Copying a handle shares the document. The failed load must therefore give doc a fresh
        // empty document instead of emptying the shared one, which the last check confirms.
        const XmlDocument earlier = doc;

        EXPECT_FALSE(doc.loadXML(u(text)));
        EXPECT_FALSE(doc.parseError().isEmpty());
        EXPECT_TRUE(doc.documentElement().isNull());
        EXPECT_EQ(doc.selectNodes(u("//*")).length(), 0);
        EXPECT_TRUE(doc.selectSingleNode(u("//x")).isNull());
        EXPECT_EQ(doc.childNodes().length(), 0);
        EXPECT_EQ(doc.xml(), QString());
        // Another handle to the earlier document still sees it, unchanged.
        EXPECT_EQ(earlier.selectNodes(u("//x")).length(), 1);
    }
}

TEST(XmlDocumentTest, ParseErrorSaysWhereInTheText) {
    XmlDocument doc;
    // The wrong end tag stands on the second line, after two non-ASCII letters. The later
    // successful load must also clear this message, or callers would read a stale error.
    ASSERT_FALSE(doc.loadXML(u("<a>\n  <b>\u00e4\u00e4</c>\n</a>")));
    EXPECT_TRUE(doc.parseError().contains(u("line 2"))) << doc.parseError().toStdString();
    ASSERT_TRUE(doc.loadXML(u("<a/>")));
    EXPECT_EQ(doc.parseError(), QString());
}

// load reports failure by returning false, and the details are in parseError(). A missing file
// must name its path; a malformed one must name both the path and the line.
TEST(XmlDocumentTest, MissingOrBadFileFailsWithItsPathInTheError) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(u("missing.xml"));
    XmlDocument doc;
    EXPECT_FALSE(doc.load(missing));
    EXPECT_TRUE(doc.parseError().contains(missing)) << doc.parseError().toStdString();
    EXPECT_TRUE(doc.documentElement().isNull());

    const QString bad = dir.filePath(u("bad.xml"));
    zyltest::writeFile(bad, "<a><b></a>");
    EXPECT_FALSE(doc.load(bad));
    EXPECT_TRUE(doc.parseError().contains(bad));
    EXPECT_TRUE(doc.parseError().contains(u("line 1")));
}

TEST(XmlDocumentTest, CommentsBlanksAndMarkupSurviveLoadAndSave) {
    // The markup is spelled the way the writer spells it, so that a byte comparison can work: a
    // bare > stays inside an attribute value but becomes &gt; in text. The tab and the empty line
    // are there to show that blanks between elements survive.
    const QByteArray original =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- settings of the client -->\n"
        "<ROOT>\n"
        "  <!-- a comment inside -->\n"
        "  <A X=\"1\" Y=\"a &amp; &lt;b> &quot;c&quot;\">text &amp; more &lt;b&gt;</A>\n"
        "\n"
        "\t<B/>\n"
        "  <C><![CDATA[raw <data> & more]]></C>\n"
        "  <?app do something?>\n"
        "  <D>  spaced  </D>\n"
        "</ROOT>\n";
    QTemporaryDir dir;
    const QString in = dir.filePath(u("in.xml"));
    const QString out = dir.filePath(u("out.xml"));
    zyltest::writeFile(in, original);

    XmlDocument doc;
    ASSERT_TRUE(doc.load(in)) << doc.parseError().toStdString();
    doc.save(out);
    // A loaded file comes back byte for byte, and xml() gives the same content as the saved file.
    EXPECT_EQ(zyltest::readFile(out), original);
    EXPECT_EQ(doc.xml(), QString::fromUtf8(original));

    // From a text, the blanks between elements are left out; all else stays.
    XmlDocument fromText;
    ASSERT_TRUE(fromText.loadXML(QString::fromUtf8(original)));
    // The line breaks after the declaration and the top comment come from the writer, which ends
    // each top-level node with one. The blanks inside D stay because they are part of its content.
    EXPECT_EQ(fromText.xml().toStdString(),
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!-- settings of the client -->\n"
                "<ROOT><!-- a comment inside --><A X=\"1\" Y=\"a &amp; &lt;b> &quot;c&quot;\">text &amp; more &lt;b&gt;</A>"
                "<B/><C><![CDATA[raw <data> & more]]></C><?app do something?><D>  spaced  </D></ROOT>\n"));
}

TEST(XmlDocumentTest, AnyUnicodeTextRoundTripsThroughTextAndFile) {
    // The last character lies beyond the 16-bit range: it takes two units in a QString and four
    // bytes in UTF-8. Code that handled one unit at a time would break it.
    const QString value = u("Gr\u00f6\u00dfe \u6f22\u5b57 \U0001F600");
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(u("<R N=\"") + value + u("\"><T>") + value + u("</T></R>")));
    EXPECT_EQ(doc.selectSingleNode(u("//T")).text(), value);
    EXPECT_EQ(doc.documentElement().getAttribute(u("N")), value);

    QTemporaryDir dir;
    // The file name holds a non-ASCII letter too, so the path handling is exercised along with the
    // content.
    const QString path = dir.filePath(u("unicode \u00e4.xml"));
    doc.save(path);
    // The characters must stand in the file as UTF-8 bytes, not as numeric character references.
    EXPECT_TRUE(zyltest::readFile(path).contains(value.toUtf8()));

    XmlDocument again;
    ASSERT_TRUE(again.load(path)) << again.parseError().toStdString();
    EXPECT_EQ(again.selectSingleNode(u("//T")).text(), value);
    EXPECT_EQ(again.selectSingleNode(u("//R/@N")).text(), value);
    EXPECT_EQ(again.xml(), doc.xml());
}

TEST(XmlDocumentTest, FilesInOtherEncodingsAreReadAndSavedAsUtf8) {
    QTemporaryDir dir;
    const QString utf16 = dir.filePath(u("utf16.xml"));
    // FF FE is the byte order mark of little-endian UTF-16. The units appended below are in the
    // machine's own order, which agrees with this mark on little-endian hosts.
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = u("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u6f22 \U0001F600</a>");
    // size() counts 16-bit units, with the emoji counting as two, so doubling it gives the length
    // in bytes.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    zyltest::writeFile(utf16, bytes);

    XmlDocument doc;
    ASSERT_TRUE(doc.load(utf16)) << doc.parseError().toStdString();
    EXPECT_EQ(doc.documentElement().text(), u("\u6f22 \U0001F600"));

    const QString latin1 = dir.filePath(u("latin1.xml"));
    // The literal is split before the e because a hex escape takes in as many hex digits as
    // follow: written together, \xdfe would be read as one escape.
    zyltest::writeFile(latin1, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>Gr\xf6\xdf" "e</a>\n"));
    ASSERT_TRUE(doc.load(latin1)) << doc.parseError().toStdString();
    EXPECT_EQ(doc.documentElement().text(), u("Gr\u00f6\u00dfe"));

    // Saved as UTF-8, and the declaration says so.
    const QString saved = dir.filePath(u("saved.xml"));
    doc.save(saved);
    // The single bytes F6 and DF become the pairs C3 B6 and C3 9F. The declaration has to change
    // with them, or the next load would decode the pairs as Latin-1.
    EXPECT_EQ(zyltest::readFile(saved), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>Gr\xc3\xb6\xc3\x9f" "e</a>\n"));
    XmlDocument again;
    ASSERT_TRUE(again.load(saved));
    EXPECT_EQ(again.documentElement().text(), u("Gr\u00f6\u00dfe"));
}

TEST(XmlDocumentTest, SaveReplacesTheWholeFileAndFailsLoudly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("file.xml"));
    // The old content is far longer than the five bytes saved over it, so a save that failed to
    // cut the file would leave a tail of x characters.
    zyltest::writeFile(path, QByteArray(4096, 'x'));
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(u("<a/>")));
    doc.save(path);
    EXPECT_EQ(zyltest::readFile(path), QByteArray("<a/>\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u("file.xml")});  // no temporary left

    try {
        // Unlike load, save has no result to test: it reports failure by raising, with the number
        // for a missing path and the file name in the description.
        doc.save(dir.filePath(u("no/such/folder/file.xml")));
        FAIL() << "saving into a missing folder must raise";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), err::PathNotFound);
        EXPECT_TRUE(e.description().contains(u("file.xml")));
    }
}

TEST(XmlDocumentTest, NewRootAppendedToAnEmptyDocumentIsSaved) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("log.xml"));
    XmlDocument doc;
    // The failed load is part of the setup: it leaves an empty document that can still create
    // nodes and take a root, which is how a new file is begun.
    ASSERT_FALSE(doc.load(path));
    const XmlNode root = doc.createNode(XmlNode::Element, u("ZYL_TRACE_LOG"), QString());
    doc.appendChild(root);
    // Appending a node created by the same document attaches that very node, so the handle held
    // before still refers to the root.
    EXPECT_EQ(doc.documentElement(), root);
    doc.save(path);
    EXPECT_EQ(zyltest::readFile(path), QByteArray("<ZYL_TRACE_LOG/>\n"));

    // A document has one element at its top.
    EXPECT_THROW(doc.appendChild(doc.createElement(u("SECOND"))), VbError);
    // Text is refused at the top level even though it is no second element.
    EXPECT_THROW(doc.appendChild(doc.createNode(XmlNode::Text, QString(), QString())), VbError);
    // Comments may stand beside it, and are kept before the root when inserted there.
    XmlNode comment = doc.createNode(XmlNode::Comment, QString(), QString());
    // A comment is created empty and gets its words through setText.
    comment.setText(u(" written by the client "));
    doc.insertBefore(comment, root);
    EXPECT_EQ(doc.xml(), u("<!-- written by the client -->\n<ZYL_TRACE_LOG/>\n"));
}

TEST(XmlDocumentTest, LoadingGivesTheHandleANewDocumentAndNodesKeepTheirOwn) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(u("<first><x>1</x></first>")));
    const XmlNode x = doc.selectSingleNode(u("//x"));
    // The copy and the node x both refer to the first document. The next loadXML rebinds doc
    // alone, so the copy still sees first and x still reads 1.
    const XmlDocument copy = doc;
    ASSERT_TRUE(doc.loadXML(u("<second/>")));
    EXPECT_EQ(doc.documentElement().nodeName(), u("second"));
    EXPECT_EQ(copy.documentElement().nodeName(), u("first"));
    EXPECT_EQ(x.text(), u("1"));

    // Nodes keep their document alive after every document handle is gone.
    XmlNode orphan;
    {
        // The inner block ends the life of the sole document handle, leaving the node as the one
        // thing that holds the tree.
        XmlDocument local;
        ASSERT_TRUE(local.loadXML(u("<r><leaf>kept</leaf></r>")));
        orphan = local.selectSingleNode(u("//leaf"));
    }
    EXPECT_EQ(orphan.text(), u("kept"));
    // The whole document has survived, not just the leaf: its root can be reached from the node.
    EXPECT_EQ(orphan.ownerDocument().documentElement().nodeName(), u("r"));
}

TEST(XmlDocumentTest, SelectionPropertiesAreAcceptedOthersRefused) {
    XmlDocument doc;
    EXPECT_NO_THROW(doc.setProperty(u("SelectionLanguage"), u("XPath")));
    EXPECT_NO_THROW(doc.setProperty(u("SelectionNamespaces"), u("xmlns:z='#RowsetSchema'")));
    // A known property with a value that is not supported raises just as an unknown property does,
    // so a caller learns that its setting has no effect.
    EXPECT_THROW(doc.setProperty(u("SelectionLanguage"), u("XSLPattern")), VbError);
    EXPECT_THROW(doc.setProperty(u("NoSuchProperty"), true), VbError);
}

// A document nested 200,000 levels deep (1.4 MB, from a hostile reply or file) is read,
// walked, searched, printed, copied, saved and released without recursion: none of it
// may overflow the stack.
TEST(XmlDocumentTest, DocumentsNested200000LevelsDeepAreHandledWithoutRecursion) {
    // Each level adds seven characters, <a> and </a>, which makes 1,400,000 in total besides the
    // innermost content.
    constexpr int kLevels = 200000;
    const QString text =
        u("<a>").repeated(kLevels) + u("deep<b x=\"1\"/>") + u("</a>").repeated(kLevels);
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(text)) << doc.parseError().toStdString();
    EXPECT_EQ(doc.documentElement().text(), u("deep"));
    EXPECT_EQ(doc.selectNodes(u("//a")).length(), kLevels);
    EXPECT_EQ(doc.getElementsByTagName(u("a")).length(), kLevels);
    // The b element has no text, so its parent, the innermost a, yields just the word before it.
    // The outermost a gives the same answer after gathering through all the levels.
    EXPECT_EQ(doc.selectSingleNode(u("//b")).parentNode().text(), u("deep"));
    // An element prints without the line break that ends a top-level node of a document, so the
    // result can equal the source text exactly.
    EXPECT_EQ(doc.documentElement().xml(), text);

    QTemporaryDir dir;
    const QString path = dir.filePath(u("deep.xml"));
    doc.save(path);
    XmlDocument fromFile;
    ASSERT_TRUE(fromFile.load(path)) << fromFile.parseError().toStdString();
    EXPECT_EQ(fromFile.selectSingleNode(u("//b/@x")).text(), u("1"));

    // Moved into another document (copied there, taken out of its own), and removed.
    XmlDocument other;
    // The target has no root yet, which is what permits this append. The query on fromFile had to
    // come earlier, since the move takes its root away.
    other.appendChild(fromFile.documentElement());
    EXPECT_EQ(other.documentElement().text(), u("deep"));
    EXPECT_TRUE(fromFile.documentElement().isNull());
    doc.removeChild(doc.documentElement());
    EXPECT_TRUE(doc.documentElement().isNull());
}

// A save writes only what reads back: a declaration value that no declaration can hold
// (read leniently between apostrophes) is refused with the old file left as it was,
// where it had been written as standalone="a"b", which does not load.
TEST(XmlDocumentTest, ASaveThatWouldNotReadBackIsRefusedAndTheOldFileStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("settings.xml"));
    zyltest::writeFile(path, "<old/>\n");
    // Each value is legal to quote with apostrophes but breaks the declaration's own rules: a
    // quotation mark, markup, and a blank inside the value.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"quote in standalone", "<?xml version=\"1.0\" standalone='a\"b'?><a/>"},
        {"markup in version", "<?xml version='1.0\"?><x' ?><a/>"},
        {"blank in standalone", "<?xml version=\"1.0\" standalone='y s'?><a/>"},
    };
    // Counts the refusals made by save. Without it, a stricter parser that rejected these texts on
    // reading would let the test pass with no save attempted.
    int refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument doc;
        if (!doc.loadXML(u(c.text))) continue;  // refused on reading already: nothing to save
        try {
            doc.save(path);
            ADD_FAILURE() << "saved";
        } catch (const VbError& e) {
            ++refused;
            EXPECT_EQ(e.number(), err::XmlFailure);
            EXPECT_TRUE(e.description().contains(u("declaration"))) << e.description().toStdString();
        }
        // Runs after the failed save, so it shows that the refusal came before the existing file
        // was touched.
        EXPECT_EQ(zyltest::readFile(path), QByteArray("<old/>\n"));
    }
    EXPECT_GE(refused, 2) << "the lenient parse let these declarations in";
    // Ordinary declarations are written as they were read (the encoding as UTF-8).
    XmlDocument ordinary;
    // Apostrophes come back as quotation marks and the encoding becomes UTF-8, while the version
    // and standalone values are kept.
    ASSERT_TRUE(ordinary.loadXML(u("<?xml version='1.0' encoding='ISO-8859-1' standalone='yes'?><a/>")));
    ordinary.save(path);
    EXPECT_EQ(zyltest::readFile(path),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a/>\n"));
}

// A file loaded shared is parsed once per version: both handles hold the same nodes, nothing may
// change them (each way of changing a document raises and leaves it as it was), and a file
// written anew is parsed again while the earlier handle keeps what it read.
TEST(XmlDocumentTest, ASharedFileIsOneReadOnlyDocumentPerVersionOfTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("defs.xml"));
    zyltest::writeFile(path, "<DEFS><OBJ ID=\"ITEM\">text</OBJ><OBJ ID=\"DOC\"/></DEFS>");
    XmlDocument first;
    XmlDocument second;
    ASSERT_TRUE(first.loadShared(path));
    ASSERT_TRUE(second.loadShared(path));
    XmlNode item = first.selectSingleNode(u("//OBJ[@ID='ITEM']"));
    // Nodes compare by identity, not by content, so equality across the two handles proves that
    // the file was not parsed into two trees.
    EXPECT_TRUE(item == second.selectSingleNode(u("//OBJ[@ID='ITEM']")));

    // An ordinary document that can be changed, needed to try moves in both directions: its root
    // into the shared tree, and a shared node into it.
    XmlDocument other;
    ASSERT_TRUE(other.loadXML(u("<OTHER/>")));
    // Each entry is one way to change the shared tree. Moving a node elsewhere counts because it
    // would take the node out of here, and creating a node counts although it would not yet show
    // in the tree.
    const struct {
        const char* change;
        std::function<void()> run;
    } changes[] = {
        {"setAttribute", [&] { item.setAttribute(u("UI_L"), u("x")); }},
        {"removeAttribute", [&] { item.removeAttribute(u("ID")); }},
        {"setText", [&] { item.setText(u("changed")); }},
        {"setNodeValue", [&] { item.childNodes().item(0).setNodeValue(u("changed")); }},
        {"appendChild", [&] { first.documentElement().appendChild(other.documentElement()); }},
        {"a node moved to another document", [&] { other.documentElement().appendChild(item); }},
        {"removeChild", [&] { first.documentElement().removeChild(item); }},
        {"createElement", [&] { first.createElement(u("NEW")); }},
        {"createAttribute", [&] { first.createAttribute(u("NEW")); }},
        {"setNamedItem", [&] { item.attributes().setNamedItem(other.createAttribute(u("NEW"))); }},
        {"removeNamedItem", [&] { item.attributes().removeNamedItem(u("ID")); }},
    };
    for (const auto& c : changes) {
        EXPECT_THROW(c.run(), VbError) << c.change;
    }
    // Comparing the handles with each other is not enough, since both show the same tree. The next
    // check compares with the literal text to prove that nothing changed.
    EXPECT_EQ(second.xml(), first.xml());
    EXPECT_EQ(second.documentElement().xml(), u("<DEFS><OBJ ID=\"ITEM\">text</OBJ><OBJ ID=\"DOC\"/></DEFS>"));
    // The refused move must leave the source whole as well: raising after its root had been taken
    // out would lose that root.
    EXPECT_EQ(other.xml().trimmed(), u("<OTHER/>"));

    XmlDocument own;  // load() still gives a document of its own that may be changed
    ASSERT_TRUE(own.load(path));
    own.documentElement().setAttribute(u("V"), u("2"));
    // The attribute set on the private copy must not show through the shared handle.
    EXPECT_FALSE(second.documentElement().xml().contains(u("V=")));

    own.save(path);  // written whole and renamed: a new version of the file
    XmlDocument third;
    ASSERT_TRUE(third.loadShared(path));
    // Loading shared again notices the new version, while first keeps the tree it was given and
    // has no V attribute.
    EXPECT_EQ(third.documentElement().getAttribute(u("V")), u("2"));
    EXPECT_TRUE(first.documentElement().getAttribute(u("V")).isEmpty());
}

// The same path passes through three states: missing, malformed and well formed. A failure must
// not be remembered, or the last load would repeat the old error.
TEST(XmlDocumentTest, ASharedFileThatDoesNotLoadFailsAsLoadDoesAndIsReadOnceMended) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u("defs.xml"));
    XmlDocument doc;
    EXPECT_FALSE(doc.loadShared(path));
    EXPECT_TRUE(doc.parseError().contains(path));
    zyltest::writeFile(path, "<DEFS><OBJ></DEFS>");
    EXPECT_FALSE(doc.loadShared(path));
    EXPECT_TRUE(doc.parseError().contains(u("line 1")));
    doc.createElement(u("NEW"));  // the empty document of a failed load is the handle's own
    zyltest::writeFile(path, "<DEFS/>");
    // The handle held a failed, privately changed document just before, and it still takes the
    // shared one.
    ASSERT_TRUE(doc.loadShared(path));
    EXPECT_EQ(doc.documentElement().nodeName(), u("DEFS"));
}
