#include "OtherUser.h"
#include "VoucherFixture.h"
#include "core/Error.h"

#include <gtest/gtest.h>

using namespace vouchers;
using vouchers_test::cashEntry;
using vouchers_test::VoucherFixture;

// The row each kind writes, cash and cheque, read back from the journal.
TEST(VoucherStore, StoredRowPerKindAndChequeMode)
{
    struct Case {
        const char* what;
        QString kind;
        VoucherEntry e;
        QString number, trnDesc, refNo, amount, payee, chequeNo;
        int bankPost;
    };
    VoucherEntry receipt = cashEntry("01-001", "C-001", "500");
    VoucherEntry chequeReceipt = receipt;
    chequeReceipt.cheque = true;
    chequeReceipt.issueDate = QDate(2024, 1, 10);
    chequeReceipt.description = QStringLiteral("not stored");
    chequeReceipt.chequeNo = QStringLiteral("CHQ-77");
    VoucherEntry payment = cashEntry("S-001", "02-001", "12.50");
    payment.cheque = true;
    payment.issueDate = QDate(2024, 2, 29);
    VoucherEntry expense = cashEntry("05-001", "01-001", ".");
    expense.payee = QStringLiteral("   ");
    expense.description = QStringLiteral("O'Hara's \"rent\"; DROP TABLE x");
    VoucherEntry chequeExpense = cashEntry("05-001", "02-001", "7");
    chequeExpense.cheque = true;
    chequeExpense.issueDate = QDate(2024, 12, 1);

    const QList<Case> cases{
        {"cash receipt, empty texts", "D01frmRecVouR", receipt, "R240105001", "-", "R", "500", "-", "-", 0},
        {"cheque receipt: issue date, no description", "D01frmRecVouR", chequeReceipt, "R240105002", "10-Jan-24", "BR", "500",
         "-", "CHQ-77", 1},
        {"cheque payment, 12.50 read as 12.5", "D02frmPayVouP", payment, "D240105001", "29-Feb-24", "BD", "12.5", "-", "-", 1},
        {"cash expense: X number, E code, lone dot, blank carrier", "D06frmExp", expense, "X240105001",
         "O'Hara's \"rent\"; DROP TABLE x", "E", "0", "   ", "-", 0},
        {"cheque expense", "D06frmExp", chequeExpense, "X240105002", "01-Dec-24", "BE", "7", "-", "-", 1},
    };
    VoucherFixture f;
    for (const Case& c : cases) {
        const QString no = f.store().store(f.kind(c.kind), c.e);
        EXPECT_EQ(no, c.number) << c.what;
        const auto row = f.store().load(no);
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(row->TrnDate, "240105") << c.what;
        EXPECT_EQ(row->CtrlAccount, c.e.debitCode) << c.what;
        EXPECT_EQ(row->TrnAccount, c.e.creditCode) << c.what;
        EXPECT_EQ(row->tProID, "00001") << c.what;
        EXPECT_EQ(row->TrnDesc, c.trnDesc) << c.what;
        EXPECT_EQ(row->cRefNo, c.refNo) << c.what;
        EXPECT_EQ(row->Amount.toPlainString(), c.amount) << c.what;
        EXPECT_EQ(row->Payee, c.payee) << c.what;
        EXPECT_EQ(row->ChequeNo, c.chequeNo) << c.what;
        EXPECT_EQ(row->nBankPost, c.bankPost) << c.what;
        EXPECT_EQ(row->PostFlag, 0) << c.what;
        EXPECT_EQ(row->User, "ANNA") << c.what;
    }
}

// Editing removes exactly one open row the user may change and numbers the voucher afresh.
TEST(VoucherStore, EditReplacesTheOpenRow)
{
    VoucherFixture f;
    const VoucherKind& r = f.kind("D01frmRecVouR");
    f.journal("R240105001", "C-001", "01-001", "10");
    f.journal("R240105002", "C-001", "01-001", "20");

    EXPECT_EQ(f.store().store(r, cashEntry("01-001", "C-001", "11"), "R240105001"), "R240105003");
    EXPECT_EQ(f.journalColumn("R240105001", "Amount"), "");
    EXPECT_EQ(f.store().store(r, cashEntry("01-001", "C-001", "33"), "R240105003"), "R240105003");
    EXPECT_EQ(f.journalCount(), 2);

    // Another user's voucher: the privileged user replaces it and the new row is his.
    f.journal("R240105004", "C-001", "01-001", "40", "BOB");
    EXPECT_THROW(f.store().store(r, cashEntry("01-001", "C-001", "41"), "R240105004"), core::Error);
    EXPECT_EQ(f.store("QWTELS", true).store(r, cashEntry("01-001", "C-001", "41"), "R240105004"), "R240105004");
    EXPECT_EQ(f.journalColumn("R240105004", "\"User\""), "QWTELS");
}

// Every refused or failed store leaves the journal exactly as it was.
TEST(VoucherStore, RefusedOrFailedStoreChangesNothing)
{
    VoucherFixture f;
    const VoucherKind& r = f.kind("D01frmRecVouR");
    f.journal("R240105001", "C-001", "01-001", "10");
    f.journal("R240105002", "C-001", "01-001", "20", "ANNA", 1);  // locked meanwhile
    f.journal("X240105999", "01-001", "05-001", "5", "ANNA", 0, 0, "E");
    // A database failure after the old row is gone: the new row cannot be written.
    f.db().exec(QStringLiteral("CREATE TRIGGER refuse13 BEFORE INSERT ON JournalMisc WHEN NEW.Amount = 13 "
                               "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));

    struct Case {
        const char* what;
        QString kind;
        VoucherEntry e;
        QString replacing;
        QString message;
    };
    const QList<Case> cases{
        {"the locked voucher", "D01frmRecVouR", cashEntry("01-001", "C-001", "21"), "R240105002", msg::VoucherGone},
        {"a vanished voucher", "D01frmRecVouR", cashEntry("01-001", "C-001", "21"), "R240105077", msg::VoucherGone},
        {"a failure after the delete", "D01frmRecVouR", cashEntry("01-001", "C-001", "13"), "R240105001", "disk refused"},
        {"the day's numbers used up", "D06frmExp", cashEntry("05-001", "01-001", "1"), "", "X240105999"},
        {"an empty account list", "D06frmExp", cashEntry("", "01-001", "1"), "", "\"Paid To\""},
        {"an amount past the limit", "D01frmRecVouR", cashEntry("01-001", "C-001", "100000000000"), "",
         "The amount is too large."},
    };
    for (const Case& c : cases) {
        try {
            f.store().store(f.kind(c.kind), c.e, c.replacing);
            ADD_FAILURE() << c.what << " was stored";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.text().contains(c.message)) << c.what << ": " << e.text().toStdString();
        }
        EXPECT_EQ(f.journalCount(), 3) << c.what;
        EXPECT_EQ(f.journalColumn("R240105001", "Amount"), "10") << c.what;
    }
    EXPECT_EQ(f.store().store(r, cashEntry("01-001", "C-001", "99999999999.9999")), "R240105003");
}

TEST(VoucherStore, DayListTotalAndPrintList)
{
    VoucherFixture f;
    f.journal("R240105001", "C-001", "01-001", "1500");
    f.journal("R240105002", "C-001", "01-001", "1234.5", "BOB");
    f.journal("R240105003", "C-001", "01-001", "100", "ANNA", 1);  // locked
    f.journal("D240105001", "01-001", "S-001", "7");
    f.journal("R240106001", "C-001", "01-001", "9");
    const VoucherKind& r = f.kind("D01frmRecVouR");

    auto numbers = [](const QList<VoucherListRow>& rows) {
        QStringList n;
        for (const auto& row : rows) n << row.voucherNo;
        return n;
    };
    EXPECT_EQ(numbers(f.store().dayList(r, "240105")), QStringList{"R240105001"});
    EXPECT_EQ(numbers(f.store("QWTELS", true).dayList(r, "240105")), (QStringList{"R240105001", "R240105002"}));
    EXPECT_EQ(numbers(f.store().dayList(r, "240104")), QStringList{});
    EXPECT_EQ(f.store().dayTotal(r, "240105").toPlainString(), "2834.5");
    EXPECT_EQ(f.store().dayTotal(r, "240104").toPlainString(), "0");
    EXPECT_EQ(f.store().dayTotal(f.kind("D02frmPayVouP"), "240105").toPlainString(), "7");
    EXPECT_EQ(f.store().printList("240105"), (QStringList{"D240105001", "R240105001", "R240105002"}));

    const VoucherListRow row = f.store().dayList(r, "240105").first();
    EXPECT_EQ(row.credited, "Customer, C-001");  // column 2 is always the credited account
    EXPECT_EQ(row.debited, "Cash, 01-001");
    EXPECT_EQ(row.project, "GENERAL, 00001");
    EXPECT_EQ(row.amount.toPlainString(), "1500");
}

// Two users storing receipts of one day at the same moment on one company file: the second waits
// while the first is held inside its transaction, then stores under the next number.
TEST(VoucherStore, TwoUsersStoringAtOnceGetNumbersOfTheirOwn)
{
    VoucherFixture f;
    const VoucherKind& receipt = f.kind("D01frmRecVouR");
    QString bens;
    testing_support::OtherUser ben(f.companyPath, f.state->settings().CompanyDbPassword, [&](db::Connection& c) {
        bens = VoucherStore(c, QStringLiteral("BEN"), false).store(receipt, cashEntry("01-001", "C-001", "20"));
    });
    VoucherStore anna = f.store();
    anna.beforeCommit = [&] { ASSERT_TRUE(ben.startAndAwaitLockWait()); };
    EXPECT_EQ(anna.store(receipt, cashEntry("01-001", "C-001", "10")), "R240105001");
    EXPECT_EQ(ben.finish().toStdString(), "");
    EXPECT_TRUE(ben.waited());
    EXPECT_EQ(bens, "R240105002");
    EXPECT_EQ(f.journalColumn("R240105002", "Amount"), "20");
    EXPECT_EQ(f.journalCount(), 2);
}
