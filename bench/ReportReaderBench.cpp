// How long a short report holds the company file, beside the copy a longer report takes: the chart
// of accounts report (every account) on a company of 4,096 accounts (reports::FewRows: read
// straight into memory) and of 4,097 (copied into the report reader's temporary storage by one
// statement, then read from there), once with names as users write them and once with names of
// 1,000 characters.
//
//   ReportHold/<names>/<rows>     the statement that reads the report's rows from the file (the
//                                 reading, or the copy), from its first step until it is done: what
//                                 another user's store waits for. In instruction mode only that
//                                 statement is counted, one call a reading (each after a first
//                                 reading of the run that is not measured).
//   ReportReading/<names>/<rows>  the whole first reading as the user waits for it: the report
//                                 prepared and every row read into memory (its preview's reading).
//
// bench/README.md ("The file held by a short report") holds the figures and the commands.
#include "BenchTable.h"

#include "core/Error.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "reports/ChartOfAccountsReport.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

// Names as users write them, or of 1,000 characters.
enum Names { Usual, Long };
const char* namesText(Names names) { return names == Usual ? "Usual" : "Long"; }

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The companies made, closed before the application object goes.
std::map<Names, std::shared_ptr<db::Connection>>& companies()
{
    static std::map<Names, std::shared_ptr<db::Connection>> made;
    return made;
}

// A company of reports::FewRows accounts: the template's, and accounts under its heads.
std::shared_ptr<db::Connection> company(Names names)
{
    std::shared_ptr<db::Connection>& c = companies()[names];
    if (c) return c;
    const QString password = core::Settings().CompanyDbPassword;
    const QString path = QDir(folder().path()).filePath(QStringLiteral("%1.kpr").arg(QLatin1String(namesText(names))));
    db::Schema::createCompany(*db::Connection::openRaw(path), password);
    c = db::Connection::open(path, password);
    const int have = c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChartOfAccount")).toInt();
    c->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count), "
                       "head(k, code) AS (SELECT ROW_NUMBER() OVER (ORDER BY tCustcode) - 1, tCustcode FROM tblChartOfAccount "
                       "  WHERE nLevel = 0) "
                       "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nOpnBal, tStatus, tActive, nLevel) "
                       "SELECT head.code || printf('-%05d', n.i), 'ACCOUNT ' || printf('%05d', n.i), h.tType, head.code, "
                       "  (n.i % 97) * 10.25, h.tStatus, CASE WHEN n.i % 10 = 0 THEN 1 ELSE 0 END, 1 "
                       "FROM n JOIN head ON head.k = n.i % (SELECT COUNT(*) FROM head) "
                       "JOIN tblChartOfAccount AS h ON h.tCustcode = head.code"),
        {{QStringLiteral(":count"), int(reports::FewRows) - have}});
    if (names == Long)
        c->exec(QStringLiteral("UPDATE tblChartOfAccount SET tName = substr(tName || ' ' || "
                               "replace(hex(zeroblob(250)), '00', 'LONG NAME '), 1, 1000)"));
    return c;
}

// The account that makes a report of one row more than FewRows, while it lasts.
class OneMore {
public:
    OneMore(db::Connection& c, bool add) : c_(add ? &c : nullptr)
    {
        if (c_)
            c_->exec(QStringLiteral("INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) "
                                    "SELECT '001-99999', substr(tName, 1, length(tName) - 1) || 'X', 'ASSETS', '001', 1 "
                                    "FROM tblChartOfAccount WHERE tCustcode = '001'"));
    }
    ~OneMore()
    {
        if (c_) c_->exec(QStringLiteral("DELETE FROM tblChartOfAccount WHERE tCustcode = '001-99999'"));
    }
    OneMore(const OneMore&) = delete;
    OneMore& operator=(const OneMore&) = delete;

private:
    db::Connection* c_;
};

// The chart report as its window launches it for every account, read into memory whole.
void readReport(const std::shared_ptr<db::Connection>& c)
{
    static const auto def = reports::ReportDefinition::load(QStringLiteral(":/reports/01rptCOA.rpt"));
    const reports::coa::LaunchTexts texts = reports::coa::launchTexts(reports::coa::Choice::All, true);
    reports::ReportContext ctx;
    ctx.title = reports::coa::Title;
    ctx.company = QStringLiteral("Bench Company");
    ctx.user = QStringLiteral("QWTELS");
    ctx.today = QDate(2026, 12, 31);
    const auto report = reports::prepareReport(c, def, texts.formulas, texts.selection, ctx);
    const auto rows = report->rows().open();
    rows->readAll();
    if (rows->size() != reports::FewRows && rows->size() != reports::FewRows + 1)
        throw core::Error(QStringLiteral("the report read %1 rows").arg(rows->size()));
}

// The statement of the report reader that reads the report's rows from the company file: the
// report's own statement (ordered; not the count of its rows nor the probe of its first row), or
// the copy of its rows into the temporary storage. Each is timed (and in instruction mode counted)
// from its first step until it is done: the file is held meanwhile.
bool readsTheRows(const QString& sql)
{
    if (sql.startsWith(QLatin1String("INSERT INTO temp."))) return true;
    return sql.startsWith(QLatin1String("SELECT ")) && sql.contains(QLatin1String(" ORDER BY ")) &&
           !sql.contains(QLatin1String(" FROM temp."));
}

class Holds {
public:
    explicit Holds(db::Connection& reader) : handle_(reader.sqlite())
    {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &Holds::traced, this);
    }
    ~Holds() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    Holds(const Holds&) = delete;
    Holds& operator=(const Holds&) = delete;

    const std::vector<double>& timesMs() const { return times_; }

private:
    static int traced(unsigned what, void* self, void* statement, void*)
    {
        auto* h = static_cast<Holds*>(self);
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        if (what == SQLITE_TRACE_STMT && !h->held_) {
            if (!readsTheRows(QString::fromUtf8(sqlite3_sql(stmt)))) return 0;
            h->held_ = stmt;
            h->timer_.start();
            bench::countStretch(true);
        } else if (what == SQLITE_TRACE_PROFILE && stmt == h->held_) {
            bench::countStretch(false);
            h->times_.push_back(double(h->timer_.nsecsElapsed()) / 1e6);
            h->held_ = nullptr;
        }
        return 0;
    }

    sqlite3* handle_;
    sqlite3_stmt* held_ = nullptr;
    QElapsedTimer timer_;
    std::vector<double> times_;
};

void ReportHold(benchmark::State& state, Names names, bool oneMore)
{
    const auto c = company(names);
    const OneMore more(*c, oneMore);
    // Once before, so that every reading measured finds its statements prepared.
    readReport(c);
    Holds holds(c->reportReader());
    for (auto _ : state) readReport(c);
    if (holds.timesMs().size() != size_t(state.iterations())) state.SkipWithError("not one hold a reading");
    bench::setTimes(state, holds.timesMs());
}

void ReportReading(benchmark::State& state, Names names, bool oneMore)
{
    const auto c = company(names);
    const OneMore more(*c, oneMore);
    bench::timeIterations(state, [&] { readReport(c); });
}

// The rows by the names the commands in bench/README.md filter on ("ReportHold/Long/4096"): each
// kind for usual and long names, 4,096 rows (read straight) and 4,097 (copied).
void registerRows()
{
    for (const auto& [kind, run] : {std::pair{"ReportHold", &ReportHold}, std::pair{"ReportReading", &ReportReading}})
        for (const Names names : {Usual, Long})
            for (const bool oneMore : {false, true})
                benchmark::RegisterBenchmark((std::string(kind) + '/' + namesText(names) + (oneMore ? "/4097" : "/4096")).c_str(),
                                             run, names, oneMore)
                    ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerRows();
    benchmark::Initialize(&argc, argv);
    if (!folder().isValid()) {
        std::fprintf(stderr, "No temporary folder for the companies\n");
        return 1;
    }
    bench::TableReporter table;
    int result = 0;
    try {
        benchmark::RunSpecifiedBenchmarks(&table);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        result = 1;
    }
    companies().clear();
    benchmark::Shutdown();
    return result;
}
