// The main pane's column events, counting, find and printing, on a real workspace control
// with the main program's Host and the tree of P-1000 B read from the loopback server.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "clsSpaceXmlConfiguration.h"

#include "HostEnvironment.h"

#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsReportWrapper.h"
#include "clsRequestWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsUtils.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "IclsFind.h"
#include "IclsPrint.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"

#include "PrintedOutput.h"
#include "ReportPreview.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QMap>

#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>

// Tests the main pane through a real workspace: structure() loads a space configuration, feeds the
// pane one cached server reply and hands back the workspace. Each test then acts on the pane or
// its grid model and checks the grid, the configuration document, the recorded dialogs, the
// printed PDF or the calls the fakes noted. The fakes keep their records in static members, so a
// record outlives the object that made it and has to be cleared before it is counted. The
// environment is registered during static initialisation because googletest needs it before the
// tests run, and googletest owns the object from then on.
[[maybe_unused]] static auto* const mainPaneColumnsHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

using zylsp::ctlMainPane;
using zylsp::ctlWorkspace;

// Used both for the server request and for BuildTree, so that the fields in the reply and those
// the tree is built from stay the same.
const QStringList kMpcFields{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                             QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("ITEM.STATUS")};

// Builds the two-column field table that the query and BuildTree take: the field name in column 0
// and TRG in column 1. The four names of kMpcFields give rows 0 to 3.
QVariant mpcFieldList(const QStringList& names) {
    zyl::VbArray list = zyl::VbArray::make2(0, int(names.size()) - 1, 0, 1);
    for (int i = 0; i < names.size(); ++i) {
        list.set(i, 0, names[i]);
        list.set(i, 1, QStringLiteral("TRG"));
    }
    return zyl::vbArray(list);
}

// The kind goes into SPACE_TYPE only; the rest is fixed. ITEM.REVISION is queried but has no
// element under GRID_COLS, and no column starts with a SORT attribute, so a SORT value found later
// was written after this text was loaded.
QString mpcSpace(const QString& kind) {
    return QStringLiteral("<SPACE><SPACE_TYPE>%1</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS>"
                          "<DATASOURCE/><COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/>"
                          "<GRID_COLS><ITEM.ITEM_KEY WIDTH=\"1500\"/><ITEM.ITEM_NAME WIDTH=\"3000\"/>"
                          "<ITEM.STATUS WIDTH=\"900\"/></GRID_COLS></MAIN></COMPONENTS></SPACE>")
        .arg(kind);
}

// Asks for the tree of P-1000 B in RELEASED mode first and in WIP mode if that gives nothing
// usable, and returns the XML of the first method response. When both modes fail the result is an
// empty string, which the tests that need rows check before they go on.
QString mpcStructureReply() {
    clsUtils utils;
    for (const QString& mode : {QStringLiteral("RELEASED"), QStringLiteral("WIP")}) {
        clsRequestWrapper request;
        request.setobjects(utils.getObjectsXmlForQueryHistory(
            QStringLiteral("ITEM"), mpcFieldList(kMpcFields),
            zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")})),
            zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("P-1000"), QStringLiteral("B")}))));
        request.setparams(
            utils.getParamsXmlForQueryTreeRequest(mode, QString(), 0, QStringLiteral("No"), QStringLiteral("Yes")));
        clsCommWrapper2 comm;
        QString code;
        QVariant messages;
        comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQueryEffectiveTree")), code, messages);
        if (code != QLatin1String("OK"))
            continue;
        // The shared pointer has to stay in scope: response is a plain pointer into the same
        // object and would dangle without it.
        const std::shared_ptr<QObject> responseObject = comm.Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        const zyl::Collection methods = response ? response->MethodResponses() : zyl::Collection();
        // Positions in the collection start at 1, so the count is checked before item 1 is read.
        auto* first = methods.Count() >= 1 ? qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))) : nullptr;
        if (first)
            return first->Xml();
    }
    return QString();
}

// The printing component as the report wrapper calls it: records each call and answers as told.
class MpcFakePrint : public QObject, public IclsPrint {
    Q_OBJECT
    Q_INTERFACES(IclsPrint)
public:
    // Static because the registered factory makes a new object for each request, and the test
    // never holds the instance that was called.
    static inline QStringList calls;
    static inline bool answer = true;
    bool printGridContents(QObject* grid, const QString& caption, const QString& header, const QString& pageHeader,
                           const QString& pageFooter, const QString& footer, bool barcode, qint16 barcodeCol,
                           bool landscape) override {
        // The two print methods differ only in the word they record, which is how a test tells a
        // contents report from a structure report.
        return record("contents", grid, {caption, header, pageHeader, pageFooter, footer}, barcode, barcodeCol, landscape);
    }
    bool printGridStructure(QObject* grid, const QString& caption, const QString& header, const QString& pageHeader,
                            const QString& pageFooter, const QString& footer, bool barcode, qint16 barcodeCol,
                            bool landscape) override {
        return record("structure", grid, {caption, header, pageHeader, pageFooter, footer}, barcode, barcodeCol, landscape);
    }
    // Not used by the pane.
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

private:
    // Writes one line for each call: the kind, the grid's object name, the five texts parted by
    // bars, then the flags and the column as numbers. No barcode, column 1 and portrait end the
    // line with ",0,1,0)".
    bool record(const char* what, QObject* grid, const QStringList& texts, bool barcode, qint16 col, bool landscape) {
        calls << QStringLiteral("%1(%2|%3|%4,%5,%6)")
                     .arg(QString::fromLatin1(what), grid ? grid->objectName() : QString(), texts.join(QLatin1Char('|')))
                     .arg(barcode)
                     .arg(col)
                     .arg(landscape);
        // Setting answer to false lets a test play a failed print without a printer.
        return answer;
    }
};

// The find component as the pane uses it: records the caption, the grid and the pane's Find
// flag while its window would be open.
class MpcFakeFind : public QObject, public IclsFind {
    Q_OBJECT
    Q_INTERFACES(IclsFind)
public:
    // SetUp does not clear this list, so a test that compares it clears it first.
    static inline QStringList shows;
    static inline std::function<void(QObject*)> onShow;
    void Show(QObject* fg, bool bTree, const QString&, bool) override {
        // The caption is read at this moment, so it is recorded only if setCaption was called
        // before Show. A tree search captioned Item gives "Item|TreeExplorer|tree".
        shows << m_caption + QLatin1Char('|') + (fg ? fg->objectName() : QString()) + QLatin1Char('|') +
                     (bTree ? QStringLiteral("tree") : QStringLiteral("flat"));
        if (onShow)
            onShow(fg);
    }
    QString Caption() const override { return m_caption; }
    void setCaption(const QString& caption) override { m_caption = caption; }
    qint32 Count() const override { return 0; }

private:
    QString m_caption;
};

class MainPaneColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        MpcFakePrint::calls.clear();
        MpcFakePrint::answer = true;
        // Registered under the report wrapper's own progId, so that a print request made through
        // the wrapper reaches the fake.
        zyl::registerComponent(clsReportWrapper::progId(), [] { return std::make_shared<MpcFakePrint>(); });
    }
    // Undoes the process-wide settings. The print hook matters most: one test's hook captures
    // local variables by reference, and these are gone once the test body has returned.
    void TearDown() override {
        // One test has already unregistered the component itself, so this can be the second call
        // for the same progId.
        zyl::unregisterComponent(clsReportWrapper::progId());
        ctlMainPane::setPrintDialogHook(nullptr);
        // The workspaces hold this host as a plain pointer. They are locals of the test bodies and
        // are destroyed before TearDown, so the host goes last.
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // Loads the configuration before Init and Load, and builds the tree last. The kind is given
    // three times, as main type, as SPACE_TYPE in the XML and as the pane's SpaceType property, so
    // all three agree. The caller owns the workspace and must let it go within the test, because
    // it points to the fixture's host and UI definition.
    std::unique_ptr<ctlWorkspace> structure(const QString& kind = QStringLiteral("STRUCTURE")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->setHost(m_host.get());
        ws->setObjUI_Def(&m_uiDef);
        ws->setMainType(kind);
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        ws->setFileName(QStringLiteral("Pump line.zylitms"));
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(ws->configuration()->loadXMLString(mpcSpace(kind), "mpc.zylitms"));
        ws->setSpaceObject(QStringLiteral("ITEM"));
        ws->resize(700, 400);
        ws->mainPane()->Init(QString());
        ws->mainPane()->Load();
        zyl::SetProperty(ws->mainPane(), QStringLiteral("SpaceType"), kind);
        ws->mainPane()->BuildTree(QStringLiteral("ITEM"), reply(), 0, mpcFieldList(kMpcFields));
        return ws;
    }
    // The server is asked once for the whole run, on the first call. An empty reply is kept as
    // well, so after a failed request the later tests stop at their own check instead of asking
    // again.
    static const QString& reply() {
        static const QString text = mpcStructureReply();
        return text;
    }
    // Looks the column element up anew on each call, so the caller sees the attributes as they
    // stand after the latest grid event.
    static zyl::XmlNode column(ctlWorkspace& ws, const QString& key) {
        return ws.configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS/") + key);
    }

    // A member rather than a local, so that dialogs are scripted from before SetUp until after
    // TearDown. Being declared first, it is also destroyed last.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsUI_DefWrapper m_uiDef;
};

}  // namespace

TEST_F(MainPaneColumnsTest, CountMatchesWholeCellsWithoutRegardToCase) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    ctlMainPane* pane = ws->mainPane();
    // A max of 0 sets no limit: the first case passes 0 and still expects 1. An expected -1 stands
    // for a column that does not exist, as against 0 for a column without a match.
    struct Case {
        const char* text;
        const char* column;
        qint16 max;
        qint16 expected;
    };
    const Case cases[] = {
        {"p-1110", "ITEM.ITEM_KEY", 0, 1},   // other capitals
        {"P-11", "ITEM.ITEM_KEY", 0, 0},     // a longer cell that begins with it
        {"P-1000", "ITEM.ITEM_KEY", 0, 1},   // the root row counts
        {"P-1110", "NO.SUCH_COLUMN", 0, -1}, // an unknown column
        {"", "ITEM.ITEM_KEY", 0, 0},
        {"P-1*", "ITEM.ITEM_KEY", 0, 0},     // no pattern: the text as it is
        {"<&\"/>", "ITEM.ITEM_KEY", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pane->Count(QString::fromLatin1(c.text), QString::fromLatin1(c.column), c.max), c.expected)
            << c.text << " " << c.column;

    // The status most rows share (other tests of the program may have changed some statuses on
    // the server, so no particular row's status is assumed).
    const zyl::FlexGridModel* g = pane->TreeExplorer()->model();
    const int statusCol = g->ColIndex(QStringLiteral("ITEM.STATUS"));
    QMap<QString, int> byStatus;
    // The statuses are tallied in capitals because Count disregards case; two spellings of one
    // status must add up to one number here too. Starting at FixedRows leaves out the header.
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        ++byStatus[g->TextMatrix(r, statusCol).toUpper()];
    QString status;
    int same = 0;
    for (auto it = byStatus.cbegin(); it != byStatus.cend(); ++it)
        if (it.value() > same) {
            status = it.key();
            same = it.value();
        }
    // With only one matching row, the limit of 1 below would give the same answer as no limit and
    // prove nothing.
    ASSERT_GT(same, 1);
    // Asked in small letters, although the tally was made in capitals, so the full number comes
    // back only if case is disregarded.
    EXPECT_EQ(pane->Count(status.toLower(), QStringLiteral("ITEM.STATUS")), same);
    EXPECT_EQ(pane->Count(status, QStringLiteral("ITEM.STATUS"), 1), 1);  // stops at the maximum
    EXPECT_EQ(pane->Count(status, QStringLiteral("ITEM.STATUS"), 2), 2);

    // The workspace's forwarder reaches it by name.
    QVariant max = 0;
    EXPECT_EQ(ws->MainPaneCount(QStringLiteral("P-1110"), QStringLiteral("ITEM.ITEM_KEY"), max), 1);
}

TEST_F(MainPaneColumnsTest, SortingKeepsOneSortStateAndResizingWritesTheWidthAtOnce) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    // Attached after structure() has finished, so signals sent while loading and building are not
    // counted and the totals 1 to 4 below belong to the four user actions alone.
    QSignalSpy layout(ws->mainPane(), &ctlMainPane::LayoutChanged);

    g->userSort(g->ColIndex(QStringLiteral("ITEM.ITEM_NAME")));
    EXPECT_EQ(layout.count(), 1);
    EXPECT_NE(column(*ws, "ITEM.ITEM_NAME").getAttribute("SORT"), QStringLiteral("0"));
    g->userSort(g->ColIndex(QStringLiteral("ITEM.ITEM_KEY")));
    EXPECT_EQ(layout.count(), 2);
    // Sorting by the key has to reset the name column, which the previous sort had marked;
    // otherwise two columns would claim the sort.
    EXPECT_EQ(column(*ws, "ITEM.ITEM_NAME").getAttribute("SORT"), QStringLiteral("0"));
    EXPECT_NE(column(*ws, "ITEM.ITEM_KEY").getAttribute("SORT"), QStringLiteral("0"));
    EXPECT_EQ(column(*ws, "ITEM.STATUS").getAttribute("SORT"), QStringLiteral("0"));

    // Widening a column: its width is in the document at once, and the event comes once.
    g->userResizeColumn(g->ColIndex(QStringLiteral("ITEM.STATUS")), 2400);
    EXPECT_EQ(layout.count(), 3);
    EXPECT_EQ(column(*ws, "ITEM.STATUS").getAttribute("WIDTH"), QStringLiteral("2400"));

    // Every column may move; the move is saved.
    const int name = g->ColIndex(QStringLiteral("ITEM.ITEM_NAME"));
    const int key = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    g->userMoveColumn(name, key);
    EXPECT_EQ(layout.count(), 4);
    EXPECT_EQ(g->ColIndex(QStringLiteral("ITEM.ITEM_NAME")), key);
    const zyl::XmlNode cols = ws->configuration()->xmlOptSpace().selectSingleNode("//SPACE/COMPONENTS/MAIN/GRID_COLS");
    QStringList order;
    // The order of the child elements is the saved column order. The loaded XML had the key before
    // the name, so the move has to turn the two around.
    for (const zyl::XmlNode& c : cols.elementChildren()) order << c.nodeName();
    EXPECT_LT(order.indexOf("ITEM.ITEM_NAME"), order.indexOf("ITEM.ITEM_KEY"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(MainPaneColumnsTest, TheTreeIsNeverEditedInPlace) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    zyl::FlexGrid* grid = ws->mainPane()->TreeExplorer();
    ws->SetGridProperty(grid);  // the workspace's grid set-up makes grids editable
    zyl::FlexGridModel* g = grid->model();
    // EditCell works on the current cell, so row and column are set first. One past the fixed rows
    // is the second data row, a row below the root.
    g->setRow(g->FixedRows() + 1);
    g->setCol(g->ColIndex(QStringLiteral("ITEM.ITEM_NAME")));
    const QString before = g->TextMatrix(g->Row(), g->Col());
    EXPECT_FALSE(grid->EditCell());
    EXPECT_EQ(g->TextMatrix(g->Row(), g->Col()), before);
}

TEST_F(MainPaneColumnsTest, ShowFindCaptionsTheFindObjectAndShowsItOverTheTree) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    MpcFakeFind find;
    MpcFakeFind::shows.clear();
    // The fake is passed in directly, so this path needs no registered component.
    ws->mainPane()->showFind(&find, QStringLiteral("Item"));
    EXPECT_EQ(MpcFakeFind::shows, QStringList{"Item|TreeExplorer|tree"});
    EXPECT_EQ(find.Caption(), QStringLiteral("Item"));
}

TEST_F(MainPaneColumnsTest, PrintGridPutsTheCaptionOnEveryPageAndLeavesNoCaptionRow) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    // Enough rows for several pages.
    for (int i = 0; i < 150; ++i) {
        // The added rows have only a key. The row count is taken after them, so the later
        // comparison covers the tree together with these 150 rows.
        g->AddItem(QString());
        g->setTextMatrix(g->Rows() - 1, g->ColIndex(QStringLiteral("ITEM.ITEM_KEY")), QStringLiteral("X-%1").arg(i));
    }
    const int rows = g->Rows();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tree.pdf"));
    QString docName;
    // Takes the place of the print dialog: it notes the document name, sends the output to a PDF
    // file and returns true, as if the user had confirmed.
    ctlMainPane::setPrintDialogHook([&](QPrinter& printer) {
        docName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ws->mainPane()->printGrid();
    EXPECT_EQ(g->Rows(), rows);
    // "Pump line" is nine characters long, so this compares the start of the last row and catches
    // a caption row left behind at the bottom.
    EXPECT_NE(g->TextMatrix(g->Rows() - 1, 0).left(9), QStringLiteral("Pump line"));
    // The merge setting and the redraw mode have to be back at these values too; a grid left with
    // redraw off would stop showing changes.
    EXPECT_EQ(g->MergeCells(), 0);
    EXPECT_EQ(g->Redraw(), 2);
    EXPECT_TRUE(docName.endsWith(QLatin1Char(' ')));
    const zyltest::PdfPages pages = zyltest::readPdf(pdf);
    ASSERT_TRUE(pages.loaded);
    // A single page could not show that the caption is repeated, hence the rows added above.
    ASSERT_GT(pages.count(), 1);
    for (int p = 0; p < pages.count(); ++p)
        EXPECT_TRUE(pages.texts[p].contains(QStringLiteral("Pump line"))) << p << " " << pages.texts[p].toStdString();
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(MainPaneColumnsTest, PrintGridRestoresTheGridWhenPrintingFailsOrIsCancelled) {
    ASSERT_FALSE(reply().isEmpty());
    auto ws = structure();
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int rows = g->Rows();
    // A printer that cannot write its file.
    ctlMainPane::setPrintDialogHook([](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x/tree.pdf"));
        return true;
    });
    ws->mainPane()->printGrid();
    EXPECT_EQ(g->Rows(), rows);
    EXPECT_EQ(g->MergeCells(), 0);
    EXPECT_EQ(g->Redraw(), 2);
    // The dialog cancelled.
    ctlMainPane::setPrintDialogHook([](QPrinter&) { return false; });
    ws->mainPane()->printGrid();
    EXPECT_EQ(g->Rows(), rows);
    // Neither the failed output nor the cancelled dialog brings up a message.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(MainPaneColumnsTest, PrintGrid2ChoosesTheReportBySpaceKind) {
    ASSERT_FALSE(reply().isEmpty());
    // A message is expected in two situations: the kind has no report, so the component is not
    // called although it would answer true, or the component is called and answers false.
    struct Case {
        const char* kind;
        bool answer;
        const char* call;  // "" none
        bool message;
    };
    const Case cases[] = {
        {"STRUCTURE", true, "structure", false},
        {"COLLECTION", true, "contents", false},
        {"MULTI_OBJECT_TREE", true, "", true},
        {"STRUCTURE", false, "structure", true},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole table, so the records, the answer and the dialogs are
        // reset here for each case.
        MpcFakePrint::calls.clear();
        MpcFakePrint::answer = c.answer;
        zyltest::scriptedDialogs().clear();
        auto ws = structure(QString::fromLatin1(c.kind));
        ws->PrintMainPane();
        if (*c.call) {
            // Fatal, because the first record is read right after it; the check on the dialog
            // records below is fatal for the same reason.
            ASSERT_EQ(MpcFakePrint::calls.size(), 1) << c.kind;
            const QString call = MpcFakePrint::calls[0];
            EXPECT_TRUE(call.startsWith(QString::fromLatin1(c.call) + "(TreeExplorer|Print preview|Workspace contents|Workspace Pump line|Printed on "))
                << call.toStdString();
            // The tail stands for no barcode, barcode column 1 and portrait.
            EXPECT_TRUE(call.endsWith("|End of report|0,1,0)")) << call.toStdString();
        } else {
            EXPECT_TRUE(MpcFakePrint::calls.isEmpty()) << c.kind;
        }
        const auto records = zyltest::scriptedDialogs().records();
        ASSERT_EQ(records.size(), c.message ? 1 : 0) << c.kind;
        if (c.message) {
            EXPECT_EQ(records[0].text, QStringLiteral("The attributes could not be printed."));
            EXPECT_EQ(records[0].title, QStringLiteral("Print"));
            EXPECT_EQ(records[0].icon(), zyl::vb::Exclamation);
        }
    }
}

TEST_F(MainPaneColumnsTest, PrintGrid2PrintsAStructureReportThroughThePrintingComponent) {
    ASSERT_FALSE(reply().isEmpty());
    // With the fake gone, the wrapper has to find the real printing component. This must happen
    // before PrintMainPane asks for it.
    zyl::unregisterComponent(clsReportWrapper::progId());  // the real component, from the plugin folder
    auto ws = structure();
    ws->PrintMainPane();
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    // The real component opens a preview window instead of printing, so the report is reached
    // through the list of open previews.
    const QList<zyl::ReportPreview*> previews = zyl::ReportPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // The file name is planned before the action is triggered, because the save dialog takes its
    // answer from the script while the action runs.
    zyltest::scriptedDialogs().planText(pdf);
    previews.first()->saveAsPdfAction()->trigger();
    const zyltest::PdfPages pages = zyltest::readPdf(pdf);
    // Closed before the checks that can end the test, so that a failure there leaves no preview
    // open for a later test to count.
    for (zyl::ReportPreview* preview : zyl::ReportPreview::openPreviews()) preview->close();
    ASSERT_TRUE(pages.loaded);
    ASSERT_GE(pages.count(), 1);
    const QString first = pages.texts.first();
    for (const char* text : {"Workspace contents", "Workspace Pump line", "P-1000", "P-1400"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(text))) << text << ": " << first.toStdString();
    EXPECT_TRUE(pages.texts.last().contains(QStringLiteral("End of report"))) << pages.texts.last().toStdString();
}

TEST_F(MainPaneColumnsTest, CloseMeReleasesTheWorkspace) {
    // The reply is not checked here, since releasing the workspace does not depend on the tree
    // having rows.
    auto ws = structure();
    ws->mainPane()->CloseMe();
    // Only the pane's link is cut. The workspace still belongs to ws and is destroyed at the end
    // of the test, after its pane has let go of it.
    EXPECT_EQ(ws->mainPane()->Workspace(), nullptr);
}

#include "MainPaneColumnsTest.moc"
