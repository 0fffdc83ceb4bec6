#include "WindowDriver.h"
#include "WindowFixture.h"
#include "core/AppState.h"
#include "vouchers/VoucherWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::pressEnter;

using namespace vouchers;
using namespace vouchers_test;

namespace {

// The voucher chart plus revenue accounts of several statuses, and a sale that the cash account
// received 40 of: its cash-bank balance is 40, its party balance 0; the customer's party balance
// is 100 - 40 = 60.
struct JournalFixture : WindowFixture {
    JournalFixture()
    {
        addRow("04-002", "Interest income", "REVENUE", "04", 7);
        addRow("04-003", "Old revenue", "REVENUE", "04", 5, 1);
        db().exec("INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, tAccCode, nAtp, nPaidAmount) "
                  "VALUES ('250101', 'S250101001', 'C-001', '01-001', 100, 40)");
        journal("R250305001", "C-001", "01-001", "0");  // other letters on the day
        journal("X250305002", "01-001", "05-001", "0", "ANNA", 0, 0, "E");
    }
};

}  // namespace

// Each journal kind: what its lists offer, its captions, the row it stores, both balance boxes
// before and after, and its numbers on a day that holds other letters.
TEST(JournalKinds, ListsCaptionsRowsBalancesAndNumbers)
{
    const QStringList cashBank{"02-001", "02-002", "01-001", "04-002"};
    const QStringList parties{"C-001", "03-001", "S-001"};
    struct Case {
        QString className, letter, title, upper, lower, upperBalance, lowerBalance, col2, col3, total;
        QStringList debitCodes, creditCodes;
        QString debit, credit;
        QString debitBefore, creditBefore, debitAfter, creditAfter;
    };
    const QList<Case> cases{
        {"D03frmTrans", "T", "Amount Transfer", "To", "From", "Debit  Balance", "Credit Balance", "From", "To",
         "Total Transferred Amount :-  ", cashBank, cashBank, "02-001", "01-001", "0", "40", "100", "-60"},
        {"D04frmRecevable",
         "Y",
         "Amount Receivable",
         "From Who",
         "Why",
         "Debit  Balance",
         "Credit Total",
         "Why",
         "From Who",
         "Total Receivable Amount :-  ",
         parties,
         {"04-002", "04-001"},
         "C-001",
         "04-001",
         "60",
         "0",
         "160",
         "-100"},
        {"D05frmPayable",
         "Z",
         "Amount Payable",
         "Why",
         "To Whom",
         "Debit  Total",
         "Credit Balance",
         "To Whom",
         "Why",
         "Total Payable Amount :-  ",
         {"05-001"},
         parties,
         "05-001",
         "S-001",
         "0",
         "0",
         "100",
         "-100"},
        {"D07frmAdjustment", "J", "Adjustment", "To Whom", "From Whom", "Debit  Balance", "Credit Balance", "Why", "From Who",
         "Total Adjustment Amount :-  ", parties, parties, "S-001", "C-001", "0", "60", "100", "-40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className.toStdString());
        JournalFixture f;
        auto w = f.open(c.className);
        w->dtpTrnDate->setDate(QDate(2025, 3, 5));
        EXPECT_EQ(w->windowTitle(), c.title);  // the window names its own kind
        EXPECT_EQ(w->Label5->text(), c.title);
        EXPECT_EQ(w->Label3->text(), c.upper);
        EXPECT_EQ(w->Label2->text(), c.lower);
        EXPECT_EQ(w->Label6->text(), c.upperBalance);
        EXPECT_EQ(w->Label7->text(), c.lowerBalance);
        EXPECT_EQ(w->cboDebit->toolTip(), "Click to select a Cash Account");
        EXPECT_EQ(w->cboCredit->toolTip(), "Select a Transaction Account");
        EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(2)->text(), c.col2);
        EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(3)->text(), c.col3);
        EXPECT_EQ(w->lblTOT->text(), c.total + "0");
        EXPECT_EQ(codes(w->cboDebit), c.debitCodes);
        EXPECT_EQ(codes(w->cboCredit), c.creditCodes);
        EXPECT_TRUE(w->chkCheque->isHidden());

        w->add();
        pick(w->cboDebit, c.debit);
        pick(w->cboCredit, c.credit);
        EXPECT_EQ(w->txtDebitBalance->text(), c.debitBefore);
        EXPECT_EQ(w->txtCreditBalance->text(), c.creditBefore);
        w->totAmount->setText("100");
        w->save();
        const QString first = c.letter + "250305001";
        EXPECT_EQ(f.journalColumn(first, "CtrlAccount"), c.debit);
        EXPECT_EQ(f.journalColumn(first, "TrnAccount"), c.credit);
        EXPECT_EQ(f.journalColumn(first, "cRefNo"), c.letter);
        EXPECT_EQ(f.journalColumn(first, "nBankPost"), "0");
        EXPECT_EQ(f.journalColumn(first, "PostFlag"), "0");
        EXPECT_EQ(f.journalColumn(first, "tProID"), "00001");
        EXPECT_EQ(w->txtDebitBalance->text(), c.debitAfter);
        EXPECT_EQ(w->txtCreditBalance->text(), c.creditAfter);
        EXPECT_EQ(w->lblTOT->text(), c.total + "100");
        w->add();
        w->totAmount->setText("1");
        w->save();
        EXPECT_EQ(f.journalColumn(c.letter + "250305002", "Amount"), "1");
    }
}

// A stored journal row that is a withheld cheque keeps the cheque handling through an edit; one
// whose description holds no date opens with today; a dishonoured one stays dishonoured.
TEST(JournalKinds, WithheldAndDishonouredRowsKeepTheirChequeState)
{
    JournalFixture f;
    f.journal("Y240105001", "04-001", "C-001", "50", "ANNA", 0, 1, "Y", "10-Jan-24");
    f.journal("Y240105002", "04-001", "C-001", "60", "ANNA", 0, 1, "Y", "-");
    auto w = f.open("D04frmRecevable");
    ASSERT_TRUE(edit(f, *w, "Y240105001"));
    EXPECT_TRUE(w->chkCheque->isChecked());
    EXPECT_TRUE(w->chkCheque->isHidden());
    EXPECT_EQ(w->Label1_4->text(), "Issue Date");
    EXPECT_EQ(w->RecDate->date(), QDate(2024, 1, 10));
    w->save();
    EXPECT_EQ(f.journalColumn("Y240105003", "nBankPost"), "1");
    EXPECT_EQ(f.journalColumn("Y240105003", "TrnDesc"), "10-Jan-24");
    EXPECT_EQ(f.journalColumn("Y240105003", "cRefNo"), "Y");

    ASSERT_TRUE(edit(f, *w, "Y240105002"));
    EXPECT_EQ(w->RecDate->date(), QDate::currentDate());
    w->cancel();

    // A dishonoured row opens as a plain voucher (the Cheque box is hidden) and stays dishonoured:
    // saved again it is still counted nowhere.
    f.journal("Y240105004", "04-001", "C-001", "70", "ANNA", 0, 2, "Y", "bounced");
    w->dtpTrnDate->setDate(QDate(2024, 1, 6));
    w->dtpTrnDate->setDate(QDate(2024, 1, 5));
    ASSERT_TRUE(edit(f, *w, "Y240105004"));
    EXPECT_FALSE(w->chkCheque->isChecked());
    EXPECT_EQ(w->Desc->text(), "bounced");
    w->save();
    EXPECT_EQ(f.journalColumn("Y240105004", "nBankPost"), "2");
    EXPECT_EQ(f.journalColumn("Y240105004", "TrnDesc"), "bounced");
}

// Enter in the amount goes to the cheque number; Cancel does not take the focus to the date.
TEST(JournalKinds, AmountEnterAndCancelFocus)
{
    JournalFixture f;
    auto w = f.open("D03frmTrans");
    w->add();
    w->totAmount->setFocus();
    w->totAmount->setText("5");
    pressEnter(w->totAmount);
    EXPECT_EQ(QApplication::focusWidget(), w->txtCheque);
    w->cancel();
    EXPECT_NE(QApplication::focusWidget(), w->dtpTrnDate);
    EXPECT_EQ(f.journalCount(), 2);
}

// The amount box lets a lone "." through (it is the first point); Save then refuses it with the
// box's notice instead of storing 0, and the entry stays for a correction.
TEST(JournalKinds, ALonePointIsRefusedAtSave)
{
    JournalFixture f;
    auto w = f.open("D07frmAdjustment");
    w->cmdNew->click();
    QTest::keyClicks(w->totAmount, ".");
    ASSERT_EQ(w->totAmount->text(), ".");
    ASSERT_TRUE(w->cmdSave->isEnabled());
    f.messages.clear();
    w->cmdSave->click();
    EXPECT_EQ(f.messages.texts(), QStringList{"Invalid Input"});
    EXPECT_EQ(f.journalCount(), 2);
    EXPECT_TRUE(w->cmdSave->isEnabled());
    QTest::keyClicks(w->totAmount, "5");
    w->cmdSave->click();
    EXPECT_EQ(f.journalColumn("J240105001", "Amount"), "0.5");
}

// No account to offer and no project: the window opens, refuses Save and stores nothing.
TEST(JournalKinds, EmptyListsRefuseSave)
{
    JournalFixture f;
    f.db().exec("UPDATE tblChartOfAccount SET tActive = 1 WHERE tStatus = 5 AND nLevel = 1");
    f.db().exec("DELETE FROM tblProDes");
    auto w = f.open("D07frmAdjustment");
    EXPECT_EQ(w->cboDebit->count(), 0);
    EXPECT_EQ(w->cboCredit->count(), 0);
    EXPECT_EQ(w->txtDebitBalance->text(), "0");
    w->add();
    w->totAmount->setText("5");
    EXPECT_FALSE(w->guarded([&] { w->save(); }));
    EXPECT_TRUE(f.messages.lastText().contains("To Whom")) << f.messages.lastText().toStdString();
    EXPECT_EQ(f.journalCount(), 2);
}

// The journal voucher print: its definition, the title the control keeps, the printing user and
// the voucher; rendered, it shows the voucher.
TEST(JournalKinds, PrintKeepsTheControlsTitle)
{
    JournalFixture f;
    f.state->CurrentUser = "O'Brien";
    f.journal("Z240105001", "S-001", "05-001", "250", "O'Brien", 0, 0, "Z");
    auto w = f.open("D05frmPayable");
    ASSERT_TRUE(edit(f, *w, "Z240105001"));
    const QString text = printedText(f, *w, "JourVoucher");
    EXPECT_TRUE(w->reportControl().ReportFileName.endsWith("/dt/JourVoucher.rpt"));
    EXPECT_EQ(w->reportControl().WindowTitle, "Journal Voucher");
    EXPECT_EQ(w->reportControl().Formulas, QStringList{"Printed = 'O''Brien'"});
    EXPECT_EQ(w->reportControl().SelectionFormula, "{QrVOUCHER.VoucherNo} = 'Z240105001'");
    for (const char* expected :
         {"Journal Voucher", "Z240105001", "Rent", "05-001", "Supplier", "S-001", "250.00", "Printed by O'Brien"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}
