#include "ChartFixture.h"
#include "WindowDriver.h"
#include "accounts/AccountWindow.h"
#include "accounts/HeadsWindow.h"
#include "accounts/Windows.h"
#include "db/Connection.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "ui/LengthLimit.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace accounts;
using accounts_test::ChartFixture;
using testing_support::typeOver;

namespace {

struct WindowFixture : ChartFixture {
    WindowFixture() { registerWindows(*env); }

    template <typename W>
    std::unique_ptr<W> open(const QString& name)
    {
        std::unique_ptr<W> w(dynamic_cast<W*>(env->windows().create(name, *env, nullptr)));
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
            QApplication::setActiveWindow(w.get());
        }
        return w;
    }
    std::unique_ptr<AccountWindow> account(const QString& name) { return open<AccountWindow>(name); }
};

QStringList offeredHeads(const QComboBox* list)
{
    QStringList codes;
    for (int i = 0; i < list->count(); ++i) codes << list->itemData(i).toString();
    return codes;
}

// Picks a grid row as a double-click would, answering the question with Yes.
void editRow(WindowFixture& f, AccountWindow& w, int row)
{
    w.GridList1->setCurrentCell(row - 1, 1);
    f.messages.queueAnswer(core::Answer::Yes);
    w.editCurrentRow();
}

// A company whose account codes are typed, with the customer C0001 (ACME, status 8, at Old
// street, commission `percent`), and the customer window after Add, the focus in the code box.
std::unique_ptr<AccountWindow> addingCustomers(WindowFixture& f, int percent)
{
    f.setCodeMode("Manual");
    f.addRow("C0001", "ACME", "ASSETS", "C", 8, 0, 0, CustType::Customer);
    f.db().exec("UPDATE tblChartOfAccount SET nDisPer = :p, tAddress = 'Old street' WHERE tCustcode = 'C0001'",
                {{":p", percent}});
    auto w = f.account("b04frmCustomer");
    w->cmdAdd->click();
    return w;
}

// The general window adding "BANK LOAN" under head 03 (LOANS, status 5) as it listed it, while
// another user gives that head the status 6; Save not yet pressed.
std::unique_ptr<AccountWindow> addUnderAHeadChangedMeanwhile(WindowFixture& f)
{
    auto w = f.account("b03frmChartoAcc");
    w->cboParent->setCurrentIndex(w->cboParent->findData("03"));
    EXPECT_EQ(w->headCode(), "03");
    w->cmdAdd->click();
    w->txtname->setText("BANK LOAN");
    f.db().exec("UPDATE tblChartOfAccount SET tStatus = 6 WHERE tCustcode = '03'");
    return w;
}

int rowOf(const QTableWidget* grid, const QString& code)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1) && grid->item(r, 1)->text() == code) return r + 1;
    return 0;
}

}  // namespace

TEST(AccountWindows, CallerContextDecidesTheHeadsOfferedAndEveryCloseClearsIt)
{
    const QStringList all{"01", "02", "03", "04", "05", "06"};
    const QStringList balanceSheet{"02", "03", "06", "B", "C", "E", "S"};
    struct Case {
        const char* window;
        const char* context;
        QStringList heads;
    };
    const std::vector<Case> cases{
        {"b03frmChartoAcc", "", all},
        {"b03frmChartoAcc", "PURCHASE", {"B", "S"}},
        {"b03frmChartoAcc", "SALE", {"B", "C"}},
        {"b03frmChartoAcc", "Receive Cash", {"01"}},  // "cash box" is not "CASH": compared by case
        {"b03frmChartoAcc", "Paid Cash", {"01"}},
        {"b03frmChartoAcc", "Tra Cash", {"01"}},
        {"b03frmChartoAcc", "Receive Account", balanceSheet},
        {"b03frmChartoAcc", "Paid Account", balanceSheet},
        {"b03frmChartoAcc", "Rec Who", balanceSheet},
        {"b03frmChartoAcc", "Pay Whom", balanceSheet},
        {"b03frmChartoAcc", "Rec Why", {"04"}},
        {"b03frmChartoAcc", "Pay Why", {"05"}},
        {"b03frmChartoAcc", "Expenses", {"05"}},
        {"b03frmChartoAcc", "sale", all},
        {"b03frmChartoAcc", "x' or '1'='1", all},
        // A party window works under its own head; a value another caller left behind reads
        // as empty.
        {"b04frmCustomer", "", {"C"}},
        {"b04frmCustomer", "SALE", {"C"}},
        {"b04frmCustomer", "Receive Cash", {"C"}},
        {"b04frmCustomer", "PURCHASE", {"C"}},
        {"b05frmSupplier", "PURCHASE", {"S"}},
        {"b05frmSupplier", "SALE", {"S"}},
        {"b06frmBoth", "SALE", {"B"}},
        {"b07frmEmployee", "Rec Why", {"E"}},
    };
    WindowFixture f;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " / " + c.context);
        f.state->CallerContext = QString::fromLatin1(c.context);
        auto w = f.account(QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        EXPECT_EQ(offeredHeads(w->cboParent), c.heads);
        EXPECT_EQ(w->cboParent->currentIndex(), 0);
        EXPECT_EQ(w->headCode(), c.heads.first());
        // Exit, Esc and the close box all clear the context.
        switch (n++ % 3) {
        case 0: w->cmdExit->click(); break;
        case 1: QTest::keyClick(w.get(), Qt::Key_Escape); break;
        default: w->close(); break;
        }
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(f.state->CallerContext.isEmpty());
    }
    EXPECT_EQ(f.messages.shown().size(), 0);

    // No head qualifies: an empty list without a selection, no rows, and Add stays off.
    f.db().deleteWhere(db::tables::ChartOfAccount, {{"tCustcode", "04"}});
    f.state->CallerContext = "Rec Why";
    auto w = f.account("b03frmChartoAcc");
    EXPECT_EQ(w->cboParent->count(), 0);
    EXPECT_EQ(w->cboParent->currentIndex(), -1);
    EXPECT_EQ(w->GridList1->rowCount(), 0);
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    w->add();
    EXPECT_TRUE(w->txtCode->text().isEmpty());
    EXPECT_FALSE(w->txtname->isEnabled());
}

TEST(AccountWindows, GeneralWindowAddsEditsAndDeletesUnderTheChosenHead)
{
    WindowFixture f;
    f.addRow("01-0001", "TILL", "ASSETS", "01", 6);
    auto w = f.account("b03frmChartoAcc");
    EXPECT_EQ(w->windowTitle(), "Chart of Accounts");
    EXPECT_EQ(w->Label1->text(), "Chart of Accounts");
    EXPECT_EQ(w->lblComName->text(), "Test Company");
    EXPECT_EQ(w->GridList1->rowCount(), 1);  // TILL, the one account of the first head
    EXPECT_TRUE(w->txtOpBal->isVisible());

    // Header or empty grid: a double-click is no record.
    w->GridList1->setCurrentCell(-1, -1);
    w->editCurrentRow();
    EXPECT_EQ(f.messages.shown().size(), 0);

    w->add();
    EXPECT_EQ(w->txtCode->text(), "010002");
    EXPECT_FALSE(w->cmdSave->isEnabled());
    QTest::keyClicks(w->txtname, "petty, cash");  // the comma is dropped with its notice
    EXPECT_EQ(f.messages.lastText(), "Sorry You Cannot Use Comma(,) Here");
    EXPECT_EQ(w->txtname->text(), "petty cash");
    EXPECT_TRUE(w->cmdSave->isEnabled());
    // Text that is not one number is refused at Save, never cut down.
    for (const char* bad : {"12-3", "12.5.3", "-"}) {
        w->txtOpBal->setText(bad);
        w->cmdSave->click();
        EXPECT_EQ(f.messages.lastText(), "Numeric Data Required") << bad;
        EXPECT_FALSE(ChartOfAccounts(f.db()).exists("010002")) << bad;
    }
    w->txtOpBal->setText("-250.75");
    w->cmdSave->click();
    EXPECT_EQ(f.column("010002", "tName"), "PETTY CASH");
    EXPECT_EQ(f.column("010002", "nOpnBal").toDouble(), -250.75);
    EXPECT_EQ(f.column("010002", "tStatus"), "6");  // the head's status
    EXPECT_EQ(f.column("010002", "nCustType"), "0");
    EXPECT_EQ(f.column("010002", "tEmail"), "-");
    EXPECT_EQ(w->GridList1->rowCount(), 2);
    EXPECT_TRUE(w->txtCode->text().isEmpty());

    // Delete: refused while the journal names the account, then done after the question.
    f.db().insert(db::tables::Journal,
                  {{"TrnDate", "250101"}, {"TrnAccount", "05-0001"}, {"CtrlAccount", "010002"}, {"VoucherNo", "X1"}});
    editRow(f, *w, rowOf(w->GridList1, "010002"));
    EXPECT_EQ(f.messages.lastText(), "Are you Sure to Edit this Record (PETTY CASH)?");
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), "Access denied. This Account is related with Transaction");
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    f.db().exec("DELETE FROM JournalMisc");
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), "Are you Sure to Delete this Record (PETTY CASH)?");
    EXPECT_FALSE(ChartOfAccounts(f.db()).exists("010002"));
    EXPECT_TRUE(w->cmdAdd->isEnabled());

    // A revenue head hides the opening balance.
    w->cboParent->setCurrentIndex(3);
    EXPECT_EQ(w->headCode(), "04");
    EXPECT_FALSE(w->txtOpBal->isVisible());
}

// An opening balance beyond the amount limit is refused before anything is written; one at the
// limit is stored and shows unchanged when the account is opened and saved again.
TEST(AccountWindows, OpeningBalanceBeyondTheLimitIsRefusedAndOneAtItRoundTrips)
{
    WindowFixture f;
    f.addRow("01-0001", "TILL", "ASSETS", "01", 6);
    auto w = f.account("b03frmChartoAcc");
    w->add();
    const QString code = w->txtCode->text();
    w->txtname->setText("BIG");
    for (const char* tooLarge : {"99999999999999.99", "100000000000", "-100000000000", "99999999999999999999999"}) {
        f.messages.clear();
        w->txtOpBal->setText(tooLarge);
        w->cmdSave->click();
        EXPECT_EQ(f.messages.texts(), QStringList({"The amount is too large."})) << tooLarge;
        EXPECT_FALSE(ChartOfAccounts(f.db()).exists(code)) << tooLarge;
        EXPECT_TRUE(w->txtOpBal->hasFocus()) << tooLarge;
    }
    w->txtOpBal->setText("-99999999999.9999");
    w->cmdSave->click();
    ASSERT_TRUE(ChartOfAccounts(f.db()).exists(code));
    for (int round = 0; round < 2; ++round) {
        editRow(f, *w, rowOf(w->GridList1, code));
        EXPECT_EQ(w->txtOpBal->text(), "-99999999999.9999") << round;
        w->cmdSave->click();
    }
    EXPECT_EQ(ChartOfAccounts(f.db()).find(code)->opening, core::Money::parse(u"-99999999999.9999"));
}

// Another user takes the generated code between Add and Save: the entry is saved under the
// next free code, and the window says which.
TEST(AccountWindows, ARedrawnCodeIsShown)
{
    WindowFixture f;
    f.addRow("01-0001", "TILL", "ASSETS", "01", 6);
    auto w = f.account("b03frmChartoAcc");
    w->add();
    ASSERT_EQ(w->txtCode->text(), "010002");
    w->txtname->setText("PETTY CASH");
    f.addRow("010002", "TAKEN", "ASSETS", "01", 6);  // the other user's account
    w->cmdSave->click();
    EXPECT_EQ(f.column("010003", "tName"), "PETTY CASH");
    EXPECT_EQ(f.column("010002", "tName"), "TAKEN");
    EXPECT_EQ(f.messages.texts(),
              QStringList({"The code 010002 was taken by another user meanwhile: the entry is saved under the code 010003."}));

    f.messages.clear();
    auto h = f.open<b02frmHofAcc>("b02frmHofAcc");
    h->cmdAdd->click();
    const QString generated = h->txtCode->text();
    QTest::keyClicks(h->txtName, "deposits");
    f.addRow(generated, "TAKEN HEAD", "ASSETS", generated);
    h->cmdSave->click();
    ASSERT_EQ(f.messages.texts().size(), 1);
    EXPECT_TRUE(f.messages.texts().first().startsWith("The code " + generated + " was taken by another user meanwhile"));
    EXPECT_EQ(f.column(f.messages.texts().first().right(3).left(2), "tName"), "DEPOSITS");
}

TEST(AccountWindows, SortOptionsRefillTheGridAtOnce)
{
    WindowFixture f;
    f.addRow("01-0001", "TILL", "ASSETS", "01", 6);
    f.addRow("010002", "SAFE", "ASSETS", "01", 6, 1);  // inactive accounts are listed too
    f.addRow("010003", "BOX", "ASSETS", "01", 6);
    auto w = f.account("b03frmChartoAcc");
    const auto listed = [&w] {
        QStringList codes;
        for (int r = 0; r < w->GridList1->rowCount(); ++r)
            codes << w->GridList1->item(r, 0)->text() + ":" + w->GridList1->item(r, 1)->text();
        return codes;
    };
    EXPECT_EQ(listed(), QStringList({"1:01-0001", "2:010002", "3:010003"}));
    EXPECT_EQ(w->GridList1->item(1, 3)->text(), "InActive");
    // Shown whole, whatever the font: after a refill in a large font no column is narrower
    // than its texts.
    QFont large = w->GridList1->font();
    large.setPointSize(20);
    w->GridList1->setFont(large);
    w->sort.optcodeasc->click();
    for (int r = 0; r < w->GridList1->rowCount(); ++r)
        for (int c = 0; c < w->GridList1->columnCount(); ++c)
            EXPECT_GT(w->GridList1->columnWidth(c),
                      w->GridList1->fontMetrics().horizontalAdvance(w->GridList1->item(r, c)->text()))
                << "row " << r << " column " << c;
    const std::vector<std::pair<QRadioButton*, QStringList>> cases{
        {w->sort.optcodeDesc, {"1:010003", "2:010002", "3:01-0001"}},
        {w->sort.optNameAsc, {"1:010003", "2:010002", "3:01-0001"}},
        {w->sort.optNameDesc, {"1:01-0001", "2:010002", "3:010003"}},
        {w->sort.optcodeasc, {"1:01-0001", "2:010002", "3:010003"}},
    };
    for (const auto& [option, expected] : cases) {
        option->click();
        EXPECT_EQ(listed(), expected) << option->objectName().toStdString();
    }
    // The sort options leave the window's other options alone.
    EXPECT_TRUE(w->optActive->isChecked());
}

TEST(AccountWindows, BuiltInAccountsAreNeverDeleted)
{
    WindowFixture f;
    f.addRow("01-0001", "TILL", "ASSETS", "01", 6, 0, 1);
    auto w = f.account("b03frmChartoAcc");
    editRow(f, *w, 1);
    EXPECT_TRUE(w->builtInAccount());
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), "Access denied. This Account is a builtIN Account");
    EXPECT_FALSE(w->builtInAccount());
    EXPECT_TRUE(ChartOfAccounts(f.db()).exists("01-0001"));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->txtname->text().isEmpty());
}

TEST(AccountWindows, PartyWindowsFollowTheirTable)
{
    for (const AccountWindowKind& kind : partyWindows()) {
        SCOPED_TRACE(kind.windowName.toStdString());
        WindowFixture f;
        const QString code = kind.partyHead + "0001";
        {
            auto w = f.account(kind.windowName);
            EXPECT_EQ(w->Label1->text(), QString(kind.title).replace("&&", "&"));
            EXPECT_FALSE(w->cboParent->isVisible());
            EXPECT_EQ(w->txtDisPer->isVisible(), !kind.percentLabel.isEmpty());
            EXPECT_EQ(ui::lengthLimit(w->txtname), kind.nameMaxLength);

            w->cmdAdd->click();
            EXPECT_EQ(w->txtCode->text(), code);
            EXPECT_FALSE(w->txtCode->isEnabled());
            QTest::keyClicks(w->txtname, "Acme ltd");
            w->txtOpBal->setText("250.5");
            if (w->txtDisPer->isVisible()) w->txtDisPer->setText("5");
            w->cmdSave->click();
            EXPECT_EQ(f.column(code, "tName"), "Acme ltd");  // as typed
            EXPECT_EQ(f.column(code, "nParCode"), kind.partyHead);
            EXPECT_EQ(f.column(code, "nLevel"), "1");
            EXPECT_EQ(f.column(code, "nCustType").toInt(), kind.write.custType);
            EXPECT_EQ(f.column(code, "tAddress"), "-");
            EXPECT_EQ(f.column(code, "nDisPer").toDouble(), kind.percentLabel.isEmpty() ? 0.0 : 5.0);
            EXPECT_EQ(f.column(code, "nBalance").toDouble(), kind.write.balance == BalanceRule::Opening ? 250.5 : 0.0);

            // An edit: nBalance follows the window's rule; the rest of the row keeps its values,
            // a percentage longer than the two typed characters included.
            f.db().exec("UPDATE tblChartOfAccount SET nBalance = 77, Debit = 9, nDisPer = 0.5 WHERE tCustcode = :c",
                        {{":c", code}});
            editRow(f, *w, 1);
            EXPECT_EQ(w->txtname->text(), "Acme ltd");
            w->txtOpBal->setText("100");
            w->optInactive->click();
            w->cmdSave->click();
            const double balance = kind.write.balance == BalanceRule::Zero      ? 0.0
                                   : kind.write.balance == BalanceRule::Opening ? 100.0
                                                                                : 77.0;
            EXPECT_EQ(f.column(code, "nBalance").toDouble(), balance);
            EXPECT_EQ(f.column(code, "nOpnBal").toDouble(), 100.0);
            EXPECT_EQ(f.column(code, "tActive"), "1");
            EXPECT_EQ(f.column(code, "Debit").toDouble(), 9.0);
            EXPECT_EQ(f.column(code, "nDisPer").toDouble(), 0.5);
            EXPECT_EQ(w->GridList1->item(0, 3)->text(), "InActive");

            // Delete: the journal refuses it in every window; a memo naming the party only in
            // the customer, supplier and both windows.
            f.db().insert(db::tables::Journal,
                          {{"TrnDate", "250101"}, {"TrnAccount", code}, {"CtrlAccount", "01"}, {"VoucherNo", "R1"}});
            editRow(f, *w, 1);
            w->cmdDelete->click();
            EXPECT_EQ(f.messages.lastText(), "Access denied. This Account is related with Transaction");
            f.db().exec("DELETE FROM JournalMisc");
            f.db().insert(db::tables::PurchaseMst, {{"dDate", "250101"}, {"tMemo", "P1"}, {"tCustcode", code}});
            f.messages.queueAnswer(core::Answer::Yes);
            w->cmdDelete->click();
            EXPECT_EQ(ChartOfAccounts(f.db()).exists(code), kind.deleteChecks.memoParty);
            w->cmdExit->click();
        }
        // Typed codes where the company says so, except in the employee window.
        f.setCodeMode("manual");
        auto w = f.account(kind.windowName);
        EXPECT_EQ(w->generatedCodes(), kind.alwaysGenerated);
        w->cmdAdd->click();
        EXPECT_EQ(w->txtCode->isEnabled(), !kind.alwaysGenerated);
        EXPECT_EQ(w->txtCode->text().isEmpty(), !kind.alwaysGenerated);
    }
}

TEST(AccountWindows, TypedCodesCannotTakeAnExistingRowAndInjectionIsJustText)
{
    WindowFixture f;
    f.setCodeMode("MANUAL");
    f.addRow("S0001", "ACME SUPPLY", "LIABILITIES", "S", 5, 0, 0, 8);
    f.addRow("C0001", "OLD CUSTOMER", "ASSETS", "C", 5, 0, 0, 7);
    auto w = f.account("b04frmCustomer");
    const QStringList before = f.snapshot();

    w->cmdAdd->click();
    // Another kind's account or a head is not loaded, and Save refuses its code.
    for (const char* taken : {"S0001", "01", "C"}) {
        w->txtCode->clear();
        w->txtname->clear();
        QTest::keyClicks(w->txtCode, taken);
        EXPECT_TRUE(w->txtname->text().isEmpty()) << taken;
        EXPECT_FALSE(w->cmdDelete->isEnabled()) << taken;
        w->txtname->setText("Taken");
        w->cmdSave->click();
        EXPECT_EQ(f.messages.lastText(), QStringLiteral("The code %1 is already used in the chart of accounts.").arg(taken));
    }
    for (const char* bad : {"x' or '1'='1", "C,1", " "}) {
        w->txtCode->setText(bad);
        w->txtname->setText("Bad");
        w->cmdSave->click();
        EXPECT_EQ(f.messages.lastText(), "An account code cannot hold a comma, a quote or a blank.") << bad;
    }
    w->txtCode->clear();
    w->txtname->setText("Nameless");
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), "Enter the account code.");
    EXPECT_EQ(f.snapshot(), before);

    // The own kind's code loads that account for editing.
    w->txtCode->setText("C0001");
    EXPECT_EQ(w->txtname->text(), "OLD CUSTOMER");
    EXPECT_TRUE(w->cmdDelete->isEnabled());

    // An injection text as a name is stored as it stands; nothing else changes.
    w->txtCode->setText("C0002");
    w->txtname->setText("x' or '1'='1");
    w->cmdSave->click();
    EXPECT_EQ(f.column("C0002", "tName"), "x' or '1'='1");
    QStringList after = f.snapshot();
    after.removeIf([](const QString& row) { return row.startsWith("C0002|"); });
    EXPECT_EQ(after, before);
}

TEST(AccountWindows, LeavingTheTypedCodeBoxTakesTheAccountsOwnStatus)
{
    WindowFixture f;
    f.setCodeMode("Manual");
    f.addRow("C0001", "OLD CUSTOMER", "ASSETS", "C", 8, 0, 0, 7);  // its own status, not the head's 5
    auto w = f.account("b04frmCustomer");
    w->cmdAdd->click();
    ASSERT_TRUE(w->txtCode->hasFocus());

    // An unknown code: a new account, whose boxes keep what is typed when the focus comes back
    // to the code box and leaves it with that code.
    QTest::keyClicks(w->txtCode, "C0009");
    w->txtname->setFocus();
    QTest::keyClicks(w->txtname, "New one");
    w->txtCode->setFocus();
    w->txtname->setFocus();
    EXPECT_EQ(w->txtname->text(), "New one");

    // A stored account of the window's kind: typing its code loads it under the head's status;
    // leaving the box takes the account's own status, which Save keeps.
    w->txtCode->setFocus();
    w->txtCode->setText("C0001");
    EXPECT_EQ(w->txtStatus->text(), "5");
    w->txtname->setFocus();
    EXPECT_EQ(w->txtStatus->text(), "8");
    EXPECT_EQ(w->txtname->text(), "OLD CUSTOMER");
    w->txtname->setText("Old customer ltd");
    w->cmdSave->click();
    EXPECT_EQ(f.column("C0001", "tName"), "Old customer ltd");
    EXPECT_EQ(f.column("C0001", "tStatus"), "8");

    // A new code after the stored account was shown and left: the head's status again.
    w->cmdAdd->click();
    QTest::keyClicks(w->txtCode, "C0001");
    w->txtname->setFocus();
    ASSERT_EQ(w->txtStatus->text(), "8");
    w->txtCode->setFocus();
    QTest::keyClicks(w->txtCode, "2");
    w->txtname->setFocus();
    EXPECT_EQ(w->txtStatus->text(), "5");
    QTest::keyClicks(w->txtname, "Newer one");
    w->cmdSave->click();
    EXPECT_EQ(f.column("C00012", "tStatus"), "5");
    EXPECT_EQ(f.messages.shown().size(), 0);
}

// A code box reads its row again only when the code changed, and then only into the boxes the user
// did not type in: what was typed over a customer loaded by its code stays when the focus comes
// back to the code box and leaves it, and when the same code is typed again over itself (through
// the codes on the way), and Save stores it. What the window filled in is read again for each code.
TEST(AccountWindows, TypedValuesStayWhileTheCodeBoxKeepsItsCode)
{
    WindowFixture f;
    auto w = addingCustomers(f, 3);
    QTest::keyClicks(w->txtCode, "C0001");
    w->txtname->setFocus();
    ASSERT_EQ(w->txtDisPer->text(), "3");
    typeOver(w->txtDisPer, "7");
    typeOver(w->txtAdd, "New street");
    const auto typedStays = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(w->txtname->text(), "ACME");
        EXPECT_EQ(w->txtDisPer->text(), "7");
        EXPECT_EQ(w->txtAdd->text(), "New street");
    };

    w->txtCode->setFocus();
    w->txtAdd->setFocus();
    typedStays("code box left unchanged");
    typeOver(w->txtCode, "C0001");  // by way of "C", "C0", ...: unknown codes
    typedStays("same code typed again");
    w->txtAdd->setFocus();
    typedStays("left after typing it again");

    w->cmdSave->click();
    EXPECT_EQ(f.messages.shown().size(), 0);
    EXPECT_EQ(f.column("C0001", "nDisPer"), "7");
    EXPECT_EQ(f.column("C0001", "tAddress"), "New street");
    EXPECT_EQ(f.column("C0001", "tStatus"), "8");

    // Boxes the user did not type in follow the code: emptied for an unknown one, the stored
    // account's again for its code.
    w->cmdAdd->click();
    QTest::keyClicks(w->txtCode, "C0001");
    w->txtname->setFocus();
    w->txtDisPer->setText("9");
    typeOver(w->txtCode, "C0002");
    w->txtname->setFocus();
    EXPECT_TRUE(w->txtname->text().isEmpty());
    EXPECT_TRUE(w->txtDisPer->text().isEmpty());
    typeOver(w->txtCode, "C0001");
    EXPECT_EQ(w->txtname->text(), "ACME");
    EXPECT_EQ(w->txtDisPer->text(), "7");
}

// With typed codes, a new account's name and address typed stay when its code is changed to
// another code that no account has, in each window whose codes are typed, also when the code is
// typed through a stored account's code on its way (that account is shown whole meanwhile); Save
// stores them under that code.
TEST(AccountWindows, ANewAccountsTypedEntryStaysWhenItsCodeChangesToAnotherNewCode)
{
    struct Case {
        const char* window;
        const char* first;
        const char* second;
        bool throughStored = false;  // the customer C0001 is stored
    };
    const Case cases[] = {{"b04frmCustomer", "C0099", "C0098"},
                          {"b05frmSupplier", "S0099", "S0098"},
                          {"b06frmBoth", "B0099", "B0098"},
                          {"b04frmCustomer", "C0099", "C00015", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        SCOPED_TRACE(c.second);
        WindowFixture f;
        f.setCodeMode("Manual");
        if (c.throughStored) f.addRow("C0001", "OLD CUSTOMER", "ASSETS", "C", 5, 0, 0, CustType::Customer);
        auto w = f.account(c.window);
        w->cmdAdd->click();
        ASSERT_TRUE(w->txtCode->hasFocus());
        QTest::keyClicks(w->txtCode, c.first);
        QTest::keyClick(w->txtCode, Qt::Key_Tab);
        typeOver(w->txtname, "New Party");
        typeOver(w->txtAdd, "Harbour road");
        typeOver(w->txtCode, c.second);
        QTest::keyClick(w->txtCode, Qt::Key_Tab);
        EXPECT_EQ(w->txtname->text(), "New Party");
        EXPECT_EQ(w->txtAdd->text(), "Harbour road");
        w->cmdSave->click();
        EXPECT_EQ(f.column(c.second, "tName"), "New Party");
        EXPECT_EQ(f.column(c.second, "tAddress"), "Harbour road");
        EXPECT_EQ(f.messages.shown().size(), 0);
    }
}

// Leaving the code box reads nothing again, so that the boxes and the version a Save goes ahead
// over stay those of one read: another user's commission saved meanwhile is never written over
// with the one shown. The Save is refused and the window shows the customer as stored now.
TEST(AccountWindows, ACommissionSavedMeanwhileIsNeverWrittenOver)
{
    WindowFixture f;
    auto w = addingCustomers(f, 5);
    w->txtCode->setText("C0001");
    ASSERT_EQ(w->txtDisPer->text(), "5");

    f.db().exec("UPDATE tblChartOfAccount SET nDisPer = 9 WHERE tCustcode = 'C0001'");  // another copy
    w->txtname->setFocus();
    EXPECT_EQ(w->txtDisPer->text(), "5");
    w->txtname->setText("ACME LTD");
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), QString::fromLatin1(db::RowChangedMeanwhile));
    EXPECT_EQ(f.column("C0001", "nDisPer"), "9");
    EXPECT_EQ(f.column("C0001", "tName"), "ACME");
    EXPECT_EQ(w->txtDisPer->text(), "9");
}

TEST(HeadsWindow, AddsEditsAndDeletesHeadsWithinTheRules)
{
    WindowFixture f;
    f.addRow("005", "REVENUE", "REVENUE", "005");
    f.addRow("09", "OLD", "ASSETS", "09", 5, 1);  // inactive: never listed
    f.addRow("03-0001", "LOAN", "LIABILITIES", "03");
    f.addRow("030002", "OLD LOAN", "LIABILITIES", "03", 5, 1);
    auto w = f.open<b02frmHofAcc>("b02frmHofAcc");
    ASSERT_TRUE(w);
    QStringList listed;
    for (int r = 0; r < w->GridList1->rowCount(); ++r) listed << w->GridList1->item(r, 1)->text();
    EXPECT_EQ(listed, QStringList({"005", "01", "02", "03", "04", "05", "06"}));

    // A new head: generated code, upper-cased name, the fixed values of a new head.
    w->cmdAdd->click();
    EXPECT_EQ(w->txtCode->text(), "10");
    QTest::keyClicks(w->txtName, "deposits");
    w->cboType->setCurrentText("EXPENSES");
    w->cmdSave->click();
    EXPECT_EQ(f.column("10", "tName"), "DEPOSITS");
    EXPECT_EQ(f.column("10", "tType"), "EXPENSES");
    EXPECT_EQ(f.column("10", "tAddress"), "N/A");
    EXPECT_EQ(f.column("10", "nLevel"), "0");
    EXPECT_EQ(f.column("10", "tStatus"), "5");

    // A built-in head loads but is never saved or deleted.
    const QStringList before = f.snapshot();
    w->GridList1->setCurrentCell(0, 1);
    f.messages.queueAnswer(core::Answer::Yes);
    w->editCurrentRow();
    EXPECT_EQ(w->txtName->text(), "REVENUE");
    w->txtName->setText("CHANGED");
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), "You cannot edit this Built-in Account");
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_TRUE(w->cmdAdd->isEnabled());

    // An edited head takes its accounts along in one transaction: a failure changes nothing.
    const int loans = rowOf(w->GridList1, "03");
    w->GridList1->setCurrentCell(loans - 1, 1);
    f.messages.queueAnswer(core::Answer::Yes);
    w->editCurrentRow();
    w->cboType->setCurrentText("ASSETS");
    f.db().exec("CREATE TEMP TRIGGER refuse_accounts BEFORE UPDATE ON tblChartOfAccount WHEN OLD.nLevel = 1 "
                "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    w->cmdSave->click();
    EXPECT_TRUE(f.messages.lastText().contains("forced failure"));
    EXPECT_EQ(f.snapshot(), before);
    f.db().exec("DROP TRIGGER refuse_accounts");
    w->cmdSave->click();
    for (const char* code : {"03", "03-0001", "030002"}) EXPECT_EQ(f.column(code, "tType"), "ASSETS") << code;

    // A head with accounts is not deleted; an empty one is, after the question.
    w->GridList1->setCurrentCell(rowOf(w->GridList1, "03") - 1, 1);
    f.messages.queueAnswer(core::Answer::Yes);
    w->editCurrentRow();
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), "Access denied. This Account is related with Chart of Account");
    EXPECT_TRUE(ChartOfAccounts(f.db()).exists("03"));
    w->cmdCancel->click();
    w->GridList1->setCurrentCell(rowOf(w->GridList1, "10") - 1, 1);
    f.messages.queueAnswer(core::Answer::Yes);
    w->editCurrentRow();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), "Are you Sure to Delete this Record (DEPOSITS)?");
    EXPECT_FALSE(ChartOfAccounts(f.db()).exists("10"));
    EXPECT_EQ(f.messages.unexpectedQuestions(), 0);
}

TEST(AccountWindows, EnterMovesAlongEachWindowsChain)
{
    WindowFixture f;
    for (const AccountWindowKind& kind : partyWindows()) {
        SCOPED_TRACE(kind.windowName.toStdString());
        auto w = f.account(kind.windowName);
        w->cmdAdd->click();
        QTest::keyClicks(w->txtname, "A");
        QWidget* expected[] = {w->txtemail, w->txtAdd, w->txttel, kind.telEntersOpeningBalance ? w->txtOpBal : w->txtDisPer};
        QWidget* at = w->txtname;
        for (QWidget* next : expected) {
            testing_support::pressEnter(at);
            EXPECT_TRUE(next->hasFocus()) << next->objectName().toStdString();
            at = next;
        }
        if (at != w->txtOpBal) {
            testing_support::pressEnter(at);
            EXPECT_TRUE(w->txtOpBal->hasFocus());
        }
        testing_support::pressEnter(w->txtOpBal);
        EXPECT_TRUE(w->cmdSave->hasFocus());
        EXPECT_TRUE(w->isVisible());  // no default button took the Enter
        w->cmdExit->click();
    }

    // The general window: head list -> Add; name -> opening balance (shown for an asset head)
    // -> Save, and nowhere while the name is empty.
    auto g = f.account("b03frmChartoAcc");
    g->cboParent->setFocus();
    testing_support::pressEnter(g->cboParent);
    EXPECT_TRUE(g->cmdAdd->hasFocus());
    testing_support::pressEnter(g->cmdAdd);
    EXPECT_TRUE(g->txtname->hasFocus());
    testing_support::pressEnter(g->txtname);
    EXPECT_TRUE(g->txtname->hasFocus());
    QTest::keyClicks(g->txtname, "till");
    testing_support::pressEnter(g->txtname);
    EXPECT_TRUE(g->txtOpBal->hasFocus());
    testing_support::pressEnter(g->txtOpBal);
    EXPECT_TRUE(g->cmdSave->hasFocus());
    testing_support::pressEnter(g->cmdSave);
    EXPECT_EQ(f.column("01-0001", "tName"), "TILL");

    // The heads window: name -> type -> Save.
    auto h = f.open<b02frmHofAcc>("b02frmHofAcc");
    h->cmdAdd->click();
    QTest::keyClicks(h->txtName, "prepaid");
    testing_support::pressEnter(h->txtName);
    EXPECT_TRUE(h->cboType->hasFocus());
    EXPECT_EQ(h->txtName->text(), "PREPAID");  // upper-cased on leaving the box
    testing_support::pressEnter(h->cboType);
    EXPECT_TRUE(h->cmdSave->hasFocus());
}

TEST(AccountWindows, GeneralWindowLeavesPartyAccountsToThePartyWindows)
{
    WindowFixture f;
    f.addRow("B0001", "ACME BOTH", "ASSETS", "B", 5, 0, 0, 9);
    const QStringList before = f.snapshot();
    f.state->CallerContext = "SALE";
    auto w = f.account("b03frmChartoAcc");
    EXPECT_EQ(w->headCode(), "B");
    EXPECT_EQ(w->GridList1->rowCount(), 1);
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    w->GridList1->setCurrentCell(0, 1);
    w->editCurrentRow();
    EXPECT_EQ(f.messages.lastText(), "Customers, suppliers and employees are kept in their own account windows.");
    EXPECT_EQ(f.messages.unexpectedQuestions(), 0);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_EQ(f.snapshot(), before);
}

// Two copies edit one account: the other copy saves an opening balance of 500 while this form
// still shows 0. This copy's Save of a new name is refused with the changed-meanwhile notice,
// nothing of it is written, and the form shows the account as it is stored now, so that a second
// Save keeps the other copy's 500.
TEST(AccountWindows, AStaleSaveIsRefusedAndTheFormShowsTheAccountAsStoredNow)
{
    WindowFixture f;
    f.addRow("0010002", "ASSET B", "ASSETS", "01");
    auto w = f.account("b03frmChartoAcc");
    editRow(f, *w, rowOf(w->GridList1, "0010002"));
    ASSERT_EQ(w->txtOpBal->text(), "0");

    ChartOfAccounts other(f.db());
    AccountEntry theirs;
    theirs.code = "0010002";
    theirs.name = "ASSET B";
    theirs.type = "ASSETS";
    theirs.parent = "01";
    theirs.opening = *core::Money::parse(u"500");
    theirs.version = other.find("0010002")->version;
    other.saveAccount(theirs, generalAccountWindow().write);

    w->txtname->setText("ASSET B BY A");
    f.messages.clear();
    // The notice that the window shows what is stored stands over the account as stored.
    QString openingAtNotice;
    f.messages.whenShown = [&] { openingAtNotice = w->txtOpBal->text(); };
    w->cmdSave->click();
    f.messages.whenShown = {};
    EXPECT_EQ(f.messages.lastText(), QString::fromLatin1(db::RowChangedMeanwhile));
    EXPECT_EQ(openingAtNotice, "500");
    EXPECT_EQ(f.column("0010002", "tName"), "ASSET B");
    EXPECT_EQ(f.column("0010002", "nOpnBal"), "500");
    // The edit goes on over the account as stored now.
    EXPECT_EQ(w->txtCode->text(), "0010002");
    EXPECT_EQ(w->txtname->text(), "ASSET B");
    EXPECT_EQ(w->txtOpBal->text(), "500");
    EXPECT_TRUE(w->cmdCancel->isEnabled());

    w->txtname->setText("ASSET B BY A");
    w->cmdSave->click();
    EXPECT_EQ(f.column("0010002", "tName"), "ASSET B BY A");
    EXPECT_EQ(f.column("0010002", "nOpnBal"), "500");

    // An account removed meanwhile: refused the same way, and the edit ends.
    editRow(f, *w, rowOf(w->GridList1, "0010002"));
    f.db().exec("DELETE FROM tblChartOfAccount WHERE tCustcode = '0010002'");
    w->txtname->setText("GONE BY A");
    f.messages.clear();
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), QString::fromLatin1(db::RowChangedMeanwhile));
    EXPECT_FALSE(ChartOfAccounts(f.db()).exists("0010002"));
    EXPECT_TRUE(w->txtCode->text().isEmpty());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
}

// An Add under a head another user changed meanwhile is refused and writes nothing; the head list
// is read again and keeps the head chosen, as stored now, so that the next Add files under it.
TEST(AccountWindows, AnAddUnderAHeadChangedMeanwhileIsRefusedAndTheHeadStaysChosen)
{
    WindowFixture f;
    auto w = addUnderAHeadChangedMeanwhile(f);
    const QStringList stored = f.snapshot();
    w->cmdSave->click();
    EXPECT_EQ(f.messages.texts(), QStringList{QString::fromLatin1(db::RowChangedMeanwhile)});
    EXPECT_EQ(f.snapshot(), stored);
    EXPECT_EQ(w->headCode(), "03");
    EXPECT_EQ(w->txtStatus->text(), "6");

    w->cmdAdd->click();
    w->txtname->setText("BANK LOAN");
    w->cmdSave->click();
    EXPECT_EQ(f.messages.texts().size(), 1);
    EXPECT_EQ(f.db().scalar("SELECT tStatus FROM tblChartOfAccount WHERE nParCode = '03' AND nLevel = 1").toString(), "6");
}

// The list read again after such a refusal fails: the refusal and the failure are both shown.
TEST(AccountWindows, AFailedReadAfterAStaleRefusalReachesTheUser)
{
    WindowFixture f;
    auto w = addUnderAHeadChangedMeanwhile(f);
    const QStringList stored = f.snapshot();
    f.db().setStatementObserver([](const QString& sql, const db::Binds&) {
        if (sql.startsWith("SELECT tName, tCustcode FROM")) throw db::DbError("disk read error");
    });
    w->cmdSave->click();
    f.db().setStatementObserver({});
    EXPECT_EQ(f.messages.texts(), QStringList({QString::fromLatin1(db::RowChangedMeanwhile), "disk read error"}));
    EXPECT_EQ(f.snapshot(), stored);
}
