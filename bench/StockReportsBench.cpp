// The stock and trade reports on the large book, each timed as the user waits for it beside the
// bare aggregate SQL of the same data, in the same run, printed in the benchmark table
// (BenchTable.h): the stock report as of the last day (fill, rows read, values added, rolled
// back), the summary sale report for a year (the same), the busiest item's history (fill and
// first page), and the detail purchase and sale and gross profit reports for a month (first page
// of the streamed fetch, the gross profit with its discount sum).
#include "BenchTable.h"
#include "LargeBook.h"
#include "ReportBenchMain.h"

#include "core/DateText.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "reports/ReportFrame.h"
#include "reports/StockFigures.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"
#include "reports/r02frmStock.h"
#include "reports/r06frmIWSRS.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

using namespace reports;
namespace t = db::tables;

std::shared_ptr<db::Connection>& book()
{
    static std::shared_ptr<db::Connection> c;
    return c;
}

const QString User = QStringLiteral("BENCH");
const QString LastDay = core::DateText::toStored(bench::LargeBookCodes::lastDate());
const QString YearFrom = QStringLiteral("260101");
const QString YearTo = QStringLiteral("261231");
const QString MonthFrom = QStringLiteral("260601");
const QString MonthTo = QStringLiteral("260630");

const ReportDefinition& definition(const char* name)
{
    static QHash<QString, ReportDefinition> defs;
    const QString key = QString::fromLatin1(name);
    if (!defs.contains(key)) defs.insert(key, ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(key)));
    return *defs.find(key);
}

// The first page of a streamed report: its fetch statement with the selection, up to one page.
std::int64_t firstPage(const char* name, const QString& selection)
{
    const FetchPlan plan = planFetch(*book(), definition(name), selection, User);
    db::Query q = book()->query(plan.sql + QStringLiteral(" LIMIT 60"), plan.binds);
    std::int64_t n = 0;
    while (q.next()) ++n;
    return n;
}

QString lit(const QString& s) { return QStringLiteral("'%1'").arg(s); }

// --- stock report -----------------------------------------------------------------------------------

void StockReport(benchmark::State& state)
{
    std::size_t rows = 0;
    bench::timeIterations(state, [&] {
        const auto set = ReportFill::run(
            *book(), definition("02rptStockFin"), User, [] { stock::StockAsOfDate(*book(), LastDay); }, addStockValueColumns);
        rows = set->rows.size();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(StockReport)->Unit(benchmark::kMillisecond);

// Each item's signed movement up to the day, grouped, and the items read.
void StockReportBareSql(benchmark::State& state)
{
    std::int64_t rows = 0;
    const QString upTo = QStringLiteral(" WHERE dDate <= :d GROUP BY tItemCode");
    const QString sql =
        QStringLiteral(
            "SELECT COUNT(*), SUM(q) FROM (SELECT tItemCode, SUM(q) AS q FROM ("
            "SELECT tItemCode, SUM(tQuantity) AS q FROM %1%5 UNION ALL SELECT tItemCode, -SUM(tQuantity) FROM %2%5 "
            "UNION ALL SELECT tItemCode, -SUM(tQuantity) FROM %3%5 UNION ALL SELECT tItemCode, SUM(tQuantity) FROM %4%5) "
            "GROUP BY tItemCode)")
            .arg(QLatin1String(t::Purchase), QLatin1String(t::Sale), QLatin1String(t::PurRet), QLatin1String(t::SaleRet), upTo);
    bench::timeIterations(state, [&] {
        db::Query q = book()->query(sql, {{QStringLiteral(":d"), LastDay}});
        q.next();
        rows = q.value(0).toLongLong();
        db::Query items =
            book()->query(QStringLiteral("SELECT tItemCode, tStock, npp, nSalePrice FROM %1").arg(QLatin1String(t::Item)));
        while (items.next()) benchmark::DoNotOptimize(items.value(1));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(StockReportBareSql)->Unit(benchmark::kMillisecond);

// --- summary sale report ----------------------------------------------------------------------------

void SummarySale(benchmark::State& state)
{
    std::size_t rows = 0;
    bench::timeIterations(state, [&] {
        const auto set = ReportFill::run(
            *book(), definition("05rptSummSaleAmo"), User, [] { stock::writeSummarySaleColumns(*book(), YearFrom, YearTo); },
            addNetSaleColumns);
        rows = set->rows.size();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(SummarySale)->Unit(benchmark::kMillisecond);

void SummarySaleBareSql(benchmark::State& state)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = 0;
        for (const char* table : {t::Sale, t::SaleRet}) {
            db::Query q = book()->query(
                QStringLiteral("SELECT tItemCode, SUM(tQuantity), SUM(nAmount) FROM %1 WHERE dDate BETWEEN :f AND :t "
                               "GROUP BY tItemCode")
                    .arg(QLatin1String(table)),
                {{QStringLiteral(":f"), YearFrom}, {QStringLiteral(":t"), YearTo}});
            while (q.next()) ++rows;
        }
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(SummarySaleBareSql)->Unit(benchmark::kMillisecond);

// --- item history of the busiest item ---------------------------------------------------------------

const QString BusyItem = QString::fromLatin1(bench::LargeBookCodes::BusyItem);

void ItemHistory(benchmark::State& state)
{
    bench::timeIterations(state, [&] {
        stock::fillItemHistory(*book(), BusyItem, LastDay, User);
        benchmark::DoNotOptimize(firstPage("03rptItemLedger", QString()));
    });
    state.counters["rows"] =
        book()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM tbl00ItemLedger WHERE tuser = :u"), {{QStringLiteral(":u"), User}})
            .toDouble();
}
BENCHMARK(ItemHistory)->Unit(benchmark::kMillisecond);

// The passes as plain counts of the rows they would write.
void ItemHistoryBareSql(benchmark::State& state)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = 0;
        for (const FillStatement& s : stock::itemHistoryPasses(BusyItem, LastDay, User)) {
            const qsizetype select = s.sql.indexOf(QStringLiteral(") SELECT "));
            if (select < 0) continue;
            rows += book()->scalar(QStringLiteral("SELECT COUNT(*) FROM (") + s.sql.mid(select + 2) + u')', s.binds).toLongLong();
        }
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(ItemHistoryBareSql)->Unit(benchmark::kMillisecond);

// --- detail purchase and sale reports, gross profit, one month --------------------------------------

void Detail(benchmark::State& state, const char* report, const char* table, bool discount)
{
    const QString selection = QStringLiteral("{%1.dDate} in %2 to %3").arg(QLatin1String(table), lit(MonthFrom), lit(MonthTo));
    bench::timeIterations(state, [&] {
        if (discount) benchmark::DoNotOptimize(stock::saleDiscountTotal(*book(), MonthFrom, MonthTo));
        benchmark::DoNotOptimize(firstPage(report, selection));
    });
}
BENCHMARK_CAPTURE(Detail, PurchaseBySupplier, "04rptPurReportSup", "4tblPurchase", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Detail, SaleByItem, "05rptSaleReportItem", "7tblSale", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Detail, GrossProfit, "07rptProfit", "7tblSale", true)->Unit(benchmark::kMillisecond);

// The month's lines counted and summed.
void DetailBareSql(benchmark::State& state, const char* table, bool discount)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        db::Query q = book()->query(
            QStringLiteral("SELECT COUNT(*), SUM(nAmount) FROM \"%1\" WHERE dDate BETWEEN :f AND :t").arg(QLatin1String(table)),
            {{QStringLiteral(":f"), MonthFrom}, {QStringLiteral(":t"), MonthTo}});
        q.next();
        rows = q.value(0).toLongLong();
        if (discount) benchmark::DoNotOptimize(stock::saleDiscountTotal(*book(), MonthFrom, MonthTo));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(DetailBareSql, PurchaseBySupplier, "4tblPurchase", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetailBareSql, SaleByItem, "7tblSale", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetailBareSql, GrossProfit, "7tblSale", true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return bench::runReportBenchmarks(argc, argv, QStringLiteral(".stock-reports"), book());
}
