// Finding in a workspace, its customisation dialogs, the revision check of its roots and the
// export of its current object, on a real workspace control loaded from the loopback server
// (anna in P100) with the real components of the plugin folder; a few outside dialogs are
// replaced by small recording doubles where a test needs an answer the real dialog never gives.

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "HostEnvironment.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ICustomize.h"
#include "IPropertyPane.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

// GoogleTest takes ownership of the environment and sets it up before the first test runs, so the
// pointer is never deleted here. The variable exists only to make the registration happen during
// static initialisation, hence the maybe_unused.
[[maybe_unused]] static auto* const workspaceCustomizeHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

using zylsp::ctlWorkspace;

// The two-argument arg() fills both places in one pass, so a key that itself held "%2" would not
// be substituted again. Nothing is escaped: key and revision must be free of quotes, ampersands
// and angle brackets. wcRoot("P-1000", "B") gives an ITEM object with P-1000 as its key and B as
// its revision.
QString wcRoot(const QString& key, const QString& revision) {
    return QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='%1'/>"
                          "<ITEM.REVISION Value='%2'/></KEYS><ITEM.STATUS Value='RELEASED'/></ZYL_PDM_OBJECT>")
        .arg(key, revision);
}

// roots is plain concatenated text, so several wcRoot() results can be passed joined by "+". The
// tests on the revision check rely on their order being kept in the workspace's list of roots.
QString wcInfo(const QString& type, const QString& roots) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>") + type +
           QStringLiteral("</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE><ROOT_OBJECTS>") + roots +
           QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// Each data row of the tree becomes "KEY REV", such as "P-1000 B", so two calls can be compared to
// see whether a refresh brought back the same rows in the same order.
QStringList wcRows(ctlWorkspace& ws) {
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    QStringList rows;
    // Columns are looked up by key on each call because a customisation may rebuild the grid. A
    // negative index means the column is absent; its part of the text is then left empty instead
    // of reading a wrong cell.
    const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    const int rev = g->ColIndex(QStringLiteral("ITEM.REVISION"));
    // The fixed rows hold headings, so the data starts at FixedRows().
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        rows << (col < 0 ? QString() : g->TextMatrix(r, col)) + (rev < 0 ? QString() : QLatin1Char(' ') + g->TextMatrix(r, rev));
    return rows;
}

// Reads the roots from the workspace's own list rather than from the grid, so the result shows
// what a command decided even where the tree shows more rows, or different ones, after a refresh.
// A root with the values P-1300 and A comes out as "P-1300 A".
QStringList wcRoots(ctlWorkspace& ws) {
    QStringList roots;
    // The list counts from 1 up to and including Count().
    for (int i = 1; i <= ws.keysValuesList()->Count(); ++i) {
        const zyl::VbArray v = zyl::toArray(ws.keysValuesList()->member(i)->Values());
        QStringList values;
        // The array carries its own bounds and both are inclusive, so neither a start at 0 nor a
        // size is assumed.
        for (int j = v.lbound(); j <= v.ubound(); ++j) values << zyl::vbText(v.at(j));
        roots << values.join(QLatin1Char(' '));
    }
    return roots;
}

// A customisation dialog that answers as told and records what it was given.
class WcFakeDialog : public QObject, public ICustomizeWorkspace, public ICustomizeColumns {
    Q_OBJECT
    Q_INTERFACES(ICustomizeWorkspace ICustomizeColumns)
    Q_PROPERTY(QVariant XmlDomDoc READ XmlDomDoc WRITE setXmlDomDoc)
    Q_PROPERTY(bool ChangeMade MEMBER changeMade)
    Q_PROPERTY(QString PdmObject WRITE setPdmObject READ none)
    Q_PROPERTY(QString SpaceType WRITE setSpaceType READ none)
    Q_PROPERTY(QString CurrentXmlDom WRITE setCurrentXmlDom READ none)
    Q_PROPERTY(QString SpaceLayout WRITE setSpaceLayout READ none)
    Q_PROPERTY(QString UIxmlString WRITE setUIxmlString READ none)
    Q_PROPERTY(QVariant objViewType WRITE setobjViewType READ nothing)
    Q_PROPERTY(bool isattached WRITE setisattached READ no)
    Q_PROPERTY(QVariant ObjectKeys WRITE setObjectKeys READ nothing)
    Q_PROPERTY(QVariant ObjectValues WRITE setObjectValues READ nothing)
public:
    // Static because the component factory creates the dialog while the workspace is running a
    // command, and the test never holds the instance. The names are kept in the order the setters
    // ran, so comparing the list checks the order of the inputs as well as their values. SetUp()
    // empties it.
    static inline QStringList set;
    // One "first|second" entry for each Show call, in call order; an empty list proves that no
    // dialog was shown.
    static inline QStringList shows;
    static inline std::function<void(zyl::XmlDocument&)> change;  // nothing: no change
    static inline QString answer;                                 // a document text to hand back instead
    // Belongs to the instance and starts false, so a dialog that Show() leaves alone reports no
    // change, as a cancelled one would.
    bool changeMade = false;
    // Q_PROPERTY needs a READ or MEMBER for every property. This and the next two getters satisfy
    // that for inputs the fake only receives, and return neutral values.
    QString none() const { return QString(); }
    QVariant nothing() const { return QVariant(); }
    bool no() const { return false; }
    // Turns a key or value array into one comparable text: the array P-1000, B becomes "P-1000,B".
    static QString joined(const QVariant& values) {
        QStringList texts;
        const zyl::VbArray a = zyl::toArray(values);
        for (int i = a.lbound(); i <= a.ubound(); ++i) texts << zyl::vbText(a.at(i));
        return texts.join(",");
    }
    void setobjViewType(const QVariant&) override { set << "objViewType"; }
    // The flag is formatted as a number, which is why the tests expect "isattached=0" and not
    // "isattached=false".
    void setisattached(bool v) override { set << QStringLiteral("isattached=%1").arg(v); }
    void setObjectKeys(const QVariant& v) override { set << "ObjectKeys=" + joined(v); }
    void setObjectValues(const QVariant& v) override { set << "ObjectValues=" + joined(v); }
    void setPdmObject(const QString& v) override { set << "PdmObject=" + v; }
    void setSpaceType(const QString& v) override { set << "SpaceType=" + v; }
    // Only the name is recorded, as with UIxmlString and XmlDomDoc: the document text is long and
    // is not what the tests compare.
    void setCurrentXmlDom(const QString&) override { set << "CurrentXmlDom"; }
    void setSpaceLayout(const QString& v) override { set << "SpaceLayout=" + v; }
    void setUIxmlString(const QString&) override { set << "UIxmlString"; }
    bool ChangeMade() const override { return changeMade; }
    QVariant XmlDomDoc() const override { return QVariant::fromValue(m_doc); }
    // The document is parsed again from its text, so m_doc is a separate tree. Edits made in
    // Show() therefore reach the workspace only if it reads XmlDomDoc back afterwards, which is
    // the hand-over these tests want to exercise.
    void setXmlDomDoc(const QVariant& doc) override {
        set << "XmlDomDoc";
        m_doc.loadXML(doc.value<zyl::XmlDocument>().xml());
    }
    // Either customiser's Show: the workspace's (tab, property tab) or the columns' (XPath, title).
    void Show(const QString& a, const QString& b) override {
        shows << a + "|" + b;
        // A document text in answer wins over a change function. With neither set the call is
        // recorded but changeMade stays false, so the workspace sees an unchanged dialog.
        if (!answer.isEmpty()) {
            m_doc.loadXML(answer);
            changeMade = true;
        } else if (change) {
            // Edits the copy received through setXmlDomDoc(), so the workspace must have set that
            // input before it calls Show().
            change(m_doc);
            changeMade = true;
        }
    }
    void CloseMe() override {}

private:
    zyl::XmlDocument m_doc;
};

// The tab a property-pane container has selected.
class WcTab : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ComponantKey MEMBER key)
public:
    // Set by the test's factory and read by name through the ComponantKey property.
    QString key;
};
// A property-pane container that shows one tab and takes what the workspace's refresh sets.
class WcPropertyPane : public QWidget, public IPropertyPane {
    Q_OBJECT
    Q_INTERFACES(IPropertyPane)
    Q_PROPERTY(QObject* SelectedTab READ selectedTab)
    Q_PROPERTY(QVariant PaneLabel MEMBER m_label)
    Q_PROPERTY(QVariant ParentType MEMBER m_type)
    Q_PROPERTY(QVariant ParentKeys MEMBER m_keys)
    Q_PROPERTY(QVariant ParentValues MEMBER m_values)
    Q_PROPERTY(QVariant Params MEMBER m_params)
public:
    // Points at a member of the pane, so the tab lives exactly as long as the pane and the caller
    // must not delete it.
    QObject* selectedTab() { return &tab; }
    void InitPane(const QVariant& = QVariant()) override {}
    void ReloadTabs() override {}
    void Refresh() override {}
    void RefreshTabs() override {}
    void CloseMe() override {}
    void PrintAttributes() override {}
    void setTabsNode(const QVariant&) override {}
    void setHost(QObject*) override {}
    void setComm(QObject*) override {}
    // The interface works with text while the property of the same name stores a QVariant; both
    // use m_type, so a value set either way is read back here as text.
    QString ParentType() const override { return zyl::vbText(m_type); }
    void setParentType(const QString& v) override { m_type = v; }
    QVariant ParentKeys() const override { return m_keys; }
    void setParentKeys(const QVariant& v) override { m_keys = v; }
    QVariant ParentValues() const override { return m_values; }
    void setParentValues(const QVariant& v) override { m_values = v; }
    // Until a collection has been stored the variant is empty, and an empty collection is returned
    // in its place so that callers need no check.
    zyl::Collection Params() const override {
        return zyl::IsCollection(m_params) ? zyl::toCollection(m_params) : zyl::Collection();
    }
    void setParams(const zyl::Collection& v) override { m_params = zyl::vbCollection(v); }
    void setSpaceCaption(const QString&) override {}
    void setPaneLabel(const QString& v) override { m_label = v; }
    void setInWorkspace(bool) override {}
    void setPaneEnabled(bool) override {}
    // Public so that a factory can choose the selected tab before it hands the pane over.
    WcTab tab;

private:
    // Shared by the named properties and the interface's setters, so it makes no difference which
    // of the two routes the workspace takes.
    QVariant m_label, m_type, m_keys, m_values, m_params;
};

// Gives each test a signed-in session, host services and loaded add-ins, and undoes the global
// state afterwards. Much of what is touched here is process-wide (session, shared resources,
// add-in manager, component registry, preference file), so anything a test adds to it must be
// reverted in TearDown() or by the test itself.
class WorkspaceCustomizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        // Set before the host services and the add-ins are created, so both start with this
        // session in place.
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global holds the address of a fixture member, so it must be cleared before the
        // fixture is destroyed; TearDown() does that.
        modGlobals::SetAddinManager(&m_addins);
        // The fake's records and answers are static and outlive the test that set them. Without
        // this reset, a leftover answer would change what the next test's dialog returns.
        WcFakeDialog::set.clear();
        WcFakeDialog::shows.clear();
        WcFakeDialog::change = nullptr;
        WcFakeDialog::answer.clear();
        m_prefs = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
        // Kept byte for byte, because saveLayoutPreference() writes to this same file.
        m_prefsText = zyltest::readFile(m_prefs);
    }
    void TearDown() override {
        // Written back whether or not the test changed it, and also after a failed assertion,
        // since TearDown() still runs then.
        zyltest::writeFile(m_prefs, m_prefsText);
        modGlobals::SetClientPrefs(nullptr);
        // Runs for ids the test never registered too, so a test that stops early leaves none of
        // these fakes behind. A test that fakes a component outside this list has to unregister it
        // itself, as the revision check does with its own.
        for (const char* id : {"zylCust.CustomizeWS", "zylcust.IclsCustomizeTL", "zylFind.IclsFind", "zylgenproperty.ctlgenproperty"})
            zyl::unregisterComponent(QString::fromLatin1(id));
        // The manager is detached first, while m_addins still exists, and the host services are
        // released after that.
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // Opens a workspace the way the tests need it: key, host and space type are set before Load(),
    // and the data is fetched only after Load() has read the roots. The type goes in twice, on the
    // control and inside the document, and must be the same in both. Callers keep the result in a
    // local variable, so it is destroyed before TearDown() releases the host it points to.
    std::unique_ptr<ctlWorkspace> opened(const QString& type, const QString& roots) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("7"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. The workspace is
        // thus returned even after a failed load, with the failure recorded.
        EXPECT_TRUE(ws->Load(wcInfo(type, roots)));
        EXPECT_TRUE(ws->loadData());
        return ws;
    }
    // Each creation yields a new dialog, but the static members are common to them, so tests can
    // set answers beforehand and read the records afterwards. It affects components created after
    // this call, so it may follow opened() when the dialog is created only on a command.
    static void fakeDialog(const char* progId) {
        zyl::registerComponent(QString::fromLatin1(progId), [] { return std::make_shared<WcFakeDialog>(); });
    }
    // The user's preferences as the main program holds them, with the layouts saved or not.
    void saveLayoutPreference(bool on) {
        // Starts from the text saved in SetUp(), not from the file, so a second call with the
        // other value does not depend on what the first one wrote.
        QByteArray text = m_prefsText;
        // The replacement looks for this exact spelling with the value 1. If the installed
        // preference file held anything else, the text would stay as it is and "off" would have no
        // effect.
        text.replace("<CHK_SAVE_LAYOUT VALUE=\"1\"/>", on ? "<CHK_SAVE_LAYOUT VALUE=\"1\"/>" : "<CHK_SAVE_LAYOUT VALUE=\"0\"/>");
        zyltest::writeFile(m_prefs, text);
        auto prefs = std::make_shared<clsPrefWrapper>();
        // A failure here leaves only this helper; the test that called it goes on, already marked
        // as failed.
        ASSERT_TRUE(prefs->LoadPref(m_prefs));
        modGlobals::SetClientPrefs(prefs);
    }
    // Returns just the message boxes among the scripted records, as "title | text". Records pile
    // up until they are cleared, so the list covers every box since the test began or since the
    // last clear().
    static QStringList boxes() {
        QStringList texts;
        for (const auto& r : zyltest::scriptedDialogs().records())
            if (r.kind == zyl::ScriptedDialogs::Kind::MsgBox) texts << r.title + " | " + r.text;
        return texts;
    }
    // Fetches a text through the host's shared resources, so expected captions and messages are
    // compared with the resource table and not with wording copied into the tests.
    QString res(const char* key) {
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", {QString::fromLatin1(key)}));
    }

    // Declared first, so it is constructed before the other members and destroyed after them;
    // dialogs stay scripted for the whole life of the fixture.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    QString m_prefs;
    QByteArray m_prefsText;
};

}  // namespace

TEST_F(WorkspaceCustomizeTest, FindOpensTheFindWindowOverTheTreeWhileTheFindFlagIsSet) {
    auto ws = opened("ITEM_STRUCTURE", wcRoot("P-1000", "B"));
    QString title;
    bool findWhileOpen = false;
    // Has to be installed before showFind(), because the window is modal and the call does not
    // return until the window is closed. The flag is sampled inside the callback, the one moment
    // at which it should be set.
    zyltest::whenModalShown([&](QDialog* dialog) {
        title = dialog->windowTitle();
        findWhileOpen = ws->mainPane()->Find();
        dialog->reject();
    });
    ws->showFind();
    EXPECT_TRUE(title.contains(res("LBL_ITEM"))) << title.toStdString();
    EXPECT_TRUE(findWhileOpen);
    EXPECT_FALSE(ws->mainPane()->Find());
    // Once the window is closed the workspace no longer holds a find object.
    EXPECT_EQ(ws->FindObject(), nullptr);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();

    // An object type without a find caption: no window, the flag still reset.
    ws->setSpaceObject(QStringLiteral("KEY_GLOSS"));
    WcFakeDialog::shows.clear();
    // With the fake in place, an attempt to open the window would leave an entry in shows.
    fakeDialog("zylFind.IclsFind");
    // Raised by hand because the first half left it false; otherwise the final check would pass
    // even if showFind() never reset it.
    ws->mainPane()->setFind(true);
    ws->showFind();
    zyl::unregisterComponent(QStringLiteral("zylFind.IclsFind"));
    EXPECT_TRUE(WcFakeDialog::shows.isEmpty());
    EXPECT_FALSE(ws->mainPane()->Find());
}

// Checks the caption key for the main find and the trace find of each object type. An empty key
// means that no window is opened: FOLDER can be searched in the main tree but not in the trace.
// The lower-case "item" row pins down that types are compared with case.
TEST_F(WorkspaceCustomizeTest, TheFindCaptionTable) {
    struct Case {
        const char* type;
        const char* main;
        const char* trace;
    };
    const Case cases[] = {
        {"ITEM", "LBL_ITEM", "LBL_ITEM"},       {"DOC", "LBL_DOCUMENT", "LBL_DOCUMENT"}, {"EO", "LBL_EO", "LBL_EO"},
        {"FOLDER", "LBL_FOLDER", ""},           {"MODIFICATION", "LBL_MODIFICATION", ""},
        {"FORMULA", "LBL_FORMULA", ""},         {"MATERIAL", "LBL_MATERIAL", ""},        {"KEY_GLOSS", "", ""},
        {"item", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctlWorkspace::findCaptionKey(QString::fromLatin1(c.type), false), QString::fromLatin1(c.main)) << c.type;
        EXPECT_EQ(ctlWorkspace::findCaptionKey(QString::fromLatin1(c.type), true), QString::fromLatin1(c.trace)) << c.type;
    }
    // A trace find in a folder workspace opens no window and needs no trace pane.
    auto ws = opened("ITEM_STRUCTURE", wcRoot("P-1000", "B"));
    ws->setSpaceObject(QStringLiteral("FOLDER"));
    // Takes the route of the table's FOLDER row with trace true, whose key is empty, so the call
    // must return quietly.
    ws->showTraceFind();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

// Runs the real dialog twice, with layouts saved and not saved. Both passes must apply the layout
// and the hidden viewer; the preference decides only whether the workspace counts as changed.
TEST_F(WorkspaceCustomizeTest, CustomizingLayoutAndPanesAppliesThemAndKeepsTheDate) {
    for (const bool saveLayout : {true, false}) {
        saveLayoutPreference(saveLayout);
        auto ws = opened("ITEM_STRUCTURE", wcRoot("P-1000", "B"));
        // Cleared after opening, so a dirty flag seen later can come only from the customisation.
        ws->setIsDirty(false);
        // Taken from the main pane before the dialog and compared with the configuration after it,
        // because applying a new space document could otherwise lose the date.
        const QString date = ws->mainPane()->getEffectivityDate();
        const QStringList rows = wcRows(*ws);
        zyltest::whenModalShown([](QDialog* dialog) {
            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabCustomize"));
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("CUST_TAB_LAYOUT"));
            auto* layouts = dialog->findChild<QComboBox*>(QStringLiteral("cmbLayout"));
            // Chosen by the item's data, so neither the displayed caption nor the order of the
            // layouts matters.
            layouts->setCurrentIndex(layouts->findData(QStringLiteral("SpaceLayout2")));
            dialog->findChild<QCheckBox*>(QStringLiteral("chkVIEWER"))->setChecked(false);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // Customize workspace... names no page: it opens on the layout.
        ws->CustomizeWorkSpace(QString(), QString());
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
        EXPECT_EQ(ws->configuration()->getLayout(), QStringLiteral("SpaceLayout2"));
        EXPECT_EQ(ws->getSpaceVisibilityComponent(QStringLiteral("VIEWER")), QStringLiteral("0"));
        EXPECT_EQ(ws->configuration()->getEffectivityDate(), date);
        // With the preference at 1 the new layout has to be saved, so the workspace is dirty; at 0
        // it stays clean although the layout was applied.
        EXPECT_EQ(ws->IsDirty(), saveLayout);
        EXPECT_EQ(wcRows(*ws), rows);  // refreshed from the server
        // Empties the records so that the second pass judges only its own boxes.
        zyltest::scriptedDialogs().clear();
    }
}

TEST_F(WorkspaceCustomizeTest, ACancelledOrRefusedCustomisationChangesNothing) {
    auto ws = opened("ITEM_STRUCTURE", wcRoot("P-1000", "B"));
    ws->setIsDirty(false);
    // The whole option document as text, so a change to any part of it would show up, not just one
    // to the layout.
    const QString before = ws->configuration()->xmlOptSpace().xml();
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* layouts = dialog->findChild<QComboBox*>(QStringLiteral("cmbLayout"));
        // A different layout is picked before cancelling, so the test proves that a pending choice
        // is dropped and not merely that nothing was chosen.
        layouts->setCurrentIndex(layouts->findData(QStringLiteral("SpaceLayout3")));
        dialog->reject();
    });
    ws->showCustTabs();
    EXPECT_EQ(ws->configuration()->xmlOptSpace().xml(), before);
    EXPECT_FALSE(ws->IsDirty());

    // A dialog handing back something that is no space document is refused with a message.
    fakeDialog("zylCust.CustomizeWS");
    // Well-formed XML with a foreign root element. The fake also reports a change, so it is the
    // content that has to be refused, not a missing change.
    WcFakeDialog::answer = QStringLiteral("<NOT_A_SPACE/>");
    ws->CustomizeWorkSpace(QStringLiteral("CUST_TAB_MAIN"), QString());
    EXPECT_EQ(ws->configuration()->xmlOptSpace().xml(), before);
    EXPECT_FALSE(ws->IsDirty());
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains(res("MSG_CUST_NOT_SPACE_DOCUMENT")));
    // The ten inputs, the current selection's keys included.
    EXPECT_EQ(WcFakeDialog::set,
              (QStringList{"UIxmlString", "objViewType", "PdmObject=ITEM", "isattached=0", "SpaceType=STRUCTURE",
                           "CurrentXmlDom", "XmlDomDoc", "SpaceLayout=" + ws->configuration()->getLayout(),
                           "ObjectKeys=ITEM.ITEM_KEY,ITEM.REVISION", "ObjectValues=P-1000,B"}));
}

TEST_F(WorkspaceCustomizeTest, CustomFieldsOpenOnThePropertyPanesCurrentTab) {
    fakeDialog("zylCust.CustomizeWS");
    {
        // A control on which no property pane could be placed has no current tab.
        zyl::registerComponent(QStringLiteral("zylgenproperty.ctlgenproperty"), [] { return std::make_shared<QObject>(); });
        // (An item collection: it opens with its pane hidden, which the pane fakes here do not
        // stand in for.)
        auto bare = opened("ITEM_COLLECTION", wcRoot("P-1000", "B"));
        // The plain QObject registered above is neither a widget nor a property pane, so nothing
        // could be placed on the control.
        ASSERT_EQ(bare->propertyPane(), nullptr);
        // The error comes before any dialog is shown, which the empty list on the next line
        // confirms.
        EXPECT_THROW(bare->ShowCustFields(), zyl::VbError);
        EXPECT_TRUE(WcFakeDialog::shows.isEmpty());
    }
    // The pane placed on the control is the one whose selected tab is read.
    zyl::registerComponent(QStringLiteral("zylgenproperty.ctlgenproperty"), [] {
        // Registered under the same id as the plain object before it. The pane is placed while a
        // workspace opens, so a new workspace is needed to pick it up.
        auto pane = std::make_shared<WcPropertyPane>();
        pane->tab.key = QStringLiteral("FILE");
        return std::static_pointer_cast<QObject>(pane);
    });
    auto ws = opened("ITEM_COLLECTION", wcRoot("P-1000", "B"));
    ASSERT_NE(qobject_cast<WcPropertyPane*>(ws->propertyPane()), nullptr);
    ws->ShowCustFields();
    ws->showCustMain();
    ws->showCustTabs();
    // The fields page gets the selected tab's key as its second argument; the other two pass an
    // empty one, hence the entries that end in "|".
    EXPECT_EQ(WcFakeDialog::shows, (QStringList{"CUST_TAB_FIELDS|FILE", "CUST_TAB_MAIN|", "CUST_TAB_TABS|"}));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

TEST_F(WorkspaceCustomizeTest, PersonalizingAModificationSpaceSetsOnlyItsFiveInputs) {
    auto ws = opened("ITEM_STRUCTURE", wcRoot("P-1000", "B"));
    fakeDialog("zylCust.CustomizeWS");
    ws->setIsDirty(false);
    // Read before the call, because the dialog is given the layout in force at that time while the
    // configuration afterwards holds the new one.
    const QString layout = ws->configuration()->getLayout();
    WcFakeDialog::change = [](zyl::XmlDocument& doc) {
        doc.selectSingleNode(QStringLiteral("//SPACE/LAYOUT")).setText(QStringLiteral("SpaceLayout3"));
    };
    ws->PersonalizeModSpace(QStringLiteral("CUST_TAB_MAIN"), QString());
    // Compared with CustomizeWorkSpace(), the inputs UIxmlString, objViewType, isattached,
    // ObjectKeys and ObjectValues are not set, and the rest arrive in the same order.
    EXPECT_EQ(WcFakeDialog::set,
              (QStringList{"PdmObject=ITEM", "SpaceType=STRUCTURE", "CurrentXmlDom", "XmlDomDoc", "SpaceLayout=" + layout}));
    EXPECT_EQ(ws->configuration()->getLayout(), QStringLiteral("SpaceLayout3"));
    EXPECT_FALSE(ws->IsDirty());  // the layout preference does not mark it
}

TEST_F(WorkspaceCustomizeTest, TheColumnCustomiserAddsAColumnAndTheTreeIsReloaded) {
    auto ws = opened("ITEM_STRUCTURE", wcRoot("P-1000", "B"));
    fakeDialog("zylcust.IclsCustomizeTL");
    WcFakeDialog::change = [](zyl::XmlDocument& doc) {
        zyl::XmlNode cols = doc.selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS"));
        // An empty element named after the field is enough to define the column.
        cols.appendChild(doc.createElement(QStringLiteral("ITEM.UNIT")));
    };
    ws->ShowCustGenMain();
    // An item structure keeps its columns in MAIN/GRID_COLS (the path of its object type is a
    // multi-object tree's).
    EXPECT_EQ(WcFakeDialog::shows, QStringList{"//SPACE/COMPONENTS/MAIN/GRID_COLS|"});
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int unit = g->ColIndex(QStringLiteral("ITEM.UNIT"));
    // Stops here if the column is missing, since a negative index must not be passed to the cell
    // reads below.
    ASSERT_GE(unit, 0);
    EXPECT_FALSE(g->ColHidden(unit));
    // A value in the first data row shows that the tree was loaded again with the new field, not
    // just given an extra heading.
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), unit), QStringLiteral("PCS"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

// Starts each case from the same two roots, P-1300 A and P-1100 A, and compares the list of roots
// after Add, Replace, cancel and an empty list.
TEST_F(WorkspaceCustomizeTest, TheRevisionCheckAddsReplacesOrCancels) {
    const QString roots = wcRoot("P-1300", "A") + wcRoot("P-1100", "A");
    // Checks the revisions named ("KEY REV") and presses the button.
    const auto answer = [](const QStringList& revisions, const char* button, QStringList* newer = nullptr) {
        // Captured by value because the callback runs after this lambda has returned. Only the
        // newer pointer still refers to the caller, whose list must live until the dialog has
        // closed.
        zyltest::whenModalShown([=](QDialog* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("lstRevisions"));
            ASSERT_NE(tree, nullptr);
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) {
                    // The revisions sit one level below the top items: column 0 holds the key,
                    // column 1 the revision and column 2 the text "newer" where it applies. The
                    // name is built as "P-1300 C" to match the caller's list.
                    QTreeWidgetItem* item = tree->topLevelItem(i)->child(j);
                    const QString name = item->text(0) + " " + item->text(1);
                    if (newer && item->text(2) == QLatin1String("newer")) *newer << name;
                    if (revisions.contains(name)) item->setCheckState(0, Qt::Checked);
                }
            // An empty button name stands for cancelling the dialog.
            if (*button)
                dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            else
                dialog->reject();
        });
    };
    {
        auto ws = opened("ITEM_STRUCTURE", roots);
        QStringList newer;
        answer({"P-1300 C", "P-1100 A"}, "btnAdd", &newer);
        ws->chkObjectsRevisions();
        // P-1300 A has the newer revisions C and B, listed newest first; P-1100 A has none.
        EXPECT_EQ(newer, (QStringList{"P-1300 C", "P-1300 B"}));
        // P-1100 A is a root already and is not added twice.
        EXPECT_EQ(wcRoots(*ws), (QStringList{"P-1300 A", "P-1100 A", "P-1300 C"}));
    }
    {
        auto ws = opened("ITEM_STRUCTURE", roots);
        answer({"P-1300 C"}, "btnReplace");
        ws->chkObjectsRevisions();
        // The chosen revision takes the place of P-1300 A in content but not in position: the old
        // root is removed and the new one is appended, so P-1100 A moves to the front.
        EXPECT_EQ(wcRoots(*ws), (QStringList{"P-1100 A", "P-1300 C"}));
    }
    {
        auto ws = opened("ITEM_STRUCTURE", roots);
        const QStringList rows = wcRows(*ws);
        answer({"P-1300 C"}, "");
        ws->chkObjectsRevisions();
        // P-1300 C was checked before the dialog was cancelled, and still neither the roots nor
        // the rows may change.
        EXPECT_EQ(wcRoots(*ws), (QStringList{"P-1300 A", "P-1100 A"}));
        EXPECT_EQ(wcRows(*ws), rows);
    }
    {
        // No roots: nothing is shown.
        auto ws = opened("ITEM_STRUCTURE", roots);
        while (ws->keysValuesList()->Count() > 0) ws->keysValuesList()->Remove(1);
        // Counts creations, because the check must stop before it even creates the dialog
        // component, not merely avoid showing it.
        int created = 0;
        zyl::registerComponent(QStringLiteral("zylchkrevision.clschkrevision"), [&created] {
            ++created;
            return std::make_shared<WcFakeDialog>();
        });
        ws->chkObjectsRevisions();
        // The factory refers to the local counter, so it has to be gone before this block ends.
        zyl::unregisterComponent(QStringLiteral("zylchkrevision.clschkrevision"));
        EXPECT_EQ(created, 0);
    }
    // (The structure's refresh may ask to change the mode for the obsolete P-1300 A; the
    // roots above are what the check decides.)
}

// On a row below the root the user is asked; "No" exports the part below the chosen row.
TEST_F(WorkspaceCustomizeTest, ExportWritesTheCurrentObjectAndNeverTheConnection) {
    auto ws = opened("ITEM_STRUCTURE", wcRoot("P-1000", "B"));
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    g->setRow(g->FixedRows() + 1);  // P-1100 A
    QTemporaryDir dir;
    // Installed before the first export so that the log lines of both exports are searched.
    zyltest::LogCapture log;
    // The first name contains characters that XML reserves, so the export must cope with them in
    // its path; the second asks for a CSV file.
    for (const char* name : {"p&1100 <\"x\">.xml", "p1100.csv"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // The answers are planned before the call, in the order in which they are needed: No to
        // the question about the whole structure, then OK with the path for the file dialog.
        zyltest::scriptedDialogs().planButton(zyl::vb::No);
        zyltest::scriptedDialogs().plan({zyl::vb::OK, path, {}});
        ws->showExport();
        const QString text = QString::fromUtf8(zyltest::readFile(path));
        EXPECT_TRUE(text.contains("P-1100")) << name;
        EXPECT_TRUE(text.contains("Motor unit") || text.contains("P-1110")) << text.toStdString();
        EXPECT_TRUE(text.contains("P-1110")) << name;
        const QString info = zyl::vbText(zyl::GetProperty(zyl::CreateObject("zylconn2.IConnect").get(), "ConnectInfo"));
        // Every string contains the empty string, so with an empty connect info the next check
        // would fail for the wrong reason.
        ASSERT_FALSE(info.isEmpty());
        EXPECT_FALSE(text.contains(info));
        EXPECT_FALSE(text.contains("SESSION_ID"));
    }
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("SESSION_ID")) << line.toStdString();
    // One question for each exported file, and no further box such as an error message.
    ASSERT_EQ(boxes().size(), 2) << boxes().join("\n").toStdString();
    for (const QString& box : boxes()) EXPECT_TRUE(box.contains("Export the whole structure, from its root item P-1000 B?")) << box.toStdString();
}

#include "WorkspaceCustomizeTest.moc"
