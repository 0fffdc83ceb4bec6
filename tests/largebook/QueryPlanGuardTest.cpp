// The query-plan guard: no statement of the program reads the journal, the memo and return
// tables or the report work tables in full (see QueryPlans.h for the list and how to add to it).
#include "QueryPlans.h"
#include "SmallBook.h"

#include "Fixtures.h"
#include "core/Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using queryplans::FullScan;

QStringList tablesOf(const std::vector<FullScan>& scans)
{
    QStringList t;
    for (const FullScan& s : scans) t << s.table;
    return t;
}

// The plan reader itself, on the company template: what counts as a full read of a guarded table.
TEST(QueryPlanReader, TellsFullReadsFromIndexedOnes)
{
    QTemporaryDir dir;
    auto c = db::Connection::open(testing_support::makeCompanyFile(dir.path()), core::Settings().CompanyDbPassword);
    const db::Binds code{{QStringLiteral(":c"), QStringLiteral("006-0001")}};
    struct Case {
        const char* sql;
        db::Binds binds;
        QStringList allowed;
        QStringList expected;
    };
    const QStringList journal{QStringLiteral("JournalMisc")};
    const Case cases[] = {
        {"SELECT Amount FROM JournalMisc WHERE Payee = :c", code, {}, journal},
        {"SELECT j.Amount FROM JournalMisc AS j WHERE j.Payee = :c", code, {}, journal},
        {"SELECT x.Amount FROM JournalMisc x WHERE x.ChequeNo = :c", code, {}, journal},
        {"UPDATE JournalMisc SET vouflag = 1 WHERE Payee = :c", code, {}, journal},
        {"DELETE FROM \"7tblSale\" WHERE tuser = :c", code, {}, {QStringLiteral("7tblSale")}},
        // through a view, whose own alias for the journal appears in the plan
        {"SELECT Amount FROM qrJournalFlow WHERE ChequeNo = :c", code, {}, journal},
        // a transient index is a full read on every run
        {"SELECT s.tMemo FROM \"8Salemst\" s JOIN \"7tblSale\" l ON l.tItemName = s.tNote",
         {},
         {},
         {QStringLiteral("8Salemst"), QStringLiteral("7tblSale")}},
        // a full read through a non-covering index, and an alias that views use for other tables
        {"SELECT s.tName FROM tblChartOfAccount AS s ORDER BY s.nParCode, s.nLevel, s.tCustcode", {}, {}, {}},
        {"SELECT s.tNote FROM \"8Salemst\" AS s ORDER BY s.dDate", {}, {}, {QStringLiteral("8Salemst")}},
        // index seeks and covering scans pass
        {"SELECT SUM(Amount) FROM JournalMisc WHERE TrnAccount = :c AND nBankPost = 0", code, {}, {}},
        {"SELECT SUM(Amount) FROM qrJournalFlow WHERE CtrlAccount = :c AND nBankPost = 0", code, {}, {}},
        {"SELECT COUNT(*) FROM JournalMisc", {}, {}, {}},
        {"SELECT MAX(VoucherNo) FROM JournalMisc WHERE VoucherNo BETWEEN :c AND :c", code, {}, {}},
        // tables outside the guard, and statements with no plan
        {"SELECT tName FROM tblChartOfAccount WHERE tAddress = :c", code, {}, {}},
        {"PRAGMA foreign_keys", {}, {}, {}},
        // an allowed table
        {"SELECT Amount FROM JournalMisc WHERE Payee = :c", code, journal, {}},
    };
    for (const Case& k : cases) {
        const QString sql = QString::fromLatin1(k.sql);
        EXPECT_EQ(tablesOf(queryplans::fullScans(*c, sql, k.binds, k.allowed)), k.expected) << k.sql;
    }
}

// Every listed piece of work, on the small book: the statements it runs and their plans.
TEST(QueryPlanGuard, NoStatementReadsABigTableInFull)
{
    // A copy: the work stores and deletes documents.
    const auto book = testing_support::smallBookCopy();
    db::Connection& c = *book;
    for (const queryplans::PlannedWork& work : queryplans::plannedWork()) {
        QList<QPair<QString, db::Binds>> ran;
        c.setStatementObserver([&ran](const QString& sql, const db::Binds& binds) { ran.append({sql, binds}); });
        try {
            work.run(c);
        } catch (const std::exception& e) {
            ADD_FAILURE() << qPrintable(work.name) << ": the work failed: " << e.what();
        }
        c.setStatementObserver({});
        EXPECT_FALSE(ran.isEmpty()) << qPrintable(work.name) << ": ran no statement";
        for (const auto& [sql, binds] : ran) {
            for (const FullScan& scan : queryplans::fullScans(c, sql, binds, work.allowedScans))
                ADD_FAILURE() << qPrintable(work.name) << ": reads " << qPrintable(scan.table) << " in full ("
                              << qPrintable(scan.line) << ")\n  in: " << qPrintable(sql);
        }
    }
}

}  // namespace
