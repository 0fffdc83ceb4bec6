// The posting lock: the documents of a day per kind, lock and unlock of memo headers and
// vouchers, and what a lock does to the entry windows and the cheque clearing.
#include "WindowDriver.h"
#include "WindowFixture.h"

#include "accounts/AccountBalances.h"
#include "core/AppState.h"
#include "db/Tables.h"
#include "trade/MemoStore.h"
#include "trade/SaleMemoWindow.h"
#include "vouchers/ChequeClearingWindow.h"
#include "vouchers/DocumentList.h"
#include "vouchers/PostingLockWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

using namespace vouchers;
using namespace vouchers_test;
namespace t = db::tables;

namespace {

const QDate Day(2026, 12, 5);

// On 5 December 2026: two sale memos (one of two lines), a purchase memo of three lines, a cash
// receipt and a withheld cheque; a sale memo of the next day.
struct LockFixture : WindowFixture {
    LockFixture()
    {
        memo(t::SaleMst, t::Sale, "S261205001", "C-001", 1234.5, 2);
        memo(t::SaleMst, t::Sale, "S261205002", "C-001", 99, 1, "BEN");
        memo(t::SaleMst, t::Sale, "S261206001", "C-001", 5, 1);
        memo(t::PurchaseMst, t::Purchase, "P261205001", "S-001", 36, 3);
        journal("R261205001", "C-001", "01-001", "300");
        journal("R261205002", "C-001", "02-001", "700", "BEN", 0, 1, "BR");
    }
    void memo(const char* header, const char* lines, const QString& no, const QString& party, double total, int lineCount,
              const QString& user = "ANNA")
    {
        db().insert(header, {{"dDate", no.mid(1, 6)},
                             {"tMemo", no},
                             {"tCustcode", party},
                             {"nAtp", total},
                             {"nBillTotal", total},
                             {"nPaidAmount", 1.0},
                             {"tuser", user}});
        for (int i = 0; i < lineCount; ++i)
            db().insert(lines, {{"dDate", no.mid(1, 6)},
                                {"tMemo", no},
                                {"tItemCode", QString::number(i)},
                                {"tQuantity", 1},
                                {"nAmount", total},
                                {"tuser", user}});
    }
    std::unique_ptr<D09Post> openLock(int entry)
    {
        std::unique_ptr<D09Post> w(dynamic_cast<D09Post*>(env->windows().create("D09Post", *env, nullptr)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->beep = [this] { ++beeps; };
        w->show();
        QApplication::setActiveWindow(w.get());
        w->fromDate->setDate(Day);
        w->cboTable->setCurrentIndex(entry);
        return w;
    }
    int beeps = 0;
};

void lockOrUnlock(LockFixture& f, QPushButton* button, QListWidget* list, const QString& number)
{
    selectListed(list, {number});
    f.messages.queueAnswer(core::Answer::Yes);
    button->click();
}

}  // namespace

// For each kind: the day's documents, one item per memo; Lock and Unlock write only the flag of
// the header (or the voucher) and move the document between the lists; balances stay.
TEST(PostingLock, LocksAndUnlocksEachKind)
{
    struct Case {
        int entry;
        const char* header;
        const char* lines;  // untouched line table, or null
        QStringList unlocked;
        const char* firstText;
    } cases[] = {
        {0, t::PurchaseMst, t::Purchase, {"P261205001"}, "P261205001  36.00  Supplier"},
        {1, t::SaleMst, t::Sale, {"S261205001", "S261205002"}, "S261205001  1,234.50  Customer"},
        {2, t::Journal, nullptr, {"R261205001", "R261205002"}, "R261205001  300.00  Customer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LockFixture f;
        auto w = f.openLock(c.entry);
        EXPECT_EQ(listed(w->lstVoucher), c.unlocked);
        EXPECT_EQ(w->lstVoucher->item(0)->text(), c.firstText);
        EXPECT_TRUE(listed(w->lstVoucher2).isEmpty());
        EXPECT_FALSE(w->cmdHon2->isEnabled());
        EXPECT_TRUE(w->cmdHon->isEnabled());

        const QStringList headers = f.rows(c.header, "PostFlag");
        const QStringList lines = c.lines ? f.rows(c.lines) : QStringList();
        const QStringList journal = f.rows(t::Journal, c.entry == 2 ? "PostFlag" : QString());
        accounts::AccountBalances balances(f.db());
        const core::Money customer = balances.partyBalance("C-001");
        const core::Money bank = balances.cashBankBalance("02-001");

        const QString first = c.unlocked.first();
        lockOrUnlock(f, w->cmdHon, w->lstVoucher, first);
        EXPECT_EQ(f.messages.texts().first(), "Are you sure you want to Lock this/These DATA?");
        EXPECT_EQ(listed(w->lstVoucher2), QStringList({first}));
        EXPECT_FALSE(listed(w->lstVoucher).contains(first));
        EXPECT_EQ(f.db()
                      .scalar(QStringLiteral("SELECT PostFlag FROM %1 WHERE %2 = :n")
                                  .arg(QLatin1String(c.header), c.entry == 2 ? "VoucherNo" : "tMemo"),
                              {{":n", first}})
                      .toInt(),
                  1);
        EXPECT_EQ(f.beeps, 1);
        EXPECT_EQ(f.rows(c.header, "PostFlag"), headers);
        if (c.lines) {
            EXPECT_EQ(f.rows(c.lines), lines);
        }
        EXPECT_EQ(f.rows(t::Journal, c.entry == 2 ? "PostFlag" : QString()), journal);
        EXPECT_EQ(balances.partyBalance("C-001"), customer);
        EXPECT_EQ(balances.cashBankBalance("02-001"), bank);

        lockOrUnlock(f, w->cmdHon2, w->lstVoucher2, first);
        EXPECT_EQ(f.messages.lastText(), "Are you sure you want to Unlock this/These DATA?");
        EXPECT_EQ(listed(w->lstVoucher), c.unlocked);
        EXPECT_TRUE(listed(w->lstVoucher2).isEmpty());
        EXPECT_EQ(f.rows(c.header, "PostFlag"), headers);
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT SUM(PostFlag) FROM %1").arg(QLatin1String(c.header))).toInt(), 0);
    }
}

TEST(PostingLock, ChoicesDaysAndEmptySelection)
{
    LockFixture f;
    auto w = f.openLock(1);
    EXPECT_EQ(w->windowTitle(), "Admin Post");
    EXPECT_EQ(w->ShowADateDataFieldStucture(), "261205");
    EXPECT_FALSE(w->cmdPRint->isVisible());

    // "Select All" of the unlocked list is applied again after a refill; the locked list's is not.
    w->optSel->click();
    EXPECT_EQ(w->lstVoucher->selectedItems().size(), 2);
    f.db().exec("UPDATE \"8Salemst\" SET PostFlag = 1 WHERE tMemo = 'S261205002'");
    w->optSel2->setChecked(true);
    w->fromDate->setDate(Day.addDays(1));
    w->fromDate->setDate(Day);
    EXPECT_EQ(w->lstVoucher->selectedItems().size(), 1);
    EXPECT_TRUE(w->lstVoucher2->selectedItems().isEmpty());

    // Lock with every item chosen: the choice returns to "Deselect All".
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdHon->click();
    EXPECT_TRUE(w->optDe->isChecked());
    EXPECT_EQ(listed(w->lstVoucher2), QStringList({"S261205001", "S261205002"}));
    EXPECT_FALSE(w->cmdHon->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());

    // Nothing chosen in the source list (the other list's choice does not count).
    w->optSel->click();
    w->lstVoucher2->item(0)->setSelected(false);
    f.messages.clear();
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdHon2->click();
    EXPECT_EQ(f.messages.lastText(), "No voucher has been selected for posting.");
    EXPECT_EQ(f.db().scalar("SELECT SUM(PostFlag) FROM \"8Salemst\"").toInt(), 2);

    // Enter in the kind box moves to the picker; another kind refills both lists for the day.
    w->cboTable->setFocus();
    testing_support::pressEnter(w->cboTable);
    EXPECT_EQ(QApplication::focusWidget(), w->fromDate);
    w->cboTable->setCurrentIndex(0);
    EXPECT_EQ(listed(w->lstVoucher), QStringList({"P261205001"}));
    EXPECT_TRUE(listed(w->lstVoucher2).isEmpty());
}

// A document locked by another user after the lists were read is not locked twice: nothing is
// written and the lists are read again.
TEST(PostingLock, StaleSelectionWritesNothing)
{
    LockFixture f;
    auto w = f.openLock(2);
    w->optSel->click();
    f.db().exec("UPDATE JournalMisc SET PostFlag = 1 WHERE VoucherNo = 'R261205002'");
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdHon->click();
    EXPECT_EQ(f.messages.lastText(), msg::StaleSelection);
    EXPECT_EQ(f.journalColumn("R261205001", "PostFlag"), "0");
    EXPECT_EQ(listed(w->lstVoucher2), QStringList({"R261205002"}));
}

// The posting lock acts only on documents as listed: one another program copy changed after the
// lists were read (a receipt's amount edited under its number, a memo's total or one of its lines
// edited, a line added, a document deleted or its number given to another) is neither locked nor
// unlocked. The notice says so, nothing is written, and both lists are read again.
TEST(PostingLock, ADocumentChangedSinceTheListsWereReadIsLeftAlone)
{
    const struct {
        int entry;
        const char* what;
        QStringList sql;  // on the document :n
    } changes[] = {
        {2, "the receipt's amount edited, its number kept", {"UPDATE JournalMisc SET Amount = 460 WHERE VoucherNo = :n"}},
        {2, "the receipt's description edited", {"UPDATE JournalMisc SET TrnDesc = 'edit by copy2' WHERE VoucherNo = :n"}},
        {2,
         "the receipt deleted and its number given to another",
         {"DELETE FROM JournalMisc WHERE VoucherNo = :n",
          "INSERT INTO JournalMisc (VoucherNo, TrnDate, TrnAccount, CtrlAccount, Amount, PostFlag, cRefNo) "
          "SELECT :n, '261205', 'C-001', '01-001', 300, PostFlag, 'R' FROM JournalMisc WHERE VoucherNo = 'R261205002'"}},
        {1, "the memo's total edited", {"UPDATE \"8Salemst\" SET nAtp = 1300 WHERE tMemo = :n"}},
        {1, "a line's item edited", {"UPDATE \"7tblSale\" SET tItemCode = '7' WHERE tMemo = :n AND tItemCode = '1'"}},
        {1,
         "a line added",
         {"INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, nAmount, tuser) VALUES ('261205', :n, '9', 1, 0, 'ANNA')"}},
        {1, "the memo deleted", {"DELETE FROM \"7tblSale\" WHERE tMemo = :n", "DELETE FROM \"8Salemst\" WHERE tMemo = :n"}},
        {0, "a purchase line's figure edited", {"UPDATE \"4tblPurchase\" SET nAmount = 12 WHERE tMemo = :n AND tItemCode = '2'"}},
    };
    const char* const firstOfKind[] = {"P261205001", "S261205001", "R261205001"};
    for (const auto& c : changes) {
        for (const bool locking : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (locking ? ", Lock" : ", Unlock"));
            LockFixture f;
            const DocumentTable documents = documentTable(static_cast<PostingEntry>(c.entry));
            if (!locking)
                f.db().exec(QStringLiteral("UPDATE %1 SET PostFlag = 1").arg(QLatin1String(documents.table)));
            auto w = f.openLock(c.entry);
            QListWidget* list = locking ? w->lstVoucher : w->lstVoucher2;
            ASSERT_GT(list->count(), 0);
            DocumentList::selectAll(list, true);
            auto other = db::Connection::open(f.companyPath, f.state->settings().CompanyDbPassword);
            for (const QString& statement : c.sql) other->exec(statement, {{":n", QString::fromLatin1(firstOfKind[c.entry])}});
            const QStringList headers = f.rows(documents.table);
            const QStringList lines = documents.lines ? f.rows(documents.lines) : QStringList();
            f.messages.clear();
            f.messages.queueAnswer(core::Answer::Yes);
            // What both lists show while the notice is up.
            const auto texts = [](const QListWidget* l) {
                QStringList out;
                for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
                return out;
            };
            QStringList atNotice[2];
            f.messages.whenShown = [&] { atNotice[0] = texts(w->lstVoucher), atNotice[1] = texts(w->lstVoucher2); };
            (locking ? w->cmdHon : w->cmdHon2)->click();
            f.messages.whenShown = {};
            EXPECT_EQ(f.messages.lastText(), msg::StaleSelection);
            EXPECT_EQ(f.messages.shown().last().style, core::Style::Notice);
            EXPECT_EQ(f.rows(documents.table), headers);
            if (documents.lines) {
                EXPECT_EQ(f.rows(documents.lines), lines);
            }
            EXPECT_EQ(f.beeps, 0);
            const PostingLists now(f.db());
            for (const bool locked : {false, true}) {
                QStringList stored;
                for (const ListedDocument& d : now.documents(static_cast<PostingEntry>(c.entry), Day, locked)) stored << d.text;
                // Read again, before the notice says so.
                EXPECT_EQ(texts(locked ? w->lstVoucher2 : w->lstVoucher), stored);
                EXPECT_EQ(atNotice[locked], stored);
            }
            EXPECT_TRUE(w->cmdExit->isEnabled());
        }
    }
}

// A locked voucher leaves its voucher window and the cheque clearing; a withheld cheque stays
// withheld; a voucher opened for editing and locked meanwhile is refused at Save, saying so; a locked sale
// memo leaves the sale window's memo list. Unlocking brings them back.
TEST(PostingLock, LockedDocumentsLeaveTheEntryWindows)
{
    LockFixture f;
    auto receipts = f.open("D01frmRecVouR");
    receipts->dtpTrnDate->setDate(Day);
    ASSERT_EQ(receipts->MSFlexGrid1->findItems("R261205001", Qt::MatchExactly).size(), 1);
    ASSERT_TRUE(edit(f, *receipts, "R261205001"));

    auto lock = f.openLock(2);
    lock->optSel->click();
    f.messages.queueAnswer(core::Answer::Yes);
    lock->cmdHon->click();
    EXPECT_EQ(f.journalColumn("R261205002", "nBankPost"), "1");

    receipts->totAmount->setText("301");
    f.messages.clear();
    receipts->guarded([&] { receipts->save(); });
    EXPECT_EQ(f.messages.lastText(), msg::VoucherLocked);
    EXPECT_EQ(f.journalColumn("R261205001", "Amount"), "300");
    receipts->cancel();
    EXPECT_TRUE(receipts->MSFlexGrid1->findItems("R261205001", Qt::MatchExactly).isEmpty());
    receipts->dtpTrnDate->setDate(Day.addDays(1));
    receipts->dtpTrnDate->setDate(Day);
    EXPECT_EQ(receipts->cboPrint->findText("R261205001"), -1);

    auto clearing =
        std::unique_ptr<D08frmPreChe>(dynamic_cast<D08frmPreChe*>(f.env->windows().create("D08frmPreChe", *f.env, nullptr)));
    clearing->fromDate->setDate(Day);
    EXPECT_EQ(clearing->lstVoucher->count(), 0);
    BankReconciliation::fill(f.db(), "ANNA", Day);
    EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM tblCashBankFlow").toInt(), 0);

    // Unlocked: back in the voucher window and the cheque clearing, still withheld.
    lock->optSel2->click();
    f.messages.queueAnswer(core::Answer::Yes);
    lock->cmdHon2->click();
    receipts->dtpTrnDate->setDate(Day.addDays(1));
    receipts->dtpTrnDate->setDate(Day);
    EXPECT_EQ(receipts->MSFlexGrid1->findItems("R261205001", Qt::MatchExactly).size(), 1);
    EXPECT_NE(receipts->cboPrint->findText("R261205001"), -1);
    clearing->fromDate->setDate(Day.addMonths(1));
    clearing->fromDate->setDate(Day);
    EXPECT_EQ(listed(clearing->lstVoucher), QStringList({"R261205002"}));

    // The sale window lists the user's open memos of the day.
    auto sale = std::make_unique<trade::c09frmSale>(*f.env);
    sale->setAttribute(Qt::WA_DeleteOnClose, false);
    sale->DTPicker1->setDate(Day);
    ASSERT_NE(sale->cboMemo->findData("S261205001"), -1);
    auto lockSale = f.openLock(1);
    auto memoListed = [&] {
        sale->DTPicker1->setDate(Day.addDays(1));
        sale->DTPicker1->setDate(Day);
        return sale->cboMemo->findData("S261205001") != -1;
    };
    lockOrUnlock(f, lockSale->cmdHon, lockSale->lstVoucher, "S261205001");
    EXPECT_FALSE(memoListed());
    lockOrUnlock(f, lockSale->cmdHon2, lockSale->lstVoucher2, "S261205001");
    EXPECT_TRUE(memoListed());
}

// A memo opened for editing and locked meanwhile through the posting lock is refused at its Save;
// the stored memo stays as it was.
TEST(PostingLock, MemoLockedDuringAnEditIsRefusedAtSave)
{
    const std::tuple<const trade::MemoKind*, int, const char*> cases[] = {{&trade::MemoKind::sale(), 1, "S261205001"},
                                                                          {&trade::MemoKind::purchase(), 0, "P261205001"}};
    for (const auto& [kind, entry, number] : cases) {
        SCOPED_TRACE(number);
        LockFixture f;
        trade::MemoStore store(f.db(), *kind, "ANNA");
        const trade::MemoHeader header = store.loadForEdit(number);
        auto w = f.openLock(entry);
        lockOrUnlock(f, w->cmdHon, w->lstVoucher, number);
        const QStringList headers = f.rows(kind->header);
        const QStringList lines = f.rows(kind->lines);
        try {
            store.saveEdited(number, header);
            ADD_FAILURE() << "saved a locked memo";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), trade::MemoStore::lockedMeanwhile());
        }
        EXPECT_EQ(f.rows(kind->header), headers);
        EXPECT_EQ(f.rows(kind->lines), lines);
    }
}
