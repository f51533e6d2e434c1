// The workspace customiser on a space document: what OK writes for each tab, the dialog on a
// copy of the caller's document, and Cancel changing nothing.

#include "CustomizeWS.h"

#include "TestSupport.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

using zylcust::CustomizeWS;

const char* const kCustSpace =
    "<SPACE><LAYOUT>SpaceLayout1</LAYOUT><COMPONENTS>"
    "<PROPERTYPANEL><VISIBLE>1</VISIBLE><TABS>"
    "<ATTRIBUTE><ORDER>1</ORDER><VISIBLE>True</VISIBLE><GRID_ROWS><ITEM.ITEM_NAME/><ITEM.UNIT/><ITEM.STATUS/></GRID_ROWS></ATTRIBUTE>"
    "<FILE><ORDER>0</ORDER><VISIBLE>True</VISIBLE><GRID_COLS><FILE.FILE_ID WIDTH=\"900\"/><FILE.FILE_NAME/></GRID_COLS></FILE>"
    "</TABS></PROPERTYPANEL><VIEWER><VISIBLE>1</VISIBLE></VIEWER><TRACEPANEL><VISIBLE>0</VISIBLE></TRACEPANEL>"
    "</COMPONENTS></SPACE>";

zyl::XmlDocument custDoc() {
    zyl::XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(QString::fromLatin1(kCustSpace)));
    return doc;
}

QString custText(const zyl::XmlDocument& doc, const char* xpath) {
    return doc.selectSingleNode(QString::fromLatin1(xpath)).text();
}

QStringList custChildren(const zyl::XmlDocument& doc, const char* xpath) {
    QStringList names;
    for (const zyl::XmlNode& n : doc.selectSingleNode(QString::fromLatin1(xpath)).elementChildren()) names << n.nodeName();
    return names;
}

class CustomizeWSTest : public ::testing::Test {
protected:
    zyltest::ScriptedDialogsScope m_dialogs;
};

}  // namespace

TEST_F(CustomizeWSTest, WhatEachTabWrites) {
    zyl::XmlDocument doc = custDoc();
    CustomizeWS::applyMain(doc, "SpaceLayout3", true, false, true);
    EXPECT_EQ(custText(doc, "/SPACE/LAYOUT"), "SpaceLayout3");
    EXPECT_EQ(custText(doc, "/SPACE/COMPONENTS/TRACEPANEL/VISIBLE"), "1");
    EXPECT_EQ(custText(doc, "/SPACE/COMPONENTS/VIEWER/VISIBLE"), "0");
    EXPECT_EQ(custText(doc, "/SPACE/COMPONENTS/PROPERTYPANEL/VISIBLE"), "1");

    // Fields: kept in the order given, the others removed; a grid tab's attributes stay. A row
    // left out comes back when it is chosen again.
    CustomizeWS::applyFields(doc, "ATTRIBUTE", {"ITEM.STATUS", "ITEM.ITEM_NAME"});
    EXPECT_EQ(custChildren(doc, "//ATTRIBUTE/GRID_ROWS"), (QStringList{"ITEM.STATUS", "ITEM.ITEM_NAME"}));
    CustomizeWS::applyFields(doc, "ATTRIBUTE", {"ITEM.UNIT", "ITEM.STATUS", "ITEM.ITEM_NAME"});
    EXPECT_EQ(custChildren(doc, "//ATTRIBUTE/GRID_ROWS"), (QStringList{"ITEM.UNIT", "ITEM.STATUS", "ITEM.ITEM_NAME"}));
    EXPECT_EQ(doc.selectSingleNode("//ATTRIBUTE/GRID_ROWS/ITEM.UNIT").getAttribute("WIDTH"), "");
    CustomizeWS::applyFields(doc, "FILE", {"FILE.FILE_NAME", "FILE.FILE_ID"});
    EXPECT_EQ(custChildren(doc, "//FILE/GRID_COLS"), (QStringList{"FILE.FILE_NAME", "FILE.FILE_ID"}));
    EXPECT_EQ(doc.selectSingleNode("//FILE/GRID_COLS/FILE.FILE_ID").getAttribute("WIDTH"), "900");
    const QString before = doc.xml();
    CustomizeWS::applyFields(doc, "NO_SUCH_TAB", {});
    EXPECT_EQ(doc.xml(), before);

    // Tabs: order and visibility as listed.
    EXPECT_EQ(CustomizeWS::tabNames(doc), (QStringList{"FILE", "ATTRIBUTE"}));
    CustomizeWS::applyTabs(doc, {"ATTRIBUTE", "FILE"}, {"ATTRIBUTE"});
    EXPECT_EQ(CustomizeWS::tabNames(doc), (QStringList{"ATTRIBUTE", "FILE"}));
    EXPECT_EQ(custText(doc, "//FILE/VISIBLE"), "False");
    EXPECT_EQ(custText(doc, "//ATTRIBUTE/VISIBLE"), "True");
}

TEST_F(CustomizeWSTest, TheDialogWorksOnACopyAndCancelChangesNothing) {
    zyl::XmlDocument mine = custDoc();
    const QString original = mine.xml();
    {
        CustomizeWS dialog;
        dialog.setXmlDomDoc(QVariant::fromValue(mine));
        zyltest::whenModalShown([](QDialog* d) {
            EXPECT_EQ(d->findChild<QTabWidget*>("tabCustomize")->currentWidget()->objectName(), "CUST_TAB_FIELDS");
            auto* list = d->findChild<QListWidget*>("lstFields");
            ASSERT_EQ(list->count(), 3);
            list->item(1)->setCheckState(Qt::Unchecked);  // ITEM.UNIT
            // A picture of the dialog as its user sees it, when asked for.
            if (!qEnvironmentVariable("ZYL_CUSTOMIZE_PNG").isEmpty())
                d->grab().save(qEnvironmentVariable("ZYL_CUSTOMIZE_PNG"));
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        dialog.Show("CUST_TAB_FIELDS", "ATTRIBUTE");
        EXPECT_TRUE(dialog.ChangeMade());
        const zyl::XmlDocument changed = dialog.XmlDomDoc().value<zyl::XmlDocument>();
        EXPECT_EQ(custChildren(changed, "//ATTRIBUTE/GRID_ROWS"), (QStringList{"ITEM.ITEM_NAME", "ITEM.STATUS"}));
        // Nothing else was written (the pane flags keep their texts).
        EXPECT_EQ(custText(changed, "/SPACE/COMPONENTS/VIEWER/VISIBLE"), "1");
        EXPECT_EQ(mine.xml(), original);
    }
    {
        CustomizeWS dialog;
        dialog.setXmlDomDoc(QVariant::fromValue(mine));
        zyltest::whenModalShown([](QDialog* d) {
            auto* layouts = d->findChild<QComboBox*>("cmbLayout");
            layouts->setCurrentIndex(layouts->findData("SpaceLayout4"));
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        dialog.Show("CUST_TAB_MAIN", "");
        EXPECT_FALSE(dialog.ChangeMade());
        EXPECT_EQ(mine.xml(), original);
    }
    {
        // OK without a change is no change.
        CustomizeWS dialog;
        dialog.setXmlDomDoc(QVariant::fromValue(mine));
        zyltest::whenModalShown([](QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        dialog.Show("CUST_TAB_TABS", "");
        EXPECT_FALSE(dialog.ChangeMade());
    }
    // Without a document there is nothing to customise.
    CustomizeWS none;
    EXPECT_THROW(none.Show("CUST_TAB_MAIN", ""), zyl::VbError);
}

// The attributes tab as shipped lists no rows: its fields are the object's attributes the UI
// definition lets the user choose among, ticked as the tab shows them; what the user leaves out
// makes the tab's row list. OK without a change writes nothing.
TEST_F(CustomizeWSTest, TheAttributesTabOffersTheObjectsAttributes) {
    const QString ui = QStringLiteral(
        "<UI_DEF><OBJ ID=\"ITEM\"><ATTRS>"
        "<ATTR ID=\"ITEM.ITEM_KEY\" UI_L=\"LBL_KEY\" UI_FLAGS=\"100000001111\"/>"
        "<ATTR ID=\"ITEM.ITEM_NAME\" UI_L=\"LBL_NAME\" UI_FLAGS=\"111110101111\"/>"
        "<ATTR ID=\"ITEM.ELEMENT_ID\" UI_L=\"LBL_ELEMENT\" UI_FLAGS=\"011111110111\"/>"
        "<ATTR ID=\"ITEM.CATEGORY_ID\" UI_L=\"LBL_CATEGORY\" UI_FLAGS=\"010000010101\"/>"
        "</ATTRS></OBJ></UI_DEF>");
    const char* const space = "<SPACE><COMPONENTS><PROPERTYPANEL><TABS>"
                              "<ATTRIBUTES><ORDER>0</ORDER><VISIBLE>True</VISIBLE><LABEL>LBL_ATTRIBUTES</LABEL><TYPE>ATTRIBUTE</TYPE></ATTRIBUTES>"
                              "</TABS></PROPERTYPANEL></COMPONENTS></SPACE>";
    const struct {
        const char* what;
        bool untickElement;
        QStringList rows;  // empty: no change
    } cases[] = {{"OK as offered", false, {}}, {"the element left out", true, {"ITEM.ITEM_NAME"}}};
    for (const auto& c : cases) {
        zyl::XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(QString::fromLatin1(space)));
        CustomizeWS dialog;
        dialog.setXmlDomDoc(QVariant::fromValue(doc));
        dialog.setProperty("UIxmlString", ui);
        dialog.setProperty("PdmObject", QStringLiteral("ITEM"));
        QStringList offered;
        zyltest::whenModalShown([&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("lstFields");
            ASSERT_TRUE(list);
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->data(Qt::UserRole).toString() + (list->item(i)->checkState() == Qt::Checked ? " +" : " -");
            if (c.untickElement) list->item(1)->setCheckState(Qt::Unchecked);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        dialog.Show("CUST_TAB_FIELDS", "ATTRIBUTES");
        // The key is not offered (the UI definition does not let the user choose it).
        EXPECT_EQ(offered, (QStringList{"ITEM.ITEM_NAME +", "ITEM.ELEMENT_ID +", "ITEM.CATEGORY_ID -"})) << c.what;
        EXPECT_EQ(dialog.ChangeMade(), !c.rows.isEmpty()) << c.what;
        if (c.rows.isEmpty()) continue;
        const zyl::XmlDocument changed = dialog.XmlDomDoc().value<zyl::XmlDocument>();
        EXPECT_EQ(custChildren(changed, "//ATTRIBUTES/GRID_ROWS"), c.rows) << c.what;
    }
}

TEST_F(CustomizeWSTest, TabsAndPanesWithoutOrderOrVisibilityAreShownWithTheDefaults) {
    // As the shipped templates write them: a tab with neither ORDER nor VISIBLE, a pane without
    // VISIBLE, no LAYOUT.
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML("<SPACE><COMPONENTS><PROPERTYPANEL><TABS>"
                            "<ATTRIBUTES><LABEL>LBL_ATTRIBUTES</LABEL></ATTRIBUTES><FILE><ORDER>0</ORDER></FILE>"
                            "</TABS></PROPERTYPANEL><VIEWER/></COMPONENTS></SPACE>"));
    EXPECT_EQ(CustomizeWS::tabNames(doc), (QStringList{"FILE", "ATTRIBUTES"}));
    CustomizeWS dialog;
    dialog.setXmlDomDoc(QVariant::fromValue(doc));
    QStringList tabs;
    QString layout;
    QStringList shown;
    bool viewer = true;
    zyltest::whenModalShown([&](QDialog* d) {
        auto* list = d->findChild<QListWidget*>("lstTabs");
        for (int i = 0; i < list->count(); ++i)
            tabs << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        layout = d->findChild<QComboBox*>("cmbLayout")->currentData().toString();
        viewer = d->findChild<QCheckBox*>("chkVIEWER")->isChecked();
        // The user reads the layout and the panes by captions, never their stored names.
        shown << d->findChild<QComboBox*>("cmbLayout")->currentText() << d->findChild<QCheckBox*>("chkTRACEPANEL")->text()
              << d->findChild<QCheckBox*>("chkVIEWER")->text() << d->findChild<QCheckBox*>("chkPROPERTYPANEL")->text();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_NO_THROW(dialog.Show("CUST_TAB_TABS", ""));
    EXPECT_EQ(tabs, (QStringList{"FILE+", "ATTRIBUTES+"}));
    EXPECT_EQ(layout, "SpaceLayout1");
    EXPECT_EQ(shown, (QStringList{"Tree on the left; viewer above the property pane on the right", "Trace pane", "Viewer", "Property pane"}));
    EXPECT_FALSE(viewer);
    EXPECT_FALSE(dialog.ChangeMade());
}

// A space document as the shipped templates write it (indented, tabs without VISIBLE, the tabs
// counted from 1, main columns with and without a label, a pane flag "1"): OK on any page the
// user left alone changes nothing, so the workspace is not marked changed. A tick taken away
// on the same page is still a change.
TEST_F(CustomizeWSTest, OkOnAPageLeftAloneIsNoChange) {
    const char* const space = "<SPACE>\n  <LAYOUT>SpaceLayout2</LAYOUT>\n  <COMPONENTS>\n    <MAIN>\n"
                              "      <GRID_COLS ID=\"MAIN\" BASE_OBJECT=\"ITEM\">\n"
                              "        <ITEM.ITEM_KEY WIDTH=\"2700\"/>\n        <ITEM.REVISION WIDTH=\"900\" LABEL=\"LBL_REV\"/>\n"
                              "        <ITEM.STATUS WIDTH=\"1400\" VISIBLE=\"False\"/>\n      </GRID_COLS>\n    </MAIN>\n"
                              "    <PROPERTYPANEL>\n      <VISIBLE>1</VISIBLE>\n      <TABS>\n"
                              "        <ATTRIBUTES>\n          <ORDER>1</ORDER><LABEL>LBL_ATTRIBUTES</LABEL><TYPE>ATTRIBUTE</TYPE>\n        </ATTRIBUTES>\n"
                              "        <FILE>\n          <ORDER>2</ORDER><GRID_COLS><FILE.FILE_ID WIDTH=\"900\"/>\n"
                              "            <FILE.FILE_NAME/></GRID_COLS>\n        </FILE>\n"
                              "      </TABS>\n    </PROPERTYPANEL>\n    <VIEWER><VISIBLE>0</VISIBLE></VIEWER>\n  </COMPONENTS>\n</SPACE>\n";
    const struct {
        const char* what;
        const char* page;
        const char* tab;
        const char* untick;  // the list whose second line the user unticks; none: OK alone
        bool changed;
    } cases[] = {
        {"layout and panes", "CUST_TAB_LAYOUT", "", nullptr, false},
        {"the main columns by Customize columns", "CUST_TAB_MAIN", "", nullptr, false},
        {"the main columns", "CUST_TAB_FIELDS", "", nullptr, false},
        {"a tab's columns", "CUST_TAB_FIELDS", "FILE", nullptr, false},
        {"the tabs", "CUST_TAB_TABS", "", nullptr, false},
        {"a main column hidden", "CUST_TAB_FIELDS", "", "lstFields", true},
        {"a tab hidden", "CUST_TAB_TABS", "", "lstTabs", true},
    };
    for (const auto& c : cases) {
        zyl::XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(QString::fromLatin1(space)));
        CustomizeWS dialog;
        dialog.setXmlDomDoc(QVariant::fromValue(doc));
        zyltest::whenModalShown([&](QDialog* d) {
            if (c.untick) {
                auto* list = d->findChild<QListWidget*>(QString::fromLatin1(c.untick));
                ASSERT_TRUE(list && list->count() > 1) << c.what;
                list->item(1)->setCheckState(Qt::Unchecked);
            }
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        dialog.Show(QString::fromLatin1(c.page), QString::fromLatin1(c.tab));
        EXPECT_EQ(dialog.ChangeMade(), c.changed) << c.what;
        if (!c.changed) {
            EXPECT_EQ(dialog.XmlDomDoc().value<zyl::XmlDocument>().xml(), doc.xml()) << c.what;
        }
    }
}

// Customize columns opens on the main pane's columns, each ticked as the grid shows it (a
// column the document lists as hidden is not ticked, one it does not list is offered unticked);
// a column ticked again shows. The layout page reads in words: no layout or pane by its stored
// name.
TEST_F(CustomizeWSTest, CustomizeColumnsShowsTheMainColumnsAsTheGridShowsThem) {
    const QString ui = QStringLiteral(
        "<UI_DEF><OBJ ID=\"ITEM\"><ATTRS>"
        "<ATTR ID=\"ITEM.ITEM_KEY\" UI_L=\"LBL_KEY\" UI_FLAGS=\"110000001111\"/>"
        "<ATTR ID=\"ITEM.STATUS\" UI_L=\"LBL_STATUS\" UI_FLAGS=\"010000011111\"/>"
        "<ATTR ID=\"ITEM.ORIGINATING_APP\" UI_L=\"LBL_APP\" UI_FLAGS=\"011111111111\"/>"
        "</ATTRS></OBJ></UI_DEF>");
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML("<SPACE><LAYOUT>SpaceLayout2</LAYOUT><COMPONENTS><MAIN>"
                            "<GRID_COLS ID=\"MAIN\" BASE_OBJECT=\"ITEM\"><ITEM.ITEM_KEY WIDTH=\"2700\"/>"
                            "<ITEM.STATUS WIDTH=\"1400\" VISIBLE=\"False\"/></GRID_COLS></MAIN>"
                            "<TRACEPANEL><VISIBLE>0</VISIBLE></TRACEPANEL></COMPONENTS></SPACE>"));
    CustomizeWS dialog;
    dialog.setXmlDomDoc(QVariant::fromValue(doc));
    dialog.setProperty("UIxmlString", ui);
    QString page;
    QStringList offered, layoutTexts;
    zyltest::whenModalShown([&](QDialog* d) {
        page = d->findChild<QTabWidget*>("tabCustomize")->currentWidget()->objectName();
        auto* list = d->findChild<QListWidget*>("lstFields");
        ASSERT_TRUE(list);
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->data(Qt::UserRole).toString() + (list->item(i)->checkState() == Qt::Checked ? " +" : " -");
        auto* layouts = d->findChild<QComboBox*>("cmbLayout");
        for (int i = 0; i < layouts->count(); ++i) layoutTexts << layouts->itemText(i);
        for (const char* pane : {"chkTRACEPANEL", "chkVIEWER", "chkPROPERTYPANEL"})
            layoutTexts << d->findChild<QCheckBox*>(QString::fromLatin1(pane))->text();
        list->item(1)->setCheckState(Qt::Checked);  // the status shown again
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    dialog.Show("CUST_TAB_MAIN", "");
    EXPECT_EQ(page, "CUST_TAB_FIELDS");
    EXPECT_EQ(offered, (QStringList{"ITEM.ITEM_KEY +", "ITEM.STATUS -", "ITEM.ORIGINATING_APP -"}));
    for (const QString& text : std::as_const(layoutTexts))
        EXPECT_FALSE(text.contains(QLatin1String("SpaceLayout")) || text == text.toUpper()) << text.toStdString();
    ASSERT_TRUE(dialog.ChangeMade());
    const zyl::XmlDocument changed = dialog.XmlDomDoc().value<zyl::XmlDocument>();
    EXPECT_EQ(custChildren(changed, "//MAIN/GRID_COLS"), (QStringList{"ITEM.ITEM_KEY", "ITEM.STATUS"}));
    EXPECT_EQ(changed.selectSingleNode("//MAIN/GRID_COLS/ITEM.STATUS").getAttribute("VISIBLE"), "");
    EXPECT_EQ(changed.selectSingleNode("//MAIN/GRID_COLS/ITEM.STATUS").getAttribute("WIDTH"), "1400");
}
