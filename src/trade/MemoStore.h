#pragma once
#include "accounts/AccountBalances.h"
#include "core/Money.h"
#include "db/StagingSession.h"
#include "trade/MemoKind.h"
#include "trade/SerialPieces.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace trade {

// The header of a memo as the footer and the header fields give it.
struct MemoHeader {
    QDate date;
    QString party;     // tCustcode: the party's account code
    core::Money bill;  // nBillTotal
    core::Money commissionPercent;
    core::Money commission;
    core::Money vatPercent;
    core::Money vat;
    core::Money total;     // nAtp
    QString note;          // tf1: the line at the bottom of the invoice
    QString payAccount;    // tAccCode: the cash, bank or card account that took the payment
    core::Money received;  // nPaidAmount
    core::Money balance;   // nDueAdv
    QString project;       // tProID
    QString challan;       // tPgNo
    QString reference;     // tNote: the party's own memo or bill number
    // nPreDue: the party's balance before the memo, as loadForEdit read it. A save does not take
    // it from here: a new memo stores the balance the store reads inside its transaction, an
    // edited memo keeps the one stored with it.
    core::Money previousDue;
    QString walkInName;  // tComCustName
    // False when loadForEdit met a stored figure beyond the amount limit: it reads as 0, and the
    // memo can be deleted or corrected but not saved as it stands.
    bool figuresReadable = true;
    // The stored version a reload read (MemoStore::loadForEdit); empty for a new memo. Saving or
    // deleting the memo is refused when it no longer matches the stored memo.
    QByteArray version;
};

// One entry of a day's memo list.
struct MemoListEntry {
    QString number;     // tMemo
    QString partyName;  // the party's account name; empty when the account is gone
    QString bill;       // nBillTotal as plain number text, also when it is beyond the amount limit
    // The list's text: number, ",  [ ", party name, ":", the bill as plain number text, " ]".
    QString text() const;
};

// Stores memos of one kind: the lines being stored are the staging rows of the store's owner (the
// user and the window session, db::StagingOwner: owner().where() selects them). They become the
// memo's lines under a number drawn inside the same short transaction as the header, the sold
// serials are marked and the session's staging emptied. A failure rolls everything back.
//
// A stored memo is edited without holding a transaction while the user works: loadForEdit copies
// its lines into the session's staging rows; saveEdited replaces it in one short transaction
// under its own number; remove deletes it in one; dropping the staging rows (MemoStaging::clear)
// abandons the edit. Every step re-checks that the memo is still there, open (not locked by
// posting) and the user's own, or anyone's for a user allowed every user's memos.
class MemoStore {
public:
    MemoStore(db::Connection& db, const MemoKind& kind, db::StagingOwner owner, bool everyUser = false);

    const db::StagingOwner& owner() const { return owner_; }

    // Stores a new memo and returns its number: the kind's letter, the date as "yymmdd" and the
    // date's next serial "001".."999". Refused (core::Error, nothing written) when the party is no
    // account of the kind, the session has no staged line, a figure is beyond the storable range or
    // the date's serials are used up. Refused as well, checked inside the transaction on the rows
    // as they stand: a line of an item the catalogue does not hold or that no line entry makes
    // (checkStagedLines: a quantity of 0, a figure below zero, a serial piece of a quantity
    // other than 1); a commission or VAT below zero, a
    // commission above the bill, a commission or VAT that its percentage (when set) does not give,
    // exactly or rounded to whole units; a header whose bill is not the sum of the lines, whose
    // total is not bill - commission + VAT (whole or rounded to whole units) or whose balance is
    // not total - received, or with a received amount below zero; a payment account or project that
    // does not exist; a serial piece that a sale line cannot take or a purchase line cannot bring
    // (SerialPieces); and, with the too-large message, when the balance of the party or of the
    // paying account would pass the amount limit (accounts::BalanceLimit). The party's balance
    // before the memo is read inside the transaction and stored with it (nPreDue); one beyond the
    // amount limit refuses the memo with the too-large message.
    QString saveNew(const MemoHeader& header);

    // The open memos of a day: the user's own, or every user's; highest number first. One index
    // range on the header table joined to the party's account.
    std::vector<MemoListEntry> dayList(const QDate& date) const;

    // Replaces the session's staging rows with the lines of the stored memo (stamped with its
    // number) and returns its header, with the version it read. Refused (core::StaleRow) with
    // lockedMeanwhile() when the memo is locked, removedMeanwhile() when it is gone or not the user's.
    MemoHeader loadForEdit(const QString& number);

    // Stores the session's staged lines and `header` as the new version of a stored memo, keeping
    // its number and date: the old version's serials are released, its lines and header
    // replaced, the new lines' serials marked and the session's staging emptied, in one
    // transaction. Refused as saveNew is, with lockedMeanwhile() or removedMeanwhile() when the
    // memo was locked or deleted meanwhile, and with changedMeanwhile() when `header.version` (when given) is no
    // longer the stored version: another session saved the memo since it was loaded, and its
    // changes are not overwritten unseen. The balances checked are those of the party and paying
    // account of the memo as stored and as saved. A memo with a stored return keeps what the
    // return takes back (ReturnedGoods): refused, in the return's own wording, when the edit
    // leaves less of an item than the return holds or drops a piece it gave back. A refusal or
    // failure changes nothing.
    void saveEdited(const QString& number, const MemoHeader& header);

    // True when a return is stored against the memo (then it cannot be deleted).
    bool hasReturn(const QString& number) const;
    // Deletes a stored memo, its lines and the session's staging rows, and releases its serials, in
    // one transaction that re-checks the return (refused with the kind's refusal text) and the
    // lock (lockedMeanwhile(), removedMeanwhile()), and the version loaded for editing (changedMeanwhile()) when given.
    // A purchase memo that brought a piece since sold is not deleted
    // (SerialPieces::soldFromPurchase()); nor is it edited to leave that piece out.
    void remove(const QString& number, const QByteArray& version = {});

    // The refusals (core::StaleRow) of an edit or delete of a memo that is no longer the one
    // loaded, saying what became of it, as read inside the refusing transaction.
    static QString lockedMeanwhile();
    static QString removedMeanwhile();
    static QString changedMeanwhile();

    // Called inside the transaction after every row is written, before the commit (tests force
    // a failure here to see that nothing stays).
    std::function<void()> beforeCommit;

private:
    void checkParty(const QString& code) const;
    void checkFigures(const MemoHeader& h) const;
    // The commission and VAT as the footer takes them: not below zero and the commission not
    // above the bill; an amount typed over the one its percentage proposes is the user's.
    // An edit that keeps the stored memo's own bill, percentages and amounts passes as it stands
    // (a memo stored before these checks, or transferred, can always be saved again; the
    // purchase window does not show its VAT boxes).
    void checkCommissionAndVat(const MemoHeader& h, const QString& editedMemo) const;
    void checkStaged() const;
    // A statement with the staging table as %1 and the owner's condition on it as %2.
    QString staged(const char* text) const;
    // The checks of a save on the staged lines and the header, `editedMemo` being the stored memo
    // they replace (empty for a new one); returns the serial pieces the save touches, counted
    // before it writes.
    SerialPieces checkContents(const MemoHeader& h, const QString& editedMemo) const;
    // The stored date of a memo the user may change; refused (core::StaleRow) with
    // lockedMeanwhile() or removedMeanwhile() otherwise.
    QString openMemoDate(const QString& number) const;
    // A digest of the stored memo: its header row and its lines, with the sold marks of purchase
    // lines (a sale of one of its pieces changes what an edit or delete of the memo may do).
    QByteArray version(const QString& number) const;
    void checkVersion(const QString& number, const QByteArray& loaded) const;
    void writeHeader(const QString& number, const QString& date, const MemoHeader& h, const QVariant& previousDue);
    // The header row writeHeader() adds, as the balances count it.
    accounts::MemoChange written(const MemoHeader& h) const;
    void moveLines(const QString& number, const QString& date);
    void markSoldSerials();
    void releaseSerials(const QString& number);
    void keepSoldMarks(const QString& number);
    void deleteStored(const QString& number);
    void setPurchasePrices();

    db::Connection& db_;
    const MemoKind& kind_;
    db::StagingOwner owner_;
    bool everyUser_;
};

// The status of a payment account (tStatus), or none when no account has the code.
std::optional<int> payAccountStatus(db::Connection& db, const QString& code);

}  // namespace trade
