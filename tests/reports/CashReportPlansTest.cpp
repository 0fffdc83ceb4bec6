// The query plans of the cash reports' fill statements: journal passes seek the journal's
// account indexes, the deletes the user index, and no statement reads the whole journal, the
// memo headers or a work table, except the transaction report's "All Transaction" memo passes,
// which take every memo with a payment and so read the headers once.
#include "Fixtures.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"
#include "reports/TopSheet.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace reports;

namespace {

QString plan(db::Connection& c, const FillStatement& s)
{
    QStringList lines;
    db::Query q = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.binds);
    while (q.next()) lines << q.value(3).toString();
    return lines.join(u'\n');
}

bool scans(const QString& plan, const QString& table)
{
    for (const QString& line : plan.split(u'\n'))
        if (line.startsWith(QStringLiteral("SCAN ")) && line.contains(table) && !line.contains(QStringLiteral("USING")))
            return true;
    return false;
}

}  // namespace

TEST(CashReportPlans, FillStatementsUseTheIndexes)
{
    testing_support::AppFixture f;
    std::vector<FillStatement> all;
    for (bool whole : {true, false}) {
        for (bool allCheques : {true, false}) {
            ReportPeriod p;
            p.all = whole;
            p.from = QDate(2025, 3, 1);
            p.to = QDate(2025, 3, 31);
            p.allCheques = allCheques;
            for (const auto& s : movement::statementPasses(QStringLiteral("006-001"), p, QStringLiteral("ANNA")))
                all.push_back(s);
            for (const auto& s : movement::transactionPasses(p, QStringLiteral("ANNA"))) all.push_back(s);
        }
    }
    all.push_back(movement::statementOpening(QStringLiteral("006-001"), core::Money::fromUnits(5), QStringLiteral("ANNA")));
    for (const FillStatement& s : all) {
        const QString p = plan(f.db(), s);
        SCOPED_TRACE(s.name.toStdString() + "\n" + p.toStdString());
        EXPECT_FALSE(scans(p, QStringLiteral("JournalMisc")));
        EXPECT_FALSE(scans(p, QStringLiteral("tbl02Statement")));
        EXPECT_FALSE(scans(p, QStringLiteral("tbl01Transaction")));
        if (s.sql.contains(QStringLiteral("JournalMisc"))) {
            EXPECT_TRUE(p.contains(QStringLiteral("ix_Journal_credit")) || p.contains(QStringLiteral("ix_Journal_debit")));
        }
        if (s.sql.startsWith(QStringLiteral("DELETE"))) {
            EXPECT_TRUE(p.contains(QStringLiteral("ix_Statement_user")) || p.contains(QStringLiteral("ix_Transaction_user")));
            // The look for other users' rows before emptying the whole table: two seeks.
            const QString others = plan(f.db(), {s.name, s.others, s.binds});
            EXPECT_FALSE(s.whole.isEmpty());
            EXPECT_EQ(others.count(QStringLiteral("_user")), 2) << others.toStdString();
            EXPECT_FALSE(scans(others, QStringLiteral("tbl0"))) << others.toStdString();
        }
        const bool wholeMemoPass =
            s.name.startsWith(QStringLiteral("transactions: ")) && !s.sql.contains(QStringLiteral("BETWEEN"));
        if (!wholeMemoPass) {
            EXPECT_FALSE(scans(p, QStringLiteral("Purchasemst")));
            EXPECT_FALSE(scans(p, QStringLiteral("Salemst")));
        }
    }
}

// The ledger details and the top sheet: line and header passes seek the party indexes, journal
// passes the journal's account indexes, the top sheet's figures the date indexes; no statement
// reads a whole journal, memo, return or work table.
TEST(CashReportPlans, LedgerDetailsAndTopSheetUseTheIndexes)
{
    testing_support::AppFixture f;
    std::vector<FillStatement> all;
    for (bool whole : {true, false}) {
        ReportPeriod p;
        p.all = whole;
        p.from = QDate(2025, 3, 1);
        p.to = QDate(2025, 3, 31);
        for (const auto& s : movement::ledgerDetailPasses(QStringLiteral("C-0001"), p, QStringLiteral("ANNA"))) all.push_back(s);
        all.push_back(movement::ledgerDetailClosing(f.db(), QStringLiteral("C-0001"), p, true, QStringLiteral("ANNA")));
    }
    for (const auto& s : topsheet::statements({QStringLiteral("250301"), QStringLiteral("250302")}, QStringLiteral("ANNA")))
        all.push_back(s);
    const QStringList big = {"JournalMisc", "Salemst",    "Purchasemst",  "7tblSale",    "4tblPurchase",
                             "tblPurRet",   "tblSaleRet", "tbl04LedgerD", "tblBalSheet", "tblChartOfAccount"};
    for (const FillStatement& s : all) {
        const QString p = plan(f.db(), s);
        SCOPED_TRACE(s.name.toStdString() + "\n" + p.toStdString());
        for (const QString& table : big) EXPECT_FALSE(scans(p, table)) << table.toStdString();
        if (s.name.contains(QStringLiteral("journal rows"))) {
            EXPECT_TRUE(p.contains(QStringLiteral("ix_Journal_credit")) || p.contains(QStringLiteral("ix_Journal_debit")));
        }
        if (s.name.contains(QStringLiteral("lines")) || s.name.contains(QStringLiteral("payments")) ||
            s.name.contains(QStringLiteral("receipts"))) {
            EXPECT_TRUE(p.contains(QStringLiteral("_party")));
        }
        if (s.name.contains(QStringLiteral("figures"))) {
            for (const char* index : {"ix_Salemst_date", "ix_Purchasemst_date", "ix_Journal_date"})
                EXPECT_TRUE(p.contains(QLatin1String(index))) << index;
        }
        if (s.sql.startsWith(QStringLiteral("DELETE"))) {
            EXPECT_TRUE(p.contains(QStringLiteral("ix_LedgerD_user")) || p.contains(QStringLiteral("ux_BalSheet_day")));
        }
    }
}

// A fill reads none of the rows it writes, and the ledger details read each line of a memo once:
// the closing rounding row and each memo's rounding row come from what the passes tallied as they
// wrote their rows (db::AmountTally). Read back from the work table's temporary stand-in, which
// has no index, the rows cost again a large part of their writing ("All Transaction": a million
// rows summed and grouped for one row of 5.00).
TEST(CashReportPlans, NoPassReadsTheRowsAFillWrote)
{
    testing_support::AppFixture f;
    const QString user = QStringLiteral("ANNA"), code = QStringLiteral("C-0001");
    for (bool whole : {true, false}) {
        ReportPeriod p;
        p.all = whole;
        p.from = QDate(2025, 3, 1);
        p.to = QDate(2025, 3, 31);
        std::vector<FillStatement> all = movement::statementPasses(QStringLiteral("006-001"), p, user);
        for (const auto& s : movement::transactionPasses(p, user)) all.push_back(s);
        for (const auto& s : movement::ledgerPasses(code, p, user)) all.push_back(s);
        const std::vector<FillStatement> details = movement::ledgerDetailPasses(code, p, user);
        all.insert(all.end(), details.begin(), details.end());
        all.push_back(movement::ledgerDetailClosing(f.db(), code, p, true, user));
        for (const FillStatement& s : all) {
            SCOPED_TRACE(s.name.toStdString() + "\n" + s.sql.toStdString());
            if (!s.sql.startsWith(QStringLiteral("INSERT INTO "))) continue;
            const QString table = s.sql.section(u' ', 2, 2);
            EXPECT_FALSE(s.sql.mid(QStringLiteral("INSERT INTO ").size() + table.size()).contains(table));
        }
        for (const char* lines : {"7tblSale\"", "4tblPurchase\"", "7tblSaleRet\"", "4tblPurRet\""}) {
            const auto reads = std::count_if(details.begin(), details.end(),
                                             [&](const FillStatement& s) { return s.sql.contains(QLatin1String(lines)); });
            EXPECT_EQ(reads, 1) << lines;
        }
    }
}
