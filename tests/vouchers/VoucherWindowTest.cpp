#include "vouchers/VoucherWindow.h"
#include "WindowDriver.h"
#include "WindowFixture.h"
#include "core/AppState.h"
#include "db/Tables.h"
#include "ui/PickList.h"
#include "vouchers/Windows.h"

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

#include <memory>

using testing_support::pressEnter;

using namespace vouchers;

using vouchers_test::codes;
using vouchers_test::edit;
using vouchers_test::pick;
using vouchers_test::WindowFixture;

// What each kind's window shows and offers.
TEST(VoucherWindow, KindsCaptionsAndLists)
{
    struct Case {
        QString className, caption, title, upper, lower, upperBalance, col2, col3, total;
        QStringList debitCodes, creditCodes;
    };
    const QList<Case> cases{
        {"D01frmRecVouR",
         "Receive",
         "Receive / Collection",
         "Cash-Bank",
         "Received from",
         "Debit  Balance",
         "Received From",
         "Cash-Bank",
         "Total Received Amount :-  0",
         {"02-001", "02-002", "01-001"},
         {"02-001", "02-002", "C-001", "03-001", "04-001", "S-001"}},
        {"D02frmPayVouP",
         "Payment",
         "Payment",
         "Paid To",
         "Cash-Bank",
         "Debit  Balance",
         "Cash-Bank",
         "Paid To",
         "Total Paid Amount :-  0",
         {"02-001", "02-002", "C-001", "03-001", "S-001"},
         {"02-001", "02-002", "01-001"}},
        {"D06frmExp",
         "Expenses",
         "Expenses",
         "Paid To",
         "Cash-Bank",
         "Total Expenses",
         "Cash-Bank",
         "Paid To",
         "Total Expenses Amount :-  0",
         {"05-001"},
         {"02-001", "02-002", "01-001"}},
    };
    for (const Case& c : cases) {
        WindowFixture f;
        auto w = f.open(c.className);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->Label5->text(), c.title);
        EXPECT_EQ(w->Label3->text(), c.upper);
        EXPECT_EQ(w->Label2->text(), c.lower);
        EXPECT_EQ(w->Label6->text(), c.upperBalance);
        EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(2)->text(), c.col2);
        EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(3)->text(), c.col3);
        EXPECT_EQ(w->lblTOT->text(), c.total);
        EXPECT_EQ(codes(w->cboDebit), c.debitCodes) << c.className.toStdString();
        EXPECT_EQ(codes(w->cboCredit), c.creditCodes) << c.className.toStdString();
        // Idle: only the date, Add, Exit and the list are usable.
        EXPECT_FALSE(w->cboDebit->isEnabled());
        EXPECT_FALSE(w->totAmount->isEnabled());
        EXPECT_FALSE(w->cmdMR->isEnabled());
        EXPECT_TRUE(w->cmdNew->isEnabled());
        EXPECT_TRUE(w->cmdExit->isEnabled());
    }
}

// One account, one balance: beside either list of a window an account shows the balance of its
// kind, the one its statement or ledger and the balance sheet close on, to the cent as they print
// it. The bank received 40.005 with a sale to the customer (and is itself the party of a purchase,
// which its cash rule leaves out); the card paid 25 of a purchase from the supplier.
TEST(VoucherWindow, AnAccountShowsTheBalanceOfItsKindOnEitherSide)
{
    WindowFixture f;
    f.db().exec("INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, tAccCode, nAtp, nPaidAmount) "
                "VALUES ('240101', 'S240101001', 'C-001', '02-001', 100, 40.005)");
    f.db().exec("INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, tAccCode, nAtp, nPaidAmount) "
                "VALUES ('240101', 'P240101001', '02-001', '01-001', 300, 0), "
                "('240101', 'P240101002', 'S-001', '02-002', 60, 25)");
    const struct {
        const char* window;
        bool upper;  // the debit list, else the credit list
        const char* code;
        const char* shown;
    } cases[] = {
        {"D01frmRecVouR", true, "02-001", "40"},   {"D01frmRecVouR", false, "02-001", "40"},
        {"D01frmRecVouR", false, "02-002", "-25"}, {"D01frmRecVouR", false, "C-001", "60"},
        {"D02frmPayVouP", true, "02-002", "-25"},  {"D02frmPayVouP", true, "02-001", "40"},
        {"D02frmPayVouP", false, "02-002", "-25"}, {"D02frmPayVouP", true, "S-001", "-35"},
    };
    for (const auto& c : cases) {
        auto w = f.open(QLatin1String(c.window));
        QComboBox* list = c.upper ? w->cboDebit : w->cboCredit;
        ASSERT_GE(list->findData(QLatin1String(c.code)), 0) << c.window << " " << c.code;
        pick(list, QLatin1String(c.code));
        EXPECT_EQ((c.upper ? w->txtDebitBalance : w->txtCreditBalance)->text(), QLatin1String(c.shown))
            << c.window << (c.upper ? " upper " : " lower ") << c.code;
    }
}

// A receipt entered with the keyboard alone; the balances move, the list shows it, the window
// returns to idle with the amount box disabled.
TEST(VoucherWindow, KeyboardEntryStoresAndRefreshes)
{
    WindowFixture f;
    auto w = f.open("D01frmRecVouR");
    w->dtpTrnDate->setFocus();
    pressEnter(w->dtpTrnDate);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdNew);
    pressEnter(w->cmdNew);
    EXPECT_EQ(QApplication::focusWidget(), w->cboDebit);
    EXPECT_FALSE(w->cmdExit->isEnabled());
    pick(w->cboDebit, "01-001");
    pressEnter(w->cboDebit);
    pick(w->cboCredit, "C-001");
    pressEnter(w->cboCredit);
    EXPECT_EQ(QApplication::focusWidget(), w->totAmount);
    QTest::keyClicks(w->totAmount, "12.5");
    QTest::keyClicks(w->totAmount, ".");  // a second point is refused
    QTest::keyClicks(w->totAmount, "x");
    EXPECT_EQ(w->totAmount->text(), "12.5");
    EXPECT_EQ(f.messages.texts(), (QStringList{"Invalid Input", "Invalid Input"}));
    pressEnter(w->totAmount);
    EXPECT_EQ(QApplication::focusWidget(), w->chkCheque);
    pressEnter(w->chkCheque);
    QTest::keyClicks(w->txtCheque, "RC-1");
    pressEnter(w->txtCheque);
    QTest::keyClicks(w->Payee, "Tom");
    pressEnter(w->Payee);
    EXPECT_EQ(QApplication::focusWidget(), w->Desc);
    QTest::keyClicks(w->Desc, "first");
    pressEnter(w->Desc);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdSave);
    pressEnter(w->cmdSave);

    EXPECT_EQ(f.journalColumn("R240105001", "Payee"), "Tom");
    EXPECT_EQ(f.journalColumn("R240105001", "TrnDesc"), "first");
    EXPECT_EQ(w->MSFlexGrid1->item(0, 1)->text(), "R240105001");
    EXPECT_EQ(w->MSFlexGrid1->item(0, 4)->text(), "12.5");
    EXPECT_EQ(w->lblTOT->text(), "Total Received Amount :-  12.5");
    EXPECT_EQ(w->txtDebitBalance->text(), "12.5");
    EXPECT_EQ(w->txtCreditBalance->text(), "-12.5");
    EXPECT_EQ(w->cboPrint->findText("R240105001"), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->dtpTrnDate);
    EXPECT_FALSE(w->totAmount->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdMR->isEnabled());
    EXPECT_TRUE(w->Payee->text().isEmpty());
    // Add keeps both accounts.
    w->add();
    EXPECT_EQ(ui::pickedCode(w->cboCredit), "C-001");
}

// A cheque voucher: the issue date replaces the description; it does not move the balances.
TEST(VoucherWindow, ChequeModeStoresAWithheldCheque)
{
    WindowFixture f;
    auto w = f.open("D02frmPayVouP");
    w->add();
    pick(w->cboDebit, "S-001");
    pick(w->cboCredit, "02-001");
    w->totAmount->setText("250");
    QTest::keyClicks(w->Desc, "kept while hidden");
    w->chkCheque->setChecked(true);
    EXPECT_EQ(w->Label1_4->text(), "Issue Date");
    EXPECT_TRUE(w->Desc->isHidden());
    w->RecDate->setDate(QDate(2024, 1, 10));
    w->Payee->setFocus();
    pressEnter(w->Payee);
    EXPECT_EQ(QApplication::focusWidget(), w->RecDate);
    pressEnter(w->RecDate);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdSave);
    w->save();
    EXPECT_EQ(f.journalColumn("D240105001", "TrnDesc"), "10-Jan-24");
    EXPECT_EQ(f.journalColumn("D240105001", "cRefNo"), "BD");
    EXPECT_EQ(f.journalColumn("D240105001", "nBankPost"), "1");
    EXPECT_EQ(w->txtCreditBalance->text(), "0");
    EXPECT_FALSE(w->chkCheque->isChecked());
    EXPECT_EQ(w->Label1_4->text(), "Description");
}

// Editing: the cells and the cheque state load; Save replaces the row.
TEST(VoucherWindow, EditLoadsAndSaveReplacesTheVoucher)
{
    WindowFixture f;
    f.journal("R240105001", "C-001", "01-001", "10", "ANNA", 0, 0, "BR", "03-Jan-24");  // a cleared cheque
    f.journal("R240105002", "C-001", "02-001", "20");
    auto w = f.open("D01frmRecVouR");
    ASSERT_TRUE(edit(f, *w, "R240105001"));
    EXPECT_TRUE(w->editMode());
    EXPECT_TRUE(w->chkCheque->isChecked());
    EXPECT_EQ(w->RecDate->date(), QDate(2024, 1, 3));
    EXPECT_EQ(w->totAmount->text(), "10");
    EXPECT_TRUE(w->cmdMR->isEnabled());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());
    w->totAmount->setText("15");
    w->save();
    EXPECT_EQ(f.journalColumn("R240105003", "Amount"), "15");
    EXPECT_EQ(f.journalColumn("R240105003", "nBankPost"), "1");
    EXPECT_EQ(f.journalCount(), 2);
    EXPECT_FALSE(w->editMode());
}

// The day list shows each stored text under its own heading and the amount as the amount box
// takes it (a stored 1.23456, from a file written elsewhere, as 1.2346); an edit carries each
// cell into its own box, and Save without a change stores the voucher as it was.
TEST(VoucherWindow, AnEditFromTheListCarriesEachCellIntoItsBoxAndSavesItUnchanged)
{
    WindowFixture f;
    f.journal("R240105001", "C-001", "01-001", "1.23456", "ANNA", 0, 0, "R", "Rent of May");
    f.db().exec("UPDATE JournalMisc SET ChequeNo = 'CHQ 7', Payee = 'Bob Carter'");
    auto w = f.open("D01frmRecVouR");
    const struct {
        int column;
        QString heading;
        QString cell;
        QLineEdit* box;
    } cells[] = {{4, "Amount", "1.2346", w->totAmount},
                 {5, "Reciept No.", "CHQ 7", w->txtCheque},
                 {6, "Carrier", "Bob Carter", w->Payee},
                 {7, "Description", "Rent of May", w->Desc}};
    for (const auto& c : cells) {
        EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(c.column)->text(), c.heading);
        EXPECT_EQ(w->MSFlexGrid1->item(0, c.column)->text(), c.cell) << c.heading.toStdString();
    }
    ASSERT_TRUE(edit(f, *w, "R240105001"));
    for (const auto& c : cells) EXPECT_EQ(c.box->text(), c.cell) << c.heading.toStdString();
    f.messages.clear();
    w->cmdSave->click();
    EXPECT_TRUE(f.messages.texts().isEmpty()) << f.messages.texts().join(u'/').toStdString();
    ASSERT_EQ(f.journalCount(), 1);
    EXPECT_EQ(f.db().scalar("SELECT Amount || '/' || ChequeNo || '/' || Payee || '/' || TrnDesc FROM JournalMisc").toString(),
              QStringLiteral("1.2346/CHQ 7/Bob Carter/Rent of May"));
}

// A voucher that another user changed after the window read it: Edit (the list was read before
// the change), and Save, Delete and Print of the voucher open for editing each say so once, write
// and print nothing, and leave the window where Cancel leaves it (idle, the entry gone) with the
// day's vouchers listed as they now are, in the cash-book kinds and the journal kinds alike.
TEST(VoucherWindow, AVoucherChangedMeanwhileIsRefusedAndListedAsItNowIs)
{
    const struct {
        const char* className;
        const char* number;
        const char* credited;
        const char* debited;
        const char* refNo;
    } kinds[] = {{"D01frmRecVouR", "R240105001", "C-001", "01-001", "BR"},
                 {"D02frmPayVouP", "D240105001", "01-001", "C-001", "BD"},
                 {"D03frmTrans", "T240105001", "02-001", "01-001", "T"}};
    const struct {
        const char* how;
        const char* sql;
        bool reused;          // the number is given to a new voucher of the user
        const char* refusal;  // the notice: what became of the voucher
    } meanwhile[] = {
        {"edited", "UPDATE JournalMisc SET Amount = 25, TrnDesc = 'edit by copy2' WHERE VoucherNo = :v", false,
         msg::VoucherChanged},
        {"honoured", "UPDATE JournalMisc SET nBankPost = 0 WHERE VoucherNo = :v", false, msg::VoucherChanged},
        {"locked", "UPDATE JournalMisc SET PostFlag = 1 WHERE VoucherNo = :v", false, msg::VoucherLocked},
        {"deleted", "DELETE FROM JournalMisc WHERE VoucherNo = :v", false, msg::VoucherRemoved},
        {"deleted, its number reused", "DELETE FROM JournalMisc WHERE VoucherNo = :v", true, msg::VoucherChanged}};
    enum class Action { Edit, Save, Delete, Print };
    const std::pair<Action, const char*> actions[] = {
        {Action::Edit, "Edit"}, {Action::Save, "Save"}, {Action::Delete, "Delete"}, {Action::Print, "Print"}};
    for (const auto& k : kinds) {
        // One window per kind; each case has a voucher of its own, the latest of the day.
        WindowFixture f;
        auto w = f.open(k.className);
        int printed = 0;
        w->reportControl().setRunner([&](reports::ReportControl&) { ++printed; });
        int serial = 0;
        for (const auto& m : meanwhile) {
            for (const auto& [action, name] : actions) {
                SCOPED_TRACE(std::string(k.className) + " / " + m.how + " / " + name);
                const QString number = QString::fromLatin1(k.number).left(7) + QStringLiteral("%1").arg(++serial, 3, 10, QLatin1Char('0'));
                f.journal(number, k.credited, k.debited, "20", "ANNA", 0, 1, k.refNo, "03-Jan-24");
                w->cancel();  // the day's list read again, the window idle
                if (action != Action::Edit) {
                    ASSERT_TRUE(edit(f, *w, number));
                }
                f.db().exec(QString::fromLatin1(m.sql), {{":v", number}});
                if (m.reused) f.journal(number, k.credited, k.debited, "77", "ANNA", 0, 0, k.refNo);
                const QStringList book = f.rows(db::tables::Journal);
                f.messages.clear();
                // The notice says what became of the voucher over the window as it now is.
                bool editingAtNotice = true;
                f.messages.whenShown = [&] { editingAtNotice = w->editMode(); };
                switch (action) {
                case Action::Edit: ASSERT_TRUE(edit(f, *w, number)); break;
                case Action::Save:
                    w->totAmount->setText("99");
                    w->cmdSave->click();
                    break;
                case Action::Delete:
                    f.messages.queueAnswer(core::Answer::Yes);
                    w->cmdMemoDelete->click();
                    break;
                case Action::Print: w->cmdMR->click(); break;
                }
                f.messages.whenShown = {};
                EXPECT_EQ(f.messages.lastText(), m.refusal);
                EXPECT_FALSE(editingAtNotice);
                EXPECT_EQ(f.rows(db::tables::Journal), book);
                EXPECT_EQ(printed, 0);
                EXPECT_FALSE(w->editMode());
                EXPECT_TRUE(w->totAmount->text().isEmpty());
                EXPECT_FALSE(w->totAmount->isEnabled());
                EXPECT_FALSE(w->cmdSave->isEnabled());
                EXPECT_FALSE(w->cmdMemoDelete->isEnabled());
                EXPECT_FALSE(w->cmdCancel->isEnabled());
                EXPECT_TRUE(w->cmdNew->isEnabled());
                EXPECT_TRUE(w->cmdExit->isEnabled());
                EXPECT_TRUE(w->MSFlexGrid1->isEnabled());
                // The list as it now is: the open vouchers of the day with their stored amounts.
                QStringList shown, stored;
                for (int r = 0; r < w->MSFlexGrid1->rowCount(); ++r)
                    shown << w->MSFlexGrid1->item(r, 1)->text() + u' ' + w->MSFlexGrid1->item(r, 4)->text();
                for (const VoucherListRow& r : f.store().dayList(w->kind(), "240105"))
                    stored << r.voucherNo + u' ' + r.amountText;
                EXPECT_EQ(shown, stored);
                // And the balances beside the lists as the books hold them now.
                const accounts::AccountBalances balances(f.db());
                EXPECT_EQ(w->txtDebitBalance->text(), balances.shownBalance(ui::pickedCode(w->cboDebit)).toShownPlainString());
                EXPECT_EQ(w->txtCreditBalance->text(), balances.shownBalance(ui::pickedCode(w->cboCredit)).toShownPlainString());
            }
        }
        // Idle: Esc closes the window.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
}

// Delete returns to a cash voucher; Cancel drops the entry.
TEST(VoucherWindow, DeleteAndCancelReturnToIdle)
{
    WindowFixture f;
    f.journal("R240105001", "C-001", "01-001", "10", "ANNA", 0, 1, "BR", "03-Jan-24");
    auto w = f.open("D01frmRecVouR");
    ASSERT_TRUE(edit(f, *w, "R240105001"));
    ASSERT_TRUE(w->chkCheque->isChecked());
    f.messages.queueAnswer(core::Answer::Yes);
    w->deleteVoucher();
    EXPECT_EQ(f.journalCount(), 0);
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 0);
    EXPECT_EQ(w->cboPrint->count(), 0);
    EXPECT_FALSE(w->editMode());
    w->add();
    EXPECT_FALSE(w->chkCheque->isChecked());
    w->totAmount->setText("5");
    w->save();
    EXPECT_EQ(f.journalColumn("R240105001", "nBankPost"), "0");

    w->add();
    w->totAmount->setText("7");
    w->cancel();
    EXPECT_EQ(f.journalCount(), 1);
    EXPECT_TRUE(w->totAmount->text().isEmpty());
    EXPECT_TRUE(w->cmdNew->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->dtpTrnDate);
}

// An empty account list: the window opens with 0 beside it and refuses Save.
TEST(VoucherWindow, EmptyListRefusesSave)
{
    WindowFixture f;
    f.db().exec("DELETE FROM tblChartOfAccount WHERE tType = 'EXPENSES'");
    auto w = f.open("D06frmExp");
    EXPECT_EQ(w->cboDebit->count(), 0);
    EXPECT_EQ(w->txtDebitBalance->text(), "0");
    w->add();
    w->totAmount->setText("5");
    EXPECT_FALSE(w->guarded([&] { w->save(); }));
    EXPECT_TRUE(f.messages.lastText().contains("Paid To"));
    EXPECT_EQ(f.journalCount(), 0);
}

// Print hands the definition, the title, the user and the stored voucher's number over.
TEST(VoucherWindow, PrintLaunchesTheKindsReport)
{
    struct Case {
        QString className, number, base, title;
    };
    const QList<Case> cases{{"D01frmRecVouR", "R240105001", "vouCherRec.rpt", "Receive Voucher"},
                            {"D06frmExp", "X240105001", "vouCherPay.rpt", "Payment Voucher"}};
    for (const Case& c : cases) {
        WindowFixture f;
        f.state->CurrentUser = "O'Brien";
        f.journal(c.number, "01-001", "05-001", "10", "O'Brien");
        auto w = f.open(c.className);
        reports::ReportControl* launched = nullptr;
        w->reportControl().setRunner([&](reports::ReportControl& rc) { launched = &rc; });
        ASSERT_TRUE(edit(f, *w, c.number));
        w->dtpTrnDate->setDate(QDate(2024, 2, 1));  // the print still names the open voucher
        w->printVoucher();
        ASSERT_TRUE(launched);
        EXPECT_TRUE(launched->ReportFileName.endsWith("/dt/" + c.base)) << launched->ReportFileName.toStdString();
        EXPECT_EQ(launched->WindowTitle, c.title);
        EXPECT_EQ(launched->Formulas, QStringList{"Printed = 'O''Brien'"});
        EXPECT_EQ(launched->SelectionFormula, "{QrVOUCHER.VoucherNo} = '" + c.number + "'");
    }
}

// The voucher print rendered: one voucher with its number, accounts, amount and the printing user.
TEST(VoucherWindow, PrintRendersTheVoucher)
{
    WindowFixture f;
    f.state->CurrentUser = "O'Brien";
    f.journal("R240105001", "C-001", "01-001", "1234.5", "O'Brien");
    f.journal("R240105002", "C-001", "01-001", "77", "O'Brien");
    auto w = f.open("D01frmRecVouR");
    ASSERT_TRUE(edit(f, *w, "R240105001"));
    const QString text = printedText(f, *w, "vouCherRec");
    EXPECT_FALSE(text.contains("\f"));  // one page
    for (const char* expected :
         {"Receive Voucher", "R240105001", "05-Jan-24", "Customer", "C-001", "Cash", "1,234.50", "Printed by O'Brien", "GENERAL"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("R240105002"));
}

// Once a voucher is stored the window is idle, whatever the refreshes after it say: here the
// day's total already lies beyond the amount limit (two locked vouchers of a file written before
// the limit was kept), so the list's total cannot be shown. A second click on Save stores
// nothing, and the voucher can be opened, saved again and deleted.
TEST(VoucherWindow, AfterACommitTheWindowIsIdle)
{
    WindowFixture f;
    f.journal("R240105001", "04-001", "02-001", "60000000000", "BOB", 1);
    f.journal("R240105002", "04-001", "02-002", "60000000000", "BOB", 1);
    auto w = f.open("D01frmRecVouR");
    const QString tooLarge = core::Money::TooLargeMessage;
    w->cmdNew->click();
    pick(w->cboDebit, "01-001");
    pick(w->cboCredit, "C-001");
    f.messages.clear();
    w->totAmount->setText("0");
    w->cmdSave->click();
    EXPECT_TRUE(f.messages.texts().isEmpty());  // the total shows empty, without a notice
    EXPECT_EQ(f.journalColumn("R240105003", "Amount"), "0");
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->totAmount->isEnabled());
    EXPECT_TRUE(w->cmdNew->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());
    EXPECT_TRUE(w->MSFlexGrid1->isEnabled());
    EXPECT_TRUE(w->dtpTrnDate->isEnabled());
    EXPECT_FALSE(w->editMode());
    EXPECT_EQ(w->lblTOT->text(), "Total Received Amount :-  ");  // not a stale figure
    EXPECT_EQ(w->cboPrint->findText("R240105003"), 0);
    w->cmdSave->click();
    EXPECT_EQ(f.journalCount(), 3);

    // A voucher that moves the total further out is refused with nothing written.
    w->cmdNew->click();
    w->totAmount->setText("1");
    f.messages.clear();
    w->cmdSave->click();
    EXPECT_EQ(f.messages.texts(), QStringList{tooLarge});
    EXPECT_EQ(f.journalCount(), 3);
    EXPECT_TRUE(w->cmdSave->isEnabled());  // the entry stays for a correction
    w->cmdCancel->click();

    ASSERT_TRUE(edit(f, *w, "R240105003"));
    w->Payee->setText("corrected");
    w->cmdSave->click();
    EXPECT_EQ(f.journalColumn("R240105003", "Payee"), "corrected");
    ASSERT_TRUE(edit(f, *w, "R240105003"));
    f.messages.clear();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdMemoDelete->click();
    EXPECT_EQ(f.journalCount(), 2);
    EXPECT_FALSE(w->editMode());
    EXPECT_TRUE(w->cmdNew->isEnabled());
    EXPECT_FALSE(w->cmdMemoDelete->isEnabled());
}

// An edit shows the balances as stored now, also when the lists already showed its accounts:
// here two vouchers were stored (by another copy of the program) after the boxes were filled.
TEST(VoucherWindow, EditRefreshesTheBalances)
{
    WindowFixture f;
    auto w = f.open("D01frmRecVouR");
    pick(w->cboDebit, "01-001");
    pick(w->cboCredit, "C-001");
    EXPECT_EQ(w->txtDebitBalance->text(), "0");
    f.journal("R240105001", "C-001", "01-001", "10");
    f.journal("R240105002", "C-001", "01-001", "20");
    w->dtpTrnDate->setDate(QDate(2024, 1, 5).addDays(1));
    w->dtpTrnDate->setDate(QDate(2024, 1, 5));
    ASSERT_TRUE(edit(f, *w, "R240105001"));
    EXPECT_EQ(w->txtDebitBalance->text(), "30");
    EXPECT_EQ(w->txtCreditBalance->text(), "-30");
}

// A cash account whose stored balance lies beyond the amount limit (earlier vouchers of a file
// written before the limit was kept): the window opens without a notice, its balance shows
// empty, and the day's voucher still opens and can be deleted. A voucher that moves the balance
// further out is refused by the store.
TEST(VoucherWindow, ABalanceBeyondTheLimitShowsEmpty)
{
    WindowFixture f;
    f.journal("R240103001", "C-001", "01-001", "60000000000");
    f.journal("R240104001", "C-001", "01-001", "60000000000");
    f.journal("R240105001", "C-001", "01-001", "10");
    f.journal("R240105002", "C-001", "02-001", "60000000000");
    f.journal("R240105003", "C-001", "02-001", "60000000000", "ANNA", 1);
    const QString tooLarge = core::Money::TooLargeMessage;
    auto w = f.open("D01frmRecVouR");
    EXPECT_TRUE(f.messages.texts().isEmpty());
    EXPECT_EQ(codes(w->cboDebit), (QStringList{"02-001", "02-002", "01-001"}));
    EXPECT_TRUE(codes(w->cboCredit).contains("C-001"));
    pick(w->cboDebit, "01-001");
    pick(w->cboCredit, "C-001");
    EXPECT_TRUE(w->txtDebitBalance->text().isEmpty());
    EXPECT_TRUE(w->txtCreditBalance->text().isEmpty());
    EXPECT_TRUE(f.messages.texts().isEmpty());

    w->cmdNew->click();
    w->totAmount->setText("1");
    w->cmdSave->click();
    EXPECT_EQ(f.messages.texts(), QStringList{tooLarge});
    EXPECT_EQ(f.journalCount(), 5);
    w->cmdCancel->click();

    f.messages.clear();
    ASSERT_TRUE(edit(f, *w, "R240105001"));
    EXPECT_TRUE(w->editMode());
    EXPECT_EQ(w->totAmount->text(), "10");
    EXPECT_EQ(ui::pickedCode(w->cboDebit), "01-001");
    EXPECT_TRUE(w->txtDebitBalance->text().isEmpty());
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdMemoDelete->click();
    EXPECT_FALSE(f.messages.texts().contains(tooLarge));
    EXPECT_EQ(f.journalCount(), 4);
    EXPECT_FALSE(w->editMode());
}
