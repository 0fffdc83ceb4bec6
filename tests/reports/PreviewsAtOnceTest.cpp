// Two users filling reports at the same moment on one company file: a fill only reads the file
// (its rows go into temporary tables of its own connection), so neither waits for the other and
// each reads the rows of its own fill, whether the fill computes a master table's work columns
// or fills a work table.
#include "CashBookFixture.h"
#include "OtherUser.h"
#include "WorkedExample.h"
#include "reports/MovementRows.h"
#include "reports/StatementCalculator.h"
#include "reports/engine/Definition.h"

#include <gtest/gtest.h>

using namespace reports;

namespace {

// Every row of a fill, one value list per row.
QList<QVariantList> rowsOf(const RowSet& set)
{
    QList<QVariantList> rows;
    for (size_t r = 0; r < set.size(); ++r) rows.append(set.row(r));
    return rows;
}

}  // namespace

TEST(PreviewsAtOnce, TwoUsersFillAtOnceAndEachReadsItsOwnRows)
{
    testing_support::AppFixture f;
    testing_support::WorkedExample::enter(f.db());
    testing_support::installReportDefinitions(f.dir.path(), {"31rptTrialBalFinal", "11rptDailyTransaction"});
    const StatementPeriod march{QStringLiteral("250301"), QStringLiteral("250331"), false};
    const StatementPeriod january{QStringLiteral("250101"), QStringLiteral("250131"), false};
    ReportPeriod all;
    all.all = true;
    ReportPeriod early = all;
    early.all = false;
    early.from = QDate(2025, 3, 1);
    early.to = QDate(2025, 3, 10);

    struct Case {
        const char* what;
        const char* definition;
        QStringList writes;
        std::function<void(db::Connection&, const QString& user)> fill;  // each user's own choices
    };
    const Case cases[] = {
        {"trial balance: the chart's work columns",
         "31rptTrialBalFinal",
         {QStringLiteral("tblChartOfAccount")},
         [&](db::Connection& c, const QString& user) { StatementCalculator(c).trialBalance(user == u"ANNA" ? march : january); }},
        {"transaction report: a work table",
         "11rptDailyTransaction",
         {QStringLiteral("tbl01Transaction")},
         [&](db::Connection& c, const QString& user) {
             movement::fillTransactions(c, user == u"ANNA" ? all : early, true, user);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportDefinition def = ReportDefinition::load(reportFilePath(*f.state, QString::fromLatin1(c.definition)));
        const auto fillOf = [&](const QString& user) { return [&c, user](db::Connection& reader) { c.fill(reader, user); }; };

        // Ben fills his report from start to end while Anna's fill is halfway.
        std::shared_ptr<RowSet> bens;
        testing_support::OtherUser ben(f.companyPath, f.state->settings().CompanyDbPassword, [&](db::Connection& other) {
            bens = ReportFill::run(other, def, QStringLiteral("BEN"), c.writes, fillOf(QStringLiteral("BEN")));
        });
        const std::shared_ptr<RowSet> annas =
            ReportFill::run(f.db(), def, QStringLiteral("ANNA"), c.writes, [&](db::Connection& reader) {
                fillOf(QStringLiteral("ANNA"))(reader);
                ASSERT_TRUE(ben.startAndAwaitLockWait());
            });
        EXPECT_EQ(ben.finish().toStdString(), "");
        EXPECT_FALSE(ben.waited());
        ASSERT_TRUE(annas && bens);

        // Each user's rows are those of a fill of their own choices alone.
        const auto alone = [&](const QString& user) {
            return rowsOf(*ReportFill::run(f.db(), def, user, c.writes, fillOf(user)));
        };
        EXPECT_EQ(rowsOf(*annas), alone(QStringLiteral("ANNA")));
        EXPECT_EQ(rowsOf(*bens), alone(QStringLiteral("BEN")));
        EXPECT_NE(rowsOf(*annas), rowsOf(*bens));
    }
}
