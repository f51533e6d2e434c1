// Request fragments: the objects fragment of a query for 1,000 keyed objects.
//   QueryByKeys/ALL         one "SelkoQuery" fragment per object, every field of the type
//                           from the metadata component (created on each build, as the
//                           builder does)
//   QueryByKeys/FieldTable  the same with a field table of five fields
//   QueryByConditions       one fragment holding the key conditions of all 1,000 objects
// Run: build/bin/bench_fragments

#include "clsUtils.h"
#include "zylmetadata2.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 1000;

// Wraps the entries in a VbArray held by a QVariant, the form in which the benchmarks below hand
// their keys, values and conditions to clsUtils.
QVariant list(const QVariantList& entries) { return zyl::vbArray(zyl::VbArray::fromList(entries)); }

// The order must match the key names in queryByKeys: item key first, then revision. The offset
// gives every key six digits (i = 7 becomes "P-100007"), so all objects have key values of equal
// length.
QVariant itemValues(int i) {
    return list({QStringLiteral("P-%1").arg(100000 + i), QStringLiteral("A")});
}

// make2 takes inclusive bounds, so five fields give rows 0 to 4 and columns 0 to 1. Only column 0
// is filled here, with the field name.
QVariant fieldTable() {
    const QStringList fields = {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS", "ITEM.UNIT"};
    zyl::VbArray table = zyl::VbArray::make2(0, int(fields.size()) - 1, 0, 1);
    for (int i = 0; i < fields.size(); ++i) table.at(i, 0) = fields[i];
    return zyl::vbArray(table);
}

void queryByKeys(benchmark::State& state, const QVariant& fields) {
    clsUtils utils;
    const QVariant keys = list({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    // Built ahead of the timed loop, so that the timing covers the fragments and not the making of
    // the key values.
    QVector<QVariant> values;
    for (int i = 0; i < kObjects; ++i) values.append(itemValues(i));
    qsizetype bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            const QString fragment = utils.getObjectsXmlForQueryByKeys(QStringLiteral("ITEM"), fields, keys, values[i],
                                                                       QString(), false);
            // Summed over all iterations, which is why the counter below divides by iterations
            // times kObjects.
            bytes += fragment.size();
            benchmark::DoNotOptimize(fragment.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["chars_per_fragment"] = double(bytes) / double(state.iterations() * kObjects);
}

void BM_QueryByKeys_All(benchmark::State& state) { queryByKeys(state, QStringLiteral("ALL")); }
void BM_QueryByKeys_FieldTable(benchmark::State& state) { queryByKeys(state, fieldTable()); }

void BM_QueryByConditions(benchmark::State& state) {
    clsUtils utils;
    // Five parallel lists with two entries per object: object i owns positions 2i (key) and 2i + 1
    // (revision), so every list must grow by two in each pass.
    QVariantList fields, values, links, operators, relations;
    for (int i = 0; i < kObjects; ++i) {
        fields << QStringLiteral("ITEM.ITEM_KEY") << QStringLiteral("ITEM.REVISION");
        values << QStringLiteral("P-%1").arg(100000 + i) << QStringLiteral("A");
        links << QString() << QString();
        operators << QStringLiteral("EQU") << QStringLiteral("EQU");
        // The first condition has nothing before it to join. The relations run "", AND, OR, AND,
        // OR, AND and so on: key and revision of one object are joined by AND, one object to the
        // next by OR.
        relations << (i == 0 ? QString() : QStringLiteral("OR")) << QStringLiteral("AND");
    }
    const QVariant f = list(fields), v = list(values), l = list(links), o = list(operators), r = list(relations);
    qsizetype chars = 0;
    for (auto _ : state) {
        const QString fragment =
            utils.getObjectsXmlForQueryByConditions(QStringLiteral("ITEM"), fieldTable(), f, v, l, o, r, QVariant());
        // Assigned, not summed: each iteration builds the same single fragment, so the counter is
        // the length for all 1,000 objects together, not per object as in queryByKeys.
        chars = fragment.size();
        benchmark::DoNotOptimize(fragment.constData());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["chars_per_fragment"] = double(chars);
}

BENCHMARK(BM_QueryByKeys_All)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryByKeys_FieldTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryByConditions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerZylMetadata2Component();
    // Resolved from this source file's path as compiled in, so with an absolute path the working
    // directory does not matter, but the source tree must still be in place.
    const QString definitions = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(
        QStringLiteral("../data/KvoPLM/config/download/objdef.xml"));
    const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
    // Loaded before any benchmark runs; a false result ends the program with exit code 1.
    if (!zyl::CallByName(meta.get(), QStringLiteral("LoadMetaData"), {definitions}).toBool()) {
        fprintf(stderr, "cannot read %s\n", qPrintable(definitions));
        return 1;
    }
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
