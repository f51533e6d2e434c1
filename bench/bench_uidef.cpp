// The UI-definition reader on a large site's definition: a generated "ui_def.xml" of 300
// object types with 80 attributes, 5 groups and 4 links of 6 attributes each (about 7 MB).
//   Load                   creating a reader (parsing the file)
//   LoadAndFirstAnswer     creating a reader and answering one question (the index built)
//   Questions/Index        10,000 mixed property and flag questions on one reader that
//                          has answered them before (the objects' detail read)
//   Questions/IndexFirst   the same 10,000 questions on a new reader (each object's
//                          detail read at its first question; the reader's creation not timed)
//   Questions/XPath        the same questions answered by XPath on the live document (a
//                          reader whose document was handed out), for comparison
//   FieldsForRequest40     getFieldsForRequest of a 40-column grid (plus required
//                          attributes of the object and two links)
//   RequestFields40        getRequestFields of the same grid (the column table)
//   PropertyCollection     GetAttributeValuesCol of one attribute (a new collection of
//                          16 items each time)
// Run: build/bin/bench_uidef

#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"

#include "Collection.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// A smoke run reads a definition of 20 object types and asks 1,000 questions: the XPath
// comparison's 10,000 questions on the full file take minutes on a loaded machine.
const int kObjects = benchsupport::bySize(300, 20);
// With the links' attributes each object type has 80 + 4 * 6 = 104 ATTR elements: 31,200 in the
// full file of 300 types, 2,080 in a smoke run of 20.
constexpr int kAttrs = 80;
// Also the divisor that assigns attributes to groups in generateDefinition, so every group an
// attribute names is defined in its object.
constexpr int kGroups = 5;
constexpr int kLinks = 4;
constexpr int kLinkAttrs = 6;
const int kQuestions = benchsupport::bySize(10000, 1000);

// Twelve names, as many as flagsText writes digits. On an ATTR element the generator writes none
// of these names, only the digits in UI_FLAGS.
const QStringList kFlags = {"UI_MANDATORY",      "UI_CUSTOMIZATION_VISIBLE", "UI_ENABLED_CREATE",
                            "UI_ENABLED_UPDATE", "UI_ENABLED_DEFAULTS",      "UI_ENABLED_MULTI",
                            "UI_ENABLED_UPDATE_HAS_EO", "UI_REMOVABLE",      "UI_REQUIRED",
                            "UI_VIEWABLE",       "UI_VISIBLE",               "UI_QM_VISIBLE"};
// Long names, while the generator writes short ones such as UI_T and UI_G. Only UI_QM_REQUIRED
// stands in the file under the name asked for, and only on every fourth attribute.
const QStringList kProperties = {"UI_TYPE", "UI_GROUP", "UI_LABEL", "UI_LENGTH", "UI_EDITOR_ACTION",
                                 "UI_EDITOR_BUTTON", "UI_ORDER", "UI_QM_REQUIRED"};

// The generator, the questions and the grid all build their names with these four functions, so
// they agree on spelling. objName(3) is "OBJ_0003" and attrName(3, 17) is "OBJ_0003.FIELD_017".
QString objName(int o) { return QStringLiteral("OBJ_%1").arg(o, 4, 10, QLatin1Char('0')); }
QString attrName(int o, int a) { return objName(o) + QStringLiteral(".FIELD_%1").arg(a, 3, 10, QLatin1Char('0')); }
// Carries the object's number, so link names are unique in the whole file: linkName(5, 1) is
// "LINK_5_1". Numbers are not padded here.
QString linkName(int o, int l) { return QStringLiteral("LINK_%1_%2").arg(o).arg(l); }
QString linkAttrName(int o, int l, int a) { return linkName(o, l) + QStringLiteral(".LF_%1").arg(a); }

// Each digit is 1 in about one case of three. The generator is taken by reference so that the next
// attribute continues the sequence instead of repeating it.
QString flagsText(std::mt19937& rng) {
    QString flags;
    for (int i = 0; i < 12; ++i) flags += (rng() % 3 == 0) ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

QByteArray generateDefinition() {
    // A fixed seed: every run measures the same file, and figures of different runs can be
    // compared.
    std::mt19937 rng(4);
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UI_DEF>\n");
    // Writes one ATTR element; the order number also picks the group and the optional property.
    // Order 8 gives UI_G "G3" (8 % 5), UI_O "8" and, as 8 % 4 is 0, UI_QM_REQUIRED.
    auto attr = [&](const QString& id, int order) {
        return QStringLiteral("      <ATTR ID=\"%1\" UI_T=\"string\" UI_G=\"G%2\" UI_L=\"LBL_%1\" UI_LE=\"40\" UI_E_A=\"\" "
                              "UI_E_C=\"\" UI_E_B=\"\" UI_Q_E_A=\"\" UI_O=\"%3\" UI_FLAGS=\"%4\"%5/>\n")
            .arg(id)
            .arg(order % kGroups)
            .arg(order)
            .arg(flagsText(rng), order % 4 == 0 ? QStringLiteral(" UI_QM_REQUIRED=\"1\"") : QString());
    };
    for (int o = 0; o < kObjects; ++o) {
        xml += QStringLiteral("  <OBJ ID=\"%1\" UI_LABEL=\"LBL_%1\" UI_L=\"LBL_%1\" VIRT_OBJECT=\"0\" UI_VISIBLE=\"1\" "
                              "UI_CUSTOMIZATION_VISIBLE=\"1\" UI_QM_VISIBLE=\"1\" UI_FLAGS=\"010000000011\">\n    <ATTRS>\n")
                   .arg(objName(o));
        // Order numbers start again at 0 for each object, and for each link below.
        for (int a = 0; a < kAttrs; ++a) xml += attr(attrName(o, a), a);
        xml += QStringLiteral("    </ATTRS>\n    <GROUPS>\n");
        for (int g = 0; g < kGroups; ++g)
            xml += QStringLiteral("      <GROUP ID=\"G%1\" UI_L=\"LBL_GROUP_%1\" UI_O=\"%1\"/>\n").arg(g);
        xml += QStringLiteral("    </GROUPS>\n    <LINKS>\n");
        for (int l = 0; l < kLinks; ++l) {
            xml += QStringLiteral("    <LINK_DEF ID=\"%1\" UI_LABEL=\"LBL_%1\" UI_L=\"LBL_%1\" UI_MOW_VISIBLE=\"1\" "
                                  "UI_FLAGS=\"010000000011\">\n    <ATTRS>\n")
                       .arg(linkName(o, l));
            for (int a = 0; a < kLinkAttrs; ++a) xml += attr(linkAttrName(o, l, a), a);
            xml += QStringLiteral("    </ATTRS>\n    </LINK_DEF>\n");
        }
        xml += QStringLiteral("    </LINKS>\n  </OBJ>\n");
    }
    xml += QStringLiteral("</UI_DEF>\n");
    return xml.toUtf8();
}

// A per-user tree in a temporary folder whose download folder holds the generated file.
struct Site {
    // A member of a static object, so the folder lasts until the process ends and every reader can
    // still load the file.
    QTemporaryDir dir;
    qint64 bytes = 0;
    // The order matters: the environment is set first, then the cached folders are dropped, and
    // only then is the download folder asked for. Otherwise the file could land in a folder worked
    // out from the old environment.
    Site() {
        qputenv("APPDATA", QFile::encodeName(dir.path() + "/appdata"));
        qputenv("ALLUSERSPROFILE", QFile::encodeName(dir.path() + "/allusers"));
        QDir().mkpath(dir.path() + "/appdata");
        QDir().mkpath(dir.path() + "/allusers");
        modEnvironment::ResetCache();
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        QDir().mkpath(download);
        // The name is appended without a separator, so the folder path has to end with one.
        QFile file(download + QStringLiteral("ui_def.xml"));
        file.open(QIODevice::WriteOnly);
        const QByteArray bytesOut = generateDefinition();
        file.write(bytesOut);
        // Kept for the file_MB counter of BM_Load. The file itself is closed when the constructor
        // ends, before any reader is made.
        bytes = bytesOut.size();
    }
};

// Built at the first call. Each benchmark calls it before it creates a reader and outside its
// timed loop, so generating the file is never part of a figure.
Site& site() {
    static Site s;
    return s;
}

using Question = std::function<void(clsUI_DefWrapper&)>;

// The mixed questions the windows ask, spread over the whole definition.
const std::vector<Question>& questions() {
    // Built once and shared, so the index and XPath runs answer the same questions in the same
    // order.
    static const std::vector<Question> list = [] {
        std::vector<Question> qs;
        std::mt19937 rng(7);
        for (int i = 0; i < kQuestions; ++i) {
            // Numbers are drawn within the generator's own limits, so each question names an
            // object, attribute and link that exist in the file.
            const int o = int(rng() % kObjects), a = int(rng() % kAttrs), l = int(rng() % kLinks);
            const QString obj = objName(o), attr = attrName(o, a), link = linkName(o, l);
            const QString lattr = linkAttrName(o, l, int(rng() % kLinkAttrs));
            const QString flag = kFlags[int(rng() % kFlags.size())];
            const QString property = kProperties[int(rng() % kProperties.size())];
            // The case labels are the weights: four of twenty, about 2,000 of 10,000 questions,
            // ask for a property, as many for a flag, and one of twenty for an object's label.
            switch (rng() % 20) {
            case 0: case 1: case 2: case 3:
                // Captured by value, since the names are locals of the loop and the question is
                // asked long after. DoNotOptimize keeps the compiler from dropping an answer
                // nobody reads.
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.GetUIAttributeValue(obj, attr, property)); });
                break;
            case 4: case 5: case 6: case 7:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.GetUIAttributeValue(obj, attr, flag)); });
                break;
            case 8: case 9: case 10:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.ReturnBooleanUIValue(obj, attr, flag, obj)); });
                break;
            case 11: case 12: case 13:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.GetAttributeValuesCol(obj, attr)); });
                break;
            case 14: case 15:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.GetUILinkAttributeValue(obj, link, lattr, flag)); });
                break;
            case 16:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.GetLinkAttributeValuesCol(obj, link, lattr)); });
                break;
            case 17:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.getObjectAttrsFilteredByUIAttr(obj, flag)); });
                break;
            case 18:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.GetAttributeGroupsAsArray(obj)); });
                break;
            default:
                qs.push_back([=](clsUI_DefWrapper& r) { benchmark::DoNotOptimize(r.GetObjectLabelByObjectType(obj)); });
                break;
            }
        }
        return qs;
    }();
    return list;
}

void BM_Load(benchmark::State& state) {
    site();
    for (auto _ : state) {
        // Created and destroyed in each iteration, so the figure holds the reader's destruction as
        // well as its loading.
        clsUI_DefWrapper reader;
        benchmark::ClobberMemory();
    }
    state.counters["file_MB"] = double(site().bytes) / 1e6;
}

void BM_LoadAndFirstAnswer(benchmark::State& state) {
    site();
    for (auto _ : state) {
        clsUI_DefWrapper reader;
        // Object 1 and attribute 1 exist in the small definition too. The reader is new each time,
        // so the gap to BM_Load is the price of the first answer.
        benchmark::DoNotOptimize(reader.GetUIAttributeValue(objName(1), attrName(1, 1), QStringLiteral("UI_LABEL")));
    }
}

void askAll(benchmark::State& state, bool byXPath) {
    site();
    clsUI_DefWrapper reader;
    // The returned document is not used; the call is made for its effect on the reader, and before
    // any question is asked.
    if (byXPath) reader.XmlWrapper();  // handed out: answers by XPath
    const auto& qs = questions();
    if (!byXPath) {
        // An untimed round, so that the timed ones find each object's detail already read. The
        // XPath run goes without it.
        for (const Question& q : qs) q(reader);
    }
    for (auto _ : state) {
        for (const Question& q : qs) q(reader);
    }
    state.SetItemsProcessed(state.iterations() * qs.size());
}

void BM_Questions_IndexFirst(benchmark::State& state) {
    site();
    const auto& qs = questions();
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap, so that reset() can destroy the reader while the timing is paused; a local
        // would be destroyed after the timer was resumed.
        auto reader = std::make_unique<clsUI_DefWrapper>();
        state.ResumeTiming();
        for (const Question& q : qs) q(*reader);
        state.PauseTiming();
        reader.reset();
        // The timer has to run again when the iteration ends, as the library stops it itself after
        // the last one.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * qs.size());
}

void BM_PropertyCollection(benchmark::State& state) {
    site();
    clsUI_DefWrapper reader;
    // Object 3 exists in a smoke run as well, which has only 20 types.
    const QString obj = objName(3), attr = attrName(3, 17);
    for (auto _ : state) benchmark::DoNotOptimize(reader.GetAttributeValuesCol(obj, attr));
}

void BM_Questions_Index(benchmark::State& state) { askAll(state, false); }
void BM_Questions_XPath(benchmark::State& state) { askAll(state, true); }

QString grid40() {
    QString xml = QStringLiteral("<GRID_COLS ID=\"main\" BASE_OBJECT=\"%1\" OBJECTS=\"%1\" RELATED_OBJECTS=\"%2,%3\">")
                      .arg(objName(5), linkName(5, 0), linkName(5, 1));
    xml += QStringLiteral("<_SETTINGS/>");
    // Takes every second attribute, FIELD_000 to FIELD_078, which just fits the 80 of an object;
    // more columns would need a larger kAttrs. Widths run from 1000 to 1039.
    for (int c = 0; c < 40; ++c) xml += QStringLiteral("<%1 WIDTH=\"%2\" SORT=\"0\"/>").arg(attrName(5, c * 2)).arg(1000 + c);
    xml += QStringLiteral("</GRID_COLS>");
    return xml;
}

void BM_FieldsForRequest40(benchmark::State& state) {
    site();
    clsUI_DefWrapper reader;
    zyl::XmlDocument doc;
    doc.loadXML(grid40());
    // The grid is parsed once before the loop, so only the reader's work on it is timed.
    const zyl::XmlNode grid = doc.documentElement();
    int rows = 0;
    for (auto _ : state) {
        const QVariant fields = reader.getFieldsForRequest(grid);
        // UBound gives the last index of the first dimension, hence the + 1: a last index of 44
        // means 45 fields. Reported as a counter, which shows a changed result beside the time.
        rows = zyl::UBound(fields, 1) + 1;
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields"] = rows;
}

void BM_RequestFields40(benchmark::State& state) {
    site();
    clsUI_DefWrapper reader;
    zyl::XmlDocument doc;
    doc.loadXML(grid40());
    const zyl::XmlNode grid = doc.documentElement();
    for (auto _ : state) benchmark::DoNotOptimize(reader.getRequestFields(grid));
}

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFirstAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Questions_Index)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Questions_IndexFirst)->Unit(benchmark::kMillisecond);
// Fixed to one pass; the library would otherwise choose the number of iterations itself. The
// figure is therefore a single sample.
BENCHMARK(BM_Questions_XPath)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FieldsForRequest40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestFields40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PropertyCollection)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Arguments are handled before any site is built, so a refused command line ends here without
    // generating the file.
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
