// Loading a large server reply: clsXmlWrapper::loadXml from a QString plus the
// selection of all its rows, against raw pugixml parsing the same document from its
// UTF-8 bytes and selecting the same rows. Prints both times, their ratio and the
// peak memory of each. See docs/PERFORMANCE.md, section "XML and large replies".
//
// Also the reading and judging of a large reply document with many messages: the
// communication component's reply reader (zylcomm2::readReply) and
// clsCommWrapper2::judgeReply, what clsCommWrapper2::SendRequest does with the response
// (result code, the first message of the messages it looks at, the reply's text). See docs/PERFORMANCE.md,
// section "XML and large replies".
//
// Memory: this executable interposes the malloc family (malloc, calloc, realloc,
// free, memalign, posix_memalign, aligned_alloc) and keeps the bytes in use
// (malloc_usable_size) and their high-water mark. pugixml, Qt and the C++ runtime
// all allocate through malloc, so "peak" is the highest number of bytes held at
// any moment of one load-and-select, less what was held before it started (the
// input text, which the caller already holds, is not counted). Under the sanitizers
// (ZYL_BENCH_NO_ALLOC_HOOK) the sanitizer's own allocator owns the malloc family: the
// accounting is left out and the peaks read 0.

#include "Comm2Response.h"
#include "IComm.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsXmlWrapper.h"
#include "rowset/Recordset.h"
#include "FlexGridModel.h"
#include "Grid.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QByteArray>
#include <QString>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// ---- allocation accounting ---------------------------------------------------

#ifndef ZYL_BENCH_NO_ALLOC_HOOK
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void noteGrowth(long long delta) {
    const long long now = g_live.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void* counted(void* p) {
    if (p) noteGrowth(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }
void* memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = counted(p);
    return 0;
}
void free(void* p) {
    if (p) g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    __libc_free(p);
}
void* realloc(void* p, size_t size) {
    const long long before = p ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* q = __libc_realloc(p, size);
    if (q) {
        noteGrowth(static_cast<long long>(malloc_usable_size(q)) - before);
    } else if (p && size == 0) {
        g_live.fetch_sub(before, std::memory_order_relaxed);  // realloc(p, 0) freed p
    }
    return q;
}
}
#else
namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
}  // namespace
#endif

namespace {

struct MemoryUse {
    double peakMB = 0;      // highest growth while loading and selecting
    double retainedMB = 0;  // held at the end, while the document and the selection live
};

template <class F>
MemoryUse measure(F&& run) {
    const long long base = g_live.load();
    g_peak.store(base);
    const long long retained = run();
    return {double(g_peak.load() - base) / 1e6, double(retained - base) / 1e6};
}

// ---- the reply ---------------------------------------------------------------

const int kRows = benchsupport::bySize(100000, 1000);
const char* kRowPath = "//rs:data/z:row";

QByteArray makeReply() {
    QByteArray xml;
    xml.reserve(34 * 1000 * 1000);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
           "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
           "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">\n"
           "<s:Schema id=\"RowsetSchema\">\n<s:ElementType name=\"row\" content=\"eltOnly\">\n";
    const char* fields[] = {"ITEM.ITEM_KEY",   "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS",
                            "ITEM.ITEM_CLASS", "ITEM.OWNER",    "ITEM.PROJECT_ID", "ITEM.CREATE_DATE",
                            "ITEM.MODIFY_DATE", "ITEM.DESCRIPTION"};
    int number = 1;
    for (const char* f : fields) {
        xml += "<s:AttributeType name=\"";
        xml += f;
        xml += "\" rs:number=\"" + QByteArray::number(number++) +
               "\" rs:nullable=\"true\"><s:datatype dt:type=\"string\" dt:maxLength=\"255\"/></s:AttributeType>\n";
    }
    xml += "</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    const char* statuses[] = {"RELEASED", "IN_WORK", "OBSOLETE"};
    const char* owners[] = {"jsmith", "mmueller", "akovacs", "lchen"};
    char row[1024];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(row, sizeof row,
                      "<z:row ITEM.ITEM_KEY=\"A-%07d\" ITEM.REVISION=\"%c\" ITEM.ITEM_NAME=\"Hexagon bolt M%dx%d DIN 933 "
                      "zinc plated\" ITEM.STATUS=\"%s\" ITEM.ITEM_CLASS=\"PART\" ITEM.OWNER=\"%s\" "
                      "ITEM.PROJECT_ID=\"PRJ-%04d\" ITEM.CREATE_DATE=\"%02d/%02d/20%02d\" "
                      "ITEM.MODIFY_DATE=\"%02d/%02d/2024\" ITEM.DESCRIPTION=\"Standard fastener for assembly line %d, "
                      "see drawing D-%06d &amp; notes\"/>\n",
                      i, 'A' + i % 26, 4 + i % 20, 10 + i % 90, statuses[i % 3], owners[i % 4], i % 500,
                      1 + i % 12, 1 + i % 28, 10 + i % 14, 1 + (i / 7) % 12, 1 + (i / 3) % 28, i % 40, i);
        xml += row;
    }
    xml += "</rs:data>\n</xml>\n";
    return xml;
}

const QByteArray& replyBytes() {
    static const QByteArray bytes = makeReply();
    return bytes;
}

const QString& replyText() {
    static const QString text = QString::fromUtf8(replyBytes());
    return text;
}

// ---- the two ways --------------------------------------------------------------

// The program's way: the reply text arrives as a QString; the wrapper loads it and
// the caller selects the rows.
long long wrapperLoadSelect(const QString& text, bool keep) {
    clsXmlWrapper wrapper;
    QString error;
    if (!wrapper.loadXml(text, error)) throw std::runtime_error(error.toStdString());
    const zyl::XmlNodeList rows = wrapper.selectNodes(QString::fromLatin1(kRowPath));
    if (rows.length() != kRows) throw std::runtime_error("wrong row count");
    benchmark::DoNotOptimize(rows.length());
    return keep ? g_live.load() : 0;
}

// Raw pugixml: the same document from its UTF-8 bytes, default parse options.
long long pugiLoadSelect(const QByteArray& bytes, bool keep) {
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()))) throw std::runtime_error("parse failed");
    const pugi::xpath_node_set rows = doc.select_nodes(kRowPath);
    if (rows.size() != size_t(kRows)) throw std::runtime_error("wrong row count");
    benchmark::DoNotOptimize(rows.size());
    return keep ? g_live.load() : 0;
}

std::map<std::string, MemoryUse> g_memory;

void BM_WrapperLoadXmlSelectRows(benchmark::State& state) {
    const QString& text = replyText();
    g_memory["wrapper"] = measure([&] { return wrapperLoadSelect(text, true); });
    for (auto _ : state) wrapperLoadSelect(text, false);
    state.counters["peak_MB"] = g_memory["wrapper"].peakMB;
    state.SetBytesProcessed(int64_t(state.iterations()) * replyBytes().size());
}

void BM_PugixmlLoadSelectRows(benchmark::State& state) {
    const QByteArray& bytes = replyBytes();
    g_memory["pugixml"] = measure([&] { return pugiLoadSelect(bytes, true); });
    for (auto _ : state) pugiLoadSelect(bytes, false);
    state.counters["peak_MB"] = g_memory["pugixml"].peakMB;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// ---- a reply document of many messages ----------------------------------------

const int kMessages = benchsupport::bySize(500000, 5000);

// "WARNING" with half the messages on the reply and half on its one method response
// (whose verdict the judging reads); every tenth message carries Data elements. About
// 87 bytes a message, 43 MB in all.
QByteArray makeMessagesReply() {
    QByteArray xml;
    xml.reserve(qsizetype(kMessages) * 88);
    char line[512];
    auto messages = [&](int from, int to) {
        xml += "<Messages>\n";
        for (int i = from; i < to; ++i) {
            std::snprintf(line, sizeof line, "<Message><Code>W-%06d</Code><Description>row %d moved</Description>%s</Message>\n",
                          i % 1000000, i, i % 10 == 0 ? "<Data><Replace Arg1=\"a\"/></Data>" : "");
            xml += line;
        }
        xml += "</Messages>";
    };
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response><ResultCode>WARNING</ResultCode>";
    messages(0, kMessages / 2);
    xml += "<MethodResponses><MethodResponse><MethodID>1</MethodID><Name>SelkoQuery</Name>"
           "<ResultCode>WARNING</ResultCode>";
    messages(kMessages / 2, kMessages);
    xml += "<DeResult><xml><rs:data xmlns:rs=\"urn:schemas-microsoft-com:rowset\"/></xml></DeResult>"
           "</MethodResponse></MethodResponses></Response>\n";
    return xml;
}

const QByteArray& messagesReply() {
    static const QByteArray bytes = makeMessagesReply();
    return bytes;
}

// Reads the reply and judges it as clsCommWrapper2::SendRequest does.
long long readAndJudge(const QByteArray& body, bool keep) {
    std::shared_ptr<zylcomm2::Comm2Response> response = zylcomm2::readReply(body, QStringLiteral("bench"));
    QString code;
    QVariant messages;
    const QString xml = clsCommWrapper2::judgeReply(*response, code, messages);
    // The method's first message: the first of the second half.
    const QString first = QStringLiteral("W-%1: row %2").arg(kMessages / 2, 6, 10, QLatin1Char('0')).arg(kMessages / 2);
    if (code != QLatin1String("WARNING") || !zyl::vbText(messages).startsWith(first) || xml.isEmpty())
        throw std::runtime_error("wrong judgement");
    benchmark::DoNotOptimize(xml.size());
    return keep ? g_live.load() : 0;
}

void BM_ReadAndJudgeReplyOfManyMessages(benchmark::State& state) {
    const QByteArray& body = messagesReply();
    g_memory["reply"] = measure([&] { return readAndJudge(body, true); });
    for (auto _ : state) readAndJudge(body, false);
    state.counters["peak_MB"] = g_memory["reply"].peakMB;
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

BENCHMARK(BM_ReadAndJudgeReplyOfManyMessages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchsupport::repetitions(5))
    ->ReportAggregatesOnly(true);

// ---- the reply of a tree of every level, read into rows -----------------------------

// The rowset above as the one method result of a reply document, as the server sends a tree of
// every level (about 330 bytes a row, as the generated structures' rows).
const QByteArray& treeReply() {
    static const QByteArray bytes = [] {
        QByteArray rowset = replyBytes();
        rowset.remove(0, rowset.indexOf("<xml "));
        return "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
               "<MethodID>1</MethodID><Name>SelkoQueryEffectiveTree</Name><ResultCode>OK</ResultCode><Messages>"
               "</Messages><DeResult>" + rowset + "</DeResult></MethodResponse></MethodResponses></Response>";
    }();
    return bytes;
}

// Every field of every row read as the grid's fill reads them (two passes: the first reads one
// field, the second all of them).
void readEveryRow(zyl::Recordset& rows) {
    int n = 0;
    for (; !rows.eof(); rows.MoveNext()) ++n;
    if (n != kRows) throw std::runtime_error("wrong row count");
    rows.MoveFirst();
    qsizetype characters = 0;
    for (; !rows.eof(); rows.MoveNext())
        for (int f = 0; f < rows.Fields().Count(); ++f) characters += zyl::vbText(rows.Fields().Item(f).Value()).size();
    benchmark::DoNotOptimize(characters);
}

// Before: the reply read as one document, its text made (the caller's and the trace's), the
// tree's text loaded as a recordset (a second document) and its rows read.
long long treeAsText(const QByteArray& body, bool keep, std::map<std::string, double>* stages) {
    const long long base = g_live.load();
    const auto stage = [&](const char* name) {
        if (stages) (*stages)[name] = double(g_peak.load() - base) / 1e6;
    };
    std::shared_ptr<zylcomm2::Comm2Response> response =
        zylcomm2::readReply(body, QStringLiteral("bench"), std::numeric_limits<qsizetype>::max());
    stage("1 reply read");
    QString code;
    QVariant messages;
    const QString xml = clsCommWrapper2::judgeReply(*response, code, messages);
    stage("2 judged");
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(xml);
    stage("3 recordset opened");
    readEveryRow(*rows);
    stage("4 rows read");
    return keep ? g_live.load() : 0;
}

// After: the reply read without its rows, the tree's rows read from its bytes in chunks.
// The reply read and judged as the structure's load reads it, and its first method's rows opened
// from the reply's bytes in chunks; `stage` is told when the reply is read and when it is judged.
template <typename Stage>
std::unique_ptr<zyl::Recordset> firstMethodRows(const QByteArray& body, const Stage& stage) {
    std::shared_ptr<zylcomm2::Comm2Response> response = zylcomm2::readReply(body, QStringLiteral("bench"));
    stage("1 reply read");
    QString code;
    QVariant messages;
    clsCommWrapper2::judgeCodes(*response, code, messages);
    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
    QByteArray source;
    qsizetype start = 0, length = 0;
    method->XmlBytes(source, start, length);
    stage("2 judged");
    return zyl::Recordset::openInChunks(source, start, length);
}

long long treeInChunks(const QByteArray& body, bool keep, std::map<std::string, double>* stages) {
    const long long base = g_live.load();
    const auto stage = [&](const char* name) {
        if (stages) (*stages)[name] = double(g_peak.load() - base) / 1e6;
    };
    const std::unique_ptr<zyl::Recordset> rows = firstMethodRows(body, stage);
    stage("3 recordset opened");
    readEveryRow(*rows);
    stage("4 rows read");
    return keep ? g_live.load() : 0;
}

std::map<std::string, std::map<std::string, double>> g_stages;

void BM_TreeReplyRowsAsText(benchmark::State& state) {
    const QByteArray& body = treeReply();
    g_memory["tree text"] = measure([&] { return treeAsText(body, true, &g_stages["as text"]); });
    for (auto _ : state) treeAsText(body, false, nullptr);
    state.counters["peak_MB"] = g_memory["tree text"].peakMB;
}

void BM_TreeReplyRowsInChunks(benchmark::State& state) {
    const QByteArray& body = treeReply();
    g_memory["tree chunks"] = measure([&] { return treeInChunks(body, true, &g_stages["in chunks"]); });
    for (auto _ : state) treeInChunks(body, false, nullptr);
    state.counters["peak_MB"] = g_memory["tree chunks"].peakMB;
}

BENCHMARK(BM_TreeReplyRowsAsText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchsupport::repetitions(5))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeReplyRowsInChunks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchsupport::repetitions(5))
    ->ReportAggregatesOnly(true);

// ---- the reply of a tree of every level, filled into the tree's grid ---------------------

// A tree reply as the server writes the structure's rows: the object's fields and the tree's
// flags (level, children, type), levels 0 to 5 as a structure of assemblies and parts.
const char* const kTreeFields[] = {"ITEM.ITEM_KEY",   "ITEM.REVISION",    "ITEM.ITEM_NAME",   "ITEM.STATUS",
                                   "ITEM.ITEM_CLASS", "ITEM.OWNER",       "ITEM.PROJECT_ID",  "ITEM.CREATE_DATE",
                                   "ITEM.MODIFY_DATE", "ITEM.DESCRIPTION", "FLAGS.LEVEL",      "FLAGS.HAS_CHILDREN",
                                   "FLAGS.OBJECT_TYPE"};

int treeLevel(int i) { return i == 0 ? 0 : 1 + (i - 1) % 5; }

const QByteArray& flaggedTreeReply() {
    static const QByteArray bytes = [] {
        QByteArray xml;
        xml.reserve(36 * 1000 * 1000);
        xml += "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
               "<MethodID>1</MethodID><Name>SelkoQueryEffectiveTree</Name><ResultCode>OK</ResultCode><Messages>"
               "</Messages><DeResult><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
               "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
               "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">"
               "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">";
        for (const char* f : kTreeFields) {
            xml += "<s:AttributeType name=\"";
            xml += f;
            xml += "\"><s:datatype dt:type=\"string\" dt:maxLength=\"255\"/></s:AttributeType>";
        }
        xml += "</s:ElementType></s:Schema><rs:data>";
        const char* statuses[] = {"RELEASED", "IN_WORK", "OBSOLETE"};
        const char* owners[] = {"jsmith", "mmueller", "akovacs", "lchen"};
        char row[1024];
        for (int i = 0; i < kRows; ++i) {
            const int level = treeLevel(i);
            const bool children = i + 1 < kRows && treeLevel(i + 1) > level;
            std::snprintf(row, sizeof row,
                          "<z:row ITEM.ITEM_KEY=\"A-%07d\" ITEM.REVISION=\"%c\" ITEM.ITEM_NAME=\"Hexagon bolt M%dx%d "
                          "DIN 933 zinc plated\" ITEM.STATUS=\"%s\" ITEM.ITEM_CLASS=\"PART\" ITEM.OWNER=\"%s\" "
                          "ITEM.PROJECT_ID=\"PRJ-%04d\" ITEM.CREATE_DATE=\"%02d/%02d/20%02d\" "
                          "ITEM.MODIFY_DATE=\"%02d/%02d/2024\" ITEM.DESCRIPTION=\"Standard fastener, see drawing "
                          "D-%06d &amp; notes\" FLAGS.LEVEL=\"%d\" FLAGS.HAS_CHILDREN=\"%d\" FLAGS.OBJECT_TYPE=\"ITEM\"/>",
                          i, 'A' + i % 26, 4 + i % 20, 10 + i % 90, statuses[i % 3], owners[i % 4], i % 500,
                          1 + i % 12, 1 + i % 28, 10 + i % 14, 1 + (i / 7) % 12, 1 + (i / 3) % 28, i, level,
                          children ? 1 : 0);
            xml += row;
        }
        xml += "</rs:data></xml></DeResult></MethodResponse></MethodResponses></Response>";
        return xml;
    }();
    return bytes;
}

// What the structure's load does with the reply of every level: the reply read and judged,
// the first method's rows read from its bytes in chunks and filled into an empty tree grid
// (zylgrid's AddTreeRowsToMain, the workspace's fill). Returns the grid's rows.
int treeIntoGrid(const QByteArray& body) {
    const std::unique_ptr<zyl::Recordset> rows = firstMethodRows(body, [](const char*) {});
    QStringList fields;
    for (const char* f : kTreeFields) fields << QString::fromLatin1(f);
    zylgrid::Grid grid;
    zyl::FlexGridModel model;
    grid.buildDefaultTree(&model, zyl::vbArray(zyl::VbArray::fromStrings(fields)));
    grid.AddTreeRowsToMain(&model, QVariant(), model.Row(), rows.get(), 0);
    return model.Rows();
}

void BM_TreeReplyIntoGrid(benchmark::State& state) {
    const QByteArray& body = flaggedTreeReply();
    for (auto _ : state)
        if (treeIntoGrid(body) != 1 + kRows) throw std::runtime_error("wrong number of grid rows");
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

BENCHMARK(BM_TreeReplyIntoGrid)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchsupport::repetitions(5))
    ->ReportAggregatesOnly(true);

// Single-iteration repetitions summarised by their minimum and median: the minimum
// is the cost of the work itself, the least disturbed by other load on the machine.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_WrapperLoadXmlSelectRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchsupport::repetitions(25))
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PugixmlLoadSelectRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(benchsupport::repetitions(25))
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

// Keeps the minimum and median real time of each benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate) continue;
            if (run.aggregate_name == "min") minimums[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> minimums;
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the process (no trimming, no mmap for large blocks), so
    // every repetition reuses pages already touched: the times measure the parsing
    // and selecting, not the first-touch page faults of fresh memory, which cost
    // both ways alike and vary widely on a shared machine. "--fresh-memory" skips this.
    bool freshMemory = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fresh-memory") == 0) {
            freshMemory = true;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    if (!freshMemory) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    if (!benchsupport::initialize(&argc, argv)) return 1;
    std::printf("reply: %d rows, %.1f MB of UTF-8, %.1f MB as QString; memory %s\n", kRows,
                replyBytes().size() / 1e6, replyText().size() * 2 / 1e6,
                freshMemory ? "fresh for every run" : "reused between runs");
    SummaryReporter reporter;
    const int errors = benchsupport::runBenchmarks(&reporter);
    benchmark::Shutdown();

    if (g_memory.count("reply")) {
        std::printf("\nReading a large reply: %d messages, %.1f MB; peak %.1f MB, held with the reply's text %.1f MB\n",
                    kMessages, messagesReply().size() / 1e6, g_memory["reply"].peakMB, g_memory["reply"].retainedMB);
    }
    for (const auto& [way, stages] : g_stages) {
        std::printf("\nThe reply of a tree of %d rows (%.1f MB), read into rows %s: peak so far (MB)", kRows,
                    treeReply().size() / 1e6, way.c_str());
        for (const auto& [name, mb] : stages) std::printf("; %s %.1f", name.c_str() + 2, mb);
        std::printf("\n");
    }
    const char* wrapperName = "BM_WrapperLoadXmlSelectRows";
    const char* pugiName = "BM_PugixmlLoadSelectRows";
    if (!reporter.minimums.count(wrapperName) || !reporter.minimums.count(pugiName)) return errors == 0 ? 0 : 1;
    const MemoryUse w = g_memory["wrapper"];
    const MemoryUse p = g_memory["pugixml"];
    std::printf("\nXML loading: load + select %d rows\n", kRows);
    std::printf("  %-24s %13s %16s %10s %14s\n", "", "min time (ms)", "median time (ms)", "peak (MB)", "retained (MB)");
    std::printf("  %-24s %13.1f %16.1f %10.1f %14.1f\n", "clsXmlWrapper::loadXml", reporter.minimums[wrapperName],
                reporter.medians[wrapperName], w.peakMB, w.retainedMB);
    std::printf("  %-24s %13.1f %16.1f %10.1f %14.1f\n", "raw pugixml", reporter.minimums[pugiName],
                reporter.medians[pugiName], p.peakMB, p.retainedMB);
    std::printf("  ratio wrapper / pugixml: time %.2fx by minimum, %.2fx by median (goal <= 1.30x); "
                "peak memory %.2fx (goal <= 1.50x)\n",
                reporter.minimums[wrapperName] / reporter.minimums[pugiName],
                reporter.medians[wrapperName] / reporter.medians[pugiName], w.peakMB / p.peakMB);
    return errors == 0 ? 0 : 1;
}
