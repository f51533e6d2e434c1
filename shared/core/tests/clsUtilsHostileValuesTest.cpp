// Every request builder, each of its text arguments in turn given a hostile text: the
// fragment is well-formed XML that carries the text back unchanged, or the builder refuses
// it with an error (a name that is no XML name, a character XML 1.0 does not allow). No
// builder writes a request that the server cannot read.

#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "zylrequest.h"

#include "Collection.h"
#include "xml/Xml.h"

#include <optional>

using namespace clsutilstest;

namespace {

// Quotes of both kinds, markup and an ampersand: what once broke an attribute at column 27.
const QString kHostileQuotesAndMarkup = QStringLiteral("R&D <b>\"x\" 'y'");
// A control character XML 1.0 does not allow (no reference can carry it either).
const QString kHostileControl = QStringLiteral("a\u0001b");

// How a builder writes the argument under test.
enum class HostileArgKind {
    Value,   // as an attribute value or element text: escaped, read back unchanged
    Name,    // as an element name: written when it is an XML name, refused otherwise
};

// A grid as the builders read it (Rows, FixedRows, ColIndex, TextMatrix by name): the
// attribute names in column "ATTR_NAME", their values in "VALUE".
class HostileValuesGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows)
    Q_PROPERTY(int FixedRows READ FixedRows)
public:
    // Holds one name and one value. The cases create the grid as a local and pass its address, so
    // a builder may use it during the call but must not keep the pointer.
    HostileValuesGrid(QString name, QString value) : m_name(std::move(name)), m_value(std::move(value)) {}
    // The count includes the heading row. With one fixed row, a loop from FixedRows to Rows - 1
    // visits just row 1, the single name and value pair.
    int Rows() const { return 2; }
    int FixedRows() const { return 1; }
    // A key other than "ATTR_NAME" is answered with column 1, so a builder asking for a wrongly
    // spelled value column would still get the value and the test would not notice.
    Q_INVOKABLE int ColIndex(const QString& key) const { return key == QLatin1String("ATTR_NAME") ? 0 : 1; }
    // Q_INVOKABLE puts the method into Qt's meta-object, where a call by name looks it up. Without
    // it the code would still compile, but such a call would not find the method.
    Q_INVOKABLE QString TextMatrix(int row, int col) const {
        if (row == 0) return col == 0 ? QStringLiteral("ATTR_NAME") : QStringLiteral("VALUE");
        return col == 0 ? m_name : m_value;
    }

private:
    QString m_name, m_value;
};

// A value in markup as another writer may have put it there: the five characters as
// entities, every other character below U+0020 as a character reference (which XML 1.0
// does not allow, and a lenient parser takes).
QString hostileValuesMarkup(const QString& text) {
    // The result is built in a single pass over the input, so the ampersand of an entity just
    // written is not escaped a second time. Chained replacements would have to handle the
    // ampersand first to get the same result.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default:
            // The reference is decimal: U+0001 becomes an ampersand, a hash, 1 and a semicolon.
            // Tab and line breaks are below the limit too and are also written as references.
            if (c.unicode() < 0x20) out += QStringLiteral("&#%1;").arg(c.unicode());
            else out += c;
        }
    }
    return out;
}

// True when some text or attribute value of the document holds `value`; a text that is
// itself markup (a request body carried as text) is searched too.
bool hostileValuesHeld(const zyl::XmlNode& root, const QString& value, int depth = 0) {
    // The path starts at the document root, so the whole document is searched whichever node is
    // passed. The test is for containment, not equality, because a builder may place the value
    // inside a longer text.
    for (const zyl::XmlNode& n : root.selectNodes(QStringLiteral("//@*"))) {
        if (n.text().contains(value)) return true;
    }
    // Attributes are not reached by a search for text nodes, so element content needs this second
    // pass.
    for (const zyl::XmlNode& n : root.selectNodes(QStringLiteral("//text()"))) {
        if (n.text().contains(value)) return true;
        zyl::XmlDocument inner;
        // A body carried as text is escaped twice, and the outer parse undoes one level. Its text
        // then still has the ampersand of "R&D" as an entity and does not contain the value; the
        // second parse brings it back. The depth is tested first, so the inner search does not
        // parse again and the nesting ends at one level.
        if (depth == 0 && inner.loadXML(QStringLiteral("<R>") + n.text() + QStringLiteral("</R>")) &&
            hostileValuesHeld(inner, value, 1))
            return true;
    }
    return false;
}

// Adds definitions of its own to the metadata set up by the base class and holds the utils object
// that the case table calls. The definitions must match the type and link names used in that
// table.
class clsUtilsHostileValuesTest : public MetaDataFixture {
protected:
    // The base set-up runs first because the lines below rely on its results: nothing here
    // registers the metadata component that is then created by name.
    void SetUp() override {
        MetaDataFixture::SetUp();
        // ITEM with its keys and links, and DOC, for the builders that ask for keys and links.
        const QString path = m_dir.filePath(QStringLiteral("hostile.xml"));
        // The number in KEY gives the position of a key. ITEM has two, so cases that pass
        // reference values without key names give two values for it, the item key and then the
        // revision. DOC has one. The link CHILD_LINKS is also the ID in the wizard's LINK1, which
        // the multi-link cases depend on.
        zyltest::writeFile(path, R"(<OBJECT_DEFINITIONS VERSION="2">
  <OBJECT ID="ITEM">
    <ATTRS>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/>
    </ATTRS>
    <LINKS>
      <LINK ID="CHILD_LINKS" KIND="CHILD_LINKS" OBJECT="ITEM"/>
      <LINK ID="GLOBAL_ALTERNATIVE" KIND="LOGICAL_LINK" OBJECT="ITEM"/>
      <LINK ID="RELATED_DOC" KIND="REFERENCE_LINK" OBJECT="DOC"/>
    </LINKS>
  </OBJECT>
  <OBJECT ID="DOC">
    <ATTRS><ATTR ID="DOC.DOC_KEY" TYPE="STRING" KEY="1"/></ATTRS>
  </OBJECT>
</OBJECT_DEFINITIONS>)");
        // This pointer ends with the method, while the builders run later. The set-up therefore
        // relies on the loaded definitions outliving this particular object.
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        // A fatal failure in SetUp keeps googletest from running the test body, so a definition
        // file that does not load is reported here once rather than as a series of odd builder
        // errors.
        ASSERT_TRUE(zyl::CallByName(meta.get(), QStringLiteral("LoadMetaData"), {path}).toBool());
        registerZylRequestComponent();
    }
    clsUtils utils;
};

// A keyed collection of the members given, in order.
zyl::Collection hostileValuesMembers(std::initializer_list<std::pair<const char*, QVariant>> members) {
    zyl::Collection c;
    // Add takes the item first and the key second, the reverse of the order in the pair.
    for (const auto& [key, value] : members) c.Add(value, QString::fromLatin1(key));
    return c;
}

// The wizard's data: an IN_OBJECT "ITEM" and "DOC" whose attribute holds the value, and a
// LINK1 "CHILD_LINKS".
QString hostileValuesWizard(const QString& value) {
    // The value is escaped before it goes in, otherwise the quotes and markup would break the
    // wizard document itself and the case would test loading instead of writing. It stands in both
    // objects, so a builder that reads either ITEM or DOC meets it. The LINK1 entry holds a fixed
    // value.
    return QStringLiteral("<WIZARD><IN_OBJECT ID=\"ITEM\"><ITEM.DESCRIPTION>") + hostileValuesMarkup(value) +
           QStringLiteral("</ITEM.DESCRIPTION></IN_OBJECT><IN_OBJECT ID=\"DOC\"><DOC.TITLE>") +
           hostileValuesMarkup(value) +
           QStringLiteral("</DOC.TITLE></IN_OBJECT><LINK1 ID=\"CHILD_LINKS\"><N>1</N></LINK1></WIZARD>");
}

// Each row replaces one argument with the text under test and keeps the others harmless, so a
// refusal points to that argument. The loop at the end runs a row twice, with the quotes and
// markup and then with the control character. A new builder argument is covered by adding a row
// with the right kind.
TEST_F(clsUtilsHostileValuesTest, EveryBuilderWritesXmlOrRefusesTheText) {
    using Build = std::function<std::optional<QString>(const QString&)>;
    // Describes one row. Lambdas that return a plain QString fit as well, since it converts to a
    // filled optional; an empty optional stands for a refusal without an exception.
    struct Case {
        const char* name;  // builder: argument
        // Decides which outcome passes: for Value the first text must be written and found again,
        // for Name it must raise the name error. The kind follows from where the builder writes
        // the argument, not from what the argument is called.
        HostileArgKind kind;
        Build build;  // the fragments written; nullopt when the builder answered False
        // The default lets rows leave this out. Where it is set, the search looks for the
        // upper-cased text: the tag letter b and the letters x and y come back as B, X and Y, and
        // a search in the original case would fail.
        bool upperCased = false;  // the value is written upper-cased (modes, database types)
    };
    // The harmless partner arguments. The key is a valid element name and the value needs no
    // escaping, so neither can cause the refusal that a row checks for.
    const QVariant keys = list({"ITEM.ITEM_KEY"});
    const QVariant values = list({"P-1"});
    const auto one = [](const QString& v) { return list({v}); };
    // One row with two columns, the name in column 0 and the value in column 1. Other builders
    // expect names in row 0 and values in row 1, and their rows build that table directly.
    const auto nameValue = [](const QVariant& name, const QVariant& value) { return table({{name, value}}); };
    // A request with placeholders in element text. The builder puts the category method and the
    // identification in their place, so the result parses only if the inserted text is escaped.
    const QString tpl = QStringLiteral("<Request><Method><Name>X</Name><MethodID>%METHOD_ID%</MethodID>"
                                       "<CATEGORY_METHOD>%CATEGORY_METHOD%</CATEGORY_METHOD></Method></Request>");
    // These builders take their arguments as a keyed collection. The rows that use it choose the
    // object type to suit the member under test: "EO" when the EO id varies and
    // "EO_ROUTE_USER_STEP" when the step id does.
    const auto eoMembers = [](const QString& type, const QString& eo, const QString& route, const QString& step) {
        return hostileValuesMembers({{"OBJECT_TYPE", type}, {"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}});
    };
    const auto eoAndObject = [&](const QVariant& k, const QVariant& v, const QString& type, const QString& eo) {
        return hostileValuesMembers(
            {{"KEYS", k}, {"VALUES", v}, {"EO_ID", eo}, {"ROUTE_ID", "R-1"}, {"OBJECT_TYPE", type}});
    };
    // Cases that use these two names also pass two values. Unequal counts could end in a subscript
    // error, which the loop would report as a wrong error number instead of a verdict on the text.
    const QVariant twoKeys = list({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    // The callers leave entry 0 of the step ids empty and put the real id in entry 1, so the text
    // under test is at index 1. The values are passed as a QVariant because the attach cases give
    // an array and the detach case a collection.
    const auto steps = [&](const QVariant& stepIds, const QVariant& k, const QVariant& v, const QString& type,
                           const QString& eo) {
        return hostileValuesMembers({{"CONST_ATTRS", stepIds},
                                     {"KEYS", k},
                                     {"VALUES", v},
                                     {"OBJECT_TYPE", type},
                                     {"EO_ID", eo},
                                     {"ROUTE_ID", "R-1"}});
    };
    // One set of members serves both the create and the update cases. The association id is varied
    // by the update case; the create cases pass a fixed "1" for it.
    const auto association = [&](const QVariant& attrs, const QString& type, const QString& eoType,
                                 const QString& route, const QString& dbType, const QString& id) {
        return hostileValuesMembers({{"ATTRS", attrs},
                                     {"OBJECT_TYPE", type},
                                     {"EO_TYPE", eoType},
                                     {"ROUTE", route},
                                     {"DB_OBJECT_TYPE", dbType},
                                     {"TEMPLATE_ASSOCIATION.ASSOCIATION_ID", id}});
    };
    // Here row 0 holds the column headings and the data starts in row 1, unlike nameValue, whose
    // first row is already data. Swapping the two helpers would turn the headings into an
    // attribute or lose the data row.
    const auto attrRows = [](const QVariant& name, const QVariant& value) {
        return table({{"NAME", "VALUE"}, {name, value}});
    };
    // Also headed by a row of column names, with one message below it. The case chooses which of
    // the three columns carries the text under test.
    const auto messages = [](const QString& user, const QString& role, const QString& text) {
        return table({{"USER", "ROLE", "MESSAGE"}, {user, role, text}});
    };
    // The table is added without a key, so it can be reached by position but not by name.
    const auto linkAttrs = [](const QVariant& name, const QVariant& value) {
        zyl::Collection c;
        c.Add(table({{name, value}}));
        return c;
    };
    const auto requestWith = [](const std::function<bool(clsRequestWrapper&)>& set) -> std::optional<QString> {
        // A new wrapper for each call, so that a fragment set by one case cannot appear in the
        // request of the next.
        clsRequestWrapper request;
        // A setter refuses by answering False. That becomes an empty optional, which the loop
        // counts as a refusal; without this line the request would be built without the fragment
        // and the control character would seem to have been accepted.
        if (!set(request)) return std::nullopt;
        return request.buildrequest(QStringLiteral("SelkoQuery"));
    };
    // Puts the text into both an attribute and an element, already escaped, because the wrapper
    // receives finished XML. For the control character this yields a character reference, so it is
    // the reference that has to be refused.
    const auto paramsFragment = [](const QString& v) {
        return QStringLiteral("<PARAMS><NOTE a=\"") + hostileValuesMarkup(v) + QStringLiteral("\">") +
               hostileValuesMarkup(v) + QStringLiteral("</NOTE></PARAMS>");
    };
    // The EO builders return one fragment and write a second one here. Their rows join the two, so
    // the text may be in either. The join refers to this variable and reads it after the call has
    // filled it. The rows run one after another, so they can share it.
    QString params;  // the by-reference parameters fragment of the EO builders

    // The lambdas capture the helpers and params by reference. That holds because the table is
    // used up within this test; it must not be moved to a place that outlives these locals.
    const Case cases[] = {
        // Element builders.
        {"getKeysXml: keys", HostileArgKind::Name, [&](const QString& v) { return utils.getKeysXml(one(v), values); }},
        {"getKeysXml: values", HostileArgKind::Value, [&](const QString& v) { return utils.getKeysXml(keys, one(v)); }},
        {"getObjByKeysAsXml: id", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjByKeysAsXml(v, keys, values, "IN_OBJECT", ""); }},
        {"getObjByKeysAsXml: type", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjByKeysAsXml("ITEM", keys, values, "IN_OBJECT", v); }},
        {"getObjByKeysAsXml: element name", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjByKeysAsXml("ITEM", keys, values, v, ""); }},
        {"getObjByKeysAsXml: keys", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjByKeysAsXml("ITEM", one(v), values, "IN_OBJECT", ""); }},
        {"getObjByKeysAsXml: values", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjByKeysAsXml("ITEM", keys, one(v), "IN_OBJECT", ""); }},
        {"getSeletedFieldsXml: fields", HostileArgKind::Name,
         [&](const QString& v) { return utils.getSeletedFieldsXml(fieldTable({v}), "ITEM", false); }},
        {"getQueriedObjectsXml: object", HostileArgKind::Value,
         [&](const QString& v) { return utils.getQueriedObjectsXml(v, list({"L1"})); }},
        {"getQueriedObjectsXml: links", HostileArgKind::Value,
         [&](const QString& v) { return utils.getQueriedObjectsXml("ITEM", one(v)); }},
        {"getQueriedObjectsXml: link", HostileArgKind::Value,
         [&](const QString& v) { return utils.getQueriedObjectsXml("ITEM", v); }},

        // Conditions.
        {"getConditionsXml: object", HostileArgKind::Value,
         [&](const QString& v) {
             // The field and the link share the prefix L, so the field does not depend on the
             // object text under test.
             return utils.getConditionsXml(v, one("L.F"), values, one("L"), one("EQU"), one(""));
         }},
        {"getConditionsXml: fields", HostileArgKind::Value,
         [&](const QString& v) { return utils.getConditionsXml("ITEM", one(v), values, one(""), one("EQU"), one("")); }},
        {"getConditionsXml: values", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getConditionsXml("ITEM", one("ITEM.A"), one(v), one(""), one("EQU"), one(""));
         }},
        {"getConditionsXml: links", HostileArgKind::Value,
         [&](const QString& v) { return utils.getConditionsXml("ITEM", one(v + ".F"), values, one(v), one("EQU"), one("")); }},
        {"getConditionsXml: operators", HostileArgKind::Value,
         [&](const QString& v) { return utils.getConditionsXml("ITEM", one("ITEM.A"), values, one(""), one(v), one("")); }},
        {"getConditionsXml: relations", HostileArgKind::Value,
         [&](const QString& v) { return utils.getConditionsXml("ITEM", one("ITEM.A"), values, one(""), one("EQU"), one(v)); }},
        {"getCategoryConditionsXml: object", HostileArgKind::Value,
         [&](const QString& v) {
             // No category argument is passed here. The next two rows pass one, so calls both with
             // and without categories are covered.
             return utils.getCategoryConditionsXml(v, one("L.F"), values, one("L"), one("EQU"), one(""));
         }},
        {"getCategoryConditionsXml: categories", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getCategoryConditionsXml("ITEM", one("ITEM.A"), values, one("L"), one("EQU"), one(""), one(v));
         }},
        {"getCategoryConditionsXml: fields with categories", HostileArgKind::Value,
         [&](const QString& v) {
             // The category "C" is given so that the field text is tested in a call that has
             // categories too. The field is expected back as a value, not refused as a name.
             return utils.getCategoryConditionsXml("ITEM", one(v), values, one("L"), one("EQU"), one(""), one("C"));
         }},

        // Query fragments.
        {"getObjByKeysValuesAndArrayAsXml: id", HostileArgKind::Value,
         [&](const QString& v) {
             // This builder's table has the names in row 0 and the values in row 1, one column for
             // each attribute. The attribute rows below therefore put the text in the first or the
             // second row, not the first or the second column.
             return utils.getObjByKeysValuesAndArrayAsXml(v, keys, values, table({{"A"}, {"1"}}), "IN_OBJECT");
         }},
        {"getObjByKeysValuesAndArrayAsXml: keys", HostileArgKind::Name,
         [&](const QString& v) {
             return utils.getObjByKeysValuesAndArrayAsXml("ITEM", one(v), values, table({{"A"}, {"1"}}), "IN_OBJECT");
         }},
        {"getObjByKeysValuesAndArrayAsXml: attribute names", HostileArgKind::Name,
         [&](const QString& v) {
             return utils.getObjByKeysValuesAndArrayAsXml("ITEM", keys, values, table({{v}, {"1"}}), "IN_OBJECT");
         }},
        {"getObjByKeysValuesAndArrayAsXml: attribute values", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjByKeysValuesAndArrayAsXml("ITEM", keys, values, table({{"A"}, {v}}), "IN_OBJECT");
         }},
        {"getObjByKeysValuesAndArrayAsXml: element name", HostileArgKind::Name,
         [&](const QString& v) {
             return utils.getObjByKeysValuesAndArrayAsXml("ITEM", keys, values, table({{"A"}, {"1"}}), v);
         }},
        {"getObjectsXmlForQueryHistory: object", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForQueryHistory(v, QVariant(), keys, values); }},
        {"getObjectsXmlForQueryHistory: fields", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjectsXmlForQueryHistory("ITEM", fieldTable({v}), keys, values); }},
        {"getObjectsXmlForQueryByKeys: object", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForQueryByKeys(v, QVariant(), keys, values, "L", false); }},
        {"getObjectsXmlForQueryByKeys: keys", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForQueryByKeys("ITEM", QVariant(), one(v), values, "L", false); }},
        {"getObjectsXmlForQueryByKeys: values", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForQueryByKeys("ITEM", QVariant(), keys, one(v), "L", false); }},
        {"getObjectsXmlForQueryByKeys: link", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForQueryByKeys("ITEM", QVariant(), keys, values, v, false); }},
        {"getObjectsXmlForRequestWithCondition: object", HostileArgKind::Value,
         [&](const QString& v) {
             // The answer goes through vbText to become the QString that the row has to return.
             return zyl::vbText(utils.getObjectsXmlForRequestWithCondition(v, QVariant(), keys, values, "L",
                                                                          one("A.B"), values));
         }},
        {"getObjectsXmlForRequestWithCondition: link", HostileArgKind::Value,
         [&](const QString& v) {
             return zyl::vbText(utils.getObjectsXmlForRequestWithCondition("ITEM", QVariant(), keys, values, v,
                                                                          one("A.B"), values));
         }},
        {"getObjectsXmlForRequestWithCondition: condition fields", HostileArgKind::Value,
         [&](const QString& v) {
             // Condition fields count as Value here, while the fields of getSeletedFieldsXml count
             // as Name. The first are written as text and can hold any wording that XML allows;
             // the second become element names and cannot be escaped.
             return zyl::vbText(utils.getObjectsXmlForRequestWithCondition("ITEM", QVariant(), keys, values, "L",
                                                                          one(v), values));
         }},
        {"getObjectsXmlForRequestWithCondition: condition values", HostileArgKind::Value,
         [&](const QString& v) {
             return zyl::vbText(utils.getObjectsXmlForRequestWithCondition("ITEM", QVariant(), keys, values, "L",
                                                                          one("A.B"), one(v)));
         }},
        {"getObjectsXmlForRequestWithSimpleCondition: link", HostileArgKind::Value,
         [&](const QString& v) {
             return zyl::vbText(utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", QVariant(), keys, values, v,
                                                                                one("A.B"), values));
         }},
        {"getObjectsXmlForRequestWithSimpleCondition: condition values", HostileArgKind::Value,
         [&](const QString& v) {
             return zyl::vbText(utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", QVariant(), keys, values,
                                                                                "L", one("A.B"), one(v)));
         }},
        {"getObjectsXmlForQueryByConditions: links", HostileArgKind::Value,
         [&](const QString& v) {
             // The field, value, link, operator and relation arrays have one entry each. Keeping
             // them equal in length leaves the link text as the only unusual input.
             return utils.getObjectsXmlForQueryByConditions("ITEM", QVariant(), one("ITEM.A"), values, one(v),
                                                            one("EQU"), one(""), QVariant());
         }},
        {"getObjectsXmlForQueryByConditions: relations", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForQueryByConditions("ITEM", QVariant(), one("ITEM.A"), values, one("L"),
                                                            one("EQU"), one(v), QVariant());
         }},
        {"getObjectsXmlByKeys: object", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlByKeys(v, QVariant(), keys, values, "IN_OBJECT"); }},
        {"getObjectsXmlByKeys: element name", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjectsXmlByKeys("ITEM", QVariant(), keys, values, v); }},
        {"getObjectsXmlForQueryLinksByKeys: object", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForQueryLinksByKeys(v, QVariant(), keys, values, "L"); }},
        {"getObjectsXmlForQueryLinksByKeys: link", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForQueryLinksByKeys("ITEM", QVariant(), keys, values, v); }},

        // Create and link fragments.
        {"getObjectFromArrayAsXml: names", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjectFromArrayAsXml(nameValue(v, "1"), "ITEM", "IN_OBJECT"); }},
        {"getObjectFromArrayAsXml: values", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectFromArrayAsXml(nameValue("A", v), "ITEM", "IN_OBJECT"); }},
        {"getObjectFromArrayAsXml: id", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectFromArrayAsXml(nameValue("A", "1"), v, "IN_OBJECT"); }},
        {"getObjectFromArrayAsXml: element name", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjectFromArrayAsXml(nameValue("A", "1"), "ITEM", v); }},
        {"getObjectFromGridAsXml: names", HostileArgKind::Name,
         [&](const QString& v) {
             // The name comes out of the grid and turns into an element name, so it is subject to
             // the same check as a name passed directly.
             HostileValuesGrid grid(v, "1");
             return utils.getObjectFromGridAsXml(&grid, "ITEM", "IN_OBJECT");
         }},
        {"getObjectFromGridAsXml: values", HostileArgKind::Value,
         [&](const QString& v) {
             HostileValuesGrid grid("A", v);
             return utils.getObjectFromGridAsXml(&grid, "ITEM", "IN_OBJECT");
         }},
        {"getObjectFromGridAsXml: id", HostileArgKind::Value,
         [&](const QString& v) {
             HostileValuesGrid grid("A", "1");
             return utils.getObjectFromGridAsXml(&grid, v, "IN_OBJECT");
         }},
        {"getObjectFromWizardDataAsXml: wizard values", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectFromWizardDataAsXml(hostileValuesWizard(v), "ITEM", "CHILD_OBJECT"); }},
        {"getObjectFromWizardDataAsXml: element name", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjectFromWizardDataAsXml(hostileValuesWizard("x"), "ITEM", v); }},
        {"getObjectFromArrAsXml: id", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectFromArrAsXml(v, nameValue("A", "1"), "IN_OBJECT"); }},
        {"getObjectFromArrAsXml: names", HostileArgKind::Name,
         [&](const QString& v) { return utils.getObjectFromArrAsXml("ITEM", nameValue(v, "1"), "IN_OBJECT"); }},
        {"getObjectFromArrAsXml: values", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectFromArrAsXml("ITEM", nameValue("A", v), "IN_OBJECT"); }},
        {"getAttrsFromArrAsXml: id", HostileArgKind::Value,
         [&](const QString& v) { return utils.getAttrsFromArrAsXml(v, nameValue("A", "1"), "IN_OBJECT"); }},
        {"getAttrsFromArrAsXml: values", HostileArgKind::Value,
         [&](const QString& v) { return utils.getAttrsFromArrAsXml("ITEM", nameValue("A", v), "IN_OBJECT"); }},
        {"getAttrsFromArrAsXml: element name", HostileArgKind::Name,
         [&](const QString& v) { return utils.getAttrsFromArrAsXml("ITEM", nameValue("A", "1"), v); }},
        {"getObjectsXmlForCreateObjAndLink: parent id", HostileArgKind::Value,
         [&](const QString& v) {
             // The Empty last argument stands for no link attributes. The grid, keys and link type
             // are harmless, so the result depends on the parent id alone.
             HostileValuesGrid grid("A", "1");
             return utils.getObjectsXmlForCreateObjAndLink(&grid, v, "ITEM", keys, values, "L", QVariant());
         }},
        {"getObjectsXmlForCreateObjAndLink: object id", HostileArgKind::Value,
         [&](const QString& v) {
             HostileValuesGrid grid("A", "1");
             return utils.getObjectsXmlForCreateObjAndLink(&grid, "ITEM", v, keys, values, "L", QVariant());
         }},
        {"getObjectsXmlForCreateObjAndLink: link type", HostileArgKind::Value,
         [&](const QString& v) {
             HostileValuesGrid grid("A", "1");
             return utils.getObjectsXmlForCreateObjAndLink(&grid, "ITEM", "ITEM", keys, values, v, QVariant());
         }},
        {"getObjectsXmlForCreateObjAndLink: link attribute names", HostileArgKind::Name,
         [&](const QString& v) {
             // Here a table of link attributes is passed, so their names are written as elements
             // and must be valid. With the Empty argument used in the rows above there would be no
             // such name to check.
             HostileValuesGrid grid("A", "1");
             return utils.getObjectsXmlForCreateObjAndLink(&grid, "ITEM", "ITEM", keys, values, "L", nameValue(v, "1"));
         }},
        {"getObjectsXmlForCreateObjAndLink: link attribute values", HostileArgKind::Value,
         [&](const QString& v) {
             HostileValuesGrid grid("A", "1");
             return utils.getObjectsXmlForCreateObjAndLink(&grid, "ITEM", "ITEM", keys, values, "L", nameValue("N", v));
         }},
        {"getObjectsXmlForCreateObjAndLinkByArray: values", HostileArgKind::Value,
         [&](const QString& v) {
             // The same data as in the grid cases, passed as an array, so that this way of reading
             // the attributes is covered as well.
             return utils.getObjectsXmlForCreateObjAndLinkByArray(nameValue("A", v), "ITEM", "ITEM", keys, values, "L",
                                                                  QVariant());
         }},
        {"getObjectsXmlForCreateObjAndLinkByArray: parent values", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateObjAndLinkByArray(nameValue("A", "1"), "ITEM", "ITEM", keys, one(v),
                                                                  "L", QVariant());
         }},
        {"getObjectsXmlForCreateObjAndChild: child id", HostileArgKind::Value,
         [&](const QString& v) {
             // One grid serves as both parent and child data. That works because HostileValuesGrid
             // has no method that changes it.
             HostileValuesGrid grid("A", "1");
             return utils.getObjectsXmlForCreateObjAndChild(&grid, &grid, "ITEM", v, "L", QVariant());
         }},
        {"getObjectsXmlForCreateObjAndChildByWizard: link type", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateObjAndChildByWizard(hostileValuesWizard("x"), "ITEM", "DOC", v,
                                                                    QVariant());
         }},
        {"getObjectsXmlForCreateObjAndChildByWizard: wizard values", HostileArgKind::Value,
         [&](const QString& v) {
             // The wizard holds the text in both its ITEM and its DOC object, so each of the two
             // objects written from it is exercised.
             return utils.getObjectsXmlForCreateObjAndChildByWizard(hostileValuesWizard(v), "ITEM", "DOC", "L",
                                                                    QVariant());
         }},
        {"getObjectsXmlForCreateRefObjAndChildByWizard: reference values", HostileArgKind::Value,
         [&](const QString& v) {
             // No key names are passed with the reference values; ITEM has two keys in the
             // metadata loaded by SetUp, so two values are given. The text stands for the first
             // key here and for the second in the grid case further down.
             return utils.getObjectsXmlForCreateRefObjAndChildByWizard("ITEM", list({v, "A"}), hostileValuesWizard("x"),
                                                                       "DOC", "ITEM", "L", QVariant(), false);
         }},
        {"getObjectsXmlForCreateRefObjAndChildByWizard: link type", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateRefObjAndChildByWizard("ITEM", list({"P", "A"}), hostileValuesWizard("x"),
                                                                       "DOC", "ITEM", v, QVariant(), false);
         }},
        {"getObjectsXmlForCreateRefObjAndChild: reference values", HostileArgKind::Value,
         [&](const QString& v) {
             HostileValuesGrid grid("A", "1");
             return utils.getObjectsXmlForCreateRefObjAndChild("ITEM", list({"P", v}), &grid, &grid, "DOC", "ITEM", "L",
                                                               QVariant());
         }},
        {"getObjectsXmlForCreateLink: parent id", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateLink(v, "DOC", keys, values, keys, values, "L", QVariant());
         }},
        {"getObjectsXmlForCreateLink: child id", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateLink("ITEM", v, keys, values, keys, values, "L", QVariant());
         }},
        {"getObjectsXmlForCreateLink: child keys", HostileArgKind::Name,
         [&](const QString& v) {
             // The keys of the child become element names, so this row expects a refusal, while
             // the row for the child values expects the text back. The parent's keys and values
             // stay harmless in both.
             return utils.getObjectsXmlForCreateLink("ITEM", "DOC", keys, values, one(v), values, "L", QVariant());
         }},
        {"getObjectsXmlForCreateLink: child values", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateLink("ITEM", "DOC", keys, values, keys, one(v), "L", QVariant());
         }},
        {"getObjectsXmlForCreateLink: link type", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateLink("ITEM", "DOC", keys, values, keys, values, v, QVariant());
         }},
        {"getObjectsXmlForCreateMultiLink: parent object", HostileArgKind::Value,
         [&](const QString& v) {
             // This builder takes a parsed document instead of text. It is created inside the
             // lambda, so each call gets a new one and nothing changed in it can carry over.
             zyl::XmlDocument wizard;
             wizard.loadXML(hostileValuesWizard("x"));
             // The link type has to be "CHILD_LINKS", the ID of LINK1 in the wizard data. With
             // another name there would be no matching entry to build a link from, and the text
             // under test might not be written.
             return zyl::vbText(utils.getObjectsXmlForCreateMultiLink(QVariant::fromValue(wizard), v, "DOC", keys,
                                                                      values, keys, values, "CHILD_LINKS"));
         }},
        {"getObjectsXmlForCreateMultiLink: linked type", HostileArgKind::Value,
         [&](const QString& v) {
             zyl::XmlDocument wizard;
             wizard.loadXML(hostileValuesWizard("x"));
             return zyl::vbText(utils.getObjectsXmlForCreateMultiLink(QVariant::fromValue(wizard), "ITEM", v, keys,
                                                                      values, keys, values, "CHILD_LINKS"));
         }},
        {"getObjectsXmlForCreateMultiLink: reference values", HostileArgKind::Value,
         [&](const QString& v) {
             zyl::XmlDocument wizard;
             wizard.loadXML(hostileValuesWizard("x"));
             return zyl::vbText(utils.getObjectsXmlForCreateMultiLink(QVariant::fromValue(wizard), "ITEM", "DOC", keys,
                                                                      values, keys, one(v), "CHILD_LINKS"));
         }},

        // Parameter fragments.
        {"GetParamsXmlForPartlistRequest: mode", HostileArgKind::Value,
         [&](const QString& v) { return utils.GetParamsXmlForPartlistRequest(v, "01/01/2024", "LATEST"); }, true},
        {"GetParamsXmlForPartlistRequest: date", HostileArgKind::Value,
         [&](const QString& v) { return utils.GetParamsXmlForPartlistRequest("WIP", v, "LATEST"); }},
        {"GetParamsXmlForPartlistRequest: revision option", HostileArgKind::Value,
         [&](const QString& v) { return utils.GetParamsXmlForPartlistRequest("WIP", "01/01/2024", v); }},
        {"getParamsXmlForQueryTreeRequest: mode", HostileArgKind::Value,
         [&](const QString& v) { return utils.getParamsXmlForQueryTreeRequest(v, "d", 1, "Y", "N"); }, true},
        {"getParamsXmlForQueryTreeRequest: date", HostileArgKind::Value,
         [&](const QString& v) { return utils.getParamsXmlForQueryTreeRequest("WIP", v, 1, "Y", "N"); }},
        {"getParamsXmlForQueryTreeRequest: check last level", HostileArgKind::Value,
         [&](const QString& v) { return utils.getParamsXmlForQueryTreeRequest("WIP", "d", 1, v, "N"); }},
        {"getParamsXmlForQueryTreeRequest: is root", HostileArgKind::Value,
         [&](const QString& v) { return utils.getParamsXmlForQueryTreeRequest("WIP", "d", 1, "Y", v); }},
        {"GetParamsXMLForDeleteObjRequest", HostileArgKind::Value,
         [&](const QString& v) { return utils.GetParamsXMLForDeleteObjRequest(v); }},
        {"GetParamsXMLForMultiMethodRequest", HostileArgKind::Value,
         [&](const QString& v) { return utils.GetParamsXMLForMultiMethodRequest(v); }},
        {"getCategoryMethodRequest: category method", HostileArgKind::Value,
         [&](const QString& v) { return utils.getCategoryMethodRequest(tpl, v, list({"P-1"})); }},
        {"getCategoryMethodRequest: identification", HostileArgKind::Value,
         [&](const QString& v) { return utils.getCategoryMethodRequest(tpl, "M", list({v, "A"})); }},
        {"strXMLEncode", HostileArgKind::Value,
         [&](const QString& v) {
             // strXMLEncode returns bare text, so the row supplies the element around it.
             QVariant text = v;
             return QStringLiteral("<V>") + utils.strXMLEncode(text) + QStringLiteral("</V>");
         }},

        // Engineering orders and workflow steps.
        {"getCompleteEORequest: EO", HostileArgKind::Value,
         [&](const QString& v) { return utils.getCompleteEORequest(v, "R-1", "done", params) + params; }},
        {"getCompleteEORequest: route", HostileArgKind::Value,
         [&](const QString& v) { return utils.getCompleteEORequest("EO-1", v, "done", params) + params; }},
        {"getCompleteEORequest: description", HostileArgKind::Value,
         [&](const QString& v) { return utils.getCompleteEORequest("EO-1", "R-1", v, params) + params; }},
        {"getEORequestWithDates: old date", HostileArgKind::Value,
         [&](const QString& v) { return utils.getEORequestWithDates("EO-1", "R-1", v, "d", params) + params; }},
        {"getEORequestWithDates: new date", HostileArgKind::Value,
         [&](const QString& v) { return utils.getEORequestWithDates("EO-1", "R-1", "d", v, params) + params; }},
        {"getCompleteUserTaskRequest: step", HostileArgKind::Value,
         [&](const QString& v) { return utils.getCompleteUserTaskRequest("EO-1", "R-1", v); }},
        {"getEOStepKeysXml: EO", HostileArgKind::Value,
         [&](const QString& v) { return utils.getEOStepKeysXml(eoMembers("EO", v, "R-1", "S-1")); }},
        {"getEOStepKeysXml: step", HostileArgKind::Value,
         [&](const QString& v) { return utils.getEOStepKeysXml(eoMembers("EO_ROUTE_USER_STEP", "E", "R-1", v)); }},
        {"getObjectsXmlForCreateEOAndLink: object type", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateEOAndLink(v, twoKeys, list({"P-1", "A"}), nameValue("EO.NAME", "n"));
         }},
        {"getObjectsXmlForCreateEOAndLink: key names", HostileArgKind::Name,
         [&](const QString& v) {
             // The text takes the place of the first key name and "B" fills the second, which
             // keeps the number of names equal to the two values.
             return utils.getObjectsXmlForCreateEOAndLink("ITEM", list({v, "B"}), list({"P-1", "A"}),
                                                          nameValue("EO.NAME", "n"));
         }},
        {"getObjectsXmlForCreateEOAndLink: EO attributes", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForCreateEOAndLink("ITEM", twoKeys, list({"P-1", "A"}), nameValue("EO.NAME", v));
         }},
        {"getObjectsXmlForEOAndObject: object type", HostileArgKind::Value,
         [&](const QString& v) { return utils.getObjectsXmlForEOAndObject(eoAndObject(twoKeys, list({"P", "A"}), v, "E")); }},
        {"getObjectsXmlForEOAndObject: key values", HostileArgKind::Value,
         [&](const QString& v) {
             // The text is the second value here, so the check does not stop at the first key.
             return utils.getObjectsXmlForEOAndObject(eoAndObject(twoKeys, list({"P", v}), "ITEM", "E"));
         }},
        {"getObjectsXmlForEOAndObject: EO", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getObjectsXmlForEOAndObject(eoAndObject(twoKeys, list({"P", "A"}), "ITEM", v));
         }},
        {"getSelkoEoDetachObjectRequest: object type", HostileArgKind::Value,
         [&](const QString& v) { return utils.getSelkoEoDetachObjectRequest(v, "E", "R", twoKeys, list({"P", "A"})); }},
        {"getSelkoEoDetachObjectRequest: route", HostileArgKind::Value,
         [&](const QString& v) { return utils.getSelkoEoDetachObjectRequest("ITEM", "E", v, twoKeys, list({"P", "A"})); }},
        {"getStepsAttachObjectRequest: object type", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getStepsAttachObjectRequest(steps(list({"", "S-1"}), twoKeys, list({"P", "A"}), v, "E"));
         }},
        {"getStepsAttachObjectRequest: step ids", HostileArgKind::Value,
         [&](const QString& v) {
             // The step id under test is in entry 1, after the empty entry 0, the same layout as
             // in the row above.
             return utils.getStepsAttachObjectRequest(steps(list({"", v}), twoKeys, list({"P", "A"}), "ITEM", "E"));
         }},
        {"getStepsDetachObjectRequest: EO", HostileArgKind::Value,
         [&](const QString& v) {
             // The values are a collection of arrays here, one array for each object, where the
             // attach rows pass a single array. It has one entry because one object is detached.
             zyl::Collection perObject;
             perObject.Add(list({"P", "A"}));
             return utils.getStepsDetachObjectRequest(
                 steps(list({"", "S-1"}), twoKeys, zyl::vbCollection(perObject), "ITEM", v), 1);
         }},
        {"getQueryAllUserStepsRequest", HostileArgKind::Value,
         [&](const QString& v) { return utils.getQueryAllUserStepsRequest(v); }},
        {"getReplaceUserRequest: field names", HostileArgKind::Name,
         [&](const QString& v) { return utils.getReplaceUserRequest(table({{v}, {"1"}})); }},
        {"getReplaceUserRequest: values", HostileArgKind::Value,
         [&](const QString& v) { return utils.getReplaceUserRequest(table({{"EO_USER_TASK.TASK_ID"}, {v}})); }},
        {"getReplaceUserParams: from", HostileArgKind::Value,
         [&](const QString& v) { return utils.getReplaceUserParams(v, "ben"); }},
        {"getReplaceUserParams: to", HostileArgKind::Value,
         [&](const QString& v) { return utils.getReplaceUserParams("anna", v); }},

        // Template associations, routes and escalation events.
        {"getCreateTemplateAssociationXml: object type", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getCreateTemplateAssociationXml(association(attrRows("A", "1"), v, "E", "R", "ITEM", "1"));
         }},
        {"getCreateTemplateAssociationXml: DB object type", HostileArgKind::Value,
         [&](const QString& v) {
             // The flag after this lambda says that the type is written in upper case, so the loop
             // searches for the upper-cased text.
             return utils.getCreateTemplateAssociationXml(association(attrRows("A", "1"), "T", "E", "R", v, "1"));
         },
         true},
        {"getCreateTemplateAssociationXml: attribute names", HostileArgKind::Name,
         [&](const QString& v) {
             return utils.getCreateTemplateAssociationXml(association(attrRows(v, "1"), "T", "E", "R", "ITEM", "1"));
         }},
        {"getUpdateTemplateAssociationXml: association id", HostileArgKind::Value,
         [&](const QString& v) {
             // The association id is what this row varies; the create rows above pass "1" for it.
             return utils.getUpdateTemplateAssociationXml(association(attrRows("A", "1"), "T", "E", "R", "ITEM", v));
         }},
        {"getQueryMappingCondition: object type", HostileArgKind::Value,
         [&](const QString& v) { return utils.getQueryMappingCondition(v, "1"); }},
        {"getQueryTemplateRoutesXml: EO type", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getQueryTemplateRoutesXml(hostileValuesMembers({{"OBJECT_TYPE", "T"}, {"EO_TYPE", v}}));
         }},
        {"getQueryRoutesXml: fields", HostileArgKind::Name,
         [&](const QString& v) { return utils.getQueryRoutesXml(hostileValuesMembers({{"FIELDS", fieldTable({v})}})); }},
        {"getEOEscalationSubscribeXml: message", HostileArgKind::Value,
         [&](const QString& v) {
             return utils.getEOEscalationSubscribeXml(
                 hostileValuesMembers({{"EO_ID", "E"}, {"ROUTE_ID", "R"}, {"MESSAGES", messages("anna", "OWNER", v)}}));
         }},
        {"getSetEscalationEventsMethodXml: message", HostileArgKind::Value,
         [&](const QString& v) {
             // The text stands in the USER column here, whereas the subscribe row above puts it in
             // the MESSAGE column, so between them the two rows cover different columns of the
             // same table.
             return utils.getSetEscalationEventsMethodXml(
                 hostileValuesMembers({{"MESSAGES", messages(v, "OWNER", "m")}, {"OBJECT_TYPE", "EO"}}));
         }},

        // Request bodies carried as text.
        {"getSetLinksRequestParams: object id", HostileArgKind::Value,
         [&](const QString& v) {
             // The result is delivered through params, not as a return value, so the row returns a
             // copy of it. The empty collection means that there are no link attributes. In this
             // group a body may be carried as text, which is why the search also parses text
             // content.
             utils.getSetLinksRequestParams(v, one("A"), one("1"), "L", zyl::Collection(), params);
             return params;
         }},
        {"getSetLinksRequestParams: attribute ids", HostileArgKind::Value,
         [&](const QString& v) {
             utils.getSetLinksRequestParams("ITEM", one(v), one("1"), "L", zyl::Collection(), params);
             return params;
         }},
        {"getSetLinksRequestParams: attribute values", HostileArgKind::Value,
         [&](const QString& v) {
             utils.getSetLinksRequestParams("ITEM", one("A"), one(v), "L", zyl::Collection(), params);
             return params;
         }},
        {"getSetLinksRequestParams: link id", HostileArgKind::Value,
         [&](const QString& v) {
             // The link id is tested together with one table of link attributes. The rows above
             // pass an empty collection and have no link attributes to write.
             utils.getSetLinksRequestParams("ITEM", one("A"), one("1"), v, linkAttrs("N", "1"), params);
             return params;
         }},
        {"getSetLinksRequestParams: link attribute ids", HostileArgKind::Value,
         [&](const QString& v) {
             // The id of a link attribute is a Value here, while in the create-link cases the name
             // of a link attribute becomes an element and is a Name.
             utils.getSetLinksRequestParams("ITEM", one("A"), one("1"), "L", linkAttrs(v, "1"), params);
             return params;
         }},
        {"getSetLinksRequestParams: link attribute values", HostileArgKind::Value,
         [&](const QString& v) {
             utils.getSetLinksRequestParams("ITEM", one("A"), one("1"), "L", linkAttrs("N", v), params);
             return params;
         }},
        {"getInCategoryParamsXML: identifier", HostileArgKind::Value,
         [&](const QString& v) { return utils.getInCategoryParamsXML(v, one("A"), one("1"), "IN_CATEGORY"); }},
        {"getInCategoryParamsXML: attribute ids", HostileArgKind::Value,
         [&](const QString& v) { return utils.getInCategoryParamsXML("C", one(v), one("1"), "IN_CATEGORY"); }},
        {"getInCategoryParamsXML: element name", HostileArgKind::Name,
         [&](const QString& v) { return utils.getInCategoryParamsXML("C", one("A"), one("1"), v); }},
        {"getLoadCatInstancesParamsXml: attribute values", HostileArgKind::Value,
         [&](const QString& v) {
             // The last argument is a further body. The next row passes the raw text there and
             // expects it back unchanged, which requires it to be escaped and carried as text:
             // spliced in as markup, its unclosed tag would break the document.
             return utils.getLoadCatInstancesParamsXml("C", one("A"), one(v), "IN_CATEGORY", "<MORE/>");
         }},
        {"getLoadCatInstancesParamsXml: further body", HostileArgKind::Value,
         [&](const QString& v) { return utils.getLoadCatInstancesParamsXml("C", one("A"), one("1"), "IN_CATEGORY", v); }},

        // The request builder: fragments made elsewhere, and the method's name.
        {"request: setparams", HostileArgKind::Value,
         [&](const QString& v) {
             // The fragment is made by the test, not by utils, so this covers what the wrapper
             // does with XML from elsewhere. The text must survive the setter and the request
             // built afterwards.
             return requestWith([&](clsRequestWrapper& r) { return r.setparams(paramsFragment(v)); });
         }},
        {"request: setobjects", HostileArgKind::Value,
         [&](const QString& v) {
             return requestWith([&](clsRequestWrapper& r) {
                 // Just the value is escaped, not the tags around it. Escaping the whole fragment
                 // would turn the objects into plain text.
                 return r.setobjects(QStringLiteral("<OBJECTS><IN_OBJECT ID=\"") + hostileValuesMarkup(v) +
                                     QStringLiteral("\"/></OBJECTS>"));
             });
         }},
        {"request: setuserparams", HostileArgKind::Value,
         [&](const QString& v) {
             return requestWith([&](clsRequestWrapper& r) {
                 return r.setuserparams(QStringLiteral("<ConnectInfo><SITE>") + hostileValuesMarkup(v) +
                                        QStringLiteral("</SITE></ConnectInfo>"));
             });
         }},
        {"request: buildrequest", HostileArgKind::Value,
         [&](const QString& v) -> std::optional<QString> { return clsRequestWrapper().buildrequest(v); }},
    };

    for (const Case& c : cases) {
        // Adds the row's name to each failure reported within this pass, which is how a failed
        // check is traced back to a builder and argument.
        SCOPED_TRACE(c.name);
        // Quotes and markup: a name is refused, a value written and read back unchanged.
        try {
            const std::optional<QString> written = c.build(kHostileQuotesAndMarkup);
            // This is an assertion because the optional is read below. If it fails, it ends the
            // whole test, so the rows after it are not run.
            ASSERT_TRUE(written.has_value()) << "refused";
            // Reaching this line means that no error was raised, so for a Name row the check fails
            // and prints what was written.
            EXPECT_NE(c.kind, HostileArgKind::Name) << "a name that is no XML name was written: " << written->toStdString();
            zyl::XmlDocument doc;
            // A builder may write several elements side by side, so they are put under one root
            // before parsing. A parse failure also ends the test, since there would be no document
            // to search.
            ASSERT_TRUE(doc.loadXML(QStringLiteral("<R>") + *written + QStringLiteral("</R>")))
                << doc.parseError().toStdString() << "\n" << written->toStdString();
            EXPECT_TRUE(hostileValuesHeld(doc, c.upperCased ? kHostileQuotesAndMarkup.toUpper() : kHostileQuotesAndMarkup))
                << written->toStdString();
        } catch (const zyl::VbError& e) {
            // Arriving here is right for a Name row. A Value row whose builder raises an error
            // fails at this line, because quotes and markup can be escaped and must not be
            // refused.
            EXPECT_EQ(c.kind, HostileArgKind::Name) << e.description().toStdString();
            EXPECT_EQ(e.number(), zyl::err::XmlFailure);
            // The test is for containment because each builder on the way adds its own prefix to
            // the message. The text appears in it as given, with its inner quotes unescaped.
            EXPECT_TRUE(e.description().contains(QStringLiteral("\"R&D <b>\"x\" 'y'\" is not a valid element name")))
                << e.description().toStdString();
        }
        // A control character: refused, by an error naming it or by the builder's False.
        try {
            // The second run has its own try block, so an error from the first run, which is
            // normal for a Name row, does not skip it.
            const std::optional<QString> written = c.build(kHostileControl);
            // The message after the check is evaluated just when the check fails, that is, when a
            // value is present. An empty optional is therefore not read here.
            EXPECT_FALSE(written.has_value()) << "written: " << written->toStdString();
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), zyl::err::XmlFailure);
            // For a value, the message shows the character as its code in brackets, so "a", U+0001
            // and "b" end in [U+0001]b and a quote. The leading letter is left out of the
            // comparison.
            const QString expected = c.kind == HostileArgKind::Name ? QStringLiteral("is not a valid element name")
                                                          : QStringLiteral("[U+0001]b\" cannot be written into XML");
            // Case is ignored because builders that upper-case their argument report the text with
            // a capital B.
            EXPECT_TRUE(e.description().contains(expected, Qt::CaseInsensitive)) << e.description().toStdString();
        }
    }
}

}  // namespace

#include "clsUtilsHostileValuesTest.moc"
