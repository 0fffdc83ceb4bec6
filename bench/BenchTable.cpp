/*
 * Times benchmark iterations into median_ms and p95_ms counters, then prints one table after all
 * runs that pairs each program benchmark with its bare SQL twin by name. timeIterations and
 * setTimes feed the counters; TableReporter::ReportRuns collects each iteration run; Finalize
 * merges repetitions, pairs rows through baseName, prints ratio, target and verdict, then the
 * notes. Under callgrind, collection is toggled around timed calls and stretches, and the shared
 * countedCalls is printed under the table. Option parsing, a synced file copy and /proc memory
 * readings sit beside it.
 */
#include "BenchTable.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without the callgrind header the mode is always off and the toggle expands to nothing, so every
// counting branch does nothing.
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace bench {

namespace {

// Nearest rank by rounding the index; the vector is taken by value so sorting leaves the caller's
// order alone. With 5 times, q = 0.95 gives 0.95*4+0.5 = 4.3, index 4 (the largest); q = 0.5 gives
// 2.5, index 2. Empty gives -1, which ms() prints as "-".
double quantile(std::vector<double> v, double q)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

double toMs(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return value / 1e6;
    case benchmark::kMicrosecond: return value / 1e3;
    case benchmark::kMillisecond: return value;
    case benchmark::kSecond: return value * 1e3;
    }
    // A unit outside the four is passed through unconverted.
    return value;
}

// Under 1 ms the figure is shown in microseconds: 0.005 gives "5.0 us", 0.5 gives "500 us"; from 1
// ms on, 3.456 gives "3.46 ms" and 12.34 gives "12.3 ms".
QString ms(double v)
{
    if (v < 0) return QStringLiteral("-");
    if (v < 1) return QStringLiteral("%1 us").arg(v * 1000, 0, 'f', v < 0.01 ? 1 : 0);
    return QStringLiteral("%1 ms").arg(v, 0, 'f', v < 10 ? 2 : 1);
}

// "FooBareSql/arg" -> "Foo/arg"
std::string baseName(const std::string& name, bool* bare)
{
    const std::string tag = "BareSql";
    // Only the first "BareSql" is cut out, wherever it stands in the name.
    const auto at = name.find(tag);
    *bare = at != std::string::npos;
    return *bare ? name.substr(0, at) + name.substr(at + tag.size()) : name;
}

}  // namespace

// An empty prepare tests false below, so this overload adds no pause per iteration.
void timeIterations(benchmark::State& state, const std::function<void()>& work) { timeIterations(state, {}, work); }

namespace {
// The timed calls whose instructions callgrind counted in this process (instruction mode).
long long countedCalls = 0;
}  // namespace

void timeIterations(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& work)
{
    // Under callgrind started with --collect-atstart=no, the instructions of every timed call but
    // the first of each run (which prepares statements and fills caches) are counted; the number
    // of calls counted is printed under the table.
    const bool counting = RUNNING_ON_VALGRIND;
    bool first = true;
    std::vector<double> times;
    QElapsedTimer timer;
    // The times come from this timer, not the library's clock, so the prepare step stays outside
    // them as well.
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
        // The first iteration is never counted, since it prepares statements and fills caches.
        const bool count = counting && !first;
        timer.start();
        if (count) CALLGRIND_TOGGLE_COLLECT;
        work();
        if (count) CALLGRIND_TOGGLE_COLLECT;
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (count) ++countedCalls;
        first = false;
    }
    setTimes(state, times);
}

bool countingInstructions() { return RUNNING_ON_VALGRIND; }

// Each call flips collection, so calls must alternate true and false; a stretch is counted once,
// at its end.
void countStretch(bool begin)
{
    if (!RUNNING_ON_VALGRIND) return;
    CALLGRIND_TOGGLE_COLLECT;
    if (!begin) ++countedCalls;
}

void setTimes(benchmark::State& state, const std::vector<double>& timesMs)
{
    // With a single iteration both counters hold that one time.
    state.counters["median_ms"] = quantile(timesMs, 0.5);
    state.counters["p95_ms"] = quantile(timesMs, 0.95);
}

void TableReporter::ReportRuns(const std::vector<Run>& reports)
{
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
        // Aggregate runs that the library adds for repetitions are skipped; Finalize merges the
        // repetitions itself.
        if (run.run_type != Run::RT_Iteration) continue;
        Result r;
        r.name = run.benchmark_name();
        r.error = run.error_occurred;
        const auto median = run.counters.find("median_ms");
        const auto p95 = run.counters.find("p95_ms");
        // A benchmark that set no counters falls back to the library's real time converted to ms,
        // and its p95 stays -1.
        r.medianMs = median != run.counters.end() ? double(median->second) : toMs(run.GetAdjustedRealTime(), run.time_unit);
        if (p95 != run.counters.end()) r.p95Ms = p95->second;
        results_.push_back(r);
    }
}

void TableReporter::Finalize()
{
    ConsoleReporter::Finalize();
    struct Row {
        std::string name;
        const Result* program = nullptr;
        const Result* bare = nullptr;
    };
    // With --benchmark_repetitions each repetition is a run of its own: a row takes the median
    // of their medians and of their p95s.
    std::vector<Result> merged;
    // runsOf groups repetitions by name; merged keeps first-seen order, so the table follows the
    // order of the runs.
    std::map<std::string, std::vector<const Result*>> runsOf;
    for (const Result& r : results_) {
        if (!runsOf.count(r.name)) merged.push_back({r.name});
        runsOf[r.name].push_back(&r);
    }
    for (Result& m : merged) {
        std::vector<double> medians, p95s;
        for (const Result* r : runsOf[m.name]) {
            medians.push_back(r->medianMs);
            p95s.push_back(r->p95Ms);
            m.error = m.error || r->error;
        }
        m.medianMs = quantile(medians, 0.5);
        // The p95 column is the median of the repetitions' p95s; an error in any repetition marks
        // the merged row.
        m.p95Ms = quantile(p95s, 0.5);
    }
    std::vector<Row> rows;
    std::map<std::string, std::size_t> at;
    // Pointers into merged stay valid because merged is no longer resized; a twin seen before its
    // program run still lands in the same row.
    for (const Result& r : merged) {
        bool bare = false;
        const std::string base = baseName(r.name, &bare);
        if (!at.count(base)) {
            at[base] = rows.size();
            rows.push_back({base});
        }
        (bare ? rows[at[base]].bare : rows[at[base]].program) = &r;
    }

    std::printf("\nWhat users wait on (ratio = program median / bare SQL median, same run; with repetitions, the\n"
                "median of the repetitions' figures)\n");
    std::printf("%-52s %7s %11s %11s %11s  %-14s %s\n", "operation", "ratio", "median", "p95", "bare SQL", "target", "met");
    for (const Row& row : rows) {
        // A row with only a bare SQL result is not printed.
        if (!row.program) continue;
        const Result& p = *row.program;
        QString ratio = QStringLiteral("-"), target = QStringLiteral("-"), met = QStringLiteral("");
        if (row.bare && row.bare->medianMs > 0) ratio = QString::number(p.medianMs / row.bare->medianMs, 'f', 2);
        // "Store" anywhere in the name is tested first, then the prefix rules (rfind at 0 means
        // starts-with). For a FirstPage row with a bare median of 400 ms the limit is 1.5*400+250
        // = 850 ms.
        if (row.name.find("Store") != std::string::npos) {
            target = QStringLiteral("p95 < 20 ms");
            met = p.p95Ms >= 0 && p.p95Ms < 20 ? QStringLiteral("yes") : QStringLiteral("NO");
        } else if (row.name.rfind("OpenCompany", 0) == 0) {
            target = QStringLiteral("< 1 s");
            met = p.medianMs < 1000 ? QStringLiteral("yes") : QStringLiteral("NO");
        } else if (row.name.rfind("FirstPage", 0) == 0 && row.bare && row.bare->medianMs > 0) {
            target = QStringLiteral("<= 1.5x+250ms");
            met = p.medianMs <= 1.5 * row.bare->medianMs + 250 ? QStringLiteral("yes") : QStringLiteral("NO");
        } else if (row.name.rfind("WholePdf", 0) == 0) {
            // No time target: the whole PDF streams with progress; its memory is judged.
        } else if (row.bare && row.bare->medianMs > 0) {
            target = QStringLiteral("<= 1.5x");
            met = p.medianMs / row.bare->medianMs <= 1.5 ? QStringLiteral("yes") : QStringLiteral("NO");
        }
        // An error on either side replaces the verdict.
        if (p.error || (row.bare && row.bare->error)) met = QStringLiteral("ERROR");
        std::printf("%-52s %7s %11s %11s %11s  %-14s %s\n", row.name.c_str(), qPrintable(ratio), qPrintable(ms(p.medianMs)),
                    qPrintable(ms(p.p95Ms)), qPrintable(row.bare ? ms(row.bare->medianMs) : QStringLiteral("-")),
                    qPrintable(target), qPrintable(met));
    }
    if (!notes_.empty()) std::printf("\n");
    for (const TableNote& n : notes_) std::printf("%-52s %s\n", qPrintable(n.what), qPrintable(n.value));
    if (RUNNING_ON_VALGRIND)
        std::printf("\nInstruction mode: callgrind counted %lld timed calls (divide its total by them)\n", countedCalls);
    std::fflush(stdout);
}

QString takeOption(int& argc, char** argv, const char* name, const QString& fallback)
{
    const QString prefix = QStringLiteral("--%1=").arg(QLatin1String(name));
    const QString bare = QStringLiteral("--%1").arg(QLatin1String(name));
    QString value = fallback;
    int out = 1;
    // argv is compacted in place keeping argv[0]; every match is removed and the last one wins, so
    // "--book=a --book=b" gives "b".
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(prefix)) value = a.mid(prefix.size());
        else if (a == bare) value = QStringLiteral("yes");
        else argv[out++] = argv[i];
    }
    argc = out;
    return value;
}

bool copyToDisk(const QString& from, const QString& to)
{
    // The old file is removed first because QFile::copy will not overwrite an existing file.
    QFile::remove(to);
    if (!QFile::copy(from, to)) return false;
    QFile copy(to);
    if (!copy.open(QIODevice::ReadWrite)) return false;
    // The copy is reopened only to get a descriptor for fsync, which returns once its data is on
    // disk.
    return ::fsync(copy.handle()) == 0;
}

namespace {
// A "Vm...:" figure of /proc/self/status, in megabytes.
double statusMegabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
}  // namespace

double residentMegabytes() { return statusMegabytes("VmRSS:"); }

double peakResidentMegabytes() { return statusMegabytes("VmHWM:"); }

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets the kernel's peak resident figure (VmHWM) to the current
    // one; a failed open is ignored.
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace bench
