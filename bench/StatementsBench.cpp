// The financial statements on the large book: each statement of a year (the balance sheet as of
// the last day) timed as the user waits for it (the fill of the chart's statement columns, the
// rows read into memory and rolled back, the first page of the report) beside the bare grouped
// SQL of the same work, in the same run,
// printed in the benchmark table (BenchTable.h). The bare twin does the same work (BareWork.h):
// the account checks, the same passes in one transaction, the limit check, every row of the
// report read, rolled back. "...Read" rows read the grouped figures alone, nothing written.
#include "ReportBenchMain.h"
#include "ReportTwins.h"

#include "accounts/AccountBalances.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/FinancialStatements.h"
#include "reports/ReportFrame.h"
#include "reports/StatementCalculator.h"
#include "reports/StockFigures.h"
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

const StatementPeriod Year{QStringLiteral("260101"), QStringLiteral("261231"), false};

// What Preview and the tick do: the fill into the report's stand-ins of `writes`, the window's
// display columns, the first page of rows of the prepared report.
void previewAndFirstPage(const char* definition, const QStringList& writes, const ReportFill::Fill& fill,
                         const std::function<void(RowSet&)>& shape)
{
    static QHash<QString, ReportDefinition> defs;
    const QString name = QString::fromLatin1(definition);
    if (!defs.contains(name)) defs.insert(name, ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(name)));
    const std::shared_ptr<RowSet> rows = ReportFill::run(*book(), defs.value(name), QStringLiteral("BENCH"), writes, fill, shape);
    const auto report = prepareReport(nullptr, defs.value(name), {}, QString(), {}, rows);
    int n = 0;
    report->rows().forEach([&](const QVariantList&) { ++n; });
    benchmark::DoNotOptimize(n);
}

// The grouped balance rule read as the passes use it.
std::int64_t bareGrouped(accounts::BalanceTerms terms, const accounts::BalanceOptions& o)
{
    db::Query q = book()->query(accounts::AccountBalances::groupedSql(terms, o), accounts::AccountBalances::groupedBinds(o));
    std::int64_t n = 0;
    while (q.next()) ++n;
    return n;
}

// The period sums of the trade accounts (net purchases, net sales) read plainly.
void bareTradeSums()
{
    for (const char* table : {"\"5Purchasemst\"", "\"5tblPurRetMST\"", "\"8Salemst\"", "\"8SaleRetMST\""})
        benchmark::DoNotOptimize(book()->sum(
            QStringLiteral("SELECT SUM(nAtp) FROM %1 WHERE dDate >= :from AND dDate <= :through").arg(QLatin1String(table)),
            {{QStringLiteral(":from"), Year.start}, {QStringLiteral(":through"), Year.end}}));
}

accounts::BalanceOptions yearOptions()
{
    accounts::BalanceOptions o;
    o.includeOpening = false;
    o.from = Year.start;
    o.through = Year.end;
    return o;
}

// The same work in bare SQL (ReportTwins.h): the reserved accounts looked up, the passes in one
// read transaction on the chart's stand-in (and the items' with `withItems`), the limit check,
// every row of the report read, rolled back.
void bareStatement(benchmark::State& state, const char* definition, const QStringList& required,
                   std::vector<FillStatement> passes, const std::vector<FillStatement>& before = {},
                   const std::vector<FillStatement>& checks = {}, bool withItems = false)
{
    QStringList standIns{QStringLiteral("tblChartOfAccount")};
    if (withItems) standIns << QStringLiteral("2tblItem");
    bench::BareWork work = bench::twins::financialStatement(*book(), definition, required, std::move(passes),
                                                            QStringLiteral("BENCH"), before, checks, standIns);
    bench::timeIterations(state, [&] { work.run(); });
}

void TrialBalance(benchmark::State& state)
{
    bench::timeIterations(state, [&] {
        previewAndFirstPage(
            "31rptTrialBalFinal", {QStringLiteral("tblChartOfAccount")},
            [](db::Connection& c) { StatementCalculator(c).trialBalance(Year); }, statement_rows::orderTrialBalance);
    });
}
BENCHMARK(TrialBalance)->Unit(benchmark::kMillisecond);

void TrialBalanceBareSql(benchmark::State& state)
{
    bench::BareWork work = bench::twins::trialBalance(*book(), Year, QStringLiteral("BENCH"));
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK(TrialBalanceBareSql)->Unit(benchmark::kMillisecond);

void TrialBalanceRead(benchmark::State& state)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        bareTradeSums();
        rows = bareGrouped(accounts::BalanceTerms::CashBank, yearOptions()) +
               bareGrouped(accounts::BalanceTerms::Party, yearOptions());
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(TrialBalanceRead)->Unit(benchmark::kMillisecond);

void IncomeStatement(benchmark::State& state)
{
    bench::timeIterations(state, [&] {
        previewAndFirstPage(
            "32rptIncomGen", {QStringLiteral("tblChartOfAccount")},
            [](db::Connection& c) { StatementCalculator(c).incomeStatement(Year); }, statement_rows::shapeIncomeStatement);
    });
}
BENCHMARK(IncomeStatement)->Unit(benchmark::kMillisecond);

void IncomeStatementBareSql(benchmark::State& state)
{
    bareStatement(state, "32rptIncomGen", {statement_account::Sales}, StatementCalculator::incomeStatementPasses(Year));
}
BENCHMARK(IncomeStatementBareSql)->Unit(benchmark::kMillisecond);

void IncomeStatementRead(benchmark::State& state)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        const db::Binds period{{QStringLiteral(":from"), Year.start}, {QStringLiteral(":through"), Year.end}};
        for (const char* sql :
             {"SELECT SUM(LineProfit) FROM qrPurRate WHERE dDate >= :from AND dDate <= :through",
              "SELECT SUM(nDiscount) FROM \"8Salemst\" WHERE dDate >= :from AND dDate <= :through",
              "SELECT SUM(ROUND(extNUM1 * tQuantity, 4)) FROM \"7tblSaleRet\" WHERE dDate >= :from AND dDate <= :through",
              "SELECT SUM(nDiscount) FROM \"5Purchasemst\" WHERE dDate >= :from AND dDate <= :through"})
            benchmark::DoNotOptimize(book()->sum(QLatin1String(sql), period));
        rows = bareGrouped(accounts::BalanceTerms::Journal, yearOptions());
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(IncomeStatementRead)->Unit(benchmark::kMillisecond);

const StatementPeriod LastDay{QStringLiteral("261231"), QStringLiteral("261231"), false};

void BalanceSheet(benchmark::State& state)
{
    bench::timeIterations(state, [&] {
        previewAndFirstPage(
            "33rptBalSheetFinal", {QStringLiteral("tblChartOfAccount"), QStringLiteral("2tblItem")},
            [](db::Connection& c) { fillBalanceSheet(c, LastDay); }, statement_rows::shapeBalanceSheet);
    });
}
BENCHMARK(BalanceSheet)->Unit(benchmark::kMillisecond);

// The stock of the day written to the items and their values read, then the passes (with the
// closing stock value the program computes from that read).
void BalanceSheetBareSql(benchmark::State& state)
{
    core::Money closing;
    {
        db::DbTransaction t(*book());
        stock::StockAsOfDate(*book(), LastDay.end);
        closing = stock::stockValueTotals(*book()).purValue;
        t.rollback();
    }
    bareStatement(state, "33rptBalSheetFinal", {statement_account::ClosingStock},
                  StatementCalculator::balanceSheetPasses(LastDay, closing), {stock::stockAsOfDateStatement(LastDay.end)},
                  {{QString(), QStringLiteral("SELECT tStock, npp, nSalePrice FROM \"2tblItem\""), {}}}, true);
}
BENCHMARK(BalanceSheetBareSql)->Unit(benchmark::kMillisecond);

void BalanceSheetRead(benchmark::State& state)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        // The stock of every item up to the day (the four line sums grouped by item) and the
        // balances up to the day.
        for (const char* table : {"\"4tblPurchase\"", "\"7tblSale\"", "\"4tblPurRet\"", "\"7tblSaleRet\""}) {
            db::Query q =
                book()->query(QStringLiteral("SELECT tItemCode, SUM(tQuantity) FROM %1 WHERE dDate <= :d GROUP BY tItemCode")
                                  .arg(QLatin1String(table)),
                              {{QStringLiteral(":d"), LastDay.end}});
            while (q.next()) ++rows;
        }
        accounts::BalanceOptions o;
        o.includeOpening = false;
        o.through = LastDay.end;
        rows += bareGrouped(accounts::BalanceTerms::CashBank, o) + bareGrouped(accounts::BalanceTerms::Party, o);
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BalanceSheetRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    return bench::runReportBenchmarks(argc, argv, QStringLiteral(".statements"), book());
}
