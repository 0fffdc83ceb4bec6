#pragma once
#include <benchmark/benchmark.h>

#include <QString>
#include <functional>
#include <vector>

// One table of what users wait on, printed after the Google Benchmark runs of a program:
// each operation's time as the program does it beside the bare indexed SQL of the same work,
// measured in the same run.
//
// Naming: a benchmark "Foo" (or "Foo/arg") is the program's way; "FooBareSql" (or
// "FooBareSql/arg") the bare SQL of the same work. A row whose name holds "Store" is a store
// (target: p95 under 20 ms); "OpenCompany" has its own target (under 1 s); a "FirstPage" row (a
// report's first page drawn) at most 1.5 times its bare SQL plus 250 ms; a "WholePdf" row is
// shown beside its twin without a target; every other row with a bare SQL twin is a read
// (target: at most 1.5 times the bare SQL).
namespace bench {

// Runs `work` once per benchmark iteration, timing each run; sets the counters median_ms and
// p95_ms that the table reads. Use it in every benchmark of the table. Under
// `valgrind --tool=callgrind --collect-atstart=no` only the timed calls are counted, each but the
// first of a run; the table ends with the number of calls counted (instructions per call: the
// total callgrind gives, divided by it).
void timeIterations(benchmark::State& state, const std::function<void()>& work);
// The same with `prepare` run before each timed run, outside the time (staging a memo's lines).
void timeIterations(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& work);

// True under callgrind (instruction mode): what runs by the clock (a progress window shown once a
// fill has run a second, far sooner under the tool's slowdown) is left out of the work then, so
// that one row counts the same instructions in every run.
bool countingInstructions();

// A stretch of work counted in instruction mode apart from the timed calls (a part of a call, begun
// and ended where the work tells it: a callback of the database): true at its start, false at its
// end. It counts as one call under the table. Outside callgrind it does nothing.
void countStretch(bool begin);

// Sets the counters median_ms and p95_ms from times measured otherwise (milliseconds): work timed
// in another thread or program while this one runs something else.
void setTimes(benchmark::State& state, const std::vector<double>& timesMs);

// A line under the table (peak memory and the like).
struct TableNote {
    QString what;
    QString value;
};

// The console reporter that also collects every run and prints the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;
    void addNote(const TableNote& note) { notes_.push_back(note); }

private:
    struct Result {
        std::string name;
        double medianMs = -1, p95Ms = -1;
        bool error = false;
    };
    std::vector<Result> results_;
    std::vector<TableNote> notes_;
};

// The value of "--name=value" (or "yes" for a bare "--name"), taken out of the arguments so that
// Google Benchmark does not see it; `fallback` when it is not given.
QString takeOption(int& argc, char** argv, const char* name, const QString& fallback = {});

// Copies the cached book to a working file and waits until the copy is on disk: otherwise the
// writing back of its hundreds of megabytes slows the disk syncs of the first benchmarks (the
// program's rows, which run before their bare twins). False when the copy fails.
bool copyToDisk(const QString& from, const QString& to);

// The peak resident memory of this process so far (or since resetPeakResident), in megabytes.
double peakResidentMegabytes();
// The resident memory of this process now, in megabytes.
double residentMegabytes();
// Starts the peak over from the resident memory of now (Linux: /proc/self/clear_refs), so that the
// peak of one piece of work is read apart from what ran before it.
void resetPeakResident();

}  // namespace bench
