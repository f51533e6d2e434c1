// The workspace library's root list and space document:
//   BM_RootListCheckedAdds     5,000 roots added to a new list, each add preceded by IsExist
//                              (as a workspace checks every root it opens with)
//   BM_SpaceDocumentRoundTrip  setKeysValues of 5,000 roots into a space document, then
//                              getKeysValues of them back through the document's text
//   BM_BuildUnlink500          the request of the multi-row unlink of 500 lines of one parent:
//                              500 "DeleteLinkWithoutConnection" documents (each line's
//                              fragment through the request builder) in one escaped
//                              "MultiMethodsRequest"
// Goals: the checked adds under 20 ms, the round trip under 100 ms, the unlink request under
// 50 ms. After the run the
// program fails (exit 1) when the best iteration of either lies above its goal times the
// factor ZYL_BENCH_FACTOR (1 unless set, for a slower machine).
// Run: build/bench/bench_workspace (see docs/PERFORMANCE.md)

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"

#include "zylrequest.h"

#include "Automation.h"
#include "Dispatch.h"
#include "xml/XmlText.h"

#include "Variant.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int kRoots = 5000;

// What the space document asks of its workspace when it reads roots back: the Host's object
// definitions and their key names of an object type (the benchmark has no server session).
class BenchKeysHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* objOBJ_def READ objOBJ_def)
    Q_PROPERTY(QObject* Host READ objOBJ_def)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(QString DBConnoonection READ DBConnoonection)
public:
    QString ProjectID() const { return QStringLiteral("P100"); }
    QString DBConnoonection() const { return QStringLiteral("local"); }
    QObject* objOBJ_def() { return this; }
    Q_INVOKABLE QVariant getObjectKeys(const QString&) {
        return zyl::vbArray(zyl::VbArray::fromList({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}));
    }
};
double g_bestAddsMs = std::numeric_limits<double>::max();
double g_bestRoundTripMs = std::numeric_limits<double>::max();
double g_bestUnlinkMs = std::numeric_limits<double>::max();

QVariant benchArray(const QVariantList& values) {
    return zyl::vbArray(zyl::VbArray::fromList(values));
}

void BM_RootListCheckedAdds(benchmark::State& state) {
    const QVariant keys = benchArray({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    QVector<QVariant> values;
    for (int i = 0; i < kRoots; ++i)
        values.append(benchArray({QStringLiteral("P-%1").arg(i), QStringLiteral("A")}));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        zylsp::cKeysValues list;
        for (const QVariant& v : std::as_const(values)) {
            if (!list.IsExist(keys, v))
                list.Add(keys, v);
        }
        g_bestAddsMs = std::min(g_bestAddsMs, timer.nsecsElapsed() / 1e6);
        if (list.Count() != kRoots)
            state.SkipWithError("not every root was added");
    }
}
BENCHMARK(BM_RootListCheckedAdds)->Unit(benchmark::kMillisecond);

void BM_SpaceDocumentRoundTrip(benchmark::State& state) {
    const QVariant keys = benchArray({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    zylsp::cKeysValues roots;
    for (int i = 0; i < kRoots; ++i)
        roots.Add(keys, benchArray({QStringLiteral("P-%1 <&>").arg(i), QStringLiteral("A")}));
    const QString spaceText = QStringLiteral(
        "<SPACE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><COMPONENTS><MAIN><LEVELS>1</LEVELS><DATE/>"
        "</MAIN></COMPONENTS></SPACE>");
    BenchKeysHost host;  // stands as the workspace (Host) and as its object definitions
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        zylsp::clsSpaceXmlConfiguration space;
        space.loadXMLString(spaceText, QStringLiteral("bench.zylitms"));
        QVariant noTypes;
        space.setKeysValues(&roots, 1, QString(), QStringLiteral("anna"), QStringLiteral("local"),
                            QStringLiteral("P100"), QStringLiteral("EDIT"), noTypes);
        const QString text = space.xmlOptSpace().xml();
        zylsp::clsSpaceXmlConfiguration back;
        back.setWorkspace(&host);
        back.loadXMLString(text, QStringLiteral("bench.zylitms"));
        QVariant readKeys;
        zylsp::cKeysValues read;
        bool different = false;
        back.getKeysValues(readKeys, &read, different);
        g_bestRoundTripMs = std::min(g_bestRoundTripMs, timer.nsecsElapsed() / 1e6);
        if (read.Count() != kRoots)
            state.SkipWithError("not every root came back");
    }
}
BENCHMARK(BM_SpaceDocumentRoundTrip)->Unit(benchmark::kMillisecond);

void BM_BuildUnlink500(benchmark::State& state) {
    registerZylRequestComponent();
    const std::shared_ptr<QObject> builder = zyl::CreateObject(QStringLiteral("zylrequest.IclsRequest"));
    const QVariant keys = benchArray({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    const QVariant parent = benchArray({QStringLiteral("P-9000"), QStringLiteral("A")});
    QVector<QVariant> children;
    for (int i = 0; i < 500; ++i) children.append(benchArray({QStringLiteral("P-9%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("A")}));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString body;
        for (int i = 0; i < children.size(); ++i) {
            const QList<QPair<QString, QString>> attrs{{QStringLiteral("CHILD_LINKS.FIND_NO"), QString::number((i + 1) * 10)},
                                                       {QStringLiteral("CHILD_LINKS.QUANTITY"), QStringLiteral("1.5")},
                                                       {QStringLiteral("CHILD_LINKS.AS_REQUIRED"), QStringLiteral("No")},
                                                       {QStringLiteral("CHILD_LINKS.DISPOSITION"), QString()}};
            zyl::CallByName(builder.get(), QStringLiteral("setparams"), {QStringLiteral("<PARAMS></PARAMS>")});
            zyl::CallByName(builder.get(), QStringLiteral("setobjects"),
                            {zylsp::ctlWorkspace::unlinkObjectsXml(QStringLiteral("ITEM"), keys, parent, children.at(i), attrs)});
            body += zyl::vbText(zyl::CallByName(builder.get(), QStringLiteral("buildrequest"), {QStringLiteral("DeleteLinkWithoutConnection")}));
        }
        zyl::CallByName(builder.get(), QStringLiteral("setparams"),
                        {QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(body) + QStringLiteral("</RequestBody></PARAMS>")});
        const QString request =
            zyl::vbText(zyl::CallByName(builder.get(), QStringLiteral("buildrequest"), {QStringLiteral("MultiMethodsRequest")}));
        g_bestUnlinkMs = std::min(g_bestUnlinkMs, timer.nsecsElapsed() / 1e6);
        if (request.count(QStringLiteral("DeleteLinkWithoutConnection")) != 500)
            state.SkipWithError("the request does not carry 500 methods");
    }
}
BENCHMARK(BM_BuildUnlink500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double factor = qEnvironmentVariableIsSet("ZYL_BENCH_FACTOR")
                              ? std::max(1.0, qEnvironmentVariable("ZYL_BENCH_FACTOR").toDouble())
                              : 1.0;
    bool ok = true;
    auto check = [&](const char* name, double best, double goalMs) {
        if (best == std::numeric_limits<double>::max())
            return;  // not run (filtered out)
        std::printf("%s: best %.2f ms, goal %.0f ms x %.1f\n", name, best, goalMs, factor);
        if (best > goalMs * factor)
            ok = false;
    };
    check("BM_RootListCheckedAdds", g_bestAddsMs, 20);
    check("BM_SpaceDocumentRoundTrip", g_bestRoundTripMs, 100);
    check("BM_BuildUnlink500", g_bestUnlinkMs, 50);
    return ok ? 0 : 1;
}

#include "bench_workspace.moc"
