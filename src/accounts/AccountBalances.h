#pragma once
#include "core/Money.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace accounts {

// Which journal rows a balance counts, by cheque state (nBankPost: 0 cash voucher or honoured
// cheque, 1 withheld cheque, 2 dishonoured cheque).
enum class ChequeFilter {
    Cleared,             // nBankPost = 0: the balances' own rule
    ClearedAndWithheld,  // nBankPost <> 2: statements with "Including All Cheque"
};

// The variants of one balance. The default is the balance shown beside an account: the opening
// balance and every document of every date, user and lock, cleared journal rows only.
struct BalanceOptions {
    bool includeOpening = true;  // the account's nOpnBal
    QString from;                // "yymmdd": only what is dated on or after this day
    QString before;              // "yymmdd": only what is dated strictly before this day
    QString through;             // "yymmdd": only what is dated on or before this day
    ChequeFilter cheques = ChequeFilter::Cleared;

    // Movements before a period start, without the opening balance: the opening of a date-wise
    // ledger or statement is nOpnBal plus this, counting the cheques its period rows count.
    static BalanceOptions movementsBefore(const QString& periodStart, ChequeFilter cheques = ChequeFilter::Cleared)
    {
        BalanceOptions o;
        o.includeOpening = false;
        o.before = periodStart;
        o.cheques = cheques;
        return o;
    }
};

// The balance rules of the program, debit positive, each one aggregate statement on the
// covering indexes of the journal, memo and return headers (no loop of sums, nothing cached).
// An account code without a chart row starts from 0, as does an opening balance without a value.
//
// PartyBalance = nOpnBal - purchases + paid on purchases + sales - received on sales
//                + purchase returns - sale returns - journal credits + journal debits
//                - purchase commissions (the purchase commission account "020014" only)
//   for customers, suppliers and transaction accounts: memos and returns matched on the party
//   (tCustCode); the purchase commissions (nDiscount of every purchase memo) are credited to
//   "020014", as the income statement takes them, so its ledger closes on its balance. That term
//   is a statement of its own, read for "020014" alone; the grouped form (groupedSql) leaves it
//   to the statements, which credit it where they need it.
// CashBankBalance = nOpnBal - paid out with purchases + received with sales
//                   - journal credits + journal debits
//   for cash, bank and card accounts: memos matched on the paying account (tAccCode); returns do
//   not enter it.
// Which terms a grouped statement takes: the PartyBalance terms, the CashBankBalance terms, or
// only the journal terms of PartyBalance (an account's own vouchers, no memo or return).
enum class BalanceTerms { Party, CashBank, Journal };

class AccountBalances {
public:
    explicit AccountBalances(db::Connection& c) : c_(c) {}

    core::Money partyBalance(const QString& code, const BalanceOptions& options = {}) const;
    core::Money cashBankBalance(const QString& code, const BalanceOptions& options = {}) const;

    // The balance shown beside an account wherever it is picked (the voucher windows' balance
    // boxes on either side, the memo windows' party balance): the rule of the account's kind,
    // CashBankBalance for a cash, bank or card account (tStatus 6, 7, 8), PartyBalance for every
    // other account and for a code without a chart row. So one account shows one balance in
    // every window, the one its statement or ledger and the balance sheet close on. One
    // statement that sums only the terms of that rule.
    core::Money shownBalance(const QString& code) const;

    // PartyBalance terms strictly before the period start, without nOpnBal: the ledgers' opening
    // movement. Cleared journal rows only, or withheld cheques too when the period's rows count
    // them ("Including All Cheque"), so that the opening and the period add up to the balance.
    core::Money ledgerOpeningSum(const QString& code, const QString& periodStart,
                                 ChequeFilter cheques = ChequeFilter::Cleared) const
    {
        return partyBalance(code, BalanceOptions::movementsBefore(periodStart, cheques));
    }
    // CashBankBalance terms strictly before the period start, without nOpnBal: the cash and bank
    // statement's opening movement, with the cheques as ledgerOpeningSum.
    core::Money cashBankOpeningSum(const QString& code, const QString& periodStart,
                                   ChequeFilter cheques = ChequeFilter::Cleared) const
    {
        return cashBankBalance(code, BalanceOptions::movementsBefore(periodStart, cheques));
    }

    // The statements behind the two rules, for the query-plan guard and the benchmarks; bind
    // them with binds().
    static QString partyBalanceSql(const BalanceOptions& options = {});
    static QString cashBankBalanceSql(const BalanceOptions& options = {});
    static db::Binds binds(const QString& code, const BalanceOptions& options = {});

    // The same terms for every account at once: one row per account code with a movement, the
    // columns `code`, `debit` (terms that raise the balance) and `credit` (terms that lower it),
    // both positive for ordinary data and never netted. Movements only: nOpnBal is the caller's
    // (the chart row's own column). Each term is summed grouped by its matching column, so the
    // journal terms read ix_Journal_credit / ix_Journal_debit and the memo terms the party and
    // paying-account indexes. Bind with groupedBinds().
    static QString groupedSql(BalanceTerms terms, const BalanceOptions& options);
    static db::Binds groupedBinds(const BalanceOptions& options);

private:
    db::Connection& c_;
};

// A journal row a store adds or removes, for BalanceLimit::checkJournalWrite: only rows that the
// balances count (cheque state 0).
struct JournalChange {
    QString debit;   // CtrlAccount
    QString credit;  // TrnAccount
    core::Money amount;
    bool added = true;  // false: removed
};

// A memo or return header row a store adds or removes, for BalanceLimit::check(changes): its
// amounts enter the balance of its party and, for a sale or purchase memo, of its paying account.
struct MemoChange {
    const char* header;  // db::tables::SaleMst, PurchaseMst, SaleRetMst or PurRetMst
    QString party;       // tCustcode
    QString payAccount;  // tAccCode (a return's does not count)
    core::Money total;   // nAtp
    core::Money paid;    // nPaidAmount (a return's does not count)
    bool added = true;   // false: removed
};

// The amount limit of the balances a document changes. Every balance the program shows stays
// within +-99,999,999,999.9999 (core::Money::TooLargeMessage), so a store checks the accounts its
// document changes inside its own write transaction, against the rows as they are then:
//
//     db::DbTransaction tx(c, db::DbTransaction::Mode::Immediate);
//     accounts::BalanceLimit limit(c, {party, payAccount, oldParty, oldPayAccount});  // before writing
//     ... remove the old version, write the new one ...
//     limit.check();  // raises core::Error("The amount is too large."): tx rolls back, nothing written
//     tx.commit();
//
// Name every account whose balance the write changes: the accounts of the new version and, for an
// edit, those of the version it replaces (empty and repeated codes are skipped). Each account is
// read by the rule the windows show it with (AccountBalances::shownBalance): CashBankBalance for
// cash, bank and card accounts, PartyBalance for the others, both for a code without a chart
// row; one aggregate statement per account, before the write and again in check(), on the
// indexes the balance boxes use.
//
// A store that knows the amounts it adds and removes reads each account only once: a store of
// memo or return headers passes them to check(changes), which adds them to the balances read
// before the write; a store of journal rows calls checkJournalWrite(), which reads after the write
// and derives the balances before it from those amounts.
//
// A figure leaves the limit when it was within the limit before the write and is beyond it now,
// or was already beyond it and has moved further out (by more than a cent). "Beyond" is what the
// balance boxes cannot show: the total, or one of its terms, past the limit. A balance already
// beyond the limit (stored before this rule) that a write brings closer or leaves as it is stays
// accepted, so a stored document can always be edited. A delete needs no check: a stored document
// can always be removed.
class BalanceLimit {
public:
    BalanceLimit(db::Connection& c, const QStringList& codes);
    ~BalanceLimit();

    // Watches one more figure the write changes and the program shows (a list's day total, say):
    // an aggregate statement that yields one value, read now and again by check().
    void watch(const QString& sql, const db::Binds& binds);

    // Raises core::Error with core::Money::TooLargeMessage when a figure leaves the limit; call
    // after the writes, before commit.
    void check() const;
    // The same without reading the accounts again, when the write changed their balances by
    // these header rows alone (every other figure watched is read again).
    void check(const QList<MemoChange>& changes) const;

    // After a store wrote and removed these journal rows (inside its transaction, before
    // commit): raises core::Error with core::Money::TooLargeMessage when the balance of one of
    // their accounts leaves the limit.
    static void checkJournalWrite(db::Connection& c, const QList<JournalChange>& changes);

    // The one statement that reads what the limit needs of an account (bind :code): the
    // benchmarks' bare twins of the stores prepare it.
    static QString termsSql();

private:
    struct Watched;
    db::Connection& c_;
    std::vector<Watched> watched_;
};

}  // namespace accounts
