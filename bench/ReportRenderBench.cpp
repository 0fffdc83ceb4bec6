// Rendering a report of 10,000 rows (grouped, with totals and a running balance) to PDF: the
// engine's drawing must stay interactive for large reports. Rows come from memory, so the
// figure is the renderer's alone. Beside it, reading a definition of many field names (money
// columns of distinct names, one running column adding as many): any definition a user writes is
// read, or refused, within a second.
#include "core/DateText.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Every row falls in a group by AcctId, so group headers and footers, the "entries" count and the
// per-group reset of the running balance are drawn along with the columns and grand totals. The
// bench launches it with Pad='0', which is not the page pad's "on" value.
const char* Definition = R"({
  "format": 1,
  "source": {"table": "tbl03LedgerS"},
  "formulas": {"Pad": {"default": "0"}},
  "page": {"pad": {"formula": "Pad", "on": "1", "space": 30}},
  "pageHeader": [{"text": "{company}", "align": "center", "bold": true, "size": 14, "letterhead": true},
                 {"text": "{title}", "align": "center", "bold": true}],
  "pageFooter": [{"text": "Page {page} of {pages}", "align": "right", "size": 7}],
  "groups": [{"by": "AcctId", "header": [{"text": "{field:AcctId}", "bold": true}], "footer": [{"text": "{count} entries"}]}],
  "columns": [
    {"field": "tdate", "title": "Date", "width": 22, "format": "date"},
    {"field": "VoucherNo", "title": "Voucher", "width": 26},
    {"field": "Description", "title": "Particulars", "width": 62},
    {"field": "Amount", "title": "Amount", "width": 30, "format": "money", "total": true},
    {"title": "Balance", "width": 30, "running": {"add": ["Amount"], "reset": "group"}}
  ],
  "grandTotals": true
})";

std::shared_ptr<reports::RowSet> rows(int count)
{
    // The values each row appends must follow this column order.
    auto set = std::make_shared<reports::RowSet>(QStringList{QStringLiteral("tdate"), QStringLiteral("AcctId"),
                                                             QStringLiteral("VoucherNo"), QStringLiteral("Description"),
                                                             QStringLiteral("Amount")});
    const QDate first(2025, 1, 1);
    for (int i = 0; i < count; ++i) {
        // Dates cycle through 365 days from 2025-01-01. AcctId changes every 250 rows (rows 0–249
        // get "020000", row 250 gets "020001"), so 10,000 rows make 40 groups. Amounts repeat
        // every 977 rows; row 1000 gets "23.25".
        set->append({core::DateText::toStored(first.addDays(i % 365)),
                     QStringLiteral("02%1").arg(i / 250, 4, 10, QLatin1Char('0')),
                     QStringLiteral("J%1").arg(i, 9, 10, QLatin1Char('0')), QStringLiteral("Entry number %1").arg(i),
                     QStringLiteral("%1.25").arg(i % 977)});
    }
    return set;
}

void RenderTenThousandRowsToPdf(benchmark::State& state)
{
    const auto def = reports::ReportDefinition::fromJson(Definition, QStringLiteral("bench"));
    const auto data = rows(static_cast<int>(state.range(0)));
    reports::ReportContext ctx;
    ctx.title = QStringLiteral("Ledger Summary");
    ctx.company = QStringLiteral("Bench Company");
    ctx.today = QDate(2025, 12, 31);
    // With no connection and the rows passed in, the data comes from memory. The formula text
    // replaces Pad's default, and the selection is empty.
    const auto report = reports::prepareReport(nullptr, def, {QStringLiteral("Pad='0'")}, QString(), ctx, data);
    // The PDF is rewritten at the same path on each iteration, and the folder is removed when the
    // benchmark returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) report->writePdf(path);
    // Counting one item per row rendered makes the reported rate a rate per row.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RenderTenThousandRowsToPdf)->Arg(10000)->Unit(benchmark::kMillisecond);

// A definition of `names` money columns of distinct field names, or of one running column adding
// `names` fields.
QByteArray manyNames(int names, bool running)
{
    QByteArray columns;
    QByteArray added;
    for (int i = 0; i < names; ++i) {
        if (running) {
            // Only the first name has no leading comma, so names=2 gives "F0", "F1".
            added += (i ? ", \"F" : "\"F") + QByteArray::number(i) + '"';
        } else {
            // Each column starts with a comma because it follows the fixed VoucherNo column that
            // manyNames writes first.
            columns += R"(, {"field": "F)" + QByteArray::number(i) + R"(", "title": "F", "width": 1, "format": "money"})";
        }
    }
    // For names=2 this gives `, {"title": "Balance", "running": {"add": ["F0", "F1"]}}`.
    if (running) columns = R"(, {"title": "Balance", "running": {"add": [)" + added + "]}}";
    return R"({"format": 1, "source": {"table": "tbl03LedgerS"},
               "columns": [{"field": "VoucherNo", "title": "Voucher"})" +
           columns + "]}";
}

void readDefinition(benchmark::State& state, bool running)
{
    // The JSON is built before the loop, so only reading the definition is timed.
    const QByteArray json = manyNames(static_cast<int>(state.range(0)), running);
    for (auto _ : state) benchmark::DoNotOptimize(reports::ReportDefinition::fromJson(json, QStringLiteral("bench")));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void ReadDefinitionOfManyMoneyColumns(benchmark::State& state) { readDefinition(state, false); }
void ReadDefinitionOfOneRunningColumnOfManyNames(benchmark::State& state) { readDefinition(state, true); }
BENCHMARK(ReadDefinitionOfManyMoneyColumns)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadDefinitionOfOneRunningColumnOfManyNames)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A platform that is already set is kept; otherwise offscreen rendering lets the PDF be drawn
    // without a display. This must happen before the application object is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
