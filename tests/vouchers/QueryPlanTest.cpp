/*
 * Checks that the SQL statements behind the voucher windows and the balance lookups are planned as
 * index seeks rather than full passes over the large tables. The helper prefixes each statement
 * with SQLite's EXPLAIN QUERY PLAN, runs it with the same binds, and keeps each plan line that
 * starts with SCAN and names one of the large tables. The test builds a fixture book and expects
 * an empty list for every case, labelled with its description.
 */
#include "VoucherFixture.h"
#include "accounts/AccountBalances.h"
#include "db/DocumentNumber.h"

#include <gtest/gtest.h>

using accounts::AccountBalances;
using accounts::BalanceOptions;
using vouchers::VoucherStore;

namespace {

// The plan's lines that read a whole big table (or a whole index of one) instead of seeking.
QStringList fullScans(db::Connection& c, const QString& sql, const db::Binds& binds)
{
    static const QStringList bigTables{"JournalMisc", "8Salemst", "5Purchasemst", "8SaleRetMST", "5tblPurRetMST"};
    // The statement still carries its named parameters, so the plan is prepared with the same
    // binds the real call would use.
    db::Query q = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
    QStringList scans;
    while (q.next()) {
        // Column 3 of SQLite's plan output is the human-readable detail text, such as "SEARCH …
        // USING INDEX" or "SCAN …".
        const QString detail = q.value(3).toString();
        // SEARCH lines are seeks and pass; only SCAN lines can mean a whole-table read.
        if (!detail.startsWith(QStringLiteral("SCAN"))) continue;
        for (const QString& t : bigTables)
            if (detail.contains(t)) scans << detail;
    }
    return scans;
}

}  // namespace

// The voucher windows' statements seek on indexes: no full scan of the journal or the memo and
// return headers, whatever the book's size.
TEST(VoucherQueryPlans, EveryStatementSeeks)
{
    vouchers_test::VoucherFixture f;
    // Dates are passed as yymmdd text, so "240105" is 5 January 2024; this option asks for
    // movements before that day, as an opening balance needs.
    BalanceOptions before = BalanceOptions::movementsBefore("240105");
    BalanceOptions through;
    through.through = "240105";
    through.cheques = accounts::ChequeFilter::ClearedAndWithheld;
    const db::Binds day = VoucherStore::dayBinds("R", "240105");
    // The one-user day list binds an extra :user, so it gets its own copy of the day binds.
    db::Binds dayOfUser = day;
    dayOfUser.append({QStringLiteral(":user"), QStringLiteral("ANNA")});

    struct Case {
        const char* what;
        QString sql;
        db::Binds binds;
    };
    const QList<Case> cases{
        {"party balance", AccountBalances::partyBalanceSql(), AccountBalances::binds("C-001")},
        {"cash balance", AccountBalances::cashBankBalanceSql(), AccountBalances::binds("01-001")},
        {"ledger opening", AccountBalances::partyBalanceSql(before), AccountBalances::binds("C-001", before)},
        {"statement opening", AccountBalances::cashBankBalanceSql(before), AccountBalances::binds("01-001", before)},
        {"balance through a day", AccountBalances::partyBalanceSql(through), AccountBalances::binds("C-001", through)},
        {"next number", db::DocumentNumber::lookupSql(db::series::Voucher), {{":lo", "R240105000"}, {":hi", "R240105999"}}},
        {"day list, one user", VoucherStore::dayListSql(false), dayOfUser},
        {"day list, every user", VoucherStore::dayListSql(true), day},
        {"day total", VoucherStore::dayTotalSql(), day},
        {"print list", VoucherStore::printListSql(), {{":date", "240105"}}},
    };
    // Comparing with an empty list makes a failure print the offending plan lines next to the case
    // name.
    for (const Case& c : cases) EXPECT_EQ(fullScans(f.db(), c.sql, c.binds), QStringList{}) << c.what;
}
