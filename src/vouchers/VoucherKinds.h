#pragma once
#include "db/ValueSets.h"

#include <QList>
#include <QString>
#include <optional>

namespace vouchers {

// One side of a voucher: the upper row (the debited account, CtrlAccount) or the lower row (the
// credited account, TrnAccount).
struct VoucherSide {
    QString caption;         // the row's label
    QString balanceCaption;  // the label of its balance box
    QString tip;             // the list's tool tip
    QString accounts;        // which chart rows the list offers: a condition on tblChartOfAccount
    QString callerContext;   // what the hidden "..." button of the row hands to the account window
};

// How a kind's window behaves where the cash-book kinds and the journal kinds differ.
struct KindBehaviour {
    bool chequeBoxShown;     // false: the Cheque box is hidden, Enter in the amount moves on to the
                             // cheque number, and a new voucher is never a cheque
    bool cancelFocusesDate;  // Cancel puts the focus on the date picker
    bool projectRequired;    // Save refuses a voucher without a project
    bool printPassesTitle;   // the print hands its title over (else the report control keeps it)
};
// Receipts, payments and expenses.
inline constexpr KindBehaviour CashBookKind{true, true, false, true};
// Transfers, receivables, payables and adjustments.
inline constexpr KindBehaviour JournalKind{false, false, true, false};

// Everything that tells one kind of voucher window from another. The voucher window holds no
// kind-specific code: a new kind is a new row of voucherKinds().
struct VoucherKind {
    QString className;  // the window's class name, which the menu opens
    QString letter;     // first character of the voucher number
    QString caption;    // window caption
    QString title;      // title label Label5
    VoucherSide debit;
    VoucherSide credit;
    QString creditHeading;   // grid column 2: the credited account
    QString debitHeading;    // grid column 3: the debited account
    QString totalPrefix;     // day-total label, followed by the sum
    QString cashCode;        // cRefNo of a cash voucher
    QString chequeCode;      // cRefNo of a cheque voucher (a journal kind: its one fixed code)
    bool buttonsRefillBoth;  // each "..." button refills both lists
    QString reportBase;      // report definition of the voucher print
    QString previewTitle;    // the title the print's preview shows
    KindBehaviour behaviour;
};

// The account kept out of the transaction-account lists.
inline constexpr const char* ExcludedAccount = db::Reserved::ExcludedAccount;

// Every voucher kind, receipts first.
const QList<VoucherKind>& voucherKinds();
// The kind of a window class; nullptr for an unknown name.
const VoucherKind* kindByClass(const QString& className);

}  // namespace vouchers
