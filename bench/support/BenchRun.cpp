/*
 * Runs a program's benchmarks and turns what they leave behind into a verdict. initialize settles
 * the arguments first, then runBenchmarks puts a reporter in front of the display that notes names
 * and errors as results pass through. Goals reads those names and the best times kept by the
 * benchmarks' own steps, so it must be used after the run. Names and best times live in
 * function-local statics, built on first use and shared by the whole process.
 */
#include "BenchRun.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchsupport {

namespace {

std::set<std::string>& ranNames() {
    static std::set<std::string> names;
    return names;
}

// Shows the runs through the display reporter and keeps which benchmarks ran and which of them
// reported an error.
class CheckingReporter : public benchmark::BenchmarkReporter {
public:
    explicit CheckingReporter(benchmark::BenchmarkReporter& display) : m_display(display) {}
    bool ReportContext(const Context& context) override { return m_display.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function's name carries no arguments, so ran("BM_X") holds whichever of its
            // sizes ran.
            ranNames().insert(run.run_name.function_name);
            // The insert succeeds only for a new name, so a benchmark failing in several
            // repetitions is printed and counted once, while two failing sizes count as two.
            if (run.error_occurred && m_failed.insert(run.benchmark_name()).second)
                std::fprintf(stderr, "benchmark failed: %s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        }
        m_display.ReportRuns(runs);
    }
    void Finalize() override { m_display.Finalize(); }
    int errors() const { return int(m_failed.size()); }

private:
    benchmark::BenchmarkReporter& m_display;
    std::set<std::string> m_failed;
};

}  // namespace

bool smokeRun() {
    // Read once and kept: changing the variable later has no effect.
    static const bool smoke = [] {
        const QByteArray value = qgetenv("ZYL_BENCH_SMOKE");
        return !value.isEmpty() && value != "0";
    }();
    return smoke;
}

namespace {
double factorFrom(const char* variable) {
    bool ok = false;
    const double factor = qEnvironmentVariable(variable).toDouble(&ok);
    // Unset or unreadable text gives 1, 0.5 is raised to 1, and 2.5 stays 2.5, so a factor can
    // loosen a goal but not tighten it.
    return ok ? std::max(1.0, factor) : 1.0;
}
}  // namespace

double goalFactor() { return factorFrom("ZYL_BENCH_FACTOR"); }

bool initialize(int* argc, char** argv) {
    // The arguments as given, a smoke run's minimum time before them (an argument given later
    // wins). The list outlives the call: the library keeps pointers into it.
    static std::vector<char*> args;
    static char smokeMinTime[] = "--benchmark_min_time=0.001";
    args.assign(argv, argv + *argc);
    if (smokeRun() && !args.empty())
        args.insert(args.begin() + 1, smokeMinTime);
    // Counted before the closing null is added, which the library must not take for an argument.
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return false;
    // What the library left of the arguments (the program's own) goes back to the caller.
    for (int i = 0; i < count; ++i) argv[i] = args[size_t(i)];
    argv[count] = nullptr;
    *argc = count;
    return true;
}

int runBenchmarks(benchmark::BenchmarkReporter* display) {
    benchmark::ConsoleReporter console;
    CheckingReporter checking(display ? *display : console);
    benchmark::RunSpecifiedBenchmarks(&checking);
    return checking.errors();
}

bool ran(const char* name) { return ranNames().count(name) > 0; }

namespace {
std::map<std::string, double>& bestTimes() {
    static std::map<std::string, double> times;
    return times;
}
}  // namespace

void keepBest(const char* name, double ms) {
    // try_emplace leaves an earlier time in place: 5, 3.2 and 4.1 ms in turn leave 3.2.
    const auto [it, added] = bestTimes().try_emplace(name, ms);
    if (!added) it->second = std::min(it->second, ms);
}

double best(const char* name) {
    const auto it = bestTimes().find(name);
    return it == bestTimes().end() ? std::numeric_limits<double>::max() : it->second;
}

Goals::Goals() : m_factor(goalFactor()), m_memoryFactor(factorFrom("ZYL_BENCH_MEMORY_FACTOR")) {}

void Goals::time(const char* name, double bestMs, double goalMs) {
    // The upper bound matches what best returns when nothing was kept.
    const bool figure = bestMs >= 0 && bestMs < std::numeric_limits<double>::max();
    if (!figure) {
        if (ran(name)) check(false, QStringLiteral("%1 gave no figure").arg(QLatin1String(name)));
        return;
    }
    // The limit itself misses: with a goal of 200 ms and a factor of 1.5, 299 passes and 300 does
    // not.
    check(bestMs < goalMs * m_factor, QStringLiteral("%1: %2 ms, goal under %3 ms x %4")
                                          .arg(QLatin1String(name))
                                          .arg(bestMs, 0, 'f', 2)
                                          .arg(goalMs)
                                          .arg(m_factor, 0, 'f', 1));
}

void Goals::ratio(const QString& what, double value, double goal) {
    const QString line = QStringLiteral("%1: %2, goal at most %3").arg(what).arg(value, 0, 'f', 2).arg(goal);
    if (smokeRun()) {
        std::printf("not judged in a smoke run: %s\n", qPrintable(line));
        return;
    }
    check(value <= goal, line);
}

void Goals::check(bool met, const QString& what) {
    std::printf("%s: %s\n", met ? "met" : "MISSED", qPrintable(what));
    std::fflush(stdout);
    // One miss stays for the object's life; later goals met cannot clear it.
    m_met = m_met && met;
}

}  // namespace benchsupport
