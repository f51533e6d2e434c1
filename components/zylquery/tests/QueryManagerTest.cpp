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
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "clsClipboard.h"
#include "clsStoreWrapper.h"
#include "modFileTransfer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zylquery::QmCondition;
using zylquery::QueryManager;

// Drives a QueryManager as an embedding program and its user would. Conditions go in by late-bound
// calls on the criteria constructor, a search runs through Find or the window's button, and the
// outcome is read from rows, signals, the clipboard and the recorded message boxes. The host is
// shared by the suite, while each test gets a fresh, initialised manager. The usual order is to
// select an object type, show the window, apply conditions, search, and only then select rows for
// a result action. Answers to dialogs are planned before the call that asks.
class QueryManagerTest : public ::testing::Test {
protected:
    // Started once because the tests can share one server. A failed start only warns here; SetUp
    // then stops each test with the host's error text.
    static void SetUpTestSuite() {
        s_host = new zyltest::LibraryHost;
        if (!s_host->start()) qWarning("the host did not start: %s", qPrintable(s_host->errorString()));
    }
    // Runs after the last test's TearDown, so no manager of the fixture outlives the host it talks
    // to.
    static void TearDownTestSuite() {
        delete s_host;
        s_host = nullptr;
    }
    // A fatal assertion in SetUp keeps the test body from running, so the tests use m_manager
    // without checking the pointer.
    void SetUp() override {
        ASSERT_TRUE(s_host->isStarted()) << s_host->errorString().toStdString();
        m_manager = std::make_unique<QueryManager>();
        ASSERT_TRUE(m_manager->Init({}, {}, {}, {}, {}, {}, {}));
    }
    void TearDown() override { m_manager.reset(); }

    QObject* criteria() { return m_manager->CriteriaConstructor(); }
    // Enters one condition in the steps the criteria constructor expects. `shown` is the caption
    // for a coded value: "5," with the caption "Tool" is listed as "Class is Tool". A refused
    // operator leaves this helper as a VbError before Apply is reached.
    void condition(const QString& field, const QString& op, const QString& value, const QString& shown = QString()) {
        zyl::CallByName(criteria(), QStringLiteral("SetField"), {field});
        zyl::CallByName(criteria(), QStringLiteral("SetOperator"), {op});
        zyl::CallByName(criteria(), QStringLiteral("SetValue"), {value, shown});
        // The setters only prepare the condition; it joins the manager's list when Apply runs on
        // the Criteria object.
        zyl::CallByName(zyl::toObject(zyl::CallByName(criteria(), QStringLiteral("Criteria"))), QStringLiteral("Apply"));
    }
    // Returns null while there is no window yet, and also when no child has both this object name
    // and this type, so a misspelt name shows up as a null pointer.
    template <typename T>
    T* child(const char* name) {
        return m_manager->window() ? m_manager->window()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Takes the first value of each row as its key, which holds only while the key is the first
    // column; the wildcard test checks that for items.
    QStringList keysShown() {
        QStringList keys;
        for (const QStringList& row : m_manager->rows()) keys << row.value(0);
        return keys;
    }

    // Finds the objects of a type whose key field matches, selects the rows at `selected`
    // and makes the first of them the current row.
    QTreeWidget* foundAndSelected(const QString& type, const QString& keyField, const QString& pattern,
                                  const QList<int>& selected = {0}) {
        zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {type, true});
        m_manager->Show(QStringLiteral("BP"));
        condition(keyField, QStringLiteral("is"), pattern);
        // A failed search and a row beyond the results both give null, so callers wrap the call in
        // ASSERT_TRUE and stop before they touch the grid.
        if (!m_manager->Find()) return nullptr;
        auto* grid = child<QTreeWidget>("grdResults");
        for (int row : selected) {
            if (row >= grid->topLevelItemCount()) return nullptr;
            grid->topLevelItem(row)->setSelected(true);
        }
        // The explicit Select flag adds the current row to the selection. Without it the view's
        // selection mode decides, which could clear the other rows, so {0, 2} might shrink to row
        // 0. value(0) is the first entry of the list, not row 0: for {2, 4} row 2 becomes current.
        grid->setCurrentItem(grid->topLevelItem(selected.value(0)), 0, QItemSelectionModel::Select);
        return grid;
    }

    // The texts of the message boxes shown (other records, such as documents handed to the
    // desktop, left out).
    static QStringList qmMessages() {
        QStringList texts;
        for (const zyl::ScriptedDialogs::Record& r : zyltest::scriptedDialogs().records())
            if (r.kind == zyl::ScriptedDialogs::Kind::MsgBox) texts << r.text;
        return texts;
    }

    // Created and deleted by the two suite functions; the tests only borrow it.
    static inline zyltest::LibraryHost* s_host = nullptr;
    // Declared before m_manager, so it is constructed earlier and destroyed later: the dialog
    // script covers the whole life of the manager.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<QueryManager> m_manager;
};

TEST_F(QueryManagerTest, TheCriteriaConstructorPresetsTypeAndConditions) {
    const zyl::Collection entries = zyl::CallByName(criteria(), QStringLiteral("Objects")).value<zyl::Collection>();
    // At least two types are needed, or hiding all but ITEM would change nothing and the single
    // combo box entry below would prove nothing.
    ASSERT_GE(entries.Count(), 2);
    ASSERT_TRUE(entries.Exists(QStringLiteral("ITEM")));
    // The collection counts from 1, so the loop includes Count() itself.
    for (int i = 1; i <= entries.Count(); ++i) {
        QObject* entry = zyl::toObject(entries.item(i));
        if (zyl::vbText(zyl::GetProperty(entry, QStringLiteral("Key"))) != QLatin1String("ITEM"))
            zyl::SetProperty(entry, QStringLiteral("Visible"), false);
    }
    // Type and visibility are set before the window is shown, which tests that the window picks up
    // presets made in advance.
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    // The call returns while the modal window is still open, so the test can go on adding
    // conditions. How the dialog ended is reported later by the DialogCompleted signal.
    m_manager->ShowDialog(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("is"), QStringLiteral("5,"), QStringLiteral("Tool"));

    EXPECT_EQ(m_manager->selectedObject(), "ITEM");
    auto* objects = child<QComboBox>("cboObject");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->count(), 1);
    // Shown by its caption, its identifier behind it.
    EXPECT_EQ(objects->itemText(0), "Item");
    EXPECT_EQ(objects->itemData(0).toString(), "ITEM");
    // The stored condition keeps both forms: the operator as its code EQU and the value as "5,",
    // with the caption "Tool" beside them.
    EXPECT_EQ(m_manager->conditions(), (QList<QmCondition>{{"ITEM.ITEM_CLASS", "EQU", "5,", "Tool", ""}}));
    auto* list = child<QListWidget>("lstConditions");
    ASSERT_EQ(list->count(), 1);
    // The list is worded for the user: the field by its caption "Class", EQU as "is", and "Tool"
    // in place of "5,".
    EXPECT_EQ(list->item(0)->text(), "Class is Tool");
    EXPECT_TRUE(m_manager->window()->isModal());
    EXPECT_TRUE(m_manager->Visible());
    EXPECT_NE(m_manager->hWnd(), 0);
}

TEST_F(QueryManagerTest, OperatorsAreTakenAsShownOrAsSentAndUnknownOnesRefused) {
    struct Case {
        const char* given;
        const char* sent;  // nullptr: refused with 5
    };
    // Both the wording of the window and the code itself are accepted. Case and surrounding blanks
    // do not matter: "IS NOT" gives NEQ and " le " gives LE.
    const Case cases[] = {{"is", "EQU"},         {"IS NOT", "NEQ"},    {"greater than", "GT"}, {"at least", "GE"},
                          {"less than", "LT"},   {"at most", "LE"},    {"EQU", "EQU"},         {" le ", "LE"},
                          {"contains", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Each case starts from an empty list, so the size of 1 below counts this case's condition
        // alone.
        m_manager->clearConditions();
        if (!c.sent) {
            // The refusal comes from SetOperator itself, so there is no condition to apply and the
            // loop moves on.
            EXPECT_THROW(zyl::CallByName(criteria(), QStringLiteral("SetOperator"), {QLatin1String(c.given)}), zyl::VbError);
            continue;
        }
        condition(QStringLiteral("ITEM.STATUS"), QLatin1String(c.given), QStringLiteral("RELEASED"));
        ASSERT_EQ(m_manager->conditions().size(), 1);
        EXPECT_EQ(m_manager->conditions()[0].op, QLatin1String(c.sent));
    }
    // A condition without a field is refused and adds nothing.
    m_manager->clearConditions();
    // Earlier cases set ITEM.STATUS as the field, yet only a value is given here and Apply must
    // still fail, so a field used before must not linger into the next condition.
    zyl::CallByName(criteria(), QStringLiteral("SetValue"), {QStringLiteral("x"), QString()});
    EXPECT_THROW(zyl::CallByName(zyl::toObject(zyl::CallByName(criteria(), QStringLiteral("Criteria"))), QStringLiteral("Apply")),
                 zyl::VbError);
    EXPECT_TRUE(m_manager->conditions().isEmpty());
}

TEST_F(QueryManagerTest, FindShowsTheMatchingObjectsWithAWildcard) {
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    // The star stands for any ending: "P-1*" finds P-1000 and P-1100 but not P-2000.
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1*"));
    ASSERT_TRUE(m_manager->Find());
    const QStringList keys = keysShown();
    EXPECT_TRUE(keys.contains(QStringLiteral("P-1000")));
    EXPECT_TRUE(keys.contains(QStringLiteral("P-1100")));
    EXPECT_FALSE(keys.contains(QStringLiteral("P-2000")));
    // The samples above show that the expected items are found; this loop shows that no row
    // outside the pattern slipped in.
    for (const QString& key : keys) EXPECT_TRUE(key.startsWith(QLatin1String("P-1"))) << key.toStdString();
    // Confirms what keysShown relies on, namely that the first column holds the item key.
    EXPECT_EQ(m_manager->columns().value(0), "ITEM.ITEM_KEY");
    // A successful search must not raise a message box.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // Two conditions are joined by AND; the Find button runs the same search.
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is not"), QStringLiteral("P-1000"));
    // A click has no return value, so its effect is read from the rows: "P-1*" together with "is
    // not P-1000" drops P-1000 and keeps P-1100.
    child<QPushButton>("cmdFind")->click();
    EXPECT_FALSE(keysShown().contains(QStringLiteral("P-1000")));
    EXPECT_TRUE(keysShown().contains(QStringLiteral("P-1100")));
}

TEST_F(QueryManagerTest, AConditionTheServerRefusesIsShownAndTheWindowStays) {
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    // The window offers only operators the server knows; one written past it (as an old query
    // file might hold) earns the server's refusal, shown as its sentence (its code goes to the
    // log).
    m_manager->addCondition({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("LIKE"), QStringLiteral("P%"), QString(), QString()});
    // addCondition takes the operator as it is, unlike SetOperator, so LIKE gets as far as the
    // search. The refusal comes back as a false result and one message, not as an exception.
    EXPECT_FALSE(m_manager->Find());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].text, QStringLiteral("Unknown operator \"LIKE\"."));
    EXPECT_TRUE(m_manager->Visible());

    // A list value of several codes cannot be one condition.
    zyltest::scriptedDialogs().clear();
    // Removes the LIKE condition, so the next refusal can only come from the list value.
    m_manager->clearConditions();
    condition(QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("is"), QStringLiteral("1,2,"));
    // "1,2," holds two codes. Apply accepts it as text; it is Find that refuses it, again with a
    // single message.
    EXPECT_FALSE(m_manager->Find());
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
}

TEST_F(QueryManagerTest, TheModalDialogReportsTheChosenRowsKeyFirst) {
    // Attached before the first dialog opens, and it collects over all three: entry 0 is the OK
    // below, entry 1 the Cancel and entry 2 the closed frame.
    QSignalSpy completed(m_manager.get(), SIGNAL(DialogCompleted(QString)));
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->setAllowMultiSelection(false);
    m_manager->ShowDialog(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1000"));
    ASSERT_TRUE(m_manager->Find());
    // Kept as a copy, so the choice reported after the dialog has ended can be compared with what
    // the rows showed.
    const QList<QStringList> found = m_manager->rows();
    ASSERT_FALSE(found.isEmpty());
    for (const QStringList& row : found) EXPECT_EQ(row.value(0), "P-1000");
    // Columns other than the key are looked up by name, since their position is not fixed here;
    // indexOf gives -1 for a missing column, hence the assertion.
    const int revision = int(m_manager->columns().indexOf(QStringLiteral("ITEM.REVISION")));
    ASSERT_GE(revision, 0);
    child<QTreeWidget>("grdResults")->topLevelItem(0)->setSelected(true);
    // The signal is expected by the time click() returns, as no events are processed before the
    // spy is read.
    child<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(completed.size(), 1);
    const QString text = completed[0][0].toString();
    EXPECT_TRUE(text.startsWith(QLatin1String("<ZYL_PDM_OBJECTS><ZYL_PDM_OBJECT ID=\"ITEM\"><KEYS><ITEM.ITEM_KEY VALUE=\"P-1000\"/>")))
        << text.toStdString();
    // The revision closes the KEYS element, so an item is identified by its key first and its
    // revision last.
    EXPECT_TRUE(text.contains(QStringLiteral("<ITEM.REVISION VALUE=\"%1\"/></KEYS>").arg(found[0][revision])))
        << text.toStdString();
    // The blank after the element name keeps the enclosing ZYL_PDM_OBJECTS out of the count, which
    // is 1 for the one selected row.
    EXPECT_EQ(text.count(QLatin1String("<ZYL_PDM_OBJECT ")), 1);
    // A list's value: the row shows its caption, the choice carries its stored code.
    const int status = int(m_manager->columns().indexOf(QStringLiteral("ITEM.STATUS")));
    ASSERT_GE(status, 0);
    // Captures the text between the quotes of the status element, which is the code as it was
    // sent.
    const QString sentStatus = QRegularExpression(QStringLiteral("<ITEM.STATUS VALUE=\"([^\"]+)\"/>")).match(text).captured(1);
    // Stored status codes are written in capitals, so text that equals its own upper-case form is
    // taken for the code and not the caption.
    EXPECT_EQ(sentStatus, sentStatus.toUpper()) << text.toStdString();
    EXPECT_FALSE(found[0][status].isEmpty());
    EXPECT_NE(found[0][status], sentStatus) << "the caption shown, the code sent";
    EXPECT_FALSE(m_manager->Visible());

    // Cancel and the window's frame end it without a choice.
    m_manager->ShowDialog(QStringLiteral("BP"));
    // The same manager can be shown again after a completed dialog. Each way out still sends the
    // signal, with an empty string when nothing was chosen, so a listener hears once per dialog.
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
    // The value holds &, quotes and angle brackets, which mean something in XML. The file only
    // reads back equal if they are escaped on writing and restored on opening.
    condition(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("is"), QStringLiteral("Pump & \"line\" <1>"));
    const QString file = dir.filePath(QStringLiteral("pumps.zylq"));
    ASSERT_TRUE(m_manager->SaveQuery(file));
    // Saving clears the edited mark, which is what makes a later Unload or close go through
    // without a question.
    EXPECT_FALSE(m_manager->edited());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].toInt(), 4);

    // A second manager opens the file, so what it shows can only come from the file and not from
    // the state of the one that saved it.
    QueryManager other;
    ASSERT_TRUE(other.Init({}, {}, {}, {}, {}, {}, {}));
    // Here OpenQuery is given a full path; the next test opens a query by its bare name.
    ASSERT_TRUE(other.OpenQuery(file));
    EXPECT_EQ(other.selectedObject(), "ITEM");
    // The comparison covers the whole condition, captions included, not just field and value.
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
        // The label of the case also names its file. For "missing" nothing is written, so the path
        // leads nowhere.
        const QString path = dir.filePath(QLatin1String(c.what) + QStringLiteral(".zylq"));
        if (c.text) zyltest::writeFile(path, c.text);
        // OpenQuery refuses an unknown operator that addCondition would let through, so a file is
        // judged before its content reaches the search.
        EXPECT_FALSE(other.OpenQuery(path));
        // A refused file must leave the manager as it was: the conditions opened from the good
        // file have to survive all six attempts.
        EXPECT_EQ(other.conditions(), m_manager->conditions());
    }
}

// The window's "Save query..." stores the search among the user's saved queries (which the
// application bar lists) under the typed name, and that name alone opens it again; a name that
// is no file name, a name taken already (unless the user replaces it) and an empty search are
// refused with a sentence, and nothing is stored.
TEST_F(QueryManagerTest, SaveQueryAsStoresTheSearchUnderATypedNameThatOpensIt) {
    clsStoreWrapper store;
    // Reads the stored names afresh on each call. The list is a two-dimensional array with the
    // file name in column 0, and the IsArray test comes first because bounds can only be asked of
    // an array. Both bounds are inclusive.
    const auto saved = [&] {
        QStringList names;
        const QVariant list = store.IGetQueryList(true, QString(), QString());
        if (zyl::IsArray(list)) {
            const zyl::VbArray array = zyl::toArray(list);
            for (int i = array.lbound(1); i <= array.ubound(1); ++i) names << zyl::vbText(array.at(i, 0));
        }
        return names;
    };
    QSignalSpy actions(m_manager.get(), SIGNAL(QueryAction(int)));
    m_manager->Show(QStringLiteral("BP"));
    EXPECT_FALSE(m_manager->SaveQueryAs()) << "nothing to save yet";
    ASSERT_EQ(qmMessages().size(), 1);
    EXPECT_TRUE(qmMessages().first().contains(QStringLiteral("conditions"))) << qmMessages().first().toStdString();

    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-12*"));
    // The typed name is planned before the call, because SaveQueryAs asks for it while it runs.
    zyltest::scriptedDialogs().planText(QStringLiteral("Housing parts"));
    ASSERT_TRUE(m_manager->SaveQueryAs());
    // The name was typed without an ending; the store lists it with ".zylq" added.
    EXPECT_TRUE(saved().contains(QStringLiteral("Housing parts.zylq"))) << saved().join(", ").toStdString();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].toInt(), 4) << "the application bar is told";
    EXPECT_FALSE(m_manager->edited());

    QueryManager other;
    ASSERT_TRUE(other.Init({}, {}, {}, {}, {}, {}, {}));
    // No folder is given, so the name is resolved among the user's saved queries; a name not
    // stored there gives false.
    ASSERT_TRUE(other.OpenQuery(QStringLiteral("Housing parts.zylq"))) << "the name as the application bar gives it";
    EXPECT_EQ(other.conditions(), m_manager->conditions());
    EXPECT_FALSE(other.OpenQuery(QStringLiteral("No such query.zylq")));

    // The first two names fail by themselves, one for its slash and one for being only blanks, and
    // OK just closes the message. The third is a valid name that is taken, so No answers the
    // question whether to replace it.
    const struct {
        const char* typed;
        int answer;  // to the question whether to replace, where one comes
        const char* said;
    } refusals[] = {
        {"a/b", zyl::vb::OK, "not a file name"},
        {"  ", zyl::vb::OK, "not a file name"},
        {"Housing parts", zyl::vb::No, "exists already"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.typed);
        // Empties the record, so the count of 1 below is this round's message alone.
        zyltest::scriptedDialogs().clear();
        zyltest::scriptedDialogs().planText(QLatin1String(r.typed));
        zyltest::scriptedDialogs().planButton(r.answer);
        EXPECT_FALSE(m_manager->SaveQueryAs());
        ASSERT_EQ(qmMessages().size(), 1);
        EXPECT_TRUE(qmMessages().first().contains(QLatin1String(r.said))) << qmMessages().first().toStdString();
    }
    // The single entry is the first save; a refused save must not send code 4, or a listener would
    // reload a list that has not changed.
    EXPECT_EQ(actions.size(), 1) << "nothing more was stored";

    zyltest::scriptedDialogs().clear();
    // Typed with its ending this time. The ending is not doubled, so the name meets the stored
    // query and the planned Yes replaces it.
    zyltest::scriptedDialogs().planText(QStringLiteral("Housing parts.zylq"));
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    EXPECT_TRUE(m_manager->SaveQueryAs()) << "replaced when the user says so";
    // Replacing must leave one entry under the name, not add a second.
    EXPECT_EQ(saved().count(QStringLiteral("Housing parts.zylq")), 1);
    // The query sits in the store and not in the manager, so destroying the manager would not
    // remove it. Deleting it frees the name for whatever uses the same store later.
    store.IDeleteQueryFile(QStringLiteral("Housing parts.zylq"));
}

TEST_F(QueryManagerTest, UnloadAsksForAnEditedSearchAndMayBeRefused) {
    m_manager->Show(QStringLiteral("BP"));
    // Unload leaves the manager usable: the window is shown again right after it.
    EXPECT_TRUE(m_manager->Unload());  // nothing edited: no question
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    m_manager->Show(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1*"));
    // No means the edited search is not to be dropped, so Unload returns false and the window
    // stays.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    EXPECT_FALSE(m_manager->Unload());
    EXPECT_TRUE(m_manager->Visible());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].buttons(), zyl::vb::YesNo);

    // The user closing the modeless window is asked too; once agreed, code 3 follows.
    QSignalSpy actions(m_manager.get(), SIGNAL(QueryAction(int)));
    // Each question takes its own planned answer: No here for the refused close, Yes further down
    // for the agreed one.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    m_manager->window()->close();
    EXPECT_TRUE(m_manager->Visible());
    // A refused close sends nothing; a listener that took it for the end of the window would let
    // go of one that is still open.
    EXPECT_TRUE(actions.isEmpty());
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    m_manager->window()->close();
    EXPECT_FALSE(m_manager->Visible());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].toInt(), 3);

    // Closing the window saved nothing, so a Yes stands ready for the question about the same
    // unsaved search.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    EXPECT_TRUE(m_manager->Unload());
}

TEST_F(QueryManagerTest, ResultActionSwitchesAreSetByKey) {
    QObject* results = m_manager->QueryResults();
    // Keys are matched without regard to case: set as "openanalyzenow", the switch reads back as
    // "OpenAnalyzeNow".
    zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("openanalyzenow"), true});
    zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("CopyObject"), true});
    // The last setting wins, so the switch turned on one line above reads as off.
    zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("CopyObject"), false});
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(results, QStringLiteral("ActionSwitch"), {QStringLiteral("OpenAnalyzeNow")})));
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(results, QStringLiteral("ActionSwitch"), {QStringLiteral("CopyObject")})));
    // A known key that was never set reads as off, while an unknown one is refused with an error,
    // so a misspelt key cannot pass for a switch that is off.
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(results, QStringLiteral("ActionSwitch"), {QStringLiteral("ID_RedlineFile")})));
    EXPECT_THROW(zyl::CallByName(results, QStringLiteral("SetActionSwitch"), {QStringLiteral("Nope"), true}), zyl::VbError);
}

// Typing a value and Enter adds the condition; the window stays open for the next one and the
// search (Enter pressed OK, the window's default button, and ended the search window).
TEST_F(QueryManagerTest, EnterInTheValueAddsTheConditionAndKeepsTheWindowOpen) {
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    QSignalSpy actions(m_manager.get(), SIGNAL(QueryAction(int)));
    auto* value = child<QLineEdit>("txtValue");
    ASSERT_NE(value, nullptr);
    value->setFocus();
    // The test picks neither field nor operator. The condition takes those the window has
    // preselected, since Apply refuses a condition without a field.
    QTest::keyClicks(value, QStringLiteral("P-1*"));
    QTest::keyClick(value, Qt::Key_Return);
    // Runs the queued events, so a close that Return might have set off would have happened before
    // the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_manager->Visible());
    EXPECT_TRUE(actions.isEmpty()) << "the window did not close";
    EXPECT_EQ(m_manager->conditions().size(), 1);
    EXPECT_TRUE(value->text().isEmpty()) << "the field is ready for the next value";
}

TEST_F(QueryManagerTest, TheWindowAsTheUserSeesIt) {
    zyl::CallByName(criteria(), QStringLiteral("SelectObject"), {QStringLiteral("ITEM"), true});
    m_manager->Show(QStringLiteral("BP"));
    condition(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("is"), QStringLiteral("P-1*"));
    ASSERT_TRUE(m_manager->Find());
    // Gives the window a chance to lay out and paint the new rows before it is grabbed.
    QCoreApplication::processEvents();
    // Kept where ZYL_PICTURES_DIR points (for a look at it), else in a temporary folder.
    QTemporaryDir pictures;
    const QString folder = qEnvironmentVariableIsSet("ZYL_PICTURES_DIR") ? qEnvironmentVariable("ZYL_PICTURES_DIR") : pictures.path();
    // save() does not create folders, so a folder named by the variable has to be made first; for
    // one that exists this changes nothing.
    QDir().mkpath(folder);
    EXPECT_TRUE(m_manager->window()->grab().toImage().save(folder + QStringLiteral("/zylquery_search.png")));
}

// The results' context menu offers the switched-on actions in their order; opening runs
// through the Host's AddWorkspace (a structure and a multi-object workspace on the current
// row, a collection on every selected row); copying writes the object clipboard's payload or
// the rows as text; the actions this client does not perform, and those without a Host,
// report through the critical-error report.
TEST_F(QueryManagerTest, ResultMenuRunsTheSwitchedOnActions) {
    // Declares that reports from this place are intended here, since the test sets off two of
    // them: opening without a Host, and the impact analysis.
    zyltest::ExpectedCriticalError reported(QStringLiteral("QueryManager:RunResultAction"));
    zyltest::TestHost host;
    QObject* results = m_manager->QueryResults();
    for (const char* key : {"OpenInStructureSpace", "OpenInCollectionSpace", "Open_New_MOW_Space", "CopySelectionAsText",
                            "CopyObject", "OpenImpactAnalysis"})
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
    // Row 2 is selected, then row 0 becomes current and joins the selection through the Select
    // flag. With rows 0 and 2 selected and row 1 left out, the calls below can tell the current
    // row from all selected rows.
    grid->topLevelItem(2)->setSelected(true);
    grid->setCurrentItem(grid->topLevelItem(0), 0, QItemSelectionModel::Select);
    const QString first = grid->topLevelItem(0)->text(keyColumn);
    const QString third = grid->topLevelItem(2)->text(keyColumn);

    // The caller owns the returned menu. As a local it is deleted at the end of the test, before
    // TearDown destroys the window.
    std::unique_ptr<QMenu> menu(m_manager->buildResultMenu(grid));
    ASSERT_TRUE(menu);
    QStringList offered;
    // The object name of an action is its switch key, which identifies it independently of its
    // caption.
    for (QAction* action : menu->actions()) offered << action->objectName();
    // The order matters for the rest of the test, which triggers by position: 0 to 2 open
    // workspaces, 3 and 4 copy, and 5 is the impact analysis.
    EXPECT_EQ(offered, (QStringList{"OpenInStructureSpace", "OpenInCollectionSpace", "Open_New_MOW_Space", "CopySelectionAsText",
                                    "CopyObject", "OpenImpactAnalysis"}));
    // A picture of the window with its menu open, where ZYL_PICTURES_DIR points.
    if (qEnvironmentVariableIsSet("ZYL_PICTURES_DIR")) {
        const QString folder = qEnvironmentVariable("ZYL_PICTURES_DIR");
        QDir().mkpath(folder);
        // popup() returns at once, where exec() would wait for the user, so the open menu can be
        // grabbed and hidden again.
        menu->popup(grid->viewport()->mapToGlobal(QPoint(40, 30)));
        QCoreApplication::processEvents();
        menu->grab().save(folder + QStringLiteral("/zylquery_result_menu.png"));
        m_manager->window()->grab().save(folder + QStringLiteral("/zylquery_results_selected.png"));
        menu->hide();
    }

    // Without a Host the open actions report it; with one they reach AddWorkspace.
    menu->actions().at(0)->trigger();
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].details.contains("QueryManager:RunResultAction"));
    zyltest::scriptedDialogs().clear();
    // The menu was built before the Host was set, and its actions now reach it, so the Host is
    // looked up when an action runs and not when the menu is made.
    zyl::SetProperty(results, QStringLiteral("Host"), zyl::vbObject(&host));
    // The first three actions are triggered in menu order, so the recorded calls 0, 1 and 2 are
    // structure, collection and multi-object workspace.
    for (QAction* action : menu->actions().mid(0, 3)) action->trigger();
    const QStringList calls = host.calls();
    ASSERT_EQ(calls.size(), 3);
    // Builds the start of an object's element up to its item key. KEYS is left open on purpose,
    // because further keys may follow.
    const auto root = [](const QString& key) {
        return QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value=\"ZylQuery\"/><OBJECT_TYPE Value=\"ITEM\"/><KEYS><ITEM.ITEM_KEY Value=\"%1\"/>").arg(key);
    };
    EXPECT_TRUE(calls[0].startsWith("AddWorkspace|<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE>")) << calls[0].toStdString();
    // Two rows are selected, but a structure has a single root, so only the current row is passed.
    EXPECT_EQ(calls[0].count("<ZYL_PDM_OBJECT>"), 1);
    EXPECT_TRUE(calls[0].contains(root(first))) << "the current row";
    EXPECT_TRUE(calls[1].contains("<TYPE>ITEM_COLLECTION</TYPE>"));
    // The collection takes both selected rows; the count of 2 also shows that the unselected row 1
    // stayed out.
    EXPECT_EQ(calls[1].count("<ZYL_PDM_OBJECT>"), 2);
    EXPECT_TRUE(calls[1].contains(root(first)) && calls[1].contains(root(third)));
    EXPECT_TRUE(calls[2].contains("<TYPE>MULTI_OBJECT_TREE</TYPE>"));
    EXPECT_EQ(calls[2].count("<ZYL_PDM_OBJECT>"), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // Copying: the rows as text, then as copied objects under the type's multi-selection format.
    menu->actions().at(3)->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    // Two selected rows give two line ends, so the last row is closed by one as well.
    EXPECT_EQ(text.count("\r\n"), 2);
    // Each line is expected to open with five blanks before the first column, which here is the
    // item key.
    EXPECT_TRUE(text.startsWith(QStringLiteral("     ") + first)) << text.toStdString();
    menu->actions().at(4)->trigger();
    // Read as raw text to see the payload as it lies on the clipboard. The plus sign at the end of
    // the format marks copies; a link source goes without it.
    const QString payload = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(payload.startsWith("<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_ITEM_MULTI+</TYPE_FORMAT><XML_DATA><ZYL_PDM_OBJECT>"))
        << payload.toStdString();
    // The raw payload has blanks around the equals sign and before the slash. Read back through
    // clsClipboard, as in the next test, the same key comes as Value="..."/> without them.
    EXPECT_TRUE(payload.contains(QStringLiteral("<KEYS><ITEM.ITEM_KEY Value = \"%1\" />").arg(third))) << payload.toStdString();

    // An action whose add-in this client does not have names what it needs.
    menu->actions().at(5)->trigger();
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains("the impact-analysis add-in"));
    // Still the three calls from opening: neither copying nor the refused analysis reaches the
    // Host.
    EXPECT_EQ(host.calls().size(), 3);
}

// The link source and the copy go to the object clipboard as a workspace's main pane puts
// them there: the link commands read the first back as a source, the paste of copies the second.
TEST_F(QueryManagerTest, SelectSourceAndCopyPutTheRowsOnTheObjectClipboard) {
    // Rows 0 and 2 again leave a gap, so copying the whole range instead of the selected rows
    // would show in the count.
    QTreeWidget* grid = foundAndSelected(QStringLiteral("ITEM"), QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-11*"), {0, 2});
    ASSERT_TRUE(grid);
    const int keyColumn = int(m_manager->columns().indexOf(QStringLiteral("ITEM.ITEM_KEY")));
    ASSERT_GE(keyColumn, 0);
    const QString first = grid->topLevelItem(0)->text(keyColumn);
    const QString third = grid->topLevelItem(2)->text(keyColumn);
    struct Case {
        const char* action;
        const char* format;
        bool copy;
    };
    // The two actions differ only in the trailing plus of the format, and that sign alone decides
    // whether the content is read as a copy.
    const Case cases[] = {{"SelectSource", "ZYL_ITEM_MULTI", false}, {"CopyObject", "ZYL_ITEM_MULTI+", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Emptied first, so the second case cannot pass on what the first one left behind.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(m_manager->RunResultAction(QLatin1String(c.action)));
        clsClipboard clipboard;
        QString xml, format, type, status;
        ASSERT_TRUE(clipboard.GetClipboardObjectsAndFormat(xml, format));
        EXPECT_EQ(format, QLatin1String(c.format));
        // The return value says whether the format marks a copy, and the object type is taken out
        // of the name: "ZYL_ITEM_MULTI+" gives true and ITEM, "ZYL_ITEM_MULTI" gives false and
        // ITEM.
        EXPECT_EQ(clipboard.ParseFormatName(xml, format, type, status), c.copy);
        EXPECT_EQ(type, "ITEM");
        EXPECT_EQ(xml.count(QLatin1String("<ZYL_PDM_OBJECT>")), 2);
        EXPECT_TRUE(xml.contains(QStringLiteral("<ITEM.ITEM_KEY Value=\"%1\"/>").arg(first))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<ITEM.ITEM_KEY Value=\"%1\"/>").arg(third))) << xml.toStdString();
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The attributes, the classification and a hard copy's storage place of the current row show
// in the real attributes dialog, read from the server and read-only (no OK button).
TEST_F(QueryManagerTest, DisplayActionsShowTheCurrentObjectReadOnly) {
    struct Case {
        const char* action;
        const char* type;
        const char* keyField;
        const char* key;
        QMap<QString, QString> shown;  // attribute -> value in the dialog
    };
    // The last case starts from the hard copy H-1 but expects STORTREE fields: the dialog shows
    // the place it is stored in, ST-01, and not the hard copy's own attributes.
    const Case cases[] = {
        {"DisplayAttributes", "ITEM", "ITEM.ITEM_KEY", "P-2000", {{"ITEM.ITEM_KEY", "P-2000"}, {"ITEM.REVISION", "A"}}},
        {"DisplayClassifiedAttrs", "ITEM", "ITEM.ITEM_KEY", "P-2000", {{"ITEM.ITEM_KEY", "P-2000"}, {"ITEM.CATEGORY_ID", "FASTENER"}}},
        {"DisplayAttributes", "DOC", "DOC.DOC_KEY", "D-120", {{"DOC.DOC_KEY", "D-120"}}},
        {"ID_Prop_Display_Storage", "HARD_COPY", "HARD_COPY.HARD_COPY_ID", "H-1",
         {{"STORTREE.STORAGE_ID", "ST-01"}, {"STORTREE.STORAGE_NAME", "Archive room 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.key);
        // Each case needs an empty manager, because conditions are joined by AND and those of the
        // case before would narrow or empty this search. The reset destroys the old manager before
        // the new one is made.
        m_manager.reset();
        m_manager = std::make_unique<QueryManager>();
        ASSERT_TRUE(m_manager->Init({}, {}, {}, {}, {}, {}, {}));
        ASSERT_TRUE(foundAndSelected(QLatin1String(c.type), QLatin1String(c.keyField), QLatin1String(c.key)));
        // withOk starts as true, so a dialog that never appears cannot pass for one without an OK
        // button.
        bool shown = false, withOk = true;
        QString title;
        QMap<QString, QString> values;
        const QStringList wanted = c.shown.keys();
        // Registered before the action, because RunResultAction does not return while its modal
        // dialog is open. The handler runs inside that call, which is why it may capture the
        // locals by reference.
        zyltest::whenModalShown([&](QDialog* dialog) {
            shown = true;
            withOk = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")) != nullptr;
            title = dialog->windowTitle();
            // A picture of each display, where ZYL_PICTURES_DIR points.
            if (qEnvironmentVariableIsSet("ZYL_PICTURES_DIR"))
                dialog->grab().save(qEnvironmentVariable("ZYL_PICTURES_DIR") + QStringLiteral("/zylquery_%1.png").arg(QLatin1String(c.action)));
            // The attributes control is found by a part of its class name and asked by late-bound
            // call, so the test does not need its type. Without such a control the map stays empty
            // and the comparison below fails.
            for (QWidget* w : dialog->findChildren<QWidget*>())
                if (QString::fromLatin1(w->metaObject()->className()).contains(QLatin1String("ctlAttributes")))
                    for (const QString& field : wanted)
                        values[field] = zyl::vbText(zyl::CallByName(w, QStringLiteral("GetAttributeProperty"), {field, QStringLiteral("VALUE")}));
            // Ends the dialog; without this the action, and the test with it, would wait forever.
            dialog->reject();
        });
        // The result tells that the action was carried out, not how the dialog ended: it is true
        // although the dialog was rejected.
        EXPECT_TRUE(m_manager->RunResultAction(QLatin1String(c.action)));
        EXPECT_TRUE(shown);
        EXPECT_FALSE(withOk);
        // Only the wanted fields were read, so other attributes in the dialog do not disturb the
        // comparison.
        EXPECT_EQ(values, c.shown);
        EXPECT_FALSE(title.isEmpty());
        EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty())
            << zyltest::scriptedDialogs().records().value(0).text.toStdString();
        zyltest::scriptedDialogs().clear();
    }
}

TEST_F(QueryManagerTest, OnlyAHardCopyHasAStoragePlace) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("QueryManager:RunResultAction"));
    ASSERT_TRUE(foundAndSelected(QStringLiteral("ITEM"), QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-2000")));
    bool shown = false;
    // No dialog is expected, but if one opened it would be noted and closed, and the test would
    // fail instead of hanging.
    zyltest::whenModalShown([&](QDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    EXPECT_FALSE(m_manager->RunResultAction(QStringLiteral("ID_Prop_Display_Storage")));
    // The handler was not used up, so it is withdrawn here, before the variable it refers to goes
    // out of scope and before it could catch a later dialog.
    zyltest::endModalHandlers();
    EXPECT_FALSE(shown);
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains(QLatin1String("Only a hard copy has a storage place")))
        << zyltest::scriptedDialogs().records()[0].text.toStdString();
}

// Each file action fetches the chosen file of the current document through the real file
// component into the per-user view folder and hands it to the desktop; a file the desktop does
// not open and a document without files are said, and nothing is opened.
TEST_F(QueryManagerTest, FileActionsFetchTheChosenFileAndOpenItOnTheDesktop) {
    // Prepares the choice in the file dialog for the next action: the row whose first column
    // equals the id becomes current, then the dialog is accepted. It must be called again before
    // each action that asks for a file.
    const auto chooseFile = [](const QString& id) {
        // The id is captured by value, because the handler runs after chooseFile has returned and
        // its parameter is gone.
        zyltest::whenModalShown([id](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == id) list->setCurrentItem(list->topLevelItem(i));
            dialog->accept();
        });
    };
    ASSERT_TRUE(foundAndSelected(QStringLiteral("DOC"), QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-100")));
    // F-1 of document D-100 is expected to arrive under its own name, pump.pdf, in the view
    // folder.
    const QUrl fetched = QUrl::fromLocalFile(modFileTransfer::viewFolder() + QStringLiteral("pump.pdf"));
    // The four actions have different names but the same effect in this client, so one set of
    // checks covers them.
    for (const char* action : {"ID_View_File", "ID_View_FileInJvue", "ID_View_MarkUp_File", "ID_RedlineFile"}) {
        SCOPED_TRACE(action);
        zyltest::scriptedDialogs().clear();
        // Removes the file of the round before, so its existence further down proves that this
        // action fetched it.
        QFile::remove(fetched.toLocalFile());
        chooseFile(QStringLiteral("F-1"));
        EXPECT_TRUE(m_manager->RunResultAction(QLatin1String(action)));
        // Exactly one document is opened, and it is the local copy in the view folder.
        EXPECT_EQ(zyltest::scriptedDialogs().openedDocuments(), QList<QUrl>{fetched});
        EXPECT_TRUE(QFile::exists(fetched.toLocalFile()));
        EXPECT_EQ(qmMessages(), QStringList());
    }

    // The desktop has no program for it.
    zyltest::scriptedDialogs().clear();
    // From here on the scripted desktop refuses to open documents, as one without a suitable
    // program would.
    zyltest::scriptedDialogs().setOpenDocumentResult(false);
    chooseFile(QStringLiteral("F-1"));
    // The action still counts as carried out. That the file could not be opened is told to the
    // user by a message, not by the return value.
    EXPECT_TRUE(m_manager->RunResultAction(QStringLiteral("ID_View_File")));
    EXPECT_EQ(qmMessages(), QStringList{"No program of the desktop opens pump.pdf."});

    // A document without files: the component says so, nothing is opened.
    m_manager.reset();
    // A new manager again, since the condition for D-100 joined with one for D-120 would match no
    // document.
    m_manager = std::make_unique<QueryManager>();
    ASSERT_TRUE(m_manager->Init({}, {}, {}, {}, {}, {}, {}));
    ASSERT_TRUE(foundAndSelected(QStringLiteral("DOC"), QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-120")));
    zyltest::scriptedDialogs().clear();
    // No choice is prepared, because without files there is nothing to choose from. The action
    // returns true all the same and leaves one message.
    EXPECT_TRUE(m_manager->RunResultAction(QStringLiteral("ID_View_File")));
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty());
    EXPECT_EQ(qmMessages().size(), 1);
}

}  // namespace
