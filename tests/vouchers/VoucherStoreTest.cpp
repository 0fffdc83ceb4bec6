#include "OtherUser.h"
#include "VoucherFixture.h"
#include "core/AppState.h"
#include "core/Error.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "db/Tables.h"
#include "vouchers/PostingRules.h"

#include <functional>

#include <gtest/gtest.h>

using namespace vouchers;
using vouchers_test::cashEntry;
using vouchers_test::VoucherFixture;

namespace {

VoucherEntry withProject(VoucherEntry e, const QString& project)
{
    e.projectCode = project;
    return e;
}

// An entry whose cheque number, carrier or description ends in the first half of an emoji, as a
// box that cut a character in two would have given it.
VoucherEntry withHalfACharacter(VoucherEntry e, QString VoucherEntry::*text)
{
    e.*text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX") + QString::fromUtf16(u"\U0001F600").left(1);
    return e;
}

// The first account of each of a kind's lists, the credited one other than the debited.
std::pair<QString, QString> firstAccounts(VoucherFixture& f, const VoucherKind& kind)
{
    auto firstCode = [&](const VoucherSide& side, const QString& other) {
        db::Query q = f.db().query(VoucherStore::accountListSql(side));
        while (q.next())
            if (q.value(1).toString() != other) return q.value(1).toString();
        return QString();
    };
    const QString debit = firstCode(kind.debit, {});
    return {debit, firstCode(kind.credit, debit)};
}

}  // namespace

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
    VoucherEntry expense = cashEntry("05-001", "01-001", "0");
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
        {"cash expense: X number, E code, a typed 0, blank carrier", "D06frmExp", expense, "X240105001",
         "O'Hara's \"rent\"; DROP TABLE x", "E", "0", "   ", "-", 0},
        {"cheque expense", "D06frmExp", chequeExpense, "X240105002", "01-Dec-24", "BE", "7", "-", "-", 1},
        {"adjustment with one account on both sides", "D07frmAdjustment", cashEntry("C-001", "C-001", "300"), "J240105001", "-",
         "J", "300", "-", "-", 0},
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

    EXPECT_EQ(f.store().store(r, cashEntry("01-001", "C-001", "11"), f.store().load("R240105001")), "R240105003");
    EXPECT_EQ(f.journalColumn("R240105001", "Amount"), "");
    EXPECT_EQ(f.store().store(r, cashEntry("01-001", "C-001", "33"), f.store().load("R240105003")), "R240105003");
    EXPECT_EQ(f.journalCount(), 2);

    // Another user's voucher: the privileged user replaces it and the new row is his.
    f.journal("R240105004", "C-001", "01-001", "40", "BOB");
    EXPECT_THROW(f.store().store(r, cashEntry("01-001", "C-001", "41"), f.store().load("R240105004")), core::Error);
    EXPECT_EQ(f.store("QWTELS", true).store(r, cashEntry("01-001", "C-001", "41"), f.store().load("R240105004")), "R240105004");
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
    f.db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse13 BEFORE INSERT ON JournalMisc WHEN NEW.Amount = 13 "
                               "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));

    struct Case {
        const char* what;
        QString kind;
        VoucherEntry e;
        QString replacing;
        QString message;
    };
    const QList<Case> cases{
        {"the locked voucher", "D01frmRecVouR", cashEntry("01-001", "C-001", "21"), "R240105002", msg::VoucherLocked},
        {"a vanished voucher", "D01frmRecVouR", cashEntry("01-001", "C-001", "21"), "R240105077", msg::VoucherRemoved},
        {"a failure after the delete", "D01frmRecVouR", cashEntry("01-001", "C-001", "13"), "R240105001", "disk refused"},
        {"the day's numbers used up", "D06frmExp", cashEntry("05-001", "01-001", "1"), "", "X240105999"},
        {"an empty account list", "D06frmExp", cashEntry("", "01-001", "1"), "", "\"Paid To\""},
        {"an amount past the limit", "D01frmRecVouR", cashEntry("01-001", "C-001", "100000000000"), "",
         "The amount is too large."},
        {"a debited account that does not exist", "D01frmRecVouR", cashEntry("01-404", "C-001", "1"), "", "01-404"},
        {"a credited account that does not exist", "D01frmRecVouR", cashEntry("01-001", "x' OR '1'='1", "1"), "", "x' OR '1'='1"},
        {"a project that does not exist", "D01frmRecVouR", withProject(cashEntry("01-001", "C-001", "1"), "99999"), "", "99999"},
        {"a cheque number with half of a character", "D01frmRecVouR",
         withHalfACharacter(cashEntry("01-001", "C-001", "1"), &VoucherEntry::chequeNo), "",
         core::brokenTextRefusal(QStringLiteral("Chq./Receipt No."))},
        {"a carrier with half of a character", "D01frmRecVouR",
         withHalfACharacter(cashEntry("01-001", "C-001", "1"), &VoucherEntry::payee), "",
         core::brokenTextRefusal(QStringLiteral("Carrier"))},
        {"a carrier that shows as another name", "D01frmRecVouR",
         [] {
             VoucherEntry e = cashEntry("01-001", "C-001", "1");
             e.payee = QStringLiteral("An") + QChar(0x2066) + QStringLiteral("na");
             return e;
         }(),
         "", core::directionControlRefusal(QStringLiteral("Carrier"), 0x2066)},
        {"a description with half of a character", "D06frmExp",
         withHalfACharacter(cashEntry("05-001", "01-001", "1"), &VoucherEntry::description), "",
         core::brokenTextRefusal(QStringLiteral("Description"))},
    };
    for (const Case& c : cases) {
        try {
            std::optional<JournalRow> replacing;
            if (!c.replacing.isEmpty()) {
                replacing = f.store().load(c.replacing).value_or(JournalRow{});
                replacing->VoucherNo = c.replacing;
            }
            f.store().store(f.kind(c.kind), c.e, replacing);
            ADD_FAILURE() << c.what << " was stored";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.text().contains(c.message)) << c.what << ": " << e.text().toStdString();
        }
        EXPECT_EQ(f.journalCount(), 3) << c.what;
        EXPECT_EQ(f.journalColumn("R240105001", "Amount"), "10") << c.what;
    }
    VoucherEntry atLimit = cashEntry("02-001", "04-001", "99999999999.9999");
    atLimit.date = QDate(2024, 1, 6);
    EXPECT_EQ(f.store().store(r, atLimit), "R240106001");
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
    // Each listed row carries the version its load reads: an edit opened from the list goes ahead.
    for (const VoucherListRow& listed : f.store("QWTELS", true).dayList(r, "240105"))
        EXPECT_EQ(listed.version, f.store().load(listed.voucherNo)->version) << listed.voucherNo.toStdString();
}

// The amount is read as the amount box takes it, never as the number some text begins with; the
// voucher, its day total and the balances it changes stay within the amount limit. A refusal
// writes nothing.
TEST(VoucherStore, AmountsAreReadStrictlyAndStayWithinTheLimit)
{
    const QString tooLarge = core::Money::TooLargeMessage;
    struct Case {
        const char* what;
        QString amount;
        QString stored;  // empty: refused with `refusal`
        QString refusal;
        std::function<void(VoucherFixture&)> before = {};
    };
    const QList<Case> cases{
        {"text", "abc", {}, msg::InvalidInput},
        {"nothing", "", {}, msg::InvalidInput},
        {"not a number", "NaN", {}, msg::InvalidInput},
        {"infinity", "inf", {}, msg::InvalidInput},
        {"a lone point", ".", {}, msg::InvalidInput},
        {"a number followed by text", "12.5x", {}, msg::InvalidInput},
        {"a sign the box does not take", "-5", {}, msg::InvalidInput},
        {"thousands separators the box does not take", "1,000.50", {}, msg::InvalidInput},
        {"a plus sign", "+5", {}, msg::InvalidInput},
        {"a typed 0", "0", "0", {}},
        {"four decimals", "12.3456", "12.3456", {}},
        {"five decimals (never stored rounded)", "12.34567", {}, msg::InvalidInput},
        {"a figure below the fourth decimal", "0.00005", {}, msg::InvalidInput},
        {"a point at either end", " 5. ", "5", {}},
        {"the limit", "99999999999.9999", "99999999999.9999", {}},
        {"one unit past it", "100000000000.0000", {}, tooLarge},
        {"decimals that round past it", "99999999999.99995", {}, tooLarge},
        {"the day total pushed past it (a locked voucher of another user)",
         "99999999999.9999",
         {},
         tooLarge,
         [](VoucherFixture& f) { f.journal("R240105001", "04-001", "02-001", "1", "BOB", 1); }},
        {"the credited balance pushed past it",
         "99999999999.9999",
         {},
         tooLarge,
         [](VoucherFixture& f) { f.journal("D240105001", "C-001", "03-001", "0.0001"); }},
        {"the debited balance pushed past it",
         "99999999999.9999",
         {},
         tooLarge,
         [](VoucherFixture& f) { f.db().exec("UPDATE tblChartOfAccount SET nOpnBal = 1 WHERE tCustcode = '01-001'"); }},
    };
    for (const Case& c : cases) {
        VoucherFixture f;
        if (c.before) c.before(f);
        const int rows = f.journalCount();
        try {
            const QString no = f.store().store(f.kind("D01frmRecVouR"), cashEntry("01-001", "C-001", c.amount));
            EXPECT_EQ(f.journalColumn(no, "Amount"), c.stored) << c.what;
            EXPECT_FALSE(c.stored.isEmpty()) << c.what << " was stored";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), c.refusal) << c.what;
            EXPECT_EQ(f.journalCount(), rows) << c.what;
        }
    }
}

// Every kind refuses what would leave the limit; a stored voucher at the limit is edited and
// deleted like any other.
TEST(VoucherStore, EveryKindKeepsItsFiguresWithinTheLimit)
{
    for (const VoucherKind& kind : voucherKinds()) {
        SCOPED_TRACE(kind.className.toStdString());
        VoucherFixture f;
        const auto [debit, credit] = firstAccounts(f, kind);
        ASSERT_FALSE(credit.isEmpty());
        const QString first = f.store().store(kind, cashEntry(debit, credit, "99999999999.9999"));
        EXPECT_THROW(f.store().store(kind, cashEntry(debit, credit, "0.0001")), core::Error);
        EXPECT_EQ(f.journalCount(), 1);
        const QString edited = f.store().store(kind, cashEntry(debit, credit, "99999999999.9998"), f.store().load(first));
        EXPECT_EQ(f.journalColumn(edited, "Amount"), "99999999999.9998");
        f.store().remove(*f.store().load(edited));
        EXPECT_EQ(f.journalCount(), 0);
    }
}

// A voucher saved with no project chosen (the project list is empty, its code never set), in a
// company whose projects were all removed: the receipt, payment and expense kinds store the empty
// code, new and as an edit; the journal kinds, which open only when a project exists, refuse.
TEST(VoucherStore, EveryKindStoresWithoutAProject)
{
    VoucherFixture f;
    f.db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(db::tables::Project)));
    ASSERT_FALSE(f.db().exists(QStringLiteral("SELECT 1 FROM %1").arg(QLatin1String(db::tables::Project))));
    for (const VoucherKind& kind : voucherKinds()) {
        SCOPED_TRACE(kind.className.toStdString());
        const auto [debit, credit] = firstAccounts(f, kind);
        ASSERT_FALSE(credit.isEmpty());
        if (kind.behaviour.projectRequired) {
            const int before = f.journalCount();
            try {
                f.store().store(kind, withProject(cashEntry(debit, credit, "15"), QString()));
                ADD_FAILURE() << "stored without a project";
            } catch (const core::Error& e) {
                EXPECT_EQ(e.text(), msg::NoProject);
            }
            EXPECT_EQ(f.journalCount(), before);
            continue;
        }
        for (bool cheque : {false, true}) {
            VoucherEntry e = withProject(cashEntry(debit, credit, "15"), QString());
            e.cheque = cheque;
            e.issueDate = QDate(2024, 1, 5);
            QString no;
            ASSERT_NO_THROW(no = f.store().store(kind, e)) << "cheque " << cheque;
            EXPECT_TRUE(
                f.db().exists(QStringLiteral("SELECT 1 FROM JournalMisc WHERE VoucherNo = :n AND tProID = ''"), {{":n", no}}));
            e.amountText = QStringLiteral("16");
            ASSERT_NO_THROW(no = f.store().store(kind, e, f.store().load(no))) << "edit, cheque " << cheque;
            EXPECT_EQ(f.journalColumn(no, "Amount"), "16");
            EXPECT_EQ(f.store().load(no)->tProID, "");
        }
    }
    EXPECT_EQ(f.journalCount(), 6);  // three kinds, cash and cheque
    EXPECT_FALSE(f.db().exists(QStringLiteral("SELECT 1 FROM JournalMisc WHERE tProID IS NULL OR tProID <> ''")));
}

// An edit never counts a dishonoured cheque again: it keeps its state while it stays a cheque,
// and in the kinds without the Cheque box, where the user cannot say otherwise. The other states
// follow the edit as before: a cheque is stored withheld, a cash voucher cleared.
TEST(VoucherStore, AnEditKeepsADishonouredCheque)
{
    struct Case {
        const char* what;
        QString kind, number, refNo;
        int state;
        bool cheque;  // the Cheque box at Save (the edit load ticks it for these rows)
        int stored;
    };
    const QList<Case> cases{
        {"a dishonoured journal voucher", "D03frmTrans", "T240105001", "T", 2, false, 2},
        {"a dishonoured adjustment", "D07frmAdjustment", "J240105001", "J", 2, false, 2},
        {"a dishonoured cheque receipt", "D01frmRecVouR", "R240105001", "BR", 2, true, 2},
        {"a dishonoured cheque made a cash receipt", "D01frmRecVouR", "R240105001", "BR", 2, false, 0},
        {"a withheld journal voucher", "D04frmRecevable", "Y240105001", "Y", 1, true, 1},
        {"an honoured cheque expense", "D06frmExp", "X240105001", "BE", 0, true, 1},
        {"a cleared journal voucher", "D05frmPayable", "Z240105001", "Z", 0, false, 0},
    };
    for (const Case& c : cases) {
        VoucherFixture f;
        f.journal(c.number, "02-001", "01-001", "50", "ANNA", 0, c.state, c.refNo, "10-Jan-24");
        VoucherEntry e = cashEntry("01-001", "02-001", "60");
        e.cheque = c.cheque;
        e.issueDate = QDate(2024, 1, 10);
        const QString no = f.store().store(f.kind(c.kind), e, f.store().load(c.number));
        EXPECT_EQ(f.journalColumn(no, "nBankPost").toInt(), c.stored) << c.what;
        EXPECT_EQ(f.journalCount(), 1) << c.what;
    }
}

// A stored voucher is edited or deleted only as the very row that was read: any stored column
// changed meanwhile (an edit, a cheque clearing, a lock), a delete, and a delete whose number went
// to a new voucher refuse both, with nothing written, in every kind, the refusal saying what became
// of the voucher (locked, deleted, or changed); read and left alone, both go ahead.
TEST(VoucherStore, AnEditOrDeleteGoesAheadOnlyOverTheRowAsRead)
{
    using Change = std::function<void(VoucherFixture&, const VoucherKind&, const QString& number)>;
    const auto sql = [](const char* text) -> Change {
        return [text](VoucherFixture& f, const VoucherKind&, const QString& no) { f.db().exec(text, {{":v", no}}); };
    };
    const auto flag = [](FlagChange change) -> Change {
        return [change](VoucherFixture& f, const VoucherKind&, const QString& no) { setDocumentFlag(f.db(), change, {no}); };
    };
    const struct {
        const char* what;
        Change change;
        const char* refusal;
    } meanwhile[] = {
        {"nothing", {}, ""},
        {"the amount edited", sql("UPDATE JournalMisc SET Amount = 20 WHERE VoucherNo = :v"), msg::VoucherChanged},
        {"the description edited", sql("UPDATE JournalMisc SET TrnDesc = 'edit by copy1' WHERE VoucherNo = :v"),
         msg::VoucherChanged},
        {"honoured", flag(chequeMove(ChequeState::Withheld, ChequeState::Honoured)), msg::VoucherChanged},
        {"dishonoured", flag(chequeMove(ChequeState::Withheld, ChequeState::Dishonoured)), msg::VoucherChanged},
        {"locked", flag(postingLock(PostingEntry::Transactions, true)), msg::VoucherLocked},
        {"deleted", sql("DELETE FROM JournalMisc WHERE VoucherNo = :v"), msg::VoucherRemoved},
        {"deleted and its number given to a new voucher",
         [](VoucherFixture& f, const VoucherKind& kind, const QString& no) {
             f.db().exec("DELETE FROM JournalMisc WHERE VoucherNo = :v", {{":v", no}});
             const auto [debit, credit] = firstAccounts(f, kind);
             ASSERT_EQ(f.store().store(kind, cashEntry(debit, credit, "77")), no);
         },
         msg::VoucherChanged},
    };
    // One book: each case's voucher is the latest of its kind and day when it is read.
    VoucherFixture f;
    for (const VoucherKind& kind : voucherKinds()) {
        for (const auto& m : meanwhile) {
            for (const bool save : {true, false}) {
                SCOPED_TRACE(kind.className.toStdString() + ", " + m.what + (save ? ", Save" : ", Delete"));
                const auto [debit, credit] = firstAccounts(f, kind);
                VoucherEntry cheque = cashEntry(debit, credit, "10");
                cheque.cheque = true;
                cheque.issueDate = QDate(2024, 1, 10);
                const QString no = f.store().store(kind, cheque);
                const JournalRow loaded = *f.store().load(no);
                if (m.change) m.change(f, kind, no);
                const QStringList book = f.rows(db::tables::Journal);
                QString refusal;
                try {
                    if (save) f.store().store(kind, cashEntry(debit, credit, "30"), loaded);
                    else f.store().remove(loaded);
                } catch (const core::Error& e) {
                    refusal = e.text();
                }
                if (m.change) {
                    EXPECT_EQ(refusal, m.refusal);
                    EXPECT_EQ(f.rows(db::tables::Journal), book);
                } else {
                    EXPECT_EQ(refusal, "");
                    EXPECT_EQ(f.journalColumn(no, "Amount"), save ? "30" : "");
                }
            }
        }
    }
}

// Another copy's saved edit of two boxes that moves text across a separator pasted into them
// (carrier "ab\x1fc" and cheque number "d" made "ab" and "c\x1fd") is a change like any other: the
// stale Save or Delete is refused and the edit stays as that copy saved it.
// A voucher changed, locked or deleted by another user meanwhile is refused with a notice that
// says nothing was written.
TEST(VoucherStore, RefusalsOverAnotherUsersWorkSayNothingWasWritten)
{
    for (const char* text : {msg::VoucherChanged, msg::VoucherLocked, msg::VoucherRemoved})
        EXPECT_TRUE(QString::fromLatin1(text).endsWith(QLatin1String(" Nothing was written."))) << text;
}

TEST(VoucherStore, TextsThatTradeCharactersAcrossAPastedSeparatorAreAnEdit)
{
    const VoucherKind& receipt = *kindByClass(QStringLiteral("D01frmRecVouR"));
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "Delete");
        VoucherFixture f;
        VoucherEntry e = cashEntry(QStringLiteral("01-001"), QStringLiteral("C-001"), QStringLiteral("10"));
        e.payee = QStringLiteral("ab\x1f"
                                 "c");
        e.chequeNo = QStringLiteral("d");
        const QString no = f.store().store(receipt, e);
        const JournalRow loaded = *f.store().load(no);
        f.db().exec(QStringLiteral("UPDATE JournalMisc SET Payee = :p, ChequeNo = :c WHERE VoucherNo = :v"),
                    {{":p", QStringLiteral("ab")},
                     {":c", QStringLiteral("c\x1f"
                                           "d")},
                     {":v", no}});
        const QStringList book = f.rows(db::tables::Journal);
        try {
            if (save)
                f.store().store(receipt, cashEntry(QStringLiteral("01-001"), QStringLiteral("C-001"), QStringLiteral("30")),
                                loaded);
            else f.store().remove(loaded);
            ADD_FAILURE() << "the stale row was written over";
        } catch (const core::Error& error) {
            EXPECT_EQ(error.text(), msg::VoucherChanged);
        }
        EXPECT_EQ(f.rows(db::tables::Journal), book);
    }
}

// Two program copies store receipts of one day at the same moment: the second waits for the
// first's commit (its transaction begins as a writer, so it is never refused at once), then draws
// the next number and sees the first voucher in the day total. Two that fit are both stored under
// distinct numbers; one that would take the day total past the amount limit is refused with
// nothing written.
TEST(VoucherStore, TwoStoresAtOnceWaitAndSeeEachOther)
{
    struct Case {
        const char* what;
        QString first, second;
        QString refusal;  // of the second; empty: stored
    };
    const QList<Case> cases{
        {"both fit", "10", "20", {}},
        {"together past the limit", "60000000000", "60000000000", core::Money::TooLargeMessage},
    };
    for (const Case& c : cases) {
        VoucherFixture f;
        QString secondNumber;
        testing_support::OtherUser second(f.companyPath, f.state->settings().CompanyDbPassword, [&](db::Connection& other) {
            secondNumber = VoucherStore(other, QStringLiteral("BOB"), false)
                               .store(f.kind("D01frmRecVouR"), cashEntry("02-001", "S-001", c.second));
        });
        VoucherStore first = f.store();
        // The first store holds its transaction, its row written, until the second waits for it.
        first.beforeCommit = [&] { ASSERT_TRUE(second.startAndAwaitLockWait()); };
        const QString number = first.store(f.kind("D01frmRecVouR"), cashEntry("01-001", "C-001", c.first));

        EXPECT_EQ(number, "R240105001") << c.what;
        EXPECT_EQ(second.finish(), c.refusal) << c.what;
        EXPECT_TRUE(second.waited()) << c.what;
        EXPECT_EQ(secondNumber, c.refusal.isEmpty() ? QStringLiteral("R240105002") : QString()) << c.what;
        EXPECT_EQ(f.journalCount(), c.refusal.isEmpty() ? 2 : 1) << c.what;
        EXPECT_EQ(f.journalColumn("R240105001", "Amount"), c.first) << c.what;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(f.journalColumn("R240105002", "Amount"), c.second) << c.what;
        }
    }
}
