// The main program's Host and its request builder.
//   HostQueryByKeys_All300  a query body by keys with "ALL" for a type of 300 fields (the
//                           metadata component is created on every body, as the builder does)
//   HostLinkBody50          a link body between two objects with 50 link attributes
//   HostOptionReads         10,000 option reads of the Host, server and client options mixed
//                           (the client options asked of the preference wrapper on every read)
//   AddinLoad               the add-in manager's Load of a folder of 50 descriptions with 20
//                           commands each
//   RequestCall/by_name     a small query built through the Host's request builder and sent
//                           through a communication wrapper, each member called by name (as
//                           callers reached them before they obtained the interfaces)
//   RequestCall/typed       the same through IclsRequest and IclsCommWrapper, obtained at
//                           every request as the callers obtain them
//   ResourceText/by_name    one resource text with one value from the shared resources, by name
//   ResourceText/typed      the same through IRes (obtained at every call, as resText does)
// Run: build/bin/bench_host

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "clsRequestWrapper2.h"
#include "modGlobals.h"

#include "clsPrefWrapper.h"
#include "clsSharedRes.h"
#include "modEnvironment.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"

#include "Automation.h"
#include "Dispatch.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "ObjectAs.h"
#include "TypedProxies.h"
#include "ResourceTexts.h"
#include "Variant.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& tree() {
    static QTemporaryDir dir;
    return dir;
}

void writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

QVariant list(const QVariantList& entries) { return zyl::vbArray(zyl::VbArray::fromList(entries)); }

// A per-user tree with the object definitions of a type of 300 fields, server and client
// preferences, the resources and an add-ins folder.
void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    qputenv("APPDATA", tree().path().toUtf8());
    modEnvironment::ResetCache();
    registerZylMetadata2Component();
    registerZylRequestComponent();
    registerZylPrefComponent();
    registerZylResComponent();
    zyl::registerComponent(QStringLiteral("zyldlgs.clsDialogs"), [] { return std::make_shared<QObject>(); });

    QString attrs;
    for (int i = 0; i < 300; ++i) attrs += QStringLiteral("<ATTR ID=\"WIDE.F%1\" TYPE=\"STRING\"%2/>").arg(i).arg(i == 0 ? " KEY=\"1\"" : "");
    const QString definitions = tree().filePath("objdef.xml");
    writeText(definitions, "<OBJECT_DEFINITIONS VERSION=\"1\"><OBJECT ID=\"WIDE\"><ATTRS>" + attrs +
                               "</ATTRS></OBJECT></OBJECT_DEFINITIONS>");
    const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
    zyl::CallByName(meta.get(), QStringLiteral("LoadMetaData"), {definitions});
    const QString prefs = tree().filePath("prefs.xml");
    writeText(prefs, "<SERVER_PREFERENCES VERSION=\"1\"><Record CLASS_ID=\"*\" PREF_NAME=\"HARD_COPY\" PREF_VALUE=\"Yes\"/>"
                     "<Record CLASS_ID=\"*\" PREF_NAME=\"REF_DESIGNATION\" PREF_VALUE=\"Yes\"/></SERVER_PREFERENCES>");
    zyl::SetProperty(meta.get(), QStringLiteral("PreferencesFullPath"), prefs);

    const QString zylpref = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + "zylpref.xml";
    writeText(zylpref, "<ZYL><PREFERENCES><USE_CACHE>1</USE_CACHE><SECTIONS><SECTION2><CHK_FULL_REFRESH VALUE=\"1\"/>"
                       "<CHK_ITEM_DOC_WIZARD VALUE=\"1\"/><TXT_WORK_DIR_EDIT CAPTION=\"/tmp/edit\"/></SECTION2></SECTIONS>"
                       "</PREFERENCES></ZYL>");
    auto wrapper = std::make_shared<clsPrefWrapper>();
    wrapper->LoadPref(zylpref);
    modGlobals::SetClientPrefs(wrapper);

    auto res = std::make_shared<clsSharedRes>();
    modGlobals::SetSharedRes(res);
    const QString addins = modEnvironment::GetFolderPath(QStringLiteral("ADDINS_DIR"));
    for (int a = 0; a < 50; ++a) {
        QString commands;
        for (int c = 0; c < 20; ++c)
            commands += QStringLiteral("<CMD KEY=\"ID_%1_%2\" RES_PICTURE=\"\" NAME=\"Command %2\" TYPE=\"ssTypeMenu\" "
                                       "COMMANDBAR=\"Menubar\" TOOLTIPTEXT=\"\" EXTERNAL=\"\" ACTION=\"Run%2\" "
                                       "ENABLED=\"ALWAYS\" FILE_PICTURE=\"\" INDEX=\"%2\"/>")
                            .arg(a)
                            .arg(c);
        writeText(addins + QStringLiteral("addin%1.xml").arg(a),
                  QStringLiteral("<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>TYPE_%1</CLASS><COMPONENT_ID>x.y</COMPONENT_ID>"
                                 "<COMMANDITEMS>%2</COMMANDITEMS></ZYLADDIN>")
                      .arg(a)
                      .arg(commands));
    }
}

void BM_HostQueryByKeys_All300(benchmark::State& state) {
    prepare();
    clsRequestWrapper2 builder;
    const QVariant keys = list({QStringLiteral("WIDE.F0")});
    const QVariant values = list({QStringLiteral("K-1")});
    for (auto _ : state) {
        const QString body = builder.getObjectsXmlForQueryByKeys(QStringLiteral("WIDE"), QStringLiteral("ALL"), keys, values);
        benchmark::DoNotOptimize(body.constData());
    }
}

void BM_HostLinkBody50(benchmark::State& state) {
    prepare();
    clsRequestWrapper2 builder;
    zyl::VbArray attrs = zyl::VbArray::make2(0, 49, 0, 1);
    for (int i = 0; i < 50; ++i) {
        attrs.at(i, 0) = QStringLiteral("ITEM_MNFS.A%1").arg(i);
        attrs.at(i, 1) = QStringLiteral("value %1 & more").arg(i);
    }
    const QVariant table = zyl::vbArray(attrs);
    const QVariant parentKeys = list({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    const QVariant parentValues = list({QStringLiteral("P-1"), QStringLiteral("A")});
    const QVariant childKeys = list({QStringLiteral("MANUFACTURERS.FIRM_ID")});
    const QVariant childValues = list({QStringLiteral("M-1")});
    for (auto _ : state) {
        const QString body = builder.getObjectsXmlForCreateLink2(QStringLiteral("ITEM"), QStringLiteral("MANUFACTURERS"),
                                                                 parentKeys, parentValues, childKeys, childValues,
                                                                 QStringLiteral("ITEM_MNFS"), table);
        benchmark::DoNotOptimize(body.constData());
    }
}

void BM_HostOptionReads(benchmark::State& state) {
    prepare();
    clsHostServices host;
    for (auto _ : state) {
        int on = 0;
        for (int i = 0; i < 10000; ++i) {
            switch (i % 4) {
            case 0: on += host.HardCopy(); break;
            case 1: on += host.Grouping(); break;
            case 2: on += host.FullRefresh(); break;
            default: on += host.ItemDocLinkWizard(); break;
            }
        }
        benchmark::DoNotOptimize(on);
    }
}

void BM_AddinLoad(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        clsAddinManager manager;
        manager.Load();
        benchmark::DoNotOptimize(manager.Count());
    }
}

// A communication wrapper that answers every request with the same reply at once: what the
// calls cost is measured, not a transport (the wrapper's own sending is the same either way).
class ReplyingCommWrapper : public QObject, public IclsCommWrapper {
    Q_OBJECT
    Q_INTERFACES(IclsCommWrapper)
public:
    Q_INVOKABLE QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                    const QVariant& strServerName = QVariant()) override {
        Q_UNUSED(strServerName);
        benchmark::DoNotOptimize(strRequest.size());
        strResultCode = QStringLiteral("OK");
        arrMessages = QVariant();
        return m_reply;
    }

private:
    const QString m_reply = QStringLiteral(
        "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>1"
        "</MethodID><Name>SelkoQuery</Name><ResultCode>OK</ResultCode><Messages></Messages></MethodResponse>"
        "</MethodResponses></Response>");
};

enum class Via { ByName, Typed };

const QString kQueryParams = QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
const QString kQueryObjects = QStringLiteral(
    "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY></SELECT_FIELDS>"
    "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS><CONDITION0 TYPE=\"SIMPLE_CONDITION\">"
    "<Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field><Condition>EQU</Condition>"
    "<Value>P-1000</Value></CONDITION0></OBJECTS>");

// One small query, as a workspace's tool sends it: the parameters and objects set, the document
// built and sent; the reply's code. A function of its own, so that its instructions can be
// counted alone (valgrind --tool=callgrind --toggle-collect='*sendQuery*').
[[gnu::noinline]] QString sendQuery(Via via, QObject* request, QObject* sender) {
    const QString method = QStringLiteral("SelkoQuery");
    QVariantList args;
    if (via == Via::ByName) {
        zyl::CallByName(request, QStringLiteral("setparams"), {kQueryParams});
        zyl::CallByName(request, QStringLiteral("setobjects"), {kQueryObjects});
        args = {zyl::CallByName(request, QStringLiteral("buildrequest"), {method}), QString(), QVariant()};
        zyl::CallByName(sender, QStringLiteral("SendRequest"), args);
    } else {
        IclsRequest* typed = zyl::objectAs<IclsRequest>(request);
        typed->setparams(kQueryParams);
        typed->setobjects(kQueryObjects);
        args = {typed->buildrequest(method), QString(), QVariant()};
        SendRequestWith(*zyl::objectAs<IclsCommWrapper>(sender), args);
    }
    return zyl::vbText(args.at(1));
}

// One resource text with one substitution value (counted alone as sendQuery is).
[[gnu::noinline]] QString resourceText(Via via, QObject* res, const QString& key, const QVariant& value) {
    if (via == Via::ByName) return zyl::vbText(zyl::CallByName(res, QStringLiteral("strResString"), {key, value}));
    return zyl::resText(res, key, {value});
}

void BM_RequestCall(benchmark::State& state, Via via) {
    prepare();
    clsRequestWrapper2 builder;
    ReplyingCommWrapper comm;
    int ok = 0;
    // What a host hands out: objects.
    for (auto _ : state) ok += sendQuery(via, &builder, &comm) == QLatin1String("OK");
    if (ok != int(state.iterations())) state.SkipWithError("a request was not answered OK");
}

// From the shared resources the Host hands out.
void BM_ResourceText(benchmark::State& state, Via via) {
    prepare();
    static const QString file = [] {
        const QString path = tree().filePath("benchres.xml");
        writeText(path, "<RESOURCES VERSION=\"1\"><TEXT ID=\"MSG_CAN_NOT_FIND_FILE\">Cannot find the file %1.</TEXT>"
                        "</RESOURCES>");
        return path;
    }();
    clsSharedRes shared;
    shared.LoadResFile(file);
    const QString key = QStringLiteral("MSG_CAN_NOT_FIND_FILE");
    const QVariant value = QStringLiteral("/tmp/a.txt");
    const QString expected = QStringLiteral("Cannot find the file /tmp/a.txt.");
    int same = 0;
    for (auto _ : state) same += resourceText(via, &shared, key, value) == expected;
    if (same != int(state.iterations())) state.SkipWithError("the text was not the resource's");
}

}  // namespace

BENCHMARK_CAPTURE(BM_RequestCall, by_name, Via::ByName)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RequestCall, typed, Via::Typed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResourceText, by_name, Via::ByName)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResourceText, typed, Via::Typed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostQueryByKeys_All300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostLinkBody50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostOptionReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddinLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zyl::registerTypedProxies();
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}

#include "bench_host.moc"
