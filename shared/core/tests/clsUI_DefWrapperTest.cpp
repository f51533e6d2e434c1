// The UI-definition reader: loading, short and long names, the twelve flags, and the
// conversions between the short and the long form.
#include "clsUI_DefWrapperTestSupport.h"

#include "Dispatch.h"

#include <QMap>

#include <functional>
#include <QRegularExpression>

using namespace uideftest;

namespace {


// The properties whose names differ between the two forms. ID, UI_QM_REQUIRED and UI_MOVABLE are
// missing because they keep their names, and the twelve flags because the short form packs them
// into UI_FLAGS.
const QList<QPair<QString, QString>> kNames = {
    {"UI_TYPE", "UI_T"},           {"UI_GROUP", "UI_G"},           {"UI_LABEL", "UI_L"},
    {"UI_LENGTH", "UI_LE"},        {"UI_EDITOR_ACTION", "UI_E_A"}, {"UI_EDITOR_COMPONENT", "UI_E_C"},
    {"UI_EDITOR_BUTTON", "UI_E_B"}, {"UI_QM_EDITOR_ACTION", "UI_Q_E_A"}, {"UI_ORDER", "UI_O"},
};

// Every attribute of the element as name=value, in stored order.
QStringList attributesOf(const zyl::XmlNode& element) {
    QStringList out;
    const zyl::XmlNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.length(); ++i) out << map.item(i).nodeName() + "=" + map.item(i).nodeValue();
    return out;
}

// Parses the reader's text into a separate document, so looking at the result hands out no node of
// the reader's own document.
zyl::XmlNode firstAttr(clsUI_DefWrapper& reader) {
    zyl::XmlDocument doc;
    doc.loadXML(reader.XmlString());
    return doc.selectSingleNode("//ATTR");
}

}  // namespace

// Adds nothing to UiDefTest; it gives the document tests a suite name of their own.
class UiDefDocumentTest : public UiDefTest {};

// No LoadFromFile call is needed: constructing the reader already loads the definition.
TEST_F(UiDefDocumentTest, CreationLoadsTheDownloadFoldersDefinition) {
    auto r = reader();
    EXPECT_EQ(r->GetObjectLabelByObjectType("ITEM"), "LBL_ITEM");
    EXPECT_TRUE(boxes().isEmpty());
}

// A definition file nested 200,000 levels deep (a hostile download) is read, indexed,
// searched and converted without recursion.
TEST_F(UiDefDocumentTest, ADefinitionNested200000LevelsDeepIsReadWithoutRecursion) {
    // The chain of G elements hangs below OBJ, beside ATTRS, with ITEM.DEEP at its bottom. A
    // function calling itself once per level could run out of stack here, so each step below sends
    // a different operation over the tree: label lookup, field query, both conversions and writing
    // the text.
    const QByteArray deep = "<UI_DEF><OBJ ID=\"ITEM\" UI_LABEL=\"LBL_ITEM\" UI_FLAGS=\"010000000011\"><ATTRS>"
                            "<ATTR ID=\"ITEM.ITEM_KEY\" UI_T=\"string\" UI_FLAGS=\"100000001111\"/></ATTRS>" +
                            QByteArray("<G>").repeated(200000) +
                            "<ATTR ID=\"ITEM.DEEP\" UI_FLAGS=\"100000001111\"/>" + QByteArray("</G>").repeated(200000) +
                            "</OBJ></UI_DEF>";
    zyltest::writeFile(definitionPath(), deep);
    auto r = reader();
    EXPECT_EQ(r->GetObjectLabelByObjectType("ITEM"), "LBL_ITEM");
    EXPECT_EQ(zyl::UBound(r->GetObjectFieldsAsArray("ITEM"), 1), 1);  // the one ATTR child
    EXPECT_TRUE(r->ToLongFormat());
    EXPECT_TRUE(r->ToShortFormat());
    // The deepest attribute is still there after both conversions, so neither of them stops part
    // of the way down.
    EXPECT_TRUE(r->XmlString().contains("ITEM.DEEP"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

TEST_F(UiDefDocumentTest, CreationWithoutTheFileFailsWithTheFullPath) {
    // The file has to go before the constructor runs, since that is where loading takes place.
    ASSERT_TRUE(QFile::remove(definitionPath()));
    try {
        clsUI_DefWrapper r;
        FAIL() << "created without a definition";
    } catch (const zyl::VbError& e) {
        // The number has its top bit set and is therefore negative as a signed 32-bit value; the
        // cast keeps the bits so that the two sides compare equal.
        EXPECT_EQ(e.number(), qint32(0x800403E8u));
        EXPECT_EQ(e.description(), " Can not load file :" + definitionPath());
        EXPECT_TRUE(definitionPath().startsWith('/')) << "the full path";
    }
    // A file that is no XML fails the same way.
    zyltest::writeFile(definitionPath(), "<UI_DEF><OBJ></UI_DEF>");
    EXPECT_THROW(clsUI_DefWrapper(), zyl::VbError);
    EXPECT_TRUE(boxes().isEmpty()) << "the creator receives the error; nothing is shown here";
}

TEST_F(UiDefDocumentTest, FlagPositionsAndNames) {
    auto r = reader();
    // Positions count from 1, as in XPath's substring, while kFlags counts from 0. UI_VISIBLE is
    // kFlags[10], so its position is 11 and its predicate tests the 11th character of UI_FLAGS.
    for (int i = 0; i < kFlags.size(); ++i) {
        EXPECT_EQ(r->getFlagPosition(kFlags[i]), i + 1) << kFlags[i].toStdString();
        EXPECT_TRUE(UiDefTestAccess::isFlag(*r, kFlags[i]));
        // The predicate that selects the elements whose flag is set.
        EXPECT_EQ(UiDefTestAccess::getShortName(*r, kFlags[i]),
                  QString("substring (@UI_FLAGS,%1,1)='1'").arg(i + 1));
    }
    EXPECT_EQ(r->getFlagPosition("UI_REQUIRED"), 9);
    EXPECT_EQ(UiDefTestAccess::getShortName(*r, "UI_VISIBLE"), "substring (@UI_FLAGS,11,1)='1'");
    // Position 0 means "not a flag". UI_QM_REQUIRED belongs here although its name looks like one:
    // it is stored as an attribute of its own, outside the packed text.
    for (const QString& other : QStringList{"UI_QM_REQUIRED", "ui_required", "UI_HIDDEN", "", "UI_FLAGS"}) {
        EXPECT_EQ(r->getFlagPosition(other), 0) << other.toStdString();
        EXPECT_FALSE(UiDefTestAccess::isFlag(*r, other)) << other.toStdString();
    }
}

TEST_F(UiDefDocumentTest, ShortAndLongPropertyNames) {
    auto r = reader();
    // getLongName leaves a long name unchanged, so it can be applied to a name without knowing
    // which form it has.
    for (const auto& [longName, shortName] : kNames) {
        EXPECT_EQ(UiDefTestAccess::getShortName(*r, longName), shortName);
        EXPECT_EQ(r->getLongName(shortName), longName);
        EXPECT_EQ(r->getLongName(longName), longName);
    }
    // Every other name maps to itself; case counts.
    for (const QString& other : QStringList{"UI_QM_REQUIRED", "UI_FLAGS", "ui_label", "ID", "UI_MOVABLE"}) {
        EXPECT_EQ(UiDefTestAccess::getShortName(*r, other), other);
        EXPECT_EQ(r->getLongName(other), other);
    }
    EXPECT_EQ(r->getLongName("ui_l"), "ui_l");
}

// Three outcomes are kept apart: the character at the flag's position, an empty text when the
// flags text is too short to reach it, and "0" when the name is no flag.
TEST_F(UiDefDocumentTest, FlagValueOfAFlagsText) {
    auto r = reader();
    struct Case {
        QString flags, flag, expected;
    };
    // In "000000000100" the 10th character is 1, so UI_VIEWABLE gives "1", and UI_VISIBLE at
    // position 11 gives "0". The character is handed back unchecked: the X at position 12 comes
    // out as "X".
    const QList<Case> cases = {
        {"000000000100", "UI_VIEWABLE", "1"},
        {"000000000100", "UI_VISIBLE", "0"},
        {"1", "UI_VISIBLE", ""},              // shorter than the flag's position
        {"1", "UI_MANDATORY", "1"},
        {"", "UI_MANDATORY", ""},
        {"111111111111", "UI_HIDDEN", "0"},   // not a flag
        {"111111111111", "ui_visible", "0"},  // case counts
        {"10000000001X", "UI_QM_VISIBLE", "X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r->getFlagAttrValue(c.flags, c.flag), c.expected)
            << c.flags.toStdString() << " " << c.flag.toStdString();
    }
}

TEST_F(UiDefDocumentTest, FlagsCollectionHoldsTheTwelveNamesWithoutKeys) {
    auto r = reader();
    const zyl::Collection flags = r->getFlagsCollection();
    ASSERT_EQ(flags.Count(), 12);
    // The collection counts from 1 and the list from 0, hence i - 1. The order matters too, since
    // it is the order of the flag positions.
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(zyl::vbText(flags.item(i)), kFlags[i - 1]);
    // The names are the items, not the keys, so the collection cannot be asked whether it holds a
    // flag by name.
    EXPECT_FALSE(flags.Exists("UI_MANDATORY"));
    // A new collection each time.
    EXPECT_FALSE(flags.isSameAs(r->getFlagsCollection()));
}

// Builds an attribute with all twelve flags written out, two of them set, and takes it to the
// short form and back. The expected lists also fix the stored order of the attributes, which
// changes on the way because converted attributes are placed behind those that stay.
TEST_F(UiDefDocumentTest, ToShortFormatPacksTheFlagsAndToLongFormatUnpacksThem) {
    QString longAttr = R"(<UI_DEF><OBJ ID="A"><ATTRS><ATTR ID="A.X" UI_LABEL="LBL_X")";
    for (const QString& flag : kFlags) {
        const bool set = flag == "UI_MANDATORY" || flag == "UI_VISIBLE";
        longAttr += " " + flag + "=\"" + (set ? "1" : "0") + "\"";
    }
    longAttr += R"(/></ATTRS><GROUPS><GROUP ID="G" UI_LABEL="LBL_G" UI_ORDER="3"/></GROUPS></OBJ></UI_DEF>)";
    auto r = readerOf(longAttr);

    ASSERT_TRUE(r->ToShortFormat());
    // The pointer is back at its default once the conversion has returned.
    EXPECT_EQ(zyl::mousePointer(), 0);
    // UI_MANDATORY is flag 1 and UI_VISIBLE flag 11, so those two characters of the packed text
    // are 1 and the other ten are 0.
    EXPECT_EQ(attributesOf(firstAttr(*r)), QStringList({"ID=A.X", "UI_FLAGS=100000000010", "UI_L=LBL_X"}));
    // Questions use the long flag name in the short form too; the answer is taken from the 11th
    // character of UI_FLAGS.
    EXPECT_EQ(r->GetUIAttributeValue("A", "A.X", "UI_VISIBLE"), "1");
    // The groups have one question per form: this one is asked in the short form, and the one
    // ending in ForCustomization after the change to the long form.
    EXPECT_EQ(groups(r->GetAttributeGroupsAsArray("A")), QStringList({"G|LBL_G|3"}));

    ASSERT_TRUE(r->ToLongFormat());
    EXPECT_EQ(zyl::mousePointer(), 0);
    QStringList expected = {"ID=A.X", "UI_LABEL=LBL_X"};
    for (const QString& flag : kFlags)
        expected << flag + "=" + (flag == "UI_MANDATORY" || flag == "UI_VISIBLE" ? "1" : "0");
    EXPECT_EQ(attributesOf(firstAttr(*r)), expected);
    EXPECT_EQ(groups(r->GetAttributeGroupsAsArrayForCustomization("A")), QStringList({"G|LBL_G|3"}));
    EXPECT_TRUE(boxes().isEmpty());
}

// A missing or blank flag counts as not set, so the flags after it keep their positions.
TEST_F(UiDefDocumentTest, ToShortFormatKeepsEveryFlagAtItsPosition) {
    // A.MISSING sets flags 1, 9 and 11, which gives 100000001010. Simply joining the values
    // present would give "111", and UI_REQUIRED would then be read from position 2. In A.BLANK a
    // space and an empty text both become 0, leaving just the last flag set.
    auto r = readerOf(R"(<UI_DEF><OBJ ID="A"><ATTRS>
        <ATTR ID="A.MISSING" UI_MANDATORY="1" UI_REQUIRED="1" UI_VISIBLE="1"/>
        <ATTR ID="A.BLANK" UI_MANDATORY=" " UI_CUSTOMIZATION_VISIBLE="" UI_QM_VISIBLE="1"/>
        <ATTR ID="A.NONE"/>
        </ATTRS></OBJ></UI_DEF>)");
    ASSERT_TRUE(r->ToShortFormat());
    EXPECT_EQ(items(r->GetAttributeValuesColForCustomization("A", "A.MISSING"), {"UI_FLAGS"}),
              QStringList({"UI_FLAGS=100000001010"}));
    EXPECT_EQ(items(r->GetAttributeValuesColForCustomization("A", "A.BLANK"), {"UI_FLAGS"}),
              QStringList({"UI_FLAGS=000000000001"}));
    EXPECT_EQ(items(r->GetAttributeValuesColForCustomization("A", "A.NONE"), {"UI_FLAGS"}),
              QStringList({"UI_FLAGS=000000000000"}));
    // The filter reads the packed text by position, so it finds A.MISSING through its 11th
    // character; a shifted flag would drop it from the list.
    EXPECT_EQ(texts(r->getObjectAttrsFilteredByUIAttr("A", "UI_VISIBLE")), QStringList({"A.MISSING"}));
}

// The loaded definition is already in the short form, so the first conversion has nothing to do,
// and the second call of ToLongFormat meets a document it has just converted.
TEST_F(UiDefDocumentTest, ConversionOfADocumentInTheTargetFormChangesNothing) {
    auto r = reader();
    const QString before = r->XmlString();
    // Starts from a pointer other than the default. Even a conversion with nothing to change sets
    // it to 0, and does not bring back the value from before the call.
    zyl::setMousePointer(11);
    EXPECT_TRUE(r->ToShortFormat());
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_EQ(r->XmlString(), before);

    ASSERT_TRUE(r->ToLongFormat());
    const QString longForm = r->XmlString();
    EXPECT_TRUE(r->ToLongFormat());
    EXPECT_EQ(r->XmlString(), longForm);
}

// Both ways and back: every attribute keeps its properties and flags, every group its label
// and order, and the questions answer as before.
TEST_F(UiDefDocumentTest, ConversionsRoundTripToTheSameMeaning) {
    for (const QString& source : {fixturePath(), samplePath()}) {
        SCOPED_TRACE(source.toStdString());
        // The source has to be installed before the reader is made, because the constructor reads
        // it from the definition's path.
        installDefinition(source);
        auto r = reader();
        // A separate parse of the source that supplies just the ids to ask for. It stays in its
        // original form while the reader's document is converted, so each snapshot asks about the
        // same attributes.
        zyl::XmlDocument doc;
        ASSERT_TRUE(doc.load(source));

        // Properties of every object attribute and link attribute, keyed by long names.
        QStringList keys = {"ID", "UI_FLAGS", "UI_QM_REQUIRED", "UI_MOVABLE"};
        for (const auto& pair : kNames) keys << pair.first;
        keys += kFlags;
        // Collects the answers by long name, which works in both forms, so the snapshots can be
        // compared directly. Without the flags text, entry 1 is dropped, because the long form
        // stores the flags one by one.
        auto snapshot = [&](bool withFlagsText) {
            QMap<QString, QStringList> all;
            for (const zyl::XmlNode obj : doc.selectNodes("//OBJ")) {
                const QString o = obj.getAttribute("ID");
                for (const zyl::XmlNode attr : obj.selectNodes("ATTRS/ATTR")) {
                    QStringList props = items(r->GetAttributeValuesCol(o, attr.getAttribute("ID")), keys);
                    if (!withFlagsText) props.removeAt(1);
                    // The map key is object/attribute here and object/link/attribute below, so a
                    // link's attributes cannot overwrite those of the object.
                    all[o + "/" + attr.getAttribute("ID")] = props;
                }
                for (const zyl::XmlNode link : obj.selectNodes("LINKS/LINK_DEF")) {
                    for (const zyl::XmlNode attr : link.selectNodes("ATTRS/ATTR")) {
                        QStringList props = items(
                            r->GetLinkAttributeValuesCol(o, link.getAttribute("ID"), attr.getAttribute("ID")), keys);
                        if (!withFlagsText) props.removeAt(1);
                        all[o + "/" + link.getAttribute("ID") + "/" + attr.getAttribute("ID")] = props;
                    }
                }
            }
            return all;
        };
        // Asks the question that fits the form the document is in at the time: true for the short
        // form, false for the long one. Objects without groups are skipped.
        auto groupsOf = [&](bool shortNames) {
            QStringList all;
            for (const zyl::XmlNode obj : doc.selectNodes("//OBJ[GROUPS/GROUP]")) {
                const QString o = obj.getAttribute("ID");
                all << groups(shortNames ? r->GetAttributeGroupsAsArray(o) : r->GetAttributeGroupsAsArrayForCustomization(o));
            }
            return all;
        };

        // Both have to be taken before the first conversion, as they are the measure for
        // everything that follows.
        const auto shortForm = snapshot(true);
        const QStringList shortGroups = groupsOf(true);
        // An empty snapshot would make every comparison below succeed without testing anything.
        ASSERT_FALSE(shortForm.isEmpty());

        ASSERT_TRUE(r->ToLongFormat());
        EXPECT_TRUE(r->XmlString().contains("UI_VIEWABLE=")) << "the flags are attributes of their own";
        // The expected long form is the short snapshot less its flags text. The twelve single
        // flags are still in it and must answer as they did from the packed text.
        QMap<QString, QStringList> expectedLong = shortForm;
        for (QStringList& props : expectedLong) props.removeAt(1);
        EXPECT_EQ(snapshot(false), expectedLong);
        EXPECT_EQ(groupsOf(false), shortGroups);

        // Back in the short form; an attribute that was in the long form before is short now.
        ASSERT_TRUE(r->ToShortFormat());
        const auto back = snapshot(true);
        // Equal keys are required before the loop: for a missing key, back[key] would be an empty
        // list and takeAt(1) would reach outside it.
        ASSERT_EQ(back.keys(), shortForm.keys());
        for (const QString& key : shortForm.keys()) {
            // An attribute the source already had in the long form showed no UI_FLAGS at first. It
            // comes back with one, so that entry is taken out and the rest is compared with the
            // long snapshot.
            if (shortForm[key][1] != "UI_FLAGS=<absent>") {
                EXPECT_EQ(back[key], shortForm[key]);
            } else {
                QStringList props = back[key];
                EXPECT_NE(props.takeAt(1), "UI_FLAGS=<absent>");
                EXPECT_EQ(props, expectedLong[key]);
            }
        }
        EXPECT_EQ(groupsOf(true), shortGroups);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
    }
}

// Setting the text replaces the definition and does not merge: Z is found afterwards and ITEM is
// gone.
TEST_F(UiDefDocumentTest, XmlStringReplacesTheDocument) {
    auto r = reader();
    r->setXmlString(R"(<UI_DEF><OBJ ID="Z" UI_LABEL="LBL_Z"/></UI_DEF>)");
    EXPECT_EQ(r->GetObjectLabelByObjectType("Z"), "LBL_Z");
    EXPECT_EQ(r->GetObjectLabelByObjectType("ITEM"), "");
    EXPECT_TRUE(r->XmlString().contains("LBL_Z"));

    // Malformed text leaves an empty document: every query finds nothing, without a message.
    r->setXmlString("<UI_DEF><OBJ");
    EXPECT_EQ(r->GetObjectLabelByObjectType("Z"), "");
    EXPECT_TRUE(zyl::IsNothing(r->GetAttributeValuesCol("ITEM", "ITEM.ITEM_KEY")));
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectsForQM()));
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectAttrsFilteredByUIAttr("ITEM", "UI_REQUIRED")));
    EXPECT_TRUE(boxes().isEmpty());

    // A blank path is refused through the return value, where the constructor throws when it
    // cannot load. The reader stays usable, and the next load brings the definition back.
    EXPECT_FALSE(r->LoadFromFile("   "));
    EXPECT_TRUE(r->LoadFromFile(fixturePath()));
    EXPECT_EQ(r->GetObjectLabelByObjectType("ITEM"), "LBL_ITEM");
}

// The same text set again gives the document of that text, whatever was done to the document
// meanwhile (a conversion, an edit through a node or the wrapper handed out): only a document
// nobody could have changed is kept as it is.
TEST_F(UiDefDocumentTest, TheSameTextSetAgainGivesItsDocument) {
    const QString text = R"(<UI_DEF><OBJ ID="Z" UI_LABEL="LBL_Z"><ATTRS><ATTR ID="Z.A" UI_FLAGS="100000000000"/></ATTRS></OBJ></UI_DEF>)";
    const auto label = [](clsUI_DefWrapper& r) { return r.GetObjectLabelByObjectType("Z"); };
    // Each case changes the document, or its text, in one way between two settings of the same
    // text. The first changes nothing and stands for the situation in which the document may be
    // kept.
    const struct {
        const char* change;
        std::function<void(clsUI_DefWrapper&)> apply;
    } cases[] = {
        {"nothing", [](clsUI_DefWrapper&) {}},
        {"ToLongFormat", [](clsUI_DefWrapper& r) { ASSERT_TRUE(r.ToLongFormat()); }},
        {"a handed-out node edited", [](clsUI_DefWrapper& r) { r.selectNode("//OBJ[@ID='Z']").setAttribute("UI_LABEL", "LBL_EDITED"); }},
        {"the handed-out wrapper edited",
         [](clsUI_DefWrapper& r) { r.XmlWrapper()->selectSingleNode("//OBJ[@ID='Z']").setAttribute("UI_LABEL", "LBL_EDITED"); }},
        {"an attribute added", [](clsUI_DefWrapper& r) {
             zyl::XmlNode node = r.selectNode("//OBJ[@ID='Z']");
             r.addAttrToNode(node, "UI_LABEL", "LBL_EDITED");
         }},
        {"another text", [](clsUI_DefWrapper& r) { r.setXmlString(R"(<UI_DEF><OBJ ID="Z" UI_LABEL="LBL_OTHER"/></UI_DEF>)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        auto r = reader();
        r->setXmlString(text);
        ASSERT_EQ(label(*r), "LBL_Z");
        // The whole text is kept for comparison because the label is not enough: ToLongFormat
        // leaves LBL_Z as it was, and its change shows just in the ATTR element.
        const QString parsed = r->XmlString();
        c.apply(*r);
        r->setXmlString(text);
        EXPECT_EQ(label(*r), "LBL_Z");
        EXPECT_EQ(r->XmlString(), parsed) << "the document of the text";
    }
}

// Nodes and the wrapper handed out may be edited; later answers see the edits.
TEST_F(UiDefDocumentTest, EditsThroughTheHandedOutDocumentAreSeen) {
    auto r = reader();
    // Asked before the edit on purpose, so that an answer the reader had kept from this call would
    // show up as a stale one below.
    EXPECT_EQ(r->GetUIAttributeValue("ITEM", "ITEM.ITEM_KEY", "UI_LABEL"), "LBL_ITEM_ITEM_KEY");
    zyl::XmlNode attr = r->selectNode("//ATTR[@ID='ITEM.ITEM_KEY']");
    ASSERT_FALSE(attr.isNull());
    // The edit uses the short name UI_L because the loaded document is in the short form, while
    // the question goes on using UI_LABEL.
    r->addAttrToNode(attr, "UI_L", "LBL_CHANGED");
    EXPECT_EQ(r->GetUIAttributeValue("ITEM", "ITEM.ITEM_KEY", "UI_LABEL"), "LBL_CHANGED");
    // Clearing the flags text reaches both the single question and the filter: ITEM.ITEM_KEY drops
    // out of the required attributes and ITEM.REVISION remains.
    attr.setAttribute("UI_FLAGS", "000000000000");
    EXPECT_EQ(r->ReturnBooleanUIValue("ITEM", "ITEM.ITEM_KEY", "UI_REQUIRED", "ITEM"), "False");
    EXPECT_EQ(texts(r->getObjectAttrsFilteredByUIAttr("ITEM", "UI_REQUIRED")), QStringList({"ITEM.REVISION"}));

    // A second reader tests the other way in, through the wrapper. An object's label is stored as
    // UI_LABEL in the short form too, so the edit uses that name.
    auto r2 = reader();
    EXPECT_EQ(r2->GetObjectLabelByObjectType("DOC"), "LBL_DOC");
    clsXmlWrapper* wrapper = r2->XmlWrapper();
    wrapper->selectSingleNode("//OBJ[@ID='DOC']").setAttribute("UI_LABEL", "LBL_DOCUMENT");
    EXPECT_EQ(r2->GetObjectLabelByObjectType("DOC"), "LBL_DOCUMENT");
    // An XPath query and the label question must agree after the edit; otherwise one of them would
    // be answering from an older state.
    EXPECT_EQ(r2->getNodeText("//OBJ[@ID='DOC']/@UI_LABEL"), "LBL_DOCUMENT");
}

// Readers of one file share its document until one changes it: the change is that reader's
// alone, whichever way it came (a handed-out node, the handed-out wrapper, a conversion). A file
// replaced on disk is read anew by the next reader while the earlier ones keep their version.
TEST_F(UiDefDocumentTest, ReadersOfOneFileKeepTheirChangesToThemselves) {
    // Made first and kept to the end, so it is alive during every change the other readers make.
    auto untouched = reader();
    const auto itemKeyLabel = [](clsUI_DefWrapper& r) { return r.GetUIAttributeValue("ITEM", "ITEM.ITEM_KEY", "UI_LABEL"); };
    const QString shortForm = untouched->XmlString();
    ASSERT_TRUE(shortForm.contains("UI_FLAGS"));

    auto byNode = reader();
    zyl::XmlNode attr = byNode->selectNode("//ATTR[@ID='ITEM.ITEM_KEY']");
    ASSERT_FALSE(attr.isNull());
    byNode->addAttrToNode(attr, "UI_L", "LBL_CHANGED");
    EXPECT_EQ(itemKeyLabel(*byNode), "LBL_CHANGED");

    auto byWrapper = reader();
    byWrapper->XmlWrapper()->selectSingleNode("//OBJ[@ID='DOC']").setAttribute("UI_LABEL", "LBL_DOCUMENT");
    EXPECT_EQ(byWrapper->GetObjectLabelByObjectType("DOC"), "LBL_DOCUMENT");

    auto converted = reader();
    ASSERT_TRUE(converted->ToLongFormat());
    // The path asks for UI_LABEL on an ATTR, which exists there in the long form alone. The same
    // path is asked of the unchanged readers below and must find nothing.
    EXPECT_EQ(converted->getNodeText("//ATTR[@ID='ITEM.ITEM_KEY']/@UI_LABEL"), "LBL_ITEM_ITEM_KEY");

    // Created after all the changes, this reader would show a change that had reached the shared
    // document, even if the older reader had been spared.
    auto fresh = reader();
    for (clsUI_DefWrapper* r : {untouched.get(), fresh.get()}) {
        EXPECT_EQ(itemKeyLabel(*r), "LBL_ITEM_ITEM_KEY");
        EXPECT_EQ(r->GetObjectLabelByObjectType("DOC"), "LBL_DOC");
        EXPECT_EQ(r->getNodeText("//ATTR[@ID='ITEM.ITEM_KEY']/@UI_LABEL"), "");
        EXPECT_EQ(r->XmlString(), shortForm);
    }

    // The new file differs in content and holds just DOC, so the label tells which version a
    // reader is using.
    zyltest::writeFile(definitionPath(), R"(<UI_DEF><OBJ ID="DOC" UI_LABEL="LBL_NEW_DOC"/></UI_DEF>)");
    EXPECT_EQ(reader()->GetObjectLabelByObjectType("DOC"), "LBL_NEW_DOC");
    EXPECT_EQ(untouched->GetObjectLabelByObjectType("DOC"), "LBL_DOC");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

// A reader that shares the file's document and then changes it reads the file again for a
// document of its own: a file removed or spoilt meanwhile leaves it the version it had, not an
// empty definition.
TEST_F(UiDefDocumentTest, AReaderChangingItsDefinitionAfterTheFileWentKeepsWhatItHad) {
    // The empty text stands for removing the file; the other is written over it and cannot be
    // parsed because OBJ is never closed.
    for (const char* spoilt : {"", "<UI_DEF><OBJ></UI_DEF>"}) {
        auto r = reader();
        ASSERT_EQ(r->GetObjectLabelByObjectType("DOC"), "LBL_DOC");
        // The original bytes are written back at the end of each round, since the next round
        // creates its reader from the same path.
        const QByteArray original = zyltest::readFile(definitionPath());
        if (*spoilt)
            zyltest::writeFile(definitionPath(), spoilt);
        else
            ASSERT_TRUE(QFile::remove(definitionPath()));
        // Asking for the wrapper hands out a document that may be edited, so from here the reader
        // needs one of its own, with the file already gone or unreadable.
        r->XmlWrapper()->selectSingleNode("//OBJ[@ID='DOC']").setAttribute("UI_LABEL", "LBL_DOCUMENT");
        EXPECT_EQ(r->GetObjectLabelByObjectType("DOC"), "LBL_DOCUMENT") << spoilt;
        // A value far from the edited node shows that the whole definition was kept, not just the
        // part that was touched.
        EXPECT_EQ(r->GetUIAttributeValue("ITEM", "ITEM.ITEM_KEY", "UI_LABEL"), "LBL_ITEM_ITEM_KEY") << spoilt;
        zyltest::writeFile(definitionPath(), original);
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

TEST_F(UiDefDocumentTest, AddAttrToNodeAddsAfterTheOthersOrReplacesInPlace) {
    auto r = reader();
    // The variable is const and still shows the additions: a node refers to its element, so
    // changes made through the reader are visible here.
    const zyl::XmlNode e = element(R"(<A X="1" Y="2"/>)");
    r->addAttrToNode(e, "Z", "3");
    // X already exists, so its value changes and it stays in first place; Z was new and went to
    // the end.
    r->addAttrToNode(e, "X", "9");
    EXPECT_EQ(attributesOf(e), QStringList({"X=9", "Y=2", "Z=3"}));
    r->addAttrToNode(zyl::XmlNode(), "Z", "3");  // errors are ignored
    // An XML name cannot contain blanks, so nothing is added, and no error reaches the caller.
    r->addAttrToNode(e, "not a name", "3");
    EXPECT_EQ(attributesOf(e), QStringList({"X=9", "Y=2", "Z=3"}));
}

// Other deliverables reach the reader by member name, as late-bound calls.
TEST_F(UiDefDocumentTest, MembersAreReachableByName) {
    auto r = reader();
    // The member name is written in lower case on purpose: the lookup by name takes no account of
    // case.
    EXPECT_EQ(zyl::CallByName(r.get(), "getflagposition", QVariantList{"UI_REQUIRED"}), QVariant(9));
    EXPECT_EQ(zyl::vbText(zyl::CallByName(r.get(), "GetUIAttributeValue",
                                          QVariantList{"ITEM", "ITEM.ITEM_KEY", "UI_LABEL"})),
              "LBL_ITEM_ITEM_KEY");
    // The collection comes back inside a variant and can itself be called by name, which is how a
    // late-bound caller would read an item from it.
    const QVariant col = zyl::CallByName(r.get(), "GetAttributeValuesCol", QVariantList{"ITEM", "ITEM.ITEM_KEY"});
    EXPECT_EQ(zyl::vbText(zyl::CallByName(col, "Item", QVariantList{"UI_LABEL"})), "LBL_ITEM_ITEM_KEY");

    // The template names ITEM.ITEM_NAME alone, so the two required attributes follow it, as in a
    // direct call.
    const zyl::XmlNode grid = element(R"(<G BASE_OBJECT="ITEM" OBJECTS="ITEM"><ITEM.ITEM_NAME/></G>)");
    EXPECT_EQ(rows(zyl::CallByName(r.get(), "getFieldsForRequest", QVariantList{QVariant::fromValue(grid)})),
              QStringList({"ITEM.ITEM_NAME|TRG", "ITEM.ITEM_KEY|TRG", "ITEM.REVISION|TRG"}));

    // By-reference arrays are written back into the caller's arguments.
    QVariantList args{QVariant(), QVariant()};
    // The arguments need a variable of their own, because the call replaces both Empty entries.
    // The first becomes a table of type and label, the second a plain list of types.
    zyl::CallByName(r.get(), "getObjectsForCustomization", args);
    EXPECT_EQ(rows(args[0]), QStringList({"ITEM|LBL_ITEM", "DOC|LBL_DOC", "O'NEIL|LBL_ONEIL"}));
    EXPECT_EQ(texts(args[1]), QStringList({"ITEM", "ITEM_VIEW"}));

    // Setting a property by name also disregards case, and it replaces the definition just as
    // setXmlString does.
    zyl::SetProperty(r.get(), "xmlstring", R"(<UI_DEF><OBJ ID="Z" UI_LABEL="LBL_Z"/></UI_DEF>)");
    EXPECT_TRUE(zyl::vbText(zyl::GetProperty(r.get(), "XmlString")).contains("LBL_Z"));
    EXPECT_EQ(r->GetObjectLabelByObjectType("Z"), "LBL_Z");
}

// The shipped definition gives every attribute what the attributes control and the grids
// read: the nine properties, twelve flags, a group its object (or link) defines; the key
// fields of every object type are required, so every grid fetches them.
TEST_F(UiDefDocumentTest, ShippedDefinitionIsComplete) {
    // The shipped file takes the fixture's place before the reader is created, as the constructor
    // loads whatever is at the path.
    installDefinition(samplePath());
    auto r = reader();
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.load(samplePath()));
    // These are long names, although the shipped file is checked in its short form; the
    // collections returned by the reader offer the long names as keys.
    const QStringList readByTheAttributesControl = {"UI_VISIBLE",  "UI_LABEL",  "UI_GROUP",    "UI_EDITOR_BUTTON",
                                                    "UI_EDITOR_ACTION", "UI_EDITOR_COMPONENT", "UI_REQUIRED",
                                                    "UI_LENGTH",  "UI_TYPE",   "UI_MANDATORY", "UI_ORDER"};
    // Used for object attributes and link attributes alike. The ASSERT leaves just this lambda, so
    // an attribute without a collection is recorded as a failure and the loops go on with the next
    // one.
    auto check = [&](const QVariant& col, const QStringList& groupIds, const QString& where) {
        ASSERT_TRUE(zyl::IsCollection(col)) << where.toStdString();
        const zyl::Collection c = zyl::toCollection(col);
        for (const QString& key : readByTheAttributesControl) EXPECT_TRUE(c.Exists(key)) << where.toStdString() << " " << key.toStdString();
        const QString flags = zyl::vbText(c.item(QStringLiteral("UI_FLAGS")));
        // Exactly twelve characters, each 0 or 1. A shorter text would make the later flags answer
        // with an empty text instead of "0".
        EXPECT_TRUE(QRegularExpression("^[01]{12}$").match(flags).hasMatch()) << where.toStdString();
        EXPECT_TRUE(zyl::vbText(c.item(QStringLiteral("UI_LABEL"))).startsWith("LBL_")) << where.toStdString();
        const QString group = zyl::vbText(c.item(QStringLiteral("UI_GROUP")));
        // An attribute may be without a group, but a group it names has to be defined by the
        // object or link it belongs to.
        EXPECT_TRUE(group.isEmpty() || groupIds.contains(group)) << where.toStdString();
    };
    auto groupIds = [](const QVariant& groupArray) {
        QStringList ids;
        // Each entry is joined as id|label|order, so "G|LBL_G|3" gives the id "G".
        for (const QString& g : groups(groupArray)) ids << g.section('|', 0, 0);
        return ids;
    };
    QStringList types;
    for (const zyl::XmlNode obj : doc.selectNodes("//OBJ")) {
        const QString o = obj.getAttribute("ID");
        types << o;
        EXPECT_TRUE(r->GetObjectLabelByObjectType(o).startsWith("LBL_"));
        const QStringList objGroups = groupIds(r->GetAttributeGroupsAsArray(o));
        for (const zyl::XmlNode attr : obj.selectNodes("ATTRS/ATTR")) {
            const QString id = attr.getAttribute("ID");
            // The dot belongs to the test: without it an id such as ITEM_MNFS.MPN would pass as an
            // attribute of ITEM.
            EXPECT_TRUE(id.startsWith(o + ".")) << id.toStdString();
            check(r->GetAttributeValuesCol(o, id), objGroups, o + " " + id);
        }
        for (const zyl::XmlNode link : obj.selectNodes("LINKS/LINK_DEF")) {
            const QString l = link.getAttribute("ID");
            EXPECT_TRUE(r->GetLinkLabelByLinkType(o, l).startsWith("LBL_"));
            // A link has groups of its own, so its attributes are checked against these and not
            // against those of the object around it.
            const QStringList linkGroups = groupIds(r->GetLinkAttrGroupsAsArray(o, l));
            for (const zyl::XmlNode attr : link.selectNodes("ATTRS/ATTR")) {
                const QString id = attr.getAttribute("ID");
                EXPECT_TRUE(id.startsWith(l + ".")) << id.toStdString();
                check(r->GetLinkAttributeValuesCol(o, l, id), linkGroups, o + " " + l + " " + id);
            }
        }
    }
    // The list is compared in document order. Adding, removing or moving an OBJ in the shipped
    // file needs the same change here.
    EXPECT_EQ(types, QStringList({"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL", "EO", "MANUFACTURERS", "SUPPLIER",
                                  "SUB_CONTRACTOR", "CUSTOMER", "PROJECT", "USERS", "HARD_COPY", "STORTREE", "MODIFICATION", "EO_ROUTE_STEP",
                                  "EO_ROUTE_USER_STEP", "EO_ROUTE_GROUP_STEP", "EO_ROUTE_CHECK_IN_STEP",
                                  "EO_ROUTE_CHECK_OUT_STEP", "EO_ROUTE_EXTR_TO_ERP_STEP", "EO_ROUTE_TOP_STEP",
                                  "EO_ROUTE_TOP_EXTR_TO_ERP_STEP", "EO_ROUTE_SYSTEM_STEP", "EO_ROUTE_DISTRIBUTION_STEP",
                                  "EO_USER_TASK", "FILE", "MARKUP_FILE", "KEY_GLOSS", "ITEM_VAULT_HISTORY",
                                  "DOC_VAULT_HISTORY", "FOLDER_VAULT_HISTORY", "FORMULA_VAULT_HISTORY",
                                  "MATERIAL_VAULT_HISTORY", "ROLLUP_HISTORY", "ERP_HISTORY"}));
    // The key fields expected for each type. Types of the shipped file that are missing from this
    // list are not tested for required keys.
    const QList<QPair<QString, QStringList>> keys = {
        {"ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}}, {"DOC", {"DOC.DOC_KEY", "DOC.REVISION"}},
        {"FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}}, {"FORMULA", {"FORMULA.FORMULA_ID", "FORMULA.REVISION"}},
        {"MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}}, {"EO", {"EO.EO_ID"}},
        {"MANUFACTURERS", {"MANUFACTURERS.FIRM_ID"}}, {"SUPPLIER", {"SUPPLIER.SUPPLIER_ID"}},
        {"SUB_CONTRACTOR", {"SUB_CONTRACTOR.SUB_CONTRACTOR_ID"}}, {"CUSTOMER", {"CUSTOMER.CUSTOMER_ID"}},
        {"PROJECT", {"PROJECT.PROJECT_ID"}}, {"FILE", {"FILE.FILE_ID", "FILE.REVISION"}},
        {"HARD_COPY", {"HARD_COPY.HARD_COPY_ID", "HARD_COPY.REVISION"}},
        {"MARKUP_FILE", {"MARKUP_FILE.MARKUP_ID", "MARKUP_FILE.REVISION"}}, {"KEY_GLOSS", {"KEY_GLOSS.KEYWORD"}},
        {"MODIFICATION", {"MODIFICATION.MODIFICATION_ID"}},
    };
    for (const auto& [type, keyFields] : keys) {
        // Further attributes may be required as well; the test asks just that the key fields are
        // among them.
        const QStringList required = texts(r->getObjectAttrsFilteredByUIAttr(type, "UI_REQUIRED"));
        for (const QString& key : keyFields) EXPECT_TRUE(required.contains(key)) << key.toStdString();
    }
    // The provider grids move columns of the links seen from the partner.
    EXPECT_EQ(r->ReturnBooleanUIValue("ITEM_MNFS", "ITEM_MNFS.MPN", "UI_MOVABLE", "MANUFACTURERS"), "True");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}
