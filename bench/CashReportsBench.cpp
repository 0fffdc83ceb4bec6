// The cash and ledger reports on the large book: the statement of the busiest cash account, the
// transaction report, the ledger summary of the busiest customer and of a busy account that is no
// party, the ledger details of the busiest customer and the top sheet of a month, "All
// Transaction" and one month, each timed as its window previews it (the fill into its work table's
// temporary stand-in on the report reader, in one read transaction, then every row of the report
// read from the temporary storage once the company file is let go: ReportFill) beside the bare SQL
// doing the same work (the same statements prepared once on the driver, the same stand-ins and
// copies, the rows read after the read transaction: BareWork.h), in the same run, printed in the
// benchmark table (BenchTable.h). "...Count" rows time the passes' SELECTs alone (rows counted,
// nothing written): what reading the journal costs. The "All" splits time the two parts of a
// Preview: the fill, which holds the company file (what another user's Save waits for), and the
// reading of the rows after it.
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

#include <QElapsedTimer>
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

// How many times each "All" row runs: five, or KORVANA_ALL_FILLS (1 to count one fill's
// instructions under callgrind, `--toggle-collect='reports::movement::runInTransaction*'`).
int allFills()
{
    const int given = qEnvironmentVariableIntValue("KORVANA_ALL_FILLS");
    return given > 0 ? given : 5;
}
const QString Busy = QString::fromLatin1(bench::LargeBookCodes::BusyAccount);

ReportPeriod period(bool all)
{
    ReportPeriod p;
    p.all = all;
    p.from = QDate(2025, 3, 1);
    p.to = QDate(2025, 3, 31);
    return p;
}

const ReportDefinition& definition(const char* name)
{
    static QHash<QString, ReportDefinition> defs;
    const QString key = QString::fromLatin1(name);
    if (!defs.contains(key)) defs.insert(key, ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(key)));
    return *defs.find(key);
}

// As the report's window previews it: the fill into the stand-in of its work table, every row of
// the report read from the temporary storage. Returns how many rows.
std::size_t preview(const char* definitionName, const char* workTable, const ReportFill::Fill& fill)
{
    return ReportFill::run(*book(), definition(definitionName), User, {QLatin1String(workTable)}, fill)->size();
}

// Times the previews of `work`, counting the rows of the last.
void timePreviews(benchmark::State& state, const std::function<std::size_t()>& work)
{
    std::size_t rows = 0;
    bench::timeIterations(state, [&] { rows = work(); });
    state.counters["rows"] = static_cast<double>(rows);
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
    timePreviews(state, [&] {
        return preview("12rptState", "tbl02Statement",
                       [&](db::Connection& r) { movement::fillStatement(r, Busy, period(all), true, User); });
    });
}
BENCHMARK_CAPTURE(CashStatement, All, true)->Unit(benchmark::kMillisecond)->Iterations(allFills());
BENCHMARK_CAPTURE(CashStatement, Month, false)->Unit(benchmark::kMillisecond);

void CashStatementBareSql(benchmark::State& state, bool all)
{
    bench::BareWork work = bench::twins::cashStatement(*book(), Busy, period(all), User, bench::twins::EveryRowInFill);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(CashStatementBareSql, All, true)->Unit(benchmark::kMillisecond)->Iterations(allFills());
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

// The transaction report as its window fills it (no opening rows).
ReportFill::Fill transactions(bool all)
{
    return [all](db::Connection& r) { movement::fillTransactions(r, period(all), false, User); };
}

void TransactionReport(benchmark::State& state, bool all)
{
    timePreviews(state, [&] { return preview("11rptDailyTransaction", "tbl01Transaction", transactions(all)); });
}
BENCHMARK_CAPTURE(TransactionReport, All, true)->Unit(benchmark::kMillisecond)->Iterations(allFills());
BENCHMARK_CAPTURE(TransactionReport, Month, false)->Unit(benchmark::kMillisecond);

void TransactionReportBareSql(benchmark::State& state, bool all)
{
    bench::BareWork work = bench::twins::transactions(*book(), period(all), User, bench::twins::EveryRowInFill);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(TransactionReportBareSql, All, true)->Unit(benchmark::kMillisecond)->Iterations(allFills());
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
    timePreviews(state, [&] {
        return preview("21RPTLEDGER", "tbl03LedgerS",
                       [&](db::Connection& r) { movement::fillLedger(r, code, period(all), true, User); });
    });
}
BENCHMARK_CAPTURE(LedgerSummary, All, true, Customer)->Unit(benchmark::kMillisecond)->Iterations(allFills());
BENCHMARK_CAPTURE(LedgerSummary, Month, false, Customer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummary, AccountAll, true, Expense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LedgerSummary, AccountMonth, false, Expense)->Unit(benchmark::kMillisecond);

void LedgerSummaryBareSql(benchmark::State& state, bool all, const QString& code)
{
    bench::BareWork work = bench::twins::ledger(*book(), code, period(all), User, bench::twins::EveryRowInFill);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(LedgerSummaryBareSql, All, true, Customer)->Unit(benchmark::kMillisecond)->Iterations(allFills());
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
    timePreviews(state, [&] {
        return preview("22rptLedgerDet", "tbl04LedgerD",
                       [&](db::Connection& r) { movement::fillLedgerDetails(r, Customer, period(all), true, User); });
    });
}
BENCHMARK_CAPTURE(LedgerDetails, All, true)->Unit(benchmark::kMillisecond)->Iterations(allFills());
BENCHMARK_CAPTURE(LedgerDetails, Month, false)->Unit(benchmark::kMillisecond);

// The same fill into the company file's own work table, as the windows filled it before the
// temporary stand-ins (b597071, the version the fill is measured against, filled it so).
void LedgerDetailsIntoTheFile(benchmark::State& state)
{
    bench::timeIterations(state, [&] { movement::fillLedgerDetails(*book(), Customer, period(true), true, User); });
}
BENCHMARK(LedgerDetailsIntoTheFile)->Name("LedgerDetailsIntoTheFile/All")->Unit(benchmark::kMillisecond)->Iterations(allFills());

void LedgerDetailsBareSql(benchmark::State& state, bool all)
{
    bench::BareWork work = bench::twins::ledgerDetails(*book(), Customer, period(all), User, bench::twins::EveryRowInFill);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK_CAPTURE(LedgerDetailsBareSql, All, true)->Unit(benchmark::kMillisecond)->Iterations(allFills());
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
    timePreviews(state, [&] {
        return preview("23rptTopSHEET", "tblBalSheet",
                       [&](db::Connection& r) { topsheet::fill(r, QDate(2025, 3, 1), QDate(2025, 3, 31), User); });
    });
}
BENCHMARK(TopSheet)->Name("TopSheet/Month")->Unit(benchmark::kMillisecond);

void TopSheetBareSql(benchmark::State& state)
{
    bench::BareWork work =
        bench::twins::topSheet(*book(), QDate(2025, 3, 1), QDate(2025, 3, 31), User, bench::twins::EveryRowInFill);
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

// The two parts of an "All" Preview: the fill (`part` 0: its read transaction, from its begin to
// its end, which holds the company file and is what another user's Save waits for) and the
// reading of every row from the temporary storage after it (`part` 1).
void AllSplit(benchmark::State& state, const char* definitionName, const char* workTable, const ReportFill::Fill& fill,
              int part)
{
    db::Connection& reader = book()->reportReader();
    QElapsedTimer clock;
    qint64 begun = -1, kept = -1;
    reader.setStatementObserver([&](const QString& sql, const db::Binds&) {
        if (begun < 0 && sql.startsWith(QStringLiteral("BEGIN"))) begun = clock.nsecsElapsed();
        if (sql == QStringLiteral("COMMIT")) kept = clock.nsecsElapsed();
    });
    std::vector<double> times;
    for (auto _ : state) {
        begun = kept = -1;
        clock.start();
        preview(definitionName, workTable, fill);
        const qint64 end = clock.nsecsElapsed();
        times.push_back(static_cast<double>(part == 0 ? kept - begun : end - kept) / 1e6);
    }
    reader.setStatementObserver({});
    bench::setTimes(state, times);
}

void StatementAllSplit(benchmark::State& state, int part)
{
    AllSplit(
        state, "12rptState", "tbl02Statement",
        [](db::Connection& r) { movement::fillStatement(r, Busy, period(true), true, User); }, part);
}
BENCHMARK_CAPTURE(StatementAllSplit, Fill, 0)->Unit(benchmark::kMillisecond)->Iterations(allFills());
BENCHMARK_CAPTURE(StatementAllSplit, Rows, 1)->Unit(benchmark::kMillisecond)->Iterations(allFills());

void TransactionAllSplit(benchmark::State& state, int part)
{
    AllSplit(state, "11rptDailyTransaction", "tbl01Transaction", transactions(true), part);
}
BENCHMARK_CAPTURE(TransactionAllSplit, Fill, 0)->Unit(benchmark::kMillisecond)->Iterations(allFills());
BENCHMARK_CAPTURE(TransactionAllSplit, Rows, 1)->Unit(benchmark::kMillisecond)->Iterations(allFills());

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    return bench::runReportBenchmarks(argc, argv, QStringLiteral(".cash-reports"), book());
}
