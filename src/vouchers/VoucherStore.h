#pragma once
#include "core/Money.h"
#include "db/Connection.h"
#include "vouchers/VoucherKinds.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vouchers {

// The voucher on the window, as the user typed it.
struct VoucherEntry {
    QDate date;
    QString debitCode;    // CtrlAccount
    QString creditCode;   // TrnAccount
    QString projectCode;  // empty when there is no project
    QString amountText;   // the amount box's text: digits with at most one "." ("12.50" 12.5)
    QString chequeNo;
    QString payee;
    QString description;
    bool cheque = false;  // a withheld cheque with its issue date
    QDate issueDate;
};

// One journal row as stored.
struct JournalRow {
    QString TrnDate;
    QString TrnAccount;
    QString CtrlAccount;
    QString tProID;
    QString VoucherNo;
    QString Payee;
    QString ChequeNo;
    QString TrnDesc;
    core::Money Amount;  // 0 when the stored value lies beyond the amount limit (amountBeyondLimit)
    bool amountBeyondLimit = false;
    int PostFlag = 0;
    int vouflag = 0;
    int nBankPost = 0;
    QString cRefNo;
    QString User;
    // The row as read (db::rowDigest of every stored column). An edit, a delete or a print of the
    // voucher goes ahead only while the stored row is still this version.
    QByteArray version;
};

// One row of the voucher list: name-code texts for the accounts and the project.
struct VoucherListRow {
    QString voucherNo;
    QString credited;    // name, ", ", TrnAccount
    QString debited;     // name, ", ", CtrlAccount
    core::Money amount;  // 0 when the stored value lies beyond the amount limit
    QString amountText;  // the amount as the list shows it: its plain text, or the stored value's
    QString chequeNo;
    QString payee;
    QString description;
    QString project;  // name, ", ", tProID
    QString creditCode;
    QString debitCode;
    QString projectCode;
    QByteArray version;  // the journal row as the list read it (JournalRow::version)
};

// The texts a window shows for a refusal of the store.
namespace msg {
// A voucher open in a window is no longer the row the window read (VoucherStore::staleRefusal
// says which): another user (or another window) changed it (a cheque clearing, or its number
// given to a new voucher), locked it by posting, or deleted it (an edit stores it under a new
// number, so the number read is gone then too).
inline constexpr const char* VoucherChanged = "The voucher was changed by another user meanwhile. Nothing was written.";
inline constexpr const char* VoucherLocked = "The voucher was locked by another user meanwhile. Nothing was written.";
inline constexpr const char* VoucherRemoved =
    "The voucher was deleted by another user meanwhile, or saved again under a new number. Nothing was written.";
inline constexpr const char* NoAccount =
    "The list \"%1\" offers no account, so this voucher cannot be saved. Create the account first.";
inline constexpr const char* NoProject = "No project is defined, so this voucher cannot be saved.";
// The amount box's notice: the amount is not a number the box takes.
inline constexpr const char* InvalidInput = "Invalid Input";
inline constexpr const char* NoSuchAccount = "The account %1 does not exist.";
inline constexpr const char* NoSuchProject = "The project %1 does not exist.";
}  // namespace msg

// The journal rules of the voucher windows: numbering and storing, the day's list and total,
// the print list, loading and deleting. Users other than the privileged user reach only their own
// open vouchers.
class VoucherStore {
public:
    VoucherStore(db::Connection& c, QString user, bool privileged) : c_(c), user_(std::move(user)), privileged_(privileged) {}

    // The amount of an entry, read as the amount box takes it: a number with at most one ".",
    // within the amount limit. Anything else ("abc", "", ".", "1e5", "1,000.50", "+5") raises msg::InvalidInput,
    // a number beyond the limit core::Money::TooLargeMessage. The sign is the store's to check.
    static core::Money amountOf(const VoucherEntry& e);

    // The row a store writes for this entry under a number (no database work).
    JournalRow rowFor(const VoucherKind& kind, const VoucherEntry& e, const QString& voucherNo) const;

    // Stores the voucher in one write transaction and returns its number. With `replacing` (the
    // row as load() or the day list read it), that row is removed in the same transaction and the
    // voucher is numbered afresh; a dishonoured cheque stays dishonoured (it is never counted
    // again by an edit). Inside the transaction, before it commits, the store checks that the
    // replaced row is still the very row read (its version: every stored column, so an edit, a
    // lock, a cheque clearing or a delete meanwhile, also one whose number went to another
    // voucher, is refused with core::StaleRow, staleRefusal()) and open and the user's own (any user's for
    // the privileged user), that the accounts and the project exist, that the amount is not
    // negative (the amount box takes no sign; an edit may keep a stored amount as it was), and
    // that the day total of the kind and the balances of the accounts the voucher changes stay
    // within the amount limit (accounts::BalanceLimit). Raises core::Error when a list is empty,
    // the amount is refused, the replaced voucher is changed or gone, the day's numbers are used
    // up or the database fails; nothing is written then.
    QString store(const VoucherKind& kind, const VoucherEntry& e, const std::optional<JournalRow>& replacing = std::nullopt);

    // Deletes the voucher as read (`loaded`) in one write transaction; refused with
    // core::StaleRow (staleRefusal()), nothing written, unless the stored row is still that version, open and
    // one the user may change.
    void remove(const JournalRow& loaded);

    // The stored row of a number, whatever its user and lock, with its version.
    std::optional<JournalRow> load(const QString& voucherNo) const;
    // True while the stored row of the voucher is the version read (`loaded`).
    bool unchanged(const JournalRow& loaded) const;
    // Raises core::StaleRow with staleRefusal() unless the stored row is the version read.
    void requireUnchanged(const JournalRow& loaded) const;
    // What became of the stored voucher of a number since a window read it, as the text of the
    // refusal: msg::VoucherRemoved when no row has the number, msg::VoucherLocked when its row is
    // locked, else msg::VoucherChanged. Read in the caller's transaction, when it has one.
    QString staleRefusal(const QString& voucherNo) const;

    // The open vouchers of the kind and date the user sees, by number.
    QList<VoucherListRow> dayList(const VoucherKind& kind, const QString& dateKey) const;
    // The sum of every voucher of the kind and date, locked ones and other users' included.
    core::Money dayTotal(const VoucherKind& kind, const QString& dateKey) const;
    // The numbers of the date's open vouchers of every kind and user, for the print list.
    QStringList printList(const QString& dateKey) const;

    // Called inside the store's transaction after the row is written and checked, before the
    // commit (tests hold the transaction open here or force a failure).
    std::function<void()> beforeCommit;

    // The account list of one side: name and code in name order.
    static QString accountListSql(const VoucherSide& side);

    // The statements, for the query-plan guard and the benchmarks.
    static QString dayListSql(bool privileged);
    static QString dayTotalSql();
    static QString printListSql();
    static db::Binds dayBinds(const QString& letter, const QString& dateKey);

private:
    // Deletes the row `loaded` names when it is open and the user may change it; false otherwise.
    bool removeOpen(const JournalRow& loaded);

    db::Connection& c_;
    QString user_;
    bool privileged_;
};

}  // namespace vouchers
