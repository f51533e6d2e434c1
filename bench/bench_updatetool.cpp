// The update tool's check of a 100 MB package: its SHA-256 read from the file in blocks, as
// the tool compares it with the parameter file's. Figures: docs/PERFORMANCE.md, section
// "The task list and the update tool".

#include "UpdatePackage.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// The package's size: 100 MB (1 MB in a smoke run).
const int kPackageMegabytes = benchsupport::bySize(100, 1);

void BM_PackageHash100MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("package.zip");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the package");
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (int i = 0; i < kPackageMegabytes; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    QString hash;
    for (auto _ : state) hash = zylupdate::sha256OfFile(path);
    if (hash.size() != 64) state.SkipWithError("no hash");
    state.SetBytesProcessed(state.iterations() * qint64(kPackageMegabytes) * (1 << 20));
}
BENCHMARK(BM_PackageHash100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(5));

}  // namespace

int main(int argc, char** argv) {
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
