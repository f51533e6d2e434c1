// The preferences component over "zylpref.xml" and the client configuration.
#include "Preferences.h"
#include "ResourcesStandIn.h"
#include "PreferencesDialog.h"
#include "zylpref.h"

#include "Dialogs.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using zyltest::errorOf;

namespace {

// The expected values, list entries and page count in the tests below come from this file, so a
// change to the shipped preferences can break them. The tests work on a copy.
const QString kShipped = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/settings/zylpref.xml");

// A resource object as the host's shared resources offer it.
class FakeResource : public zyltest::ResourcesStandIn {
    Q_OBJECT
public:
    // The known keys answer with a text that differs from the key, so a test can tell a caption
    // that was looked up here from a raw key. Any other key comes back unchanged.
    QString text(const QString& key, const QVariant&) override {
        if (key == QLatin1String("LBL_PREF_OBJECTS")) return QStringLiteral("Objects");
        if (key == QLatin1String("LBL_CHK_ITEM_DOC_WIZARD")) return QStringLiteral("Use the item-document wizard");
        if (key == QLatin1String("TTL_WORK_DIR")) return QStringLiteral("Where do fetched files go?");
        return key;
    }
};

// Clicks the real button, so the dialog closes along its own path, as it would for a user. The
// dialog must hold a button box with that button, since neither pointer is checked.
void press(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

// Each test gets a new fixture: its own temporary directory with a preference file and a client
// configuration, and a component that has already loaded the preferences. A test may therefore
// commit changes without affecting the next one.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a missing
        // directory or an unloaded component.
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("zylpref.xml"));
        // The copy takes the writes of CommitPref and of the dialogs, and the shipped file stays
        // as it is.
        zyltest::writeFile(m_path, zyltest::readFile(kShipped));
        m_clientPath = m_dir.filePath(QStringLiteral("ClientConfig.xml"));
        // CommClassID is here although the connection page has no field for it: the connection
        // test checks that it survives when the other three settings are written.
        zyltest::writeFile(m_clientPath,
                           "<ClientConfig><ServerName>pdm.example</ServerName><PortNumber>8080</PortNumber>"
                           "<ServletRelPath>/pdm/servlet</ServletRelPath><CommClassID>zylcomm2.Icomm</CommClassID></ClientConfig>");
        ASSERT_TRUE(m_pref.LoadPref(m_path));
        // The scripted dialogs are shared by the tests, so answers planned or boxes recorded
        // earlier would otherwise be used or counted here.
        zyltest::scriptedDialogs().clear();
    }
    // The value as a fresh component reads it from the file.
    QString stored(const QString& name) {
        // A second instance is needed because m_pref also returns changes that are not yet
        // committed; this one knows only what the file holds.
        zylpref::Preferences fresh;
        EXPECT_TRUE(fresh.LoadPref(m_path));
        return fresh.GetProperty(name);
    }

    // The directory is deleted with this member. It is declared before m_pref, so the component is
    // destroyed first.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_clientPath;
    zylpref::Preferences m_pref;
};

// The table covers the spellings callers use: with or without a space before the slash, with a
// leading "//", a bare element name and a path of several steps. The last two rows show that an
// unknown element or attribute reads as an empty string and raises nothing.
TEST_F(PreferencesTest, NamesAreReadAsTheCallersWriteThem) {
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"CHK_ITEM_DOC_WIZARD/@VALUE", "0"},
        {"TXT_WORK_DIR_GET /@CAPTION", ""},
        {"CMB_PROP_PANE_TIME_UNIT_REF /@CAPTION", "Second(s)"},
        {"UPDOWN_PROP_PANE_REFRESH /@VALUE", "1"},
        {"CHK_SAVE_LAYOUT /@VALUE", "1"},
        {"USE_CACHE", "1"},
        {"//PREFERENCES/USE_CACHE", "1"},
        {"ZYLSP/DEFAULTS/CHILD_EXIST", "1"},
        {"//CHK_APPROVE_TASK_CONFIRM/@VALUE", "0"},
        {"CMB_PRINT_ORIENTATION /@CAPTION", "Portrait"},
        {"NO_SUCH_CONTROL/@VALUE", ""},
        {"CHK_SAVE_LAYOUT/@NO_SUCH_ATTRIBUTE", ""},
    };
    // The loop goes on after a mismatch, so the name is added to the message to tell which row
    // failed.
    for (const auto& c : cases) EXPECT_EQ(m_pref.GetProperty(QString::fromLatin1(c.name)), QString::fromLatin1(c.value)) << c.name;

    // Every name of the preference table is in the shipped file.
    for (const char* name : {"TXT_WORK_DIR_EDIT", "CHK_OPEN_CHILD_IN_NEW_WS", "CHK_FULL_REFRESH", "CHK_UNLOAD_TAB_CONTROLS",
                             "CHK_PROPMT_STRUCT_PARAMS", "CHK_GROUPGING", "TXT_DEFAULT_VIEW_TYPE", "CMB_DEFAULT_REVISION",
                             "CMB_WORKING_WITH", "UPDOWN_CHECK_OUT_LEVELS", "CMB_ITEM_STRUCTURE_TEMPLATE",
                             "CMB_ITEM_COLLECTION_TEMPLATE", "CMB_MATERIAL_COLLECTION_TEMPLATE", "CMB_FORMULA_COLLECTION_TEMPLATE",
                             "CMB_DOC_STRUCTURE_TEMPLATE", "CMB_DOC_COLLECTION_TEMPLATE", "CMB_FOLDER_STRUCTURE_TEMPLATE",
                             "CMB_FOLDER_COLLECTION_TEMPLATE", "CMB_EO_STRUCTURE_TEMPLATE", "CMB_EO_COLLECTION_TEMPLATE",
                             "CMB_MULTI_OBJECT_TEMPLATE"})
        EXPECT_FALSE(zylpref::findElement(m_pref.prefDocument(), QString::fromLatin1(name)).isNull()) << name;

    // A malformed name raises an error, unlike an unknown one, which reads as empty. The three
    // cases are a step after the attribute, an index in brackets and an attribute without an
    // element.
    EXPECT_EQ(errorOf([&] { m_pref.GetProperty(QStringLiteral("A/@B/C")); }), zyl::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { m_pref.GetProperty(QStringLiteral("A[1]")); }), zyl::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { m_pref.GetProperty(QStringLiteral("@VALUE")); }), zyl::err::InvalidProcedureCall);
}

// Follows a change through its two stages: SetProperty alters only the loaded document, CommitPref
// writes it to the file, and DisregardPref drops what was not committed.
TEST_F(PreferencesTest, ChangesReachTheFileOnlyWhenCommitted) {
    ASSERT_TRUE(m_pref.SetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD /@VALUE"), QStringLiteral("1")));
    ASSERT_TRUE(m_pref.SetProperty(QStringLiteral("NEW_OPTION/@VALUE"), QStringLiteral("x")));  // made below the root
    EXPECT_EQ(m_pref.GetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("1"));
    // At this point m_pref answers "1" while the file still says "0".
    EXPECT_EQ(stored(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("0"));

    ASSERT_TRUE(m_pref.CommitPref());
    EXPECT_EQ(stored(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("NEW_OPTION/@VALUE")), QStringLiteral("x"));

    ASSERT_TRUE(m_pref.SetProperty(QStringLiteral("USE_CACHE"), QStringLiteral("0")));
    // USE_CACHE was set to "0" after the commit, so dropping the change brings back the "1" of the
    // file.
    ASSERT_TRUE(m_pref.DisregardPref());
    EXPECT_EQ(m_pref.GetProperty(QStringLiteral("USE_CACHE")), QStringLiteral("1"));
}

// Both loads fail, one for a missing file and one for a wrong root element. After that reads give
// an empty string and every changing, saving or showing call returns false.
TEST_F(PreferencesTest, WithoutAPreferenceFileNothingIsHeld) {
    zylpref::Preferences pref;
    EXPECT_FALSE(pref.LoadPref(m_dir.filePath(QStringLiteral("missing.xml"))));
    // The file is well-formed and does contain USE_CACHE, so the empty value read below shows that
    // nothing was kept from a refused file.
    zyltest::writeFile(m_dir.filePath(QStringLiteral("other.xml")), "<OTHER><USE_CACHE>1</USE_CACHE></OTHER>");
    EXPECT_FALSE(pref.LoadPref(m_dir.filePath(QStringLiteral("other.xml"))));
    EXPECT_EQ(pref.GetProperty(QStringLiteral("USE_CACHE")), QString());
    EXPECT_FALSE(pref.SetProperty(QStringLiteral("USE_CACHE"), QStringLiteral("1")));
    EXPECT_FALSE(pref.CommitPref());
    EXPECT_FALSE(pref.DisregardPref());
    // No handler for a shown dialog is set here, so the call is expected to return without opening
    // one.
    EXPECT_FALSE(pref.ShowPrefForm(true, QString(), false));
}

// A preference file nested 200,000 levels deep is read, changed and written back without
// recursion.
TEST_F(PreferencesTest, AFileNested200000LevelsDeepIsReadWithoutRecursion) {
    // Code that used a stack frame per level could overflow the stack here, which would end the
    // whole test program and not just fail one check.
    const QString path = m_dir.filePath(QStringLiteral("deep.xml"));
    // The nesting sits beside USE_CACHE, so the lookup has a known answer. At 3 bytes for an
    // opening and 4 for a closing tag, it adds 1,400,000 bytes to the file.
    zyltest::writeFile(path, "<ZYL><PREFERENCES><USE_CACHE>1</USE_CACHE><FUTURE>" + QByteArray("<a>").repeated(200000) +
                                 QByteArray("</a>").repeated(200000) + "</FUTURE></PREFERENCES></ZYL>");
    zylpref::Preferences pref;
    ASSERT_TRUE(pref.LoadPref(path));
    EXPECT_EQ(pref.GetProperty(QStringLiteral("USE_CACHE")), "1");
    EXPECT_TRUE(pref.SetProperty(QStringLiteral("USE_CACHE"), QStringLiteral("0")));
    EXPECT_TRUE(pref.CommitPref());
    // Loading the result in a new instance shows that the deep document was written back in a form
    // that can be read again.
    zylpref::Preferences fresh;
    ASSERT_TRUE(fresh.LoadPref(path));
    EXPECT_EQ(fresh.GetProperty(QStringLiteral("USE_CACHE")), "0");
}

TEST_F(PreferencesTest, DropDownListsAreKeptWithTheirControl) {
    const QString unit = QStringLiteral("CMB_PROP_PANE_TIME_UNIT_REF");
    // The index counts from 0, and an entry is found by its caption or by its value: "Mitute(s)"
    // and "60" name the same entry, so both give 1. The caption must be spelled as in the shipped
    // file.
    EXPECT_EQ(m_pref.GetComboBoxListIndex(unit, QStringLiteral("Mitute(s)")), 1);
    EXPECT_EQ(m_pref.GetComboBoxListIndex(unit, QStringLiteral("60")), 1);
    // The result is -1 both for a text the list lacks and for a control that does not exist, so
    // callers cannot tell the two apart by it.
    EXPECT_EQ(m_pref.GetComboBoxListIndex(unit, QStringLiteral("Hour(s)")), -1);
    EXPECT_EQ(m_pref.GetComboBoxListIndex(QStringLiteral("CMB_NONE"), QStringLiteral("x")), -1);

    // Clearing removes the entries but not the control or its caption, which is why "Second(s)"
    // can still be selected in the combo box further down.
    ASSERT_TRUE(m_pref.ClearComboBoxItems(unit));
    EXPECT_EQ(m_pref.GetComboBoxListIndex(unit, QStringLiteral("Second(s)")), -1);
    // Entries are appended in the order of the calls: "Hour(s)" gets index 0 and "Second(s)" index
    // 1.
    ASSERT_TRUE(m_pref.AddComboBoxItem(unit, QStringLiteral("Hour(s)"), QStringLiteral("3600")));
    ASSERT_TRUE(m_pref.AddComboBoxItem(unit, QStringLiteral("Second(s)"), QStringLiteral("1")));
    EXPECT_EQ(m_pref.GetComboBoxListIndex(unit, QStringLiteral("Second(s)")), 1);
    // An unknown control is refused with false; it is not created, as SetProperty does for an
    // unknown name.
    EXPECT_FALSE(m_pref.AddComboBoxItem(QStringLiteral("CMB_NONE"), QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(m_pref.ClearComboBoxItems(QStringLiteral("CMB_NONE")));

    QComboBox combo;
    QObject* control = &combo;
    m_pref.SetComboboxItems(control, unit);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Hour(s)"));
    // A combo box that is filled from empty selects its first entry by itself, which would be
    // "Hour(s)". Finding "Second(s)" shows that the caption was applied.
    EXPECT_EQ(combo.currentText(), QStringLiteral("Second(s)"));  // the control's caption
    // The control is passed as a plain QObject, so its type can only be checked at run time;
    // anything but a combo box raises a type mismatch.
    QObject* notACombo = &m_pref;
    EXPECT_EQ(errorOf([&] { m_pref.SetComboboxItems(notACombo, unit); }), zyl::err::TypeMismatch);
}

TEST_F(PreferencesTest, TheDialogShowsTheSectionsAndWritesWhatTheUserChose) {
    FakeResource resource;
    m_pref.setOutResource(&resource);
    // The handler must be set before ShowPrefForm, which does not return until the dialog is
    // closed. The handler plays the user and ends by pressing a button.
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabs"));
        ASSERT_NE(tabs, nullptr);
        // There is one page per section of the shipped file, so adding a section there changes
        // this number.
        EXPECT_EQ(tabs->count(), 6);
        EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("SECTION4"));  // the page asked for
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Objects"));
        auto* wizard = dialog->findChild<QCheckBox*>(QStringLiteral("CHK_ITEM_DOC_WIZARD"));
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->text(), QStringLiteral("Use the item-document wizard"));
        wizard->setChecked(true);
        // Index 1 is "Mitute(s)", the text expected in the file below.
        dialog->findChild<QComboBox*>(QStringLiteral("CMB_PROP_PANE_TIME_UNIT_REF"))->setCurrentIndex(1);
        dialog->findChild<QSpinBox*>(QStringLiteral("UPDOWN_PROP_PANE_REFRESH"))->setValue(3);
        dialog->findChild<QLineEdit*>(QStringLiteral("TXT_WORK_DIR_GET"))->setText(QStringLiteral("/home/anna/work/"));
        press(dialog, QDialogButtonBox::Ok);
    });
    // No CommitPref follows: pressing OK has to bring the changes to the file by itself, and
    // stored() checks just that. Check boxes and numbers are kept in VALUE, texts and drop-down
    // lists in CAPTION.
    EXPECT_TRUE(m_pref.ShowPrefForm(true, QStringLiteral("SECTION4"), false));
    EXPECT_EQ(stored(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("CMB_PROP_PANE_TIME_UNIT_REF /@CAPTION")), QStringLiteral("Mitute(s)"));
    EXPECT_EQ(stored(QStringLiteral("UPDOWN_PROP_PANE_REFRESH /@VALUE")), QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION")), QStringLiteral("/home/anna/work/"));
    EXPECT_EQ(stored(QStringLiteral("CHK_SAVE_LAYOUT /@VALUE")), QStringLiteral("1"));  // untouched stays
}

TEST_F(PreferencesTest, CancelAndReadOnlyChangeNothing) {
    // The whole file is compared byte for byte, so even a rewrite with the same values but another
    // layout would be noticed.
    const QByteArray before = zyltest::readFile(m_path);
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("CHK_ITEM_DOC_WIZARD"))->setChecked(true);
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(m_pref.ShowPrefForm(true, QString(), false));
    // Reads the loaded document, not the file: a cancelled change must not wait there for a later
    // commit.
    EXPECT_EQ(m_pref.GetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")), QStringLiteral("0"));

    zyltest::whenModalShown([](QDialog* dialog) {
        EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("CHK_ITEM_DOC_WIZARD"))->isEnabled());
        press(dialog, QDialogButtonBox::Ok);
    });
    // With the read-only flag the fields are disabled, yet OK still closes the dialog with true.
    // The result tells which button was pressed, not whether anything was written.
    EXPECT_TRUE(m_pref.ShowPrefForm(true, QString(), true));
    EXPECT_EQ(zyltest::readFile(m_path), before);
}

// Esc in a field the user changed asks before the change goes: No keeps the dialog and the
// change, Yes closes it with nothing written. Without a change Esc closes at once.
TEST_F(PreferencesTest, EscAfterAChangeAsksBeforeItGoes) {
    const QByteArray before = zyltest::readFile(m_path);
    // A reference, because answers are planned from inside the handler while the dialog is open.
    auto& boxes = zyltest::scriptedDialogs();
    bool stayed = false;
    zyltest::whenModalShown([&](QDialog* dialog) {
        auto* folder = dialog->findChild<QLineEdit*>(QStringLiteral("TXT_WORK_DIR_GET"));
        ASSERT_NE(folder, nullptr);
        folder->setFocus();
        // Key clicks are used so that the edit arrives as typing by the user, which is what marks
        // the dialog as changed.
        QTest::keyClicks(folder, QStringLiteral("work/"));
        // The answer has to be planned before the key press, since the question appears and is
        // answered while keyClick is still running.
        boxes.planButton(zyl::vb::No);
        QTest::keyClick(folder, Qt::Key_Escape);
        // Taken between the two Esc presses, because after the second one the dialog is closed and
        // could no longer show that No had kept it open.
        stayed = dialog->isVisible() && folder->text().endsWith(QLatin1String("work/"));
        boxes.planButton(zyl::vb::Yes);
        QTest::keyClick(folder, Qt::Key_Escape);
    });
    EXPECT_FALSE(m_pref.ShowPrefForm(true, QString(), false));
    EXPECT_TRUE(stayed);
    // Two boxes are expected, one for each Esc. The check is fatal because first() needs a record
    // to exist.
    ASSERT_EQ(boxes.records().size(), 2);
    EXPECT_EQ(boxes.records().first().text, "Do you want to discard your changes to the preferences?");
    EXPECT_EQ(zyltest::readFile(m_path), before);

    // Drops the two records of the first dialog, so the empty list at the end speaks for the
    // second dialog alone.
    boxes.clear();
    zyltest::whenModalShown([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(m_pref.ShowPrefForm(true, QString(), false));
    EXPECT_TRUE(boxes.records().isEmpty());
}

// Covers two dialogs over the same client file: one with preference pages and a locked connection
// page, then one with an editable connection page and nothing else.
TEST_F(PreferencesTest, TheClientDialogShowsTheConnectionReadOnlyWhileConnected) {
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* server = dialog->findChild<QLineEdit*>(QStringLiteral("ServerName"));
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->text(), QStringLiteral("pdm.example"));
        EXPECT_FALSE(server->isEnabled());
        // The port is a number field, so the text "8080" of the file must arrive as the number
        // 8080.
        EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("PortNumber"))->value(), 8080);
        EXPECT_NE(dialog->findChild<QCheckBox*>(QStringLiteral("CHK_SAVE_LAYOUT")), nullptr);
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(m_pref.ShowClientPrefForm(true, m_clientPath, true));

    zyltest::whenModalShown([](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("CHK_SAVE_LAYOUT")), nullptr);  // connection page alone
        auto* server = dialog->findChild<QLineEdit*>(QStringLiteral("ServerName"));
        EXPECT_TRUE(server->isEnabled());
        server->setText(QStringLiteral("127.0.0.1"));
        dialog->findChild<QSpinBox*>(QStringLiteral("PortNumber"))->setValue(18080);
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(m_pref.ShowConnectPrefForm(true, m_clientPath, false));
    // The file is read as raw bytes, so the check does not depend on the component reading back
    // its own output.
    const QByteArray client = zyltest::readFile(m_clientPath);
    EXPECT_TRUE(client.contains("<ServerName>127.0.0.1</ServerName>")) << client.constData();
    EXPECT_TRUE(client.contains("<PortNumber>18080</PortNumber>"));
    EXPECT_TRUE(client.contains("<CommClassID>zylcomm2.Icomm</CommClassID>"));  // other settings kept
}

// Choosing a folder stores it at once under the preference that belongs to "GET_FILE", without a
// CommitPref; cancelling returns an empty string and leaves the stored folder alone.
TEST_F(PreferencesTest, TheWorkFolderChosenIsKeptAsThePreference) {
    FakeResource resource;
    m_pref.setOutResource(&resource);
    // The planned folder has no slash at its end, while the returned and the stored one both do,
    // so the component adds it.
    zyltest::scriptedDialogs().planText(QStringLiteral("/data/anna/get"));
    EXPECT_EQ(m_pref.ShowFormLocations(QStringLiteral("GET_FILE"), QStringLiteral("TTL_WORK_DIR")), QStringLiteral("/data/anna/get/"));
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].kind, zyl::ScriptedDialogs::Kind::Directory);
    // The title was passed as a resource key and is shown as the text FakeResource gives for it.
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].title, QStringLiteral("Where do fetched files go?"));
    EXPECT_EQ(stored(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION")), QStringLiteral("/data/anna/get/"));

    zyltest::scriptedDialogs().planCancel();
    EXPECT_EQ(m_pref.ShowFormLocations(QStringLiteral("GET_FILE"), QStringLiteral("GetLocationNotExist")), QString());
    EXPECT_EQ(stored(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION")), QStringLiteral("/data/anna/get/"));
    // An unknown kind of location raises an error, so it cannot be mistaken for a cancelled
    // choice, which gives an empty string.
    EXPECT_EQ(errorOf([&] { m_pref.ShowFormLocations(QStringLiteral("OTHER"), QString()); }), zyl::err::InvalidProcedureCall);
    // Leaves no records or unused answers behind for tests that do not clear them first.
    zyltest::scriptedDialogs().clear();
}

}  // namespace

#include "PreferencesTest.moc"
