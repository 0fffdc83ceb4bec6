// The stock and trade reports on the large book, each timed as the user waits for it beside the
// bare SQL of the same work, in the same run, printed in the benchmark table (BenchTable.h): the
// stock report as of the last day and the summary sale report for a year (fill on the report
// reader, every row read from the temporary storage, values added; the twin runs the same
// statement and reads the same rows), the
// busiest item's history (fill and every row read; the twin runs the same passes, BareWork.h), and
// the detail purchase and sale and gross profit reports for a month (first page of the streamed
// fetch, the gross profit with its discount sum; the twin reads the same page from the line
// table). "...Read" and "...Count" rows read the figures alone, nothing written.
#include "BenchTable.h"
#include "LargeBook.h"
#include "ReportBenchMain.h"
#include "ReportTwins.h"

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
#include <QSqlQuery>
#include <QSqlRecord>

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

// The first page of a streamed report: its fetch statement with the selection and the
// definition's own filter, up to one page.
std::int64_t firstPage(const char* name, const QString& selection)
{
    const ReportDefinition& def = definition(name);
    const FetchPlan plan =
        planFetch(*book(), def, selection, User, def.source.where.isEmpty() ? QStringList() : QStringList{def.source.where});
    db::Query q = book()->query(plan.sql + QStringLiteral(" LIMIT 60"), plan.binds);
    std::int64_t n = 0;
    const int columns = q.columnCount();
    for (; q.next(); ++n)
        for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
    return n;
}

QString lit(const QString& s) { return QStringLiteral("'%1'").arg(s); }

// --- stock report -----------------------------------------------------------------------------------

void StockReport(benchmark::State& state)
{
    std::size_t rows = 0;
    bench::timeIterations(state, [&] {
        const auto set = ReportFill::run(
            *book(), definition("02rptStockFin"), User, {QStringLiteral("2tblItem")},
            [](db::Connection& c) { stock::StockAsOfDate(c, LastDay); }, addStockValueColumns);
        rows = set->size();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(StockReport)->Unit(benchmark::kMillisecond);

// The same work in bare SQL (BareWork.h): the stock statement, every row of the report read.
void StockReportBareSql(benchmark::State& state)
{
    bench::BareWork work = bench::twins::stockReport(*book(), LastDay, User);
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK(StockReportBareSql)->Unit(benchmark::kMillisecond);

// Each item's signed movement up to the day, grouped, and the items read: the figures without
// writing them.
void StockReportRead(benchmark::State& state)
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
BENCHMARK(StockReportRead)->Unit(benchmark::kMillisecond);

// --- summary sale report ----------------------------------------------------------------------------

void SummarySale(benchmark::State& state)
{
    std::size_t rows = 0;
    bench::timeIterations(state, [&] {
        const auto set = ReportFill::run(
            *book(), definition("05rptSummSaleAmo"), User, {QStringLiteral("2tblItem")},
            [](db::Connection& c) { stock::writeSummarySaleColumns(c, YearFrom, YearTo); }, addNetSaleColumns);
        rows = set->size();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(SummarySale)->Unit(benchmark::kMillisecond);

void SummarySaleBareSql(benchmark::State& state)
{
    bench::BareWork work = bench::twins::filledAndRead(*book(), {stock::summarySaleStatement(YearFrom, YearTo)}, {},
                                                       "05rptSummSaleAmo", User, {QStringLiteral("2tblItem")});
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK(SummarySaleBareSql)->Unit(benchmark::kMillisecond);

// The year's sums grouped by item read, nothing written.
void SummarySaleRead(benchmark::State& state)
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
BENCHMARK(SummarySaleRead)->Unit(benchmark::kMillisecond);

// --- item history of the busiest item ---------------------------------------------------------------

const QString BusyItem = QString::fromLatin1(bench::LargeBookCodes::BusyItem);

// As the window previews it: the passes into the work table's stand-in on the report reader, the
// rows read from the temporary storage once the file is let go.
void ItemHistory(benchmark::State& state)
{
    std::size_t rows = 0;
    bench::timeIterations(state, [&] {
        const auto set = ReportFill::run(*book(), definition("03rptItemLedger"), User, {QStringLiteral("tbl00ItemLedger")},
                                         [](db::Connection& c) { stock::fillItemHistory(c, BusyItem, LastDay, User); });
        rows = set->size();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(ItemHistory)->Unit(benchmark::kMillisecond);

// The same work in bare SQL (BareWork.h): the same passes in the read transaction, every row read.
void ItemHistoryBareSql(benchmark::State& state)
{
    bench::BareWork work = bench::twins::filledAndRead(*book(), stock::itemHistoryPasses(BusyItem, LastDay, User), {},
                                                       "03rptItemLedger", User, {QStringLiteral("tbl00ItemLedger")});
    bench::timeIterations(state, [&] { work.run(); });
}
BENCHMARK(ItemHistoryBareSql)->Unit(benchmark::kMillisecond);

// The passes as plain counts of the rows they would write: what reading costs without writing.
void ItemHistoryCount(benchmark::State& state)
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
BENCHMARK(ItemHistoryCount)->Unit(benchmark::kMillisecond);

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

// The same first page in bare SQL: the month's memo lines in the report's order, one page, each
// with its memo's party (a line keeps the party picked when it was entered, which the memo may
// have changed since) and that party's name looked up (for the page's rows only, where the
// order allows); the gross profit with the line profit of the sale cost rule and the period's
// discount.
const char* const PurchaseBySupplierSql =
    "SELECT m.dDate, m.tMemo, m.tCustcode, COALESCE((SELECT p.tName FROM tblChartOfAccount AS p WHERE p.tCustcode = "
    "m.tCustcode), '') AS tName, l.tItemCode, l.tItemName, l.tuNit, l.tQuantity, l.tPRate, l.nAmount FROM \"5Purchasemst\" "
    "AS m JOIN \"4tblPurchase\" AS l ON l.tMemo = m.tMemo WHERE m.dDate BETWEEN :f AND :t AND l.tItemCode <> '' ORDER BY "
    "tName, m.tCustcode, m.dDate, m.tMemo LIMIT 60";
const char* const SaleByItemSql =
    "SELECT m.dDate, m.tMemo, m.tCustcode, COALESCE((SELECT p.tName FROM tblChartOfAccount AS p WHERE p.tCustcode = "
    "m.tCustcode), '') AS tName, l.tItemCode, l.tItemName, l.tuNit, l.tQuantity, l.tPRate, l.nAmount FROM \"8Salemst\" AS m "
    "JOIN \"7tblSale\" AS l ON l.tMemo = m.tMemo WHERE m.dDate BETWEEN :f AND :t AND l.tItemCode <> '' ORDER BY "
    "l.tItemName, l.tItemCode, m.dDate, m.tMemo LIMIT 60";
const char* const GrossProfitSql =
    "SELECT l.dDate, l.tMemo, l.tCustcode, l.tItemCode, l.tItemName, l.tQuantity, l.tPRate, l.nAmount, l.n1, "
    "COALESCE(i.npp, 0), CASE WHEN l.n1 <> 0 THEN ROUND(l.tQuantity * (l.tPRate - l.n1), 4) "
    "WHEN COALESCE(i.npp, 0) <> 0 THEN ROUND(l.tQuantity * (l.tPRate - i.npp), 4) ELSE 0 END, COALESCE((SELECT p.tName "
    "FROM tblChartOfAccount AS p WHERE p.tCustcode = l.tCustcode), l.tCustcode) FROM \"7tblSale\" AS l LEFT JOIN "
    "\"2tblItem\" AS i ON i.tItemCode = l.tItemCode WHERE l.dDate BETWEEN :f AND :t ORDER BY l.tCustcode, l.dDate, "
    "l.tMemo, l.tItemCode LIMIT 60";

void DetailBareSql(benchmark::State& state, const char* sql, bool discount)
{
    QSqlQuery q(book()->handle());
    q.setForwardOnly(true);
    if (!q.prepare(QLatin1String(sql))) {
        state.SkipWithError("the bare SQL does not prepare");
        return;
    }
    QSqlQuery dis(book()->handle());
    dis.prepare(QStringLiteral("SELECT SUM(nDiscount) FROM \"8Salemst\" WHERE dDate BETWEEN :f AND :t"));
    std::int64_t rows = 0;
    const auto read = [](QSqlQuery& r) {
        r.bindValue(QStringLiteral(":f"), MonthFrom);
        r.bindValue(QStringLiteral(":t"), MonthTo);
        r.exec();
        std::int64_t n = 0;
        const int columns = r.record().count();
        for (; r.next(); ++n)
            for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(r.value(i));
        r.finish();
        return n;
    };
    bench::timeIterations(state, [&] {
        if (discount) read(dis);
        rows = read(q);
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(DetailBareSql, PurchaseBySupplier, PurchaseBySupplierSql, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetailBareSql, SaleByItem, SaleByItemSql, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetailBareSql, GrossProfit, GrossProfitSql, true)->Unit(benchmark::kMillisecond);

// The month's lines counted and summed: what reading them costs without names or order.
void DetailCount(benchmark::State& state, const char* table)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        db::Query q = book()->query(
            QStringLiteral("SELECT COUNT(*), SUM(nAmount) FROM \"%1\" WHERE dDate BETWEEN :f AND :t").arg(QLatin1String(table)),
            {{QStringLiteral(":f"), MonthFrom}, {QStringLiteral(":t"), MonthTo}});
        q.next();
        rows = q.value(0).toLongLong();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(DetailCount, Purchase, "4tblPurchase")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetailCount, Sale, "7tblSale")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return bench::runReportBenchmarks(argc, argv, QStringLiteral(".stock-reports"), book());
}
