// New objects made with their link and materials linked, end to end against the PDM server on
// loopback (the shared host, anna in P100): the real reference, structure and structure-items
// components, the attributes dialog and the direct-link chooser, driven as the user drives
// them.

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "DirectLinkDialog.h"
#include "zyldirectlink.h"
#include "zylfuncrefs.h"
#include "zylfuncstructitems.h"
#include "zylfuncstructure.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "TestSupport.h"
#include "WorkspaceFixtureSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using zylsp::ctlWorkspace;

// Holds the five characters that XML reserves (ampersand, both angle brackets, both quotes). The
// tests send it as a name and compare what comes back character for character, so a value escaped
// twice, or not decoded, on the way to the server or into the grid would fail.
const QString kNlHostile = QStringLiteral("Seal & gasket <DN50> \"x\" 'y'");
// The same characters within the 20 characters of a response.
const QString kNlHostileShort = QStringLiteral("<A&B> \"x\" 'y'");



// Rows of a name/value table.
QVariant nlTable(const QList<QPair<QString, QString>>& rows) {
    // The bounds are inclusive and start at zero, so two pairs give rows 0 to 1 and columns 0 to
    // 1, with the name in column 0 and the value in column 1.
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
    for (int r = 0; r < rows.size(); ++r) {
        table.set(r, 0, rows.at(r).first);
        table.set(r, 1, rows.at(r).second);
    }
    return zyl::vbArray(table);
}

// The attributes control inside the attributes dialog.
QWidget* nlAttributesControl(QDialog* dialog) {
    // The control is found by its meta-object class name, so the test needs no type declaration of
    // it. The first match wins, and a dialog without such a control gives nullptr, which callers
    // check.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (QLatin1String(w->metaObject()->className()) == QLatin1String("ctlAttributes")) return w;
    return nullptr;
}

// What the attributes dialog showed and answered.
struct NlAttrsSeen {
    bool shown = false;
    QString title;
    QVariant rowsShown;  // the control's rows when shown (presets applied)
};

// Fills the attributes dialog with the rows and confirms it.
void nlFillAttributes(QDialog* dialog, const QList<QPair<QString, QString>>& rows, NlAttrsSeen* seen = nullptr) {
    // The ASSERT macros need a function returning void and leave only this function when they
    // fail; the handler that called it carries on with its next statement.
    ASSERT_EQ(dialog->objectName(), "frmAttributes");
    QWidget* control = nlAttributesControl(dialog);
    ASSERT_NE(control, nullptr);
    // The rows must be read before they are replaced below, otherwise the snapshot would hold the
    // test's own values instead of what the dialog opened with.
    if (seen) {
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->rowsShown = zyl::GetProperty(control, QStringLiteral("arrGridData"));
    }
    // Setting the property replaces the whole table at once, so a field not named in the rows is
    // not part of what the test hands over.
    zyl::SetProperty(control, QStringLiteral("arrGridData"), nlTable(rows));
    // Pictures are taken only when the variable names a directory. The file name is fixed, so each
    // later fill overwrites the picture of the one before.
    if (!qEnvironmentVariableIsEmpty("ZYL_GRAB_DIR"))
        dialog->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + "/frmAttributes-new.png");
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    // The click runs its slots before it returns, but a modal dialog's event loop can end only
    // after the calling handler has returned. That is why tests can register the handler for the
    // following window after this call.
    ok->click();
}

// Finds the first row whose first column equals the name and returns the column beside it. Working
// from the array's own lower bounds makes it independent of whether the table starts at 0 or 1. A
// value that is no array, a missing name and an empty value all give an empty string.
QString nlValue(const QVariant& table, const QString& name) {
    if (!zyl::IsArray(table)) return QString();
    const zyl::VbArray t = zyl::toArray(table);
    for (int r = t.lbound(1); r <= t.ubound(1); ++r)
        if (zyl::vbText(t.at(r, t.lbound(2))) == name) return zyl::vbText(t.at(r, t.lbound(2) + 1));
    return QString();
}

// Chooses the first row the key pattern finds in the chooser and confirms it; `types` gets the
// object types the chooser offers (each entry keeps its type beside the caption it shows).
void nlChoose(QDialog* dialog, const QString& keyPattern, QStringList* types = nullptr) {
    // The cast doubles as the check that the window that opened is the chooser and not some other
    // dialog.
    auto* form = qobject_cast<zyldirectlink::DirectLinkDialog*>(dialog);
    ASSERT_NE(form, nullptr);
    // The types are appended to the caller's list, so a caller that compares the whole list passes
    // in an empty one.
    if (types)
        for (int i = 0; i < form->cboType()->count(); ++i) *types << form->cboType()->itemData(i).toString();
    form->txtKey()->setText(keyPattern);
    form->cmdSearch()->click();
    // When the search finds nothing, the failure prints the chooser's own message. Stopping here
    // also keeps the row selection below from addressing a row that is not there.
    ASSERT_GT(form->grdResults()->rowCount(), 0) << form->lblMessage()->text().toStdString();
    form->grdResults()->selectRow(0);
    if (!qEnvironmentVariableIsEmpty("ZYL_GRAB_DIR"))
        form->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + "/frmDirectLink-" + keyPattern + ".png");
    form->cmdOK()->click();
}

// Fixture that gives each test a freshly seeded server, a session for anna in P100 and the four
// components registered in this process, then undoes all of it. Tests act through a workspace and
// the dialogs it opens, and check the outcome with linked(), which asks the server directly
// instead of trusting the grid.
class WorkspaceNewLinkedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests create objects under fixed keys such as P-7300 and expect certain line numbers, so
        // they rely on the seed data. Without a successful reseed the test stops here.
        ASSERT_TRUE(server()->control(QStringLiteral("reseed")));
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global keeps the address of a fixture member, so TearDown has to clear it before the
        // fixture is destroyed.
        modGlobals::SetAddinManager(&m_addins);
        registerZylFuncRefsComponent();
        registerZylFuncStructureComponent();
        registerZylFuncStructItemsComponent();
        registerZylDirectLinkComponent();
        // The preferences are kept whole in memory because setWizard rewrites the file on disk.
        // The same saved text serves as its template and as what TearDown writes back.
        m_prefs = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
        QFile prefs(m_prefs);
        m_hadPrefs = prefs.open(QIODevice::ReadOnly);
        m_savedPrefs = m_hadPrefs ? prefs.readAll() : QByteArray();
    }
    void TearDown() override {
        // Truncating matters when the saved text is shorter than what a test wrote; otherwise the
        // tail of the longer text would remain.
        if (m_hadPrefs) {
            QFile prefs(m_prefs);
            if (prefs.open(QIODevice::WriteOnly | QIODevice::Truncate)) prefs.write(m_savedPrefs);
        }
        // These are the ids of the four components registered in SetUp; the registry outlives the
        // fixture, so they are taken out again here.
        for (const char* id : {"zylfuncrefs.IclsfuncRefs", "zylfuncstructure.Iclsfuncstructure",
                               "zylfuncstructitems.IclsfuncstructItem", "zyldirectlink.IclsDirectLink"})
            zyl::unregisterComponent(QString::fromLatin1(id));
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        // The server is shared by the whole test host, so the objects and links made here are
        // reset for whichever test runs next.
        server()->control(QStringLiteral("reseed"));
    }
    static const pdmtest::TestServer* server() { return zyltest::HostEnvironment::host().server(); }

    // Each root lists its key values in the same order as the names, for example P-1550 and A for
    // key and revision. The mode defaults to work in progress; the test of a released parent
    // passes its own.
    std::unique_ptr<ctlWorkspace> opened(const QString& type, const QString& object, const QStringList& names,
                                         const QList<QStringList>& roots,
                                         const QString& mode = QStringLiteral("Work-in-progress")) {
        return zyltest::openWorkspace(m_host.get(), QStringLiteral("11"), type, object, names, roots, mode);
    }
    std::unique_ptr<ctlWorkspace> items(const QString& type, const QList<QStringList>& roots) {
        return opened(type, QStringLiteral("ITEM"), {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}, roots);
    }
    static zyl::FlexGridModel* grid(ctlWorkspace& ws) { return ws.mainPane()->TreeExplorer()->model(); }
    static int rowOf(ctlWorkspace& ws, const QString& key, const QString& column = QStringLiteral("ITEM.ITEM_KEY")) {
        return zyltest::workspaceRowOf(ws, key, column);
    }
    static QList<QStringList> roots(ctlWorkspace& ws) {
        return zyltest::workspaceRoots(ws);
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // True only when the buffer holds exactly one entry and that entry is the UI definition. Tests
    // call it after a command to see that nothing the command placed in the buffer was left
    // behind.
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }
    // Patches the saved text, not the current file, so calls do not build on each other: setting 1
    // after 0 still finds the original 0 to replace. If the saved text lacks the element with
    // value 0, the replacement changes nothing, so a test that depends on the switch should check
    // for it first.
    void setWizard(const char* value) {
        QByteArray text = m_savedPrefs;
        text.replace("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>", "<CHK_ITEM_DOC_WIZARD VALUE=\"" + QByteArray(value) + "\"/>");
        QFile f(m_prefs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and so flushed, when f goes out of scope on return; code that runs
        // after this call reads the complete text.
        f.write(text);
    }

    // The objects linked to a parent by a link, as the server holds them: one map of the
    // asked fields (decoded) per linked row.
    static QList<QMap<QString, QString>> linked(const QString& parentType, const QStringList& keyNames,
                                               const QStringList& keyValues, const QString& link,
                                               const QStringList& fields) {
        // Signs in separately as admin, so the answer depends neither on the session of the user
        // under test nor on anything the workspace holds.
        const QString admin = server()->login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
        // The request has three parts: an empty element for each field wanted, the parent given by
        // its type and key fields, and the link to follow. For docsOf with P-1550 and A, the
        // parent part carries ITEM.ITEM_KEY and ITEM.REVISION with those values, and the link is
        // RELATED_DOC.
        QByteArray objects = "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
        for (const QString& f : fields) objects += "<" + f.toUtf8() + "></" + f.toUtf8() + ">";
        objects += "</SELECT_FIELDS><IN_OBJECT ID=\"" + parentType.toUtf8() + "\" TYPE=\"\">";
        // Only the values are escaped, since the names become element names. A value missing from
        // a shorter list is sent as empty, because value(i) does not fail past the end.
        for (int i = 0; i < keyNames.size(); ++i)
            objects += "<" + keyNames.at(i).toUtf8() + ">" + pdmtest::xmlEscape(keyValues.value(i)) + "</" +
                       keyNames.at(i).toUtf8() + ">";
        objects += "</IN_OBJECT><LINK1 ID=\"" + link.toUtf8() + "\"></LINK1></OBJECTS>";
        const QByteArray reply =
            server()->call(pdmtest::request(pdmtest::sessionInfo(admin), QStringLiteral("SelkoQueryLinks"), objects));
        QList<QMap<QString, QString>> out;
        zyl::XmlDocument doc;
        // A reply that cannot be parsed yields the same empty list as a parent without links.
        if (!doc.loadXML(QString::fromUtf8(reply))) return out;
        const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//z:row"));
        for (int i = 0; i < rows.length(); ++i) {
            QMap<QString, QString> row;
            // Reading through the parsed document decodes the entities, so callers can compare
            // with the plain text they entered.
            for (const QString& f : fields) row.insert(f, rows.item(i).getAttribute(f));
            out << row;
        }
        return out;
    }
    static QList<QMap<QString, QString>> linesOf(const QString& key, const QString& revision) {
        return linked(QStringLiteral("ITEM"), {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}, {key, revision},
                      QStringLiteral("CHILD_LINKS"),
                      {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("CHILD_LINKS.FIND_NO"),
                       QStringLiteral("CHILD_LINKS.QUANTITY")});
    }
    static QList<QMap<QString, QString>> docsOf(const QString& key, const QString& revision) {
        return linked(QStringLiteral("ITEM"), {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}, {key, revision},
                      QStringLiteral("RELATED_DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.DOC_NAME")});
    }

    // Declared first and therefore destroyed last, after the host and the add-in manager.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    QString m_prefs;
    // Tells a preferences file that did not exist from one that was empty; only a file that
    // existed is written back.
    bool m_hadPrefs = false;
    QByteArray m_savedPrefs;
};

}  // namespace

// ---- New related objects ----------------------------------------------------------------------------

TEST_F(WorkspaceNewLinkedTest, ANewRelatedDocumentIsMadeAndLinkedWithAndWithoutTheWizard) {
    // setWizard replaces exactly this text. Without it both cases would silently run with the same
    // setting.
    ASSERT_TRUE(m_savedPrefs.contains("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>"));
    struct Case {
        const char* wizard;
        const char* key;
        const char* name;
    };
    // Both settings must give the same result. The second name carries reserved characters, so the
    // wizard's path is tested for escaping as well.
    const QList<Case> cases = {{"0", "D-7100", "Seal drawing"}, {"1", "D-7101", "Seal & gasket <DN50>"}};
    // Both documents are linked to the same item with no reseed in between, so the expected count
    // rises by one after each case.
    int before = int(docsOf("P-1550", "A").size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wizard);
        setWizard(c.wizard);
        auto ws = items("ITEM_COLLECTION", {{"P-1550", "A"}});
        grid(*ws)->setRow(rowOf(*ws, "P-1550"));
        NlAttrsSeen seen;
        // The handler has to be in place before the command is called: the command does not return
        // until its modal dialog has been answered.
        zyltest::whenModalShown(
            [&](QDialog* d) { nlFillAttributes(d, {{"DOC.DOC_KEY", c.key}, {"DOC.DOC_NAME", QString::fromUtf8(c.name)}}, &seen); });
        zyltest::scriptedDialogs().clear();
        ws->CreateRefDocLink();
        EXPECT_TRUE(seen.shown);
        // Reading the first box with value(0) gives a default record when there is none, so
        // building the failure text is valid on an empty list.
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        const QList<QMap<QString, QString>> docs = docsOf("P-1550", "A");
        ASSERT_EQ(docs.size(), before + 1);
        ++before;
        bool found = false;
        // The count alone would also pass for a wrong document, so key and name must both match in
        // one row.
        for (const auto& d : docs)
            found = found || (d.value("DOC.DOC_KEY") == c.key && d.value("DOC.DOC_NAME") == QString::fromUtf8(c.name));
        EXPECT_TRUE(found) << "the name as entered";
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

TEST_F(WorkspaceNewLinkedTest, ANewRelatedItemOfAnOrderTakesTheLinkAttributesInTheWizard) {
    struct Case {
        const char* wizard;
        const char* key;
        bool linkWindow;  // the wizard asks the link's attributes
    };
    // Both cases link to the same order, so the second one finds the item of the first still
    // there; the check below therefore picks its row by key.
    for (const Case& c : {Case{"1", "P-7410", true}, Case{"0", "P-7411", false}}) {
        SCOPED_TRACE(c.wizard);
        setWizard(c.wizard);
        auto ws = opened("EO_COLLECTION", "EO", {"EO.EO_ID"}, {{"EO-1"}});
        grid(*ws)->setRow(rowOf(*ws, "EO-1", "EO.EO_ID"));
        QStringList linkRows;
        zyltest::whenModalShown([&](QDialog* d) {
            nlFillAttributes(d, {{"ITEM.ITEM_KEY", c.key}, {"ITEM.ITEM_NAME", kNlHostile}});
            // With the wizard off no link window is expected, so no handler is registered for one.
            if (!c.linkWindow) return;
            zyltest::whenModalShown([&](QDialog* links) {
                ASSERT_EQ(links->objectName(), "frmLinkAttrs");
                auto* table = links->findChild<QTableWidget*>(QStringLiteral("grdLinkAttrs"));
                ASSERT_NE(table, nullptr);
                // Each attribute shows its caption, its name kept as the item's data.
                for (int r = 0; r < table->rowCount(); ++r) {
                    linkRows << table->item(r, 0)->data(Qt::UserRole).toString();
                    EXPECT_FALSE(table->item(r, 0)->text().contains(QLatin1Char('.'))) << table->item(r, 0)->text().toStdString();
                }
                if (!qEnvironmentVariableIsEmpty("ZYL_GRAB_DIR"))
                    links->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + "/frmLinkAttrs.png");
                ASSERT_TRUE(linkRows.contains("RELATED_ITEM.RESPONSE"));
                // One entry was added to linkRows for each table row from row 0 on, so the
                // position of the name in the list is also its row in the table. Column 1 takes
                // the value.
                table->item(int(linkRows.indexOf("RELATED_ITEM.RESPONSE")), 1)->setText(kNlHostileShort);
                links->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
        });
        ws->CreateRefItemLink();
        // linkRows is new for each case and is filled only in the link window's handler, so it
        // stays empty when the wizard is off.
        EXPECT_EQ(linkRows.contains("RELATED_ITEM.RESPONSE"), c.linkWindow) << linkRows.join(' ').toStdString();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        const auto made = linked("EO", {"EO.EO_ID"}, {"EO-1"}, "RELATED_ITEM",
                                 {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "RELATED_ITEM.RESPONSE"});
        bool found = false;
        for (const auto& row : made)
            if (row.value("ITEM.ITEM_KEY") == c.key) {
                found = true;
                EXPECT_EQ(row.value("ITEM.ITEM_NAME"), kNlHostile);
                // Without the wizard nobody was asked for a response, so the link is made with an
                // empty one.
                EXPECT_EQ(row.value("RELATED_ITEM.RESPONSE"), c.linkWindow ? kNlHostileShort : QString());
            }
        EXPECT_TRUE(found);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

TEST_F(WorkspaceNewLinkedTest, ACancelledOrRefusedNewObjectMakesNothing) {
    auto ws = items("ITEM_COLLECTION", {{"P-1550", "A"}});
    grid(*ws)->setRow(rowOf(*ws, "P-1550"));
    const int before = int(docsOf("P-1550", "A").size());

    // Cancelled: nothing sent.
    zyltest::whenModalShown([](QDialog* d) { d->reject(); });
    ws->CreateRefDocLink();
    EXPECT_EQ(docsOf("P-1550", "A").size(), before);
    EXPECT_TRUE(boxes().isEmpty());

    // A key that exists: the server's text, then the dialog again with the user's values.
    QVariant shownAgain;
    // Three steps are played: the dialog is confirmed with a key already in use, the server's
    // refusal appears as a box, and the dialog opens again. The second handler reads the rows
    // before rejecting, which ends the retry.
    zyltest::whenModalShown([&](QDialog* d) {
        nlFillAttributes(d, {{"DOC.DOC_KEY", "D-100"}, {"DOC.DOC_NAME", "Twice"}});
        zyltest::whenModalShown([&](QDialog* again) {
            if (QWidget* control = nlAttributesControl(again))
                shownAgain = zyl::GetProperty(control, QStringLiteral("arrGridData"));
            again->reject();
        });
    });
    ws->CreateRefDocLink();
    // No box was shown for the cancelled attempt above, so the single one here belongs to the
    // refusal.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("E-000402") || boxes().at(0).text.contains("exist"))
        << boxes().at(0).text.toStdString();
    EXPECT_EQ(nlValue(shownAgain, "DOC.DOC_NAME"), "Twice");
    EXPECT_EQ(docsOf("P-1550", "A").size(), before);
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceNewLinkedTest, PresetFieldsAreShownInTheDialog) {
    auto ws = items("ITEM_COLLECTION", {{"P-1550", "A"}});
    grid(*ws)->setRow(rowOf(*ws, "P-1550"));
    NlAttrsSeen seen;
    // The dialog is rejected without being changed, so the rows read here can only come from the
    // presets, and the call below must report false.
    zyltest::whenModalShown([&](QDialog* d) {
        seen.shown = true;
        if (QWidget* control = nlAttributesControl(d)) seen.rowsShown = zyl::GetProperty(control, QStringLiteral("arrGridData"));
        d->reject();
    });
    // A list of names and values, as a dropped file hands it.
    zyl::VbArray fields = zyl::VbArray::make1(0, 1);
    fields.set(0, QStringLiteral("DOC.DOC_NAME"));
    fields.set(1, kNlHostile);
    EXPECT_FALSE(ws->createRefLinkByType(QStringLiteral("DOC"), zyl::vbArray(fields)));
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(nlValue(seen.rowsShown, "DOC.DOC_NAME"), kNlHostile);
}

// ---- New children -----------------------------------------------------------------------------------

TEST_F(WorkspaceNewLinkedTest, ANewChildItemAppearsBelowItsParentWithTheNextFreeFindNumber) {
    auto ws = items("ITEM_STRUCTURE", {{"P-1000", "B"}});
    const int parent = rowOf(*ws, "P-1000");
    ASSERT_GE(parent, grid(*ws)->FixedRows());
    grid(*ws)->setRow(parent);
    QString proposed, quantity;
    // A new child item asks twice, first for the item's attributes and then for its line under the
    // parent. The second handler is registered inside the first, in the order the windows open.
    zyltest::whenModalShown([&](QDialog* d) {
        nlFillAttributes(d, {{"ITEM.ITEM_KEY", "P-7300"}, {"ITEM.ITEM_NAME", kNlHostile}});
        zyltest::whenModalShown([&](QDialog* line) {
            ASSERT_EQ(line->objectName(), "frmItemLink");
            auto* table = line->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
            ASSERT_NE(table, nullptr);
            // The proposals are copied out before OK, while the window and its table still exist.
            // Column 2 holds the find number and column 3 the quantity.
            proposed = table->item(0, 2)->text();
            quantity = table->item(0, 3)->text();
            line->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
    });
    ws->CreateChild();
    // The existing lines end at 40 and the step is 10, so 50 is proposed. The server's line is
    // compared with the same number further down, which shows the proposal was also what got
    // stored.
    EXPECT_EQ(proposed, "50") << "after the lines 10 to 40";
    EXPECT_EQ(quantity, "1");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    bool onServer = false;
    for (const auto& l : linesOf("P-1000", "B"))
        if (l.value("ITEM.ITEM_KEY") == "P-7300") {
            onServer = true;
            EXPECT_EQ(l.value("ITEM.ITEM_NAME"), kNlHostile);
            EXPECT_EQ(l.value("CHILD_LINKS.FIND_NO"), "50");
        }
    EXPECT_TRUE(onServer);
    // The reply's child is shown below the parent without reloading the tree.
    const int child = rowOf(*ws, "P-7300");
    // Stops the test if the child is missing, so the outline levels below are read only for rows
    // that exist.
    ASSERT_GT(child, parent);
    EXPECT_EQ(grid(*ws)->RowOutlineLevel(child), grid(*ws)->RowOutlineLevel(parent) + 1);
    const int nameCol = grid(*ws)->ColIndex(QStringLiteral("ITEM.ITEM_NAME"));
    // The view may not include a name column; a negative index then skips the check.
    if (nameCol >= 0) {
        EXPECT_EQ(grid(*ws)->TextMatrix(child, nameCol), kNlHostile);
    }
    EXPECT_TRUE(onlyUiDef(*ws));
}

// A new child made in a collection is linked below its parent and joins the collection it was
// made from: the list shows it, the parent stays the current row, the workspace is unsaved.
TEST_F(WorkspaceNewLinkedTest, ANewChildMadeInACollectionJoinsTheCollection) {
    auto ws = items("ITEM_COLLECTION", {{"P-1550", "A"}});
    grid(*ws)->setRow(rowOf(*ws, "P-1550"));
    // Cleared first, so that the dirty flag checked at the end can only come from the command.
    ws->setIsDirty(false);
    zyltest::whenModalShown([&](QDialog* d) {
        nlFillAttributes(d, {{"ITEM.ITEM_KEY", "P-7320"}, {"ITEM.ITEM_NAME", kNlHostile}});
        zyltest::whenModalShown([&](QDialog* line) { line->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
    });
    ws->CreateChild();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    bool onServer = false;
    for (const auto& l : linesOf("P-1550", "A"))
        onServer = onServer || l.value("ITEM.ITEM_KEY") == "P-7320";
    EXPECT_TRUE(onServer);
    // The new item stands behind the existing root with revision A, although the test entered no
    // revision.
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1550", "A"}, {"P-7320", "A"}}));
    const int child = rowOf(*ws, "P-7320");
    ASSERT_GE(child, grid(*ws)->FixedRows()) << "the collection lists the new child";
    const int nameCol = grid(*ws)->ColIndex(QStringLiteral("ITEM.ITEM_NAME"));
    if (nameCol >= 0) {
        EXPECT_EQ(grid(*ws)->TextMatrix(child, nameCol), kNlHostile);
    }
    // The parent's row is looked up again because adding to the list may have moved it.
    EXPECT_EQ(grid(*ws)->Row(), rowOf(*ws, "P-1550"));
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceNewLinkedTest, ANewChildDocumentIsMadeByTheStructureComponent) {
    auto ws = opened("DOC_STRUCTURE", "DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {{"D-110", "A"}});
    const int parent = rowOf(*ws, "D-110", "DOC.DOC_KEY");
    ASSERT_GE(parent, grid(*ws)->FixedRows());
    grid(*ws)->setRow(parent);
    // Only one handler is registered: unlike a child item, a child document is linked without a
    // window for its line.
    zyltest::whenModalShown([&](QDialog* d) { nlFillAttributes(d, {{"DOC.DOC_KEY", "D-7200"}, {"DOC.DOC_NAME", kNlHostile}}); });
    ws->CreateChild();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    const auto lines = linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}, "CHILD_LINKS",
                              {"DOC.DOC_KEY", "DOC.DOC_NAME"});
    // Stays empty when no line has the new key, so the comparison below covers both a missing link
    // and a wrong name.
    QString name;
    for (const auto& l : lines)
        if (l.value("DOC.DOC_KEY") == "D-7200") name = l.value("DOC.DOC_NAME");
    EXPECT_EQ(name, kNlHostile);
    const int child = rowOf(*ws, "D-7200", "DOC.DOC_KEY");
    ASSERT_GT(child, parent);
    EXPECT_EQ(grid(*ws)->RowOutlineLevel(child), grid(*ws)->RowOutlineLevel(parent) + 1);
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceNewLinkedTest, ANewChildUnderAReleasedParentIsRefused) {
    auto ws = opened("ITEM_STRUCTURE", "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {{"P-1600", "A"}}, "Released");
    grid(*ws)->setRow(rowOf(*ws, "P-1600"));
    zyltest::scriptedDialogs().clear();
    const int rowsBefore = grid(*ws)->Rows();
    // Attributes and line are both confirmed before the server refuses; the dialog that opens
    // again after the refusal is rejected, which lets CreateChild return.
    zyltest::whenModalShown([&](QDialog* d) {
        nlFillAttributes(d, {{"ITEM.ITEM_KEY", "P-7310"}, {"ITEM.ITEM_NAME", "Plug seal"}});
        zyltest::whenModalShown([&](QDialog* line) {
            line->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            zyltest::whenModalShown([](QDialog* again) { again->reject(); });
        });
    });
    ws->CreateChild();
    // Exactly one box may appear. The failure text prints the first two, so an unexpected extra
    // message can be read.
    ASSERT_EQ(boxes().size(), 1) << boxes().value(0).text.toStdString() << " / " << boxes().value(1).text.toStdString();
    EXPECT_TRUE(boxes().at(0).text.contains("E-010061")) << boxes().at(0).text.toStdString();
    // A refused child must show neither as a row in the tree nor as a line on the server.
    EXPECT_EQ(grid(*ws)->Rows(), rowsBefore);
    EXPECT_TRUE(linesOf("P-1600", "A").isEmpty());
}

// ---- Materials ---------------------------------------------------------------------------------------

TEST_F(WorkspaceNewLinkedTest, MaterialsChosenInTheChooserAreLinked) {
    {
        auto ws = items("ITEM_STRUCTURE", {{"P-1550", "A"}});
        grid(*ws)->setRow(rowOf(*ws, "P-1550"));
        QStringList types;
        zyltest::whenModalShown([&](QDialog* d) { nlChoose(d, "MT-3", &types); });
        ws->CreateItemMaterialLink();
        // For a material link the chooser must offer that one type and no other.
        EXPECT_EQ(types, QStringList{"MATERIAL"});
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        const auto made = linked("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1550", "A"}, "RELATED_MATERIAL",
                                 {"MATERIAL.MATERIAL_ID"});
        // The seeded item has no related material, so exactly one row means the command made one
        // link and no more.
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(made.at(0).value("MATERIAL.MATERIAL_ID"), "MT-3");
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    {
        auto ws = opened("FORMULA_COLLECTION", "FORMULA", {"FORMULA.FORMULA_ID", "FORMULA.REVISION"}, {{"FR-2", "A"}});
        grid(*ws)->setRow(rowOf(*ws, "FR-2", "FORMULA.FORMULA_ID"));
        ws->setIsDirty(false);
        QString proposed;
        zyltest::whenModalShown([&](QDialog* d) {
            nlChoose(d, "MT-2");
            zyltest::whenModalShown([&](QDialog* line) {
                auto* table = line->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
                ASSERT_NE(table, nullptr);
                proposed = table->item(0, 2)->text();
                // The proposed quantity is overwritten with a fraction to see that it arrives
                // unrounded. Text 0.1 parses to the same double as the literal 0.1, so the exact
                // comparison below holds.
                table->item(0, 3)->setText("0.1");
                line->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
        });
        ws->CreateFormulaMaterialLink();
        EXPECT_EQ(proposed, "30");
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        bool found = false;
        for (const auto& l : linked("FORMULA", {"FORMULA.FORMULA_ID", "FORMULA.REVISION"}, {"FR-2", "A"}, "CHILD_LINKS",
                                    {"MATERIAL.MATERIAL_ID", "CHILD_LINKS.QUANTITY"}))
            if (l.value("MATERIAL.MATERIAL_ID") == "MT-2") {
                found = true;
                EXPECT_EQ(l.value("CHILD_LINKS.QUANTITY").toDouble(), 0.1);
            }
        EXPECT_TRUE(found);
        EXPECT_TRUE(ws->IsDirty());
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

TEST_F(WorkspaceNewLinkedTest, AClosedChooserLinksNothing) {
    auto ws = items("ITEM_STRUCTURE", {{"P-1550", "A"}});
    grid(*ws)->setRow(rowOf(*ws, "P-1550"));
    zyltest::whenModalShown([](QDialog* d) { d->reject(); });
    ws->CreateItemMaterialLink();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(linked("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1550", "A"}, "RELATED_MATERIAL",
                       {"MATERIAL.MATERIAL_ID"})
                    .isEmpty());
    EXPECT_TRUE(onlyUiDef(*ws));
}

// ---- Adding an existing object to a collection ----------------------------------------------------------

TEST_F(WorkspaceNewLinkedTest, AnExistingObjectChosenIsAddedToTheCollectionOnce) {
    // One workspace serves all the cases, so each expected list builds on the one before: the
    // first case adds P-1600, and the other two must leave the list as it is.
    auto ws = items("ITEM_COLLECTION", {{"P-1220", "A"}});
    struct Case {
        const char* name;
        const char* pattern;  // nullptr: the chooser is closed
        QList<QStringList> roots;
    };
    const QList<Case> cases = {
        {"chosen", "P-1600", {{"P-1220", "A"}, {"P-1600", "A"}}},
        {"closed", nullptr, {{"P-1220", "A"}, {"P-1600", "A"}}},
        {"already listed", "P-1220", {{"P-1220", "A"}, {"P-1600", "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList types;
        zyltest::whenModalShown([&](QDialog* d) {
            // The types are collected only when the chooser is used, which is why they are checked
            // only for cases with a pattern.
            if (c.pattern)
                nlChoose(d, QString::fromLatin1(c.pattern), &types);
            else
                d->reject();
        });
        ws->AddExistingToCollection();
        EXPECT_EQ(roots(*ws), c.roots);
        if (c.pattern) {
            EXPECT_EQ(types, QStringList{"ITEM"});
        }
        EXPECT_TRUE(boxes().isEmpty());
    }
    EXPECT_GT(rowOf(*ws, "P-1600"), 0);
}

// ---- Removing from a collection --------------------------------------------------------------------------

TEST_F(WorkspaceNewLinkedTest, RemovedObjectsLeaveTheRootsWhateverTheirOrder) {
    auto ws = items("ITEM_COLLECTION", {{"P-1220", "A"}, {"P-1550", "A"}, {"P-1600", "A"}, {"P-1300", "B"}});
    ws->setIsDirty(false);
    zyl::Collection objects;
    // The first entry gives the field names; each later entry gives one object's values in that
    // order.
    objects.Add(zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"})));
    // Named out of order, one twice, one not listed, one revision that is not the listed one.
    for (const QStringList& values : QList<QStringList>{{"P-1600", "A"}, {"P-9999", "A"}, {"P-1220", "A"}, {"P-1600", "A"},
                                                         {"P-1300", "A"}})
        objects.Add(zyl::vbArray(zyl::VbArray::fromStrings(values)));
    QVariant list = zyl::vbCollection(objects);
    ws->RemoveFromImportCollection(list);
    // Of the five entries only P-1600 and P-1220 take a root away. The repeated P-1600 and the
    // unknown P-9999 match nothing, and P-1300 is listed with revision B, so naming A leaves it.
    // The remaining roots keep their order.
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1550", "A"}, {"P-1300", "B"}}));
    EXPECT_TRUE(ws->IsDirty());
}
