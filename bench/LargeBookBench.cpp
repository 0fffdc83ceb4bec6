// What the program runs against an open company, timed on a large book (about 2,000 accounts,
// a million journal rows, a few thousand memos): the menu's precondition checks, the account
// windows' lists and delete checks, the company label and the chart-of-accounts report fetch.
// Each of these runs while the user waits for a window, so each should stay well under 10 ms.
#include "LargeBook.h"

#include "accounts/AccountBalances.h"
#include "accounts/AccountKinds.h"
#include "accounts/ChartOfAccounts.h"
#include "core/Settings.h"
#include "db/CompanyInfo.h"
#include "core/DateText.h"
#include "db/Connection.h"
#include "db/DocumentNumber.h"
#include "db/Transaction.h"
#include "reports/ChartOfAccountsReport.h"
#include "reports/Definition.h"
#include "reports/ReportEngine.h"
#include "shell/CompanyOpener.h"
#include "shell/CompanySettings.h"
#include "shell/Login.h"
#include "shell/MenuChecks.h"
#include "vouchers/VoucherStore.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

using namespace bench::LargeBookCodes;

std::shared_ptr<db::Connection>& book()
{
    static std::shared_ptr<db::Connection> c;
    return c;
}

QString code(const char* text) { return QString::fromLatin1(text); }

void OpenCompany(benchmark::State& state)
{
    const QString path = book()->path();
    const QString password = core::Settings().CompanyDbPassword;
    for (auto _ : state) benchmark::DoNotOptimize(db::Connection::open(path, password));
}
BENCHMARK(OpenCompany)->Unit(benchmark::kMillisecond);

void ReadCompanyName(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(db::ReadCompanyName(*book()));
}
BENCHMARK(ReadCompanyName)->Unit(benchmark::kMicrosecond);

// The checks and reads of opening and logging in: first-run test, user look-up, company row.
void IsFirstRun(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(shell::CompanyOpener::isFirstRun(*book(), QStringLiteral("QWTELS")));
}
BENCHMARK(IsFirstRun)->Unit(benchmark::kMicrosecond);

void FindUser(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(shell::findUser(*book(), QStringLiteral("qwtels")));
}
BENCHMARK(FindUser)->Unit(benchmark::kMicrosecond);

void LoadCompanySettings(benchmark::State& state)
{
    shell::CompanySettings settings(*book());
    for (auto _ : state) benchmark::DoNotOptimize(settings.load());
}
BENCHMARK(LoadCompanySettings)->Unit(benchmark::kMicrosecond);

// Every menu item with checks: all of them find their rows in this book, so every check runs.
void MenuCheck(benchmark::State& state, const QString& item)
{
    const shell::MenuChecks checks(*book());
    for (auto _ : state) {
        const auto refusal = checks.firstMissing(item);
        benchmark::DoNotOptimize(refusal);
    }
}

// --- account windows ------------------------------------------------------------------------------

void DeleteCheckBusyAccount(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) {
        const auto r = chart.checkAccountDelete(code(BusyAccount), code(BusyHead), {});
        if (r != accounts::ChartOfAccounts::AccountDelete::InUse) state.SkipWithError("the busy account is not in use");
    }
}
BENCHMARK(DeleteCheckBusyAccount)->Unit(benchmark::kMicrosecond);

void DeleteCheckUnusedAccount(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) {
        const auto r = chart.checkAccountDelete(code(UnusedAccount), QStringLiteral("001"), {});
        if (r != accounts::ChartOfAccounts::AccountDelete::Deleted) state.SkipWithError("the unused account is in use");
    }
}
BENCHMARK(DeleteCheckUnusedAccount)->Unit(benchmark::kMicrosecond);

void DeleteCheckCustomerWithMemos(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    accounts::DeleteChecks checks;
    checks.memoParty = true;
    for (auto _ : state) {
        const auto r = chart.checkAccountDelete(code(BusyCustomer), QStringLiteral("C"), checks);
        if (r != accounts::ChartOfAccounts::AccountDelete::InUse) state.SkipWithError("the busy customer is not in use");
    }
}
BENCHMARK(DeleteCheckCustomerWithMemos)->Unit(benchmark::kMicrosecond);

void DeleteCheckUnusedCustomer(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    accounts::DeleteChecks checks;
    checks.memoParty = true;
    for (auto _ : state) {
        const auto r = chart.checkAccountDelete(QStringLiteral("C0010"), QStringLiteral("C"), checks);
        if (r != accounts::ChartOfAccounts::AccountDelete::Deleted) state.SkipWithError("the unused customer is in use");
    }
}
BENCHMARK(DeleteCheckUnusedCustomer)->Unit(benchmark::kMicrosecond);

void AccountsOfHead(benchmark::State& state, const QString& head, accounts::SortOrder order)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) {
        const auto rows = chart.accountsOf(head, order);
        if (rows.isEmpty()) state.SkipWithError("no accounts");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK_CAPTURE(AccountsOfHead, CashByCode, code(BusyHead), accounts::SortOrder::CodeAsc)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AccountsOfHead, CustomersByName, QStringLiteral("C"), accounts::SortOrder::NameAsc)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AccountsOfHead, CustomersByCodeDesc, QStringLiteral("C"), accounts::SortOrder::CodeDesc)->Unit(benchmark::kMicrosecond);

// The head list of each account window (general and party windows, no caller context).
void HeadList(benchmark::State& state, const QString& window)
{
    const accounts::HeadFilter filter = accounts::headFilter(accounts::accountWindowKind(window), QString());
    const QString sql = accounts::headListSql(filter);
    for (auto _ : state) {
        db::Query q = book()->query(sql, filter.binds);
        int n = 0;
        while (q.next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

void ActiveHeads(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) benchmark::DoNotOptimize(chart.activeHeads(accounts::SortOrder::NameAsc));
}
BENCHMARK(ActiveHeads)->Unit(benchmark::kMicrosecond);

void FindAccount(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) benchmark::DoNotOptimize(chart.find(code(BusyAccount)));
}
BENCHMARK(FindAccount)->Unit(benchmark::kMicrosecond);

void NextAccountCode(benchmark::State& state, const QString& head, accounts::CodeShape shape)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) benchmark::DoNotOptimize(chart.nextAccountCode(head, shape));
}
BENCHMARK_CAPTURE(NextAccountCode, General, code(BusyHead), accounts::CodeShape::General)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NextAccountCode, Party, QStringLiteral("C"), accounts::CodeShape::Party)->Unit(benchmark::kMicrosecond);

void NextHeadCode(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) benchmark::DoNotOptimize(chart.nextHeadCode());
}
BENCHMARK(NextHeadCode)->Unit(benchmark::kMicrosecond);

void HeadHasAccounts(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    for (auto _ : state) benchmark::DoNotOptimize(chart.headHasAccounts(code(BusyHead)));
}
BENCHMARK(HeadHasAccounts)->Unit(benchmark::kMicrosecond);

// --- chart-of-accounts report ---------------------------------------------------------------------

// Prepares the report as its window launches it and reads every row, without drawing.
void ChartReportFetch(benchmark::State& state, reports::coa::Choice choice)
{
    const auto def = reports::ReportDefinition::load(QStringLiteral(":/reports/01rptCOA.rpt"));
    const reports::coa::LaunchTexts texts = reports::coa::launchTexts(choice, true);
    reports::ReportContext ctx;
    ctx.title = reports::coa::Title;
    ctx.company = db::ReadCompanyName(*book());
    ctx.user = QStringLiteral("QWTELS");
    ctx.today = QDate(2026, 12, 31);
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto report = reports::prepareReport(book(), def, texts.formulas, texts.selection, ctx);
        std::int64_t n = 0;
        report->rows().forEach([&n](const QVariantList& row) {
            benchmark::DoNotOptimize(row);
            ++n;
        });
        rows = n;
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(ChartReportFetch, All, reports::coa::Choice::All)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChartReportFetch, Active, reports::coa::Choice::Active)->Unit(benchmark::kMillisecond);

// --- voucher windows ------------------------------------------------------------------------------
// A day with 900 receipts (outside the generated years, removed again at the end), the busiest
// generated day's receipts, and the pick of the busy customer and the busy cash account. Each
// case runs beside the bare SQL of the same work.

constexpr const char* FullDay = "270115";  // 900 receipts, R270115001 .. R270115900
constexpr const char* BusyDay = "260615";  // open vouchers, about 150 receipts

void addFullDay()
{
    db::DbTransaction t(*book(), db::DbTransaction::Mode::Immediate);
    book()->exec(QStringLiteral("DELETE FROM JournalMisc WHERE TrnDate = :d"), {{QStringLiteral(":d"), code(FullDay)}});
    book()->exec(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 900) "
                     "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Amount, cRefNo, \"User\") "
                     "SELECT :d, :party, :cash, '00001', 'R' || :d || substr('00' || i, -3), i, 'R', 'CLERK' FROM n"),
                 {{QStringLiteral(":d"), code(FullDay)}, {QStringLiteral(":party"), code(BusyCustomer)},
                  {QStringLiteral(":cash"), code(BusyAccount)}});
    t.commit();
}

void removeFullDay()
{
    book()->exec(QStringLiteral("DELETE FROM JournalMisc WHERE TrnDate = :d"), {{QStringLiteral(":d"), code(FullDay)}});
}

const vouchers::VoucherKind& receipts() { return *vouchers::kindByClass(QStringLiteral("D01frmRecVouR")); }

// Per-iteration times: the p95 in milliseconds as a counter.
void reportP95(benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p95_ms"] = ms[static_cast<std::size_t>(0.95 * static_cast<double>(ms.size() - 1))];
}

// Stores receipts on the full day (serials 901 ..), each one write transaction with its commit.
void VoucherStoreOne(benchmark::State& state)
{
    vouchers::VoucherStore store(*book(), QStringLiteral("CLERK"), false);
    vouchers::VoucherEntry e;
    e.date = core::DateText::fromStored(code(FullDay));
    e.debitCode = code(BusyAccount);
    e.creditCode = code(BusyCustomer);
    e.projectCode = QStringLiteral("00001");
    e.amountText = QStringLiteral("125.50");
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(store.store(receipts(), e));
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    reportP95(state, ms);
    book()->exec(QStringLiteral("DELETE FROM JournalMisc WHERE VoucherNo > :n AND TrnDate = :d"),
                 {{QStringLiteral(":n"), QStringLiteral("R") + code(FullDay) + QStringLiteral("900")}, {QStringLiteral(":d"), code(FullDay)}});
}
BENCHMARK(VoucherStoreOne)->Iterations(90)->Unit(benchmark::kMillisecond);

void VoucherStoreOneBareSql(benchmark::State& state)
{
    QSqlQuery top(book()->handle());
    top.prepare(QStringLiteral("SELECT MAX(VoucherNo) FROM JournalMisc WHERE VoucherNo BETWEEN :lo AND :hi"));
    QSqlQuery insert(book()->handle());
    insert.prepare(QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Amount, cRefNo, \"User\") "
                                  "VALUES (:d, :party, :cash, '00001', :no, 125.5, 'R', 'CLERK')"));
    QSqlQuery begin(book()->handle()), commit(book()->handle());
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        top.bindValue(QStringLiteral(":lo"), QStringLiteral("R") + code(FullDay) + QStringLiteral("000"));
        top.bindValue(QStringLiteral(":hi"), QStringLiteral("R") + code(FullDay) + QStringLiteral("999"));
        top.exec();
        top.next();
        const int serial = top.value(0).toString().right(3).toInt() + 1;
        top.finish();
        insert.bindValue(QStringLiteral(":d"), code(FullDay));
        insert.bindValue(QStringLiteral(":party"), code(BusyCustomer));
        insert.bindValue(QStringLiteral(":cash"), code(BusyAccount));
        insert.bindValue(QStringLiteral(":no"), QStringLiteral("R") + code(FullDay) + QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0')));
        if (!insert.exec()) state.SkipWithError("insert failed");
        commit.exec(QStringLiteral("COMMIT"));
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    reportP95(state, ms);
    book()->exec(QStringLiteral("DELETE FROM JournalMisc WHERE VoucherNo > :n AND TrnDate = :d"),
                 {{QStringLiteral(":n"), QStringLiteral("R") + code(FullDay) + QStringLiteral("900")}, {QStringLiteral(":d"), code(FullDay)}});
}
BENCHMARK(VoucherStoreOneBareSql)->Iterations(90)->Unit(benchmark::kMillisecond);

// Both balances of a pick: the busy customer (party rule) and the busy cash account (cash rule).
void VoucherPickBalances(benchmark::State& state)
{
    const accounts::AccountBalances balances(*book());
    for (auto _ : state) {
        benchmark::DoNotOptimize(balances.partyBalance(code(BusyCustomer)));
        benchmark::DoNotOptimize(balances.cashBankBalance(code(BusyAccount)));
    }
}
BENCHMARK(VoucherPickBalances)->Unit(benchmark::kMicrosecond);

// The bare sums: one statement per side, journal and memo headers, on the same indexes.
void VoucherPickBalancesBareSql(benchmark::State& state)
{
    QSqlQuery party(book()->handle()), cash(book()->handle());
    party.prepare(QStringLiteral(
        "SELECT (SELECT nOpnBal FROM tblChartOfAccount WHERE tCustcode = :c), "
        "(SELECT SUM(nAtp) FROM \"5Purchasemst\" WHERE tCustcode = :c), (SELECT SUM(nPaidAmount) FROM \"5Purchasemst\" WHERE tCustcode = :c), "
        "(SELECT SUM(nAtp) FROM \"8Salemst\" WHERE tCustcode = :c), (SELECT SUM(nPaidAmount) FROM \"8Salemst\" WHERE tCustcode = :c), "
        "(SELECT SUM(nAtp) FROM \"5tblPurRetMST\" WHERE tCustcode = :c), (SELECT SUM(nAtp) FROM \"8SaleRetMST\" WHERE tCustcode = :c), "
        "(SELECT SUM(Amount) FROM JournalMisc WHERE TrnAccount = :c AND nBankPost = 0), "
        "(SELECT SUM(Amount) FROM JournalMisc WHERE CtrlAccount = :c AND nBankPost = 0)"));
    cash.prepare(QStringLiteral(
        "SELECT (SELECT nOpnBal FROM tblChartOfAccount WHERE tCustcode = :c), "
        "(SELECT SUM(nPaidAmount) FROM \"5Purchasemst\" WHERE tAccCode = :c), (SELECT SUM(nPaidAmount) FROM \"8Salemst\" WHERE tAccCode = :c), "
        "(SELECT SUM(Amount) FROM JournalMisc WHERE TrnAccount = :c AND nBankPost = 0), "
        "(SELECT SUM(Amount) FROM JournalMisc WHERE CtrlAccount = :c AND nBankPost = 0)"));
    for (auto _ : state) {
        party.bindValue(QStringLiteral(":c"), code(BusyCustomer));
        party.exec();
        party.next();
        benchmark::DoNotOptimize(party.value(8));
        party.finish();
        cash.bindValue(QStringLiteral(":c"), code(BusyAccount));
        cash.exec();
        cash.next();
        benchmark::DoNotOptimize(cash.value(4));
        cash.finish();
    }
}
BENCHMARK(VoucherPickBalancesBareSql)->Unit(benchmark::kMicrosecond);

// The list and the day total of the busiest day's receipts, for the privileged user.
void VoucherDayListAndTotal(benchmark::State& state)
{
    const vouchers::VoucherStore store(*book(), QStringLiteral("QWTELS"), true);
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto list = store.dayList(receipts(), code(BusyDay));
        rows = list.size();
        benchmark::DoNotOptimize(store.dayTotal(receipts(), code(BusyDay)));
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(VoucherDayListAndTotal)->Unit(benchmark::kMicrosecond);

void VoucherDayListAndTotalBareSql(benchmark::State& state)
{
    QSqlQuery list(book()->handle()), total(book()->handle());
    list.prepare(QStringLiteral(
        "SELECT j.VoucherNo, j.TrnAccount, j.CtrlAccount, j.Amount, j.ChequeNo, j.Payee, j.TrnDesc, j.tProID, c.tName, d.tName, p.tProName "
        "FROM JournalMisc j LEFT JOIN tblChartOfAccount c ON c.tCustcode = j.TrnAccount "
        "LEFT JOIN tblChartOfAccount d ON d.tCustcode = j.CtrlAccount LEFT JOIN tblProDes p ON p.tProID = j.tProID "
        "WHERE j.VoucherNo BETWEEN :lo AND :hi AND j.PostFlag = 0 ORDER BY j.VoucherNo"));
    total.prepare(QStringLiteral("SELECT SUM(Amount) FROM JournalMisc WHERE VoucherNo BETWEEN :lo AND :hi"));
    const QString lo = QStringLiteral("R") + code(BusyDay) + QStringLiteral("000");
    const QString hi = QStringLiteral("R") + code(BusyDay) + QStringLiteral("999");
    for (auto _ : state) {
        list.bindValue(QStringLiteral(":lo"), lo);
        list.bindValue(QStringLiteral(":hi"), hi);
        list.exec();
        int n = 0;
        while (list.next()) {
            for (int c = 0; c < 11; ++c) benchmark::DoNotOptimize(list.value(c));
            ++n;
        }
        total.bindValue(QStringLiteral(":lo"), lo);
        total.bindValue(QStringLiteral(":hi"), hi);
        total.exec();
        total.next();
        benchmark::DoNotOptimize(total.value(0));
        total.finish();
    }
}
BENCHMARK(VoucherDayListAndTotalBareSql)->Unit(benchmark::kMicrosecond);

// The next number on the day with 900 receipts, inside the store's write transaction.
void VoucherNextNumber(benchmark::State& state)
{
    db::DbTransaction t(*book(), db::DbTransaction::Mode::Immediate);
    for (auto _ : state) {
        const QString no = db::DocumentNumber::next(*book(), db::series::Voucher, QStringLiteral("R"), code(FullDay));
        if (no != QStringLiteral("R") + code(FullDay) + QStringLiteral("901")) state.SkipWithError("the full day is not set up");
    }
}
BENCHMARK(VoucherNextNumber)->Unit(benchmark::kMicrosecond);

void VoucherNextNumberBareSql(benchmark::State& state)
{
    db::DbTransaction t(*book(), db::DbTransaction::Mode::Immediate);
    // Prepared for each look-up, as a store runs it once.
    for (auto _ : state) {
        QSqlQuery top(book()->handle());
        top.prepare(QStringLiteral("SELECT MAX(VoucherNo) FROM JournalMisc WHERE VoucherNo BETWEEN :lo AND :hi"));
        top.bindValue(QStringLiteral(":lo"), QStringLiteral("R") + code(FullDay) + QStringLiteral("000"));
        top.bindValue(QStringLiteral(":hi"), QStringLiteral("R") + code(FullDay) + QStringLiteral("999"));
        top.exec();
        top.next();
        benchmark::DoNotOptimize(top.value(0));
        top.finish();
    }
}
BENCHMARK(VoucherNextNumberBareSql)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QElapsedTimer made;
    made.start();
    try {
        const QString path = bench::largeBookPath();
        std::fprintf(stderr, "Large book: %s (ready in %lld ms)\n", qPrintable(path), static_cast<long long>(made.elapsed()));
        book() = db::Connection::open(path, core::Settings().CompanyDbPassword);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not make the large book: %s\n", e.what());
        return 1;
    }

    for (const shell::MenuChecks::ItemChecks& item : shell::MenuChecks::all()) {
        benchmark::RegisterBenchmark(("MenuCheck/" + item.item.toStdString()).c_str(), MenuCheck, item.item)
            ->Unit(benchmark::kMicrosecond);
    }

    QList<const accounts::AccountWindowKind*> kinds{&accounts::generalAccountWindow()};
    for (const accounts::AccountWindowKind& kind : accounts::partyWindows()) kinds << &kind;
    for (const accounts::AccountWindowKind* kind : kinds) {
        benchmark::RegisterBenchmark(("HeadList/" + kind->windowName.toStdString()).c_str(), HeadList, kind->windowName)
            ->Unit(benchmark::kMicrosecond);
    }

    addFullDay();
    benchmark::RunSpecifiedBenchmarks();
    removeFullDay();
    benchmark::Shutdown();
    book().reset();
    return 0;
}
