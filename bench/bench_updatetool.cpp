// The update tool's check of a 100 MB package: its SHA-256 read from the file in blocks, as
// the tool compares it with the parameter file's. Figures: docs/PERFORMANCE.md, section
// "Update tool".

#include "UpdatePackage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

void BM_PackageHash100MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("package.zip");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the package");
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (int i = 0; i < 100; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    QString hash;
    for (auto _ : state) hash = zylupdate::sha256OfFile(path);
    if (hash.size() != 64) state.SkipWithError("no hash");
    state.SetBytesProcessed(state.iterations() * 100LL * (1 << 20));
}
BENCHMARK(BM_PackageHash100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
