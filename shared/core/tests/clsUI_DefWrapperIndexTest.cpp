// The UI-definition reader answers from an index of its document. These tests ask every
// question about every object, link, attribute and group of several documents twice, once
// from the index and once by XPath on the live document (a reader whose document was handed
// out), and check the answers agree, and agree with the XPath expressions evaluated directly.
#include "clsUI_DefWrapperTestSupport.h"

using namespace uideftest;

namespace {

// The long names under which callers ask for a property. The document may hold the same property
// under a short name, such as UI_L for UI_LABEL.
const QStringList kLongNames = {"UI_TYPE", "UI_GROUP", "UI_LABEL", "UI_LENGTH", "UI_EDITOR_ACTION",
                                "UI_EDITOR_COMPONENT", "UI_EDITOR_BUTTON", "UI_QM_EDITOR_ACTION", "UI_ORDER"};

QStringList properties() {
    // Besides the long names and the flags, this asks for names that take other routes, such as
    // the raw UI_FLAGS, the short name UI_L and the identifier itself. The index and XPath must
    // agree on these as well.
    return kLongNames + kFlags + QStringList{"UI_FLAGS", "UI_QM_REQUIRED", "UI_MOVABLE", "UI_L", "ID"};
}

// Keeps the order of first appearance, so the questions come in the same order on each run, and a
// repeated identifier is asked about once.
QStringList distinct(const zyl::XmlNodeList& list, const QString& attribute) {
    QStringList out;
    for (const zyl::XmlNode node : list) {
        const QString v = node.getAttribute(attribute);
        if (!out.contains(v)) out << v;
    }
    return out;
}

QString collectionText(const QVariant& c) {
    // Tells a missing collection from an empty one, which gives an empty text.
    if (!zyl::IsCollection(c)) return QStringLiteral("<nothing>");
    QStringList out;
    for (const QVariant& item : zyl::toCollection(c).items()) out << zyl::vbText(item);
    return out.join('|');
}

// Turns an error into an answer with its number, so that both readers can be compared on it and
// the remaining questions are still asked.
template <class F>
QString guarded(F&& f) {
    try {
        return f();
    } catch (const zyl::VbError& e) {
        return QStringLiteral("<error %1>").arg(e.number());
    }
}

// Every answer the reader gives about the document, one line per question.
QStringList answers(clsUI_DefWrapper& r, const zyl::XmlDocument& doc) {
    // The questions are drawn from doc and not from the reader. Two readers asked with the same
    // doc therefore give lists of equal layout that can be compared line by line.
    QStringList out;
    auto add = [&](const QString& question, const QString& answer) { out << question + " = " + answer; };
    QStringList objects = distinct(doc.selectNodes("//OBJ[@ID]"), "ID");
    // An identifier that the document lacks, so the answers for unknown objects are compared too;
    // groups, attributes and links get such a name further down.
    objects << "NOPE";
    for (const QString& o : objects) {
        // Identifiers may contain quote characters, as E'F does below, so they must be made into
        // an XPath literal before they go into an expression.
        const QString lo = zyl::xpathLiteral(o);
        add("label " + o, guarded([&] { return r.GetObjectLabelByObjectType(o); }));
        add("virtual " + o, guarded([&] { return QString::number(r.IsVirtualObject(o)); }));
        add("groups " + o, groups(r.GetAttributeGroupsAsArray(o)).join(';'));
        add("groups long " + o, groups(r.GetAttributeGroupsAsArrayForCustomization(o)).join(';'));
        add("qm attrs " + o, rows(r.getObjectAttrsforQM(o)).join(';'));
        add("mow " + o, rows(r.getObjectLinksForMOW(o)).join(';'));
        QVariant v1, v2, v3;
        // These two calls answer through their Variant arguments, which is why the results are
        // joined into one line afterwards.
        r.getLinksObjectsforCustomization(o, v1, v2);
        r.getObjectLinksForCustomization(o, v3);
        add("custom links " + o, rows(v1).join(';') + " / " + texts(v2).join(';') + " / " + rows(v3).join(';'));
        // The two extra names are a name in lower case and one with a blank, which cannot be an
        // attribute name in XML. Both ways of answering must treat them alike.
        for (const QString& p : properties() + QStringList{"ui_visible", "UI LABEL"})
            add("filter " + o + " " + p, texts(r.getObjectAttrsFilteredByUIAttr(o, p)).join(';'));
        // The star takes in each child of GROUPS whatever its element name, so a GEN element is
        // asked about as well as a GROUP.
        for (const QString& g : distinct(doc.selectNodes("//OBJ[@ID=" + lo + "]/GROUPS/*"), "ID") + QStringList{"NOPE"}) {
            add("group " + o + " " + g, collectionText(r.GetAttrGroupValuesCol(o, g)));
        }
        // The group label is asked for by element name, not by identifier, so this loop goes over
        // the nodes themselves.
        for (const zyl::XmlNode child : doc.selectNodes("//OBJ[@ID=" + lo + "]/GROUPS/*"))
            add("group label " + o + " " + child.nodeName(), r.getobjectGroupLabel(o, child.nodeName()));

        QStringList attrs = distinct(doc.selectNodes("//OBJ[@ID=" + lo + "]/ATTRS/ATTR"), "ID");
        attrs << "X.NOPE";
        for (const QString& a : attrs) {
            for (const QString& p : properties())
                add("value " + o + " " + a + " " + p, r.GetUIAttributeValue(o, a, p));
            add("col " + o + " " + a, collectionText(r.GetAttributeValuesCol(o, a)));
            add("col custom " + o + " " + a, collectionText(r.GetAttributeValuesColForCustomization(o, a)));
            add("qm action " + o + " " + a, zyl::vbText(r.getQMEditorAction(o, a)));
        }

        QStringList links = distinct(doc.selectNodes("//OBJ[@ID=" + lo + "]/LINKS/LINK_DEF"), "ID");
        links << "NOPE";
        for (const QString& l : links) {
            const QString ll = zyl::xpathLiteral(l);
            add("link label " + o + " " + l, r.GetLinkLabelByLinkType(o, l));
            // Two digits in one line: the first is the general validity, the second the validity
            // for QM, so "01" means valid for QM only.
            add("link valid " + o + " " + l, QString::number(r.linkIsValid(o, l)) + QString::number(r.linkIsValidForQM(o, l)));
            add("link groups " + o + " " + l, groups(r.GetLinkAttrGroupsAsArray(o, l)).join(';') + " / " +
                                                  groups(r.GetLinkAttributeGroupsAsArray(o, l)).join(';'));
            for (const QString& p : properties())
                add("link filter " + o + " " + l + " " + p, texts(r.getLinkAttrsFilteredByUIAttr(o, l, p)).join(';'));
            QStringList lattrs = distinct(
                doc.selectNodes("//OBJ[@ID=" + lo + "]/LINKS/LINK_DEF[@ID=" + ll + "]/ATTRS/ATTR"), "ID");
            lattrs << "X.NOPE";
            for (const QString& a : lattrs) {
                for (const QString& p : properties())
                    add("link value " + o + " " + l + " " + a + " " + p, r.GetUILinkAttributeValue(o, l, a, p));
                add("link col " + o + " " + l + " " + a, collectionText(r.GetLinkAttributeValuesCol(o, l, a)));
                add("link col custom " + o + " " + l + " " + a,
                    collectionText(r.GetLinkAttributeValuesColForCustomization(o, l, a)));
            }
        }
        // A grid of the object's attributes and all its links.
        QString grid = "<G BASE_OBJECT=\"" + zyl::xmlEncode(o) + "\" OBJECTS=\"" + zyl::xmlEncode(o) +
                       "\" RELATED_OBJECTS=\"" + zyl::xmlEncode(links.join(',')) + "\"/>";
        // The grid names the object's links, including the unknown one, as a comma-separated list.
        // The values are XML-encoded because a quote in an identifier would otherwise end the
        // attribute early.
        add("fields " + o, rows(r.getFieldsForRequest(element(grid))).join(';'));
        add("qm fields " + o, rows(r.getFieldsForQMRequest(element(grid))).join(';'));
        add("request fields " + o, rows(r.getRequestFields(element(grid))).join(';'));
    }
    // The places of the reports, in order.
    for (const zyl::ScriptedDialogs::Record& box : zyltest::scriptedDialogs().records())
        out << "box " + box.text.section("\r\n", 0, 0);
    // Emptied so that the next pass lists its own boxes only; those of this pass would otherwise
    // appear in the second list as well.
    zyltest::scriptedDialogs().clear();
    return out;
}

// Property values and flag filters by the XPath expressions themselves.
QStringList oracle(const zyl::XmlDocument& doc, clsUI_DefWrapper& r) {
    // The lines are worded exactly as in answers, so that they can be looked up there. The reader
    // serves only to translate property names; the values come straight from the document.
    QStringList out;
    for (const QString& o : distinct(doc.selectNodes("//OBJ[@ID]"), "ID")) {
        const QString attrs = "//OBJ[@ID=" + zyl::xpathLiteral(o) + "]/ATTRS/ATTR";
        for (const QString& a : distinct(doc.selectNodes(attrs), "ID")) {
            const QString attr = attrs + "[@ID=" + zyl::xpathLiteral(a) + "]";
            for (const QString& p : kLongNames + QStringList{"UI_QM_REQUIRED"}) {
                // The attribute step follows the whole path, so the result is the first matching
                // element that carries the property, not the property of the first element. For
                // D.A and UI_LABEL in kTricky the first ATTR has no label, and the second one
                // supplies "second-attr".
                const zyl::XmlNode n = doc.selectSingleNode(attr + "/@" + UiDefTestAccess::getShortName(r, p));
                // A property found nowhere counts as an empty text, the same as one that is
                // present but empty.
                out << "value " + o + " " + a + " " + p + " = " + (n.isNull() ? QString() : n.text());
            }
        }
        for (const QString& f : kFlags) {
            QStringList ids;
            // For a flag, the translated name goes between the brackets whole, without an "@", so
            // it has to serve as an XPath condition by itself. Taking the ID attributes drops a
            // matching element that has no identifier.
            for (const zyl::XmlNode id : doc.selectNodes(attrs + "[" + UiDefTestAccess::getShortName(r, f) + "]/@ID"))
                ids << id.nodeValue();
            // An empty result must read like the reader's own answer, which for a filter without a
            // match is no array.
            out << "filter " + o + " " + f + " = " + (ids.isEmpty() ? QStringLiteral("<not an array>") : ids.join(';'));
        }
    }
    return out;
}

// Each repeated element differs from its twin in a value or a missing property, so an answer shows
// which of the two it came from. In UI_FLAGS the ninth character is the one that the UI_REQUIRED
// checks below depend on.
const QString kTricky = R"(<UI_DEF>
  <OBJ ID="D" UI_LABEL="first">
    <ATTRS><ATTR ID="D.A" UI_T="string"/><ATTR ID="D.A" UI_L="second-attr" UI_FLAGS="111111111111"/></ATTRS>
    <ATTRS><ATTR ID="D.B" UI_L="b" UI_FLAGS="000000001111"/></ATTRS>
    <GROUPS><GROUP ID="G1" UI_L="g1" UI_O="1"/></GROUPS>
    <GROUPS><GROUP ID="G2" UI_L="g2" UI_O="2"/></GROUPS>
    <LINKS><LINK_DEF ID="L" UI_LABEL="l1"><ATTRS><ATTR ID="L.X" UI_L="x1"/></ATTRS></LINK_DEF></LINKS>
    <LINKS><LINK_DEF ID="L" UI_LABEL="l2" UI_QM_VISIBLE="1" UI_FLAGS="000000000010">
      <ATTRS><ATTR ID="L.X" UI_L="x2" UI_T="t2" UI_FLAGS="000000001000"/></ATTRS></LINK_DEF></LINKS>
  </OBJ>
  <OBJ ID="D" UI_LABEL="second" VIRT_OBJECT="1">
    <ATTRS><ATTR ID="D.A" UI_LE="10"/><ATTR ID="D.C" UI_FLAGS="000000001000"/><ATTR UI_FLAGS="000000001000"/></ATTRS>
    <GROUPS><GROUP ID="G1" UI_O="9"/><GEN ID="GEN" UI_L="gen" UI_O="3">General</GEN></GROUPS>
  </OBJ>
  <OBJ UI_LABEL="no id"><ATTRS><ATTR ID="N.A" UI_L="na"/></ATTRS></OBJ>
  <SECTION><OBJ ID="E'F" UI_LABEL="deep"><ATTRS><ATTR ID="E'F.A&quot;B" UI_L="ea" UI_FLAGS="000000001000"/></ATTRS></OBJ></SECTION>
</UI_DEF>)";

// The inner object's attributes come first in document order.
const QString kNested = R"(<UI_DEF><OBJ ID="P" UI_LABEL="outer">
  <OBJ ID="P" UI_LABEL="inner"><ATTRS><ATTR ID="P.A" UI_L="inner" UI_LE="5"/><ATTR ID="P.B" UI_L="pb"/></ATTRS></OBJ>
  <ATTRS><ATTR ID="P.A" UI_L="pa" UI_T="outer"/></ATTRS></OBJ></UI_DEF>)";

}  // namespace

class UiDefIndexTest : public UiDefTest {
protected:
    // The answers of a reader on the text, from the index and by XPath.
    void expectSameAnswers(const QString& xmlText) {
        // A document of its own for the questions and the direct expressions. Taking it from the
        // indexed reader would hand that reader's document out and end its use of the index.
        zyl::XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(xmlText));
        auto indexed = readerOf(xmlText);
        // Handing out the document changes a reader for good, so the two ways of answering need
        // two readers.
        auto byXPath = readerOf(xmlText);
        byXPath->XmlWrapper();  // handed out: every answer by XPath from now on
        // Drops boxes left from before, which the first pass would otherwise list as its own.
        zyltest::scriptedDialogs().clear();
        const QStringList fromIndex = answers(*indexed, doc);
        const QStringList fromXPath = answers(*byXPath, doc);
        // Checked before the loop, which uses one index for both lists. An ASSERT returns from
        // this helper only, so the checks that follow it in a test still run.
        ASSERT_EQ(fromIndex.size(), fromXPath.size());
        for (int i = 0; i < fromIndex.size(); ++i) ASSERT_EQ(fromIndex[i], fromXPath[i]);

        // And with the expressions themselves.
        const QStringList expected = oracle(doc, *indexed);
        // Looked up by content and not by position, because the direct expressions cover only a
        // part of the questions.
        for (const QString& line : expected) EXPECT_TRUE(fromIndex.contains(line)) << line.toStdString();
        // Without a single expected line the loop above would pass without having checked
        // anything.
        ASSERT_GT(expected.size(), 0);
    }
};

TEST_F(UiDefIndexTest, FixtureAnswersAreThoseOfXPath) {
    expectSameAnswers(QString::fromUtf8(zyltest::readFile(fixturePath())));
}

TEST_F(UiDefIndexTest, ShippedDefinitionAnswersAreThoseOfXPath) {
    expectSameAnswers(QString::fromUtf8(zyltest::readFile(samplePath())));
}

// Repeated identifiers, several ATTRS, GROUPS and LINKS elements, an object without an
// identifier, an object below another element, identifiers with both quote characters.
TEST_F(UiDefIndexTest, RepeatedAndScatteredElementsAnswerInDocumentOrder) {
    // The comparison shows that both ways agree; the fixed values after it show that what they
    // agree on is right.
    expectSameAnswers(kTricky);
    auto r = readerOf(kTricky);
    EXPECT_EQ(r->GetObjectLabelByObjectType("D"), "first");
    // VIRT_OBJECT stands on the second OBJ with this identifier. Label and virtual mark are read
    // from the first OBJ alone.
    EXPECT_FALSE(r->IsVirtualObject("D"));
    EXPECT_EQ(r->GetUIAttributeValue("D", "D.A", "UI_LABEL"), "second-attr");  // the first that carries it
    EXPECT_EQ(r->GetUIAttributeValue("D", "D.A", "UI_LENGTH"), "10");         // from the second OBJ
    // The first D.A has no UI_FLAGS, so the flag comes from the second, whose flags are all 1.
    EXPECT_EQ(r->GetUIAttributeValue("D", "D.A", "UI_REQUIRED"), "1");
    EXPECT_EQ(items(r->GetAttributeValuesCol("D", "D.A"), {"UI_TYPE", "UI_LABEL"}),
              QStringList({"UI_TYPE=string", "UI_LABEL=<absent>"}));                // the first element
    // The search covers each ATTRS element of both D objects: D.A and D.B lie in the first, D.C in
    // the second. The ATTR without an identifier has the same flags as D.C but adds no entry.
    EXPECT_EQ(texts(r->getObjectAttrsFilteredByUIAttr("D", "UI_REQUIRED")), QStringList({"D.A", "D.B", "D.C"}));
    // Unlike the attribute filter, the list of groups stops at the first GROUPS element, so G2 and
    // GEN are missing from it.
    EXPECT_EQ(groups(r->GetAttributeGroupsAsArray("D")), QStringList({"G1|g1|1"}));
    // The second G1 has the order 9; the 1 shows that the values are those of the first.
    EXPECT_EQ(items(r->GetAttrGroupValuesCol("D", "G1"), {"UI_LABEL", "UI_ORDER"}),
              QStringList({"UI_LABEL=g1", "UI_ORDER=1"}));
    // GEN is found although it lies in the second OBJ, and the label is the element's text
    // "General", not its UI_L value "gen".
    EXPECT_EQ(r->getobjectGroupLabel("D", "GEN"), "General");
    EXPECT_EQ(r->GetLinkLabelByLinkType("D", "L"), "l1");
    // The first LINK_DEF has neither flags nor a QM mark, so the validity comes from the second,
    // while the label above is the first one's.
    EXPECT_TRUE(r->linkIsValidForQM("D", "L"));
    // Only the L.X of the second link has a type, so the search goes on past the first link.
    EXPECT_EQ(r->GetUILinkAttributeValue("D", "L", "L.X", "UI_TYPE"), "t2");
    EXPECT_EQ(r->GetUIAttributeValue("E'F", "E'F.A\"B", "UI_LABEL"), "ea");
    EXPECT_EQ(texts(r->getObjectAttrsFilteredByUIAttr("E'F", "UI_REQUIRED")), QStringList({"E'F.A\"B"}));
}

TEST_F(UiDefIndexTest, NestedObjectsAnswerInDocumentOrder) {
    expectSameAnswers(kNested);
    auto r = readerOf(kNested);
    // The inner object closes before the outer one's ATTRS begins, so its P.A comes first and
    // supplies the label. It has no type, so the type comes from the outer P.A.
    EXPECT_EQ(r->GetUIAttributeValue("P", "P.A", "UI_LABEL"), "inner");
    EXPECT_EQ(r->GetUIAttributeValue("P", "P.A", "UI_TYPE"), "outer");
    // The filter lists elements, not distinct identifiers, so P.A appears twice, once for the
    // inner and once for the outer object.
    EXPECT_EQ(texts(r->getObjectAttrsFilteredByUIAttr("P", "UI_LABEL")), QStringList({"P.A", "P.B", "P.A"}));
}

// Answers follow the document through every change: a new text, a conversion, a new file.
TEST_F(UiDefIndexTest, AnswersFollowTheDocument) {
    // A question is asked before and after each change, so an index kept from the former text
    // would give itself away.
    auto r = reader();
    EXPECT_EQ(r->GetUIAttributeValue("ITEM", "ITEM.ITEM_KEY", "UI_LABEL"), "LBL_ITEM_ITEM_KEY");
    ASSERT_TRUE(r->ToLongFormat());
    // In the long format the single lookup finds nothing, since it searches by the short name. The
    // collection below still gives the label.
    EXPECT_EQ(r->GetUIAttributeValue("ITEM", "ITEM.ITEM_KEY", "UI_LABEL"), "");
    EXPECT_EQ(items(r->GetAttributeValuesCol("ITEM", "ITEM.ITEM_KEY"), {"UI_LABEL", "UI_REQUIRED"}),
              QStringList({"UI_LABEL=LBL_ITEM_ITEM_KEY", "UI_REQUIRED=1"}));
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectAttrsFilteredByUIAttr("ITEM", "UI_REQUIRED")));
    // Converting back makes the flag filter work again, so the short format is the one these
    // lookups need.
    ASSERT_TRUE(r->ToShortFormat());
    EXPECT_EQ(texts(r->getObjectAttrsFilteredByUIAttr("ITEM", "UI_REQUIRED")),
              QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    r->setXmlString(kTricky);
    EXPECT_EQ(r->GetObjectLabelByObjectType("D"), "first");
    // An object of the former text is unknown now, and an unknown object has an empty label
    // instead of raising an error.
    EXPECT_EQ(r->GetObjectLabelByObjectType("ITEM"), "");
    ASSERT_TRUE(r->LoadFromFile(samplePath()));
    // D existed only in the text that the file replaced, so its label must be gone as well.
    EXPECT_EQ(r->GetObjectLabelByObjectType("D"), "");
    EXPECT_EQ(r->GetUIAttributeValue("ITEM", "ITEM.ITEM_NAME", "UI_LABEL"), "LBL_ITEM_ITEM_NAME");
}
