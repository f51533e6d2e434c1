// The query manager against the loopback server with the sample data, logged in as anna
// through the shared host: the criteria constructor, the search, the outcome of the modal
// dialog, query files, closing with an edited search, and the result-action switches.

#include "QueryManager.h"
#include "zylquery.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "LibraryHost.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zylquery::QmCondition;
using zylquery::QueryManager;

class QueryManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_host = new zyltest::LibraryHost;
        if (!s_host->start()) qWarning("the host did not start: %s", qPrintable(s_host->errorString()));
    }
    static void TearDownTestSuite() {
        delete s_host;
        s_host = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_host->isStarted()) << s_host->errorString().toStdString();
        m_manager = std::make_unique<QueryManager>();
        ASSERT_TRUE(m_manager->Init({}, {}, {}, {}, {}, {}, {}));
    }
    void TearDown() override { m_manager.reset(); }

    QObject* criteria() { return m_manager->CriteriaConstructor(); }
    void condition(const QString& field, const QString& op, const QString& value, const QString& shown = QString()) {
        zyl::CallByName(criteria(), QStringLiteral("SetField"), {field});
        zyl::CallByName(criteria(), QStringLiteral("SetOperator"), {op});
        zyl::CallByName(criteria(), QStringLiteral("SetValue"), {value, shown});
        zyl::CallByName(zyl::toObject(zyl::CallByName(criteria(), QStringLiteral("Criteria"))), QStringLiteral("Apply"));
    }
    template <typename T>
    T* child(const char* name) {
        return m_manager->window() ? m_manager->window()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    QStringList keysShown() {
        QStringList keys;
        for (const QStringList& row : m_manager->rows()) keys << row.value(0);
        return keys;
    }

    static inline zyltest::LibraryHost* s_host = nullptr;
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<QueryManager> m_manager;
};

TEST_F(QueryManagerTest, TheCriteriaConstructorPresetsTypeAndConditions) {
    const zyl::Collection entries = zyl::CallByName(criteria(), QStringLiteral("Objects")).value<zyl::Collection>();
    ASSERT_GE(entries.Count(), 2);
    ASSERT_TRUE(entries.Exists(QStringLiteral("ITEM")));
    for (int i = 1; i <= entries.Count(); ++i) {
        QObject* entry = zyl::toObject(entries.item(i));
        if (zyl::vbText(zyl::GetProperty(entry, QStringLiteral("Key"))) != QLatin1String("ITEM"))
            zyl::SetProperty(entry, QStringLiteral("Visible"), false);
    }
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->ShowDialog(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("is"), QStringLiteral("5,"), QStringLiteral("Tool"));

    EXPECT_EQ(m_manager->selectedObject(), "ITEM");
    auto* objects = child<QComboBox>("cboObject");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->count(), 1);
    EXPECT_EQ(objects->itemText(0), "ITEM");
    EXPECT_EQ(m_manager->conditions(), (QList<QmCondition>{{"ITEM.ITEM_CLASS", "EQU", "5,", "Tool"}}));
    auto* list = child<QListWidget>("lstConditions");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "ITEM.ITEM_CLASS is Tool");
    EXPECT_TRUE(m_manager->window()->isModal());
    EXPECT_TRUE(m_manager->Visible());
    EXPECT_NE(m_manager->hWnd(), 0);
}

TEST_F(QueryManagerTest, OperatorsAreTakenAsShownOrAsSentAndUnknownOnesRefused) {
    struct Case {
        const char* given;
        const char* sent;  // nullptr: refused with 5
    };
    const Case cases[] = {{"is", "EQU"},         {"IS NOT", "NEQ"},    {"greater than", "GT"}, {"at least", "GE"},
                          {"less than", "LT"},   {"at most", "LE"},    {"EQU", "EQU"},         {" le ", "LE"},
                          {"contains", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        m_manager->clearConditions();
        if (!c.sent) {
            EXPECT_THROW(zyl::CallByName(criteria(), QStringLiteral("SetOperator"), {QLatin1String(c.given)}), zyl::VbError);
            continue;
        }
        condition(QStringLiteral("ITEM.STATUS"), QLatin1String(c.given), QStringLiteral("RELEASED"));
        ASSERT_EQ(m_manager->conditions().size(), 1);
        EXPECT_EQ(m_manager->conditions()[0].op, QLatin1String(c.sent));
    }
    // A condition without a field is refused and adds nothing.
    m_manager->clearConditions();
    zyl::CallByName(criteria(), QStringLiteral("SetValue"), {QStringLiteral("x"), QString()});
    EXPECT_THROW(zyl::CallByName(zyl::toObject(zyl::CallByName(criteria(), QStringLiteral("Criteria"))), QStringLiteral("Apply")),
                 zyl::VbError);
    EXPECT_TRUE(m_manager->conditions().isEmpty());
}

TEST_F(QueryManagerTest, FindShowsTheMatchingObjectsWithAWildcard) {
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1*"));
    ASSERT_TRUE(m_manager->Find());
    const QStringList keys = keysShown();
    EXPECT_TRUE(keys.contains(QStringLiteral("P-1000")));
    EXPECT_TRUE(keys.contains(QStringLiteral("P-1100")));
    EXPECT_FALSE(keys.contains(QStringLiteral("P-2000")));
    for (const QString& key : keys) EXPECT_TRUE(key.startsWith(QLatin1String("P-1"))) << key.toStdString();
    EXPECT_EQ(m_manager->columns().value(0), "ITEM.ITEM_KEY");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // Two conditions are joined by AND; the Find button runs the same search.
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is not"), QStringLiteral("P-1000"));
    child<QPushButton>("cmdFind")->click();
    EXPECT_FALSE(keysShown().contains(QStringLiteral("P-1000")));
    EXPECT_TRUE(keysShown().contains(QStringLiteral("P-1100")));
}

TEST_F(QueryManagerTest, AConditionTheServerRefusesIsShownAndTheWindowStays) {
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    // The window offers only operators the server knows; one written past it (as an old query
    // file might hold) earns the server's refusal, shown with its code.
    m_manager->addCondition({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("LIKE"), QStringLiteral("P%"), QString()});
    EXPECT_FALSE(m_manager->Find());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains(QLatin1String("E-000004-REQ-BAD_CONDITION")))
        << zyltest::scriptedDialogs().records()[0].text.toStdString();
    EXPECT_TRUE(m_manager->Visible());

    // A list value of several codes cannot be one condition.
    zyltest::scriptedDialogs().clear();
    m_manager->clearConditions();
    condition(QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("is"), QStringLiteral("1,2,"));
    EXPECT_FALSE(m_manager->Find());
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
}

TEST_F(QueryManagerTest, TheModalDialogReportsTheChosenRowsKeyFirst) {
    QSignalSpy completed(m_manager.get(), SIGNAL(DialogCompleted(QString)));
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->setAllowMultiSelection(false);
    m_manager->ShowDialog(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1000"));
    ASSERT_TRUE(m_manager->Find());
    const QList<QStringList> found = m_manager->rows();
    ASSERT_FALSE(found.isEmpty());
    for (const QStringList& row : found) EXPECT_EQ(row.value(0), "P-1000");
    const int revision = int(m_manager->columns().indexOf(QStringLiteral("ITEM.REVISION")));
    ASSERT_GE(revision, 0);
    child<QTreeWidget>("grdResults")->topLevelItem(0)->setSelected(true);
    child<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(completed.size(), 1);
    const QString text = completed[0][0].toString();
    EXPECT_TRUE(text.startsWith(QLatin1String("<ZYL_PDM_OBJECTS><ZYL_PDM_OBJECT ID=\"ITEM\"><KEYS><ITEM.ITEM_KEY VALUE=\"P-1000\"/>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<ITEM.REVISION VALUE=\"%1\"/></KEYS>").arg(found[0][revision])))
        << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("<ZYL_PDM_OBJECT ")), 1);
    EXPECT_FALSE(m_manager->Visible());

    // Cancel and the window's frame end it without a choice.
    m_manager->ShowDialog(QStringLiteral("BP"));
    child<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Cancel)->click();
    m_manager->ShowDialog(QStringLiteral("BP"));
    m_manager->window()->close();
    ASSERT_EQ(completed.size(), 3);
    EXPECT_EQ(completed[1][0].toString(), "");
    EXPECT_EQ(completed[2][0].toString(), "");
}

TEST_F(QueryManagerTest, ASavedQueryOpensAgainAndBrokenFilesAreRefused) {
    QTemporaryDir dir;
    QSignalSpy actions(m_manager.get(), SIGNAL(QueryAction(int)));
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    condition(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("is"), QStringLiteral("Pump & \"line\" <1>"));
    const QString file = dir.filePath(QStringLiteral("pumps.zylq"));
    ASSERT_TRUE(m_manager->SaveQuery(file));
    EXPECT_FALSE(m_manager->edited());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].toInt(), 4);

    QueryManager other;
    ASSERT_TRUE(other.Init({}, {}, {}, {}, {}, {}, {}));
    ASSERT_TRUE(other.OpenQuery(file));
    EXPECT_EQ(other.selectedObject(), "ITEM");
    EXPECT_EQ(other.conditions(), m_manager->conditions());

    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"not XML", "<ZYL_QUERY OBJECT=\"ITEM\">"},
        {"another root", "<QUERY OBJECT=\"ITEM\"/>"},
        {"unknown type", "<ZYL_QUERY OBJECT=\"NOPE\"/>"},
        {"unknown operator", "<ZYL_QUERY OBJECT=\"ITEM\"><CONDITION FIELD=\"ITEM.STATUS\" OPERATOR=\"LIKE\" VALUE=\"x\"/></ZYL_QUERY>"},
        {"no field", "<ZYL_QUERY OBJECT=\"ITEM\"><CONDITION OPERATOR=\"EQU\" VALUE=\"x\"/></ZYL_QUERY>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QLatin1String(c.what) + QStringLiteral(".zylq"));
        if (c.text) zyltest::writeFile(path, c.text);
        EXPECT_FALSE(other.OpenQuery(path));
        EXPECT_EQ(other.conditions(), m_manager->conditions());
    }
}

TEST_F(QueryManagerTest, UnloadAsksForAnEditedSearchAndMayBeRefused) {
    m_manager->Show(QStringLiteral("BP"));
    EXPECT_TRUE(m_manager->Unload());  // nothing edited: no question
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    m_manager->Show(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1*"));
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    EXPECT_FALSE(m_manager->Unload());
    EXPECT_TRUE(m_manager->Visible());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].buttons(), zyl::vb::YesNo);

    // The user closing the modeless window is asked too; once agreed, code 3 follows.
    QSignalSpy actions(m_manager.get(), SIGNAL(QueryAction(int)));
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    m_manager->window()->close();
    EXPECT_TRUE(m_manager->Visible());
    EXPECT_TRUE(actions.isEmpty());
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    m_manager->window()->close();
    EXPECT_FALSE(m_manager->Visible());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].toInt(), 3);

    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    EXPECT_TRUE(m_manager->Unload());
}

TEST_F(QueryManagerTest, ResultActionSwitchesAreSetByKey) {
    QObject* results = m_manager->QueryResults();
    zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("openanalyzenow"), true});
    zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("CopyObject"), true});
    zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("CopyObject"), false});
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(results, QStringLiteral("ActionSwitch"), {QStringLiteral("OpenAnalyzeNow")})));
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(results, QStringLiteral("ActionSwitch"), {QStringLiteral("CopyObject")})));
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(results, QStringLiteral("ActionSwitch"), {QStringLiteral("ID_RedlineFile")})));
    EXPECT_THROW(zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("Nope"), true}), zyl::VbError);
}

TEST_F(QueryManagerTest, TheWindowAsTheUserSeesIt) {
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1*"));
    ASSERT_TRUE(m_manager->Find());
    QCoreApplication::processEvents();
    // Kept where ZYL_PICTURES_DIR points (for a look at it), else in a temporary folder.
    QTemporaryDir pictures;
    const QString folder = qEnvironmentVariableIsSet("ZYL_PICTURES_DIR") ? qEnvironmentVariable("ZYL_PICTURES_DIR") : pictures.path();
    QDir().mkpath(folder);
    EXPECT_TRUE(m_manager->window()->grab().toImage().save(folder + QStringLiteral("/zylquery_search.png")));
}

// The results' context menu offers the switched-on actions in their order; opening runs
// through the Host's AddWorkspace (a structure and a multi-object workspace on the current
// row, a collection on every selected row); copying writes the object clipboard's payload or
// the rows as text; the actions this client does not perform, and those without a Host,
// report through the critical-error report.
TEST_F(QueryManagerTest, ResultMenuRunsTheSwitchedOnActions) {
    zyltest::TestHost host;
    QObject* results = m_manager->QueryResults();
    for (const char* key : {"OpenInStructureSpace", "OpenInCollectionSpace", "Open_New_MOW_Space", "CopySelectionAsText",
                            "CopyObject", "ID_View_File"})
        zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QLatin1String(key), true});
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-11*"));
    ASSERT_TRUE(m_manager->Find());
    auto* grid = child<QTreeWidget>("grdResults");
    ASSERT_TRUE(grid);
    EXPECT_EQ(m_manager->buildResultMenu(grid), nullptr) << "no menu without a selected row";
    ASSERT_GE(grid->topLevelItemCount(), 3);
    const QStringList columns = m_manager->columns();
    const int keyColumn = int(columns.indexOf(QStringLiteral("ITEM.ITEM_KEY")));
    ASSERT_GE(keyColumn, 0);
    grid->topLevelItem(2)->setSelected(true);
    grid->setCurrentItem(grid->topLevelItem(0), 0, QItemSelectionModel::Select);
    const QString first = grid->topLevelItem(0)->text(keyColumn);
    const QString third = grid->topLevelItem(2)->text(keyColumn);

    std::unique_ptr<QMenu> menu(m_manager->buildResultMenu(grid));
    ASSERT_TRUE(menu);
    QStringList offered;
    for (QAction* action : menu->actions()) offered << action->objectName();
    EXPECT_EQ(offered, (QStringList{"OpenInStructureSpace", "OpenInCollectionSpace", "Open_New_MOW_Space", "CopySelectionAsText",
                                    "CopyObject", "ID_View_File"}));
    // A picture of the window with its menu open, where ZYL_PICTURES_DIR points.
    if (qEnvironmentVariableIsSet("ZYL_PICTURES_DIR")) {
        const QString folder = qEnvironmentVariable("ZYL_PICTURES_DIR");
        QDir().mkpath(folder);
        menu->popup(grid->viewport()->mapToGlobal(QPoint(40, 30)));
        QCoreApplication::processEvents();
        menu->grab().save(folder + QStringLiteral("/zylquery_result_menu.png"));
        m_manager->window()->grab().save(folder + QStringLiteral("/zylquery_results_selected.png"));
        menu->hide();
    }

    // Without a Host the open actions report it; with one they reach AddWorkspace.
    menu->actions().at(0)->trigger();
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains("QueryManager:RunResultAction"));
    zyltest::scriptedDialogs().clear();
    zyl::SetProperty(results, QStringLiteral("Host"), zyl::vbObject(&host));
    for (QAction* action : menu->actions().mid(0, 3)) action->trigger();
    const QStringList calls = host.calls();
    ASSERT_EQ(calls.size(), 3);
    const auto root = [](const QString& key) {
        return QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value=\"ZylQuery\"/><OBJECT_TYPE Value=\"ITEM\"/><KEYS><ITEM.ITEM_KEY Value=\"%1\"/>").arg(key);
    };
    EXPECT_TRUE(calls[0].startsWith("AddWorkspace|<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE>")) << calls[0].toStdString();
    EXPECT_EQ(calls[0].count("<ZYL_PDM_OBJECT>"), 1);
    EXPECT_TRUE(calls[0].contains(root(first))) << "the current row";
    EXPECT_TRUE(calls[1].contains("<TYPE>ITEM_COLLECTION</TYPE>"));
    EXPECT_EQ(calls[1].count("<ZYL_PDM_OBJECT>"), 2);
    EXPECT_TRUE(calls[1].contains(root(first)) && calls[1].contains(root(third)));
    EXPECT_TRUE(calls[2].contains("<TYPE>MULTI_OBJECT_TREE</TYPE>"));
    EXPECT_EQ(calls[2].count("<ZYL_PDM_OBJECT>"), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // Copying: the rows as text, then as objects under the type's multi-selection format.
    menu->actions().at(3)->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_EQ(text.count("\r\n"), 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("     ") + first)) << text.toStdString();
    menu->actions().at(4)->trigger();
    const QString payload = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(payload.startsWith("<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_ITEM_MULTI</TYPE_FORMAT><XML_DATA><ZYL_PDM_OBJECT>"))
        << payload.toStdString();
    EXPECT_TRUE(payload.contains(QStringLiteral("<KEYS><ITEM.ITEM_KEY Value = \"%1\" />").arg(third))) << payload.toStdString();

    // An action this client does not perform names what it needs.
    menu->actions().at(5)->trigger();
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains("the viewer pane"));
    EXPECT_EQ(host.calls().size(), 3);
}

}  // namespace
