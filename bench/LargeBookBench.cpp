// What users wait on, timed on the generated book (bench/LargeBook): each operation as the
// program does it, beside the bare indexed SQL of the same work measured in the same run, and
// the program's peak memory with the book open and each entry window shown. The table at the end
// (bench/BenchTable.h) is the one to read; bench/README.md holds the figures of a full run.
//
//   scripts/bench [--size=small|full] [Google Benchmark options]
//
// The benchmarks run on a working copy of the cached book, so stores never change the cache.
#include "BenchTable.h"
#include "LargeBook.h"

#include "accounts/AccountBalances.h"
#include "accounts/AccountKinds.h"
#include "accounts/ChartOfAccounts.h"
#include "accounts/Windows.h"
#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "db/CompanyInfo.h"
#include "db/Connection.h"
#include "db/DocumentNumber.h"
#include "db/Transaction.h"
#include "reports/ChartOfAccountsReport.h"
#include "reports/Windows.h"
#include "reports/engine/Definition.h"
#include "reports/engine/ReportEngine.h"
#include "shell/CompanyOpener.h"
#include "shell/CompanySettings.h"
#include "shell/Login.h"
#include "shell/MenuChecks.h"
#include "shell/Startup.h"
#include "trade/ItemLookup.h"
#include "trade/MemoKind.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"
#include "trade/PartyFigures.h"
#include "trade/PurchaseMemoWindow.h"
#include "trade/ReturnKind.h"
#include "trade/ReturnStore.h"
#include "trade/SaleMemoWindow.h"
#include "trade/Windows.h"
#include "ui/WindowFactory.h"
#include "vouchers/VoucherKinds.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/Windows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

using namespace bench::LargeBookCodes;
using bench::timeIterations;

std::shared_ptr<db::Connection>& book()
{
    static std::shared_ptr<db::Connection> c;
    return c;
}

QString code(const char* text) { return QString::fromLatin1(text); }

// What the bare SQL of a read does with the rows it reads.
enum class Rows {
    Dropped,  // each row read and let go: a list the program turns into its own entries as it reads
    Held,     // every row kept as the driver gives it, then each value read back once: the rows of a
              // report, which the program holds in memory for its preview to lay out and draw
};

// The bare SQL of a read: prepared once, then run and read to the last row per iteration.
void bareRead(benchmark::State& state, const QString& sql, const db::Binds& binds = {}, Rows rows = Rows::Dropped)
{
    QSqlQuery q(book()->handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        state.SkipWithError("the bare SQL does not prepare");
        return;
    }
    for (const auto& [name, value] : db::valueSetBinds(sql)) q.bindValue(name, value);
    std::vector<QVariantList> held;
    timeIterations(state, [&] {
        for (const auto& [name, value] : binds) q.bindValue(name, value);
        q.exec();
        const int columns = q.record().count();
        while (q.next()) {
            if (rows == Rows::Dropped) {
                for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
                continue;
            }
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) row.append(q.value(i));
            held.push_back(std::move(row));
        }
        q.finish();
        for (const QVariantList& row : held)
            for (const QVariant& value : row) {
                QVariant copy = value;
                benchmark::DoNotOptimize(copy);
            }
        held.clear();
    });
}

// --- opening the company --------------------------------------------------------------------------

// What Open File does once the user picked the file: open, check and make it the open company.
void OpenCompany(benchmark::State& state)
{
    core::ScriptedMessageService messages;
    core::AppState app(core::Settings(), messages);
    const QString path = book()->path();
    timeIterations(state, [&] { benchmark::DoNotOptimize(shell::CompanyOpener::open(app, path)); });
}
BENCHMARK(OpenCompany)->Unit(benchmark::kMillisecond)->Iterations(20);

// The bare open of the file and the read of its schema version.
void OpenCompanyBareSql(benchmark::State& state)
{
    const QString path = book()->path();
    int serial = 0;
    timeIterations(state, [&] {
        const QString name = QStringLiteral("bare-open-%1").arg(++serial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT \"value\" FROM meta WHERE \"key\" = 'schema_version'"));
            q.next();
            benchmark::DoNotOptimize(q.value(0));
        }
        QSqlDatabase::removeDatabase(name);
    });
}
BENCHMARK(OpenCompanyBareSql)->Unit(benchmark::kMillisecond)->Iterations(20);

// The check of the file's password hash alone, the deliberate cost of opening (a memory-hard
// hash); no twin: it is the part of OpenCompany that its bare SQL leaves out.
void CompanyPasswordCheck(benchmark::State& state)
{
    const QString stored = book()
                               ->scalar(QStringLiteral("SELECT \"value\" FROM meta WHERE \"key\" = :k"),
                                        {{QStringLiteral(":k"), QStringLiteral("db_password_hash")}})
                               .toString();
    const QString password = core::Settings().CompanyDbPassword;
    timeIterations(state, [&] {
        if (!core::PasswordHash::verify(password, stored)) state.SkipWithError("the password check fails");
    });
}
BENCHMARK(CompanyPasswordCheck)->Unit(benchmark::kMillisecond)->Iterations(20);

void ReadCompanyName(benchmark::State& state)
{
    timeIterations(state, [] { benchmark::DoNotOptimize(db::ReadCompanyName(*book())); });
}
BENCHMARK(ReadCompanyName)->Unit(benchmark::kMicrosecond);

// The checks and reads of opening and logging in: first-run test, user look-up, company row.
void IsFirstRun(benchmark::State& state)
{
    timeIterations(state, [] { benchmark::DoNotOptimize(shell::CompanyOpener::isFirstRun(*book(), QStringLiteral("QWTELS"))); });
}
BENCHMARK(IsFirstRun)->Unit(benchmark::kMicrosecond);

void FindUser(benchmark::State& state)
{
    timeIterations(state, [] { benchmark::DoNotOptimize(shell::findUser(*book(), QStringLiteral("qwtels"))); });
}
BENCHMARK(FindUser)->Unit(benchmark::kMicrosecond);

void LoadCompanySettings(benchmark::State& state)
{
    shell::CompanySettings settings(*book());
    timeIterations(state, [&] { benchmark::DoNotOptimize(settings.load()); });
}
BENCHMARK(LoadCompanySettings)->Unit(benchmark::kMicrosecond);

// Every menu item with checks: all of them find their rows in this book, so every check runs.
void MenuCheck(benchmark::State& state, const QString& item)
{
    const shell::MenuChecks checks(*book());
    timeIterations(state, [&] {
        const auto refusal = checks.firstMissing(item);
        benchmark::DoNotOptimize(refusal);
    });
}

// --- account windows ------------------------------------------------------------------------------

void DeleteCheck(benchmark::State& state, const char* account, const char* head, bool memoParty,
                 accounts::ChartOfAccounts::AccountDelete expected)
{
    accounts::ChartOfAccounts chart(*book());
    accounts::DeleteChecks checks;
    checks.memoParty = memoParty;
    timeIterations(state, [&] {
        if (chart.checkAccountDelete(code(account), code(head), checks) != expected) state.SkipWithError("unexpected answer");
    });
}
BENCHMARK_CAPTURE(DeleteCheck, BusyAccount, BusyAccount, BusyHead, false, accounts::ChartOfAccounts::AccountDelete::InUse)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeleteCheck, UnusedAccount, UnusedAccount, "001", false, accounts::ChartOfAccounts::AccountDelete::Deleted)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeleteCheck, CustomerWithMemos, BusyCustomer, "C", true, accounts::ChartOfAccounts::AccountDelete::InUse)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DeleteCheck, UnusedCustomer, UnusedCustomer, "C", true, accounts::ChartOfAccounts::AccountDelete::Deleted)
    ->Unit(benchmark::kMicrosecond);

// The account list of a head, as the account windows fill their grid.
void AccountsOfHead(benchmark::State& state, const QString& head, accounts::SortOrder order)
{
    accounts::ChartOfAccounts chart(*book());
    timeIterations(state, [&] {
        const auto rows = chart.accountsOf(head, order);
        if (rows.isEmpty()) state.SkipWithError("no accounts");
        benchmark::DoNotOptimize(rows);
    });
}
BENCHMARK_CAPTURE(AccountsOfHead, Cash, code(BusyHead), accounts::SortOrder::CodeAsc)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AccountsOfHead, CustomersByName, QStringLiteral("C"), accounts::SortOrder::NameAsc)
    ->Unit(benchmark::kMicrosecond);

void AccountsOfHeadBareSql(benchmark::State& state, const QString& head, const char* order)
{
    bareRead(state,
             QStringLiteral(
                 "SELECT tCustcode, tName, tActive FROM tblChartOfAccount WHERE nParCode = :head AND nLevel = 1 ORDER BY %1")
                 .arg(QLatin1String(order)),
             {{QStringLiteral(":head"), head}});
}
BENCHMARK_CAPTURE(AccountsOfHeadBareSql, Cash, code(BusyHead), "tCustcode")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AccountsOfHeadBareSql, CustomersByName, QStringLiteral("C"), "tName")->Unit(benchmark::kMicrosecond);

// The head list of each account window (general and party windows, no caller context).
void HeadList(benchmark::State& state, const QString& window)
{
    const accounts::HeadFilter filter = accounts::headFilter(accounts::accountWindowKind(window), QString());
    const QString sql = accounts::headListSql(filter);
    timeIterations(state, [&] {
        db::Query q = book()->query(sql, filter.binds);
        int n = 0;
        while (q.next()) ++n;
        benchmark::DoNotOptimize(n);
    });
}

void ActiveHeads(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    timeIterations(state, [&] { benchmark::DoNotOptimize(chart.activeHeads(accounts::SortOrder::NameAsc)); });
}
BENCHMARK(ActiveHeads)->Unit(benchmark::kMicrosecond);

void FindAccount(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    timeIterations(state, [&] { benchmark::DoNotOptimize(chart.find(code(BusyAccount))); });
}
BENCHMARK(FindAccount)->Unit(benchmark::kMicrosecond);

void NextAccountCode(benchmark::State& state, const QString& head, accounts::CodeShape shape)
{
    accounts::ChartOfAccounts chart(*book());
    timeIterations(state, [&] { benchmark::DoNotOptimize(chart.nextAccountCode(head, shape)); });
}
BENCHMARK_CAPTURE(NextAccountCode, General, code(BusyHead), accounts::CodeShape::General)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NextAccountCode, Party, QStringLiteral("C"), accounts::CodeShape::Party)->Unit(benchmark::kMicrosecond);

void NextHeadCode(benchmark::State& state)
{
    accounts::ChartOfAccounts chart(*book());
    timeIterations(state, [&] { benchmark::DoNotOptimize(chart.nextHeadCode()); });
}
BENCHMARK(NextHeadCode)->Unit(benchmark::kMicrosecond);

// --- chart-of-accounts report ---------------------------------------------------------------------

// Prepares the report as its window launches it and reads every row, without drawing.
void ChartReport(benchmark::State& state, reports::coa::Choice choice)
{
    const auto def = reports::ReportDefinition::load(QStringLiteral(":/reports/01rptCOA.rpt"));
    const reports::coa::LaunchTexts texts = reports::coa::launchTexts(choice, true);
    reports::ReportContext ctx;
    ctx.title = reports::coa::Title;
    ctx.company = db::ReadCompanyName(*book());
    ctx.user = QStringLiteral("QWTELS");
    ctx.today = lastDate();
    std::int64_t rows = 0;
    timeIterations(state, [&] {
        const auto report = reports::prepareReport(book(), def, texts.formulas, texts.selection, ctx);
        std::int64_t n = 0;
        report->rows().forEach([&n](const QVariantList& row) {
            benchmark::DoNotOptimize(row);
            ++n;
        });
        rows = n;
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(ChartReport, All, reports::coa::Choice::All)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChartReport, Active, reports::coa::Choice::Active)->Unit(benchmark::kMillisecond);

// The chart with each account's head name, in the report's order. The program holds the rows in
// memory (its preview lays them out and draws from there) and ChartReport reads each back: the
// twin holds the rows it reads and reads each value back once too.
QString chartReportSql(const char* where)
{
    return QStringLiteral("SELECT s.tCustcode, s.tName, s.tType, s.tStatus, s.tActive, s.nLevel, s.nParCode, s.nOpnBal, h.tName "
                          "FROM tblChartOfAccount AS s LEFT JOIN tblChartOfAccount AS h ON h.tCustcode = s.nParCode %1 "
                          "ORDER BY s.nParCode, s.nLevel, s.tCustcode")
        .arg(QLatin1String(where));
}

void ChartReportBareSql(benchmark::State& state, const char* where) { bareRead(state, chartReportSql(where), {}, Rows::Held); }
BENCHMARK_CAPTURE(ChartReportBareSql, All, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChartReportBareSql, Active, "WHERE s.tActive = 0")->Unit(benchmark::kMillisecond);

// The same statement with each row let go as it is read: what holding the rows adds is the
// difference (no twin: a read that does less than the program).
void ChartReportRead(benchmark::State& state, const char* where) { bareRead(state, chartReportSql(where)); }
BENCHMARK_CAPTURE(ChartReportRead, All, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChartReportRead, Active, "WHERE s.tActive = 0")->Unit(benchmark::kMillisecond);

// --- voucher windows ------------------------------------------------------------------------------
// The busy day holds 900 receipts: its list and total, the next number on it and stores of
// further receipts on it; the pick of the busy customer and the busy cash account.

const vouchers::VoucherKind& receipts() { return *vouchers::kindByClass(QStringLiteral("D01frmRecVouR")); }

QString busyDayNumber(const char* serial) { return QStringLiteral("R") + code(BusyDay) + QString::fromLatin1(serial); }

// Back to the day's 900 receipts after the stores.
void removeStoredReceipts()
{
    book()->exec(QStringLiteral("DELETE FROM JournalMisc WHERE VoucherNo BETWEEN :lo AND :hi"),
                 {{QStringLiteral(":lo"), busyDayNumber("901")}, {QStringLiteral(":hi"), busyDayNumber("999")}});
}

// Stores receipts on the busy day (serials 901 ..), each one write transaction with its commit.
void StoreVoucher(benchmark::State& state)
{
    vouchers::VoucherStore store(*book(), QStringLiteral("CLERK"), false);
    vouchers::VoucherEntry e;
    e.date = busyDate();
    e.debitCode = code(BusyAccount);
    e.creditCode = code(BusyCustomer);
    e.projectCode = code(Project);
    e.amountText = QStringLiteral("125.50");
    timeIterations(state, [&] { benchmark::DoNotOptimize(store.store(receipts(), e)); });
    removeStoredReceipts();
}
BENCHMARK(StoreVoucher)->Iterations(90)->Unit(benchmark::kMillisecond);

// The same work by hand: the two accounts and the project checked, the day total read before
// and after the write and each balance the receipt changes read once for the amount limit (the
// limit's own statement, after the write, as the store reads a journal row's accounts), number,
// row, commit.
void StoreVoucherBareSql(benchmark::State& state)
{
    QSqlQuery top(book()->handle());
    top.prepare(db::DocumentNumber::lookupSql(db::series::Voucher));
    QSqlQuery account(book()->handle()), project(book()->handle()), dayTotal(book()->handle()), balance(book()->handle());
    account.prepare(QStringLiteral("SELECT 1 FROM tblChartOfAccount WHERE tCustcode = :code"));
    project.prepare(QStringLiteral("SELECT 1 FROM tblProDes WHERE tProID = :code"));
    dayTotal.prepare(vouchers::VoucherStore::dayTotalSql());
    balance.prepare(accounts::BalanceLimit::termsSql());
    const auto read = [&](QSqlQuery& q, const db::Binds& binds) {
        for (const auto& [name, value] : binds) q.bindValue(name, value);
        q.exec();
        if (!q.next()) state.SkipWithError("a receipt check found nothing");
        q.finish();
    };
    const db::Binds day = vouchers::VoucherStore::dayBinds(receipts().letter, code(BusyDay));
    QSqlQuery insert(book()->handle());
    insert.prepare(
        QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Payee, ChequeNo, TrnDesc, "
                       "Amount, PostFlag, vouflag, nBankPost, cRefNo, \"User\") "
                       "VALUES (:d, :party, :cash, '00001', :no, '-', '-', '-', 125.5, 0, 0, 0, 'R', 'CLERK')"));
    QSqlQuery begin(book()->handle()), commit(book()->handle());
    timeIterations(state, [&] {
        begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        read(account, {{QStringLiteral(":code"), code(BusyAccount)}});
        read(account, {{QStringLiteral(":code"), code(BusyCustomer)}});
        read(project, {{QStringLiteral(":code"), code(Project)}});
        read(dayTotal, day);
        top.bindValue(QStringLiteral(":lo"), busyDayNumber("000"));
        top.bindValue(QStringLiteral(":hi"), busyDayNumber("999"));
        top.exec();
        top.next();
        const int serial = top.value(0).toString().right(3).toInt() + 1;
        top.finish();
        insert.bindValue(QStringLiteral(":d"), code(BusyDay));
        insert.bindValue(QStringLiteral(":party"), code(BusyCustomer));
        insert.bindValue(QStringLiteral(":cash"), code(BusyAccount));
        insert.bindValue(QStringLiteral(":no"),
                         QStringLiteral("R") + code(BusyDay) + QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0')));
        if (!insert.exec()) state.SkipWithError("insert failed");
        read(dayTotal, day);
        read(balance, {{QStringLiteral(":code"), code(BusyAccount)}});
        read(balance, {{QStringLiteral(":code"), code(BusyCustomer)}});
        commit.exec(QStringLiteral("COMMIT"));
    });
    removeStoredReceipts();
}
BENCHMARK(StoreVoucherBareSql)->Iterations(90)->Unit(benchmark::kMillisecond);

// Both balances of a pick, as the boxes show them: the busy customer (party rule) and the busy
// cash account (cash rule), each by its kind.
void VoucherPickBalances(benchmark::State& state)
{
    const accounts::AccountBalances balances(*book());
    timeIterations(state, [&] {
        benchmark::DoNotOptimize(balances.shownBalance(code(BusyCustomer)));
        benchmark::DoNotOptimize(balances.shownBalance(code(BusyAccount)));
    });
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
    timeIterations(state, [&] {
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
    });
}
BENCHMARK(VoucherPickBalancesBareSql)->Unit(benchmark::kMicrosecond);

// The list and the day total of the busy day's 900 receipts, for the privileged user.
void VoucherDayListAndTotal(benchmark::State& state)
{
    const vouchers::VoucherStore store(*book(), QStringLiteral("QWTELS"), true);
    std::int64_t rows = 0;
    timeIterations(state, [&] {
        const auto list = store.dayList(receipts(), code(BusyDay));
        rows = list.size();
        benchmark::DoNotOptimize(store.dayTotal(receipts(), code(BusyDay)));
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(VoucherDayListAndTotal)->Unit(benchmark::kMicrosecond);

void VoucherDayListAndTotalBareSql(benchmark::State& state)
{
    // The same work: the names and every stored column of the day's journal rows (the listed
    // values and the rows' versions), every value read.
    QSqlQuery list(book()->handle()), total(book()->handle());
    list.prepare(QStringLiteral(
        "SELECT COALESCE(c.tName, ''), COALESCE(d.tName, ''), COALESCE(p.tProName, ''), j.* "
        "FROM JournalMisc j LEFT JOIN tblChartOfAccount c ON c.tCustcode = j.TrnAccount "
        "LEFT JOIN tblChartOfAccount d ON d.tCustcode = j.CtrlAccount LEFT JOIN tblProDes p ON p.tProID = j.tProID "
        "WHERE j.VoucherNo BETWEEN :lo AND :hi AND j.PostFlag = 0 ORDER BY j.VoucherNo"));
    total.prepare(QStringLiteral("SELECT SUM(Amount) FROM JournalMisc WHERE VoucherNo BETWEEN :lo AND :hi"));
    const QString lo = busyDayNumber("000"), hi = busyDayNumber("999");
    timeIterations(state, [&] {
        list.bindValue(QStringLiteral(":lo"), lo);
        list.bindValue(QStringLiteral(":hi"), hi);
        list.exec();
        const int columns = list.record().count();
        while (list.next())
            for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(list.value(c));
        total.bindValue(QStringLiteral(":lo"), lo);
        total.bindValue(QStringLiteral(":hi"), hi);
        total.exec();
        total.next();
        benchmark::DoNotOptimize(total.value(0));
        total.finish();
    });
}
BENCHMARK(VoucherDayListAndTotalBareSql)->Unit(benchmark::kMicrosecond);

// The next number on the day with 900 receipts, inside the store's write transaction.
void VoucherNextNumber(benchmark::State& state)
{
    db::DbTransaction t(*book(), db::DbTransaction::Mode::Immediate);
    timeIterations(state, [&] {
        if (db::DocumentNumber::next(*book(), db::series::Voucher, QStringLiteral("R"), code(BusyDay)) != busyDayNumber("901"))
            state.SkipWithError("the busy day does not hold 900 receipts");
    });
}
BENCHMARK(VoucherNextNumber)->Unit(benchmark::kMicrosecond);

void VoucherNextNumberBareSql(benchmark::State& state)
{
    db::DbTransaction t(*book(), db::DbTransaction::Mode::Immediate);
    QSqlQuery top(book()->handle());
    top.prepare(db::DocumentNumber::lookupSql(db::series::Voucher));
    timeIterations(state, [&] {
        top.bindValue(QStringLiteral(":lo"), busyDayNumber("000"));
        top.bindValue(QStringLiteral(":hi"), busyDayNumber("999"));
        top.exec();
        top.next();
        benchmark::DoNotOptimize(top.value(0));
        top.finish();
    });
}
BENCHMARK(VoucherNextNumberBareSql)->Unit(benchmark::kMicrosecond);

// --- sale memo window -----------------------------------------------------------------------------
// The busy day holds 900 sale memos. A memo of ten lines is staged (not timed) and stored on it;
// the customer's figures and balance and an item's stock on hand are what a pick shows.

// Ten lines of ten items, the first the busy item, staged by the user of the memo kind's bench
// ("SALES" or "PURCHASES") at the item's selling or purchase price.
void stageTenLines(db::Connection& c, const trade::MemoKind& kind = trade::MemoKind::sale())
{
    const bool sale = &kind == &trade::MemoKind::sale();
    trade::MemoStaging staging(c, kind, sale ? QStringLiteral("SALES") : QStringLiteral("PURCHASES"));
    staging.clear();
    const trade::ItemLookup items(c);
    db::Query q = c.query(QStringLiteral("SELECT tItemCode FROM \"2tblItem\" WHERE tItemCode >= :first AND tOpnStock > 0 "
                                         "ORDER BY tItemCode LIMIT 10"),
                          {{QStringLiteral(":first"), code(BusyItem)}});
    while (q.next()) {
        const auto item = items.item(q.text(QStringLiteral("tItemCode")));
        trade::StagedLine line;
        line.party = code(sale ? BusyCustomer : BusySupplier);
        line.itemCode = item->code;
        line.itemName = item->name;
        line.unit = item->unit;
        line.quantity = core::Money::fromUnits(2);
        line.rate = sale ? item->salePrice : item->purchasePrice;
        line.amount = line.rate * 2;
        line.cost = item->purchasePrice;
        staging.stage(line, QString());
    }
}

QString busyDayMemo(const char* serial) { return QStringLiteral("S") + code(BusyDay) + QString::fromLatin1(serial); }

// Back to the busy day's 900 memos after the stores.
void removeStoredMemos()
{
    for (const char* table : {"\"7tblSale\"", "\"8Salemst\""})
        book()->exec(QStringLiteral("DELETE FROM %1 WHERE tMemo BETWEEN :lo AND :hi").arg(QLatin1String(table)),
                     {{QStringLiteral(":lo"), busyDayMemo("901")}, {QStringLiteral(":hi"), busyDayMemo("999")}});
}

void StoreSaleMemo(benchmark::State& state)
{
    trade::MemoStore store(*book(), trade::MemoKind::sale(), QStringLiteral("SALES"));
    trade::MemoHeader h;
    h.date = busyDate();
    h.party = code(BusyCustomer);
    h.payAccount = code(BusyAccount);
    h.project = code(Project);
    timeIterations(
        state,
        [&] {
            stageTenLines(*book());
            h.bill = trade::MemoStaging(*book(), trade::MemoKind::sale(), QStringLiteral("SALES")).billTotal();
            h.total = h.bill;
            h.received = h.bill;
        },
        [&] { benchmark::DoNotOptimize(store.saveNew(h)); });
    removeStoredMemos();
}
BENCHMARK(StoreSaleMemo)->Iterations(90)->Unit(benchmark::kMillisecond);

// The checks every store makes (the party is one of the kind's, lines are staged), the pay
// account's status read for the header and the amount limit's one read of each balance the
// store changes, as bare SQL; and the party's balance before a new memo, which the memo keeps
// (the party rule's own statement, its columns added up).
struct StoreChecks {
    StoreChecks(const char* staging, int partyType)
        : party(book()->handle()), staged(book()->handle()), payAccount(book()->handle()), balance(book()->handle()),
          partyBalance(book()->handle())
    {
        balance.prepare(accounts::BalanceLimit::termsSql());
        partyBalance.prepare(accounts::AccountBalances::partyBalanceSql());
        party.prepare(QStringLiteral("SELECT 1 FROM tblChartOfAccount WHERE tCustcode = :c AND nLevel = 1 AND (nCustType = :k "
                                     "OR nCustType = 9)"));
        party.bindValue(QStringLiteral(":k"), partyType);
        staged.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE tuser = :u").arg(QLatin1String(staging)));
        payAccount.prepare(QStringLiteral("SELECT tStatus FROM tblChartOfAccount WHERE tCustcode = :c"));
    }
    void partyAndLines(const QString& partyCode, const QString& user)
    {
        read(party, QStringLiteral(":c"), partyCode);
        read(staged, QStringLiteral(":u"), user);
    }
    void payAccountStatus(const QString& account) { read(payAccount, QStringLiteral(":c"), account); }
    void balances(const QStringList& accounts)
    {
        for (const QString& account : accounts) read(balance, QStringLiteral(":code"), account);
    }
    double previousDue(const QString& partyCode)
    {
        for (const auto& [name, value] : accounts::AccountBalances::binds(partyCode)) partyBalance.bindValue(name, value);
        partyBalance.exec();
        if (!partyBalance.next()) throw core::Error(QStringLiteral("the party balance found nothing"));
        double due = 0;
        for (int i = 0; i < partyBalance.record().count(); ++i) due += partyBalance.value(i).toDouble();
        partyBalance.finish();
        return due;
    }
    static void read(QSqlQuery& q, const QString& name, const QString& value)
    {
        q.bindValue(name, value);
        q.exec();
        if (!q.next()) throw core::Error(QStringLiteral("a store check found nothing"));
        q.finish();
    }
    QSqlQuery party, staged, payAccount, balance, partyBalance;
};

// The same work by hand: checks, the party's balance before the memo, the balances read once for
// the amount limit, number, lines from staging, serial marks, the pay account read, header,
// staging emptied.
void StoreSaleMemoBareSql(benchmark::State& state)
{
    StoreChecks checks("\"6tblSaleTemp\"", 7);
    QSqlQuery top(book()->handle()), lines(book()->handle()), marks(book()->handle()), header(book()->handle()),
        clear(book()->handle()), tx(book()->handle());
    marks.prepare(QStringLiteral(
        "UPDATE \"4tblPurchase\" SET t1 = 'X' WHERE t1 = '-' AND (tItemCode, tDescKey, tMemo) IN (SELECT s.tItemCode, "
        "s.tDescKey, (SELECT MIN(f.tMemo) FROM \"4tblPurchase\" AS f WHERE f.tItemCode = s.tItemCode AND "
        "f.tDescKey = s.tDescKey) FROM \"6tblSaleTemp\" AS s WHERE s.tuser = :u)"));
    top.prepare(db::DocumentNumber::lookupSql(db::series::SaleMemo));
    lines.prepare(QStringLiteral(
        "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, tPRate, "
        "nAmount, n1, nVouPost, tuser) SELECT :d, :m, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, "
        "tPRate, nAmount, n1, nVouPost, :u FROM \"6tblSaleTemp\" WHERE tuser = :u ORDER BY extNUM1"));
    header.prepare(QStringLiteral(
        "INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nPaidAmount, nPreDue, tProID, tuser) "
        "SELECT :d, :m, :c, SUM(nAmount), SUM(nAmount), :a, SUM(nAmount), :due, '00001', :u FROM \"6tblSaleTemp\" "
        "WHERE tuser = :u"));
    clear.prepare(QStringLiteral("DELETE FROM \"6tblSaleTemp\" WHERE tuser = :u"));
    timeIterations(
        state, [&] { stageTenLines(*book()); },
        [&] {
            tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
            checks.partyAndLines(code(BusyCustomer), QStringLiteral("SALES"));
            header.bindValue(QStringLiteral(":due"), checks.previousDue(code(BusyCustomer)));
            checks.balances({code(BusyCustomer), code(BusyAccount)});
            top.bindValue(QStringLiteral(":lo"), busyDayMemo("000"));
            top.bindValue(QStringLiteral(":hi"), busyDayMemo("999"));
            top.exec();
            top.next();
            const QString memo = QStringLiteral("S") + code(BusyDay) +
                                 QStringLiteral("%1").arg(top.value(0).toString().right(3).toInt() + 1, 3, 10, QLatin1Char('0'));
            top.finish();
            for (QSqlQuery* q : {&lines, &header}) {
                q->bindValue(QStringLiteral(":d"), code(BusyDay));
                q->bindValue(QStringLiteral(":m"), memo);
                q->bindValue(QStringLiteral(":u"), QStringLiteral("SALES"));
            }
            header.bindValue(QStringLiteral(":c"), code(BusyCustomer));
            header.bindValue(QStringLiteral(":a"), code(BusyAccount));
            marks.bindValue(QStringLiteral(":u"), QStringLiteral("SALES"));
            if (!lines.exec() || !marks.exec()) state.SkipWithError("insert failed");
            checks.payAccountStatus(code(BusyAccount));
            if (!header.exec()) state.SkipWithError("insert failed");
            clear.bindValue(QStringLiteral(":u"), QStringLiteral("SALES"));
            clear.exec();
            tx.exec(QStringLiteral("COMMIT"));
        });
    removeStoredMemos();
}
BENCHMARK(StoreSaleMemoBareSql)->Iterations(90)->Unit(benchmark::kMillisecond);

// The customer pick of the sale memo window: the memo figures and the balance.
void SaleCustomerPick(benchmark::State& state)
{
    const accounts::AccountBalances balances(*book());
    timeIterations(state, [&] {
        benchmark::DoNotOptimize(trade::PartyFigures::read(*book(), trade::MemoKind::sale(), code(BusyCustomer)));
        benchmark::DoNotOptimize(balances.partyBalance(code(BusyCustomer)));
    });
}
BENCHMARK(SaleCustomerPick)->Unit(benchmark::kMicrosecond);

void SaleCustomerPickBareSql(benchmark::State& state)
{
    bareRead(
        state,
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM \"8Salemst\" WHERE tCustcode = :c), (SELECT SUM(nAtp) FROM \"8Salemst\" WHERE tCustcode = :c), "
            "(SELECT SUM(nDiscount) FROM \"8Salemst\" WHERE tCustcode = :c), (SELECT SUM(nPaidAmount) FROM \"8Salemst\" WHERE tCustcode = :c), "
            "(SELECT nOpnBal FROM tblChartOfAccount WHERE tCustcode = :c), "
            "(SELECT SUM(nAtp) FROM \"5Purchasemst\" WHERE tCustcode = :c), (SELECT SUM(nPaidAmount) FROM \"5Purchasemst\" WHERE tCustcode = :c), "
            "(SELECT SUM(nAtp) FROM \"5tblPurRetMST\" WHERE tCustcode = :c), (SELECT SUM(nAtp) FROM \"8SaleRetMST\" WHERE tCustcode = :c), "
            "(SELECT SUM(Amount) FROM JournalMisc WHERE TrnAccount = :c AND nBankPost = 0), "
            "(SELECT SUM(Amount) FROM JournalMisc WHERE CtrlAccount = :c AND nBankPost = 0)"),
        {{QStringLiteral(":c"), code(BusyCustomer)}});
}
BENCHMARK(SaleCustomerPickBareSql)->Unit(benchmark::kMicrosecond);

void StockOnHand(benchmark::State& state)
{
    const trade::ItemLookup items(*book());
    timeIterations(state, [&] { benchmark::DoNotOptimize(items.stockOnHand(code(BusyItem))); });
}
BENCHMARK(StockOnHand)->Unit(benchmark::kMicrosecond);

void StockOnHandBareSql(benchmark::State& state)
{
    bareRead(
        state,
        QStringLiteral(
            "SELECT (SELECT tOpnStock FROM \"2tblItem\" WHERE tItemCode = :i), (SELECT SUM(tQuantity) FROM \"4tblPurchase\" WHERE tItemCode = :i), "
            "(SELECT SUM(tQuantity) FROM \"7tblSale\" WHERE tItemCode = :i), (SELECT SUM(tQuantity) FROM \"4tblPurRet\" WHERE tItemCode = :i), "
            "(SELECT SUM(tQuantity) FROM \"7tblSaleRet\" WHERE tItemCode = :i)"),
        {{QStringLiteral(":i"), code(BusyItem)}});
}
BENCHMARK(StockOnHandBareSql)->Unit(benchmark::kMicrosecond);

// What the line entry does when an item code is entered: the item, its sold serials marked,
// its stock on hand.
void ItemPick(benchmark::State& state, const char* item)
{
    const trade::ItemLookup items(*book());
    timeIterations(state, [&] {
        benchmark::DoNotOptimize(items.item(code(item)));
        items.markSoldSerials(code(item));
        benchmark::DoNotOptimize(items.stockOnHand(code(item)));
    });
}
BENCHMARK_CAPTURE(ItemPick, BusyItem, BusyItem)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ItemPick, SerialItem, SerialItem)->Unit(benchmark::kMicrosecond);

void SerialList(benchmark::State& state)
{
    const trade::ItemLookup items(*book());
    timeIterations(state, [&] { benchmark::DoNotOptimize(items.unsoldSerials(code(SerialItem))); });
}
BENCHMARK(SerialList)->Unit(benchmark::kMicrosecond);

// The same count of each piece of the item by hand: lines bought, sold, taken back by customers
// and sent back to suppliers, the first sale and purchase dates and the item's opening stock,
// kept; then, for a piece no purchase brought on or before its first sale, the item's other
// serials sold before any purchase named them (the opening-stock rule).
void SerialListBareSql(benchmark::State& state)
{
    const QString piece = QStringLiteral("l.tItemCode = p.tItemCode AND l.tDescKey = p.tDescKey");
    const QString back = QStringLiteral(
        "EXISTS (SELECT 1 FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode) AND (EXISTS "
        "(SELECT 1 FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = l.tItemCode AND r.tDescKey = "
        "l.tDescKey) OR (SELECT SUM(r.tQuantity) FROM %2 AS r WHERE r.tMemo = l.tMemo AND r.tItemCode = "
        "l.tItemCode) >= (SELECT SUM(q.tQuantity) FROM %1 AS q WHERE q.tMemo = l.tMemo AND q.tItemCode = l.tItemCode) "
        "- 0.00005)");
    const QString sale = QStringLiteral("\"7tblSale\""), purchase = QStringLiteral("\"4tblPurchase\"");
    const QString others = QStringLiteral(
        "(SELECT COUNT(*) FROM (SELECT o.tDescKey AS k, MIN(o.dDate) AS fs FROM %1 AS o WHERE o.tItemCode = p.tItemCode "
        "AND o.tDescKey NOT IN ('-', 'n/a', '') AND o.tDescKey <> p.tDescKey GROUP BY o.tDescKey) AS g WHERE NOT EXISTS "
        "(SELECT 1 FROM %2 AS f WHERE f.tItemCode = p.tItemCode AND f.tDescKey = g.k AND f.dDate <= g.fs))")
                               .arg(sale, purchase);
    bareRead(
        state,
        QStringLiteral(
            "WITH c AS MATERIALIZED (SELECT p.*, (SELECT COUNT(*) FROM %1 AS l WHERE %3) AS bought, (SELECT COUNT(*) "
            "FROM %2 AS l WHERE %3) AS sold, (SELECT COUNT(*) FROM %2 AS l WHERE %3 AND %4), (SELECT COUNT(*) FROM %1 AS l "
            "WHERE %3 AND %5), (SELECT MIN(l.dDate) FROM %2 AS l WHERE %3) AS firstSale, (SELECT MIN(l.dDate) FROM %1 AS l "
            "WHERE %3) AS firstPurchase, (SELECT i.tOpnStock FROM \"2tblItem\" AS i WHERE i.tItemCode = p.tItemCode) FROM "
            "(SELECT f.tItemCode, f.tDescKey AS tDescKey, MIN(f.tDesc) AS tDesc, MIN(f.tMemo) AS first FROM %1 AS f WHERE "
            "f.tItemCode = :i AND f.tDescKey NOT IN ('-', 'n/a', '') GROUP BY f.tItemCode, f.tDescKey) AS p) "
            "SELECT p.*, CASE WHEN p.firstPurchase IS NULL OR p.firstPurchase > COALESCE(p.firstSale, '999999') THEN %6 "
            "ELSE 0 END FROM c AS p ORDER BY p.first, p.tDesc")
            .arg(purchase, sale, piece, back.arg(sale, QStringLiteral("\"7tblSaleRet\"")),
                 back.arg(purchase, QStringLiteral("\"4tblPurRet\"")), others),
        {{QStringLiteral(":i"), code(SerialItem)}});
}
BENCHMARK(SerialListBareSql)->Unit(benchmark::kMicrosecond);

// The sale memo list of the busy day: its 900 memos, every user's as the privileged user sees them.
void SaleDayList(benchmark::State& state)
{
    const trade::MemoStore store(*book(), trade::MemoKind::sale(), QStringLiteral("QWTELS"), true);
    timeIterations(state, [&] { benchmark::DoNotOptimize(store.dayList(busyDate())); });
}
BENCHMARK(SaleDayList)->Unit(benchmark::kMicrosecond);

void SaleDayListBareSql(benchmark::State& state)
{
    bareRead(state,
             QStringLiteral("SELECT m.tMemo, c.tName, m.nBillTotal FROM \"8Salemst\" AS m LEFT JOIN tblChartOfAccount AS c "
                            "ON c.tCustcode = m.tCustcode WHERE m.dDate = :d AND m.PostFlag = 0 ORDER BY m.tMemo DESC"),
             {{QStringLiteral(":d"), code(BusyDay)}});
}
BENCHMARK(SaleDayListBareSql)->Unit(benchmark::kMicrosecond);

// A stored memo of ten lines reopened for editing (its lines into the staging rows) and saved
// back under its number. A store: two short write transactions, as Edit and Save make them.
QString storeBusyMemo()
{
    stageTenLines(*book());
    trade::MemoHeader h;
    h.date = busyDate();
    h.party = code(BusyCustomer);
    h.payAccount = code(BusyAccount);
    h.project = code(Project);
    h.bill = trade::MemoStaging(*book(), trade::MemoKind::sale(), QStringLiteral("SALES")).billTotal();
    h.total = h.bill;
    h.received = h.bill;
    return trade::MemoStore(*book(), trade::MemoKind::sale(), QStringLiteral("SALES")).saveNew(h);
}

void EditAndStoreSaleMemo(benchmark::State& state)
{
    const QString number = storeBusyMemo();
    trade::MemoStore store(*book(), trade::MemoKind::sale(), QStringLiteral("SALES"));
    timeIterations(state, [&] { store.saveEdited(number, store.loadForEdit(number)); });
    removeStoredMemos();
}
BENCHMARK(EditAndStoreSaleMemo)->Iterations(90)->Unit(benchmark::kMillisecond);

// The same statements on the driver: Edit (the memo checked open, the staging rows replaced by
// its lines, its header read) and Save (checked open, party and lines checked, the party's and
// pay account's balances read once for the amount limit, serials released,
// lines and header rewritten, serials marked, the pay account read, staging emptied).
void EditAndStoreSaleMemoBareSql(benchmark::State& state)
{
    const QString number = storeBusyMemo();
    const db::Binds memo{{QStringLiteral(":m"), number}, {QStringLiteral(":u"), QStringLiteral("SALES")}};
    std::vector<std::unique_ptr<QSqlQuery>> all;
    const auto prepared = [&](const QString& sql) {
        all.push_back(std::make_unique<QSqlQuery>(book()->handle()));
        if (!all.back()->prepare(sql)) throw core::Error(QStringLiteral("The bare SQL does not prepare: ") + sql);
        return all.back().get();
    };
    const auto run = [&](QSqlQuery* q, const db::Binds& binds = {}) {
        for (const auto& [name, value] : binds) q->bindValue(name, value);
        q->exec();
        while (q->next()) benchmark::DoNotOptimize(q->value(0));
        q->finish();
    };
    QSqlQuery* open = prepared(QStringLiteral("SELECT dDate FROM \"8Salemst\" WHERE tMemo = :m AND PostFlag = 0 AND tuser = :u"));
    QSqlQuery* emptyStaging = prepared(QStringLiteral("DELETE FROM \"6tblSaleTemp\" WHERE tuser = :u"));
    QSqlQuery* stage = prepared(QStringLiteral(
        "INSERT INTO \"6tblSaleTemp\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, tPRate, "
        "nAmount, n1, nVouPost, tuser) SELECT dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, "
        "tPRate, nAmount, n1, nVouPost, :u FROM \"7tblSale\" WHERE tMemo = :m"));
    QSqlQuery* header = prepared(QStringLiteral("SELECT * FROM \"8Salemst\" WHERE tMemo = :m"));
    QSqlQuery* party = prepared(QStringLiteral(
        "SELECT 1 FROM tblChartOfAccount WHERE tCustcode = :c AND nLevel = 1 AND (nCustType = 7 OR nCustType = 9)"));
    QSqlQuery* staged = prepared(QStringLiteral("SELECT 1 FROM \"6tblSaleTemp\" WHERE tuser = :u"));
    QSqlQuery* release = prepared(QStringLiteral(
        "UPDATE \"4tblPurchase\" SET t1 = '-' WHERE t1 = 'X' AND (tItemCode, tDescKey, tMemo) IN (SELECT s.tItemCode, "
        "s.tDescKey, (SELECT MIN(f.tMemo) FROM \"4tblPurchase\" AS f WHERE f.tItemCode = s.tItemCode AND "
        "f.tDescKey = s.tDescKey) FROM \"7tblSale\" AS s WHERE s.tMemo = :m AND NOT EXISTS (SELECT 1 FROM "
        "\"7tblSale\" AS o WHERE o.tItemCode = s.tItemCode AND o.tDescKey = s.tDescKey AND o.tMemo <> :m))"));
    QSqlQuery* deleteLines = prepared(QStringLiteral("DELETE FROM \"7tblSale\" WHERE tMemo = :m"));
    QSqlQuery* deleteHeader = prepared(QStringLiteral("DELETE FROM \"8Salemst\" WHERE tMemo = :m"));
    QSqlQuery* lines = prepared(QStringLiteral(
        "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, tPRate, "
        "nAmount, n1, nVouPost, tuser) SELECT :d, :m, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, tPRate, "
        "nAmount, n1, nVouPost, :u FROM \"6tblSaleTemp\" WHERE tuser = :u ORDER BY extNUM1"));
    QSqlQuery* mark = prepared(QStringLiteral(
        "UPDATE \"4tblPurchase\" SET t1 = 'X' WHERE t1 = '-' AND (tItemCode, tDescKey, tMemo) IN (SELECT s.tItemCode, "
        "s.tDescKey, (SELECT MIN(f.tMemo) FROM \"4tblPurchase\" AS f WHERE f.tItemCode = s.tItemCode AND "
        "f.tDescKey = s.tDescKey) FROM \"6tblSaleTemp\" AS s WHERE s.tuser = :u)"));
    QSqlQuery* payAccount = prepared(QStringLiteral("SELECT tStatus FROM tblChartOfAccount WHERE tCustcode = :c"));
    QSqlQuery* balance = prepared(accounts::BalanceLimit::termsSql());
    const QStringList columns{"dDate",  "tMemo", "tCustcode", "nBillTotal", "nDisPer",   "nDiscount",   "nVatPer",
                              "nVat",   "nAtp",  "tf1",       "tAccCode",   "nBankPost", "nPaidAmount", "nDueAdv",
                              "tProID", "tPgNo", "tNote",     "nPreDue",    "tuser",     "tComCustName"};
    QStringList marks;
    for (const QString& c : columns) marks << u':' + c;
    QSqlQuery* writeHeader = prepared(QStringLiteral("INSERT INTO \"8Salemst\" (%1) VALUES (%2)")
                                          .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    QSqlQuery tx(book()->handle());
    timeIterations(state, [&] {
        tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
        run(open, memo);
        run(emptyStaging, memo);
        run(stage, memo);
        header->bindValue(QStringLiteral(":m"), number);
        header->exec();
        header->next();
        const QSqlRecord stored = header->record();
        header->finish();
        tx.exec(QStringLiteral("COMMIT"));

        tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
        open->bindValue(QStringLiteral(":m"), number);
        open->bindValue(QStringLiteral(":u"), QStringLiteral("SALES"));
        open->exec();
        open->next();
        const QString date = open->value(0).toString();
        open->finish();
        run(party, {{QStringLiteral(":c"), stored.value(QStringLiteral("tCustcode"))}});
        run(staged, memo);
        for (const char* column : {"tCustcode", "tAccCode"})
            run(balance, {{QStringLiteral(":code"), stored.value(QString::fromLatin1(column))}});
        run(release, memo);
        run(deleteLines, memo);
        run(deleteHeader, memo);
        run(lines,
            {{QStringLiteral(":d"), date}, {QStringLiteral(":m"), number}, {QStringLiteral(":u"), QStringLiteral("SALES")}});
        run(mark, memo);
        run(payAccount, {{QStringLiteral(":c"), stored.value(QStringLiteral("tAccCode"))}});
        for (const QString& c : columns) writeHeader->bindValue(u':' + c, stored.value(c));
        if (!writeHeader->exec()) state.SkipWithError("insert failed");
        run(emptyStaging, memo);
        tx.exec(QStringLiteral("COMMIT"));
    });
    removeStoredMemos();
}
BENCHMARK(EditAndStoreSaleMemoBareSql)->Iterations(90)->Unit(benchmark::kMillisecond);
// --- return windows -------------------------------------------------------------------------------
// A sale return against the busy customer's first memo of the busy day: the quantity limit of one
// line (check and staging in one transaction) and the store of the return of the memo's lines
// with its stock change, each beside the bare SQL of the same work.

QString returnedMemo()
{
    return trade::ReturnMemos(*book(), trade::ReturnKind::sale())
        .memos(code(BusyCustomer), code(BusyDay), QString(), true)
        .value(0);
}

// The memo's lines (at most three) as return lines of their whole quantity.
std::vector<trade::ReturnLine> returnLines(const QString& memo)
{
    std::vector<trade::ReturnLine> out;
    for (const trade::MemoLine& l : trade::ReturnMemos(*book(), trade::ReturnKind::sale()).lines(memo)) {
        if (out.size() == 3) break;
        trade::ReturnLine r;
        r.memo = memo;
        r.party = code(BusyCustomer);
        r.date = code(BusyDay);
        r.itemCode = l.itemCode;
        r.itemName = l.itemName;
        r.unit = l.unit;
        r.quantity = l.quantity;
        r.rate = l.rate;
        r.amount = l.amount;
        r.profit = l.profit;
        out.push_back(r);
    }
    return out;
}

// Back to the book as generated: no return of the memo, nothing staged.
void removeReturn(const QString& memo)
{
    for (const char* table : {"\"7tblSaleRet\"", "\"8SaleRetMST\""})
        book()->exec(QStringLiteral("DELETE FROM %1 WHERE tMemo = :m").arg(QLatin1String(table)), {{QStringLiteral(":m"), memo}});
    book()->exec(QStringLiteral("DELETE FROM \"6tblsaleRetTMP\" WHERE tuser = 'SALES'"));
}

void ReturnLimitCheck(benchmark::State& state)
{
    const QString memo = returnedMemo();
    // The memo line's whole quantity: within the limit, as the staging is emptied before each call.
    const trade::ReturnLine line = returnLines(memo).at(0);
    trade::ReturnStaging staging(*book(), trade::ReturnKind::sale(), QStringLiteral("SALES"));
    timeIterations(
        state, [&] { staging.clear(); }, [&] { benchmark::DoNotOptimize(staging.stage(line, false)); });
    removeReturn(memo);
}
BENCHMARK(ReturnLimitCheck)->Iterations(200)->Unit(benchmark::kMicrosecond);

void ReturnLimitCheckBareSql(benchmark::State& state)
{
    const QString memo = returnedMemo();
    const trade::ReturnLine line = returnLines(memo).at(0);
    QSqlQuery tx(book()->handle()), limit(book()->handle()), insert(book()->handle()), clear(book()->handle()),
        total(book()->handle());
    limit.prepare(QStringLiteral("SELECT (SELECT SUM(tQuantity) FROM \"7tblSale\" WHERE tMemo = :m AND tItemCode = :i), "
                                 "(SELECT SUM(tQuantity) FROM \"6tblsaleRetTMP\" WHERE tMemo = :m AND tItemCode = :i), "
                                 "(SELECT SUM(tQuantity) FROM \"7tblSaleRet\" WHERE tMemo = :m AND tItemCode = :i), "
                                 "(SELECT COUNT(*) FROM \"8SaleRetMST\" WHERE tMemo = :m)"));
    insert.prepare(QStringLiteral("INSERT INTO \"6tblsaleRetTMP\" (tMemo, tCustcode, dDate, tItemCode, tQuantity, tuser) "
                                  "VALUES (:m, :c, :d, :i, :q, 'SALES')"));
    total.prepare(QStringLiteral("SELECT SUM(nAmount) FROM \"6tblsaleRetTMP\" WHERE tuser = 'SALES'"));
    clear.prepare(QStringLiteral("DELETE FROM \"6tblsaleRetTMP\" WHERE tuser = 'SALES'"));
    timeIterations(
        state, [&] { clear.exec(); },
        [&] {
            tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
            limit.bindValue(QStringLiteral(":m"), memo);
            limit.bindValue(QStringLiteral(":i"), line.itemCode);
            limit.exec();
            limit.next();
            benchmark::DoNotOptimize(limit.value(0));
            limit.finish();
            insert.bindValue(QStringLiteral(":m"), memo);
            insert.bindValue(QStringLiteral(":c"), line.party);
            insert.bindValue(QStringLiteral(":d"), line.date);
            insert.bindValue(QStringLiteral(":i"), line.itemCode);
            insert.bindValue(QStringLiteral(":q"), line.quantity.toVariant());
            if (!insert.exec()) state.SkipWithError("insert failed");
            total.exec();
            total.next();
            benchmark::DoNotOptimize(total.value(0));
            total.finish();
            tx.exec(QStringLiteral("COMMIT"));
        });
    removeReturn(memo);
}
BENCHMARK(ReturnLimitCheckBareSql)->Iterations(200)->Unit(benchmark::kMicrosecond);

void StoreReturn(benchmark::State& state)
{
    const QString memo = returnedMemo();
    const auto lines = returnLines(memo);
    trade::ReturnHeader h;
    h.date = busyDate();
    h.memo = memo;
    h.party = code(BusyCustomer);
    h.payAccount = code(BusyAccount);
    h.project = code(Project);
    trade::ReturnStore store(*book(), trade::ReturnKind::sale(), QStringLiteral("SALES"));
    trade::ReturnStaging staging(*book(), trade::ReturnKind::sale(), QStringLiteral("SALES"));
    timeIterations(
        state,
        [&] {
            removeReturn(memo);
            for (const auto& l : lines) staging.stage(l, false);
        },
        [&] { benchmark::DoNotOptimize(store.save(h, false)); });
    removeReturn(memo);
}
BENCHMARK(StoreReturn)->Iterations(90)->Unit(benchmark::kMillisecond);

// The same rows by hand: checks, the party's balance read once for the amount limit, lines from
// staging, the stock of their items, header, staging emptied.
void StoreReturnBareSql(benchmark::State& state)
{
    const QString memo = returnedMemo();
    const auto lines = returnLines(memo);
    trade::ReturnStaging staging(*book(), trade::ReturnKind::sale(), QStringLiteral("SALES"));
    QSqlQuery tx(book()->handle()), checks(book()->handle()), move(book()->handle()), stock(book()->handle()),
        header(book()->handle()), clear(book()->handle()), balance(book()->handle());
    balance.prepare(accounts::BalanceLimit::termsSql());
    checks.prepare(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM \"8SaleRetMST\" WHERE tMemo = :m), (SELECT COUNT(*) FROM \"8Salemst\" WHERE tMemo = :m), "
        "(SELECT SUM(nAmount) FROM \"6tblsaleRetTMP\" WHERE tuser = 'SALES' AND tMemo = :m)"));
    move.prepare(QStringLiteral(
        "INSERT INTO \"7tblSaleRet\" (tMemo, tuser, dDate, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, "
        "tPRate, nAmount, extNUM1, nVouPost) SELECT :m, 'SALES', dDate, tItemCode, tItemName, tCustcode, tQuantity, tProID, "
        "tuNit, tDesc, tDescKey, tPRate, nAmount, extNUM1, nVouPost FROM \"6tblsaleRetTMP\" WHERE tuser = 'SALES' AND tMemo = :m"));
    stock.prepare(QStringLiteral(
        "UPDATE \"2tblItem\" SET tStock = tStock + (SELECT SUM(r.tQuantity) FROM \"7tblSaleRet\" AS r WHERE r.tMemo = :m "
        "AND r.tItemCode = \"2tblItem\".tItemCode) WHERE tItemCode IN (SELECT tItemCode FROM \"7tblSaleRet\" WHERE tMemo = :m)"));
    header.prepare(QStringLiteral(
        "INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nDueAdv, tProID, tuser) "
        "SELECT :d, :m, :c, SUM(nAmount), SUM(nAmount), :a, SUM(nAmount), '00001', 'SALES' FROM \"6tblsaleRetTMP\" "
        "WHERE tuser = 'SALES' AND tMemo = :m"));
    clear.prepare(QStringLiteral("DELETE FROM \"6tblsaleRetTMP\" WHERE tuser = 'SALES'"));
    timeIterations(
        state,
        [&] {
            removeReturn(memo);
            for (const auto& l : lines) staging.stage(l, false);
        },
        [&] {
            tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (QSqlQuery* q : {&checks, &move, &stock, &header}) q->bindValue(QStringLiteral(":m"), memo);
            checks.exec();
            checks.next();
            benchmark::DoNotOptimize(checks.value(2));
            checks.finish();
            StoreChecks::read(balance, QStringLiteral(":code"), code(BusyCustomer));
            header.bindValue(QStringLiteral(":d"), code(BusyDay));
            header.bindValue(QStringLiteral(":c"), code(BusyCustomer));
            header.bindValue(QStringLiteral(":a"), code(BusyAccount));
            if (!move.exec() || !stock.exec() || !header.exec()) state.SkipWithError("store failed");
            clear.exec();
            tx.exec(QStringLiteral("COMMIT"));
        });
    removeReturn(memo);
}
BENCHMARK(StoreReturnBareSql)->Iterations(90)->Unit(benchmark::kMillisecond);

// --- purchase memo window -------------------------------------------------------------------------
// A purchase memo of ten lines stored on the busy day (staged, not timed), the busy supplier's
// pick (figures and balance) and the busy day's purchase memo list, each beside its bare SQL.

// Back to the book as generated: the memos the purchase benches stored go again.
void removeStoredPurchases()
{
    const QString ours = QStringLiteral("(SELECT tMemo FROM \"5Purchasemst\" WHERE tuser = 'PURCHASES')");
    book()->exec(QStringLiteral("DELETE FROM \"4tblPurchase\" WHERE tMemo IN ") + ours);
    book()->exec(QStringLiteral("DELETE FROM \"5Purchasemst\" WHERE tuser = 'PURCHASES'"));
}

void StorePurchaseMemo(benchmark::State& state)
{
    trade::MemoStore store(*book(), trade::MemoKind::purchase(), QStringLiteral("PURCHASES"));
    trade::MemoHeader h;
    h.date = busyDate();
    h.party = code(BusySupplier);
    h.payAccount = code(BusyAccount);
    h.project = code(Project);
    timeIterations(
        state,
        [&] {
            stageTenLines(*book(), trade::MemoKind::purchase());
            h.bill = trade::MemoStaging(*book(), trade::MemoKind::purchase(), QStringLiteral("PURCHASES")).billTotal();
            h.total = h.bill;
            h.received = h.bill;
        },
        [&] { benchmark::DoNotOptimize(store.saveNew(h)); });
    removeStoredPurchases();
}
BENCHMARK(StorePurchaseMemo)->Iterations(90)->Unit(benchmark::kMillisecond);

// The same work by hand: checks, the party's balance before the memo, the balances read once for
// the amount limit, number, lines from staging, the items' purchase prices, the pay account read,
// header, staging emptied.
void StorePurchaseMemoBareSql(benchmark::State& state)
{
    StoreChecks checks("\"3tblPurchaseTEMP\"", 8);
    QSqlQuery top(book()->handle()), lines(book()->handle()), prices(book()->handle()), header(book()->handle()),
        clear(book()->handle()), tx(book()->handle());
    top.prepare(db::DocumentNumber::lookupSql(db::series::PurchaseMemo));
    lines.prepare(QStringLiteral(
        "INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tDescKey, "
        "tPRate, nAmount, nVouPost, tuser) SELECT :d, :m, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, "
        "tDesc, tDescKey, tPRate, nAmount, nVouPost, :u FROM \"3tblPurchaseTEMP\" WHERE tuser = :u ORDER BY extNUM1"));
    prices.prepare(QStringLiteral(
        "UPDATE \"2tblItem\" SET npp = (SELECT s.tPRate FROM \"3tblPurchaseTEMP\" AS s WHERE s.extNUM1 = "
        "(SELECT MAX(l.extNUM1) FROM \"3tblPurchaseTEMP\" AS l WHERE l.tuser = :u AND l.tItemCode = "
        "\"2tblItem\".tItemCode)) WHERE tItemCode IN (SELECT tItemCode FROM \"3tblPurchaseTEMP\" WHERE tuser = :u)"));
    header.prepare(QStringLiteral(
        "INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nPaidAmount, nPreDue, tProID, "
        "tuser) SELECT :d, :m, :c, SUM(nAmount), SUM(nAmount), :a, SUM(nAmount), :due, '00001', :u FROM "
        "\"3tblPurchaseTEMP\" WHERE tuser = :u"));
    clear.prepare(QStringLiteral("DELETE FROM \"3tblPurchaseTEMP\" WHERE tuser = :u"));
    const QString day = QStringLiteral("P") + code(BusyDay);
    timeIterations(
        state, [&] { stageTenLines(*book(), trade::MemoKind::purchase()); },
        [&] {
            tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
            checks.partyAndLines(code(BusySupplier), QStringLiteral("PURCHASES"));
            header.bindValue(QStringLiteral(":due"), checks.previousDue(code(BusySupplier)));
            checks.balances({code(BusySupplier), code(BusyAccount)});
            top.bindValue(QStringLiteral(":lo"), day + QStringLiteral("000"));
            top.bindValue(QStringLiteral(":hi"), day + QStringLiteral("999"));
            top.exec();
            const int last = top.next() ? top.value(0).toString().right(3).toInt() : 0;
            const QString memo = day + QStringLiteral("%1").arg(last + 1, 3, 10, QLatin1Char('0'));
            top.finish();
            for (QSqlQuery* q : {&lines, &header}) {
                q->bindValue(QStringLiteral(":d"), code(BusyDay));
                q->bindValue(QStringLiteral(":m"), memo);
            }
            for (QSqlQuery* q : {&lines, &prices, &header, &clear})
                q->bindValue(QStringLiteral(":u"), QStringLiteral("PURCHASES"));
            header.bindValue(QStringLiteral(":c"), code(BusySupplier));
            header.bindValue(QStringLiteral(":a"), code(BusyAccount));
            if (!lines.exec() || !prices.exec()) state.SkipWithError("insert failed");
            checks.payAccountStatus(code(BusyAccount));
            if (!header.exec()) state.SkipWithError("insert failed");
            clear.exec();
            tx.exec(QStringLiteral("COMMIT"));
        });
    removeStoredPurchases();
}
BENCHMARK(StorePurchaseMemoBareSql)->Iterations(90)->Unit(benchmark::kMillisecond);

// The supplier pick of the purchase memo window: the memo figures and the balance.
void PurchaseSupplierPick(benchmark::State& state)
{
    const accounts::AccountBalances balances(*book());
    timeIterations(state, [&] {
        benchmark::DoNotOptimize(trade::PartyFigures::read(*book(), trade::MemoKind::purchase(), code(BusySupplier)));
        benchmark::DoNotOptimize(balances.partyBalance(code(BusySupplier)));
    });
}
BENCHMARK(PurchaseSupplierPick)->Unit(benchmark::kMicrosecond);

void PurchaseSupplierPickBareSql(benchmark::State& state)
{
    bareRead(
        state,
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM \"5Purchasemst\" WHERE tCustcode = :c), (SELECT SUM(nAtp) FROM \"5Purchasemst\" WHERE tCustcode = :c), "
            "(SELECT SUM(nDiscount) FROM \"5Purchasemst\" WHERE tCustcode = :c), (SELECT SUM(nPaidAmount) FROM \"5Purchasemst\" WHERE tCustcode = :c), "
            "(SELECT nOpnBal FROM tblChartOfAccount WHERE tCustcode = :c), "
            "(SELECT SUM(nAtp) FROM \"8Salemst\" WHERE tCustcode = :c), (SELECT SUM(nPaidAmount) FROM \"8Salemst\" WHERE tCustcode = :c), "
            "(SELECT SUM(nAtp) FROM \"5tblPurRetMST\" WHERE tCustcode = :c), (SELECT SUM(nAtp) FROM \"8SaleRetMST\" WHERE tCustcode = :c), "
            "(SELECT SUM(Amount) FROM JournalMisc WHERE TrnAccount = :c AND nBankPost = 0), "
            "(SELECT SUM(Amount) FROM JournalMisc WHERE CtrlAccount = :c AND nBankPost = 0)"),
        {{QStringLiteral(":c"), code(BusySupplier)}});
}
BENCHMARK(PurchaseSupplierPickBareSql)->Unit(benchmark::kMicrosecond);

// The purchase memo list of the busy day, every user's as the privileged user sees them.
void PurchaseDayList(benchmark::State& state)
{
    const trade::MemoStore store(*book(), trade::MemoKind::purchase(), QStringLiteral("QWTELS"), true);
    timeIterations(state, [&] { benchmark::DoNotOptimize(store.dayList(busyDate())); });
}
BENCHMARK(PurchaseDayList)->Unit(benchmark::kMicrosecond);

void PurchaseDayListBareSql(benchmark::State& state)
{
    bareRead(state,
             QStringLiteral("SELECT m.tMemo, c.tName, m.nBillTotal FROM \"5Purchasemst\" AS m LEFT JOIN tblChartOfAccount AS c "
                            "ON c.tCustcode = m.tCustcode WHERE m.dDate = :d AND m.PostFlag = 0 ORDER BY m.tMemo DESC"),
             {{QStringLiteral(":d"), code(BusyDay)}});
}
BENCHMARK(PurchaseDayListBareSql)->Unit(benchmark::kMicrosecond);

// --- memory ---------------------------------------------------------------------------------------

// The entry windows, by class name; those not built yet are skipped and named in the notes.
const QStringList& entryWindows()
{
    static const QStringList names{
        QStringLiteral("b03frmChartoAcc"), QStringLiteral("b04frmCustomer"),   QStringLiteral("D01frmRecVouR"),
        QStringLiteral("D02frmPayVouP"),   QStringLiteral("D06frmExp"),        QStringLiteral("c00frmUnit"),
        QStringLiteral("c01frmGroup"),     QStringLiteral("c02frmNameItem"),   QStringLiteral("c09frmSale"),
        QStringLiteral("c03frmPurchase"),  QStringLiteral("c10frmSaleReturn"), QStringLiteral("c04frmPurReturn")};
    return names;
}

// Opens the book as the program does, then shows each entry window on it in turn; notes the
// peak resident memory after each.
void measureMemory(bench::TableReporter& table, const QString& path)
{
    table.addNote({QStringLiteral("peak memory: before the company is open"),
                   QStringLiteral("%1 MB").arg(bench::peakResidentMegabytes(), 0, 'f', 1)});
    core::ScriptedMessageService messages;
    core::AppState app(core::Settings(), messages);
    shell::CompanyOpener::open(app, path);
    app.CurrentUser = QStringLiteral("QWTELS");
    app.UserRole = QStringLiteral("Admin");
    table.addNote(
        {QStringLiteral("peak memory: company open"), QStringLiteral("%1 MB").arg(bench::peakResidentMegabytes(), 0, 'f', 1)});
    ui::Env env(app);
    shell::registerWindows(env);
    accounts::registerWindows(env);
    reports::registerWindows(env);
    vouchers::registerWindows(env);
    trade::registerWindows(env);
    if (!env.windows().has(QStringLiteral("c09frmSale")))
        env.windows().add(QStringLiteral("c09frmSale"),
                          [](ui::Env& e, QWidget* parent) { return new trade::c09frmSale(e, parent); });
    if (!env.windows().has(QStringLiteral("c03frmPurchase")))
        env.windows().add(QStringLiteral("c03frmPurchase"),
                          [](ui::Env& e, QWidget* parent) { return new trade::c03frmPurchase(e, parent); });
    QStringList missing;
    for (const QString& name : entryWindows()) {
        if (!env.windows().has(name)) {
            missing << name;
            continue;
        }
        std::unique_ptr<QDialog> w(env.windows().create(name, env, nullptr));
        w->show();
        QApplication::processEvents();
        table.addNote({QStringLiteral("peak memory: %1 shown").arg(name),
                       QStringLiteral("%1 MB").arg(bench::peakResidentMegabytes(), 0, 'f', 1)});
        w->close();
        w.reset();
        QApplication::processEvents();
    }
    if (!missing.isEmpty()) table.addNote({QStringLiteral("windows not built yet"), missing.join(QStringLiteral(", "))});
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    const QString sizeName = bench::takeOption(argc, argv, "size", QStringLiteral("full"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("korvana-bench-XXXXXX")));
    QString path;
    try {
        QElapsedTimer made;
        made.start();
        const QString cached = bench::largeBookPath(bench::LargeBookSize::named(sizeName));
        std::fprintf(stderr, "Book: %s (ready in %lld ms)\n", qPrintable(cached), static_cast<long long>(made.elapsed()));
        path = work.filePath(QStringLiteral("work.kpr"));
        if (!work.isValid() || !bench::copyToDisk(cached, path))
            throw core::Error(QStringLiteral("Could not copy the book to %1").arg(path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not make the book: %s\n", e.what());
        return 1;
    }

    bench::TableReporter table;
    try {
        measureMemory(table, path);
        book() = db::Connection::open(path, core::Settings().CompanyDbPassword);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not open the book: %s\n", e.what());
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

    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    book().reset();
    return 0;
}
