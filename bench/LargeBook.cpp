#include "LargeBook.h"

#include "core/Error.h"
#include "core/PasswordHash.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace bench {

namespace {

// Raise this whenever the generated rows change, so that cached books of the old shape are
// rebuilt.
constexpr int GeneratorVersion = 1;

namespace t = db::tables;

QString table(const char* name) { return QString::fromLatin1(name); }

// Account pools the vouchers and memos draw from, numbered 0..n-1 within each class.
enum Pool { CashBank = 0, Incoming = 1, Outgoing = 2, AnyAccount = 3, Customers = 4, Suppliers = 5 };

void addAccounts(db::Connection& c, const LargeBookSize& size)
{
    // General heads: H-0001, then H0002, H0003, ...; party heads: C0001, C0002, ... Every tenth
    // account is inactive and stays off every voucher.
    c.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :most), "
               "heads AS (SELECT tCustcode AS head, tName AS headName, tType, tStatus, "
               "  CASE tCustcode WHEN :customerHead THEN :customers WHEN :supplierHead THEN :suppliers ELSE :perHead END AS cnt, "
               "  CASE tCustcode WHEN :customerHead2 THEN 7 WHEN :supplierHead2 THEN 8 ELSE 0 END AS custType "
               "  FROM %1 WHERE nLevel = 0 AND (tCustcode BETWEEN :firstHead AND :lastHead OR tCustcode IN (:c, :s))) "
               "INSERT INTO %1 (tCustcode, tName, tType, nParCode, tAddress, nOpnBal, nBalance, tTel, tEmail, tStatus, "
               "  tActive, nLevel, nCustType, nEmp, nBuiltIn) "
               "SELECT CASE WHEN custType = 0 AND n.i = 1 THEN head || '-0001' ELSE head || substr('000' || n.i, -4) END, "
               "  CASE custType WHEN 7 THEN 'CUSTOMER ' WHEN 8 THEN 'SUPPLIER ' ELSE headName || ' ' END || substr('000' || n.i, -4), "
               "  tType, head, CASE WHEN custType = 0 THEN '-' ELSE 'Street ' || n.i END, (n.i % 50) * 100, 0, "
               "  CASE WHEN custType = 0 THEN '-' ELSE '555-' || substr('000' || n.i, -4) END, '-', tStatus, "
               "  CASE WHEN n.i % 10 = 0 THEN 1 ELSE 0 END, 1, custType, 0, 0 "
               "FROM heads JOIN n ON n.i <= heads.cnt")
               .arg(table(t::ChartOfAccount)),
           {{QStringLiteral(":most"), std::max({size.accountsPerHead, size.customers, size.suppliers})},
            {QStringLiteral(":customerHead"), QStringLiteral("C")},
            {QStringLiteral(":customers"), size.customers},
            {QStringLiteral(":supplierHead"), QStringLiteral("S")},
            {QStringLiteral(":suppliers"), size.suppliers},
            {QStringLiteral(":perHead"), size.accountsPerHead},
            {QStringLiteral(":customerHead2"), QStringLiteral("C")},
            {QStringLiteral(":supplierHead2"), QStringLiteral("S")},
            {QStringLiteral(":firstHead"), QStringLiteral("001")},
            {QStringLiteral(":lastHead"), QStringLiteral("007")},
            {QStringLiteral(":c"), QStringLiteral("C")},
            {QStringLiteral(":s"), QStringLiteral("S")}});
}

void addPools(db::Connection& c)
{
    c.exec(QStringLiteral("CREATE TEMP TABLE bench_pool (cls INTEGER NOT NULL, k INTEGER NOT NULL, code TEXT NOT NULL, "
                          "PRIMARY KEY (cls, k)) WITHOUT ROWID"));
    const QString fill = QStringLiteral(
                             "INSERT INTO bench_pool (cls, k, code) SELECT :cls, ROW_NUMBER() OVER (ORDER BY tCustcode) - 1, tCustcode "
                             "FROM %1 WHERE nLevel = 1 AND nBuiltIn = 0 AND tActive = 0 AND nParCode IN (:h1, :h2, :h3)")
                             .arg(table(t::ChartOfAccount));
    const auto pool = [&](Pool cls, const char* h1, const char* h2, const char* h3) {
        c.exec(fill, {{QStringLiteral(":cls"), int(cls)},
                      {QStringLiteral(":h1"), QString::fromLatin1(h1)},
                      {QStringLiteral(":h2"), QString::fromLatin1(h2)},
                      {QStringLiteral(":h3"), QString::fromLatin1(h3)}});
    };
    pool(CashBank, "006", "007", "006");
    pool(Incoming, "C", "005", "001");
    pool(Outgoing, "S", "002", "003");
    pool(Customers, "C", "C", "C");
    pool(Suppliers, "S", "S", "S");
    c.exec(QStringLiteral("INSERT INTO bench_pool (cls, k, code) SELECT :cls, ROW_NUMBER() OVER (ORDER BY tCustcode) - 1, tCustcode "
                          "FROM %1 WHERE nLevel = 1 AND nBuiltIn = 0 AND tActive = 0")
               .arg(table(t::ChartOfAccount)),
           {{QStringLiteral(":cls"), int(AnyAccount)}});
    c.exec(QStringLiteral("CREATE TEMP TABLE bench_poolsize (cls INTEGER NOT NULL PRIMARY KEY, n INTEGER NOT NULL)"));
    c.exec(QStringLiteral("INSERT INTO bench_poolsize (cls, n) SELECT cls, COUNT(*) FROM bench_pool GROUP BY cls"));
}

// The code at position `hash` of pool `cls` (both SQL expressions).
QString drawn(const QString& cls, const QString& hash)
{
    return QStringLiteral("(SELECT p.code FROM bench_pool AS p WHERE p.cls = %1 AND p.k = %2 % "
                          "(SELECT s.n FROM bench_poolsize AS s WHERE s.cls = %1))")
        .arg(cls, hash);
}

// The template's secondary indexes on a table; dropped before a bulk insert and made again after
// it, which sorts once instead of updating four B-trees per row.
QStringList dropIndexes(db::Connection& c, const char* name)
{
    QStringList made, names;
    db::Query q = c.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :t AND sql IS NOT NULL"),
                          {{QStringLiteral(":t"), table(name)}});
    while (q.next()) {
        names << q.text(QStringLiteral("name"));
        made << q.text(QStringLiteral("sql"));
    }
    for (const QString& index : names) c.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
    return made;
}

void addJournal(db::Connection& c, const LargeBookSize& size)
{
    const QStringList indexes = dropIndexes(c, t::Journal);
    // Row i: day i % 1096 of 2024-01-01 .. 2026-12-31; the kinds R, D, X, T, Y, Z take turns
    // within a day, so "kind + yymmdd + serial" is unique. Cash and bank sides name the busy
    // account a quarter of the time. Receipts, payments and expenses are partly cheques: some
    // withheld (nBankPost 1), a few dishonoured (2), some cleared. 2024 and 2025 are mostly posted.
    const QString ctrlCls = QStringLiteral("CASE kind WHEN 0 THEN 0 WHEN 1 THEN 2 WHEN 2 THEN 2 WHEN 3 THEN 0 ELSE 3 END");
    const QString trnCls = QStringLiteral("CASE kind WHEN 0 THEN 1 WHEN 1 THEN 0 WHEN 2 THEN 0 WHEN 3 THEN 0 ELSE 3 END");
    const QString sql =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :last), "
            "v AS (SELECT i, i % 1096 AS d, (i / 1096) % 6 AS kind, (i / 1096) / 6 + 1 AS serial, "
            "  (i * 2654435761) % 1000003 AS h1, (i * 40503 + 12345) % 999983 AS h2 FROM n), "
            "w AS (SELECT v.*, CASE WHEN kind < 3 AND h1 % 40 = 0 THEN 1 WHEN kind < 3 AND h1 % 97 = 0 THEN 2 ELSE 0 END AS bank, "
            "  CASE WHEN kind < 3 AND h1 % 20 = 1 THEN 1 ELSE 0 END AS cleared FROM v) "
            "INSERT INTO %1 (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Payee, ChequeNo, TrnDesc, Amount, PostFlag, "
            "  vouflag, nBankPost, cRefNo, \"User\") "
            "SELECT substr(strftime('%Y%m%d', '2024-01-01', '+' || d || ' days'), 3), "
            "  CASE WHEN %3 = 0 AND h2 % 4 = 0 THEN :busyTrn ELSE %5 END, "
            "  CASE WHEN %2 = 0 AND h1 % 4 = 0 THEN :busyCtrl ELSE %4 END, "
            "  :project, substr('RDXTYZ', kind + 1, 1) || substr(strftime('%Y%m%d', '2024-01-01', '+' || d || ' days'), 3) || substr('00' || serial, -3), "
            "  '-', CASE WHEN bank <> 0 OR cleared = 1 THEN 'CHQ' || h2 ELSE '-' END, 'Entry ' || (i + 1), "
            "  (h1 % 2000000 + 100) / 100.0, CASE WHEN d < 731 AND h2 % 5 <> 0 THEN 1 ELSE 0 END, 0, bank, "
            "  CASE WHEN bank <> 0 OR cleared = 1 THEN 'B' ELSE '' END || substr('RDETYZ', kind + 1, 1), "
            "  CASE i % 3 WHEN 0 THEN :user0 WHEN 1 THEN :user1 ELSE :user2 END "
            "FROM w ORDER BY 5")
            .arg(table(t::Journal), ctrlCls, trnCls, drawn(ctrlCls, QStringLiteral("h2")), drawn(trnCls, QStringLiteral("h1")));
    c.exec(sql, {{QStringLiteral(":last"), size.journalRows - 1},
                 {QStringLiteral(":busyTrn"), QString::fromLatin1(LargeBookCodes::BusyAccount)},
                 {QStringLiteral(":busyCtrl"), QString::fromLatin1(LargeBookCodes::BusyAccount)},
                 {QStringLiteral(":project"), QStringLiteral("00001")},
                 {QStringLiteral(":user0"), QStringLiteral("QWTELS")},
                 {QStringLiteral(":user1"), QStringLiteral("CLERK")},
                 {QStringLiteral(":user2"), QStringLiteral("ACCOUNTS")}});
    for (const QString& index : indexes) c.exec(index);
}

void addMemos(db::Connection& c, const char* header, const QString& letter, Pool parties, int count)
{
    // Memo i: day i % 1096, serial i / 1096 + 1 of that day; the first party of the pool gets a
    // fifth of them. Half are paid from a cash or bank account.
    c.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :last), "
               "v AS (SELECT i, i % 1096 AS d, i / 1096 + 1 AS serial, (i * 2654435761) % 1000003 AS h FROM n) "
               "INSERT INTO %1 (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nPaidAmount, nDueAdv, tProID, tuser, PostFlag) "
               "SELECT substr(strftime('%Y%m%d', '2024-01-01', '+' || d || ' days'), 3), "
               "  :letter || substr(strftime('%Y%m%d', '2024-01-01', '+' || d || ' days'), 3) || substr('00' || serial, -3), "
               "  CASE WHEN h % 5 = 0 THEN %2 ELSE %3 END, (h % 500000 + 100) / 10.0, (h % 500000 + 100) / 10.0, "
               "  CASE WHEN h % 2 = 0 THEN %4 ELSE '' END, CASE WHEN h % 2 = 0 THEN (h % 500000 + 100) / 10.0 ELSE 0 END, "
               "  CASE WHEN h % 2 = 0 THEN 0 ELSE (h % 500000 + 100) / 10.0 END, :project, :user, "
               "  CASE WHEN d < 731 THEN 1 ELSE 0 END "
               "FROM v ORDER BY 2")
               .arg(table(header), drawn(QString::number(parties), QStringLiteral("0")),
                    drawn(QString::number(parties), QStringLiteral("h")), drawn(QString::number(CashBank), QStringLiteral("h"))),
           {{QStringLiteral(":last"), count - 1},
            {QStringLiteral(":letter"), letter},
            {QStringLiteral(":project"), QStringLiteral("00001")},
            {QStringLiteral(":user"), QStringLiteral("CLERK")}});
}

void addCatalogue(db::Connection& c)
{
    c.exec(QStringLiteral("INSERT INTO %1 (tuNit) VALUES (:unit)").arg(table(t::Unit)), {{QStringLiteral(":unit"), QStringLiteral("pcs")}});
    c.exec(QStringLiteral("INSERT INTO %1 (tGroupCode, tGroupName, tuNit) VALUES (:code, :name, :unit)").arg(table(t::ItemGroup)),
           {{QStringLiteral(":code"), QStringLiteral("01")}, {QStringLiteral(":name"), QStringLiteral("GENERAL GOODS")},
            {QStringLiteral(":unit"), QStringLiteral("pcs")}});
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
                          "INSERT INTO %1 (tItemCode, tItemName, tGroupName, tuNit, npp, nSalePrice) "
                          "SELECT '01' || substr('000' || i, -4), 'ITEM ' || substr('000' || i, -4), :group, :unit, i * 10, i * 12 FROM n")
               .arg(table(t::Item)),
           {{QStringLiteral(":count"), 200}, {QStringLiteral(":group"), QStringLiteral("GENERAL GOODS")},
            {QStringLiteral(":unit"), QStringLiteral("pcs")}});
}

// A fingerprint of the company template: the SQL of every table, index and view.
QByteArray templateFingerprint(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("template.sqlite"));
    QByteArray all;
    {
        auto c = db::Connection::openRaw(path);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast);
        db::Query q = c->query(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name"));
        while (q.next()) all += q.text(QStringLiteral("sql")).toUtf8() + '\n';
    }
    return QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex().left(12);
}

}  // namespace

void fillLargeBook(const QString& path, const LargeBookSize& size)
{
    auto c = db::Connection::open(path, core::Settings().CompanyDbPassword);
    {
        db::DbTransaction tx(*c, db::DbTransaction::Mode::Immediate);
        c->exec(QStringLiteral("INSERT INTO %1 (tName, Address1, CodeACC) VALUES (:name, :address, :mode)").arg(table(t::ComInfo)),
                {{QStringLiteral(":name"), QStringLiteral("LARGE BOOK TRADING")},
                 {QStringLiteral(":address"), QStringLiteral("1 Market Street")},
                 {QStringLiteral(":mode"), QStringLiteral("Auto")}});
        addAccounts(*c, size);
        addPools(*c);
        addCatalogue(*c);
        addJournal(*c, size);
        addMemos(*c, t::SaleMst, QStringLiteral("S"), Customers, size.saleMemos);
        addMemos(*c, t::PurchaseMst, QStringLiteral("P"), Suppliers, size.purchaseMemos);
        tx.commit();
    }
    c->exec(QStringLiteral("DROP TABLE temp.bench_pool"));
    c->exec(QStringLiteral("DROP TABLE temp.bench_poolsize"));
}

QString largeBookPath()
{
    QTemporaryDir work;
    if (!work.isValid()) throw core::Error(QStringLiteral("No temporary folder for the large book"));
    const QByteArray fingerprint = templateFingerprint(work.path());
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("korvana-large-book-g%1-%2.sqlite").arg(GeneratorVersion).arg(QString::fromLatin1(fingerprint)));
    if (QFile::exists(path)) return path;

    // Built under a private name and renamed into place, so an interrupted run leaves no
    // half-filled book behind for the next one.
    const QString part = path + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(part);
    if (!QFile::copy(QDir(work.path()).filePath(QStringLiteral("template.sqlite")), part))
        throw core::Error(QStringLiteral("Could not copy the company template to %1").arg(part));
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    try {
        fillLargeBook(part);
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
