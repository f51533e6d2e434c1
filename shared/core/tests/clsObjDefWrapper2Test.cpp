// The object-definition wrapper: forwarding by name, copies versus written-back
// parameters, conversions, the retired member.

#include "clsObjDefWrapper2.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "zylmetadata2.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A metadata component that writes into every argument it receives by reference
// and records what it was asked.
class WritingMetaData : public QObject {
    Q_OBJECT
public:
    // Static because the wrapper gets its component from the registered factory and the test never
    // holds that object; the records have to be reachable without it.
    static inline QStringList calls;
    // Starts as true, so that the first check for false can pass only if a call really delivered
    // false.
    static inline bool selkoTableSeen = true;

    // Overwrites both arguments on purpose: a wrapper that passed the caller's own strings on
    // would be found out by the "changed" in them.
    Q_INVOKABLE QString getLinkLabel(QString& strObject, QString& strLink) {
        calls << QStringLiteral("getLinkLabel");
        strObject = strLink = QStringLiteral("changed");
        return QStringLiteral("Structure");
    }
    Q_INVOKABLE void getLinkTableBetween2Obj(QString& strObject, QString& strLinkedobject, QString& strPSType,
                                             QString& strLinkedTable, QString& strLinkedType1, QString& strLinkedType2) {
        // The incoming types are recorded before they are overwritten below; two empty ones leave
        // just "getLinkTableBetween2Obj:|".
        calls << QStringLiteral("getLinkTableBetween2Obj:") + strLinkedType1 + QLatin1Char('|') + strLinkedType2;
        // The first three arguments are inputs whose changes must not reach the caller; the three
        // set after them are results that must.
        strObject = strLinkedobject = strPSType = QStringLiteral("changed");
        strLinkedTable = QStringLiteral("L_CHILD_LINKS");
        strLinkedType1 = QStringLiteral("CHILD_LINKS");
        strLinkedType2 = QStringLiteral("PARENT_LINKS");
    }
    Q_INVOKABLE QString GetDataOfAttributes(QVariant& strObject, QString& strRetval) {
        strObject = QStringLiteral("changed");
        strRetval = QStringLiteral("OK");
        return QStringLiteral("<ATTRS></ATTRS>");
    }
    Q_INVOKABLE QString GetSelkoField(QString& strTable, QString& strField, bool& bSelkoTable) {
        // Has to be read before the parameter is set to true further down, or the record would
        // show the component's value and not the caller's.
        selkoTableSeen = bSelkoTable;
        strTable = strField = QStringLiteral("changed");
        bSelkoTable = true;
        return QStringLiteral("ITEM.ITEM_KEY");
    }
    Q_INVOKABLE QString getCategoryAtrrs(QString& strCategory) {
        strCategory = QStringLiteral("changed");
        return QStringLiteral("<CATEGORY></CATEGORY>");
    }
    // Answers of the wrong kind.
    Q_INVOKABLE QVariant getLinkAttrs(const QString&, const QString&) { return QStringLiteral("no collection"); }
    // Text that is neither a number nor True or False, so the wrapper's conversion to Boolean has
    // to fail.
    Q_INVOKABLE QVariant IsPdmObject(const QString&) { return QStringLiteral("maybe"); }
    Q_INVOKABLE QVariant getUdTypeDesc(const QString&) { return zyl::vbNull(); }
    Q_INVOKABLE void Load() { zyl::vbRaise(zyl::err::UserError, QStringLiteral("Unable to read the object definitions")); }
};

// Puts WritingMetaData in place of the real component under the identifier the wrapper asks for,
// so a wrapper must be created after SetUp to get it. The call list outlives a test and is emptied
// first. TearDown registers the real component again, which also repairs the registry after the
// test that removes the entry.
class clsObjDefWrapper2Test : public ::testing::Test {
protected:
    void SetUp() override {
        WritingMetaData::calls.clear();
        zyl::registerComponent(QStringLiteral("zylmetadata2.IMetaData"),
                               [] { return std::make_shared<WritingMetaData>(); });
    }
    void TearDown() override { registerZylMetadata2Component(); }
};

// Runs the call and checks both number and description of the VbError it must raise. A call that
// returns normally is reported as a failure; other exception types pass through to the test
// framework.
void expectError(const std::function<void()>& call, qint32 number, const QString& description) {
    try {
        call();
        ADD_FAILURE() << "no error; expected " << number;
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), number) << e.description().toStdString();
        EXPECT_EQ(e.description(), description);
    }
}

TEST_F(clsObjDefWrapper2Test, ArgumentsByValueStayTheCallersOwn) {
    clsObjDefWrapper2 wrapper;
    QString object = QStringLiteral("ITEM");
    QString link = QStringLiteral("CHILD_LINKS");
    EXPECT_EQ(wrapper.getLinkLabel(object, link), "Structure");
    EXPECT_EQ(object, "ITEM");
    EXPECT_EQ(link, "CHILD_LINKS");

    QString category = QStringLiteral("FASTENER");
    EXPECT_EQ(wrapper.getCategoryAtrrs(category), "<CATEGORY></CATEGORY>");
    EXPECT_EQ(category, "FASTENER");

    // bSelkoTable reaches the component as a Boolean, False when left out.
    EXPECT_EQ(wrapper.GetSelkoField(object, link), "ITEM.ITEM_KEY");
    // The component has set its parameter to true by now, but the record holds what arrived: false
    // for the argument left out.
    EXPECT_FALSE(WritingMetaData::selkoTableSeen);
    EXPECT_EQ(wrapper.GetSelkoField(object, link, true), "ITEM.ITEM_KEY");
    EXPECT_TRUE(WritingMetaData::selkoTableSeen);
}

TEST_F(clsObjDefWrapper2Test, WrittenBackParametersReachTheCaller) {
    clsObjDefWrapper2 wrapper;
    const QString object = QStringLiteral("ITEM");
    QString table, type1, type2;
    // The same constant serves as both objects; table and types start empty and are filled through
    // the wrapper.
    wrapper.getLinkTableBetween2Obj(object, object, QStringLiteral("CHILD_LINKS"), table, type1, type2);
    EXPECT_EQ(table, "L_CHILD_LINKS");
    EXPECT_EQ(type1, "CHILD_LINKS");
    EXPECT_EQ(type2, "PARENT_LINKS");
    EXPECT_EQ(object, "ITEM");

    // Without the optional ones all six still reach the component ("" for those left out).
    QString onlyTable = QStringLiteral("before");
    wrapper.getLinkTableBetween2Obj(object, object, QStringLiteral("CHILD_LINKS"), onlyTable);
    EXPECT_EQ(onlyTable, "L_CHILD_LINKS");
    // Nothing after the colon but the separator: both omitted types arrived as empty text.
    EXPECT_EQ(WritingMetaData::calls.last(), "getLinkTableBetween2Obj:|");

    // By name, as other deliverables call it: the caller's list receives the writes.
    QVariantList args{QStringLiteral("ITEM"), QStringLiteral("ITEM"), QStringLiteral("CHILD_LINKS"), QString()};
    // The lower-case name shows that members are found without regard to case. The list has four
    // entries, so the two types are omitted here too. Only entry 3, the table, is written back;
    // entry 0 is still "ITEM" although the component set its own parameter to "changed".
    zyl::CallByName(&wrapper, QStringLiteral("getlinktablebetween2obj"), args);
    EXPECT_EQ(args.at(3), QVariant(QStringLiteral("L_CHILD_LINKS")));
    EXPECT_EQ(args.at(0), QVariant(QStringLiteral("ITEM")));

    QString retval;
    const QVariant objects = QStringLiteral("ITEM");
    EXPECT_EQ(wrapper.GetDataOfAttributes(objects, retval), "<ATTRS></ATTRS>");
    EXPECT_EQ(retval, "OK");
    EXPECT_EQ(objects, QVariant(QStringLiteral("ITEM")));
}

// The member answers by itself with an invalid variant, both directly and by name. WritingMetaData
// has no member of this name, so a forwarded call would end in an error. The second pass of the
// loop makes sure that no box is merely delayed or shown once.
TEST_F(clsObjDefWrapper2Test, RetiredDefaultValuesAskNothingAndShowNothing) {
    zyltest::ScriptedDialogsScope dialogs;
    clsObjDefWrapper2 wrapper;
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(wrapper.GetObjectDefaultValues(QStringLiteral("ITEM")).isValid());
    EXPECT_FALSE(zyl::CallByName(&wrapper, QStringLiteral("GetObjectDefaultValues"), {QStringLiteral("ITEM")}).isValid());
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    EXPECT_TRUE(WritingMetaData::calls.isEmpty());
}

TEST_F(clsObjDefWrapper2Test, ComponentErrorsAndBadAnswersReachTheCaller) {
    clsObjDefWrapper2 wrapper;
    // The component answers with plain text where the wrapper has to return a Collection, so the
    // conversion raises the error, not the component.
    expectError([&] { wrapper.getLinkAttrs("ITEM", "CHILD_LINKS"); }, zyl::err::TypeMismatch, "Type mismatch");
    expectError([&] { wrapper.IsPdmObject("ITEM"); }, zyl::err::TypeMismatch, "Type mismatch");
    expectError([&] { wrapper.getUdTypeDesc("T"); }, zyl::err::InvalidUseOfNull, "Invalid use of Null");
    // This error comes from the component itself and must arrive with its number and text
    // unaltered.
    expectError([&] { wrapper.Load(); }, zyl::err::UserError, "Unable to read the object definitions");
    try {
        // WritingMetaData does not define this member. Only the number is checked, hence the
        // separate try block in place of expectError.
        wrapper.getCategories();
        ADD_FAILURE() << "a member the component lacks";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::MemberNotSupported);
    }
}

TEST_F(clsObjDefWrapper2Test, NoComponentNoWrapper) {
    zyl::unregisterComponent(QStringLiteral("zylmetadata2.IMetaData"));
    // The error comes from the constructor: the wrapper creates its component at once and not on
    // the first call.
    expectError([] { clsObjDefWrapper2 wrapper; }, zyl::err::CannotCreateObject, "ActiveX component can't create object");
}

// Runs without the fixture and therefore registers the real component itself. The definitions come
// from a small file in a temporary folder that goes away with the test, and the wrapper must load
// them before any question can be answered.
TEST(clsObjDefWrapper2RealComponentTest, ForwardsToTheMetadataComponent) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objdef.xml"));
    zyltest::writeFile(path, R"(<OBJECT_DEFINITIONS VERSION="9">
  <OBJECT ID="ITEM">
    <ATTRS>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/>
    </ATTRS>
    <LINKS>
      <LINK ID="CHILD_LINKS" KIND="CHILD_LINKS" OBJECT="ITEM">
        <ATTRS><ATTR ID="CHILD_LINKS.FIND_NO" TYPE="INTEGER"/><ATTR ID="CHILD_LINKS.QUANTITY" TYPE="NUMBER"/></ATTRS>
      </LINK>
    </LINKS>
  </OBJECT>
</OBJECT_DEFINITIONS>)");
    registerZylMetadata2Component();
    clsObjDefWrapper2 wrapper;
    // An assertion that ends the test, because each check below depends on the loaded definitions.
    ASSERT_TRUE(wrapper.LoadMetaData(path));
    EXPECT_EQ(wrapper.Version(), "9");
    EXPECT_EQ(zyl::GetProperty(&wrapper, QStringLiteral("Version")), QVariant(QStringLiteral("9")));
    // The expected order agrees with the KEY numbers in the XML: ITEM_KEY is 1 and REVISION is 2.
    EXPECT_EQ(zyl::toArray(wrapper.getObjectKeys("ITEM")).toStringList(), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(wrapper.getLinkBetween2Obj("ITEM", "ITEM", "CHILD_LINKS"), QVariant(QStringLiteral("CHILD_LINKS")));
    const zyl::Collection attrs = wrapper.getLinkAttrs("ITEM", "CHILD_LINKS");
    ASSERT_EQ(attrs.Count(), 2);
    // Collections count from 1, so item(2) is the second ATTR of the link, QUANTITY. Each entry is
    // an array counted from 0 whose first element is the attribute's ID.
    EXPECT_EQ(zyl::toArray(attrs.item(2)).at(0), QVariant(QStringLiteral("CHILD_LINKS.QUANTITY")));
    EXPECT_TRUE(wrapper.LinkAttrExist("ITEM", QStringLiteral("CHILD_LINKS"), "CHILD_LINKS.FIND_NO"));
    EXPECT_TRUE(wrapper.IsPdmObject("ITEM"));
    EXPECT_EQ(wrapper.getObjectAttrType("ITEM", "ITEM.ITEM_KEY"), "STRING");
    QString table, type1, type2;
    wrapper.getLinkTableBetween2Obj("ITEM", "ITEM", "CHILD_LINKS", table, type1, type2);
    // The XML names only CHILD_LINKS. The table name with its L_ prefix and the opposite type
    // PARENT_LINKS are supplied by the component.
    EXPECT_EQ(table + "|" + type1 + "|" + type2, "L_CHILD_LINKS|CHILD_LINKS|PARENT_LINKS");
}

}  // namespace

#include "clsObjDefWrapper2Test.moc"
