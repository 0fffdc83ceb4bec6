// The cash and bank statement and the transaction report: the movement rows each choice writes
// on one fixture book, the opening balance against the account's balance, per-user rows, a
// failed fill, and the rendered statement; the documents of no amount in it and the ledgers.
#include "CashBookFixture.h"
#include "OtherUser.h"
#include "WindowDriver.h"
#include "accounts/AccountBalances.h"
#include "core/Error.h"
#include "db/ValueSets.h"
#include "reports/MovementRows.h"
#include "reports/r11frmdailyTransaction.h"
#include "reports/r12frmCashBankState.h"
#include "reports/r21frmLedger.h"
#include "reports/r22frmLedgerDet.h"
#include "ui/PickList.h"
#include "ui/WorkProgress.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>
#include <memory>

using namespace reports;
using testing_support::CashBookFixture;
using testing_support::march;
using testing_support::previewedRows;
using testing_support::squeezedPdf;

// {window, mode, opening, cheque box} -> the rows written (kind, reported account, other side,
// amount, and who saved the source row in the transaction report).
TEST(CashReports, RowsOfEveryChoice)
{
    CashBookFixture f;
    struct Case {
        const char* what;
        bool statement;  // else the transaction report
        QString account;
        bool all;
        bool opening;
        bool allCheques;
        QStringList rows;
    };
    const QList<Case> cases = {
        // Opening: nOpnBal 1000 + receipts before 1 March (100 on 28 Feb, 11 in 2000, 20 with a
        // memo whose amount is 0); the withheld cheque of 10 Feb never counts.
        {"cash, range, opening",
         true,
         "006-001",
         false,
         true,
         false,
         {"O|006-001|006-001|1131", "S|C-0002|006-001|150", "P|S-0001|006-001|0", "C|S-0001|006-001|-40",
          "C|007-0001|006-001|-500"}},
        {"cash, range, no opening",
         true,
         "006-001",
         false,
         false,
         false,
         {"S|C-0002|006-001|150", "P|S-0001|006-001|0", "C|S-0001|006-001|-40", "C|007-0001|006-001|-500"}},
        // The cheque box widens the period rows and the opening alike: the withheld receipt of
        // 10 February (60) counts before the period.
        {"cash, range, opening, all cheques",
         true,
         "006-001",
         false,
         true,
         true,
         {"O|006-001|006-001|1191", "S|C-0002|006-001|150", "P|S-0001|006-001|0", "C|S-0001|006-001|-40",
          "C|007-0001|006-001|-500"}},
        // Every memo paid through the account: also the memo of amount 0 on which 20 was received
        // (before March, so the range's opening holds it).
        {"cash, all, opening",
         true,
         "006-001",
         true,
         true,
         false,
         {"O|006-001|006-001|1000", "S|C-0002|006-001|150", "S|C-0002|006-001|20", "P|S-0001|006-001|0", "C|C-0002|006-001|100",
          "C|S-0001|006-001|-40", "C|007-0001|006-001|-500", "C|C-0002|006-001|7", "C|C-0002|006-001|11"}},
        {"cash, all, all cheques",
         true,
         "006-001",
         true,
         false,
         true,
         {"S|C-0002|006-001|150", "S|C-0002|006-001|20", "P|S-0001|006-001|0", "C|C-0002|006-001|100", "C|S-0001|006-001|-40",
          "C|007-0001|006-001|-500", "C|C-0002|006-001|7", "C|C-0002|006-001|11", "C|C-0002|006-001|60"}},
        {"bank, range, opening, all cheques",
         true,
         "007-0001",
         false,
         true,
         true,
         {"O|007-0001|007-0001|5000", "P|S-0001|007-0001|-70", "C|006-001|007-0001|500", "C|C-0002|007-0001|300"}},
        {"bank, range, cleared only", true, "007-0001", false, false, false, {"P|S-0001|007-0001|-70", "C|006-001|007-0001|500"}},
        // The memos the statements list, whatever their lock: those with a payment, whatever their
        // nAtp, and the purchase paid 0 through the cash account; both sides of the transfer; the
        // card account; no journal row between two transaction accounts.
        {"transactions, range",
         false,
         "",
         false,
         false,
         false,
         {"P|S-0001|007-0001|-70|BOB", "P|S-0001|006-001|0|BOB", "S|C-0002|006-001|150|BOB", "S|C-0002|004-0001|30|BOB",
          "C|S-0001|006-001|-40|ANNA", "C|007-0001|006-001|-500|ANNA", "C|006-001|007-0001|500|ANNA",
          "C|C-0002|004-0001|25|ANNA"}},
        {"transactions, range, all cheques",
         false,
         "",
         false,
         false,
         true,
         {"P|S-0001|007-0001|-70|BOB", "P|S-0001|006-001|0|BOB", "S|C-0002|006-001|150|BOB", "S|C-0002|004-0001|30|BOB",
          "C|S-0001|006-001|-40|ANNA", "C|007-0001|006-001|-500|ANNA", "C|006-001|007-0001|500|ANNA", "C|C-0002|004-0001|25|ANNA",
          "C|C-0002|007-0001|300|ANNA"}},
        {"transactions, all",
         false,
         "",
         true,
         false,
         false,
         {"P|S-0001|007-0001|-70|BOB", "P|S-0001|006-001|0|BOB", "S|C-0002|006-001|150|BOB", "S|C-0002|004-0001|30|BOB",
          "S|C-0002|006-001|20|BOB", "C|S-0001|006-001|-40|ANNA", "C|007-0001|006-001|-500|ANNA", "C|C-0002|006-001|100|ANNA",
          "C|C-0002|006-001|7|ANNA", "C|C-0002|006-001|11|ANNA", "C|006-001|007-0001|500|ANNA", "C|C-0002|004-0001|25|ANNA"}},
        // The hidden opening option: one row per cash and bank account, none for the card.
        {"transactions, range, opening",
         false,
         "",
         false,
         true,
         false,
         {"O|006-001|006-001|1131|", "O|007-0001|007-0001|5000|", "P|S-0001|007-0001|-70|BOB", "P|S-0001|006-001|0|BOB",
          "S|C-0002|006-001|150|BOB", "S|C-0002|004-0001|30|BOB", "C|S-0001|006-001|-40|ANNA", "C|007-0001|006-001|-500|ANNA",
          "C|006-001|007-0001|500|ANNA", "C|C-0002|004-0001|25|ANNA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportPeriod p = march(c.all, c.allCheques);
        QStringList rows;
        if (c.statement) {
            movement::fillStatement(f.db(), c.account, p, c.opening, QStringLiteral("ZOE"));
            rows = f.statementRows(QStringLiteral("ZOE"));
        } else {
            movement::fillTransactions(f.db(), p, c.opening, QStringLiteral("ZOE"));
            rows = f.transactionRows(QStringLiteral("ZOE"));
        }
        QStringList want = c.rows;
        want.sort();
        rows.sort();
        EXPECT_EQ(rows, want);
    }
}

// The date-wise opening plus the period's rows is the account's balance at the end of the
// period, with the fixture's memo of amount 0 dated before the start counted in the opening; the
// "All Transaction" statement closes on the balance, that memo's 20 among its rows.
TEST(CashReports, OpeningPlusPeriodIsTheBalanceAtTheEnd)
{
    CashBookFixture f;
    const auto closing = [&] { return f.db().sum(QStringLiteral("SELECT SUM(Amount) FROM tbl02Statement WHERE tuser = 'ZOE'")); };
    movement::fillStatement(f.db(), QStringLiteral("006-001"), march(false, false), true, QStringLiteral("ZOE"));
    const core::Money total = closing();
    ReportPeriod toEnd = march(false, false);
    toEnd.from = toEnd.to.addDays(1);
    EXPECT_EQ(total, movement::cashBankOpening(f.db(), QStringLiteral("006-001"), toEnd));
    EXPECT_EQ(total.toPlainString(), QStringLiteral("741"));

    movement::fillStatement(f.db(), QStringLiteral("006-001"), march(true, false), true, QStringLiteral("ZOE"));
    EXPECT_EQ(closing(), accounts::AccountBalances(f.db()).cashBankBalance(QStringLiteral("006-001")));
    EXPECT_EQ(closing().toPlainString(), QStringLiteral("748"));
}

// Two users keep their rows apart; each report shows only its own; a second preview replaces
// only its user's rows; a report shows the rows of its own Preview whatever another session of
// its user fills before the tick.
TEST(CashReports, UsersKeepTheirRowsApart)
{
    CashBookFixture f;
    movement::fillStatement(f.db(), QStringLiteral("006-001"), march(true, false), true, QStringLiteral("ANNA"));
    movement::fillStatement(f.db(), QStringLiteral("007-0001"), march(true, false), true, QStringLiteral("BOB"));
    movement::fillTransactions(f.db(), march(true, false), false, QStringLiteral("ANNA"));
    movement::fillTransactions(f.db(), march(false, false), false, QStringLiteral("BOB"));
    EXPECT_EQ(f.statementRows(QStringLiteral("ANNA")).size(), 9);
    EXPECT_EQ(f.statementRows(QStringLiteral("BOB")).size(), 3);
    EXPECT_EQ(f.transactionRows(QStringLiteral("ANNA")).size(), 12);
    EXPECT_EQ(f.transactionRows(QStringLiteral("BOB")).size(), 8);

    movement::fillStatement(f.db(), QStringLiteral("006-001"), march(false, false), false, QStringLiteral("ANNA"));
    EXPECT_EQ(f.statementRows(QStringLiteral("ANNA")).size(), 4);
    EXPECT_EQ(f.statementRows(QStringLiteral("BOB")).size(), 3);

    // Each user's statement report reads that user's rows only.
    f.state->CurrentUser = QStringLiteral("BOB");
    r12frmCashBankState w(*f.env);
    ASSERT_TRUE(ui::selectCode(w.cboAccCodeFirst, QStringLiteral("007-0001")));
    const QString pdf = f.renderTo(w.CrystalReport1);
    w.preview();
    w.launcher->tick();
    const QString text = squeezedPdf(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("StatementofCITYBANK")));
    EXPECT_TRUE(text.contains(QStringLiteral("P250331001")));
    EXPECT_FALSE(text.contains(QStringLiteral("S250305001"))) << text.toStdString();

    // Another session of the same user (a second program copy on the file) refills the user's
    // rows for the cash account between the Preview and its tick: the report still shows the
    // rows of its own Preview.
    w.preview();
    ASSERT_TRUE(w.armed());
    testing_support::OtherUser copy(f.companyPath, f.state->settings().CompanyDbPassword, [](db::Connection& c) {
        movement::fillStatement(c, QStringLiteral("006-001"), march(true, false), true, QStringLiteral("BOB"));
    });
    copy.start();
    ASSERT_EQ(copy.finish().toStdString(), "");
    ASSERT_TRUE(f.statementRows(QStringLiteral("BOB")).value(0).contains(QStringLiteral("|006-001|")));
    w.launcher->tick();
    EXPECT_EQ(squeezedPdf(pdf).toStdString(), text.toStdString());
}

// The columns of the statement's rows a Preview reads.
const QStringList StatementColumns = {"Status", "AcctId", "CtrtID", "Amount"};

// A fill that fails part-way shows one notice, arms nothing, leaves no hourglass behind and
// nothing in the company file; the next Preview fills as usual.
TEST(CashReports, FailedFillShowsOneNoticeAndLeavesNothing)
{
    CashBookFixture f;
    f.state->CurrentUser = QStringLiteral("ANNA");
    r12frmCashBankState w(*f.env);
    const QStringList whole = previewedRows(w, StatementColumns);
    ASSERT_FALSE(whole.isEmpty());

    // The journal passes of the fill fail.
    db::Connection& reader = f.db().reportReader();
    reader.setStatementObserver([](const QString& sql, const db::Binds& binds) {
        if (sql.startsWith(QStringLiteral("INSERT")) &&
            binds.contains(qMakePair(QStringLiteral(":status"), QVariant(QStringLiteral("C")))))
            throw core::Error(QStringLiteral("forced failure"));
    });
    f.messages.clear();
    w.preview();
    EXPECT_FALSE(w.armed());
    EXPECT_EQ(f.messages.shown().size(), 1);
    EXPECT_TRUE(f.messages.lastText().contains(QStringLiteral("forced failure")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reader.transactionDepth(), 0);
    EXPECT_TRUE(f.statementRows(QStringLiteral("ANNA")).isEmpty());

    reader.setStatementObserver({});
    EXPECT_EQ(previewedRows(w, StatementColumns), whole);
}

// A long fill shows its progress (here at once); Cancel stops the statement running, with no
// notice, nothing armed, no hourglass, no window and nothing in the company file left; the next
// Preview fills as usual.
TEST(CashReports, CancelledFillLeavesNothing)
{
    CashBookFixture f;
    f.state->CurrentUser = QStringLiteral("ANNA");
    r12frmCashBankState w(*f.env);
    const QStringList whole = previewedRows(w, StatementColumns);
    ASSERT_FALSE(whole.isEmpty());

    // Enough rows that the fill's statements run past the connection's progress ticks.
    f.db().exec(
        QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, TrnDesc, Amount, "
                       "nBankPost, \"User\") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "SELECT '250312', 'C-0002', '006-001', '00001', 'R' || (900000 + i), 'bulk', 1, 0, 'ANNA' FROM n"));
    testing_support::WindowDriver driver(*f.env);
    int cancels = 0;
    driver.onEveryShow = [&](const QString& name, QDialog* d) {
        if (name != QLatin1String(ui::WorkProgress::WindowName) || !qobject_cast<QProgressDialog*>(d)) return;
        ++cancels;
        for (QPushButton* b : d->findChildren<QPushButton*>()) b->click();
    };
    f.messages.clear();
    w.setProgressDelay(0);
    w.preview();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(w.armed());
    EXPECT_TRUE(f.messages.shown().isEmpty()) << f.messages.lastText().toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f.statementRows(QStringLiteral("ANNA")).isEmpty());
    EXPECT_EQ(f.db().reportReader().transactionDepth(), 0);
    EXPECT_TRUE(driver.leftOpen.isEmpty());

    driver.onEveryShow = nullptr;
    w.setProgressDelay(1000000);
    EXPECT_EQ(previewedRows(w, StatementColumns).size(), whole.size() + 3000);
}

// Without a cash or bank account the list is empty and Preview stays disabled.
TEST(CashReports, EmptyCashListDisablesPreview)
{
    CashBookFixture f;
    f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET tStatus = 5 WHERE tStatus IN (6, 7)"));
    r12frmCashBankState w(*f.env);
    EXPECT_EQ(w.cboAccCodeFirst->count(), 0);
    EXPECT_FALSE(w.CmdPrev->isEnabled());

    CashBookFixture g;
    r12frmCashBankState listed(*g.env);
    EXPECT_EQ(listed.cboAccCodeFirst->currentText(), QStringLiteral("CASH IN HAND, 006-001"));
    EXPECT_EQ(listed.cboAccCodeFirst->count(), 2);  // cash and bank, not the card
    EXPECT_TRUE(listed.CmdPrev->isEnabled());
}

// The statement of a period in 2000: the opening row ("010101") comes first, the closing
// balance is the opening plus the period's rows.
TEST(CashReports, StatementPdfShowsTheOpeningFirst)
{
    CashBookFixture f;
    f.state->CurrentUser = QStringLiteral("ANNA");
    r12frmCashBankState w(*f.env);
    const QString text = testing_support::previewedRange(f, w, QDate(2000, 1, 1), QDate(2000, 1, 31));
    const qsizetype opening = text.indexOf(QStringLiteral("Opening"));
    const qsizetype voucher = text.indexOf(QStringLiteral("J000105001"));
    ASSERT_GE(opening, 0) << text.toStdString();
    ASSERT_GE(voucher, 0) << text.toStdString();
    EXPECT_LT(opening, voucher);
    EXPECT_TRUE(text.contains(QStringLiteral("From01-Jan-00To31-Jan-00")));
    EXPECT_TRUE(text.contains(QStringLiteral("ClosingBalance:1,011.00"))) << text.toStdString();
}

// The transaction report through its window: the previewing user's rows, grouped per account
// with each row's saver.
TEST(CashReports, TransactionReportPdf)
{
    CashBookFixture f;
    f.state->CurrentUser = QStringLiteral("ZOE");
    r11frmdailyTransaction w(*f.env);
    EXPECT_TRUE(w.fraOpening->isHidden());
    EXPECT_TRUE(w.optWoOB->isChecked());
    const QString pdf = f.renderTo(w.CrystalReport1);
    w.preview();
    w.launcher->tick();
    const QString text = squeezedPdf(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("TRANSACTIONReport")));
    EXPECT_TRUE(text.contains(QStringLiteral("006-001CASHINHAND")));
    EXPECT_TRUE(text.contains(QStringLiteral("004-0001VISACARD")));
    EXPECT_TRUE(text.contains(QStringLiteral("ANNA")));
    EXPECT_EQ(previewedRows(w, {"Status"}).size(), 12);
    EXPECT_TRUE(f.transactionRows(QStringLiteral("ZOE")).isEmpty());  // nothing stays in the company file
}

// Every document the user stored prints, whatever its amount, and in every report that lists
// the account's movements: a voucher of 0, and the purchase paid 0 through the cash account in
// its statement and in the transaction report, each amount of 0 as 0.00. The ledgers (by project
// too) leave out only a memo's own rows of 0: its payment, discount and VAT.
TEST(CashReports, DocumentsOfNoAmountPrint)
{
    CashBookFixture f;
    f.installDefinitions({"21RPTLEDGER", "21RPTLEDGERPro", "22rptLedgerDet"});
    f.voucher("250312", "006-001", "S-0001", "D250312009", "0");
    // The supplier as a party of the ledger details' list.
    f.db().exec(QStringLiteral("UPDATE tblChartOfAccount SET nCustType = :supplier WHERE tCustcode = 'S-0001'"),
                {{QStringLiteral(":supplier"), db::CustType::Supplier}});
    f.state->CurrentUser = QStringLiteral("ANNA");
    const auto ledger = [&](bool byProject) {
        auto w = std::make_unique<r21frmLedger>(*f.env);
        w->chkPro->setChecked(byProject);
        return w;
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<ReportFrame>()> window;
        const char* code;  // the account picked, if the window lists any
        QStringList shown;
        QStringList absent;
    };
    const Case cases[] = {
        {"statement",
         [&] { return std::make_unique<r12frmCashBankState>(*f.env); },
         "006-001",
         {"PurchaseP250302001MILLSUPPLYnoteCH-10.00", "VoucherD250312009MILLSUPPLYjv-0.00"},
         {}},
        {"transaction report",
         [&] { return std::make_unique<r11frmdailyTransaction>(*f.env); },
         nullptr,
         {"P250302001MILLSUPPLYnoteCH-1BOB0.00", "D250312009MILLSUPPLYjv-ANNA0.00"},
         {}},
        {"ledger summary",
         [&] { return ledger(false); },
         "S-0001",
         {"PurchaseP250302001PURCHASE", "PaymentD250312009CASHINHANDjv0.00", "PaymentP250331001CITYBANK"},
         {"PaymentP250302001"}},
        {"ledger summary by project",
         [&] { return ledger(true); },
         "S-0001",
         {"PurchaseP250302001PURCHASE", "PaymentD250312009CASHINHANDjv0.00", "PaymentP250331001CITYBANK"},
         {"PaymentP250302001"}},
        // A memo without lines, which the memo store never writes: its whole total is what it is
        // beyond its lines, its rounding row, so the details list it as the summary does.
        {"ledger details",
         [&] { return std::make_unique<r22frmLedgerDet>(*f.env); },
         "S-0001",
         {"D250312009CASHINHANDjv0.00", "P250331001CITYBANK", "P250302001Rounding80.00"},
         {"DISCOUNT", "VAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<ReportFrame> w = c.window();
        if (c.code) {
            ASSERT_TRUE(ui::selectCode(w->cboAccCodeFirst, QLatin1String(c.code)));
        }
        const QString pdf = f.renderTo(w->CrystalReport1);
        w->preview();
        w->launcher->tick();
        const QString text = squeezedPdf(pdf);
        for (const QString& s : c.shown) EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
    }
}
