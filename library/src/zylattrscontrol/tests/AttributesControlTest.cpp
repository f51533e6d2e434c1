// The attributes control in a container: Init with and without a tab node, the container's
// members and the control's own fallbacks, Refresh of the host's objects against the server,
// Load for one type and state, the template list, tool clicks and CloseMe.

#include "AttrsTestSupport.h"
#include "ExpectedCriticalError.h"
#include "FakeAttrsControl.h"

#include "ctlAttributes.h"

#include "ICommandBars.h"
#include "IclsPrint.h"
#include "ReportPreview.h"
#include "clsActions.h"
#include "clsCbarsWrapper2.h"
#include "clsCommWrapper2.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "PdmTestServer.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// A container that offers Host, Comm and Cbars by member name (each may stay unset).
class AcPane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Comm READ Comm)
    Q_PROPERTY(QObject* Cbars READ Cbars)
public:
    QObject* Host() const { return host.get(); }
    QObject* Comm() const { return comm; }
    QObject* Cbars() const { return cbars; }
    std::shared_ptr<QObject> host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    QObject* comm = nullptr;
    QObject* cbars = nullptr;
};

QVariant acList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

// A tab node of the property pane naming the tool-bar file and the bar.
QVariant acTabNode(const QString& inner) {
    static zyl::XmlDocument document;
    document.loadXML(QStringLiteral("<ATTRIBUTES>") + inner + QStringLiteral("</ATTRIBUTES>"));
    return QVariant::fromValue(document.documentElement());
}

QVariant acAttributesNode() {
    return acTabNode(QStringLiteral("<COMMANDBARS_FILE>mnuAttributes.xml</COMMANDBARS_FILE>"));
}

// The tool-bar button of the tool with that caption, as the user clicks it.
QToolButton* acButton(QWidget* bars, const QString& caption) {
    if (!bars) return nullptr;
    for (QToolButton* button : bars->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->text() == caption) return button;
    return nullptr;
}

int acSelkoQueries(const RecordingAttrsComm& comm) { return int(comm.methods().count(QStringLiteral("SelkoQuery"))); }


// The resource text of a key, as the tests' host gives it.
QString acRes(const QString& key, const QStringList& values = {}) {
    std::shared_ptr<QObject> host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    QObject* res = zyl::toObject(zyl::GetProperty(host.get(), QStringLiteral("objSharedRes")));
    QVariantList args{key};
    for (const QString& value : values) args << value;
    return zyl::vbText(zyl::CallByName(res, QStringLiteral("strResString"), args));
}

// A printing component that answers False without printing.
class AcFalsePrint : public QObject, public IclsPrint {
    Q_OBJECT
    Q_INTERFACES(IclsPrint)
public:
    bool printGridContents(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&,
                           bool, qint16, bool) override {
        return false;
    }
    bool printGridStructure(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&,
                            bool, qint16, bool) override {
        return false;
    }
    bool printMultiGridsContents(zyl::Collection&, const QString&, const QString&, const QString&, const QString&,
                                 const QString&, bool, qint16, bool) override {
        return false;
    }
    QVariant printsaveClassificationTree(const QVariant&, const QString&, const QString&, const QString&,
                                         const QString&, const QString&, const QString&, bool) override {
        return false;
    }
    bool printsaveCategoryObjs(QVariant&, const QString&, const QString&, const QString&, const QString&,
                               const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString&, bool) override {
        return false;
    }
    bool printsaveCategoryAttrs(const QVariant&, const QString&, const QString&, const QString&, const QString&,
                                const QString&, const QString&, const QString&, const QString&, const QString&,
                                const QString&, const QString&, bool) override {
        return false;
    }
    bool printGrid(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&, bool,
                   qint16, bool) override {
        return false;
    }
};

class AttributesControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        m_env.setPreferences(false, true);  // no layout cache: every build asks the metadata
        m_pane.comm = &m_comm;
        m_pane.resize(600, 500);
        m_control = new ctlAttributes(&m_pane);
        m_control->resize(600, 500);
    }
    void TearDown() override { delete m_control; }

    IActiveToolBars* toolBars() const { return qobject_cast<IActiveToolBars*>(m_control->tbrAttributes()); }
    QList<zyl::ScriptedDialogs::Record> boxes() const { return zyltest::scriptedDialogs().records(); }
    void showObject(const QString& type, const QStringList& keys, const QStringList& values) {
        m_control->setParentType(type);
        m_control->setParentKeys(acList(keys));
        m_control->setParentValues(acList(values));
        m_control->Refresh();
    }
    QString shown(const QString& attr) {
        return m_control->GetAttributeProperty(attr, QStringLiteral("DISPLAY_VALUE"));
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    AttrsEnvironment m_env;
    RecordingAttrsComm m_comm;
    AcPane m_pane;
    ctlAttributes* m_control = nullptr;
};

const QStringList kAcItemKeys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};

TEST_F(AttributesControlTest, InitWithATabNodeBuildsTheToolBarEmptyAndTheActionTableOnce) {
    m_control->Init(acAttributesNode());
    ASSERT_TRUE(m_control->isInitialised());
    ASSERT_NE(toolBars(), nullptr);
    ASSERT_TRUE(toolBars()->hasToolBar(QStringLiteral("ATTRIBUTES")));
    EXPECT_TRUE(toolBars()->toolBar(QStringLiteral("ATTRIBUTES"))->Visible());
    // "NEW_EMPTY": nothing is shown yet, so neither updating nor refreshing is offered.
    EXPECT_FALSE(toolBars()->allTools()->tool(QStringLiteral("ID_Attr_Update"))->Enabled());
    EXPECT_FALSE(toolBars()->allTools()->tool(QStringLiteral("ID_Attr_Refresh"))->Enabled());
    QObject* table = m_control->actionTable();
    ASSERT_NE(table, nullptr);
    m_control->Init(acAttributesNode());
    EXPECT_EQ(m_control->actionTable(), table);
    // The display defaults.
    EXPECT_EQ(m_control->ObjectState(), ctlAttributes::Display);
    EXPECT_EQ(m_control->ModeUI(), "UI_ENABLED_CREATE");
    EXPECT_TRUE(m_control->SupportGrouping());
    EXPECT_FALSE(m_control->ShowDefTypeList());
    EXPECT_FALSE(m_control->cmbObjDefType()->isVisibleTo(m_control));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AttributesControlTest, InitWithoutANodeHasNeitherToolBarNorActionTable) {
    m_control->Init();
    EXPECT_TRUE(m_control->isInitialised());
    EXPECT_EQ(m_control->tbrAttributes(), nullptr);
    EXPECT_EQ(m_control->actionTable(), nullptr);
}

TEST_F(AttributesControlTest, ANodeWithoutACommandBarFileIsReportedAndInitGoesOn) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlAttributes:BuildToolbar"));
    m_control->Init(acTabNode(QStringLiteral("<COMMANDBAR_NAME>ATTRIBUTES</COMMANDBAR_NAME>")));
    EXPECT_TRUE(m_control->isInitialised());
    EXPECT_EQ(m_control->actionTable(), nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].details.contains(QStringLiteral("ctlAttributes:BuildToolbar"))) << boxes()[0].details.toStdString();
}

TEST_F(AttributesControlTest, TheContainersMembersAreUsedAndWithoutThemTheControlsOwn) {
    // Offered by the container: its own objects.
    clsCbarsWrapper2 paneBars;
    m_pane.cbars = &paneBars;
    m_control->Init();
    EXPECT_EQ(m_control->Comm(), &m_comm);
    EXPECT_EQ(m_control->Host(), m_pane.host.get());
    EXPECT_EQ(m_control->Cbars(), &paneBars);
    EXPECT_EQ(m_control->Resource(), zyl::toObject(zyl::GetProperty(m_pane.host.get(), QStringLiteral("objSharedRes"))));

    // A container without the three members: the host-services component and new wrappers.
    QWidget bare;
    auto* alone = new ctlAttributes(&bare);
    alone->Init();
    ASSERT_NE(alone->Host(), nullptr);
    EXPECT_STREQ(alone->Host()->metaObject()->className(), "zylhostservices::clshostservices");
    EXPECT_NE(qobject_cast<clsCommWrapper2*>(alone->Comm()), nullptr);
    EXPECT_NE(qobject_cast<clsCbarsWrapper2*>(alone->Cbars()), nullptr);
    EXPECT_NE(alone->Resource(), nullptr);
    delete alone;
}

TEST_F(AttributesControlTest, RefreshWithoutAnObjectEmptiesTheGridAndSendsNothing) {
    m_control->Init();
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    ASSERT_GT(m_control->fg()->model()->Rows(), 1);
    struct Case {
        const char* name;
        QString type;
        QVariant keys;
        QVariant values;
    };
    const Case cases[] = {
        {"empty type", QString(), acList(kAcItemKeys), acList({"P-1000", "B"})},
        {"keys never set", QStringLiteral("ITEM"), QVariant(), acList({"P-1000", "B"})},
        {"values never set", QStringLiteral("ITEM"), acList(kAcItemKeys), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
        const int before = int(m_comm.requests.size());
        m_control->setParentType(c.type);
        m_control->setParentKeys(c.keys);
        m_control->setParentValues(c.values);
        m_control->Refresh();
        EXPECT_EQ(m_control->fg()->model()->Rows(), 0);
        EXPECT_EQ(m_control->fg()->model()->Cols(), 0);
        EXPECT_EQ(int(m_comm.requests.size()), before);
    }
}

TEST_F(AttributesControlTest, RefreshBuildsOncePerTypeAndShowsEachObjectsServerValues) {
    m_control->Init();
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    EXPECT_EQ(AgCountingMetaData::gridRequests, 1);
    EXPECT_EQ(shown(QStringLiteral("ITEM.ITEM_NAME")), "Centrifugal pump assembly");
    EXPECT_EQ(shown(QStringLiteral("ITEM.REVISION")), "B");
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1300"), QStringLiteral("C")});
    EXPECT_EQ(AgCountingMetaData::gridRequests, 1);
    EXPECT_EQ(acSelkoQueries(m_comm), 2);
    EXPECT_EQ(shown(QStringLiteral("ITEM.ITEM_NAME")), "Impeller, bronze");
    // The unedited rows are the object shown now, not the first one.
    EXPECT_TRUE(nameValueRows(m_control->arrOrigGridData()).contains(QStringLiteral("ITEM.ITEM_NAME=Impeller, bronze")));
    // Another type rebuilds the grid.
    showObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")},
               {QStringLiteral("D-100"), QStringLiteral("A")});
    EXPECT_EQ(AgCountingMetaData::gridRequests, 2);
    // Still the Display state and the mode of Init: Refresh changes neither.
    EXPECT_EQ(m_control->ObjectState(), ctlAttributes::Display);
    EXPECT_EQ(m_control->ModeUI(), "UI_ENABLED_CREATE");
}

TEST_F(AttributesControlTest, RefreshSwitchesTheToolsToTheShownObjectsRowState) {
    m_control->Init(acAttributesNode());
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    EXPECT_TRUE(toolBars()->allTools()->tool(QStringLiteral("ID_Attr_Refresh"))->Enabled());
    EXPECT_TRUE(toolBars()->allTools()->tool(QStringLiteral("ID_Attr_Update"))->Enabled());
}

TEST_F(AttributesControlTest, LoadTakesTheKeyNamesFromTheDefinitionsAndFailsAfterCloseMe) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlAttributes.Load"));
    // Never initialised: Load initialises the control itself, without a tool bar.
    ASSERT_TRUE(m_control->Load(QStringLiteral("ITEM"), ctlAttributes::Create, acList({"WRONG"}), QVariant(),
                                QStringLiteral("UI_ENABLED_CREATE"), true, true, false));
    EXPECT_TRUE(m_control->isInitialised());
    EXPECT_EQ(m_control->tbrAttributes(), nullptr);
    EXPECT_EQ(zyl::toArray(m_control->ObjectKeys()).toStringList(), kAcItemKeys);
    EXPECT_EQ(m_control->ObjectState(), ctlAttributes::Create);
    EXPECT_GT(m_control->fg()->model()->Rows(), 1);
    EXPECT_FALSE(m_control->txtMsg()->isVisibleTo(m_control));
    EXPECT_TRUE(m_comm.requests.isEmpty());  // Load asks the server nothing
    // The value column fits its contents in the Create state.
    const int valueCol = m_control->fg()->model()->ColIndex(QStringLiteral("DISPLAY_VALUE"));
    EXPECT_GT(m_control->fg()->model()->ColWidth(valueCol), 0);

    m_control->CloseMe();
    EXPECT_FALSE(m_control->Load(QStringLiteral("ITEM"), ctlAttributes::Create, QVariant(), QVariant(),
                                 QStringLiteral("UI_ENABLED_CREATE")));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].details.contains(QStringLiteral("ctlAttributes.Load"))) << boxes()[0].details.toStdString();
    EXPECT_FALSE(m_control->txtMsg()->isVisibleTo(m_control));
}

TEST_F(AttributesControlTest, TheTemplateListOffersThePreferredTemplateFirstAndAppliesIt) {
    ASSERT_TRUE(m_control->Load(QStringLiteral("ITEM"), ctlAttributes::Create, QVariant(), QVariant(),
                                QStringLiteral("UI_ENABLED_CREATE"), true, true, true));
    QComboBox* list = m_control->cmbObjDefType();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Purchased");
    EXPECT_EQ(list->itemText(1), "Standard");
    EXPECT_TRUE(list->isVisibleTo(m_control));
    EXPECT_EQ(m_control->GetAttributeProperty(QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("VALUE")), "PURCHASED");
    // Choosing the other template writes its values.
    list->setCurrentIndex(1);
    EXPECT_EQ(m_control->GetAttributeProperty(QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("VALUE")), "PART");
    // A second Load with the list appends the identifiers again.
    ASSERT_TRUE(m_control->Load(QStringLiteral("ITEM"), ctlAttributes::Create, QVariant(), QVariant(),
                                QStringLiteral("UI_ENABLED_CREATE"), true, true, true));
    EXPECT_EQ(list->count(), 4);
    // A type without templates gives an empty list, and the Load succeeds.
    auto* other = new ctlAttributes(&m_pane);
    EXPECT_TRUE(other->Load(QStringLiteral("FOLDER"), ctlAttributes::Create, QVariant(), QVariant(),
                            QStringLiteral("UI_ENABLED_CREATE"), true, true, true));
    EXPECT_EQ(other->cmbObjDefType()->count(), 0);
    delete other;
    EXPECT_TRUE(boxes().isEmpty());
}

// The shipped tool bar: the update tool runs the control's UpdateAttributes, which asks the host
// to update the object ("UpdateObject", the name the workspace takes; the tool's action once went
// to the host as "Update", which no host takes). The print tool, whose action the table does not
// run, goes to the host under its action's name (the printing test below).
TEST_F(AttributesControlTest, AToolWhoseActionTheTableDoesNotRunBecomesTheExecuteEvent) {
    m_control->Init(acAttributesNode());
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    QStringList events;
    QObject::connect(m_control, &ctlAttributes::ExecuteEvent, [&events](const QString& xml) { events << xml; });
    QToolButton* update = acButton(m_control->toolBarWidget(), QStringLiteral("Update attributes"));
    ASSERT_NE(update, nullptr);
    update->click();
    EXPECT_EQ(events, QStringList{"<XML><METHOD>UpdateObject</METHOD></XML>"});
    // "Refresh" is the control's own action: it runs and raises nothing.
    const int before = acSelkoQueries(m_comm);
    QToolButton* refresh = acButton(m_control->toolBarWidget(), QStringLiteral("Refresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(acSelkoQueries(m_comm), before + 1);
}

TEST_F(AttributesControlTest, ParentTypeRecordsAChangeOnlyForAnotherTextAndCacheFilePrefixFallsBackToTheTime) {
    m_control->Init();
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    m_control->setParentType(QStringLiteral("ITEM"));
    m_control->Refresh();
    EXPECT_EQ(AgCountingMetaData::gridRequests, 1);
    m_control->setParentType(QStringLiteral("item"));  // compared exactly: another type
    m_control->setParentType(QStringLiteral("ITEM"));  // and back: a change from "item"
    m_control->Refresh();
    EXPECT_EQ(AgCountingMetaData::gridRequests, 2);
    EXPECT_EQ(m_control->cacheFilePrefix().size(), 6);
    m_control->setcacheFilePrefix(QStringLiteral("tab7"));
    EXPECT_EQ(m_control->cacheFilePrefix(), "tab7");
}

TEST_F(AttributesControlTest, ParametersAndTheBufferAnswerEmptyForMissingKeys) {
    EXPECT_FALSE(m_control->GetParamValue(QStringLiteral("VALID_COMMANDS")).isValid());
    EXPECT_FALSE(m_control->GetValuesFromBuffer(QStringLiteral("OBJECT_VALUES")).isValid());
    m_control->AddToBuffer(QStringLiteral("K"), QStringLiteral("one"));
    m_control->AddToBuffer(QStringLiteral("K"), QStringLiteral("two"));
    EXPECT_EQ(zyl::vbText(m_control->GetValuesFromBuffer(QStringLiteral("K"))), "two");
    EXPECT_EQ(m_control->Buffer().Count(), 1);
    m_control->ClearBuffer();
    EXPECT_FALSE(m_control->hasBuffer());
}


// ---- Layout and printing ------------------------------------------------------------------

// The layout figures in pixels: label to list 60 twips (4), list to grid 120 (8), the bottom
// band of the section pages 700 (46); the loading message lies exactly over the grid.
TEST_F(AttributesControlTest, TheLayoutPlacesTheListTheGridAndTheLoadingMessage) {
    m_control->Init();
    m_control->setShowDefTypeList(true);
    m_control->arrangeControls();
    const QRect label = m_control->lblObjDefType()->geometry();
    const QRect list = m_control->cmbObjDefType()->geometry();
    const QRect grid = m_control->fg()->geometry();
    EXPECT_TRUE(m_control->cmbObjDefType()->isVisibleTo(m_control));
    EXPECT_EQ(label.top(), 0);
    EXPECT_EQ(list.top(), label.height() + 4);
    EXPECT_EQ(grid.top(), list.top() + list.height() + 8);
    EXPECT_EQ(grid.height(), m_control->height() - grid.top());
    EXPECT_EQ(m_control->txtMsg()->geometry(), grid);

    m_control->setShowDefTypeList(false);
    const struct {
        const char* pageKey;
        int band;
    } pages[] = {{"ATTRIBUTES_WITH_DEFAULT", 46}, {"DOC_SECTION", 46}, {"FILE_SECTION", 46},
                 {"DOC_SECTIONS", 0},             {"", 0},            {"ATTR_PAGE", 0}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.pageKey);
        m_control->setPageKey(QString::fromLatin1(page.pageKey));
        m_control->arrangeControls();
        EXPECT_FALSE(m_control->cmbObjDefType()->isVisibleTo(m_control));
        EXPECT_EQ(m_control->fg()->geometry(), QRect(0, 0, m_control->width(), m_control->height() - page.band));
        EXPECT_EQ(m_control->txtMsg()->geometry(), m_control->fg()->geometry());
    }
}

// A row without an object (a group node of a multi-object tree): the tab is empty and offers
// neither refresh nor print; the next object offers both again.
TEST_F(AttributesControlTest, WithoutAnObjectTheRefreshAndPrintToolsAreOff) {
    m_control->Init(acAttributesNode());
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    QToolButton* print = acButton(m_control->toolBarWidget(), QStringLiteral("Print"));
    QToolButton* refresh = acButton(m_control->toolBarWidget(), QStringLiteral("Refresh"));
    ASSERT_TRUE(print && refresh);
    EXPECT_TRUE(print->isEnabled());
    m_control->setParentType(QString());
    m_control->Refresh();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(refresh->isEnabled());
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(boxes().isEmpty());
}

// The shipped print tool is one of the control's own actions (the host has nothing to print
// the attributes with): its click shows the preview of the attributes.
TEST_F(AttributesControlTest, ThePrintToolPrintsTheAttributesHeadedWithTheObject) {
    m_control->Init(acAttributesNode());
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    QStringList events;
    QObject::connect(m_control, &ctlAttributes::ExecuteEvent, [&events](const QString& xml) { events << xml; });
    QToolButton* print = acButton(m_control->toolBarWidget(), QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);

    // The report: with the real printing component, through the grid's preview.
    const int before = int(zyl::ReportPreview::openPreviews().size());
    print->click();
    EXPECT_EQ(events, QStringList());
    const auto previews = zyl::ReportPreview::openPreviews();
    ASSERT_EQ(int(previews.size()), before + 1);
    const QString text = previews.last()->report().document().pageTexts(0).join('\n');
    previews.last()->close();
    const QString header =
        acRes(QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_HEADER_WITH_ID"),
              {acRes(QStringLiteral("LBL_ITEM")), "P-1000 " + acRes(QStringLiteral("LBL_REVISION")) + " B",
               acRes(QStringLiteral("LBL_ATTRIBUTES"))});
    EXPECT_TRUE(text.contains(header)) << text.toStdString();
    EXPECT_TRUE(text.contains(acRes(QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_FOOTER"),
                                    {QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)})));
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(boxes().isEmpty());

    // One key value: the id alone.
    m_control->setObjectValues(acList({QStringLiteral("A-100")}));
    m_control->printGrid();
    const QString one = zyl::ReportPreview::openPreviews().last()->report().document().pageTexts(0).join('\n');
    zyl::ReportPreview::openPreviews().last()->close();
    EXPECT_TRUE(one.contains(acRes(QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_HEADER_WITH_ID"),
                                   {acRes(QStringLiteral("LBL_ITEM")), "A-100", acRes(QStringLiteral("LBL_ATTRIBUTES"))})))
        << one.toStdString();

    // A printing component that answers False: the message, titled.
    zyl::registerComponent(QStringLiteral("zylprint.IclsPrint"), [] { return std::make_shared<AcFalsePrint>(); });
    m_control->printGrid();
    zyl::unregisterComponent(QStringLiteral("zylprint.IclsPrint"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text, acRes(QStringLiteral("MSG_PRINT_GRID_ERROR")));
    EXPECT_EQ(boxes().first().title, acRes(QStringLiteral("TITLE_PRINT_GRID_ERROR")));
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST_F(AttributesControlTest, PrintingWithATitleRowLeavesTheGridAsItWas) {
    m_control->Init();
    showObject(QStringLiteral("ITEM"), kAcItemKeys, {QStringLiteral("P-1000"), QStringLiteral("B")});
    zyl::FlexGridModel* g = m_control->fg()->model();
    const int rows = g->Rows();
    const int focus = g->FocusRect();
    // The print dialog is cancelled by the person; meanwhile the title row is there.
    QString lastCell;
    int focusWhilePrinting = -1;
    auto* poll = new QTimer(m_control);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->stop();
        lastCell = g->TextMatrix(g->Rows() - 1, 0);
        focusWhilePrinting = g->FocusRect();
        dialog->reject();
    });
    poll->start(10);
    m_control->PrintAttributesGris(QStringLiteral("Pump"));
    delete poll;
    EXPECT_EQ(lastCell, "Pump" + QString(128, ' '));
    EXPECT_EQ(focusWhilePrinting, 0);
    EXPECT_EQ(g->Rows(), rows);
    EXPECT_EQ(g->FocusRect(), focus);
    EXPECT_EQ(zyl::mousePointer(), 0);
}
}  // namespace

#include "AttributesControlTest.moc"
