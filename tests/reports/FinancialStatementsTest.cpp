// The financial statements on the hand-worked book (tests/support/WorkedExample.h): the figures
// of each statement, their agreement with the shared balance rule, the period's edges, and the
// windows (nothing of a fill stays in the file, one notice for a missing account or a figure
// past the limit, one PDF per statement with its totals).
#include "Deadline.h"
#include "reports/FinancialStatements.h"
#include "CashBookFixture.h"
#include "WorkedExample.h"
#include "accounts/AccountBalances.h"
#include "core/DateText.h"
#include "db/Transaction.h"
#include "reports/StatementCalculator.h"
#include "reports/StockFigures.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

using namespace reports;
using testing_support::AppFixture;
using testing_support::squeezedPdf;
using testing_support::WorkedExample;

namespace {

struct StatementBook : AppFixture {
    // A report launched here that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    StatementBook()
    {
        WorkedExample::enter(db());
        state->CurrentUser = QStringLiteral("ANNA");
        testing_support::installReportDefinitions(dir.path(), {"31rptTrialBalFinal", "32rptIncomGen", "33rptBalSheetFinal"});
    }

    // "code Debit Credit nBalance" of every chart row with a figure, in code order.
    QStringList figures()
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT tCustcode, Debit, Credit, nBalance FROM tblChartOfAccount "
                                                "WHERE Debit <> 0 OR Credit <> 0 OR nBalance <> 0 ORDER BY tCustcode"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.text("tCustcode"), q.money("Debit").toPlainString(), q.money("Credit").toPlainString(),
                            q.money("nBalance").toPlainString());
        return out;
    }
    core::Money total(const char* column)
    {
        return db().sum(QStringLiteral("SELECT SUM(%1) FROM tblChartOfAccount").arg(QLatin1String(column)));
    }
    // Every column of the chart and the items, to see that a Preview leaves them as they were.
    QStringList masterRows()
    {
        QStringList out;
        for (const char* sql :
             {"SELECT * FROM tblChartOfAccount ORDER BY tCustcode", "SELECT * FROM \"2tblItem\" ORDER BY tItemCode"}) {
            db::Query q = db().query(QLatin1String(sql));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.columnCount(); ++i) row << q.value(i).toString();
                out << row.join(QLatin1Char('|'));
            }
        }
        return out;
    }
};

StatementPeriod march(bool allCheques = false) { return {QStringLiteral("250301"), QStringLiteral("250331"), allCheques}; }

}  // namespace

// Every figure of the trial balance of March, by hand: the trade accounts hold net purchases and
// net sales, cash and bank their movements, parties both sides unnetted; the sides agree.
TEST(FinancialStatements, TrialBalanceOfTheWorkedExample)
{
    StatementBook f;
    StatementCalculator(f.db()).trialBalance(march());
    EXPECT_EQ(f.figures(), (QStringList{
                               "002-0001 150 0 0",    // rent
                               "006-001 620 1850 0",  // cash in hand: counted by the cash pass
                               "007-0001 1000 0 0",   // the bank counts with cash
                               "020001 800 0 0",      // 600 + 300 - 100
                               "050001 0 830 0",      // 320 + 580 - 70
                               "C-0001 320 320 0",
                               "C-0002 580 370 0",
                               "S-0001 500 600 0",
                               "S-0002 300 300 0",
                           }));
    EXPECT_EQ(f.total("Debit").toPlainString(), QStringLiteral("4270"));
    EXPECT_EQ(f.total("Credit").toPlainString(), QStringLiteral("4270"));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT tName FROM tblChartOfAccount WHERE tCustcode = '050001'")).toString(),
              QStringLiteral("SALE"));

    StatementCalculator(f.db()).trialBalance(march(true));
    EXPECT_EQ(f.total("Debit").toPlainString(), QStringLiteral("4470"));
    EXPECT_EQ(f.total("Credit").toPlainString(), QStringLiteral("4470"));
}

// The period's edges for the trial balance: a day's documents count on the first and last day
// of the period and not the day after; a start after the end gives nothing; a withheld cheque
// counts only with the box ticked and a dishonoured one never.
TEST(FinancialStatements, PeriodEdgesAndCheques)
{
    StatementBook f;
    // A dishonoured cheque: never counted.
    f.db().exec(QStringLiteral("UPDATE JournalMisc SET nBankPost = 2 WHERE nBankPost = 1"));
    struct Case {
        const char *start, *end;
        bool allCheques;
        const char* side;  // total of each side
    } cases[] = {
        {"250303", "250303", false, "600"},   // first day of the period: the credit purchase
        {"250225", "250303", false, "600"},   // last day of the period
        {"250304", "250304", false, "0"},     // the day after
        {"250328", "250328", true, "0"},      // the dishonoured cheque's day
        {"250331", "250301", false, "0"},     // start after end
        {"250320", "250320", false, "1000"},  // the transfer: cash credit, bank debit
        {"250301", "250331", true, "4270"},   // dishonoured: not even with the box ticked
    };
    for (const Case& c : cases) {
        StatementCalculator(f.db()).trialBalance({QLatin1String(c.start), QLatin1String(c.end), c.allCheques});
        EXPECT_EQ(f.total("Debit").toPlainString(), QLatin1String(c.side)) << c.start << "-" << c.end;
        EXPECT_EQ(f.total("Credit").toPlainString(), QLatin1String(c.side)) << c.start << "-" << c.end;
    }
}

// The period's edges for the income statement and the balance sheet. Income statement (net
// profit): the credit sale of the 10th counts on the first day, the rent of the 12th on the last
// day, nothing the day after, nothing when the start lies after the end; the rent paid by a
// withheld cheque counts only with the box ticked, by a dishonoured one never. Balance sheet (net
// worth and the bank): the credit sale counts from its own day on, not the day before; a
// dishonoured customer cheque never reaches the bank, not even with the box ticked.
TEST(FinancialStatements, PeriodEdgesOfIncomeStatementAndBalanceSheet)
{
    StatementBook f;
    const auto rentCheque = [&](int state) {
        f.db().exec(QStringLiteral("UPDATE JournalMisc SET nBankPost = :s WHERE CtrlAccount = :rent"),
                    {{QStringLiteral(":s"), state}, {QStringLiteral(":rent"), QLatin1String(WorkedExample::Rent)}});
    };
    struct Profit {
        const char *start, *end;
        int rentCheque;
        bool allCheques;
        const char* net;
    } profits[] = {
        {"250310", "250312", 0, false, "80"},    // first day: the credit sale (230.00); last day: the rent
        {"250311", "250312", 0, false, "-150"},  // the day after the sale
        {"250313", "250321", 0, false, "0"},     // the day after the rent
        {"250322", "250322", 0, false, "-30"},   // the sale return's day
        {"250331", "250301", 0, false, "0"},     // start after end
        {"250301", "250331", 1, false, "320"},   // rent by withheld cheque, box clear
        {"250301", "250331", 1, true, "170"},    // ... box ticked
        {"250301", "250331", 2, true, "320"},    // rent by dishonoured cheque: never
    };
    for (const Profit& c : profits) {
        rentCheque(c.rentCheque);
        StatementCalculator(f.db()).incomeStatement({QLatin1String(c.start), QLatin1String(c.end), c.allCheques});
        EXPECT_EQ(f.total("nBalance").toPlainString(), QLatin1String(c.net)) << c.start << "-" << c.end << " " << c.rentCheque;
    }
    rentCheque(0);

    // The customer's withheld cheque of the 28th made dishonoured.
    f.db().exec(QStringLiteral("UPDATE JournalMisc SET nBankPost = 2 WHERE nBankPost = 1"));
    struct Worth {
        const char* day;
        bool allCheques;
        const char *worth, *bank;
    } worths[] = {
        {"250309", false, "120", "0"},    // the day before the credit sale: the cash sale's profit
        {"250310", false, "350", "0"},    // the credit sale's day
        {"250331", true, "170", "1000"},  // dishonoured: not in the bank with the box ticked
    };
    for (const Worth& c : worths) {
        fillBalanceSheet(f.db(), {QLatin1String(c.day), QLatin1String(c.day), c.allCheques});
        EXPECT_EQ(f.total("nBalance").toPlainString(), QLatin1String(c.worth)) << c.day;
        EXPECT_EQ(f.db()
                      .sum(QStringLiteral("SELECT nBalance FROM tblChartOfAccount WHERE tCustcode = :bank"),
                           {{QStringLiteral(":bank"), QLatin1String(WorkedExample::Bank)}})
                      .toPlainString(),
                  QLatin1String(c.bank))
            << c.day;
    }
}

// The window: Preview fills and reads the rows, then rolls back: the chart and the items are as
// before; the PDF shows both sides' totals and a zero difference; the launch carries the short
// dates of the system.
TEST(FinancialStatements, TrialBalanceWindowLeavesNothingAndPrints)
{
    StatementBook f;
    const QStringList before = f.masterRows();
    r31frmTrialBal w(*f.env);
    EXPECT_FALSE(w.findChild<QRadioButton*>(QStringLiteral("optSum"))->isVisibleTo(&w));
    w.fromDate->setDate(WorkedExample::day(1));
    w.ToDate->setDate(WorkedExample::day(31));
    const QString pdf = testing_support::renderReportsTo(f.dir.path(), w.CrystalReport1);
    w.preview();
    ASSERT_TRUE(w.armed()) << f.messages.lastText().toStdString();
    EXPECT_EQ(f.masterRows(), before);
    w.launcher->tick();
    EXPECT_EQ(f.messages.shown().size(), 0) << f.messages.lastText().toStdString();
    const QString text = squeezedPdf(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("GrandTotal4,270.004,270.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(Debit-Credit):0.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Rounding"))) << "whole cents leave no rounding";
    EXPECT_TRUE(text.contains(QStringLiteral("SALE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CASHCUSTOMER"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("OWNER'SCAPITAL"))) << "no figure, not printed";
    EXPECT_EQ(f.masterRows(), before);
}

// The launch's formulas: Pad, then the pickers as the system's short dates.
TEST(FinancialStatements, LaunchCarriesTheSystemShortDates)
{
    StatementBook f;
    r31frmTrialBal w(*f.env);
    w.fromDate->setDate(WorkedExample::day(1));
    w.ToDate->setDate(WorkedExample::day(31));
    w.chkLabel->setChecked(false);
    QStringList seen;
    w.CrystalReport1.setPresenter([&](const PreparedReport& r) {
        seen << r.context().title << r.formulaValues().value(QStringLiteral("Pad"))
             << r.formulaValues().value(QStringLiteral("DateFrom")) << r.formulaValues().value(QStringLiteral("DateTo"));
    });
    w.preview();
    w.launcher->tick();
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("Trial Balance"), QStringLiteral("0"), core::DateText::systemShort(QDate(2025, 3, 1)),
                           core::DateText::systemShort(QDate(2025, 3, 31))}));
}

// The short date follows the locale it is given.
TEST(FinancialStatements, SystemShortDateFollowsTheLocale)
{
    const QDate d(2025, 3, 31);
    EXPECT_EQ(core::DateText::systemShort(d, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("3/31/25"));
    EXPECT_EQ(core::DateText::systemShort(d, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("31.03.25"));
}

// A missing reserved account, and a figure past the amount limit: one notice each, no report,
// and nothing of the fill left behind.
TEST(FinancialStatements, MissingAccountAndAmountPastTheLimit)
{
    {
        StatementBook f;
        f.db().exec(QStringLiteral("DELETE FROM tblChartOfAccount WHERE tCustcode = '050001'"));
        r31frmTrialBal trial(*f.env);
        r32frmIncomeGen income(*f.env);
        for (FinancialStatementWindow* w :
             {static_cast<FinancialStatementWindow*>(&trial), static_cast<FinancialStatementWindow*>(&income)}) {
            f.messages.clear();
            w->preview();
            EXPECT_FALSE(w->armed());
            ASSERT_EQ(f.messages.shown().size(), 1);
            EXPECT_TRUE(f.messages.lastText().contains(QStringLiteral("050001"))) << f.messages.lastText().toStdString();
        }
    }
    {
        StatementBook f;
        // Two purchases that are each storable but sum past the limit.
        f.db().exec(QStringLiteral("UPDATE \"5Purchasemst\" SET nAtp = 90000000000"));
        const QStringList before = f.masterRows();
        r31frmTrialBal w(*f.env);
        w.fromDate->setDate(WorkedExample::day(1));
        w.ToDate->setDate(WorkedExample::day(31));
        w.preview();
        EXPECT_FALSE(w.armed());
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.lastText(), QLatin1String(core::Money::TooLargeMessage));
        EXPECT_EQ(f.masterRows(), before);
    }
}

// The balance sheet's accounts agree with the shared balance rule up to the day with the same
// cheque filter, and the net worth moves from 0.00 at the end of February to the month's net
// profit, 170.00, with or without the withheld cheque (closing stock by hand: A 10 x 50.00 on
// 28 February; A 9 x 50.00 + B 17 x 20.00 on 31 March).
TEST(FinancialStatements, BalanceSheetAgreesWithTheBalanceRule)
{
    StatementBook f;
    const accounts::AccountBalances rule(f.db());
    struct Case {
        const char* day;
        bool allCheques;
        const char *stock, *worth;
    } cases[] = {{"250228", false, "500", "0"}, {"250331", false, "790", "170"}, {"250331", true, "790", "170"}};
    for (const Case& c : cases) {
        const QString day = QLatin1String(c.day);
        StatementCalculator(f.db()).balanceSheet({day, day, c.allCheques}, *core::Money::parse(QString::fromLatin1(c.stock)));
        EXPECT_EQ(f.total("nBalance").toPlainString(), QLatin1String(c.worth)) << c.day << c.allCheques;

        accounts::BalanceOptions o;
        o.through = day;
        o.cheques = c.allCheques ? accounts::ChequeFilter::ClearedAndWithheld : accounts::ChequeFilter::Cleared;
        db::Query q =
            f.db().query(QStringLiteral("SELECT tCustcode, tStatus, tType, nBalance FROM tblChartOfAccount WHERE nLevel = 1"));
        int compared = 0;
        while (q.next()) {
            const QString code = q.text("tCustcode");
            const int status = q.integer("tStatus");
            const QString type = q.text("tType");
            core::Money expected;
            if (status != 5) expected = rule.cashBankBalance(code, o);
            else if (code != QLatin1String("006-001") &&
                     (type == QLatin1String("ASSETS") || type == QLatin1String("LIABILITIES")))
                expected = rule.partyBalance(code, o);
            else if (code == QLatin1String("060001")) expected = *core::Money::parse(QString::fromLatin1(c.stock));
            EXPECT_EQ(q.money("nBalance"), expected) << code.toStdString() << " " << c.day;
            ++compared;
        }
        EXPECT_GT(compared, 10);
    }
    // The bank holds the cheque only with the box ticked; the customer owes it only without.
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT nBalance FROM tblChartOfAccount WHERE tCustcode = '007-0001'")).toPlainString(),
              QStringLiteral("1200"));
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT nBalance FROM tblChartOfAccount WHERE tCustcode = '006-001'")).toPlainString(),
              QStringLiteral("770"));
}

// The income statement of March: gross profit 350.00 (line profit 360.00 less the 10.00
// discount), the returned lines' profit -30.00, rent -150.00: net profit 170.00, the change of
// the net worth over the month. The PDF prints expenses positive and the net profit.
TEST(FinancialStatements, IncomeStatementOfTheWorkedExample)
{
    StatementBook f;
    StatementCalculator(f.db()).incomeStatement(march());
    EXPECT_EQ(f.figures(), (QStringList{"002-0001 0 0 -150", "002-016 0 0 -30", "050001 0 0 350"}));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT tName FROM tblChartOfAccount WHERE tCustcode = '050001'")).toString(),
              QStringLiteral("GROSS PROFIT"));

    const QStringList before = f.masterRows();
    r32frmIncomeGen w(*f.env);
    EXPECT_FALSE(w.findChild<QRadioButton*>(QStringLiteral("opt2"))->isVisibleTo(&w));
    w.fromDate->setDate(WorkedExample::day(1));
    w.ToDate->setDate(WorkedExample::day(31));
    const QString pdf = testing_support::renderReportsTo(f.dir.path(), w.CrystalReport1);
    w.preview();
    ASSERT_TRUE(w.armed()) << f.messages.lastText().toStdString();
    w.launcher->tick();
    EXPECT_EQ(f.messages.shown().size(), 0) << f.messages.lastText().toStdString();
    EXPECT_EQ(f.masterRows(), before);
    const QString text = squeezedPdf(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("GROSSPROFIT350.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RENT150.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NetProfit:170.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Rounding"))) << "whole cents leave no rounding";
    EXPECT_LT(text.indexOf(QStringLiteral("REVENUE")), text.indexOf(QStringLiteral("EXPENSES")));
}

// A purchase commission is income: with one in the book the net profit still equals the change
// of the net worth over the month.
TEST(FinancialStatements, PurchaseCommissionKeepsProfitAndNetWorthTogether)
{
    StatementBook f;
    WorkedExample::commissionPurchase(f.db());
    StatementCalculator calc(f.db());
    calc.incomeStatement(march());
    const core::Money profit = f.total("nBalance");
    EXPECT_EQ(profit.toPlainString(), QStringLiteral("180"));
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT nBalance FROM tblChartOfAccount WHERE tCustcode = '020014'")).toPlainString(),
              QStringLiteral("10"));
    const auto worth = [&](const char* day) {
        fillBalanceSheet(f.db(), {QLatin1String(day), QLatin1String(day), false});
        return f.total("nBalance");
    };
    EXPECT_EQ(worth("250331") - worth("250228"), profit);
    // The trial balance credits the commission to 020014, as its ledger does, and takes the
    // purchase before it (100.00): the sides still agree.
    calc.trialBalance(march());
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT Credit FROM tblChartOfAccount WHERE tCustcode = '020014'")).toPlainString(),
              QStringLiteral("10"));
    EXPECT_EQ(f.total("Debit").toPlainString(), QStringLiteral("4370"));
    EXPECT_EQ(f.total("Credit").toPlainString(), QStringLiteral("4370"));

    // Without 020014 the commissions have nowhere to go: one notice rather than a profit short by
    // them. A period without commissions does not need the account.
    f.db().exec(QStringLiteral("DELETE FROM tblChartOfAccount WHERE tCustcode = '020014'"));
    for (const auto& statement : std::initializer_list<std::function<void(const StatementPeriod&)>>{
             [&](const StatementPeriod& p) { calc.incomeStatement(p); },
             [&](const StatementPeriod& p) { calc.trialBalance(p); }}) {
        try {
            statement(march());
            ADD_FAILURE() << "no notice";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("020014"))) << e.text().toStdString();
        }
        EXPECT_NO_THROW(statement({QStringLiteral("250301"), QStringLiteral("250325"), false}));
    }
}

// The balance sheet window: the closing stock is the stock report's purchase value total of the
// day; the net worth 170.00; chart and items (tStock too) as before; a missing 060001 gives one
// notice.
TEST(FinancialStatements, BalanceSheetWindowLeavesNothingAndPrints)
{
    StatementBook f;
    const QStringList before = f.masterRows();
    r33frmBalSheet w(*f.env);
    EXPECT_EQ(w.lblFrom->text(), QStringLiteral("Up to"));
    EXPECT_EQ(w.ToDate, nullptr);
    w.fromDate->setDate(WorkedExample::day(31));
    w.chkCheque->setChecked(true);
    const QString pdf = testing_support::renderReportsTo(f.dir.path(), w.CrystalReport1);
    w.preview();
    ASSERT_TRUE(w.armed()) << f.messages.lastText().toStdString();
    w.launcher->tick();
    EXPECT_EQ(f.messages.shown().size(), 0) << f.messages.lastText().toStdString();
    EXPECT_EQ(f.masterRows(), before);
    const QString text = squeezedPdf(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("CLOSINGSTOCK790.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("OWNER'SCAPITAL2,500.00"))) << "liabilities printed positive";
    EXPECT_TRUE(text.contains(QStringLiteral("NetWorth:170.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Rounding"))) << "whole cents leave no rounding";
    EXPECT_LT(text.indexOf(QStringLiteral("CASHINHAND")), text.indexOf(QStringLiteral("CITYBANK")));
    EXPECT_LT(text.indexOf(QStringLiteral("CITYBANK")), text.indexOf(QStringLiteral("CLOSINGSTOCK")));

    // The closing stock is the shared stock value of the day.
    {
        db::DbTransaction t(f.db());
        stock::StockAsOfDate(f.db(), QStringLiteral("250331"));
        EXPECT_EQ(stock::stockValueTotals(f.db()).purValue.toPlainString(), QStringLiteral("790"));
    }

    // A sale value past the limit is no figure of the balance sheet: it still prints.
    f.db().exec(QStringLiteral("UPDATE \"2tblItem\" SET nSalePrice = 99999999999"));
    w.preview();
    ASSERT_TRUE(w.armed()) << f.messages.lastText().toStdString();
    w.launcher->tick();
    EXPECT_EQ(f.messages.shown().size(), 0) << f.messages.lastText().toStdString();
    EXPECT_TRUE(squeezedPdf(pdf).contains(QStringLiteral("CLOSINGSTOCK790.00")));

    f.db().exec(QStringLiteral("DELETE FROM tblChartOfAccount WHERE tCustcode = '060001'"));
    f.messages.clear();
    w.preview();
    EXPECT_FALSE(w.armed());
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_TRUE(f.messages.lastText().contains(QStringLiteral("060001")));
}
