// The view-type component over a per-user folder tree of the test: the views file of the
// download folder, the user's list in the settings folder, the loaded view's UI definition,
// object types, criteria and folders, and the window describing a view.

#include "clsview.h"
#include "zylviewtype.h"

#include "modEnvironment.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <optional>

namespace {

// Each view stands for a case. ENG names no UI_DEF, so the default file applies, and its ITEM
// criteria hold entities that must come back decoded; its DOC has neither criteria nor folders.
// ALL has no LABEL and no OBJECT, NOFILE names a definition that SetUp does not write, and ESCAPE
// one that leads out of the folder.
const char* const kViewTestViews = R"(<VIEWS>
  <VIEW NAME="ENG" TYPE="SYSTEM" LABEL="Engineering">
    <DESCRIPTION>Items and documents under design</DESCRIPTION>
    <OBJECT TYPE="ITEM">
      <CRITERIA>ITEM.STATUS &lt;&gt; 'OBSOLETE' &amp; more</CRITERIA>
      <LINK_CRITERIA LINK="CHILD_LINKS">CHILD_LINKS.QUANTITY &gt; 0</LINK_CRITERIA>
      <FOLDER LINK_KEY="RELATED_DOC" OBJECT_TYPE="DOC" LABEL="Documents"/>
      <FOLDER LINK_KEY="ITEM_SUPPLIERS" OBJECT_TYPE="SUPPLIER" LABEL="Suppliers"/>
    </OBJECT>
    <OBJECT TYPE="DOC"/>
  </VIEW>
  <VIEW NAME="ALL" TYPE="SYSTEM" UI_DEF="ui_small.xml"/>
  <VIEW NAME="NOFILE" TYPE="USER" UI_DEF="missing.xml"/>
  <VIEW NAME="ESCAPE" TYPE="USER" UI_DEF="../secret.xml"/>
</VIEWS>)";

class ViewTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The scope is set before the two folder paths are asked for, so that they lie under the
        // test's own temporary tree.
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        m_download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        m_settings = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR"));
        zyltest::writeFile(m_download + "zylviews.xml", kViewTestViews);
        zyltest::writeFile(m_download + "ui_def.xml", "<UI_DEF><OBJ ID=\"ITEM\"/></UI_DEF>");
        zyltest::writeFile(m_download + "ui_small.xml", "<UI_DEF><OBJ ID=\"DOC\"/></UI_DEF>");
        zyltest::writeFile(m_dir.path() + "/secret.xml", "<SECRET/>");
    }
    void TearDown() override {
        // Display leaves its window open, so the window of one test would still be found by name
        // in the next. topLevelWidgets returns a list of its own, which deleting the widgets does
        // not change under the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmViewType")) delete w;
        m_appData.reset();
    }
    // Turns a table into lists that can be compared whole, going by the array's own bounds so that
    // its base does not matter. A value that is no array gives no rows, just as an empty table
    // would, which is why the tests ask IsEmpty separately.
    static QList<QStringList> rowsOf(const QVariant& table) {
        QList<QStringList> rows;
        if (!zyl::IsArray(table)) return rows;
        const zyl::VbArray a = zyl::toArray(table);
        for (int r = a.lbound(1); r <= a.ubound(1); ++r) {
            QStringList row;
            for (int c = a.lbound(2); c <= a.ubound(2); ++c) row << zyl::vbText(a.at(r, c));
            rows << row;
        }
        return rows;
    }

    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
    QString m_download, m_settings;
};

}  // namespace

TEST_F(ViewTypeTest, TheUsersListCarriesNamesAndLabelsAndIsTheTableOfUserViews) {
    clsview view;
    EXPECT_TRUE(zyl::IsEmpty(view.getuserviews())) << "no list before the first connection";
    view.updateUserViewsList();
    const QString list = QString::fromUtf8(zyltest::readFile(m_settings + "zylUserViews.xml"));
    EXPECT_TRUE(list.contains("NAME=\"ENG\"")) << list.toStdString();
    EXPECT_TRUE(list.contains("LABEL=\"Engineering\"")) << list.toStdString();
    // A view without a label shows its identifier.
    EXPECT_EQ(rowsOf(view.getuserviews()), (QList<QStringList>{{"ENG", "Engineering"}, {"ALL", "ALL"},
                                                                {"NOFILE", "NOFILE"}, {"ESCAPE", "ESCAPE"}}));
    // An empty user list is no table.
    zyltest::writeFile(m_download + "zylviews.xml", "<VIEWS/>");
    // The list is rebuilt rather than merged: of the four views listed before, an empty views file
    // leaves nothing.
    view.updateUserViewsList();
    EXPECT_TRUE(zyl::IsEmpty(view.getuserviews()));
}

TEST_F(ViewTypeTest, ViewsAreValidWhenTheFileHoldsThemWithAReadableDefinition) {
    clsview view;
    // These names are asked for without a Load, since isViewValid looks the name up itself. "eng"
    // beside ENG pins down that case counts.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"", true}, {"ENG", true}, {"ALL", true}, {"eng", false}, {"NONE", false},
        {"NOFILE", false},  // its UI definition is not in the download folder
        {"ESCAPE", false},  // a definition outside the download folder is never read
    };
    for (const auto& c : cases) EXPECT_EQ(view.isViewValid(c.name), c.valid) << c.name;
    // Names are compared as they are, quotes and all.
    zyltest::writeFile(m_download + "zylviews.xml",
                       "<VIEWS><VIEW NAME=\"it's &quot;x&quot;\"><OBJECT TYPE=\"DOC\"/></VIEW></VIEWS>");
    EXPECT_TRUE(view.isViewValid("it's \"x\""));
    EXPECT_TRUE(view.Load("it's \"x\""));
    EXPECT_FALSE(view.isObjectValid("ITEM"));
    // A views file that is no XML holds no view.
    zyltest::writeFile(m_download + "zylviews.xml", "<VIEWS><VIEW NAME=\"ENG\">");
    EXPECT_FALSE(view.isViewValid("ENG"));
    EXPECT_FALSE(view.Load("ENG"));
    // The failed Load also dropped the view loaded before: that one showed DOC alone and refused
    // ITEM above, and now ITEM is shown as it is without a view.
    EXPECT_TRUE(view.isObjectValid("ITEM"));
    // Without a views file only the empty name is valid.
    QFile::remove(m_download + "zylviews.xml");
    EXPECT_TRUE(view.isViewValid(""));
    EXPECT_FALSE(view.isViewValid("ENG"));
    EXPECT_FALSE(view.Load("ENG"));
    EXPECT_EQ(view.ViewID(), "");
}

TEST_F(ViewTypeTest, TheLoadedViewGivesItsDefinitionObjectTypesCriteriaAndFolders) {
    clsview view;
    ASSERT_TRUE(view.Load("ENG"));
    EXPECT_EQ(view.ViewID(), "ENG");
    EXPECT_EQ(view.getViewXml(), "<UI_DEF><OBJ ID=\"ITEM\"/></UI_DEF>");
    EXPECT_TRUE(view.isObjectValid("ITEM"));
    EXPECT_TRUE(view.isObjectValid("DOC"));
    EXPECT_FALSE(view.isObjectValid("FOLDER"));
    EXPECT_EQ(view.getObjectCriteria("ITEM"), "ITEM.STATUS <> 'OBSOLETE' & more");
    EXPECT_EQ(view.getObjectCriteria("DOC"), "");
    EXPECT_EQ(view.getLinkedObjectCriteria("ITEM", "CHILD_LINKS"), "CHILD_LINKS.QUANTITY > 0");
    EXPECT_EQ(view.getLinkedObjectCriteria("ITEM", "CHILD_LINKS", "AND"), " AND CHILD_LINKS.QUANTITY > 0");
    // ITEM has RELATED_DOC as the link key of a folder but no LINK_CRITERIA for it. The joiner is
    // then left out too; a lone "AND" appended to the object's criteria would break the
    // expression.
    EXPECT_EQ(view.getLinkedObjectCriteria("ITEM", "RELATED_DOC", "AND"), "");
    EXPECT_EQ(rowsOf(view.getFolders("ITEM")),
              (QList<QStringList>{{"RELATED_DOC", "DOC", "Documents"}, {"ITEM_SUPPLIERS", "SUPPLIER", "Suppliers"}}));
    EXPECT_TRUE(zyl::IsEmpty(view.getFolders("DOC")));

    // A view without object types shows every type, with its own definition file.
    ASSERT_TRUE(view.Load("ALL"));
    // FOLDER was refused under ENG above, so the object types of the earlier view do not linger.
    EXPECT_TRUE(view.isObjectValid("FOLDER"));
    EXPECT_EQ(view.getViewXml(), "<UI_DEF><OBJ ID=\"DOC\"/></UI_DEF>");

    // No view: the default definition, every type, no criteria.
    for (const char* name : {"", "NONE"}) {
        // *name == 0 holds for the empty name alone, so Load must answer True for "" and False for
        // "NONE", while everything read afterwards is the same for both. The first pass starts
        // with ALL loaded and so also shows its ui_small.xml giving way to ui_def.xml.
        EXPECT_EQ(view.Load(name), *name == 0) << name;
        EXPECT_EQ(view.ViewID(), "") << name;
        EXPECT_TRUE(view.isObjectValid("FOLDER")) << name;
        EXPECT_EQ(view.getObjectCriteria("ITEM"), "") << name;
        EXPECT_EQ(view.getViewXml(), "<UI_DEF><OBJ ID=\"ITEM\"/></UI_DEF>") << name;
    }

    // A definition that cannot be read is an error of getViewXml.
    ASSERT_TRUE(view.Load("NOFILE"));
    EXPECT_EQ(zyltest::errorOf([&] { view.getViewXml(); }), zyl::err::UserError);
    ASSERT_TRUE(view.Load("ESCAPE"));
    EXPECT_EQ(zyltest::errorOf([&] { view.getViewXml(); }), zyl::err::UserError);
}

// The definition is the file as it is now, whoever asked before: rewritten, it is read again;
// broken or gone, it is refused.
TEST_F(ViewTypeTest, TheDefinitionIsTheFileAsItIsNow) {
    clsview view;
    ASSERT_TRUE(view.Load("ENG"));
    EXPECT_EQ(view.getViewXml(), "<UI_DEF><OBJ ID=\"ITEM\"/></UI_DEF>");
    // The temporary object has no view loaded and ENG names no UI_DEF, so both come to ui_def.xml.
    EXPECT_EQ(clsview().getViewXml(), "<UI_DEF><OBJ ID=\"ITEM\"/></UI_DEF>") << "another view object, the same file";
    zyltest::writeFile(m_download + "ui_def.xml", "<UI_DEF><OBJ ID=\"ITEM\"/><OBJ ID=\"DOC\"/></UI_DEF>");
    EXPECT_EQ(view.getViewXml(), "<UI_DEF><OBJ ID=\"ITEM\"/><OBJ ID=\"DOC\"/></UI_DEF>");
    // OBJ and UI_DEF are left unclosed, so the file can be read but is no XML. The good text read
    // before must not be given in its place.
    zyltest::writeFile(m_download + "ui_def.xml", "<UI_DEF><OBJ ID=\"ITEM\">");
    EXPECT_EQ(zyltest::errorOf([&] { view.getViewXml(); }), zyl::err::UserError);
    ASSERT_TRUE(QFile::remove(m_download + "ui_def.xml"));
    EXPECT_EQ(zyltest::errorOf([&] { view.getViewXml(); }), zyl::err::UserError);
}

TEST_F(ViewTypeTest, DisplayShowsAWindowDescribingTheView) {
    clsview view;
    view.Display("NONE");
    // An unknown name must create no window at all; topLevelWidgets would list a hidden one too.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "frmViewType");
    view.Display("ENG");
    QDialog* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmViewType")) window = qobject_cast<QDialog*>(w);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Engineering");
    EXPECT_EQ(window->findChild<QLabel*>("lblView")->text(), "Engineering (ENG)");
    const QString details = window->findChild<QPlainTextEdit*>("txtDetails")->toPlainText();
    EXPECT_TRUE(details.contains("Items and documents under design"));
    EXPECT_TRUE(details.contains("Criteria: ITEM.STATUS <> 'OBSOLETE' & more"));
    EXPECT_TRUE(details.contains("Folder: Documents (DOC)"));
    // With this variable set to a file path, the window is also saved there as a picture; the
    // outcome of the test does not depend on it.
    if (!qEnvironmentVariableIsEmpty("ZYL_VIEWTYPE_SCREENSHOT"))
        window->grab().save(qEnvironmentVariable("ZYL_VIEWTYPE_SCREENSHOT"));
}

TEST_F(ViewTypeTest, TheComponentIsCreatedByItsIdentifierAndAnsweredByName) {
    // The registry must know the identifier before CreateObject asks for it. The identifier,
    // "load" and "viewid" are written in another case than declared, so the test also shows that
    // late-bound lookups ignore case.
    registerZylViewTypeComponent();
    const std::shared_ptr<QObject> view = zyl::CreateObject(QStringLiteral("ZYLVIEWTYPE.CLSVIEW"));
    ASSERT_NE(view, nullptr);
    zyl::CallByName(view.get(), "load", {QStringLiteral("ENG")});
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(view.get(), "viewid")), "ENG");
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(view.get(), "isObjectValid", {QStringLiteral("ITEM")})));
    // The optional joiner may be left out by a late-bound caller.
    EXPECT_EQ(zyl::vbText(zyl::CallByName(view.get(), "getLinkedObjectCriteria",
                                          {QStringLiteral("ITEM"), QStringLiteral("CHILD_LINKS")})),
              "CHILD_LINKS.QUANTITY > 0");
}
