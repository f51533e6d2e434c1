// The main pane on a real workspace control with the main program's real Host, filled with
// real replies of the PDM server on loopback (the shared host, logged in as anna in P100):
// its interval table, the tree built from a structure reply, the column element, the row
// lookups, the selection list, the column layout and the grid set-up by space kind.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "clsSpaceXmlConfiguration.h"

#include "HostEnvironment.h"

#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsTimer.h"
#include "clsUI_DefWrapper.h"
#include "clsUtils.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNodeList.h"

#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>

// The static initialiser registers the environment before main runs the tests, as GoogleTest
// requires. GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] static auto* const mainPaneHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

using zylsp::ctlMainPane;
using zylsp::ctlWorkspace;

// The fields asked of the server and handed to BuildTree. ITEM.REVISION is deliberately a field
// that the space document of mpSpace does not list, which makes it the hidden column of several
// tests.
const QStringList kMpFields{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                            QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("ITEM.STATUS"),
                            QStringLiteral("CHILD_LINKS.FIND_NO")};

// The field list of a load: one row per field, (i, 0) the name, (i, 1) a role mark.
QVariant mpFieldList(const QStringList& names) {
    // The bounds are inclusive: the five names of kMpFields give rows 0 to 4 and columns 0 to 1.
    zyl::VbArray list = zyl::VbArray::make2(0, int(names.size()) - 1, 0, 1);
    for (int i = 0; i < names.size(); ++i) {
        list.set(i, 0, names[i]);
        list.set(i, 1, QStringLiteral("TRG"));
    }
    return zyl::vbArray(list);
}

// Builds the space document that decides which columns a grid shows. Without withGridCols the
// GRID_COLS element is missing altogether, the case in which no tree is built and no layout
// applied. The lower-case "caption" serves the test of upper-cased attribute names, and "_KEEP",
// which is no field, the test that a rewritten layout keeps foreign elements.
QString mpSpace(const QString& kind, const QString& object, bool withGridCols = true) {
    QString xml = QStringLiteral("<SPACE><SPACE_TYPE>%1</SPACE_TYPE><SPACE_BASE_CLASS>%2</SPACE_BASE_CLASS>"
                                 "<DATASOURCE/><COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/>")
                      .arg(kind, object);
    if (withGridCols)
        xml += QStringLiteral("<GRID_COLS ID=\"MP\"><ITEM.ITEM_KEY WIDTH=\"1500\" caption=\"Item\"/>"
                              "<CHILD_LINKS.FIND_NO WIDTH=\"600\"/><ITEM.ITEM_NAME WIDTH=\"3000\"/><ITEM.STATUS WIDTH=\"900\"/>"
                              "<_KEEP A=\"1\"/>"
                              "</GRID_COLS>");
    xml += QStringLiteral("</MAIN></COMPONENTS></SPACE>");
    return xml;
}

// One tree request to the server: the structure of an item, every level.
QString mpStructureReply(const QString& itemKey, const QString& revision) {
    // Asks for the released structure first and for the one in work next; the first answer that is
    // OK and holds a method response wins. If neither does, the result is an empty string, so
    // callers check for that before they rely on the text.
    clsUtils utils;
    const QStringList keys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};
    for (const QString& mode : {QStringLiteral("RELEASED"), QStringLiteral("WIP")}) {
        clsRequestWrapper request;
        request.setobjects(utils.getObjectsXmlForQueryHistory(QStringLiteral("ITEM"), mpFieldList(kMpFields),
                                                              zyl::vbArray(zyl::VbArray::fromStrings(keys)),
                                                              zyl::vbArray(zyl::VbArray::fromStrings({itemKey, revision}))));
        request.setparams(
            utils.getParamsXmlForQueryTreeRequest(mode, QString(), 0, QStringLiteral("No"), QStringLiteral("Yes")));
        clsCommWrapper2 comm;
        QString code;
        QVariant messages;
        comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQueryEffectiveTree")), code, messages);
        // A refusal is no failure yet: the next mode is tried with a fresh request.
        if (code != QLatin1String("OK"))
            continue;
        // The shared pointer is held in a local because the raw interface pointers below point
        // into the response and would dangle without it.
        const std::shared_ptr<QObject> responseObject = comm.Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        const zyl::Collection methods = response ? response->MethodResponses() : zyl::Collection();
        // The collection counts from 1, and the count is checked first so that an OK reply without
        // method responses leaves a null pointer instead of an access out of range.
        auto* first = methods.Count() >= 1 ? qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))) : nullptr;
        if (first)
            return first->Xml();
    }
    return QString();
}

// The keys and outline levels of the data rows, "level:key" in row order.
QStringList mpRows(const zyl::FlexGridModel* g) {
    // The root of P-1000 reads "0:P-1000" and its first child "1:P-1100". If the key column is
    // missing, the level stands alone before the colon, so a failed comparison still shows how
    // many rows there were.
    QStringList rows;
    const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        rows << QString::number(g->RowOutlineLevel(r)) + QLatin1Char(':') + (col < 0 ? QString() : g->TextMatrix(r, col));
    return rows;
}

// A tool-bar host of the workspace window as the control reads it by name.
class MpToolBarHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* SSActiveToolBars MEMBER bars)
    Q_PROPERTY(QString objectType MEMBER type)
    Q_PROPERTY(bool Visible MEMBER visible)
public:
    // Null until a test assigns a tool bar. The tests compare only the object's identity, so a
    // plain QObject will do.
    QObject* bars = nullptr;
    // Read by the control under the property name objectType; in a multi-object tree it decides
    // which holder belongs to the current row.
    QString type;
    // Written by the control as well as read: the tests look here to see which holder was shown or
    // hidden.
    bool visible = false;
};

// Each test gets a fresh host, an empty dialog recording and its own UI definition. The server's
// structure reply is the exception and is shared by the whole process.
class MainPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
    }
    // The host goes first, after the test body has destroyed its workspaces, and then the session
    // and the shared resources are put back so that nothing carries over into the next test.
    void TearDown() override {
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // Sets a workspace up without asking the server for any data: the pane is neither initialised
    // nor filled. The host and the UI definition are the fixture's and outlive the workspace,
    // which a test holds as a local.
    std::unique_ptr<ctlWorkspace> workspace(const QString& kind, const QString& object, bool withGridCols = true) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->setHost(m_host.get());
        ws->setObjUI_Def(&m_uiDef);
        ws->setMainType(kind);
        // Only "STRUCTURE" gives an item structure; any other kind, such as "COLLECTION", becomes
        // an item collection.
        ws->setSpaceType(kind == QLatin1String("STRUCTURE") ? QStringLiteral("ITEM_STRUCTURE") : QStringLiteral("ITEM_COLLECTION"));
        // The document must be in place before a pane is loaded or filled, since the column layout
        // is read from it.
        EXPECT_TRUE(ws->configuration()->loadXMLString(mpSpace(kind, object, withGridCols), "mp.zylitms"));
        ws->setSpaceObject(object);
        ws->resize(700, 400);
        return ws;
    }

    // A structure workspace with the tree of P-1000 B built in its main pane.
    std::unique_ptr<ctlWorkspace> structure() {
        // Runs the pane through Init, Load and BuildTree in that order. It does not check the
        // reply, so tests that use it first assert that the reply is not empty.
        auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
        ws->mainPane()->Init(QString());
        ws->mainPane()->Load();
        ws->mainPane()->BuildTree(QStringLiteral("ITEM"), reply(), 0, mpFieldList(kMpFields));
        return ws;
    }

    static const QString& reply() {
        // A function-local static: the server is asked once, on first use and thus inside a
        // running test with the session set. An empty result of a failed request is kept as well
        // and not asked for again.
        static const QString text = mpStructureReply(QStringLiteral("P-1000"), QStringLiteral("B"));
        return text;
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsUI_DefWrapper m_uiDef;
};

}  // namespace

TEST_F(MainPaneTest, TheRefreshIntervalTable) {
    struct Case {
        const char* interval;
        const char* unit;
        qint32 ms;
    };
    // "Mitute(s)" is the spelling the function recognises, so it must stay as it is. Two
    // "Second(s)" give 2 * 1000 = 2000. Zero, negative, empty and non-numeric counts and unknown
    // units give 0, and so does 70000. The largest count listed, 32767 minutes, gives 1966020000
    // ms, which still fits in 32 bits.
    const Case cases[] = {
        {"2", "Second(s)", 2000}, {"1", "Mitute(s)", 60000}, {"0", "Second(s)", 0},   {"-5", "Second(s)", 0},
        {"", "Second(s)", 0},     {"2", "", 0},              {"2", "Hour(s)", 0},     {"abc", "Second(s)", 0},
        {"70000", "Second(s)", 0}, {"32767", "Mitute(s)", 32767 * 60000},
    };
    // The row's two texts are added to the message, since the loop would otherwise not tell which
    // case failed.
    for (const Case& c : cases)
        EXPECT_EQ(ctlMainPane::refreshIntervalMs(QString::fromLatin1(c.interval), QString::fromLatin1(c.unit)), c.ms)
            << c.interval << " " << c.unit;

    // Init with the host: the attached flag, and the timer made and left disabled.
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
    ws->mainPane()->Init(QStringLiteral("ATTACHED"));
    EXPECT_TRUE(ws->mainPane()->isAttached());
    // ASSERT, because the next lines dereference the timer.
    ASSERT_NE(ws->mainPane()->refreshTimer(), nullptr);
    EXPECT_FALSE(ws->mainPane()->refreshTimer()->Enabled());
    // Only the relation is checked, not the interval itself: a delayed refresh is on exactly when
    // the interval is at least 1.
    EXPECT_EQ(ws->mainPane()->delayedRefresh(), ws->mainPane()->refreshTimer()->Interval() >= 1);
    // A second Init must replace the flag, not add to it: any trace of "ATTACHED" would show here.
    ws->mainPane()->Init(QStringLiteral("MAIN"));
    EXPECT_FALSE(ws->mainPane()->isAttached());
}

TEST_F(MainPaneTest, BuildTreeLaysTheStructureReplyOutInPreOrder) {
    // Without the server's reply the test ends here with a clear cause instead of a long list of
    // missing rows.
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    // Each parent comes before its children: P-1110 at level 2 is followed by P-1111 and P-1112 at
    // level 3, and then P-1120 goes back to level 2. Comparing the whole list pins order, depth
    // and the count of 12 rows at once.
    EXPECT_EQ(mpRows(g), (QStringList{"0:P-1000", "1:P-1100", "2:P-1110", "3:P-1111", "3:P-1112", "2:P-1120", "1:P-1200",
                                      "2:P-1210", "3:P-1211", "2:P-1220", "1:P-1300", "1:P-1400"}));
    const int findNo = g->ColIndex(QStringLiteral("CHILD_LINKS.FIND_NO"));
    ASSERT_GE(findNo, 0);
    // The second data row is P-1100, the first child of P-1000. The find number belongs to the
    // link, so the root is no use for this check.
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, findNo), QStringLiteral("10"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        EXPECT_TRUE(g->Cell(zyl::flex::cpPicture, r, 0).isValid()) << r;
    // Listed columns show; key fields the document does not list are hidden.
    EXPECT_FALSE(g->ColHidden(g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"))));
    EXPECT_FALSE(g->ColHidden(findNo));
    // The column must exist before its hidden state means anything: the revision is in the grid
    // for the program's use, though the user does not see it.
    ASSERT_GE(g->ColIndex(QStringLiteral("ITEM.REVISION")), 0);
    EXPECT_TRUE(g->ColHidden(g->ColIndex(QStringLiteral("ITEM.REVISION"))));
    // isVisibleTo asks whether the tree would show if its pane did. The window is never shown
    // here, so isVisible would be false in any case.
    EXPECT_TRUE(ws->mainPane()->TreeExplorer()->isVisibleTo(ws->mainPane()));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    // A picture of the pane as its user sees it, when asked for (ZYL_MAINPANE_PNG names the file).
    const QString png = qEnvironmentVariable("ZYL_MAINPANE_PNG");
    if (!png.isEmpty()) {
        ws->show();
        // The pane is stretched over the whole workspace before the picture is taken, as no other
        // step of this test gives it a size.
        ws->mainPane()->setGeometry(ws->rect());
        EXPECT_TRUE(ws->mainPane()->grab().save(png));
    }
}

TEST_F(MainPaneTest, BuildTreeAddsNothingWithoutColumnsOrForATypeWithoutPicture) {
    ASSERT_FALSE(reply().isEmpty());
    {
        // This document has no GRID_COLS, so although type and reply are good no row is added; the
        // tree must still be left visible.
        auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"), false);
        ws->mainPane()->BuildTree(QStringLiteral("ITEM"), reply(), 0, mpFieldList(kMpFields));
        const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        EXPECT_EQ(g->Rows(), g->FixedRows());
        EXPECT_TRUE(ws->mainPane()->TreeExplorer()->isVisibleTo(ws->mainPane()));
    }
    {
        // Here the columns are present and only the type "PROJECT" differs, so the empty grid can
        // be put down to the type alone.
        auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
        ws->mainPane()->BuildTree(QStringLiteral("PROJECT"), reply(), 0, mpFieldList(kMpFields));
        const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        EXPECT_EQ(g->Rows(), g->FixedRows());
        EXPECT_TRUE(ws->mainPane()->TreeExplorer()->isVisibleTo(ws->mainPane()));
    }
    // Both cases end quietly: no box tells the user that nothing was added.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(MainPaneTest, AMissingPictureEndsBuildTreeInItsReport) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlMainPane:BuildTree"));
    // A release folder of our own with every picture but the order's: the shipped one is shared
    // with the other test processes running beside this one, which read its pictures too.
    const QString shipped = modEnvironment::GetFolderPath(QStringLiteral("RELEASE_DIR")) + QStringLiteral("icons/256colors/");
    // Declared before the workspace, so the folder outlives everything that may read pictures from
    // it, and it is removed by itself at the end.
    QTemporaryDir release;
    ASSERT_TRUE(release.isValid());
    const QString pictures = release.path() + QStringLiteral("/icons/256colors/");
    ASSERT_TRUE(QDir().mkpath(pictures));
    // All files but one are copied, so the missing picture is the only difference from the shipped
    // folder and the only possible cause of the report.
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        if (name != QLatin1String("BMP_EO.ico")) {
            ASSERT_TRUE(QFile::copy(shipped + name, pictures + name));
        }
    // The workspace is made while the shipped folder is still in force, so that only BuildTree
    // meets the incomplete one.
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("EO"));
    // The override comes after the shipped path has been read; set earlier, it would have changed
    // the folder the copies are taken from.
    modEnvironment::SetProgramFolderOverride(release.path());
    // The override is process-wide. A destructor takes it back even when an ASSERT below leaves
    // the test early, so later tests find the usual folder.
    struct Restore {
        ~Restore() { modEnvironment::SetProgramFolderOverride(QString()); }
    } restore;
    // The reply still holds items, but the type argument "EO" makes BuildTree look for the picture
    // that was left out.
    ws->mainPane()->BuildTree(QStringLiteral("EO"), reply(), 0, mpFieldList(kMpFields));
    const auto records = zyltest::scriptedDialogs().records();
    // Exactly one box, asserted before its record is read by index.
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.at(0).details.contains(QStringLiteral("ctlMainPane:BuildTree"))) << records.at(0).details.toStdString();
    // The tree must be visible again on the error path too, or a failed build would leave the user
    // with an empty pane.
    EXPECT_TRUE(ws->mainPane()->TreeExplorer()->isVisibleTo(ws->mainPane()));
}

TEST_F(MainPaneTest, ThePicturesAreTheShippedIcons) {
    // A pane of its own, without workspace or host: the pictures must not depend on either.
    ctlMainPane pane;
    for (const char* member : {"myImageItem", "myImageDoc", "myImageFolder", "myImageEO", "myImageMod", "myImageFormula",
                               "myImageMaterial"}) {
        // The pictures are read by member name, as late-bound callers do, so renaming a property
        // would break this line.
        const QVariant picture = zyl::GetProperty(&pane, QString::fromLatin1(member));
        ASSERT_TRUE(picture.canConvert<QPixmap>()) << member;
        // A pixmap made from a missing or unreadable file is null and raises no error, so this has
        // to be asked for expressly.
        EXPECT_FALSE(picture.value<QPixmap>().isNull()) << member;
    }
}

TEST_F(MainPaneTest, TheColumnElementMarksListedFieldsAndCopiesTheirAttributesUpperCased) {
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
    const zyl::XmlNode gridCols =
        ws->configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS"));
    // The field list names the revision before the key, while the document lists only the key.
    // This shows both that the result follows the order of the field list and that unlisted fields
    // are kept.
    const zyl::XmlNode element = ws->mainPane()->columnElement(
        mpFieldList({QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.ITEM_KEY")}), gridCols);
    EXPECT_EQ(element.nodeName(), QStringLiteral("GRID_COLS"));
    EXPECT_EQ(element.getAttribute(QStringLiteral("ID")), QStringLiteral("MP"));
    const QList<zyl::XmlNode> children = element.elementChildren();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0].nodeName(), QStringLiteral("ITEM.REVISION"));
    // Not being in the document makes a field invisible but does not drop it.
    EXPECT_EQ(children[0].getAttribute(QStringLiteral("VISIBLE")), QStringLiteral("False"));
    EXPECT_EQ(children[1].nodeName(), QStringLiteral("ITEM.ITEM_KEY"));
    EXPECT_EQ(children[1].getAttribute(QStringLiteral("VISIBLE")), QStringLiteral("True"));
    EXPECT_EQ(children[1].getAttribute(QStringLiteral("WIDTH")), QStringLiteral("1500"));
    // The document spells the attribute "caption"; finding it as "CAPTION" proves the
    // upper-casing, since XML names are case-sensitive.
    EXPECT_EQ(children[1].getAttribute(QStringLiteral("CAPTION")), QStringLiteral("Item"));
}

TEST_F(MainPaneTest, ReplaceNodeInGridReplacesEveryRowOfTheObject) {
    ASSERT_FALSE(reply().isEmpty());
    // The structure with P-1120 used a second time, on line 50 of P-1000.
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(reply()));
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//*[@ITEM.ITEM_KEY='P-1120']"));
    // The untouched reply must hold P-1120 exactly once, or the count of two rows further down
    // would prove nothing.
    ASSERT_EQ(rows.length(), 1);
    // The second row is a new element that receives the first one's attributes one by one, so both
    // stand for the same item and revision.
    zyl::XmlNode copy = doc.createElement(rows.item(0).nodeName());
    const zyl::XmlNamedNodeMap attributes = rows.item(0).attributes();
    for (int i = 0; i < attributes.length(); ++i)
        copy.setAttribute(attributes.item(i).nodeName(), attributes.item(i).value());
    copy.setAttribute(QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("50"));
    // The copy is appended beside the original and its level set to 1, which makes it a direct
    // child of P-1000, whereas the original stays at level 2 below P-1100.
    copy.setAttribute(QStringLiteral("FLAGS.LEVEL"), QStringLiteral("1"));
    rows.item(0).parentNode().appendChild(copy);

    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
    ctlMainPane* pane = ws->mainPane();
    pane->BuildTree(QStringLiteral("ITEM"), doc.xml(), 0, mpFieldList(kMpFields));
    zyl::FlexGridModel* g = pane->TreeExplorer()->model();
    const int keyCol = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    const int nameCol = g->ColIndex(QStringLiteral("ITEM.ITEM_NAME"));
    // Rows are gathered by key, because their positions depend on how the tree was laid out.
    QList<int> used;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, keyCol) == QLatin1String("P-1120"))
            used << r;
    ASSERT_EQ(used.size(), 2);
    // Only the first of the two rows is made current; the second must change without being
    // selected.
    g->setRow(used.at(0));
    // The revision is read from the grid, so that the answer built below names exactly the object
    // shown, whatever revision the server delivered.
    const QString revision = g->TextMatrix(used.at(0), g->ColIndex(QStringLiteral("ITEM.REVISION")));
    pane->ReplaceNodeInGrid(QStringLiteral("<DeResult><ITEM><ITEM.ITEM_KEY>P-1120</ITEM.ITEM_KEY><ITEM.REVISION>") +
                            revision + QStringLiteral("</ITEM.REVISION><ITEM.ITEM_NAME>Renamed</ITEM.ITEM_NAME></ITEM></DeResult>"));
    EXPECT_EQ(g->TextMatrix(used.at(0), nameCol), QStringLiteral("Renamed"));
    EXPECT_EQ(g->TextMatrix(used.at(1), nameCol), QStringLiteral("Renamed"));
    // The root is a different item and must keep its name, which rules out that every row was
    // overwritten.
    EXPECT_NE(g->TextMatrix(g->FixedRows(), nameCol), QStringLiteral("Renamed"));
}

TEST_F(MainPaneTest, AddChildInAFormulaWorkspaceAddsNothing) {
    // The space object "FORMULA" is the only thing that sets this workspace apart from the
    // ordinary structure ones.
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("FORMULA"));
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int before = g->Rows();
    // The text is the reply that fills a structure elsewhere, so an unchanged row count is due to
    // the workspace and not to bad input.
    ws->mainPane()->AddChild(reply());
    EXPECT_EQ(g->Rows(), before);
    EXPECT_TRUE(ws->mainPane()->TreeExplorer()->isVisibleTo(ws->mainPane()));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(MainPaneTest, LookupsReadTheCurrentAndRootRows) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    ctlMainPane* pane = ws->mainPane();
    zyl::FlexGridModel* g = pane->TreeExplorer()->model();
    // A row below the root is made current, so that lookups of the current row and of the root
    // give different answers.
    g->setRow(g->FixedRows() + 1);  // P-1100
    QString retval = QStringLiteral("before");
    // The short name "ITEM_KEY" is enough: it finds the column "ITEM.ITEM_KEY". Full names are
    // accepted as well, as the root lookup below shows.
    EXPECT_EQ(pane->getValueFromMainTreeByKey(QStringLiteral("ITEM_KEY"), retval), QStringLiteral("P-1100"));
    EXPECT_EQ(retval, QStringLiteral("OK"));
    const int statusCol = g->ColIndex(QStringLiteral("ITEM.STATUS"));
    ASSERT_GE(statusCol, 0);
    EXPECT_EQ(pane->getValueFromMainTreeByKey(QStringLiteral("STATUS"), retval), g->TextMatrix(g->Row(), statusCol));
    EXPECT_EQ(ws->Status(), g->TextMatrix(g->Row(), statusCol));
    // Without this, the two comparisons above would also hold if every status were empty.
    EXPECT_FALSE(ws->Status().isEmpty());
    // An unknown column: the result is not "OK".
    pane->getValueFromMainTreeByKey(QStringLiteral("NO_SUCH"), retval);
    // Callers must look at retval, since the returned text alone does not tell an unknown column
    // from an empty cell.
    EXPECT_NE(retval, QStringLiteral("OK"));

    // P-1100 is still the current row, so the answer P-1000 shows that the selection plays no
    // part.
    EXPECT_EQ(pane->getRootValueFromMainTreeByKey(QStringLiteral("ITEM.ITEM_KEY"), retval), QStringLiteral("P-1000"));
    EXPECT_EQ(retval, QStringLiteral("OK"));

    const QVariant all = pane->getCollectionValuesFromTreeByKey(QStringLiteral("ITEM_KEY"), retval);
    ASSERT_TRUE(zyl::IsArray(all));
    // The array counts from 0 and leaves out the heading row: with one heading above 12 data rows
    // there are 13 rows, and the upper bound is 11.
    EXPECT_EQ(zyl::toArray(all).ubound(), g->Rows() - 2);
    EXPECT_EQ(zyl::vbText(zyl::toArray(all).at(0)), QStringLiteral("P-1000"));

    // Numbers and dates in the user's format come back in the server's.
    const QLocale saved;
    // In German "." groups thousands, so the "1.234" below means 1234 and not a fraction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int numberCol = g->ColIndex(QStringLiteral("CHILD_LINKS.FIND_NO"));
    // The conversion goes by the column's data type, so that is set before the value is looked up.
    g->setColDataType(numberCol, 3);
    g->setTextMatrix(g->Row(), numberCol, QStringLiteral("1.234"));
    EXPECT_EQ(pane->getValueFromMainTreeByKey(QStringLiteral("CHILD_LINKS.FIND_NO"), retval), QStringLiteral("1234"));
    // The status column is merely borrowed to hold a date: "15.03.2024" in the grid must come back
    // as "03/15/2024", month first.
    g->setColDataType(statusCol, 7);
    g->setTextMatrix(g->Row(), statusCol, QStringLiteral("15.03.2024"));
    EXPECT_EQ(pane->getValueFromMainTreeByKey(QStringLiteral("STATUS"), retval), QStringLiteral("03/15/2024"));
    // The default locale is process-wide; left German, it would change how later tests read
    // numbers and dates.
    QLocale::setDefault(saved);
}

TEST_F(MainPaneTest, LookupsOnAnEmptyTree) {
    // Neither Load nor BuildTree is called, so the grid holds no data rows.
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
    ctlMainPane* pane = ws->mainPane();
    QString retval = QStringLiteral("as it was");
    EXPECT_EQ(pane->getRootValueFromMainTreeByKey(QStringLiteral("ITEM_KEY"), retval), QString());
    // On an empty tree retval is not written at all. A caller that reuses a variable would still
    // see an older "OK".
    EXPECT_EQ(retval, QStringLiteral("as it was"));
    EXPECT_TRUE(zyl::IsNothing(pane->collSelectedObjects()));
    // The two list functions differ when there is nothing to give: the selection is an object
    // reference and answers Nothing, the value table is a variant and answers Empty.
    EXPECT_TRUE(zyl::IsEmpty(pane->getValuesFromTree(zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY"})))));
}

TEST_F(MainPaneTest, SelectedObjectsAndTheDiffOfTheCurrentNode) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    ctlMainPane* pane = ws->mainPane();
    zyl::FlexGridModel* g = pane->TreeExplorer()->model();
    // A placeholder row inside the selection.
    const int dummy = g->Rows();
    // The added row goes to the very end, so the positions of the real rows stay as they were.
    g->AddItem(QStringLiteral("DUMMY_NODE_TEXT"), dummy);
    const int keyCol = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    g->setTextMatrix(dummy, keyCol, QStringLiteral("DUMMY_NODE_TEXT"));
    // The range runs from P-1100 to the placeholder: 11 real rows and the one to be skipped.
    g->Select(g->FixedRows() + 1, 0, dummy, 0);
    const zyl::Collection list = zyl::toCollection(pane->collSelectedObjects());
    // The first entry holds the names of the key fields, followed by one entry per object: 1 + 11
    // = 12, without the placeholder.
    ASSERT_EQ(list.Count(), 1 + (dummy - g->FixedRows() - 1));
    // These names tell a reader what the values of the later entries mean, position by position.
    EXPECT_EQ(zyl::toArray(list.item(1)).toStringList(), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(zyl::vbText(zyl::toArray(list.item(2)).at(0)), QStringLiteral("P-1100"));
    for (int i = 2; i <= list.Count(); ++i)
        EXPECT_NE(zyl::vbText(zyl::toArray(list.item(i)).at(0)), QStringLiteral("DUMMY_NODE_TEXT"));

    // DiffNode: True, then False on the same row; another row of the same object: True.
    g->RemoveItem(dummy);
    g->Select(g->FixedRows() + 5, 0);  // P-1120
    // The pane remembers the row it was last asked about, so the call itself changes the next
    // answer, and the order of these calls matters.
    EXPECT_TRUE(pane->DiffNode());
    EXPECT_FALSE(pane->DiffNode());
    g->AddItem(QString(), g->Rows());
    // Every cell is copied, which makes the new row equal to P-1120 in all but its position; a
    // True below can only come from the row.
    for (int c = 0; c < g->Cols(); ++c) g->setTextMatrix(g->Rows() - 1, c, g->TextMatrix(g->FixedRows() + 5, c));
    g->Select(g->Rows() - 1, 0);
    EXPECT_TRUE(pane->DiffNode());
}

TEST_F(MainPaneTest, EventsAndTheColumnLayout) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    ctlMainPane* pane = ws->mainPane();
    QSignalSpy loads(pane, &ctlMainPane::PaneLoad);
    QSignalSpy shows(pane, &ctlMainPane::PaneShowMe);
    QSignalSpy layouts(pane, &ctlMainPane::LayoutChanged);
    int selections = 0;
    // SelectionChange is overloaded, so the signal is picked by its argument type and counted by
    // hand in place of a spy.
    QObject::connect(pane, qOverload<QString*>(&ctlMainPane::SelectionChange), pane, [&selections](QString*) { ++selections; });
    // Numbers outside the known events must be ignored without raising a signal or an error.
    pane->RaiseMainPaneEvent(7);
    pane->RaiseMainPaneEvent(-1);
    EXPECT_EQ(loads.count() + shows.count() + layouts.count() + selections, 0);
    // The name is written in lower case on purpose: calls by name do not mind the case.
    zyl::CallByName(pane, QStringLiteral("showme"));
    EXPECT_EQ(shows.count(), 1);

    zyl::FlexGridModel* g = pane->TreeExplorer()->model();
    // By the shipped UI definition "ITEM.ITEM_KEY" is not removable; "ITEM.STATUS" and the link
    // attribute "CHILD_LINKS.QUANTITY" are.
    EXPECT_FALSE(pane->isRemovableColumn(QStringLiteral("ITEM"), QStringLiteral("ITEM.ITEM_KEY")));
    EXPECT_TRUE(pane->isRemovableColumn(QStringLiteral("ITEM"), QStringLiteral("ITEM.STATUS")));
    EXPECT_TRUE(pane->isRemovableColumn(QStringLiteral("ITEM"), QStringLiteral("CHILD_LINKS.QUANTITY")));
    // A field the UI definition does not know counts as not removable.
    EXPECT_FALSE(pane->isRemovableColumn(QStringLiteral("ITEM"), QStringLiteral("ITEM.NO_SUCH")));
    const int keyCol = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    const int removable = g->ColIndex(QStringLiteral("ITEM.STATUS"));
    // The column has to be visible at the start, or finding it hidden after RemoveColumn would
    // prove nothing.
    ASSERT_FALSE(g->ColHidden(removable));
    // A column that may not be hidden, and no column at all, are told (and nothing changes).
    zyltest::scriptedDialogs().clear();
    g->setCol(keyCol);
    pane->RemoveColumn();
    EXPECT_FALSE(g->ColHidden(keyCol));
    // -1 stands for no current column, which must lead to a hint and not to an access with a bad
    // index.
    g->setCol(-1);
    pane->RemoveColumn();
    EXPECT_EQ(layouts.count(), 0);
    // Title and text are joined so that one comparison covers both boxes and their order.
    QStringList told;
    for (const auto& record : zyltest::scriptedDialogs().records()) told << record.title + ": " + record.text;
    // The refusal names the column by its heading in row 0, as the user sees it, not by its field
    // name.
    EXPECT_EQ(told, (QStringList{"Hide column: The column \"" + g->TextMatrix(0, keyCol) + "\" cannot be hidden: the workspace needs it.",
                                 "Hide column: Click a cell or the heading of the column to hide first."}));
    // A removable column: hidden, the layout written without it, LayoutChanged once.
    g->setCol(removable);
    pane->RemoveColumn();
    EXPECT_TRUE(g->ColHidden(removable));
    // One signal for three calls: the two refused attempts must not report a change.
    EXPECT_EQ(layouts.count(), 1);
    const zyl::XmlNode gridCols =
        ws->configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS"));
    // The names are read back from the document, because a layout changed only in the grid would
    // be lost at the next refresh.
    QStringList names;
    for (const zyl::XmlNode& c : gridCols.elementChildren()) names << c.nodeName();
    EXPECT_FALSE(names.contains(g->ColKey(removable)));
    // "_KEEP" matches no column of the grid. The rewrite must carry such elements along rather
    // than rebuild the list from the grid alone.
    EXPECT_TRUE(names.contains(QStringLiteral("_KEEP"))) << names.join(',').toStdString();

    // The layout re-applied from the document.
    QString result = QStringLiteral("x");
    pane->RefreshMainGridByUserOptions(result);
    EXPECT_EQ(result, QStringLiteral("OK"));

    // A field the grid holds beside the chosen columns, shown as a collection's fill shows
    // every field of its reply: the layout hides it, as it hides the column the user hid.
    const int revision = g->ColIndex(QStringLiteral("ITEM.REVISION"));
    ASSERT_GE(revision, 0);
    // The column is shown by force, so that the refresh has something to undo.
    g->setColHidden(revision, false);
    pane->RefreshMainGridByUserOptions(result);
    EXPECT_TRUE(g->ColHidden(revision));
    // The status column was taken out of the document by RemoveColumn, so the refresh treats it
    // like a field never chosen.
    EXPECT_TRUE(g->ColHidden(g->ColIndex(QStringLiteral("ITEM.STATUS"))));
    EXPECT_FALSE(g->ColHidden(g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"))));
    EXPECT_FALSE(g->ColHidden(g->ColIndex(QStringLiteral("CHILD_LINKS.FIND_NO"))));
}

TEST_F(MainPaneTest, RefreshByUserOptionsWithoutColumnsChangesNothing) {
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"), false);
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int cols = g->Cols();
    QString result = QStringLiteral("x");
    // A call by name writes changed arguments back into this list, so the result is read from args
    // and not from the variable.
    QVariantList args{result};
    zyl::CallByName(ws->mainPane(), QStringLiteral("RefreshMainGridByUserOptions"), args);
    // With no columns to apply the text is emptied: neither "OK" nor an error, which callers can
    // tell apart.
    EXPECT_EQ(zyl::CStr(args.at(0)), QString());
    EXPECT_EQ(g->Cols(), cols);

    // A failure on the way (here: a workspace without its Host) is told only by the text.
    ctlWorkspace hostless;
    ASSERT_TRUE(hostless.configuration()->loadXMLString(mpSpace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM")),
                                                        "mp.zylitms"));
    QString failed;
    hostless.mainPane()->RefreshMainGridByUserOptions(failed);
    // The text is compared letter by letter, spelling included, so changing it in the pane breaks
    // this test.
    EXPECT_EQ(failed, QStringLiteral("Error: RefresfGridByUserOptions Failed"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(MainPaneTest, TheGridIsSetUpBySpaceKind) {
    auto collection = workspace(QStringLiteral("COLLECTION"), QStringLiteral("ITEM"));
    collection->mainPane()->Load();
    const zyl::FlexGridModel* c = collection->mainPane()->TreeExplorer()->model();
    // The two kinds are set up in opposite ways: a collection has an explorer bar and no outline
    // bar, a structure an outline bar and no explorer bar.
    EXPECT_EQ(c->ExplorerBar(), 7);
    EXPECT_EQ(c->OutlineBar(), 0);
    auto tree = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
    // The spy is connected before Load, as it would miss a signal sent earlier.
    QSignalSpy loads(tree->mainPane(), &ctlMainPane::PaneLoad);
    tree->mainPane()->Load();
    EXPECT_EQ(loads.count(), 1);
    EXPECT_TRUE(tree->mainPane()->isLoaded());
    const zyl::FlexGridModel* s = tree->mainPane()->TreeExplorer()->model();
    EXPECT_EQ(s->ExplorerBar(), 0);
    EXPECT_EQ(s->OutlineBar(), 4);
    // These settings do not depend on the space kind, so both grids must agree on them.
    for (const zyl::FlexGridModel* g : {c, s}) {
        EXPECT_EQ(g->AllowUserResizing(), 3);
        EXPECT_TRUE(g->ExtendLastCol());
        EXPECT_EQ(g->SelectionMode(), 1);
    }
    // The grid set-up makes grids editable; the tree's cells still never open an editor.
    ASSERT_FALSE(reply().isEmpty());
    auto built = structure();
    zyl::FlexGrid* grid = built->mainPane()->TreeExplorer();
    // The model says editable, yet EditCell below must refuse: the block lies in the pane, and
    // this setting alone does not tell whether a cell can be edited.
    EXPECT_EQ(grid->model()->Editable(), 1);
    grid->model()->setRow(grid->model()->FixedRows());
    grid->model()->setCol(1);
    EXPECT_FALSE(grid->EditCell());
    // Either answer is accepted, since the test fixes only the form of the value: exactly "Yes" or
    // "No", never empty.
    EXPECT_TRUE(tree->mainPane()->requestChild() == QLatin1String("Yes") ||
                tree->mainPane()->requestChild() == QLatin1String("No"));
}

TEST_F(MainPaneTest, TheWorkspaceReachesItsPanesByName) {
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
    // The property is found although its name is in lower case, and it gives the same object as
    // the typed accessor.
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(ws.get(), QStringLiteral("mainpane"))), ws->mainPane());
    // A folder workspace has no status; a collection has no effective date.
    ws->setSpaceObject(QStringLiteral("FOLDER"));
    EXPECT_EQ(ws->Status(), QString());
    auto collection = workspace(QStringLiteral("COLLECTION"), QStringLiteral("ITEM"));
    EXPECT_EQ(collection->dtmEffectiveDate(), 0);
    EXPECT_EQ(collection->dtmEffectiveDateAsString(), QString());
    // The trace pane is placed: its members answer for an empty trace.
    EXPECT_EQ(zyltest::errorOf([&] { ws->TraceNextRow(); }), 0);
    EXPECT_EQ(ws->TraceObjectID(), QString());
    QString key = QStringLiteral("P-1000");
    // The slot is called directly with a key while the trace is empty, the case in which there is
    // no row to follow to.
    ws->m_objMainPane_SelectionChange(&key);  // nothing to follow, no error

    // Tool bars: holder 0's for a plain workspace, the holders for a modification manager.
    MpToolBarHolder holder0, holder1;
    // A bare QObject is enough, since only its address is compared.
    QObject bar0;
    holder0.bars = &bar0;
    const QVariant holders = zyl::vbArray(zyl::VbArray::fromList({zyl::vbObject(&holder0), zyl::vbObject(&holder1)}));
    ws->setSSActiveToolBars1(holders);
    // A plain workspace unwraps holder 0 and gives the tool bar inside it, not the holder.
    EXPECT_EQ(zyl::toObject(ws->SSActiveToolBars1()), &bar0);
    ws->setSpaceType(QStringLiteral("MODIF_MANAGER"));
    // The same call gives an array for this space type, so callers must test for one before they
    // take the value as an object.
    EXPECT_TRUE(zyl::IsArray(ws->SSActiveToolBars1()));
}


TEST_F(MainPaneTest, DatesToolBarsOfAMultiObjectTreeAndTheDocumentsDate) {
    // The effective date as a day number since 30 December 1899.
    EXPECT_EQ(ctlWorkspace::dayNumberOf(QStringLiteral("03/15/2024")), 45366);
    // Day 0 is 30 December 1899, so the last day of that year is 1.
    EXPECT_EQ(ctlWorkspace::dayNumberOf(QStringLiteral("12/31/1899")), 1);
    EXPECT_EQ(ctlWorkspace::dayNumberOf(QStringLiteral("03/15/2024 12:00:00")), 45366);  // half: to even
    // Noon makes this 45367.5, which rounds up to the even 45368, while 45366.5 above rounds down
    // to the even 45366. Plain rounding up at a half would pass here but fail there.
    EXPECT_EQ(ctlWorkspace::dayNumberOf(QStringLiteral("03/16/2024 12:00:00")), 45368);
    // A text that is no date raises an error instead of giving 0, which would be a valid day.
    EXPECT_EQ(zyltest::errorOf([] { ctlWorkspace::dayNumberOf(QStringLiteral("soon")); }), zyl::err::TypeMismatch);

    // The space document hands its date to the main pane, also without a "DATE" element.
    auto ws = workspace(QStringLiteral("STRUCTURE"), QStringLiteral("ITEM"));
    // The element is removed before the date is set, so the pane's date cannot depend on a place
    // for it in the document.
    ws->configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//MAIN")).removeChild(
        ws->configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//MAIN/DATE")));
    ws->configuration()->setEffectivityDate(QStringLiteral("03/15/2024"));
    EXPECT_EQ(zyl::CStr(zyl::GetProperty(ws->mainPane(), QStringLiteral("WSEffectiveDate"))), QStringLiteral("03/15/2024"));

    // A multi-object tree shows the holder of the current row's type (here the space's own,
    // the tree being empty) and hides the others; asked again, the same tool bar.
    ws->setSpaceType(QStringLiteral("MULTI_OBJECT_TREE"));
    ws->setSpaceObject(QStringLiteral("DOC"));
    MpToolBarHolder items, docs;
    QObject itemBars, docBars;
    items.type = QStringLiteral("ITEM");
    items.bars = &itemBars;
    // The items' holder starts visible and the documents' hidden, the reverse of the expected end,
    // so both changes have to be made by the control.
    items.visible = true;
    docs.type = QStringLiteral("DOC");
    docs.bars = &docBars;
    ws->setSSActiveToolBars1(zyl::vbArray(zyl::VbArray::fromList({zyl::vbObject(&items), zyl::vbObject(&docs)})));
    // The tree has no current row, so the space object "DOC" decides, and the second holder's tool
    // bar is returned although it is not the first in the array.
    EXPECT_EQ(zyl::toObject(ws->SSActiveToolBars1()), &docBars);
    EXPECT_TRUE(docs.visible);
    EXPECT_FALSE(items.visible);
    // Reset by hand to find out whether the next call touches the holder again; if it did, the
    // flag would turn true.
    docs.visible = false;
    EXPECT_EQ(zyl::toObject(ws->SSActiveToolBars1()), &docBars);
    EXPECT_FALSE(docs.visible);  // kept from the first call: nothing shown again
}

#include "MainPaneTest.moc"
