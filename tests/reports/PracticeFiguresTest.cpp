// The reports of the practice company agree with each other and with the balances: a date-wise
// statement or ledger closes where the "All Transaction" one does, whatever its first day and
// cheque choice; the top sheet counts the practice company's expense vouchers. Its printed
// ledgers name each row by what it is, leave out a memo's own rows of no amount and print long
// names whole.
#include "Deadline.h"
#include "CashBookFixture.h"
#include "accounts/AccountBalances.h"
#include "core/DateText.h"
#include "db/Tables.h"
#include "reports/LedgerDetailRows.h"
#include "reports/MovementRows.h"
#include "reports/TopSheet.h"
#include "reports/TradeDetailReport.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r21frmLedger.h"
#include "reports/r22frmLedgerDet.h"
#include "reports/r23frmTopSHEET.h"
#include "shell/PracticeCompany.h"
#include "ui/PickList.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <functional>
#include <memory>

using namespace reports;

namespace {

struct PracticeFixture : testing_support::AppFixture {
    // A report launched here that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    PracticeFixture()
    {
        shell::PracticeCompany::fill(db(), core::PasswordHash::Strength::Fast);
        state->CurrentUser = QStringLiteral("ZOE");
        testing_support::installReportDefinitions(dir.path(),
                                                  {"21RPTLEDGER", "22rptLedgerDet", "23rptTopSHEET", "04rptPurReportSup"});
    }

    // Previews the window's report (All Transaction unless the window was set otherwise) and
    // returns the rendered PDF's text, blanks kept.
    QString rendered(ReportFrame& w)
    {
        const QString pdf = testing_support::renderReportsTo(dir.path(), w.CrystalReport1);
        QFile::remove(pdf);
        w.preview();
        w.launcher->tick();
        QPdfDocument doc;
        if (doc.load(pdf) != QPdfDocument::Error::None) return {};
        QString text;
        for (int i = 0; i < doc.pageCount(); ++i) text += doc.getAllText(i).text();
        return text;
    }

    // A report window with the account of this code picked.
    template <class W>
    std::unique_ptr<W> windowFor(const char* code)
    {
        auto w = std::make_unique<W>(*env);
        EXPECT_TRUE(ui::selectCode(w->cboAccCodeFirst, QLatin1String(code))) << code;
        return w;
    }

    // The closing balance a report prints: the sum of the user's rows (opening row included).
    core::Money closing(const char* table)
    {
        return db().sum(QStringLiteral("SELECT SUM(Amount) FROM %1 WHERE tuser = 'ZOE'").arg(QLatin1String(table)));
    }
};

ReportPeriod period(bool all, const QDate& from, bool allCheques)
{
    ReportPeriod p;
    p.all = all;
    p.from = from;
    p.to = QDate(2099, 12, 31);
    p.allCheques = allCheques;
    return p;
}

}  // namespace

// For every first day and both cheque choices, the date-wise opening plus the period's rows is
// the "All Transaction" closing: the opening counts the cheques the period counts (withheld
// ones too with "Including All Cheque", never dishonoured ones). The unticked closing is the
// account's balance; the ticked one the balance with the withheld cheques, as the balance sheet
// shows it with the box ticked.
TEST(PracticeFigures, DateWiseClosingIsTheAllTransactionClosing)
{
    PracticeFixture f;
    auto& db = f.db();
    const QString user = QStringLiteral("ZOE");
    const QDate today = QDate::currentDate();
    // The bank's statement with the box ticked, from the day after the withheld cheques of five
    // weeks ago: as "All Transaction" and the balance sheet.
    movement::fillStatement(db, QStringLiteral("007-0001"), period(false, today.addDays(-33), true), true, user);
    EXPECT_EQ(f.closing(db::tables::CashBankStatement).toPlainString().toStdString(), "10894.5");

    // Today's withheld payment dishonoured: it counts nowhere.
    db.exec(QStringLiteral("UPDATE JournalMisc SET nBankPost = 2 WHERE VoucherNo LIKE 'D%' AND nBankPost = 1 AND TrnDate = :day"),
            {{QStringLiteral(":day"), core::DateText::toStored(today)}});
    using Fill = std::function<void(const QString&, const ReportPeriod&)>;
    struct Report {
        const char* name;
        const char* table;
        QStringList codes;
        Fill fill;
        bool cashBank;
    };
    const Report reports[] = {
        {"statement",
         db::tables::CashBankStatement,
         {"007-0001", "006-001", "004-0001"},
         [&](const QString& code, const ReportPeriod& p) { movement::fillStatement(db, code, p, true, user); },
         true},
        {"ledger summary",
         db::tables::LedgerSummary,
         {"C0001", "C0002", "S0001", "S0002", "B0001"},
         [&](const QString& code, const ReportPeriod& p) { movement::fillLedger(db, code, p, true, user); },
         false},
        {"ledger details",
         db::tables::LedgerDetails,
         {"C0001", "C0002", "S0001", "S0002", "B0001"},
         [&](const QString& code, const ReportPeriod& p) { movement::fillLedgerDetails(db, code, p, true, user); },
         false},
    };
    // Around the memos of January 2026, the withheld cheques of five weeks ago and today's vouchers.
    const QList<QDate> firstDays = {QDate(2000, 1, 1),  QDate(2026, 1, 5),  QDate(2026, 1, 6),  QDate(2026, 1, 7),
                                    today.addDays(-35), today.addDays(-34), today.addDays(-33), today,
                                    today.addDays(1)};
    const accounts::AccountBalances balances(db);
    for (const Report& r : reports) {
        for (const QString& code : r.codes) {
            for (bool allCheques : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(r.name), code).arg(allCheques).toStdString());
                r.fill(code, period(true, today, allCheques));
                const core::Money all = f.closing(r.table);
                accounts::BalanceOptions o;
                o.cheques = allCheques ? accounts::ChequeFilter::ClearedAndWithheld : accounts::ChequeFilter::Cleared;
                EXPECT_EQ(all.toPlainString().toStdString(),
                          (r.cashBank ? balances.cashBankBalance(code, o) : balances.partyBalance(code, o))
                              .toPlainString()
                              .toStdString());
                for (const QDate& from : firstDays) {
                    r.fill(code, period(false, from, allCheques));
                    EXPECT_EQ(f.closing(r.table).toPlainString().toStdString(), all.toPlainString().toStdString())
                        << from.toString(Qt::ISODate).toStdString();
                }
            }
        }
    }
}

// The top sheet counts the expense vouchers of the practice company's expense accounts (filed
// under the template's expense head): 750.00 rent and 120.50 electricity today.
TEST(PracticeFigures, TopSheetCountsTheExpenseVouchers)
{
    PracticeFixture f;
    const QDate today = QDate::currentDate();
    topsheet::fill(f.db(), today, today, QStringLiteral("ZOE"));
    EXPECT_EQ(f.db().sum(QStringLiteral("SELECT tExp FROM tblBalSheet WHERE tuser = 'ZOE'")).toPlainString().toStdString(),
              "870.5");
}

// The ledger summary names each row by what it is (a voucher by its kind, a memo's payment or
// receipt by its memo), the ledgers print the opening row's name once, among the particulars,
// and leave out a memo's own rows of no amount (paid nothing, without discount or VAT); the
// period lines show single blanks; the detail purchase report shows each line's serial number.
TEST(PracticeFigures, PrintedLedgersNameTheirRows)
{
    PracticeFixture f;
    const QString today = core::DateText::toStored(QDate::currentDate());
    const auto number = [&](const char* kind, const QString& day = {}) {
        return QLatin1String(kind) + (day.isEmpty() ? today : day) + QStringLiteral("00");
    };
    const auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    struct Case {
        const char* code;
        QStringList shown;
        QStringList absent;
    };
    const Case cases[] = {
        {"C0001",
         {"SaleS260106002SALE", "ReceiptS260106002EASTPORTSAVINGSBANK", "Receipt" + number("R") + "1CASHINHAND"},
         {"Journal", "Payment"}},
        {"S0002",
         {"PurchaseP260104001PURCHASE", "PaymentP260104001CASHINHAND", "Payable" + number("Z") + "1ELECTRICITY",
          "Payment" + number("D") + "2EASTPORTSAVINGSBANK"},
         {"Journal", "Receipt"}},
        {"B0001", {"Adjustment" + number("J") + "1", "PaymentP260106001EASTPORTSAVINGSBANK"}, {"Journal"}},
        // The keyboards bought on credit: a purchase row, no payment row of 0.00.
        {"S0001", {"OpeningHarbourWholesale1,500.00-1,500.00", "PurchaseP260105001PURCHASE"}, {"PaymentP260105001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        r21frmLedger w(*f.env);
        ASSERT_TRUE(ui::selectCode(w.cboAccCodeFirst, QLatin1String(c.code)));
        w.chkCheque->setChecked(true);  // the withheld cheques too
        const QString text = squeezed(f.rendered(w));
        for (const QString& s : c.shown) EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
    }

    // The keyboards' memo has no discount and no VAT: no DISCOUNT or VAT rows; the opening row
    // names the party once.
    r22frmLedgerDet d(*f.env);
    ASSERT_TRUE(ui::selectCode(d.cboAccCodeFirst, QStringLiteral("S0001")));
    d.optRange->setChecked(true);
    d.fromDate->setDate(QDate(2026, 1, 1));
    d.ToDate->setDate(QDate(2026, 1, 31));
    const QString details = f.rendered(d);
    EXPECT_TRUE(details.contains(QStringLiteral("From 01-Jan-26 To 31-Jan-26"))) << details.toStdString();
    EXPECT_EQ(squeezed(details).count(QStringLiteral("HarbourWholesale")), 3) << details.toStdString();  // title, group, opening
    EXPECT_EQ(squeezed(details).count(QStringLiteral("PUR:USBKeyboard")), 3);
    for (const char* s : {"DISCOUNT", "VAT", "EASTPORT"}) EXPECT_FALSE(details.contains(QLatin1String(s))) << s;

    // The keyboards bought one by one show their serial numbers; lines without one show none.
    r04frmPurRep p(*f.env);
    p.fromDate->setDate(QDate(2026, 1, 1));
    p.ToDate->setDate(QDate(2026, 1, 31));
    const QString purchases = squeezed(f.rendered(p));
    for (const char* s :
         {"USBKeyboardKB-24001PCS1.00", "USBKeyboardKB-24002PCS1.00", "USBKeyboardKB-24003PCS1.00", "A4CopyPaperREAM50.00"})
        EXPECT_TRUE(purchases.contains(QLatin1String(s))) << s << " in " << purchases.toStdString();

    // The top sheet's title with single blanks between its words and dates.
    r23frmTopSHEET t(*f.env);
    const QString sheet = f.rendered(t);
    const QString title =
        QStringLiteral("TOP Sheet From %1 To %2")
            .arg(core::DateText::systemShort(t.fromDate->date()), core::DateText::systemShort(t.ToDate->date()));
    EXPECT_TRUE(sheet.contains(title)) << title.toStdString() << " in " << sheet.toStdString();
}

// A figure is never cut: amounts near the limit print whole (in a smaller type where the column
// is too narrow), in the rows and in the totals.
TEST(PracticeFigures, FiguresNearTheLimitPrintWhole)
{
    PracticeFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"12rptState"});
    f.db().exec(QStringLiteral(
        "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, TrnDesc, Amount, nBankPost, \"User\", "
        "cRefNo) VALUES ('261201', 'C0002', '007-0001', '00001', 'R261201009', 'large', 99999000000.9999, 0, 'A', 'R'), "
        "('261202', '007-0001', 'C0002', '00001', 'D261202009', 'large', 99999000000.9999, 0, 'A', 'D')"));
    const auto s = f.windowFor<r12frmCashBankState>("007-0001");
    const auto l = f.windowFor<r21frmLedger>("C0002");
    const auto d = f.windowFor<r22frmLedgerDet>("C0002");
    for (ReportFrame* w :
         {static_cast<ReportFrame*>(s.get()), static_cast<ReportFrame*>(l.get()), static_cast<ReportFrame*>(d.get())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QString text = f.rendered(*w);
        EXPECT_GE(text.count(QStringLiteral("99,999,000,001.00")), 2) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
}

// A name is never cut: a party's long name prints whole, on as many lines as it needs, in the
// title and the account line of the ledgers and among the particulars of the ledgers, the
// statement and the transaction report.
TEST(PracticeFigures, LongNamesPrintWhole)
{
    PracticeFixture f;
    testing_support::installReportDefinitions(f.dir.path(), {"12rptState", "11rptDailyTransaction"});
    const QString name = QStringLiteral("Harbour Wholesale & Stationery Distributors of the Northern \"Eastern\" Region, "
                                        "O'Brien Brothers Trading Company Limited");
    f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET tName = :n WHERE tCustcode = 'S0001'"), {{":n", name}});
    // A keyboard sent back: the ledger summary's widest row kind.
    f.db().insert(
        db::tables::PurRetMst,
        {{"dDate", "260110"}, {"tMemo", "P260105001"}, {"tCustcode", "S0001"}, {"nBillTotal", 12}, {"nAtp", 12}, {"tNote", "-"}});
    const auto l = f.windowFor<r21frmLedger>("S0001");
    const auto d = f.windowFor<r22frmLedgerDet>("S0001");
    const auto s = f.windowFor<r12frmCashBankState>("007-0001");
    r11frmdailyTransaction t(*f.env);
    // The name's words in order, with other cells of its row between the lines of a wrapped name.
    const QStringList words = name.split(u' ');
    const auto nameIn = [&words](const QString& text, qsizetype from) {
        for (const QString& w : words) {
            from = text.indexOf(w, from);
            if (from < 0) return from;
            from += w.size();
        }
        return from;
    };
    const struct {
        ReportFrame* window;
        int times;  // the title and account line of the ledgers, and the rows naming the party
    } cases[] = {{l.get(), 2}, {d.get(), 3}, {s.get(), 1}, {&t, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        const QString text = f.rendered(*c.window);
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        if (c.window == l.get()) {
            EXPECT_TRUE(text.contains(QStringLiteral("Purchase Return"))) << text.toStdString();
        }
        qsizetype at = 0;
        for (int i = 0; i < c.times; ++i) {
            at = nameIn(text, at);
            ASSERT_GE(at, 0) << i << " in " << text.toStdString();
        }
    }
}
