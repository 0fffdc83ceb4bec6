// The cash and ledger reports on the large book: the statement of the busiest cash account, the
// transaction report, the ledger summary of the busiest customer and of a busy account that is no
// party, the ledger details of the busiest customer and the top sheet of a month, "All
// Transaction" and one month, each timed as the user waits for it (fill of the work rows plus the
// first page of the report's rows) beside the bare SQL doing the same work (the same statements
// prepared once on the driver and run in one transaction: opening read, emptying, inserts, first
// page), in the same run, printed in the benchmark table (BenchTable.h). "...Count" rows time the passes'
// SELECTs alone (rows counted, nothing written): what reading costs without writing work rows.
#include "BenchTable.h"
#include "LargeBook.h"
#include "ReportBenchMain.h"
#include "ReportTwins.h"

#include "core/Settings.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"
#include "reports/TopSheet.h"
#include "reports/engine/Definition.h"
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
    book()->exec(QStringLiteral("DELETE FROM tbl04LedgerD WHERE tuser = :u"), {{QStringLiteral(":u"), User}});
    book()->exec(QStringLiteral("DELETE FROM tblBalSheet WHERE tuser = :u"), {{QStringLiteral(":u"), User}});
}

ReportPeriod period(bool all)
{
    ReportPeriod p;
    p.all = all;
    p.from = QDate(2025, 3, 1);
    p.to = QDate(2025, 3, 31);
    return p;
}

const FetchPlan& fetchPlan(const char* definition)
{
    static QHash<QString, FetchPlan> plans;
    const QString name = QString::fromLatin1(definition);
    if (!plans.contains(name))
        plans.insert(name,
                     planFetch(*book(), ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(name)), QString(), User));
    return plans[name];
}

// The first page of the report: its fetch statement (user filter, lookups, order) up to one
// page of rows.
std::int64_t firstPage(const char* definition)
{
    const FetchPlan& plan = fetchPlan(definition);
    db::Query q = book()->query(plan.sql + QStringLiteral(" LIMIT 60"), plan.binds);
    std::int64_t n = 0;
    const int columns = q.columnCount();
    for (; q.next(); ++n)
        for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
    return n;
}

// The passes as plain counts: "INSERT INTO t (...) SELECT ..." read as "SELECT COUNT(*) FROM (SELECT ...)".
std::int64_t counted(const std::vector<FillStatement>& passes)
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
    rows = book()
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl02Statement WHERE tuser = :u"), {{QStringLiteral(":u"), User}})
               .toLongLong();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(CashStatement, All, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(CashStatement, Month, false)->Unit(benchmark::kMillisecond);

void CashStatementBareSql(benchmark::State& state, bool all)
{
    clearWorkRows();
    bench::BareWork work = bench::twins::cashStatement(*book(), Busy, period(all), User, 60);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(CashStatementBareSql, All, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(CashStatementBareSql, Month, false)->Unit(benchmark::kMillisecond);

void CashStatementCount(benchmark::State& state, bool all)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = counted(movement::statementPasses(Busy, period(all), User));
        benchmark::DoNotOptimize(movement::cashBankOpening(*book(), Busy, period(all)));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(CashStatementCount, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CashStatementCount, Month, false)->Unit(benchmark::kMillisecond);

void TransactionReport(benchmark::State& state, bool all)
{
    clearWorkRows();
    bench::timeIterations(state, [&] {
        movement::fillTransactions(*book(), period(all), false, User);
        benchmark::DoNotOptimize(firstPage("11rptDailyTransaction"));
    });
    state.counters["rows"] =
        book()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl01Transaction WHERE tRptUser = :u"), {{QStringLiteral(":u"), User}})
            .toDouble();
}
BENCHMARK_CAPTURE(TransactionReport, All, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(TransactionReport, Month, false)->Unit(benchmark::kMillisecond);

void TransactionReportBareSql(benchmark::State& state, bool all)
{
    clearWorkRows();
    bench::BareWork work = bench::twins::transactions(*book(), period(all), User, 60);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(TransactionReportBareSql, All, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(TransactionReportBareSql, Month, false)->Unit(benchmark::kMillisecond);

void TransactionReportCount(benchmark::State& state, bool all)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] { rows = counted(movement::transactionPasses(period(all), User)); });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(TransactionReportCount, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TransactionReportCount, Month, false)->Unit(benchmark::kMillisecond);

// The ledger summary of the busiest customer and of a busy account that is no party (the
// expense account on the debit side of every expense voucher).
const QString Customer = QString::fromLatin1(bench::LargeBookCodes::BusyCustomer);
const QString Expense = QString::fromLatin1(bench::LargeBookCodes::ExpenseAccount);

void LedgerSummary(benchmark::State& state, bool all, const QString& code)
{
    clearWorkRows();
    bench::timeIterations(state, [&] {
        movement::fillLedger(*book(), code, period(all), true, User);
        benchmark::DoNotOptimize(firstPage("21RPTLEDGER"));
    });
    state.counters["rows"] =
        book()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl03LedgerS WHERE tuser = :u"), {{QStringLiteral(":u"), User}})
            .toDouble();
}
BENCHMARK_CAPTURE(LedgerSummary, All, true, Customer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LedgerSummary, Month, false, Customer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummary, AccountAll, true, Expense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummary, AccountMonth, false, Expense)->Unit(benchmark::kMillisecond);

void LedgerSummaryBareSql(benchmark::State& state, bool all, const QString& code)
{
    clearWorkRows();
    bench::BareWork work = bench::twins::ledger(*book(), code, period(all), User, 60);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(LedgerSummaryBareSql, All, true, Customer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LedgerSummaryBareSql, Month, false, Customer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummaryBareSql, AccountAll, true, Expense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummaryBareSql, AccountMonth, false, Expense)->Unit(benchmark::kMillisecond);

void LedgerSummaryCount(benchmark::State& state, bool all)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = counted(movement::ledgerPasses(Customer, period(all), User));
        benchmark::DoNotOptimize(movement::ledgerOpeningBalance(*book(), Customer, period(all)));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(LedgerSummaryCount, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummaryCount, Month, false)->Unit(benchmark::kMillisecond);

// The ledger details of the busiest customer: every memo and return line, payment, discount and
// VAT row and journal row.
void LedgerDetails(benchmark::State& state, bool all)
{
    clearWorkRows();
    bench::timeIterations(state, [&] {
        movement::fillLedgerDetails(*book(), Customer, period(all), true, User);
        benchmark::DoNotOptimize(firstPage("22rptLedgerDet"));
    });
    state.counters["rows"] =
        book()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl04LedgerD WHERE tuser = :u"), {{QStringLiteral(":u"), User}})
            .toDouble();
}
BENCHMARK_CAPTURE(LedgerDetails, All, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LedgerDetails, Month, false)->Unit(benchmark::kMillisecond);

void LedgerDetailsBareSql(benchmark::State& state, bool all)
{
    clearWorkRows();
    bench::BareWork work = bench::twins::ledgerDetails(*book(), Customer, period(all), User, 60);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(LedgerDetailsBareSql, All, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LedgerDetailsBareSql, Month, false)->Unit(benchmark::kMillisecond);

void LedgerDetailsCount(benchmark::State& state, bool all)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = counted(movement::ledgerDetailPasses(Customer, period(all), User));
        benchmark::DoNotOptimize(movement::ledgerOpeningBalance(*book(), Customer, period(all)));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(LedgerDetailsCount, All, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerDetailsCount, Month, false)->Unit(benchmark::kMillisecond);

// The top sheet of March 2025: one row per day and the six figures; "...Count" reads the same
// figures as plain aggregates grouped by day, nothing written.
void TopSheet(benchmark::State& state)
{
    clearWorkRows();
    bench::timeIterations(state, [&] {
        topsheet::fill(*book(), QDate(2025, 3, 1), QDate(2025, 3, 31), User);
        benchmark::DoNotOptimize(firstPage("23rptTopSHEET"));
    });
}
BENCHMARK(TopSheet)->Name("TopSheet/Month")->Unit(benchmark::kMillisecond);

void TopSheetBareSql(benchmark::State& state)
{
    clearWorkRows();
    bench::BareWork work = bench::twins::topSheet(*book(), QDate(2025, 3, 1), QDate(2025, 3, 31), User, 60);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK(TopSheetBareSql)->Name("TopSheetBareSql/Month")->Unit(benchmark::kMillisecond);

void TopSheetCount(benchmark::State& state)
{
    const db::Binds month{{QStringLiteral(":from"), QStringLiteral("250301")}, {QStringLiteral(":to"), QStringLiteral("250331")}};
    const QStringList aggregates = {
        QStringLiteral("SELECT dDate, SUM(nBillTotal), SUM(nDiscount), SUM(nPaidAmount) FROM \"8Salemst\" "
                       "WHERE dDate BETWEEN :from AND :to GROUP BY dDate"),
        QStringLiteral("SELECT dDate, SUM(nBillTotal), SUM(nPaidAmount) FROM \"5Purchasemst\" "
                       "WHERE dDate BETWEEN :from AND :to GROUP BY dDate"),
        QStringLiteral("SELECT TrnDate, SUM(Amount) FROM qrJournalFlow WHERE TrnDate BETWEEN :from AND :to "
                       "AND nCustType IN (7, 9) AND VoucherNo LIKE 'R%' GROUP BY TrnDate"),
        QStringLiteral("SELECT TrnDate, SUM(Amount) FROM qrJournalFlow WHERE TrnDate BETWEEN :from AND :to "
                       "AND tblChartOfAccount_1_nParCode = '002' AND VoucherNo LIKE 'X%' GROUP BY TrnDate"),
        QStringLiteral("SELECT TrnDate, SUM(Amount) FROM qrJournalFlow WHERE TrnDate BETWEEN :from AND :to "
                       "AND tblChartOfAccount_1_nParCode IN ('S', 'B') AND VoucherNo LIKE 'D%' GROUP BY TrnDate")};
    bench::timeIterations(state, [&] {
        for (const QString& sql : aggregates) {
            db::Query q = book()->query(sql, month);
            while (q.next()) benchmark::DoNotOptimize(q.value(1));
        }
    });
}
BENCHMARK(TopSheetCount)->Name("TopSheetCount/Month")->Unit(benchmark::kMillisecond);

// The split of an "All Transaction" fill: emptying the user's rows while another user has rows
// in the table (row by row through the user index), emptying them when the user is alone (the
// whole table), the inserts, the first page.
void AllSplit(benchmark::State& state, const std::vector<FillStatement>& passes, const char* definition, int part)
{
    clearWorkRows();
    const FillStatement& emptying = passes.front();
    const std::vector<FillStatement> inserts(passes.begin() + 1, passes.end());
    const auto refill = [&] { movement::runInTransaction(*book(), passes); };
    const auto empty = [&] { movement::runInTransaction(*book(), {emptying}); };
    const auto byUser = [&] { book()->exec(emptying.sql, emptying.binds); };
    refill();
    if (part == 0) bench::timeIterations(state, refill, byUser);
    else if (part == 1) bench::timeIterations(state, refill, empty);
    else if (part == 2) bench::timeIterations(state, empty, [&] { movement::runInTransaction(*book(), inserts); });
    else bench::timeIterations(state, [&] { benchmark::DoNotOptimize(firstPage(definition)); });
    clearWorkRows();
}

void StatementAllSplit(benchmark::State& state, int part)
{
    AllSplit(state, movement::statementPasses(Busy, period(true), User), "12rptState", part);
}
BENCHMARK_CAPTURE(StatementAllSplit, DeleteByUser, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StatementAllSplit, EmptyWhole, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StatementAllSplit, Insert, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StatementAllSplit, FirstPage, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

void TransactionAllSplit(benchmark::State& state, int part)
{
    AllSplit(state, movement::transactionPasses(period(true), User), "11rptDailyTransaction", part);
}
BENCHMARK_CAPTURE(TransactionAllSplit, DeleteByUser, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(TransactionAllSplit, EmptyWhole, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(TransactionAllSplit, Insert, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(TransactionAllSplit, FirstPage, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    return bench::runReportBenchmarks(argc, argv, QStringLiteral(".cash-reports"), book());
}
