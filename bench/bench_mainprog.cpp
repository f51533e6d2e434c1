// The main program's workspace hosting and command states.
//   AddWorkspace      one AddWorkspace of a small workspace control, from the call to the
//                     window shown with the control loaded (the window closed again, untimed)
//   ToggleMainState39 one state change over the 39 commands of the main window's table
//                     (states 3 and 6 in turn, with the authorization and password-mode rows)
//   StatusBarRefresh  one status-bar refresh with connection details: the six shipped panels
//                     rebuilt, filled, shortened to their widths and their visibility applied
// Run: build/bin/bench_mainprog

#include "MainFrame.h"
#include "StatusBar.h"
#include "clsAddinManager.h"
#include "clsWorkspaceMgr.h"
#include "frmSpace.h"
#include "modGlobals.h"

#include "ConnectionRecord.h"
#include "ICommandBars.h"
#include "clsSharedRes.h"
#include "modEnvironment.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylconn2.h"
#include "zyldlgs.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"

#include "IWorkspaceControl.h"
#include "WorkspaceControlStandIn.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Variant.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QStatusBar>
#include <QTemporaryDir>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

namespace {

// A workspace control answering what the manager and the window call.
class BenchWorkspaceControl : public QWidget, public zyltest::WorkspaceControlStandIn {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceControl)
    // Read by name where the program reads a workspace's members by name (the add-ins'
    // commands by the workspace type).
    Q_PROPERTY(QString KEY READ KEY WRITE setKEY)
    Q_PROPERTY(QString SpaceType READ SpaceType WRITE setSpaceType)
public:
    // Nothing here fills the pixmap, so the variant holds a null QPixmap unless a caller sets the
    // member first.
    QVariant SpaceIcon() override { return QVariant::fromValue(icon); }
    QString fullSpaceCaption() override { return "Bench " + key; }
    QPixmap icon;
};

// One service lasts for the whole process and its records are not cleared between benchmarks, so a
// box shown in one benchmark also fails the checks of those that run after it.
zyl::ScriptedDialogs& benchDialogs() {
    static zyl::ScriptedDialogs dialogs;
    return dialogs;
}

// The directory is made at the first call and removed with its contents when the process ends
// normally.
QTemporaryDir& tree() {
    static QTemporaryDir dir;
    return dir;
}

// Callers append a file name directly to the result, so the returned path has to end with a
// separator.
QString folder(const char* key) { return modEnvironment::GetFolderPath(QString::fromLatin1(key)); }

// The parent folders are made first, because QFile creates a file but not its directory. Opening
// with WriteOnly truncates, so a second call for the same path replaces the text.
void writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

// The array's length is the 39 in the name of BM_ToggleMainState39, which adds one menu tool for
// each key; change the two together.
const char* const kKeys[] = {
    "ID_mnuFile", "ID_New_WorkSpace", "ID_New_Multi_Object_WS", "ID_New_Drp", "ID_Open_WorkSpace",
    "ID_Close_WorkSpace", "ID_Close_All_WorkSpaces", "ID_Save_WorkSpace", "ID_Save_WorkSpace_As",
    "ID_Save_All_WorkSpace", "ID_Save_As_WorkSpace_Template", "ID_Disconnect", "ID_Connect", "ID_Change_Project",
    "ID_Exit", "ID_mnuView", "ID_Shortcut_Bar", "ID_Status_Bar", "ID_App_Toolbar", "ID_mnuTools", "ID_Query",
    "ID_TextSearch", "ID_Change_Pwd", "ID_Update_Contact_Info", "ID_TaskList", "ID_Directory_Manager",
    "ID_Preferences", "ID_mnuWindow", "ID_Tile_Ver", "ID_Tile_Hor", "ID_Cascade", "ID_mnuHelp", "ID_Help_Contents",
    "ID_Help_On_Web", "ID_Help_Technical_Support", "ID_Help_About", "ID_Help", "ID_z", "ID_ShowModification"};

// The manager is given a plain pointer to addins, so both live in one object. Being declared
// later, the manager would also be destroyed first.
struct Program {
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    clsAddinManager addins;
    std::unique_ptr<clsWorkspaceMgr> manager;
};

// A per-user tree with the resources, an add-in of the bench control, the authorization
// rules and a connection held by this process.
Program& program() {
    // The lambda runs once, at the first call, however often the library re-enters a benchmark
    // function. The object is never deleted, so its widgets are not torn down after the
    // QApplication in main has gone.
    static Program* p = [] {
        // Boxes are answered by the scripted service: a box would stop the run.
        benchDialogs().install();
        // This has to precede the first folder() call below, since the paths are meant to resolve
        // under the temporary tree and not the user's own folders.
        qputenv("APPDATA", tree().path().toUtf8());
        modEnvironment::ResetCache();
        registerZylDlgsComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        registerZylStoreComponent();
        registerZylConn2Component();
        registerZylCbarsComponent();
        // The name has to equal the COMPONENT_ID in BENCH_SPACE.xml below, which is how the add-in
        // leads to this factory.
        zyl::registerComponent(QStringLiteral("zylbench.WorkspaceControl"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<BenchWorkspaceControl>()); });
        writeText(folder("DOWNLOAD_DIR") + "zylres.xml",
                  "<RESOURCES><TEXT ID=\"LBL_LOADING\">Loading...</TEXT><TEXT ID=\"LBL_ZYL_TITLE\">ZYL</TEXT></RESOURCES>");
        writeText(folder("DOWNLOAD_DIR") + "pdmauth.xml",
                  "<PDM_AUTHORIZATION VERSION=\"1\"><USER_TYPE ID=\"VIEWER\"><ALLOW ACTION=\"ID_Change_Pwd\"/>"
                  "<ALLOW ACTION=\"ID_Update_Contact_Info\"/></USER_TYPE></PDM_AUTHORIZATION>");
        // CLASS is the name that BM_AddWorkspace passes as TYPE. The file has to exist before
        // addins.Load() runs further down.
        writeText(folder("ADDINS_DIR") + "BENCH_SPACE.xml",
                  "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>BENCH_SPACE</CLASS><TEMPLATE>t.zylitm</TEMPLATE>"
                  "<COMPONENT_ID>zylbench.WorkspaceControl</COMPONENT_ID><COMMANDITEMS/></ZYLADDIN>");
        QDir().mkpath(folder("CONNECTIONS_DIR"));
        zylconn2::Record record;
        record.setInfo(QStringLiteral("SESSION_ID"), QStringLiteral("s"));
        record.programs.append(zylconn2::thisProgram(QStringLiteral("BP")));
        zylconn2::writeRecord(record);
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(folder("DOWNLOAD_DIR") + "zylres.xml");
        modGlobals::SetSharedRes(res);
        QString answer;
        modGlobals::InitAuthorization(answer);
        // The user type matches the USER_TYPE entry written to pdmauth.xml, which allows
        // ID_Change_Pwd and ID_Update_Contact_Info.
        modGlobals::Session().userType = QStringLiteral("VIEWER");

        auto* made = new Program;
        // The main window takes ownership of the MDI area here, which is why Program holds it as a
        // plain pointer.
        made->main.setCentralWidget(made->area);
        made->main.resize(1000, 700);
        made->main.show();
        modGlobals::SetMainWindow(&made->main);
        made->addins.Load();
        made->manager = std::make_unique<clsWorkspaceMgr>();
        made->manager->setAddinManager(&made->addins);
        modGlobals::SetWorkspacesMgr(made->manager.get());
        return made;
    }();
    return *p;
}

void BM_AddWorkspace(benchmark::State& state) {
    Program& p = program();
    const QString info = QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>BENCH_SPACE</TYPE></ZYL_WORKSPACE_INFO>");
    // One workspace stays open, so each timed one opens as a normal window beside it.
    p.manager->AddWorkspace(info);
    for (auto _ : state) {
        p.manager->AddWorkspace(info);
        state.PauseTiming();
        // The counter, read right after the add, serves as the new workspace's key. If the add
        // made no window under that key, windowOf gives null and the run is reported as failed.
        const QString key = QString::number(p.manager->SpaceCounter());
        // SkipWithError does not end a range-for loop by itself, so the break is needed.
        if (!benchDialogs().records().isEmpty()) {
            state.SkipWithError("a box was shown");
            break;
        }
        if (frmSpace* window = p.manager->windowOf(key)) {
            if (!window->isVisible()) state.SkipWithError("the window is not shown");
            // Closing the window brings the program back to the one workspace opened before the
            // loop, so iterations do not slow down as windows pile up.
            window->unloadFromCode();
        } else {
            state.SkipWithError("no window");
        }
        // Events queued by the close are handled while the timer is stopped; otherwise they could
        // fall into the next timed add.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ToggleMainState39(benchmark::State& state) {
    program();
    // The shared pointer has to stay in scope for the whole function: bars, menu and entries are
    // plain pointers obtained through it. It is declared before frame, so frame is destroyed
    // first.
    const std::shared_ptr<QObject> control = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
    auto* bars = qobject_cast<IActiveToolBars*>(control.get());
    IActiveTools* menu = bars->addToolBar(QStringLiteral("MainMenu"), true)->barTools();
    menu->addTool(QStringLiteral("ID_mnuAll"), cbars::TypeMenu);
    IActiveTools* entries = bars->allTools()->tool(QStringLiteral("ID_mnuAll"))->menuTools();
    for (const char* key : kKeys) entries->addTool(QString::fromLatin1(key));
    MainFrame frame;
    frame.setToolBars(control.get());
    int round = 0;
    // The first round gives 1 % 2 = 1 and state 3, the second 2 % 2 = 0 and state 6. Alternating
    // makes each call after the first a real change of state.
    for (auto _ : state) frame.ToggleMainState(++round % 2 ? 3 : 6);
}

void BM_StatusBarRefresh(benchmark::State& state) {
    program();
    QFile shipped(QStringLiteral(ZYL_SOURCE_DIR "/data/KvoPLM/config/settings/zylStatusBar.xml"));
    if (!shipped.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no shipped status-bar file");
        return;
    }
    // The panel definition is copied into the per-user settings folder before the StatusBar is
    // constructed, so the refresh works on the shipped panels.
    writeText(folder("SETTINGS_DIR") + "zylStatusBar.xml", QString::fromUtf8(shipped.readAll()));
    // The shipped resources: the panels' pictures and texts.
    auto shippedRes = std::make_shared<clsSharedRes>();
    shippedRes->LoadResFile(QStringLiteral(ZYL_SOURCE_DIR "/data/KvoPLM/config/download/zylres.xml"));
    // This replaces the small resource set that program() installed; the end of the function puts
    // an equal one back. The early return above comes before the swap and so has nothing to
    // restore.
    modGlobals::SetSharedRes(shippedRes);
    QMainWindow window;
    window.show();
    MainFrame frame;
    StatusBar bar(window.statusBar(), &frame);
    modGlobals::Session().projectId = QStringLiteral("P100");
    modGlobals::Session().projectName = QStringLiteral("Pump line");
    const char* const details[][2] = {{"USER_NAME", "anna"},       {"USER_TYPE", "DESIGNER"}, {"PROJECT_ID", "P100"},
                                      {"PROJECT_NAME", "Pump line"}, {"CONNECTION_NAME", "local"}, {"SITE", "1"}};
    // The bounds are inclusive: 2 rows (0 to 1) by 6 columns (0 to 5). Row 0 holds the names and
    // row 1 the values, so column 2 is PROJECT_ID over P100.
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, 5);
    for (int j = 0; j < 6; ++j) {
        array.set(0, j, QString::fromLatin1(details[j][0]));
        array.set(1, j, QString::fromLatin1(details[j][1]));
    }
    // The variant is built once outside the loop, which keeps its cost out of the timing.
    const QVariant value = QVariant::fromValue(array);
    for (auto _ : state) bar.ShowConnectionDetails(value, QStringLiteral("pdm.example.com"));
    if (!benchDialogs().records().isEmpty()) state.SkipWithError("a box was shown");
    // The resources are loaded afresh from the file program() wrote, so later benchmarks do not
    // run with the shipped texts and pictures.
    auto ownRes = std::make_shared<clsSharedRes>();
    ownRes->LoadResFile(folder("DOWNLOAD_DIR") + "zylres.xml");
    modGlobals::SetSharedRes(ownRes);
}

}  // namespace

BENCHMARK(BM_StatusBarRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddWorkspace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleMainState39)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // A platform already chosen in the environment is kept. Qt reads the variable while
    // QApplication is constructed, so it has to be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}

#include "bench_mainprog.moc"
