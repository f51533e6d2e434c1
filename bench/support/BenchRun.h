#pragma once
// How a benchmark program runs its benchmarks and judges them (linked into every benchmark).
//
// A measuring run (the default) runs each benchmark at its full size, as docs/PERFORMANCE.md
// reports it. A smoke run (ZYL_BENCH_SMOKE=1, as CTest runs every benchmark program) runs each
// at its smallest size, one iteration and one repetition, with every check on: a benchmark
// that reports an error (SkipWithError), throws, aborts, waits past CTest's time-out, gives no
// figure or misses a goal fails the program. The goals on times are judged times the factor
// ZYL_BENCH_FACTOR (CTest gives one that only a step gone wrong misses, never the load of a
// shared machine); goals on ratios of two figures of one run are printed in a smoke run but
// judged only in a measuring run, since the smallest sizes are at the grain of the clock.

#include <benchmark/benchmark.h>

#include <QString>

namespace benchsupport {

// True in a smoke run (ZYL_BENCH_SMOKE set to anything but "0" or empty). Read at static
// initialisation too: the benchmarks' registrations use the functions below.
bool smokeRun();

// The full size in a measuring run, the smallest in a smoke run.
template <typename T>
T bySize(T full, T smallest) {
    return smokeRun() ? smallest : full;
}
// A benchmark's iterations and repetitions: as given, one each in a smoke run.
inline int iterations(int n) { return smokeRun() ? 1 : n; }
inline int repetitions(int n) { return smokeRun() ? 1 : n; }
// A minimum time of a benchmark (seconds): as given, a millisecond in a smoke run.
inline double minTime(double seconds) { return smokeRun() ? 0.001 : seconds; }

// benchmark::Initialize, a smoke run's minimum time of a millisecond added to the arguments
// (a benchmark without a fixed iteration count then runs until its first millisecond). False
// after a message when an argument is not known.
bool initialize(int* argc, char** argv);

// Runs the benchmarks the arguments select (benchmark::RunSpecifiedBenchmarks), shown through
// `display` (the console when null). Returns the number of benchmarks that reported an error,
// each named on standard error.
int runBenchmarks(benchmark::BenchmarkReporter* display = nullptr);

// Whether a benchmark of that name (the function's, "BM_...") ran in runBenchmarks.
bool ran(const char* name);

// The fastest of a benchmark's timed steps (milliseconds), kept as it runs: keepBest with each
// step's time; best gives the largest double when none was kept.
void keepBest(const char* name, double ms);
double best(const char* name);

// The goals of a run, judged after the benchmarks: each line printed ("met" or "MISSED").
class Goals {
public:
    Goals();
    double factor() const { return m_factor; }
    // Goals on memory are judged times ZYL_BENCH_MEMORY_FACTOR (at least 1; 1 when not set):
    // the sanitizers' builds hold several times a program's own memory.
    double memoryFactor() const { return m_memoryFactor; }
    // A time against its goal (milliseconds), times the factor. `bestMs` below 0 or at the
    // largest double: no figure; a benchmark that ran without one misses (its figure was
    // lost), one that did not run (filtered out) is not judged.
    void time(const char* name, double bestMs, double goalMs);
    // The same with the best time kept for the benchmark (keepBest).
    void time(const char* name, double goalMs) { time(name, best(name), goalMs); }
    // A ratio of two figures of one run against its greatest value (not times the factor);
    // not judged in a smoke run.
    void ratio(const QString& what, double value, double goal);
    // Any other goal or check of the run.
    void check(bool met, const QString& what);
    bool met() const { return m_met; }
    // The program's exit code: 0 when every goal was met and no benchmark reported an error.
    int exitCode(int errors) const { return m_met && errors == 0 ? 0 : 1; }

private:
    double m_factor = 1;
    double m_memoryFactor = 1;
    bool m_met = true;
};

// The factor ZYL_BENCH_FACTOR (at least 1; 1 when not set): goals on times are judged times it.
double goalFactor();

}  // namespace benchsupport
