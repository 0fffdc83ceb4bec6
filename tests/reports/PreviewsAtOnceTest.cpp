// Two users previewing the same statement at once on one company file: the fill that writes the
// chart's work columns and rolls them back makes the second user wait for the first, and both
// see the figures of their own fill.
#include "CashBookFixture.h"
#include "OtherUser.h"
#include "WorkedExample.h"
#include "reports/ReportFrame.h"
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

TEST(PreviewsAtOnce, TwoUsersPreviewingTheTrialBalanceAreNeitherRefusedNorMixed)
{
    testing_support::AppFixture f;
    testing_support::WorkedExample::enter(f.db());
    testing_support::installReportDefinitions(f.dir.path(), {"31rptTrialBalFinal"});
    const ReportDefinition def = ReportDefinition::load(reportFilePath(*f.state, QStringLiteral("31rptTrialBalFinal")));
    const StatementPeriod march{QStringLiteral("250301"), QStringLiteral("250331"), false};
    const StatementPeriod january{QStringLiteral("250101"), QStringLiteral("250131"), false};
    const auto chart = [](db::Connection& c) {
        return c
            .scalar(QStringLiteral("SELECT group_concat(tCustcode || ':' || Debit || ':' || Credit, ' ') FROM "
                                   "tblChartOfAccount"))
            .toString();
    };
    const QString before = chart(f.db());

    // Ben previews January, whose figures differ from March's.
    std::shared_ptr<RowSet> bens;
    testing_support::OtherUser ben(f.companyPath, f.state->settings().CompanyDbPassword, [&](db::Connection& c) {
        bens = ReportFill::run(c, def, QStringLiteral("BEN"), [&] { StatementCalculator(c).trialBalance(january); });
    });
    const std::shared_ptr<RowSet> annas = ReportFill::run(f.db(), def, QStringLiteral("ANNA"), [&] {
        StatementCalculator(f.db()).trialBalance(march);
        ASSERT_TRUE(ben.startAndAwaitLockWait());
    });
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_TRUE(ben.waited());
    ASSERT_TRUE(annas && bens);

    // Each user's rows are those of a fill of their own period alone.
    const auto alone = [&](const StatementPeriod& p) {
        return ReportFill::run(f.db(), def, QStringLiteral("ANNA"), [&] { StatementCalculator(f.db()).trialBalance(p); });
    };
    EXPECT_EQ(rowsOf(*annas), rowsOf(*alone(march)));
    EXPECT_EQ(rowsOf(*bens), rowsOf(*alone(january)));
    EXPECT_NE(rowsOf(*annas), rowsOf(*bens));
    EXPECT_EQ(chart(f.db()), before);
}
