#pragma once
// The main of a benchmark program whose benchmarks share one fixture (a data set and a server):
// the fixture is made once before the benchmarks, outside their timings, and ended after them,
// before the application. `afterRuns` runs once the benchmarks are done, the fixture still there.
// The program's exit code: 1 when a benchmark reported an error (BenchRun.h), else 0.

#include "BenchRun.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace benchsupport {

template <class Fixture>
int runWithFixture(int argc, char** argv, std::unique_ptr<Fixture>& fixture, const std::function<void()>& afterRuns = {}) {
    QCoreApplication app(argc, argv);
    if (!initialize(&argc, argv)) return 1;
    fixture = std::make_unique<Fixture>();
    const int errors = runBenchmarks();
    if (afterRuns) afterRuns();
    benchmark::Shutdown();
    fixture.reset();
    return errors == 0 ? 0 : 1;
}

}  // namespace benchsupport
