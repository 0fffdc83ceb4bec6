// The cash and ledger reports on the large book: the statement of the busiest cash account, the
// transaction report and the ledger summary of the busiest customer, "All Transaction" and one
// month, each timed as the user waits for it (fill of the work rows plus the first page of the
// report's rows) beside the bare SQL of the same passes (each pass's rows counted, nothing
// written), in the same run, printed in the benchmark table (BenchTable.h).
#include "BenchTable.h"
#include "LargeBook.h"
#include "ReportBenchMain.h"

#include "core/Settings.h"
#include "db/Connection.h"
#include "reports/engine/Definition.h"
#include "reports/MovementRows.h"
#include "reports/engine/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

namespace {

using namespace reports;

std::shared_ptr<db::Connection>& book()
{
    static std::shared_ptr<db::Connection> c;
    return c;
}

const QString User = QStringLiteral("BENCH");
const QString Busy = QString::fromLatin1(bench::LargeBookCodes::BusyAccount);

// Each benchmark starts without work rows of an earlier one.
void clearWorkRows()
{
    book()->exec(QStringLiteral("DELETE FROM tbl02Statement WHERE tuser = :u"), {{QStringLiteral(":u"), User}});
    book()->exec(QStringLiteral("DELETE FROM tbl01Transaction WHERE tRptUser = :u"), {{QStringLiteral(":u"), User}});
    book()->exec(QStringLiteral("DELETE FROM tbl03LedgerS WHERE tuser = :u"), {{QStringLiteral(":u"), User}});
}

ReportPeriod period(bool all)
{
    ReportPeriod p;
    p.all = all;
    p.from = QDate(2025, 3, 1);
    p.to = QDate(2025, 3, 31);
    return p;
}

// The first page of the report: its fetch statement (user filter, lookups, order) up to one
// page of rows.
std::int64_t firstPage(const char* definition)
{
    static QHash<QString, ReportDefinition> defs;
    const QString name = QString::fromLatin1(definition);
    if (!defs.contains(name)) defs.insert(name, ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(name)));
    const FetchPlan plan = planFetch(*book(), defs.value(name), QString(), User);
    db::Query q = book()->query(plan.sql + QStringLiteral(" LIMIT 60"), plan.binds);
    std::int64_t n = 0;
    while (q.next()) ++n;
    return n;
}

// The passes as plain counts: "INSERT INTO t (...) SELECT ..." read as "SELECT COUNT(*) FROM (SELECT ...)".
std::int64_t bare(const std::vector<FillStatement>& passes)
{
    std::int64_t n = 0;
    for (const FillStatement& s : passes) {
        if (!s.sql.startsWith(QStringLiteral("INSERT"))) continue;
        const qsizetype select = s.sql.indexOf(QStringLiteral(") SELECT ")) + 2;
        n += book()->scalar(QStringLiteral("SELECT COUNT(*) FROM (") + s.sql.mid(select) + u')', s.binds).toLongLong();
    }
    return n;
}

void CashStatement(benchmark::State& state, bool all)
{
    clearWorkRows();
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        movement::fillStatement(*book(), Busy, period(all), true, User);
        benchmark::DoNotOptimize(firstPage("12rptState"));
    });
    rows = book()->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl02Statement WHERE tuser = :u"), {{QStringLiteral(":u"), User}}).toLongLong();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(CashStatement, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CashStatement, Month, false)->Unit(benchmark::kMillisecond);

void CashStatementBareSql(benchmark::State& state, bool all)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = bare(movement::statementPasses(Busy, period(all), User));
        benchmark::DoNotOptimize(movement::cashBankOpening(*book(), Busy, period(all)));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(CashStatementBareSql, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CashStatementBareSql, Month, false)->Unit(benchmark::kMillisecond);

void TransactionReport(benchmark::State& state, bool all)
{
    clearWorkRows();
    bench::timeIterations(state, [&] {
        movement::fillTransactions(*book(), period(all), false, User);
        benchmark::DoNotOptimize(firstPage("11rptDailyTransaction"));
    });
    state.counters["rows"] = book()->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl01Transaction WHERE tRptUser = :u"),
                                            {{QStringLiteral(":u"), User}}).toDouble();
}
BENCHMARK_CAPTURE(TransactionReport, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TransactionReport, Month, false)->Unit(benchmark::kMillisecond);

void TransactionReportBareSql(benchmark::State& state, bool all)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] { rows = bare(movement::transactionPasses(period(all), User)); });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(TransactionReportBareSql, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TransactionReportBareSql, Month, false)->Unit(benchmark::kMillisecond);

// The ledger summary of the busiest customer.
const QString Customer = QString::fromLatin1(bench::LargeBookCodes::BusyCustomer);

void LedgerSummary(benchmark::State& state, bool all)
{
    clearWorkRows();
    bench::timeIterations(state, [&] {
        movement::fillLedger(*book(), Customer, period(all), true, User);
        benchmark::DoNotOptimize(firstPage("21RPTLEDGER"));
    });
    state.counters["rows"] = book()->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl03LedgerS WHERE tuser = :u"),
                                            {{QStringLiteral(":u"), User}}).toDouble();
}
BENCHMARK_CAPTURE(LedgerSummary, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummary, Month, false)->Unit(benchmark::kMillisecond);

void LedgerSummaryBareSql(benchmark::State& state, bool all)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = bare(movement::ledgerPasses(Customer, period(all), User));
        benchmark::DoNotOptimize(movement::ledgerOpeningBalance(*book(), Customer, period(all)));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(LedgerSummaryBareSql, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummaryBareSql, Month, false)->Unit(benchmark::kMillisecond);

// The split of the "All Transaction" statement: emptying the user's rows, the inserts, the
// first page.
void StatementAllSplit(benchmark::State& state, int part)
{
    clearWorkRows();
    const std::vector<FillStatement> passes = movement::statementPasses(Busy, period(true), User);
    movement::fillStatement(*book(), Busy, period(true), true, User);
    const auto refill = [&] { movement::fillStatement(*book(), Busy, period(true), true, User); };
    const auto empty = [&] { book()->exec(passes[0].sql, passes[0].binds); };
    if (part == 0) bench::timeIterations(state, refill, empty);
    else if (part == 1)
        bench::timeIterations(state, empty, [&] { movement::runInTransaction(*book(), {passes.begin() + 1, passes.end()}); });
    else bench::timeIterations(state, [&] { benchmark::DoNotOptimize(firstPage("12rptState")); });
}
BENCHMARK_CAPTURE(StatementAllSplit, Delete, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatementAllSplit, Insert, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatementAllSplit, FirstPage, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    return bench::runReportBenchmarks(argc, argv, QStringLiteral(".cash-reports"), book());
}
