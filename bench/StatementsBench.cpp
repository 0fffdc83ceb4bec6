// The financial statements on the large book: each statement of a year (the balance sheet as of
// the last day) timed as the user waits for it (the fill of the chart's statement columns, the
// rows read into memory and rolled back, the first page of the report) beside the bare grouped
// SQL of the same figures (the grouped balance rule read, nothing written), in the same run,
// printed in the benchmark table (BenchTable.h).
#include "BenchTable.h"
#include "LargeBook.h"

#include "accounts/AccountBalances.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "reports/FinancialStatements.h"
#include "reports/ReportFrame.h"
#include "reports/StatementCalculator.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

using namespace reports;

std::shared_ptr<db::Connection>& book()
{
    static std::shared_ptr<db::Connection> c;
    return c;
}

const StatementPeriod Year{QStringLiteral("260101"), QStringLiteral("261231"), false};

// What Preview and the tick do: the fill inside the rolled-back report fill, the window's
// display columns, the first page of rows of the prepared report.
void previewAndFirstPage(const char* definition, const std::function<void()>& fill,
                         const std::function<void(RowSet&)>& shape)
{
    static QHash<QString, ReportDefinition> defs;
    const QString name = QString::fromLatin1(definition);
    if (!defs.contains(name)) defs.insert(name, ReportDefinition::load(QStringLiteral(":/reports/%1.rpt").arg(name)));
    const std::shared_ptr<RowSet> rows = ReportFill::run(*book(), defs.value(name), QStringLiteral("BENCH"), fill, shape);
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

accounts::BalanceOptions yearOptions()
{
    accounts::BalanceOptions o;
    o.includeOpening = false;
    o.from = Year.start;
    o.through = Year.end;
    return o;
}

void TrialBalance(benchmark::State& state)
{
    bench::timeIterations(state, [&] {
        previewAndFirstPage("31rptTrialBalFinal", [] { StatementCalculator(*book()).trialBalance(Year); },
                            statement_rows::orderTrialBalance);
    });
}
BENCHMARK(TrialBalance)->Unit(benchmark::kMillisecond);

void TrialBalanceBareSql(benchmark::State& state)
{
    std::int64_t rows = 0;
    bench::timeIterations(state, [&] {
        rows = bareGrouped(accounts::BalanceTerms::CashBank, yearOptions()) + bareGrouped(accounts::BalanceTerms::Party, yearOptions());
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(TrialBalanceBareSql)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        // Every fill is rolled back, so the cached book is opened as it is.
        book() = db::Connection::open(bench::largeBookPath(), core::Settings().CompanyDbPassword);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not make the large book: %s\n", e.what());
        return 1;
    }
    bench::TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    book().reset();
    return 0;
}
