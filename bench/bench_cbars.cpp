// Command bars: building a window's menus and tool bars from a command-bar file of 300
// tools, and the state change that follows every change of selection (a static-state and an
// action-state column over 300 tools, with the authorization asked, and the drop-down
// buttons refreshed). A state change must cost well under a frame (16 ms).
#include "clsCbarsWrapper.h"

#include "ICommandBars.h"
#include "zylauth.h"
#include "zylcbars.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The counts depend on each other: kMenus * 30 must equal kTools to place each tool in a menu,
// kBars * 40 must not exceed kTools, and kDropDowns must not exceed kMenus because drop-down d
// opens menu d.
constexpr int kTools = 300;   // command tools
constexpr int kStates = 20;   // state columns
constexpr int kMenus = 10;    // menus of the menu bar, 30 tools each
constexpr int kBars = 3;      // tool bars
constexpr int kDropDowns = 10;

// The id also serves as an element name in the state tables, so it has to stay a valid XML name.
QString toolId(int i) { return QStringLiteral("ID_Tool%1").arg(i); }

// A command-bar file: 10 menus of 30 tools on a menu bar, 3 tool bars of 40 tools and 10
// drop-down buttons offering the menus, the two state tables of 300 rows and 20 states and
// an action mapping.
QByteArray commandBarFile() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<COMMANDBARS VERSION=\"1\">\n<TOOLS>\n";
    for (int m = 0; m < kMenus; ++m) {
        xml += QStringLiteral("<TOOL ID=\"ID_mnu%1\" TYPE=\"MENU\" CAPTION=\"Menu &amp;%1\"/>\n").arg(m).toUtf8();
    }
    for (int i = 0; i < kTools; ++i) {
        // Both later placeholders named %2 and the one in ACTION take the same number: tool 5 gets
        // "Command &amp;5" and the action Act5, which the mapping at the end of the file resolves.
        xml += QStringLiteral("<TOOL ID=\"%1\" CAPTION=\"Command &amp;%2\" TOOLTIP=\"Runs command %2\" ACTION=\"Act%2\"/>\n")
                   .arg(toolId(i))
                   .arg(i)
                   .toUtf8();
    }
    for (int d = 0; d < kDropDowns; ++d) {
        xml += QStringLiteral("<TOOL ID=\"ID_Drp%1\" TYPE=\"DROPDOWN\" CAPTION=\"New\" MENU=\"ID_mnu%1\"/>\n").arg(d).toUtf8();
    }
    xml += "</TOOLS>\n<TOOLBAR NAME=\"Menu\" MENUBAR=\"1\">";
    for (int m = 0; m < kMenus; ++m) xml += QStringLiteral("<ITEM ID=\"ID_mnu%1\"/>").arg(m).toUtf8();
    xml += "</TOOLBAR>\n";
    for (int b = 0; b < kBars; ++b) {
        xml += QStringLiteral("<TOOLBAR NAME=\"Bar%1\">").arg(b).toUtf8();
        // Deals the drop-downs out in turn: bar 0 gets 0, 3, 6 and 9, bar 1 gets 1, 4 and 7, bar 2
        // gets 2, 5 and 8.
        for (int d = b; d < kDropDowns; d += kBars) xml += QStringLiteral("<ITEM ID=\"ID_Drp%1\"/>").arg(d).toUtf8();
        // Bar 1 shows tools 40 to 79. The three bars cover tools 0 to 119, which therefore appear
        // in a menu as well; the rest are in menus only. A separator precedes every eighth tool.
        for (int i = b * 40; i < b * 40 + 40; ++i) {
            if (i % 8 == 0) xml += "<SEPARATOR/>";
            xml += QStringLiteral("<ITEM ID=\"%1\"/>").arg(toolId(i)).toUtf8();
        }
        xml += "</TOOLBAR>\n";
    }
    for (int m = 0; m < kMenus; ++m) {
        xml += QStringLiteral("<MENU ID=\"ID_mnu%1\">").arg(m).toUtf8();
        for (int i = m * 30; i < m * 30 + 30; ++i) xml += QStringLiteral("<ITEM ID=\"%1\"/>").arg(toolId(i)).toUtf8();
        xml += "</MENU>\n";
    }
    // Both tables share one layout: a row element per tool with cells S0 to S19. The action table
    // adds AUTH_ACTION as a last cell, which is column kStates + 1 when columns count from 1.
    for (const char* table : {"STATIC_STATE", "ACTION_STATE"}) {
        xml += QByteArray("<") + table + ">\n";
        for (int i = 0; i < kTools; ++i) {
            xml += "<" + toolId(i).toUtf8() + ">";
            for (int s = 0; s < kStates; ++s) {
                // Zero takes precedence over 2: tool 2 in S5 meets both tests (7 % 7 and 11 % 11)
                // and gets 0. Tool 3 in S2 gets 2, tool 1 in S0 gets 1. The values shift from
                // column to column, so changing the column really changes tool states.
                const int value = (i + s) % 7 == 0 ? 0 : ((i * 3 + s) % 11 == 0 ? 2 : 1);
                xml += QStringLiteral("<S%1>%2</S%1>").arg(s).arg(value).toUtf8();
            }
            if (QByteArray(table) == "ACTION_STATE") {
                // 25 action names over 300 tools, so 12 tools share each name.
                xml += QStringLiteral("<AUTH_ACTION>ACTION_%1</AUTH_ACTION>").arg(i % 25).toUtf8();
            }
            xml += "</" + toolId(i).toUtf8() + ">\n";
        }
        xml += QByteArray("</") + table + ">\n";
    }
    xml += "<ACTION_MAPPING>\n";
    for (int i = 0; i < kTools; ++i) {
        xml += QStringLiteral("<Act%1><TYPE>InternalAction</TYPE><PROGID/><METHOD>Run%1</METHOD><PARAM/></Act%1>\n")
                   .arg(i)
                   .toUtf8();
    }
    xml += "</ACTION_MAPPING>\n</COMMANDBARS>\n";
    return xml;
}

// Rules that allow most actions by status, so every row is decided by a few rules.
QByteArray rulesFile() {
    QByteArray xml = "<PDM_AUTHORIZATION VERSION=\"1\"><USER_TYPE ID=\"DESIGNER\">";
    // Names ACTION_0, ACTION_3 and so on up to ACTION_24, nine of the 25, which are the actions of
    // 108 tools. These rules concern the status RELEASED only.
    for (int a = 0; a < 25; a += 3) xml += QStringLiteral("<DENY ACTION=\"ACTION_%1\" STATUS=\"RELEASED\"/>").arg(a).toUtf8();
    xml += "<DENY ACTION=\"*\" STATUS=\"OBSOLETE\"/><ALLOW ACTION=\"*\"/></USER_TYPE></PDM_AUTHORIZATION>";
    return xml;
}

// Members are destroyed in reverse order: the wrapper goes first, then the reference to the
// control, then the window the control was given as host, and the folder with the files last.
struct Fixture {
    QTemporaryDir dir;
    QString file;
    QMainWindow window;
    std::shared_ptr<QObject> control;
    clsCbarsWrapper wrapper;

    // Components are registered before CreateObject asks for them by name, both files are closed
    // before they are read, and the control has its host window before the first build. The
    // authorization is attached after that build, so the timed rebuilds run with it in place.
    Fixture() {
        registerZylCbarsComponent();
        registerZylAuthComponent();
        file = dir.filePath(QStringLiteral("mnubench.xml"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(commandBarFile());
        out.close();
        const QString rules = dir.filePath(QStringLiteral("pdmauth.xml"));
        QFile rulesOut(rules);
        rulesOut.open(QIODevice::WriteOnly);
        rulesOut.write(rulesFile());
        rulesOut.close();

        control = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        qobject_cast<IActiveToolBars*>(control.get())->setHostWindow(&window);
        window.show();
        build();
        auto auth = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
        QVariantList init{rules, QString(), QString()};
        zyl::CallByName(auth.get(), QStringLiteral("Init"), init);
        wrapper.setZylAuth(auth);
    }
    // Builds into the same control each time, so every call after the constructor's is a rebuild
    // over existing bars.
    void build() { wrapper.BuildCommandBars(file, control.get(), QString(), false, QString(), true); }
    // Takes a step number from 0 upwards. Columns count from 1 and cell names from 0: step 0 is
    // column 1 and S0, step 19 is column 20 and S19, step 20 starts over. Odd steps ask with
    // RELEASED, even ones with UNDEFINED; as kStates is even, a given column always meets the same
    // status.
    void stateChange(int state) {
        const int column = 1 + state % kStates;
        wrapper.ApplyToolStates(control.get(), wrapper.StaticState(), QString(), column, QVariant());
        wrapper.ToggleState(control.get(), wrapper.ActionState(), QStringLiteral("S%1").arg(column - 1),
                            state % 2 ? QStringLiteral("RELEASED") : QStringLiteral("UNDEFINED"), QString(),
                            QStringLiteral("UNDEFINED"), QStringLiteral("PART"), QString(), QStringLiteral("ITEM"),
                            QStringLiteral("DESIGNER"), QStringLiteral("Work-in-progress"), column, kStates + 1,
                            QVariant(), true);
        wrapper.replaceDropDownButtonOperation(control.get());
    }
};

std::unique_ptr<Fixture> g_fixture;  // made on first use, gone before the application

// Needs a running QApplication because it creates a window. The benchmarks call it before their
// timed loop, so the set-up is not measured, and they share the one instance with whatever tool
// states the previous benchmark left.
Fixture& fixture() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_BuildCommandBars(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.build();
    // 300 commands, 10 menus and 10 drop-downs make 320; the bars are not counted.
    state.counters["tools"] = kTools + kMenus + kDropDowns;
}
BENCHMARK(BM_BuildCommandBars)->Unit(benchmark::kMillisecond);

// Reading and checking the file alone (its tools, menus, bars and the three tables).
void BM_ReadFile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.wrapper.GetActionStatesAndMapping(f.file);
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_ApplyToolStates(benchmark::State& state) {
    Fixture& f = fixture();
    int column = 0;
    for (auto _ : state) {
        // The increment happens inside the modulo, so the columns run 1 to 20 and then start at 1
        // again; no two passes in a row apply the same column.
        f.wrapper.ApplyToolStates(f.control.get(), f.wrapper.StaticState(), QString(), 1 + column++ % kStates,
                                  QVariant());
    }
}
BENCHMARK(BM_ApplyToolStates)->Unit(benchmark::kMicrosecond);

// The status stays UNDEFINED here, so the RELEASED denials of the rules file do not come into
// play; BM_StateChange covers them on its odd steps.
void BM_ToggleState(benchmark::State& state) {
    Fixture& f = fixture();
    int column = 0;
    for (auto _ : state) {
        // Kept in a variable because the column number and the cell name S(c - 1) must refer to
        // the same state.
        const int c = 1 + column++ % kStates;
        f.wrapper.ToggleState(f.control.get(), f.wrapper.ActionState(), QStringLiteral("S%1").arg(c - 1),
                              QStringLiteral("UNDEFINED"), QString(), QStringLiteral("UNDEFINED"), QStringLiteral("PART"),
                              QString(), QStringLiteral("ITEM"), QStringLiteral("DESIGNER"),
                              QStringLiteral("Work-in-progress"), c, kStates + 1, QVariant(), true);
    }
}
BENCHMARK(BM_ToggleState)->Unit(benchmark::kMicrosecond);

// What a change of selection costs: both columns and the drop-down buttons.
void BM_StateChange(benchmark::State& state) {
    Fixture& f = fixture();
    int n = 0;
    for (auto _ : state) f.stateChange(n++);
}
BENCHMARK(BM_StateChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Returning here needs no clean-up, since the fixture is only created once a benchmark runs.
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    // The global would otherwise be destroyed after main returns, when the local QApplication is
    // already gone, and its window must not outlive the application. If a filter selected nothing,
    // the pointer is empty and this does nothing.
    g_fixture.reset();
    return errors == 0 ? 0 : 1;
}
