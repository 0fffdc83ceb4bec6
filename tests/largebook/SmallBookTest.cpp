// The generated book has the shape the program's stores write: memo numbers, totals from lines,
// serial numbers bought before they are sold, returns within their memos, the stock figure moved
// by the returns only. A generator that drifts from the stores would make every benchmark measure
// a book the program never sees.
#include "SmallBook.h"

#include "LargeBook.h"
#include "db/Tables.h"
#include "shell/Login.h"
#include "shell/MenuTree.h"

#include <gtest/gtest.h>

namespace {

namespace t = db::tables;
// Reads each byte of a db::tables name constant as one character, so the name can be passed to
// QString::arg.
QString table(const char* name) { return QString::fromLatin1(name); }

// Compares the book's row counts with the figures of LargeBookSize::small(), the same size the
// shared book is built at.
TEST(SmallBook, HasEveryKindOfRow)
{
    db::Connection& c = testing_support::smallBook();
    const bench::LargeBookSize size = bench::LargeBookSize::small();
    // Runs a query that yields one value on the shared connection and reads it as an int; the
    // lambda captures the connection by reference.
    const auto count = [&](const QString& sql) { return c.scalar(sql).toInt(); };
    // Each header table must hold exactly the size's count, so a generator that writes one memo
    // too many or too few fails here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(t::SaleMst))), size.saleMemos);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(t::PurchaseMst))), size.purchaseMemos);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(t::SaleRetMst))), size.saleReturns);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(t::PurRetMst))), size.purchaseReturns);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(t::Journal))), size.journalRows);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(t::Item))), size.items);
    // every voucher kind, each cheque state, locked and open rows
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT substr(VoucherNo, 1, 1)) FROM %1").arg(table(t::Journal))), 7);
    // A distinct-value count proves only that every value appears at least once, not how many rows
    // carry each one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT nBankPost) FROM %1").arg(table(t::Journal))), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT PostFlag) FROM %1").arg(table(t::Journal))), 2);
    // the busy day
    const QString day = QString::fromLatin1(bench::LargeBookCodes::BusyDay);
    // Voucher numbers are compared as text, so with the fixed prefix "R" plus the day, the range
    // 000..999 takes in every receipt serial of that day; their count must equal busyDayDocuments
    // exactly.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VoucherNo BETWEEN :a AND :b").arg(table(t::Journal)),
                       {{QStringLiteral(":a"), QStringLiteral("R") + day + QStringLiteral("000")},
                        {QStringLiteral(":b"), QStringLiteral("R") + day + QStringLiteral("999")}})
                  .toInt(),
              size.busyDayDocuments);
    // EXPECT_GE rather than EXPECT_EQ: this check passes when the day has more sale memos than
    // busyDayDocuments, and fails only when it has fewer.
    EXPECT_GE(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE dDate = :d").arg(table(t::SaleMst)), {{QStringLiteral(":d"), day}})
            .toInt(),
        size.busyDayDocuments);
}

// The book opens in the program: its one log-in passes the log-in window's own check, with a
// role that reaches every report; the users named on the rows cannot log in.
TEST(SmallBook, OpensWithItsLogIn)
{
    db::Connection& c = testing_support::smallBook();
    // ASSERT_TRUE stops the test when no user is found, so *user is never read from an empty
    // result.
    const auto user = shell::findUser(c, QString::fromLatin1(bench::LargeBookCodes::LoginUser));
    ASSERT_TRUE(user);
    EXPECT_TRUE(shell::passwordMatches(*user, QString::fromLatin1(bench::LargeBookCodes::LoginPassword)));
    // A wrong password must fail as well, which shows that passwordMatches is not simply accepting
    // any text.
    EXPECT_FALSE(shell::passwordMatches(*user, QStringLiteral("2")));
    EXPECT_EQ(user->role, QStringLiteral("Admin"));
    EXPECT_TRUE(shell::isKnownRole(user->role));
    // CLERK is a user named on the rows. Its empty password hash is what this test takes as a user
    // that cannot log in.
    const auto clerk = shell::findUser(c, QStringLiteral("CLERK"));
    ASSERT_TRUE(clerk);
    EXPECT_TRUE(clerk->passwordHash.isEmpty());
}

// Each statement counts rows that break one rule of the stores; all must find none.
TEST(SmallBook, RowsAreShapedAsTheStoresWriteThem)
{
    db::Connection& c = testing_support::smallBook();
    // Each rule pairs a message with a query that returns one count of offending rows. Some rules
    // add up two or three subcounts with +. Worked example for the voucher rule: length 10 is 1
    // kind letter, then 6 date characters at positions 2..7 that must equal TrnDate, then a
    // 3-digit serial from position 8. The stock rule requires tStock = tOpnStock + sale returns -
    // purchase returns, so an opening of 10 with 3 returned by customers and 1 returned to a
    // supplier gives 12. The purchase-price rule takes the latest purchase by date, with rowid
    // breaking ties on the same day.
    const struct {
        const char* rule;
        QString sql;
    } rules[] = {
        {"voucher number: kind letter, date, serial 001..999",
         QStringLiteral(
             "SELECT COUNT(*) FROM %1 WHERE length(VoucherNo) <> 10 OR substr(VoucherNo, 2, 6) <> TrnDate "
             "OR substr(VoucherNo, 8) NOT BETWEEN '001' AND '999' OR substr(VoucherNo, 1, 1) NOT IN ('R','D','X','T','Y','Z','J')")
             .arg(table(t::Journal))},
        {"cheque rows: B and the kind's code, a cheque number and the issue date",
         QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (nBankPost <> 0 AND cRefNo NOT LIKE 'B%') "
                        "OR (cRefNo LIKE 'B%' AND (ChequeNo = '-' OR length(TrnDesc) <> 9 OR substr(TrnDesc, 3, 1) <> '-'))")
             .arg(table(t::Journal))},
        {"a voucher names two accounts of the chart",
         QStringLiteral("SELECT COUNT(*) FROM %1 AS j WHERE NOT EXISTS (SELECT 1 FROM %2 WHERE tCustcode = j.TrnAccount) "
                        "OR NOT EXISTS (SELECT 1 FROM %2 WHERE tCustcode = j.CtrlAccount) OR j.TrnAccount = j.CtrlAccount")
             .arg(table(t::Journal), table(t::ChartOfAccount))},
        {"memo numbers: S/P, the memo date, serial",
         QStringLiteral(
             "SELECT (SELECT COUNT(*) FROM %1 WHERE substr(tMemo, 1, 7) <> 'S' || dDate OR substr(tMemo, 8) NOT BETWEEN '001' AND '999') "
             "+ (SELECT COUNT(*) FROM %2 WHERE substr(tMemo, 1, 7) <> 'P' || dDate OR substr(tMemo, 8) NOT BETWEEN '001' AND '999')")
             .arg(table(t::SaleMst), table(t::PurchaseMst))},
        {"memo of 1..10 lines, each line of the memo's date and party",
         QStringLiteral(
             "SELECT COUNT(*) FROM %1 AS m WHERE (SELECT COUNT(*) FROM %2 AS l WHERE l.tMemo = m.tMemo) NOT BETWEEN 1 AND 10 "
             "OR EXISTS (SELECT 1 FROM %2 AS l WHERE l.tMemo = m.tMemo AND (l.dDate <> m.dDate OR l.tCustcode <> m.tCustcode))")
             .arg(table(t::SaleMst), table(t::Sale))},
        {"purchase memo of 1..10 lines",
         QStringLiteral(
             "SELECT COUNT(*) FROM %1 AS m WHERE (SELECT COUNT(*) FROM %2 AS l WHERE l.tMemo = m.tMemo) NOT BETWEEN 1 AND 10")
             .arg(table(t::PurchaseMst), table(t::Purchase))},
        {"header totals: bill total of the lines, after commission and VAT, due = total - paid",
         QStringLiteral(
             "SELECT COUNT(*) FROM %1 AS m WHERE abs(m.nBillTotal - (SELECT SUM(nAmount) FROM %2 AS l WHERE l.tMemo = m.tMemo)) > 0.00001 "
             "OR abs(m.nAtp - (m.nBillTotal - m.nDiscount + m.nVat)) > 0.00001 OR abs(m.nDueAdv - (m.nAtp - m.nPaidAmount)) > 0.00001")
             .arg(table(t::SaleMst), table(t::Sale))},
        {"paid into an own bank account marks nBankPost",
         QStringLiteral(
             "SELECT COUNT(*) FROM %1 AS m JOIN %2 AS a ON a.tCustcode = m.tAccCode WHERE m.nBankPost <> (CASE WHEN a.tStatus = 7 THEN 1 ELSE 0 END)")
             .arg(table(t::SaleMst), table(t::ChartOfAccount))},
        {"a sold serial was bought first and is marked sold",
         QStringLiteral(
             "SELECT COUNT(*) FROM %1 AS s WHERE s.tDesc <> '-' AND NOT EXISTS (SELECT 1 FROM %2 AS p WHERE p.tItemCode = s.tItemCode "
             "AND p.tDesc = s.tDesc AND p.dDate <= s.dDate AND p.t1 = 'X')")
             .arg(table(t::Sale), table(t::Purchase))},
        {"a piece marked sold was sold once",
         QStringLiteral("SELECT COUNT(*) FROM %1 AS p WHERE p.tDesc <> '-' AND p.t1 = 'X' AND (SELECT COUNT(*) FROM %2 AS s "
                        "WHERE s.tItemCode = p.tItemCode AND s.tDesc = p.tDesc) <> 1")
             .arg(table(t::Purchase), table(t::Sale))},
        {"returns: one header per returned memo, lines within the memo's quantity of the item, not before the memo",
         QStringLiteral(
             "SELECT (SELECT COUNT(*) FROM %1 AS r WHERE NOT EXISTS (SELECT 1 FROM %2 AS m WHERE m.tMemo = r.tMemo AND m.dDate <= r.dDate "
             "  AND m.tCustcode = r.tCustcode)) "
             "+ (SELECT COUNT(*) FROM (SELECT tMemo, tItemCode, SUM(tQuantity) AS q FROM %3 GROUP BY tMemo, tItemCode) AS r "
             "  WHERE r.q > (SELECT SUM(l.tQuantity) FROM %4 AS l WHERE l.tMemo = r.tMemo AND l.tItemCode = r.tItemCode)) "
             "+ (SELECT COUNT(*) FROM %1 AS r WHERE abs(r.nBillTotal - (SELECT SUM(nAmount) FROM %3 AS l WHERE l.tMemo = r.tMemo)) > 0.00001)")
             .arg(table(t::SaleRetMst), table(t::SaleMst), table(t::SaleRet), table(t::Sale))},
        {"purchase returns within their memos",
         QStringLiteral(
             "SELECT COUNT(*) FROM (SELECT tMemo, tItemCode, SUM(tQuantity) AS q FROM %1 GROUP BY tMemo, tItemCode) AS r "
             "WHERE r.q > (SELECT SUM(l.tQuantity) FROM %2 AS l WHERE l.tMemo = r.tMemo AND l.tItemCode = r.tItemCode)")
             .arg(table(t::PurRet), table(t::Purchase))},
        {"the stock figure is the opening stock moved by the returns",
         QStringLiteral("SELECT COUNT(*) FROM %1 AS i WHERE abs(i.tStock - i.tOpnStock "
                        "- COALESCE((SELECT SUM(tQuantity) FROM %2 AS r WHERE r.tItemCode = i.tItemCode), 0) "
                        "+ COALESCE((SELECT SUM(tQuantity) FROM %3 AS r WHERE r.tItemCode = i.tItemCode), 0)) > 0.00001")
             .arg(table(t::Item), table(t::SaleRet), table(t::PurRet))},
        {"the item's purchase price is its last purchase rate",
         QStringLiteral(
             "SELECT COUNT(*) FROM %1 AS i WHERE EXISTS (SELECT 1 FROM %2 AS p WHERE p.tItemCode = i.tItemCode) AND i.npp <> "
             "(SELECT p.tPRate FROM %2 AS p WHERE p.tItemCode = i.tItemCode ORDER BY p.dDate DESC, p.rowid DESC LIMIT 1)")
             .arg(table(t::Item), table(t::Purchase))},
    };
    // EXPECT rather than ASSERT, so every rule runs and each broken rule reports its own message.
    for (const auto& r : rules) EXPECT_EQ(c.scalar(r.sql).toInt(), 0) << r.rule;
}

// Every amount of every table is held as the program stores it (core::Money::toVariant): the
// nearest binary number of a four-place decimal. A figure worked out in floating point and
// written as it came (a profit of 87.82000000000005) is one no store writes, and the data
// transfer refuses the book that holds it.
TEST(SmallBook, AmountsAreStoredAsTheProgramStoresThem)
{
    db::Connection& c = testing_support::smallBook();
    db::Query columns =
        c.query(QStringLiteral("SELECT m.name, p.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                               "WHERE m.type = 'table' AND p.type LIKE 'NUMERIC%' ORDER BY m.name, p.cid"));
    int checked = 0;
    while (columns.next()) {
        const QString tableName = columns.value(0).toString(), column = columns.value(1).toString();
        // Only values SQLite holds as 'real' are tested; integer and text values pass untouched.
        // Worked example: 87.82000000000005 * 10000 rounds to 878200, and 878200 / 10000.0 gives
        // 87.82, which differs from the stored value, so that row is counted. The names are
        // double-quoted as identifiers in the query.
        const QString noisy = QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE typeof(\"%2\") = 'real' "
                                             "AND \"%2\" <> round(\"%2\" * 10000) / 10000.0")
                                  .arg(tableName, column);
        // The failure message names the table and the column that hold the noisy values.
        EXPECT_EQ(c.scalar(noisy).toInt(), 0) << qPrintable(tableName) << "." << qPrintable(column);
        ++checked;
    }
    // Without this floor, a column query that matched nothing would let the loop pass while
    // checking no column at all.
    EXPECT_GT(checked, 50);
}

}  // namespace
