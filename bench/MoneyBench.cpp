// Parsing and formatting amounts: every grid fill and report row goes through these.
#include "core/Money.h"

#include <benchmark/benchmark.h>

static void ParseAmount(benchmark::State& state)
{
    const QString text = QStringLiteral("1,234,567.8912");
    for (auto _ : state) benchmark::DoNotOptimize(core::Money::parse(text));
}
BENCHMARK(ParseAmount);

static void FormatAmount(benchmark::State& state)
{
    const core::Money m = *core::Money::parse(u"-1234567.8912");
    for (auto _ : state) benchmark::DoNotOptimize(m.format(u"#,##0.00"));
}
BENCHMARK(FormatAmount);

BENCHMARK_MAIN();
