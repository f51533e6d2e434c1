// The trace log: the cost of one modLog::WriteTrace record in a trace file that
// already holds 0, 1,000 and 10,000 records. A writer that appends in place pays
// the same for the ten-thousandth record as for the first; one that reads and
// rewrites the whole file pays in proportion to the records before it.
// Figures go to docs/PERFORMANCE.md, section "Definitions, command bars and the trace log".
//
// The trace file lives in a temporary per-user folder (APPDATA points there for the
// run). Each benchmark starts from a file of N records written as the writer writes
// them, then times 200 further records.

#include "modEnvironment.h"
#include "modLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString tracePath() { return modLog::GetTraceFilePath(); }

// A trace file of `records` records, in the layout the writer gives it.
void prepareTraceFile(int records) {
    const QString path = tracePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.close();  // an empty file: tracing is on, the first record starts the log
    for (int i = 0; i < qMin(records, 1); ++i)
        modLog::WriteTrace(QStringLiteral("start"), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace.ctl"),
                           QStringLiteral("SaveWorkSpace"));
    if (records <= 1) return;
    // The rest as copies of the first record (with what follows it up to the closing
    // root tag), before that tag.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return;
    const QByteArray text = in.readAll();
    in.close();
    const qsizetype start = text.indexOf("<TRACE ");
    const qsizetype close = text.lastIndexOf("</ZYL_TRACE_LOG>");
    if (start < 0 || close < start) {
        std::fprintf(stderr, "unexpected trace file: %s\n", text.left(300).constData());
        return;
    }
    const QByteArray record = text.mid(start, close - start);
    QByteArray out = text.left(close);
    for (int i = 1; i < records; ++i) out += record;
    out += text.mid(close);
    QFile outFile(path);
    if (outFile.open(QIODevice::WriteOnly)) outFile.write(out);
}

void BM_WriteTrace(benchmark::State& state) {
    const int records = int(state.range(0));
    prepareTraceFile(records);
    for (auto _ : state) {
        modLog::WriteTrace(QStringLiteral("Start Save Workspace"), QStringLiteral("zylsp"),
                           QStringLiteral("ctlworkspace.ctl"), QStringLiteral("SaveWorkSpace"));
    }
    state.counters["file_KB"] = double(QFileInfo(tracePath()).size()) / 1e3;
}
BENCHMARK(BM_WriteTrace)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(benchsupport::iterations(200))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    qputenv("APPDATA", QFile::encodeName(home.path()));
    modEnvironment::ResetCache();
    std::printf("trace file: %s\n", qPrintable(tracePath()));
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
