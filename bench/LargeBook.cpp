#include "LargeBook.h"

#include "core/Error.h"
#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/NameKeys.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/WriterTurn.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace bench {

LargeBookSize LargeBookSize::small()
{
    LargeBookSize s;
    s.name = QStringLiteral("small");
    s.customers = 60, s.suppliers = 30, s.both = 10, s.employees = 10;
    s.categories = 10, s.items = 200;
    s.years = 2;
    s.journalRows = 20000;
    s.saleMemos = 3000, s.purchaseMemos = 1000;
    s.saleReturns = 60, s.purchaseReturns = 40;
    s.busyDayDocuments = 50;
    return s;
}

LargeBookSize LargeBookSize::full()
{
    LargeBookSize s;
    s.name = QStringLiteral("full");
    s.customers = 1200, s.suppliers = 500, s.both = 150, s.employees = 150;
    s.categories = 100, s.items = 5000;
    s.years = 10;
    s.journalRows = 1000000;
    s.saleMemos = 200000, s.purchaseMemos = 50000;
    s.saleReturns = 3500, s.purchaseReturns = 1500;
    s.busyDayDocuments = 900;
    return s;
}

LargeBookSize LargeBookSize::named(const QString& name)
{
    const qsizetype plus = name.indexOf(u'+');
    const QString base = plus < 0 ? name : name.left(plus);
    LargeBookSize s;
    if (base == QLatin1String("small")) s = small();
    else if (base == QLatin1String("full")) s = full();
    else throw core::Error(QStringLiteral("Unknown book size \"%1\": small or full, either with +<amount>").arg(name));
    if (plus >= 0) {
        const auto amount = core::Money::parse(name.mid(plus + 1));
        if (!amount || !amount->isWithinLimit() || amount->isNegative() || amount->isZero())
            throw core::Error(QStringLiteral("Not an amount of a sale: \"%1\"").arg(name.mid(plus + 1)));
        s.name = name;
        s.addedSales = AddedSales;
        s.addedSaleAmount = amount->toPlainString();
    }
    return s;
}

LargeBookSize LargeBookSize::withoutAddedSales() const
{
    LargeBookSize s = *this;
    s.addedSales = 0;
    s.addedSaleAmount.clear();
    s.name = name.section(u'+', 0, 0);
    return s;
}

namespace {

// Raise this whenever the generated rows change, so that cached books of the old shape are
// rebuilt.
constexpr int GeneratorVersion = 7;

namespace t = db::tables;
using namespace LargeBookCodes;

QString table(const char* name) { return QString::fromLatin1(name); }
QString num(qint64 n) { return QString::number(n); }

// An amount worked out in floating point (a sum, a difference) as the program stores it: the
// nearest binary number of its four-place decimal, without the noise of the sum (87.82 rather
// than 87.82000000000005, which no store writes and the data transfer refuses).
QString stored(const QString& amount) { return QStringLiteral("(round((%1) * 10000) / 10000.0)").arg(amount); }

// A well-spread number 0..1000002 of an SQL integer expression; `salt` gives independent draws.
QString hashOf(const QString& x, int salt)
{
    return QStringLiteral("((((%1) + %2) * 2654435761 + %3) % 1000003)").arg(x, num(salt * 7919), num(salt * 104729));
}

// Account pools the vouchers and memos draw from, numbered 0..n-1 within each class.
enum Pool {
    CashBank = 0,
    Receivable = 1,
    Payable = 2,
    Expenses = 3,
    GeneralTransaction = 4,
    Revenue = 5,
    Customers = 6,
    Suppliers = 7
};

// The code at position `hash` of pool `cls` (both SQL expressions).
QString drawn(const QString& cls, const QString& hash)
{
    return QStringLiteral("(SELECT p.code FROM gen_pool AS p WHERE p.cls = (%1) AND p.k = (%2) % "
                          "(SELECT s.n FROM gen_poolsize AS s WHERE s.cls = (%1)))")
        .arg(cls, hash);
}
QString drawn(Pool cls, const QString& hash) { return drawn(num(cls), hash); }

// The template's secondary indexes on a table; dropped before a bulk insert and made again after
// it, which sorts once instead of updating every B-tree per row.
QStringList dropIndexes(db::Connection& c, const char* name)
{
    QStringList made, names;
    db::Query q =
        c.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :t AND sql IS NOT NULL"),
                {{QStringLiteral(":t"), QString::fromLatin1(name).remove(u'"')}});
    while (q.next()) {
        names << q.text(QStringLiteral("name"));
        made << q.text(QStringLiteral("sql"));
    }
    for (const QString& index : names) c.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
    return made;
}

// What moves a party's balance under the shared party rule (AccountBalances), besides its
// opening balance: one row (party, d, amt) per memo, return and cleared journal row.
QString partyMoves()
{
    return QStringLiteral("SELECT tCustcode AS party, dDate AS d, nAtp - nPaidAmount AS amt FROM %1 "
                          "UNION ALL SELECT tCustcode, dDate, nPaidAmount - nAtp FROM %2 "
                          "UNION ALL SELECT tCustcode, dDate, nAtp FROM %3 "
                          "UNION ALL SELECT tCustcode, dDate, -nAtp FROM %4 "
                          "UNION ALL SELECT TrnAccount, TrnDate, -Amount FROM %5 WHERE nBankPost = 0 "
                          "UNION ALL SELECT CtrlAccount, TrnDate, Amount FROM %5 WHERE nBankPost = 0")
        .arg(table(t::SaleMst), table(t::PurchaseMst), table(t::PurRetMst), table(t::SaleRetMst), table(t::Journal));
}

// The added sales of a book (LargeBookSize::addedSales), as the sale store writes them: on each of
// the book's last days one memo of the busy customer, the last of its day, with one line of the
// busy item at the amount, no commission or VAT, paid in full into the busy cash account; its
// previous balance the customer's before it (the sales before it on its day counted, as the memo
// windows store it). A sale paid in full moves the customer's balance by nothing, so no later
// memo's previous balance changes.
void addSales(db::Connection& c, const LargeBookSize& size)
{
    const core::Money amount = *core::Money::parse(size.addedSaleAmount);
    const QString customer = QString::fromLatin1(BusyCustomer);
    db::DbTransaction tx(c, db::DbTransaction::Mode::Immediate);
    // The customer's balance at the start of each day with a move.
    std::map<QString, core::Money> moves;
    db::Query q = c.query(QStringLiteral("SELECT d, SUM(amt) FROM (%1) WHERE party = :party GROUP BY d").arg(partyMoves()),
                          {{QStringLiteral(":party"), customer}});
    while (q.next()) moves[q.value(0).toString()] = core::Money::fromVariant(q.value(1));
    const core::Money opening = c.sum(QStringLiteral("SELECT nOpnBal FROM %1 WHERE tCustcode = :c").arg(table(t::ChartOfAccount)),
                                      {{QStringLiteral(":c"), customer}});
    db::Query item = c.query(QStringLiteral("SELECT tItemName, tuNit, npp FROM %1 WHERE tItemCode = :i").arg(table(t::Item)),
                             {{QStringLiteral(":i"), QString::fromLatin1(BusyItem)}});
    if (!item.next()) throw core::Error(QStringLiteral("The large book has no busy item"));
    const QString itemName = item.value(0).toString(), unit = item.value(1).toString();
    const QVariant cost = item.value(2);
    for (int i = size.addedSales - 1; i >= 0; --i) {
        const QString day = lastDate().addDays(-i).toString(QStringLiteral("yyMMdd"));
        const QString memo = QStringLiteral("S") + day + QLatin1String(AddedSaleSerial);
        core::Money before = opening;
        for (const auto& [d, m] : moves)
            if (d < day) before = before + m;
        before = before + c.sum(QStringLiteral("SELECT SUM(nAtp - nPaidAmount) FROM %1 WHERE tCustcode = :c AND dDate = :d")
                                    .arg(table(t::SaleMst)),
                                {{QStringLiteral(":c"), customer}, {QStringLiteral(":d"), day}});
        c.insert(t::Sale, {{QStringLiteral("dDate"), day},
                           {QStringLiteral("tMemo"), memo},
                           {QStringLiteral("tItemCode"), QString::fromLatin1(BusyItem)},
                           {QStringLiteral("tItemName"), itemName},
                           {QStringLiteral("tCustcode"), customer},
                           {QStringLiteral("tQuantity"), 1},
                           {QStringLiteral("tProID"), QStringLiteral("-")},
                           {QStringLiteral("tuNit"), unit},
                           {QStringLiteral("tDesc"), QStringLiteral("-")},
                           {QStringLiteral("tPRate"), amount.toVariant()},
                           {QStringLiteral("nAmount"), amount.toVariant()},
                           {QStringLiteral("n1"), cost},
                           {QStringLiteral("nVouPost"), 0},
                           {QStringLiteral("tuser"), QStringLiteral("SALES")}});
        c.insert(t::SaleMst, {{QStringLiteral("dDate"), day},
                              {QStringLiteral("tMemo"), memo},
                              {QStringLiteral("tCustcode"), customer},
                              {QStringLiteral("nBillTotal"), amount.toVariant()},
                              {QStringLiteral("nDisPer"), 0},
                              {QStringLiteral("nDiscount"), 0},
                              {QStringLiteral("nVatPer"), 0},
                              {QStringLiteral("nVat"), 0},
                              {QStringLiteral("nAtp"), amount.toVariant()},
                              {QStringLiteral("tf1"), QString()},
                              {QStringLiteral("tAccCode"), QString::fromLatin1(BusyAccount)},
                              {QStringLiteral("nBankPost"), 0},
                              {QStringLiteral("nPaidAmount"), amount.toVariant()},
                              {QStringLiteral("nDueAdv"), 0},
                              {QStringLiteral("tProID"), QString::fromLatin1(Project)},
                              {QStringLiteral("tPgNo"), QString()},
                              {QStringLiteral("tNote"), QString()},
                              {QStringLiteral("nPreDue"), before.toVariant()},
                              {QStringLiteral("tuser"), QStringLiteral("SALES")},
                              {QStringLiteral("tComCustName"), QString()},
                              {QStringLiteral("PostFlag"), 0}});
    }
    tx.commit();
}

class Builder {
public:
    Builder(db::Connection& c, const LargeBookSize& size, const Progress& progress)
        : c_(c), size_(size), progress_(progress), first_(QDate(lastDate().year() - size.years + 1, 1, 1)),
          days_(int(first_.daysTo(lastDate())) + 1), busy_(int(first_.daysTo(busyDate())))
    {
        if (busy_ < 0 || busy_ >= days_) throw core::Error(QStringLiteral("The busy day lies outside the book"));
    }

    void build()
    {
        step(QStringLiteral("days and account pools"));
        addDays();
        addChartAndUsers();
        addPools();
        step(QStringLiteral("items"));
        addCatalogue();
        for (int chunk = 0; chunk < JournalChunks; ++chunk) {
            step(QStringLiteral("journal rows"));
            addJournal(chunk);
        }
        step(QStringLiteral("sale memos (plan)"));
        planSales();
        step(QStringLiteral("purchase memos (plan)"));
        planPurchases();
        step(QStringLiteral("sale memo lines"));
        addSaleLines();
        step(QStringLiteral("sale memo headers"));
        addHeaders(t::SaleMst, t::Sale, QStringLiteral("gen_sm"));
        step(QStringLiteral("purchase memo lines"));
        addPurchaseLines();
        step(QStringLiteral("purchase memo headers"));
        addHeaders(t::PurchaseMst, t::Purchase, QStringLiteral("gen_pm"));
        step(QStringLiteral("returns"));
        addReturns(true);
        addReturns(false);
        step(QStringLiteral("previous balances of memos"));
        addPreviousDue();
        step(QStringLiteral("name keys"));
        // The rows are written here by SQL alone: their names get their keys as an upgraded
        // book's do.
        inTransaction([&] { db::NameKeys::fill(c_); });
        step(QStringLiteral("indexes"));
        restoreIndexes();
        if (progress_) progress_(Steps, Steps, QStringLiteral("done"));
    }

private:
    static constexpr int JournalChunks = 10;
    static constexpr int Steps = 12 + JournalChunks;

    void step(const QString& what)
    {
        if (progress_) progress_(done_, Steps, what);
        ++done_;
    }

    // One table's rows in one transaction.
    template <typename F>
    void inTransaction(F&& fill)
    {
        db::DbTransaction tx(c_, db::DbTransaction::Mode::Immediate);
        fill();
        tx.commit();
    }

    void dropIndexesOf(const char* name) { indexes_ << dropIndexes(c_, name); }
    void restoreIndexes()
    {
        inTransaction([&] {
            for (const QString& index : indexes_) c_.exec(index);
        });
        indexes_.clear();
    }

    QString userOf(const QString& hash) const
    {
        return QStringLiteral("CASE (%1) % 4 WHEN 0 THEN 'QWTELS' WHEN 1 THEN 'CLERK' WHEN 2 THEN 'ACCOUNTS' ELSE 'SALES' END")
            .arg(hash);
    }

    // Day d (0 = the book's first day) of the generic documents, leaving out the busy day.
    QString genericDay(const QString& i) const
    {
        return QStringLiteral("(CASE WHEN (%1) % %2 >= %3 THEN (%1) % %2 + 1 ELSE (%1) % %2 END)")
            .arg(i, num(days_ - 1), num(busy_));
    }

    void addDays()
    {
        c_.exec(QStringLiteral(
            "CREATE TEMP TABLE gen_day (d INTEGER PRIMARY KEY, ymd TEXT NOT NULL, dmy TEXT NOT NULL, locked INTEGER NOT NULL)"));
        // The oldest fifth of the days is locked.
        c_.exec(
            QStringLiteral(
                "WITH RECURSIVE n(d) AS (SELECT 0 UNION ALL SELECT d + 1 FROM n WHERE d < %1), "
                "x(d, iso) AS (SELECT d, date('%2', '+' || d || ' days') FROM n) "
                "INSERT INTO gen_day (d, ymd, dmy, locked) "
                "SELECT d, substr(iso, 3, 2) || substr(iso, 6, 2) || substr(iso, 9, 2), "
                "  substr(iso, 9, 2) || '-' || substr('JanFebMarAprMayJunJulAugSepOctNovDec', (CAST(substr(iso, 6, 2) AS INTEGER) - 1) * 3 + 1, 3) "
                "  || '-' || substr(iso, 3, 2), CASE WHEN d < %3 THEN 1 ELSE 0 END FROM x")
                .arg(num(days_ - 1), first_.toString(Qt::ISODate), num(days_ / 5)));
    }

    void addChartAndUsers()
    {
        inTransaction([&] {
            c_.exec(QStringLiteral("INSERT INTO %1 (tName, Address1, Address2, tTel, CodeACC, CodeITEM) VALUES "
                                   "('LARGE BOOK TRADING', '1 Market Street', 'Harbour Town', '555-0100', 'Auto', 'Auto')")
                        .arg(table(t::ComInfo)));
            c_.exec(QStringLiteral(
                        "INSERT INTO %1 (tName, tpass, tStat) VALUES ('CLERK', '', 'Operator'), ('ACCOUNTS', '', 'Accounts'), "
                        "('SALES', '', 'Sale'), ('STORE', '', 'Purchase')")
                        .arg(table(t::Password)));
            // The one user who can log in: an Admin whose password is hashed as the user
            // window stores it, so the book opens in the program like any company file.
            c_.insert(t::Password, {{QStringLiteral("tName"), QString::fromLatin1(LoginUser)},
                                    {QStringLiteral("tpass"), core::PasswordHash::hash(QString::fromLatin1(LoginPassword))},
                                    {QStringLiteral("tStat"), QStringLiteral("Admin")}});
            // General accounts: H-0001, then H0002, H0003, ... as the account window codes them;
            // party accounts C0001, C0002, ... Every tenth account is inactive and stays off every
            // voucher and memo.
            c_.exec(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                    "plan(head, cnt, label, party, opening) AS (VALUES ('001', 40, 'ASSET', 0, 0), ('002', 80, 'EXPENSE', 0, 0), "
                    "  ('003', 20, 'LIABILITY', 0, 0), ('004', 4, 'CARD', 0, 0), ('005', 15, 'INCOME', 0, 0), "
                    "  ('006', 8, 'CASH', 0, 1), ('007', 12, 'BANK', 0, 1), "
                    "  ('C', %2, 'CUSTOMER', 7, 2), ('S', %3, 'SUPPLIER', 8, 3), ('B', %4, 'TRADER', 9, 0), ('E', %5, 'EMPLOYEE', 6, 0)) "
                    "INSERT INTO %6 (tCustcode, tName, tType, nParCode, tAddress, nOpnBal, nBalance, tTel, tEmail, tStatus, "
                    "  tActive, nLevel, nCustType, nEmp, nBuiltIn) "
                    "SELECT CASE WHEN party = 0 AND n.i = 1 THEN head || '-0001' ELSE head || substr('000' || n.i, -4) END, "
                    "  label || ' ' || substr('000' || n.i, -4), h.tType, head, "
                    "  CASE WHEN party = 0 THEN '-' ELSE n.i || ' Market Street' END, "
                    "  CASE opening WHEN 1 THEN 50000 + n.i * 1000 WHEN 2 THEN (n.i % 50) * 100 WHEN 3 THEN -(n.i % 40) * 100 ELSE 0 END, 0, "
                    "  CASE WHEN party = 0 THEN '-' ELSE '555-' || substr('000' || n.i, -4) END, '-', h.tStatus, "
                    "  CASE WHEN n.i % 10 = 0 THEN 1 ELSE 0 END, 1, party, 0, 0 "
                    "FROM plan JOIN n ON n.i <= plan.cnt JOIN %6 AS h ON h.tCustcode = plan.head")
                    .arg(num(std::max({80, size_.customers, size_.suppliers, size_.both, size_.employees})), num(size_.customers),
                         num(size_.suppliers), num(size_.both), num(size_.employees), table(t::ChartOfAccount)));
        });
    }

    void addPools()
    {
        c_.exec(QStringLiteral("CREATE TEMP TABLE gen_pool (cls INTEGER NOT NULL, k INTEGER NOT NULL, code TEXT NOT NULL, "
                               "PRIMARY KEY (cls, k)) WITHOUT ROWID"));
        const auto pool = [&](Pool cls, const QString& where) {
            c_.exec(QStringLiteral(
                        "INSERT INTO gen_pool (cls, k, code) SELECT %1, ROW_NUMBER() OVER (ORDER BY tCustcode) - 1, tCustcode "
                        "FROM %2 WHERE nLevel = 1 AND nBuiltIn = 0 AND tActive = 0 AND %3")
                        .arg(num(cls), table(t::ChartOfAccount), where));
        };
        pool(CashBank, QStringLiteral("tStatus IN (6, 7, 8)"));
        pool(Receivable, QStringLiteral("nCustType IN (7, 9)"));
        pool(Payable, QStringLiteral("nCustType IN (6, 8, 9)"));
        pool(Expenses, QStringLiteral("nParCode = '002'"));
        pool(GeneralTransaction, QStringLiteral("nCustType = 0 AND tStatus = 5 AND tType IN ('ASSETS', 'LIABILITIES')"));
        pool(Revenue, QStringLiteral("nParCode = '005'"));
        pool(Customers, QStringLiteral("nCustType IN (7, 9)"));
        pool(Suppliers, QStringLiteral("nCustType IN (8, 9)"));
        c_.exec(QStringLiteral("CREATE TEMP TABLE gen_poolsize (cls INTEGER NOT NULL PRIMARY KEY, n INTEGER NOT NULL)"));
        c_.exec(QStringLiteral("INSERT INTO gen_poolsize (cls, n) SELECT cls, COUNT(*) FROM gen_pool GROUP BY cls"));
    }

    // Categories 001.., units, items: category code + five-digit serial, as the item window codes
    // them. Every tenth item is sold by serial number and has no opening stock.
    void addCatalogue()
    {
        inTransaction([&] {
            c_.exec(
                QStringLiteral("INSERT INTO %1 (tuNit) VALUES ('pcs'), ('box'), ('kg'), ('set'), ('pair')").arg(table(t::Unit)));
            c_.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO %2 (tGroupCode, tGroupName, tuNit) "
                                   "SELECT substr('00' || i, -3), 'CATEGORY ' || substr('00' || i, -3), "
                                   "  substr('pcs box kg  set pair', ((i - 1) % 5) * 4 + 1, 4) FROM n")
                        .arg(num(size_.categories), table(t::ItemGroup)));
            c_.exec(QStringLiteral("UPDATE %1 SET tuNit = trim(tuNit)").arg(table(t::ItemGroup)));
            c_.exec(QStringLiteral(
                "CREATE TEMP TABLE gen_item (j INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT NOT NULL, unit TEXT NOT NULL, "
                "  pp NUMERIC NOT NULL, sp NUMERIC NOT NULL, serial INTEGER NOT NULL)"));
            c_.exec(
                QStringLiteral(
                    "WITH RECURSIVE n(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM n WHERE j < %1) "
                    "INSERT INTO gen_item (j, code, name, unit, pp, sp, serial) "
                    "SELECT j, g.tGroupCode || substr('0000' || ((j - 1) / %2 + 1), -5), "
                    "  g.tGroupName || ' MODEL ' || substr('0000' || ((j - 1) / %2 + 1), -5), g.tuNit, "
                    "  (%3 % 50000 + 100) / 100.0, round((%3 % 50000 + 100) * 1.25) / 100.0, CASE WHEN j % 10 = 0 THEN 1 ELSE 0 END "
                    "FROM n JOIN %4 AS g ON g.tGroupCode = substr('00' || ((j - 1) % %2 + 1), -3)")
                    .arg(num(size_.items), num(size_.categories), hashOf(QStringLiteral("j"), 1), table(t::ItemGroup)));
            c_.exec(
                QStringLiteral(
                    "INSERT INTO %1 (tItemCode, tItemName, tGroupName, tuNit, npp, nSalePrice, nStockPrice, tStock, tOpnStock, "
                    "  nReOrSize, nReOrLabel, nDiscount) "
                    "SELECT i.code, i.name, g.tGroupName, i.unit, i.pp, i.sp, 0, CASE WHEN serial = 1 THEN 0 ELSE 500 END, "
                    "  CASE WHEN serial = 1 THEN 0 ELSE 500 END, 50, 20, 0 "
                    "FROM gen_item AS i JOIN %2 AS g ON g.tGroupCode = substr(i.code, 1, 3) ORDER BY i.code")
                    .arg(table(t::Item), table(t::ItemGroup)));
        });
    }

    // Kinds of voucher, in turns of twenty: five receipts, four payments, four expenses, a
    // transfer, two receivables, two payables, two adjustments. Position p of the turn gives the
    // kind, the number of that kind in a turn and the rank of p among them, so the day's serial of
    // every kind follows from the row number alone.
    void addJournal(int chunk)
    {
        if (chunk == 0) {
            c_.exec(QStringLiteral(
                "CREATE TEMP TABLE gen_kind (p INTEGER PRIMARY KEY, letter TEXT NOT NULL, ref TEXT NOT NULL, cnt INTEGER NOT NULL, "
                "  rnk INTEGER NOT NULL, ctrl INTEGER NOT NULL, ctrlAlt INTEGER NOT NULL, trn INTEGER NOT NULL, trnAlt INTEGER NOT NULL, "
                "  busyCtrl INTEGER NOT NULL, busyTrn INTEGER NOT NULL, cheques INTEGER NOT NULL)"));
            // ctrl/trn: the pools of the debited and credited account; *Alt: the pool of one row in
            // five; busy*: that side names the busy cash account one row in four.
            c_.exec(
                QStringLiteral(
                    "WITH k(letter, ref, cnt, ctrl, ctrlAlt, trn, trnAlt, busyCtrl, busyTrn, cheques) AS (VALUES "
                    "  ('R', 'R', 5, %1, %1, %2, %3, 1, 0, 1), ('D', 'D', 4, %4, %3, %1, %1, 0, 1, 1), ('X', 'E', 4, %5, %5, %1, %1, 0, 1, 1), "
                    "  ('T', 'T', 1, %1, %1, %1, %1, 0, 0, 0), ('Y', 'Y', 2, %2, %2, %6, %6, 0, 0, 0), ('Z', 'Z', 2, %5, %5, %4, %4, 0, 0, 0), "
                    "  ('J', 'Y', 2, %2, %3, %4, %3, 0, 0, 0)), "
                    "n(p) AS (SELECT 0 UNION ALL SELECT p + 1 FROM n WHERE p < 19), "
                    "turn(p, letter) AS (SELECT p, substr('RRRRRDDDDXXXXTYYZZJJ', p + 1, 1) FROM n) "
                    "INSERT INTO gen_kind SELECT turn.p, k.letter, k.ref, k.cnt, "
                    "  (SELECT COUNT(*) FROM turn AS e WHERE e.letter = turn.letter AND e.p < turn.p), "
                    "  ctrl, ctrlAlt, trn, trnAlt, busyCtrl, busyTrn, cheques FROM turn JOIN k ON k.letter = turn.letter")
                    .arg(num(CashBank), num(Receivable), num(GeneralTransaction), num(Payable), num(Expenses), num(Revenue)));
        }
        inTransaction([&] {
            if (chunk == 0) dropIndexesOf(t::Journal);
            const qint64 generic = std::max<qint64>(0, size_.journalRows - size_.busyDayDocuments);
            const qint64 lo = generic * chunk / JournalChunks, hi = generic * (chunk + 1) / JournalChunks;
            if (hi > lo) addJournalRows(lo, hi);
            if (chunk == JournalChunks - 1) addBusyDayReceipts();
        });
    }

    void addJournalRows(qint64 lo, qint64 hi)
    {
        // Row i: day i % (days - 1) of the days other than the busy day, turn i / (days - 1).
        const QString h1 = hashOf(QStringLiteral("i"), 11), h2 = hashOf(QStringLiteral("i"), 12),
                      h3 = hashOf(QStringLiteral("i"), 13), h4 = hashOf(QStringLiteral("i"), 14);
        // The credited account is drawn again when it came out as the debited one.
        const QString sql =
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2), "
                "v AS (SELECT i, %3 AS d, i / %4 AS turn, %5 AS h1, %6 AS h2, %7 AS h3, %8 AS h4 FROM n), "
                "w AS (SELECT v.*, k.*, (turn / 20) * k.cnt + k.rnk + 1 AS serial, "
                "  CASE WHEN k.cheques = 1 AND h3 % 100 < 8 THEN 1 ELSE 0 END AS cheque FROM v JOIN gen_kind AS k ON k.p = v.turn % 20), "
                "x AS (SELECT w.*, CASE WHEN busyCtrl = 1 AND h1 % 4 = 0 THEN '%10' ELSE %11 END AS ctrlCode, "
                "  CASE WHEN busyTrn = 1 AND h2 % 4 = 0 THEN '%10' ELSE %12 END AS trnCode, %13 AS trnCode2 FROM w) "
                "INSERT INTO %9 (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Payee, ChequeNo, TrnDesc, Amount, PostFlag, "
                "  vouflag, nBankPost, cRefNo, \"User\") "
                "SELECT day.ymd, CASE WHEN trnCode = ctrlCode THEN trnCode2 ELSE trnCode END, ctrlCode, "
                "  '%14', letter || day.ymd || substr('00' || serial, -3), "
                "  CASE WHEN h4 % 3 = 0 THEN 'CARRIER ' || (h4 % 50) ELSE '-' END, "
                "  CASE WHEN cheque = 1 THEN 'CHQ' || substr('00000' || (h3 % 1000000), -6) WHEN h2 % 4 = 1 THEN 'RCPT ' || (h2 % 10000) ELSE '-' END, "
                "  CASE WHEN cheque = 1 THEN (SELECT y.dmy FROM gen_day AS y WHERE y.d = max(0, x.d - h4 % 7)) "
                "       WHEN h1 % 2 = 0 THEN 'Entry ' || (i + 1) ELSE '-' END, "
                "  (h1 % 500000 + 100) / 100.0, day.locked, 0, "
                "  CASE WHEN cheque = 0 THEN 0 WHEN h4 % 10 < 6 THEN 0 WHEN h4 % 10 < 9 THEN 1 ELSE 2 END, "
                "  CASE WHEN cheque = 1 THEN 'B' ELSE '' END || ref, %15 "
                "FROM x JOIN gen_day AS day ON day.d = x.d ORDER BY 5")
                .arg(num(lo), num(hi - 1), genericDay(QStringLiteral("i")), num(days_ - 1), h1, h2, h3, h4, table(t::Journal))
                .arg(QString::fromLatin1(BusyAccount),
                     drawn(QStringLiteral("CASE WHEN h1 % 5 = 0 THEN ctrlAlt ELSE ctrl END"), QStringLiteral("h2")),
                     drawn(QStringLiteral("CASE WHEN h2 % 5 = 0 THEN trnAlt ELSE trn END"), QStringLiteral("h2 + 1")),
                     drawn(QStringLiteral("CASE WHEN h2 % 5 = 0 THEN trnAlt ELSE trn END"), QStringLiteral("h2 + 2")),
                     QString::fromLatin1(Project), userOf(QStringLiteral("h3")));
        c_.exec(sql);
    }

    // The busy day: busyDayDocuments receipts into the busy cash account, numbered 001 on.
    void addBusyDayReceipts()
    {
        const QString h1 = hashOf(QStringLiteral("i"), 21), h2 = hashOf(QStringLiteral("i"), 22);
        c_.exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO %2 (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Payee, ChequeNo, TrnDesc, Amount, PostFlag, "
                "  vouflag, nBankPost, cRefNo, \"User\") "
                "SELECT '%3', %4, CASE WHEN %5 % 2 = 0 THEN '%6' ELSE %7 END, '%8', 'R%3' || substr('00' || i, -3), '-', '-', "
                "  'Counter receipt ' || i, (%5 % 50000 + 100) / 100.0, 0, 0, 0, 'R', %9 FROM n")
                .arg(num(size_.busyDayDocuments), table(t::Journal), QString::fromLatin1(BusyDay), drawn(Receivable, h1), h2,
                     QString::fromLatin1(BusyAccount), drawn(CashBank, h2), QString::fromLatin1(Project), userOf(h1)));
    }

    // Memo headers planned in a temporary table: id, day, serial of the day, party, paying
    // account, user, and the figures that do not depend on the lines. Generic memos take the days
    // in turn, leaving out the busy day, which gets busyDayDocuments memos of its own.
    void planMemos(const QString& plan, int count, Pool parties, const char* busyParty, int salt)
    {
        c_.exec(QStringLiteral(
                    "CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, d INTEGER NOT NULL, serial INTEGER NOT NULL, memo TEXT, "
                    "  party TEXT NOT NULL, acc TEXT NOT NULL, usr TEXT NOT NULL, h INTEGER NOT NULL, lines INTEGER NOT NULL, "
                    "  stock INTEGER NOT NULL DEFAULT 1)")
                    .arg(plan));
        const int generic = std::max(0, count - size_.busyDayDocuments);
        const QString h = hashOf(QStringLiteral("i"), salt);
        const QString values = QStringLiteral("CASE WHEN h % 10 = 0 THEN '%1' ELSE %2 END, %3, %4, h, 1 + (h / 7) % 10")
                                   .arg(QString::fromLatin1(busyParty), drawn(parties, QStringLiteral("h")),
                                        drawn(CashBank, QStringLiteral("h / 3")), userOf(QStringLiteral("h / 11")));
        if (generic > 0)
            c_.exec(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1), v AS (SELECT i, %2 AS h FROM n) "
                    "INSERT INTO %3 (id, d, serial, party, acc, usr, h, lines) "
                    "SELECT i + 1, %4, i / %5 + 1, %6 FROM v")
                    .arg(num(generic - 1), h, plan, genericDay(QStringLiteral("i")), num(days_ - 1), values));
        if (count > generic)
            c_.exec(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2), v AS (SELECT i, %3 AS h FROM n) "
                    "INSERT INTO %4 (id, d, serial, party, acc, usr, h, lines) "
                    "SELECT i + 1, %5, i - %1 + 1, %6 FROM v")
                    .arg(num(generic), num(count - 1), h, plan, num(busy_), values));
    }

    // Memo numbers: letter + yymmdd + the day's serial.
    void numberMemos(const QString& plan, const QString& letter)
    {
        c_.exec(QStringLiteral(
                    "UPDATE %1 SET memo = '%2' || (SELECT ymd FROM gen_day WHERE gen_day.d = %1.d) || substr('00' || serial, -3)")
                    .arg(plan, letter));
        c_.exec(QStringLiteral("CREATE UNIQUE INDEX temp.ix_%1_memo ON %1 (memo)").arg(plan));
    }

    // Sale lines: memo m has 1..10 lines; a line names the busy item one time in fifty, a serial
    // item one time in twenty (quantity 1 and the piece's serial number), else another item.
    void planSales()
    {
        planMemos(QStringLiteral("gen_sm"), size_.saleMemos, Customers, BusyCustomer, 31);
        numberMemos(QStringLiteral("gen_sm"), QStringLiteral("S"));
        c_.exec(QStringLiteral(
            "CREATE TEMP TABLE gen_sl (id INTEGER PRIMARY KEY, memo INTEGER NOT NULL, j INTEGER NOT NULL, qty INTEGER NOT NULL, "
            "  serial TEXT NOT NULL)"));
        planLines(QStringLiteral("gen_sm"), QStringLiteral("gen_sl"), 41, 5, QStringLiteral("1 + (h / 13) % 5"));
    }

    void planLines(const QString& memos, const QString& lines, int salt, int serialPercent, const QString& quantity)
    {
        const QString h = hashOf(QStringLiteral("m.id * 16 + k.k"), salt);
        const int serialItems = std::max(1, size_.items / 10);
        c_.exec(QStringLiteral("WITH RECURSIVE k(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM k WHERE k < 10), "
                               "v AS (SELECT m.id AS memo, k.k, %1 AS h FROM %2 AS m JOIN k ON k.k <= m.lines), "
                               "w AS (SELECT memo, k, h, CASE WHEN h % 100 < 2 THEN 1 "
                               "  WHEN h % 100 < %3 THEN 10 * (1 + (h / 101) % %4) "
                               "  ELSE 1 + (h / 101) % %5 END AS j0 FROM v) "
                               "INSERT INTO %6 (memo, j, qty, serial) "
                               "SELECT memo, CASE WHEN j0 % 10 = 0 AND h % 100 >= %3 THEN j0 - 1 ELSE j0 END, "
                               "  CASE WHEN h % 100 >= 2 AND h % 100 < %3 THEN 1 ELSE %7 END, '-' FROM w ORDER BY memo, k")
                    .arg(h, memos, num(2 + serialPercent), num(serialItems), num(size_.items), lines, quantity));
        // Serial numbers of the pieces sold.
        c_.exec(
            QStringLiteral(
                "UPDATE %1 SET serial = 'SN' || substr('0000000' || id, -8) WHERE j IN (SELECT j FROM gen_item WHERE serial = 1)")
                .arg(lines));
    }

    // Purchase memos: stock memos of 1..10 non-serial lines, and piece memos that buy the pieces
    // sold later: the sold pieces in date order, eight to a memo, each memo dated up to five days
    // before the first of its pieces is sold, with two more pieces of its last item that stay in
    // stock.
    void planPurchases()
    {
        c_.exec(QStringLiteral(
            "CREATE TEMP TABLE gen_piece (id INTEGER PRIMARY KEY, chunk INTEGER NOT NULL, j INTEGER NOT NULL, serial TEXT NOT NULL, "
            "  sold INTEGER NOT NULL, d INTEGER NOT NULL)"));
        c_.exec(QStringLiteral("INSERT INTO gen_piece (chunk, j, serial, sold, d) "
                               "SELECT (ROW_NUMBER() OVER (ORDER BY m.d, l.id) - 1) / 8, l.j, l.serial, 1, m.d "
                               "FROM gen_sl AS l JOIN gen_sm AS m ON m.id = l.memo WHERE l.serial <> '-'"));
        c_.exec(QStringLiteral("INSERT INTO gen_piece (chunk, j, serial, sold, d) "
                               "SELECT chunk, j, 'SN' || substr('0000000' || (id * 2 + n.x), -8) || 'U', 0, d "
                               "FROM gen_piece JOIN (SELECT 0 AS x UNION ALL SELECT 1) AS n "
                               "WHERE id IN (SELECT MAX(id) FROM gen_piece GROUP BY chunk)"));
        const int pieceMemos = c_.scalar(QStringLiteral("SELECT COUNT(DISTINCT chunk) FROM gen_piece")).toInt();
        const int stockMemos = std::max(size_.busyDayDocuments + 1, size_.purchaseMemos - pieceMemos);
        planMemos(QStringLiteral("gen_pm"), stockMemos, Suppliers, BusySupplier, 51);
        const QString h = hashOf(QStringLiteral("chunk"), 52);
        c_.exec(
            QStringLiteral(
                "INSERT INTO gen_pm (id, d, serial, party, acc, usr, h, lines, stock) "
                "SELECT %1 + chunk + 1, max(0, MIN(d) - %2 % 6), 0, %3, %4, %5, %2, COUNT(*), 0 FROM gen_piece GROUP BY chunk")
                .arg(num(stockMemos), h, drawn(Suppliers, h), drawn(CashBank, h + QStringLiteral(" / 3")),
                     userOf(h + QStringLiteral(" / 11"))));
        // Serials of the day: stock memos first, then piece memos.
        c_.exec(QStringLiteral("CREATE TEMP TABLE gen_pmserial (id INTEGER PRIMARY KEY, s INTEGER NOT NULL)"));
        c_.exec(QStringLiteral(
            "INSERT INTO gen_pmserial (id, s) SELECT id, ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) FROM gen_pm"));
        c_.exec(QStringLiteral("UPDATE gen_pm SET serial = (SELECT s FROM gen_pmserial WHERE gen_pmserial.id = gen_pm.id)"));
        numberMemos(QStringLiteral("gen_pm"), QStringLiteral("P"));
        c_.exec(QStringLiteral(
            "CREATE TEMP TABLE gen_pl (id INTEGER PRIMARY KEY, memo INTEGER NOT NULL, j INTEGER NOT NULL, qty INTEGER NOT NULL, "
            "  serial TEXT NOT NULL, sold INTEGER NOT NULL DEFAULT 0)"));
        planLines(QStringLiteral("(SELECT * FROM gen_pm WHERE stock = 1)"), QStringLiteral("gen_pl"), 53, 0,
                  QStringLiteral("10 + (h / 13) % 31"));
        c_.exec(
            QStringLiteral(
                "INSERT INTO gen_pl (memo, j, qty, serial, sold) SELECT %1 + chunk + 1, j, 1, serial, sold FROM gen_piece ORDER BY chunk, id")
                .arg(num(stockMemos)));
    }

    // Lines as the memo stores write them: the item's name and unit, the memo's party, date and
    // user; sale lines at the item's selling price with its purchase price as cost, purchase lines
    // at its purchase price.
    void addSaleLines()
    {
        inTransaction([&] {
            dropIndexesOf(t::Sale);
            c_.exec(
                QStringLiteral(
                    "INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
                    "  nAmount, n1, nVouPost, tuser) "
                    "SELECT day.ymd, m.memo, i.code, i.name, m.party, l.qty, CASE WHEN i.serial = 1 THEN '1 YEAR' ELSE '-' END, "
                    "  i.unit, l.serial, i.sp, round(l.qty * i.sp * 100) / 100.0, i.pp, 0, m.usr "
                    "FROM gen_sl AS l JOIN gen_sm AS m ON m.id = l.memo JOIN gen_item AS i ON i.j = l.j "
                    "JOIN gen_day AS day ON day.d = m.d ORDER BY m.memo, l.id")
                    .arg(table(t::Sale)));
        });
    }

    void addPurchaseLines()
    {
        inTransaction([&] {
            dropIndexesOf(t::Purchase);
            // A sold piece is marked "X"; the sale of a line without a serial number marks the
            // first purchase line of its item without one (the sale store does both).
            c_.exec(
                QStringLiteral(
                    "INSERT INTO %1 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
                    "  nAmount, nVouPost, tuser, t1) "
                    "SELECT day.ymd, m.memo, i.code, i.name, m.party, l.qty, '-', i.unit, l.serial, i.pp, round(l.qty * i.pp * 100) / 100.0, "
                    "  0, m.usr, CASE WHEN l.sold = 1 THEN 'X' ELSE '-' END "
                    "FROM gen_pl AS l JOIN gen_pm AS m ON m.id = l.memo JOIN gen_item AS i ON i.j = l.j "
                    "JOIN gen_day AS day ON day.d = m.d ORDER BY m.memo, l.id")
                    .arg(table(t::Purchase)));
            c_.exec(QStringLiteral("CREATE TEMP TABLE gen_first (code TEXT PRIMARY KEY, rid INTEGER NOT NULL, d TEXT NOT NULL)"));
            c_.exec(
                QStringLiteral(
                    "INSERT INTO gen_first (code, rid, d) SELECT tItemCode, MIN(rowid), MIN(dDate) FROM %1 WHERE tDesc = '-' GROUP BY tItemCode")
                    .arg(table(t::Purchase)));
            c_.exec(QStringLiteral("CREATE TEMP TABLE gen_lastsale (code TEXT PRIMARY KEY, d TEXT NOT NULL)"));
            c_.exec(
                QStringLiteral(
                    "INSERT INTO gen_lastsale (code, d) SELECT tItemCode, MAX(dDate) FROM %1 WHERE tDesc = '-' GROUP BY tItemCode")
                    .arg(table(t::Sale)));
            c_.exec(
                QStringLiteral(
                    "UPDATE %1 SET t1 = 'X' WHERE rowid IN (SELECT f.rid FROM gen_first AS f JOIN gen_lastsale AS s ON s.code = f.code "
                    "WHERE s.d >= f.d)")
                    .arg(table(t::Purchase)));
        });
    }

    // Headers from their lines: bill total, a commission of 0, 2 or 5 percent, VAT of 5 percent on
    // one memo in four, paid in full (six in ten), on credit (a quarter) or half.
    void addHeaders(const char* header, const char* lines, const QString& plan)
    {
        inTransaction([&] {
            dropIndexesOf(header);
            c_.exec(
                QStringLiteral(
                    "WITH t AS (SELECT tMemo, %6 AS total FROM %1 GROUP BY tMemo), "
                    "a AS (SELECT m.*, t.total, CASE m.h % 5 WHEN 0 THEN 5 WHEN 1 THEN 2 ELSE 0 END AS disPer, "
                    "  CASE WHEN (m.h / 5) % 4 = 0 THEN 5 ELSE 0 END AS vatPer FROM %2 AS m JOIN t ON t.tMemo = m.memo), "
                    "b AS (SELECT a.*, round(total * disPer) / 100.0 AS discount FROM a), "
                    "c AS (SELECT b.*, round((total - discount) * vatPer) / 100.0 AS vat FROM b), "
                    "e AS (SELECT c.*, round((total - discount + vat) * 100) / 100.0 AS atp FROM c), "
                    "f AS (SELECT e.*, CASE WHEN (h / 20) % 20 < 12 THEN atp WHEN (h / 20) % 20 < 17 THEN 0 ELSE round(atp * 50) / 100.0 END AS paid FROM e) "
                    "INSERT INTO %3 (dDate, tMemo, tCustcode, nBillTotal, nDisPer, nDiscount, nVatPer, nVat, nAtp, tf1, tAccCode, nBankPost, "
                    "  nPaidAmount, nDueAdv, tProID, tPgNo, tNote, nPreDue, tuser, tComCustName, PostFlag) "
                    "SELECT day.ymd, f.memo, f.party, f.total, disPer, discount, vatPer, vat, atp, '', f.acc, "
                    "  CASE WHEN acc.tStatus = 7 THEN 1 ELSE 0 END, paid, round((atp - paid) * 100) / 100.0, '%4', "
                    "  CASE WHEN h % 3 = 0 THEN 'CH-' || (h % 9000 + 1000) ELSE '' END, CASE WHEN h % 4 = 0 THEN 'REF ' || (h % 100000) ELSE '' END, "
                    "  0, f.usr, '', day.locked "
                    "FROM f JOIN gen_day AS day ON day.d = f.d JOIN %5 AS acc ON acc.tCustcode = f.acc ORDER BY f.memo")
                    .arg(table(lines), plan, table(header), QString::fromLatin1(Project), table(t::ChartOfAccount),
                         stored(QStringLiteral("SUM(nAmount)"))));
        });
    }

    // Returns of every n-th memo, dated up to 19 days after it: some of its lines (always the
    // first), each with 1 .. the line's quantity. A sale return line carries the profit per unit
    // given back; each return moves the items' stock figure as the return store does.
    void addReturns(bool sale)
    {
        const int count = sale ? size_.saleReturns : size_.purchaseReturns;
        if (count <= 0) return;
        const char* header = sale ? t::SaleRetMst : t::PurRetMst;
        const char* lines = sale ? t::SaleRet : t::PurRet;
        const char* memoLines = sale ? t::Sale : t::Purchase;
        const QString plan = sale ? QStringLiteral("gen_sm") : QStringLiteral("(SELECT * FROM gen_pm WHERE stock = 1)");
        const QString gen = sale ? QStringLiteral("gen_sr") : QStringLiteral("gen_pr");
        const int memos = c_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(plan)).toInt();
        const int every = std::max(1, memos / count);
        c_.exec(
            QStringLiteral(
                "CREATE TEMP TABLE %1 (memo TEXT PRIMARY KEY, d INTEGER NOT NULL, h INTEGER NOT NULL, usr TEXT NOT NULL, acc TEXT NOT NULL, "
                "  party TEXT NOT NULL)")
                .arg(gen));
        c_.exec(QStringLiteral(
                    "INSERT INTO %1 (memo, d, h, usr, acc, party) SELECT memo, min(%2, d + h % 20), h, usr, acc, party FROM %3 "
                    "WHERE id % %4 = 0 ORDER BY id LIMIT %5")
                    .arg(gen, num(days_ - 1), plan, num(every), num(count)));
        inTransaction([&] {
            const QString profit = sale ? QStringLiteral(", extNUM1") : QString();
            const QString profitValue = sale ? QStringLiteral(", ") + stored(QStringLiteral("l.tPRate - l.n1")) : QString();
            c_.exec(
                QStringLiteral(
                    "WITH src AS (SELECT l.*, r.d AS rd, r.usr AS rusr, ROW_NUMBER() OVER (PARTITION BY l.tMemo ORDER BY l.rowid) AS k, "
                    "  %1 AS hl FROM %2 AS l JOIN %3 AS r ON r.memo = l.tMemo) "
                    "INSERT INTO %4 (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, nAmount%5, "
                    "  nVouPost, tuser) "
                    "SELECT day.ymd, l.tMemo, l.tItemCode, l.tItemName, l.tCustcode, 1 + hl % CAST(l.tQuantity AS INTEGER), '%6', l.tuNit, "
                    "  CASE WHEN hl % 3 = 0 THEN 'DAMAGED' ELSE 'N/A' END, l.tPRate, "
                    "  round((1 + hl % CAST(l.tQuantity AS INTEGER)) * l.tPRate * 100) / 100.0%7, 0, l.rusr "
                    "FROM src AS l JOIN gen_day AS day ON day.d = l.rd WHERE l.k = 1 OR hl % 3 = 0 ORDER BY l.tMemo, l.k")
                    .arg(hashOf(QStringLiteral("l.rowid"), sale ? 61 : 62), table(memoLines), gen, table(lines), profit,
                         QString::fromLatin1(Project), profitValue));
            c_.exec(
                QStringLiteral(
                    "INSERT INTO %1 (dDate, tMemo, tCustcode, nBillTotal, nDiscount, nAtp, tAccCode, nBankPost, nPaidAmount, nDueAdv, tProID, "
                    "  tPgNo, tNote, tuser, tComCustName) "
                    "SELECT day.ymd, r.memo, r.party, t.total, 0, t.total, r.acc, CASE WHEN acc.tStatus = 7 THEN 1 ELSE 0 END, "
                    "  CASE WHEN r.h % 2 = 0 THEN t.total ELSE 0 END, t.total, '%2', '', '', r.usr, '' "
                    "FROM %3 AS r JOIN (SELECT tMemo, %6 AS total FROM %4 GROUP BY tMemo) AS t ON t.tMemo = r.memo "
                    "JOIN gen_day AS day ON day.d = r.d JOIN %5 AS acc ON acc.tCustcode = r.acc ORDER BY r.memo")
                    .arg(table(header), QString::fromLatin1(Project), gen, table(lines), table(t::ChartOfAccount),
                         stored(QStringLiteral("SUM(nAmount)"))));
            c_.exec(
                QStringLiteral(
                    "UPDATE %1 SET tStock = tStock %2 (SELECT SUM(r.tQuantity) FROM %3 AS r WHERE r.tItemCode = %1.tItemCode) "
                    "WHERE tItemCode IN (SELECT tItemCode FROM %3)")
                    .arg(table(t::Item), sale ? QStringLiteral("+") : QStringLiteral("-"), table(lines)));
        });
    }

    // nPreDue, the party's balance before the memo as the memo windows store it: the shared
    // party rule (opening balance, memos, returns and cleared journal rows; AccountBalances)
    // over everything dated before the memo's day, plus the party's earlier memos of the same
    // kind on that day. Set-based: one running sum per party over its days.
    void addPreviousDue()
    {
        c_.exec(QStringLiteral(
            "CREATE TEMP TABLE gen_move (party TEXT NOT NULL, d TEXT NOT NULL, amt REAL NOT NULL, PRIMARY KEY (party, d)) "
            "WITHOUT ROWID"));
        c_.exec(QStringLiteral("INSERT INTO gen_move (party, d, amt) SELECT party, d, SUM(amt) FROM (%1) GROUP BY party, d")
                    .arg(partyMoves()));
        c_.exec(QStringLiteral(
            "CREATE TEMP TABLE gen_before (party TEXT NOT NULL, d TEXT NOT NULL, bal REAL NOT NULL, PRIMARY KEY (party, d)) "
            "WITHOUT ROWID"));
        c_.exec(
            QStringLiteral(
                "INSERT INTO gen_before (party, d, bal) SELECT m.party, m.d, COALESCE(c.nOpnBal, 0) + "
                "  COALESCE(SUM(m.amt) OVER (PARTITION BY m.party ORDER BY m.d ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) "
                "FROM gen_move AS m LEFT JOIN %1 AS c ON c.tCustcode = m.party")
                .arg(table(t::ChartOfAccount)));
        const auto fill = [&](const char* header, const QString& own) {
            inTransaction([&] {
                c_.exec(QStringLiteral("CREATE TEMP TABLE gen_pre (rid INTEGER PRIMARY KEY, pre REAL NOT NULL)"));
                c_.exec(
                    QStringLiteral("INSERT INTO gen_pre (rid, pre) SELECT h.rowid, %2 "
                                   "FROM %1 AS h JOIN gen_before AS b ON b.party = h.tCustcode AND b.d = h.dDate")
                        .arg(table(header),
                             stored(QStringLiteral("b.bal + COALESCE(SUM(%1) OVER (PARTITION BY h.tCustcode, h.dDate ORDER BY "
                                                   "h.tMemo ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0)")
                                        .arg(own))));
                c_.exec(QStringLiteral("UPDATE %1 SET nPreDue = (SELECT pre FROM gen_pre WHERE gen_pre.rid = %1.rowid)")
                            .arg(table(header)));
                c_.exec(QStringLiteral("DROP TABLE gen_pre"));
            });
        };
        fill(t::SaleMst, QStringLiteral("h.nAtp - h.nPaidAmount"));
        fill(t::PurchaseMst, QStringLiteral("h.nPaidAmount - h.nAtp"));
    }

    db::Connection& c_;
    const LargeBookSize size_;
    const Progress progress_;
    const QDate first_;
    const int days_;
    const int busy_;
    QStringList indexes_;
    int done_ = 0;
};

// A fingerprint of the company template: the SQL of every table, index and view.
QByteArray templateFingerprint(const QString& templatePath)
{
    QByteArray all;
    auto c = db::Connection::openRaw(templatePath);
    db::Query q = c->query(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name"));
    while (q.next()) all += q.text(QStringLiteral("sql")).toUtf8() + '\n';
    return QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex().left(12);
}

}  // namespace

Progress consoleProgress()
{
    return [](int done, int total, const QString& what) {
        constexpr int Width = 30;
        const int filled = total > 0 ? done * Width / total : Width;
        std::fprintf(stderr, "\r  [%s%s] %3d%%  %-28s", QByteArray(filled, '#').constData(),
                     QByteArray(Width - filled, '.').constData(), total > 0 ? done * 100 / total : 100, qPrintable(what));
        if (done >= total) std::fprintf(stderr, "\n");
        std::fflush(stderr);
    };
}

void fillLargeBook(const QString& path, const LargeBookSize& size, const Progress& progress)
{
    auto c = db::Connection::open(path, core::Settings().CompanyDbPassword);
    // The book is a cache rebuilt after any failure, so it needs no flush to disk per commit.
    c->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    c->exec(QStringLiteral("PRAGMA cache_size = -131072"));
    Builder(*c, size, progress).build();
}

QString largeBookPath(const LargeBookSize& size)
{
    QTemporaryDir work;
    if (!work.isValid()) throw core::Error(QStringLiteral("No temporary folder for the large book"));
    const QString templatePath = QDir(work.path()).filePath(QStringLiteral("template.kpr"));
    {
        auto c = db::Connection::openRaw(templatePath);
        // The password hash of a real company file, so that opening the book costs what it costs a user.
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword);
    }
    const QByteArray fingerprint = templateFingerprint(templatePath);
    // A book with added sales: the made book copied and the sales added.
    const QString base = size.addedSales > 0 ? largeBookPath(size.withoutAddedSales()) : QString();
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("korvana-book-%1-g%2-%3.kpr")
                                           .arg(size.name)
                                           .arg(GeneratorVersion)
                                           .arg(QString::fromLatin1(fingerprint)));
    if (QFile::exists(path)) return path;

    // Built under a private name and renamed into place, so an interrupted run leaves no
    // half-filled book behind for the next one.
    const QString part = path + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(part);
    if (!QFile::copy(base.isEmpty() ? templatePath : base, part))
        throw core::Error(QStringLiteral("Could not copy the company template to %1").arg(part));
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    std::fprintf(stderr, "Making the %s book (once; kept as %s)\n", qPrintable(size.name), qPrintable(path));
    // Nobody else knows the private name: the writers' turn file its filling made goes with it.
    const auto removeTurnFile = qScopeGuard([&] { QFile::remove(db::WriterTurn::turnPath(part)); });
    try {
        if (base.isEmpty()) fillLargeBook(part, size, consoleProgress());
        else addSales(*db::Connection::open(part, core::Settings().CompanyDbPassword), size);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    if (!QFile::rename(part, path) && !QFile::exists(path)) {
        QFile::remove(part);
        throw core::Error(QStringLiteral("Could not move the large book to %1").arg(path));
    }
    QFile::remove(part);
    return path;
}

}  // namespace bench
