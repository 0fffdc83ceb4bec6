// The top sheet: the six figures of a day, month lengths, per-user rows and a failed fill, the
// window's month pick and launch texts, and the rendered sheet.
#include "reports/TopSheet.h"
#include "CashBookFixture.h"
#include "core/DateText.h"
#include "reports/r23frmTopSHEET.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace reports;
using testing_support::squeezedPdf;

namespace {

// On 5 March 2025: a sale (bill 100, discount 5, received 50), a purchase (bill 70, paid 30), a
// sale return (never counted), and vouchers that count or not: receipts crediting a customer (one
// a withheld cheque) or a supplier, expenses under head "002" or another, payments debiting a
// supplier or a customer, a journal voucher crediting a customer.
struct SheetFixture : testing_support::CashBookFixture {
    SheetFixture()
    {
        auto& c = db();
        testing_support::CompanyBuilder chart(c);
        for (const auto& [code, parent, kind] : {std::tuple{"C-0009", "C", db::CustType::Customer},
                                                 {"B-0009", "B", db::CustType::Both},
                                                 {"S-0009", "S", db::CustType::Supplier},
                                                 {"002-0009", "002", db::CustType::General},
                                                 {"001-0009", "001", db::CustType::General}})
            chart.account(QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(parent),
                          {.type = QStringLiteral("ASSETS"), .partyKind = kind});
        c.exec(QStringLiteral("INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, nBillTotal, nDiscount, nAtp, nPaidAmount) "
                              "VALUES ('250305', 'S250305009', 'C-0009', 100, 5, 95, 50)"));
        c.exec(QStringLiteral("INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, nBillTotal, nAtp, nPaidAmount) "
                              "VALUES ('250305', 'P250305009', 'S-0009', 70, 70, 30)"));
        c.exec(QStringLiteral("INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode, nBillTotal, nAtp, nPaidAmount) "
                              "VALUES ('250305', 'S250305009', 'C-0009', 20, 20, 20)"));
        struct Voucher {
            const char *credit, *debit, *number, *amount;
            int bankPost;
        };
        for (const Voucher& v :
             {Voucher{"C-0009", "006-001", "R250305091", "40", 0}, Voucher{"B-0009", "006-001", "R250305092", "9", 1},
              Voucher{"S-0009", "006-001", "R250305093", "11", 0}, Voucher{"006-001", "002-0009", "X250305091", "25", 2},
              Voucher{"006-001", "001-0009", "X250305092", "13", 0}, Voucher{"006-001", "S-0009", "D250305091", "60", 0},
              Voucher{"006-001", "C-0009", "D250305092", "17", 0}, Voucher{"C-0009", "S-0009", "J250305091", "3", 0}})
            c.exec(QStringLiteral(
                       "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount, nBankPost, PostFlag) "
                       "VALUES ('250305', :cr, :dr, :v, :a, :b, 1)"),
                   {{":cr", v.credit}, {":dr", v.debit}, {":v", v.number}, {":a", v.amount}, {":b", v.bankPost}});
        installDefinitions({"23rptTopSHEET"});
    }

    // "tdate|tSale|tPur|tSaleCom|tCustCol|tExp|tPartyPay|tCB" of a user's rows by day.
    QStringList sheet(const QString& user)
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT * FROM tblBalSheet WHERE tuser = :u ORDER BY tdate"), {{":u", user}});
        while (q.next()) {
            QStringList cells{q.text("tdate")};
            for (const char* column : {"tSale", "tPur", "tSaleCom", "tCustCol", "tExp", "tPartyPay", "tCB"})
                cells << q.money(QLatin1String(column)).toPlainString();
            out << cells.join(u'|');
        }
        return out;
    }
};

}  // namespace

// One row per day, the day's six figures (the table of what counts is in the fixture's note),
// days without documents at 0; the cash book's own documents fall on their days.
TEST(TopSheet, FiguresOfEachDay)
{
    SheetFixture f;
    topsheet::fill(f.db(), QDate(2025, 3, 4), QDate(2025, 3, 6), QStringLiteral("ZOE"));
    EXPECT_EQ(f.sheet(QStringLiteral("ZOE")),
              (QStringList{"250304|0|0|0|0|0|0|0",
                           // sale 100 + the cash book's 200; collections 50 + 40 + 9 + the cash book's 150
                           "250305|300|70|5|249|25|90|0",
                           // the cash book's memo of amount 0 received 30
                           "250306|0|0|0|30|0|0|0"}));
}

// The month's real length; a From after To writes no rows and empties the user's earlier ones.
TEST(TopSheet, MonthsAndPeriods)
{
    for (const auto& [year, days] : {std::pair{2000, 29}, {2004, 29}, {2024, 29}, {2044, 29}, {2025, 28}, {2100, 28}}) {
        const auto [first, last] = topsheet::monthRange(QDate(year, 2, 17));
        EXPECT_EQ(first, QDate(year, 2, 1)) << year;
        EXPECT_EQ(last.day(), days) << year;
    }
    EXPECT_EQ(topsheet::monthRange(QDate(2025, 12, 31)).second, QDate(2025, 12, 31));
    SheetFixture f;
    const auto [first, last] = topsheet::monthRange(QDate(2024, 2, 1));
    topsheet::fill(f.db(), first, last, QStringLiteral("ZOE"));
    EXPECT_EQ(f.sheet(QStringLiteral("ZOE")).size(), 29);
    EXPECT_EQ(f.sheet(QStringLiteral("ZOE")).last().left(6), QStringLiteral("240229"));
    // A long period takes several inserts.
    topsheet::fill(f.db(), QDate(2024, 1, 1), QDate(2025, 12, 31), QStringLiteral("ZOE"));
    EXPECT_EQ(f.sheet(QStringLiteral("ZOE")).size(), 731);
    topsheet::fill(f.db(), QDate(2025, 3, 2), QDate(2025, 3, 1), QStringLiteral("ZOE"));
    EXPECT_TRUE(f.sheet(QStringLiteral("ZOE")).isEmpty());
}

// Two users keep their rows apart; a failed fill keeps the user's previous rows.
TEST(TopSheet, UsersAndFailure)
{
    SheetFixture f;
    topsheet::fill(f.db(), QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("BOB"));
    topsheet::fill(f.db(), QDate(2025, 3, 5), QDate(2025, 3, 5), QStringLiteral("ZOE"));
    const QStringList zoe = f.sheet(QStringLiteral("ZOE"));
    EXPECT_EQ(zoe.size(), 1);
    EXPECT_EQ(f.sheet(QStringLiteral("BOB")).size(), 31);
    f.db().exec(QStringLiteral("CREATE TEMP TRIGGER fail_sheet BEFORE UPDATE ON tblBalSheet WHEN NEW.tdate = '250306' "
                               "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    EXPECT_THROW(topsheet::fill(f.db(), QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("ZOE")), core::Error);
    EXPECT_EQ(f.sheet(QStringLiteral("ZOE")), zoe);
    EXPECT_EQ(f.sheet(QStringLiteral("BOB")).size(), 31);
}

// The month pick sets From and To; both stay editable; the launch texts; the rendered sheet.
TEST(TopSheet, Window)
{
    SheetFixture f;
    f.state->CurrentUser = QStringLiteral("O'NEIL");
    r23frmTopSHEET w(*f.env);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TOP Sheet"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w.fromDate->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(w.ToDate->date(), QDate(today.year(), today.month(), today.daysInMonth()));
    EXPECT_EQ(w.DTMONTH->displayFormat(), QStringLiteral("MMM-yyyy"));
    w.DTMONTH->setDate(QDate(2024, 2, 1));
    EXPECT_EQ(w.fromDate->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w.ToDate->date(), QDate(2024, 2, 29));
    EXPECT_TRUE(w.fromDate->isEnabled() && w.ToDate->isEnabled());
    // A click on the month picker without a change of month sets the period again: on its text,
    // and on a day of its calendar.
    const auto edited = [&] {
        w.fromDate->setDate(QDate(2024, 2, 10));
        w.ToDate->setDate(QDate(2024, 2, 12));
    };
    edited();
    QTest::mouseClick(w.DTMONTH->findChild<QLineEdit*>(), Qt::LeftButton);
    EXPECT_EQ(w.fromDate->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w.ToDate->date(), QDate(2024, 2, 29));
    edited();
    emit w.DTMONTH->calendarWidget()->clicked(QDate(2024, 2, 1));
    EXPECT_EQ(w.fromDate->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w.ToDate->date(), QDate(2024, 2, 29));
    w.fromDate->setDate(QDate(2025, 3, 4));
    w.ToDate->setDate(QDate(2025, 3, 6));

    const QString pdf = f.renderTo(w.CrystalReport1);
    w.preview();
    w.launcher->tick();
    const QString text = squeezedPdf(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("TOPSheetFrom"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("05-Mar-25300.0070.005.00249.0025.0090.00"))) << text.toStdString();

    QStringList formulas;
    QString title, file, selection = QStringLiteral("unset");
    size_t rowsRead = 0;
    w.CrystalReport1.setRunner([&](ReportControl& c) {
        formulas = c.Formulas;
        title = c.WindowTitle;
        file = QFileInfo(c.ReportFileName).fileName();
        selection = c.SelectionFormula;
        rowsRead = c.Rows ? c.Rows->size() : 0;
    });
    w.preview();
    EXPECT_EQ(w.launcher->Timer1->interval(), 500);
    w.launcher->tick();
    EXPECT_EQ(title, QStringLiteral("TOP Sheet"));
    EXPECT_EQ(file, QStringLiteral("23rptTopSHEET.rpt"));
    EXPECT_EQ(formulas, (QStringList{"Pad='1'", QStringLiteral("RptTitle ='TOP Sheet From   '+'%1'+'  To  '+'%2'")
                                                    .arg(core::DateText::systemShort(QDate(2025, 3, 4)),
                                                         core::DateText::systemShort(QDate(2025, 3, 6)))}));
    EXPECT_EQ(selection, QString());
    EXPECT_EQ(rowsRead, 3u);
    EXPECT_TRUE(f.sheet(QStringLiteral("O'NEIL")).isEmpty());  // nothing stays in the company file

    EXPECT_TRUE(f.messages.shown().isEmpty());
    w.BtnQuit->click();
}
