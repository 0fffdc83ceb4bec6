#pragma once
#include "core/Money.h"
#include "trade/MemoKind.h"

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace trade {

// The header of a memo as the footer and the header fields give it.
struct MemoHeader {
    QDate date;
    QString party;          // tCustcode: the party's account code
    core::Money bill;       // nBillTotal
    core::Money commissionPercent;
    core::Money commission;
    core::Money vatPercent;
    core::Money vat;
    core::Money total;      // nAtp
    QString note;           // tf1: the line at the bottom of the invoice
    QString payAccount;     // tAccCode: the cash, bank or card account that took the payment
    core::Money received;   // nPaidAmount
    core::Money balance;    // nDueAdv
    QString project;        // tProID
    QString challan;        // tPgNo
    QString reference;      // tNote: the party's own memo or bill number
    core::Money previousDue;  // nPreDue: the party's balance shown before saving
    QString walkInName;     // tComCustName
};

// Stores memos of one kind: the user's staged lines become the memo's lines under a number drawn
// inside the same short transaction as the header, the sold serials are marked and the user's
// staging emptied. A failure rolls everything back.
class MemoStore {
public:
    MemoStore(db::Connection& db, const MemoKind& kind, QString user);

    // Stores a new memo and returns its number: the kind's letter, the date as "yymmdd" and the
    // date's next serial "001".."999". Refused (core::Error, nothing written) when the party is
    // no account of the kind, the user has no staged line, a figure is beyond the storable range
    // or the date's serials are used up.
    QString saveNew(const MemoHeader& header);

    // Called inside the transaction after every row is written, before the commit (tests force
    // a failure here to see that nothing stays).
    std::function<void()> beforeCommit;

private:
    void checkParty(const QString& code) const;
    void writeHeader(const QString& number, const MemoHeader& h);
    void moveLines(const QString& number, const QString& date);
    void markSoldSerials();
    void setPurchasePrices();

    db::Connection& db_;
    const MemoKind& kind_;
    QString user_;
};

// The status of a payment account (tStatus), or none when no account has the code.
std::optional<int> payAccountStatus(db::Connection& db, const QString& code);

}  // namespace trade
