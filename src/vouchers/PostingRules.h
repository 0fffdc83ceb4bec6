#pragma once
#include "core/Error.h"
#include "db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The rules of the cheque clearing and posting lock windows: the documents their lists show, the
// one operation that sets a flag on the chosen documents, and the bank reconciliation rows.
namespace vouchers {

// One item of a clearing or posting list: the text the list shows and the document's number.
struct ListedDocument {
    QString number;
    QString text;
    // The document as the list read it (storedVersions), read with the list's rows.
    QByteArray version;
};

// The versions of listed documents by number: a flag change refuses a document stored otherwise.
using ListedVersions = QHash<QString, QByteArray>;

// The cheque state of a journal voucher (nBankPost).
enum class ChequeState { Honoured = 0, Withheld = 1, Dishonoured = 2 };

// What the posting lock works on (the entries of its kind box, in order).
enum class PostingEntry { Purchase = 0, Sale = 1, Transactions = 2 };

// Where the documents of a list are stored: the row that carries the flag (a voucher's journal
// row, a memo's header) under its number, and for a memo the table of its lines.
struct DocumentTable {
    const char* table;
    const char* key;
    const char* lines = nullptr;  // keyed by tMemo, as the headers are
};
DocumentTable journalRows();
DocumentTable documentTable(PostingEntry entry);

// The version of each document of `numbers` that is stored: every stored column of its row
// (db::rowDigest) and, for a memo, a digest of every stored column of its lines in the order they
// were written. A document edited in any way (its lines too), locked, cleared or deleted and its
// number given to another since reads as another version. Read in chunks of FlagChunk numbers;
// read it in the transaction that read the list or that writes, so that it is of the same rows.
ListedVersions storedVersions(db::Connection& c, const DocumentTable& documents, const QStringList& numbers);

namespace msg {
inline constexpr const char* StaleSelection =
    "Some of the selected items were changed by another user meanwhile. Nothing has been written; "
    "the lists have been read again.";
}

// A flag change found fewer of the chosen documents in their expected state than were chosen:
// another user moved, locked or removed one since the lists were read. Nothing was written.
class StaleSelection : public core::Error {
public:
    StaleSelection() : core::Error(QString::fromLatin1(msg::StaleSelection)) {}
};

// The list statements of both windows. Every list holds every user's documents.
class PostingLists {
public:
    explicit PostingLists(db::Connection& c) : c_(c) {}

    // Each list is read with its documents' versions in one read transaction.
    // The open vouchers of the month in a cheque state (the honoured list: cheque vouchers only),
    // by number: "R261205001  26-12-05   1250.5   Northwind Traders".
    QList<ListedDocument> cheques(ChequeState state, const QDate& month) const;
    // The open or locked documents of the day, by number: "S261205001  1,250.50  Northwind".
    QList<ListedDocument> documents(PostingEntry entry, const QDate& day, bool locked) const;

    // The statements and their binds, for the query-plan guard.
    static QString chequesSql(ChequeState state);
    static db::Binds chequesBinds(ChequeState state, const QDate& month);
    static QString documentsSql(PostingEntry entry);
    static db::Binds documentsBinds(const QDate& day, bool locked);

    // A month as a range of date texts: "yymm01" .. "yymm31".
    static db::Binds monthRange(const QDate& month);

private:
    db::Connection& c_;
};

// One flag to set on chosen documents: where they are stored, the column and its new value, and
// the state a document must still be in (constant SQL over the table's own columns, with binds).
// `balances`: for journal rows, +1 when the change makes the balances count them, -1 when it makes
// them stop counting them, 0 when it leaves the balances alone.
struct FlagChange {
    DocumentTable documents;
    const char* column;
    int value;
    QString condition;
    db::Binds binds;
    int balances = 0;
};

// Moving cheque vouchers out of one list into a state: only open vouchers still in the list's
// state (and, out of the honoured list, cheque vouchers) move.
FlagChange chequeMove(ChequeState from, ChequeState to);
// Locking or unlocking documents: the memo headers or the journal rows of the numbers that are
// still unlocked (or locked).
FlagChange postingLock(PostingEntry entry, bool lock);

// Sets the flag on every document of `numbers` in one transaction, with one UPDATE per chunk of
// numbers below the driver's parameter limit. Raises StaleSelection when fewer documents are in
// the expected state than were chosen, or when a document `listed` names is no longer stored as
// that version (edited, or deleted and its number given to another, since it was listed; the
// cheque clearing and the posting lock pass every document they act on), core::Error with the too-large message when the change
// takes the balance of an account the moved vouchers name past the amount limit
// (accounts::BalanceLimit), and any database error; nothing is written then.
// `beforeCommit` runs after the updates (tests force a failure there).
void setDocumentFlag(db::Connection& c, const FlagChange& change, const QStringList& numbers,
                     const ListedVersions& listed = {}, const std::function<void()>& beforeCommit = {});

// The numbers bound per UPDATE.
inline constexpr int FlagChunk = 400;

// The bank reconciliation of a month: the open cheque vouchers of the month in every state, as
// rows of tblCashBankFlow for one user.
namespace BankReconciliation {
inline constexpr const char* BaseName = "RptBankRec";
// Replaces the user's rows in one transaction; other users' rows stay. The window fills them into
// the table's temporary stand-in (reports::ReportFill).
void fill(db::Connection& c, const QString& user, const QDate& month);
QString fillSql();
// "December-2026"
QString monthName(const QDate& month);
// "Bank Reconciliation report of 'December-2026'"
QString title(const QDate& month);
// "RptTitle =  'Bank Reconciliation report of   '+'December-2026'"
QString formula(const QDate& month);
}  // namespace BankReconciliation

}  // namespace vouchers
