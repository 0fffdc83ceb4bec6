#pragma once
#include "core/Money.h"
#include "db/Connection.h"
#include "reports/ReportPeriod.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Movement rows: the rows the ledger-style reports read from their work tables. One row per
// opening balance, journal row and memo, its Amount signed as it changes the reported account
// (positive when the account is debited). Every fill replaces the previewing user's rows in one
// transaction, one INSERT ... SELECT per pass. The report windows fill them into the work
// table's temporary stand-in (ReportFill), which starts empty: nothing reaches the company file.
namespace reports {

// A closing rounding pass (movement::closingRounding): its statement writes one row and runs
// once per account whose rows, as the fill tallied them, do not close on what they stand for.
struct TalliedClosing {
    // The stored closing, when the rows hold their amounts as shown already (the ledger details);
    // without it, the stored closing is the sum of the rows' stored amounts.
    std::optional<core::Money> stored;
    // The row's day: the period's last day, or empty for each account's latest day tallied.
    QString day;
    // A report of one account: it gets its row even when nothing was tallied.
    bool oneAccount = false;
};

// One statement of a fill, ready to run or to have its query plan checked.
struct FillStatement {
    FillStatement() = default;
    FillStatement(QString passName, QString statement, db::Binds values, QString wholeTable = {}, QString othersCheck = {})
        : name(std::move(passName)), sql(std::move(statement)), binds(std::move(values)), whole(std::move(wholeTable)),
          others(std::move(othersCheck))
    {}
    QString name;  // what the pass writes, for the plan guard and the benchmarks
    QString sql;
    db::Binds binds;
    // The emptying of a user's work rows: `whole` empties the whole table and runs instead of
    // `sql` when `others` (same binds) finds no other user's rows, so that the database frees
    // the table's pages instead of removing each row and index entry.
    QString whole;
    QString others;
    // When set, the statement writes rows worked out from what the fill's earlier passes tallied
    // as they wrote theirs (the closing rounding row, each memo's rounding row of the ledger
    // details): it runs once for each set of binds this gives, and not at all when it gives none.
    std::function<std::vector<db::Binds>(const db::AmountTally&)> tallied;
};

namespace movement {

// Row kinds (Status).
inline const QString KindOpening = QStringLiteral("O");
inline const QString KindJournal = QStringLiteral("C");
inline const QString KindPurchase = QStringLiteral("P");
inline const QString KindSale = QStringLiteral("S");
// Ledger kinds besides opening, purchase and sale: payments and journal rows, returns.
inline const QString KindLedgerMovement = QStringLiteral("T");
// The closing rounding row of a report (closingRounding), printed after every other row.
inline const QString KindClosingRounding = QStringLiteral("R");
// The other side of a rounding row (a memo's in the ledger details, a report's closing one),
// shown as its particulars.
inline const QString RoundingLabel = QStringLiteral("Rounding");

// The tStatus values of the cash, bank and card accounts as an SQL list ("6, 7, 8").
QString cashBankCardStatuses();

// The memos every report of an account's movements lists (the cash and bank statement, the
// transaction report, the ledger summary and the ledger details, each row a memo gives them), as
// a condition on the memo header (its columns prefixed by `qualifier`, "h."): each memo with a
// total or with money paid with it. So each of these reports lists the same documents: a memo paid
// 0 through an account prints its row of 0.00, one of total 0 whose payment went through the
// account prints that payment, and one of total 0 paid nothing (its commission took the whole
// bill) moved nothing on its party or its paying account and is listed by none of them.
QString listedMemos(const QString& qualifier = {});
inline const QString KindPurchaseReturn = QStringLiteral("Y");
inline const QString KindSaleReturn = QStringLiteral("Z");

// The date text of an opening row and the project of rows without one.
inline const QString OpeningDate = QStringLiteral("010101");
inline const QString NoProject = QStringLiteral("00000");

// Cash and bank statement of one account (tbl02Statement, rows of `user`): the user's rows
// emptied, then purchase payments and sale receipts through the account (listedMemos),
// then the journal rows that credit it and those that debit it, with the period's cheque filter.
// The opening row is written by statementOpening.
std::vector<FillStatement> statementPasses(const QString& code, const ReportPeriod& period, const QString& user);

// The statement's opening row for the account: tdate "010101", Status "O", the balance in
// nOpenningBal and Amount, the account in AcctId and CtrtID. Writes nothing when the code has
// no chart row.
FillStatement statementOpening(const QString& code, core::Money balance, const QString& user);

// The opening balance of a cash or bank account: nOpnBal with "All Transaction"; otherwise its
// balance at the end of the day before the range (every memo paid through it; cleared journal
// rows, and withheld cheques too when "Including All Cheque" widens the period's rows), so that
// the opening plus the period's rows is the balance at the range's end under the same rule.
core::Money cashBankOpening(db::Connection& db, const QString& code, const ReportPeriod& period);

// The whole statement fill in one transaction: passes and, when asked, the opening row.
// `places`: those the report prints Amount with (ReportDefinition::placesOf), at which its closing
// rounding row is worked out (closingRounding, runInTransaction), as for each fill below.
void fillStatement(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening, const QString& user,
                   int places = 2);

// Transaction report (tbl01Transaction, rows of the previewing `user` in tRptUser; tuser keeps
// whoever saved the voucher or memo): the user's rows emptied, purchase payments and sale
// receipts of every memo listedMemos takes, then journal rows that credit a cash, bank or
// card account (money out) and those that debit one (money in).
std::vector<FillStatement> transactionPasses(const ReportPeriod& period, const QString& user);

// The opening rows of the transaction report (its opening option stays hidden and unselected in
// the window): one per cash and bank account (tStatus 6 or 7), balance as cashBankOpening.
std::vector<FillStatement> transactionOpenings(db::Connection& db, const ReportPeriod& period, const QString& user);

// The whole transaction report fill in one transaction.
void fillTransactions(db::Connection& db, const ReportPeriod& period, bool withOpening, const QString& user, int places = 2);

// Ledger book summary of one account (tbl03LedgerS, rows of `user`; AcctId the ledger's account,
// CtrtID the other side or a label): the user's rows emptied, then purchases and their payments,
// sales and their receipts (listedMemos; the payment row also when nothing was paid),
// purchase returns, sale returns (any nAtp), the purchase commissions of "020014"
// (purchaseCommissionPasses, Status "P"), the journal rows crediting and those debiting the
// account with the period's cheque filter. Memo rows take the project of their memo header;
// journal descriptions are cut to 200 characters. The opening row is written by ledgerOpening.
std::vector<FillStatement> ledgerPasses(const QString& code, const ReportPeriod& period, const QString& user);

// The ledger's opening row: tdate "010101", Status "O", the balance in nOpenningBal and Amount,
// the account's name in Description; nothing when the code has no chart row.
FillStatement ledgerOpening(const QString& code, core::Money balance, const QString& user);

// How a ledger's rows hold their amounts: as stored, or each as it is shown with the places the
// report prints it with, rounded half-even (the ledger details, whose rows close on the stored
// balance given to closingRounding).
struct Amounts {
    int shownPlaces = -1;  // 0 .. 4; -1: as stored
    static Amounts stored() { return {}; }
    static Amounts shown(int places) { return {places}; }
};

// The two journal passes of a ledger (Status "T"): the rows crediting the account (minus
// Amount, the debited account as the other side), then those debiting it, with the period's
// cheque filter, TrnDesc cut to its first 200 characters. `table` is the ledger's work table,
// `report` names the passes.
std::vector<FillStatement> ledgerJournalPasses(const char* table, const QString& report, const QString& code,
                                               const ReportPeriod& period, const QString& user,
                                               Amounts amounts = Amounts::stored());
// The purchase commissions credited to the purchase commission account "020014" (the income
// statement takes them as income of the period): one row per purchase memo with a commission,
// minus nDiscount, the supplier as the other side, tNote as the text, with `status` and the
// `project` given (empty: the memo's own); nothing for any other account. `table` and `report`
// as for ledgerJournalPasses.
std::vector<FillStatement> purchaseCommissionPasses(const char* table, const QString& report, const QString& code,
                                                    const ReportPeriod& period, const QString& user, const QString& status,
                                                    const QString& project = {}, Amounts amounts = Amounts::stored());

// The opening row of the ledger in `table` (as ledgerOpening); nOpenningBal keeps the balance
// as it is whatever `amounts` says of Amount.
FillStatement ledgerOpening(const char* table, const QString& report, const QString& code, core::Money balance,
                            const QString& user, Amounts amounts = Amounts::stored());

// The ledger's opening balance: nOpnBal with "All Transaction", otherwise nOpnBal plus the
// account's movement before the start (the shared balance rule, with the cheques the period's
// rows count, as cashBankOpening).
core::Money ledgerOpeningBalance(db::Connection& db, const QString& code, const ReportPeriod& period);

// The stored closing of a ledger: with its opening row, the balance at the end of the period
// (every date with "All Transaction"), else the period's movement alone; the cheques as the
// opening counts them.
core::Money ledgerClosingBalance(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening);

// The whole ledger fill in one transaction.
void fillLedger(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening, const QString& user,
                int places = 2);

// The project of a purchase or sale memo: its header's tProID, empty when no header has the number.
QString PurchaseMemoProject(db::Connection& db, const QString& memo);
QString SaleMemoProject(db::Connection& db, const QString& memo);

// " AND <column> BETWEEN :from AND :to" in the date-range mode (binds added), empty with "All
// Transaction".
QString periodCondition(const ReportPeriod& period, const QString& column, db::Binds& binds);

// The emptying of `user`'s rows of a work table (see FillStatement::whole).
FillStatement emptyUserRows(const QString& name, const char* table, const char* userColumn, const QString& user);

// The closing "Rounding" row of a ledger-style report. Every row prints its Amount as shown (with
// the places the report's definition prints Amount with, the cent's as shipped) and every total
// and running balance adds the rows printed above it, so the report closes on the sum of its rows
// as shown; the stored closing, shown, may differ from that by the parts the rows hold past those
// places (two memos of 1.005 print 1.00 each under a balance of 2.01). This row takes the
// difference: its Amount is the stored closing as shown less the sum of every row's Amount as
// shown, both at those places, and nothing is written when that is 0 (always so where the rows
// print to four places, as amounts are kept). It is the last pass of the fill.
//
// The rows are not read back for it: every pass writes its Amount through the connection's tally
// (closingTallied), which sums the amounts as stored and as shown as the rows are written, per
// account, with each account's latest day (AmountTally::Entry: the sum as shown at the places the
// fill gave runInTransaction, those this row is worked out at). The closing pass then writes a
// row for each account the tally holds whose sums differ (closingRows): on a book of whole cents,
// or one whose parts of a cent make up whole cents again as shown, it writes nothing and reads
// nothing.
inline constexpr int ClosingSlot = 0;
// The Amount expression `amount` of a pass's rows, tallied for the closing rounding pass under
// the account `key` (an expression: the column the report's rows are closed by, "NULL" for a
// report of one account), with the row's `day` (an expression) when the period has no last day
// of its own ("All Transaction"), else none.
QString closingTallied(const QString& amount, const ReportPeriod& period, const QString& day,
                       const QString& key = QStringLiteral("NULL"));
// The same for an opening row: tallied without a day (the closing row is dated by the other rows).
QString openingTallied(const QString& amount, const QString& key = QStringLiteral("NULL"));

struct ClosingRounding {
    ClosingRounding(const char* workTable, QString reportName, QString account, QString label)
        : table(workTable), report(std::move(reportName)), accountColumn(std::move(account)), labelColumn(std::move(label))
    {}
    const char* table;                 // the report's work table
    QString report;                    // names the pass ("ledger: closing rounding")
    QString accountColumn;             // the column naming the report's account (AcctId or CtrtID)
    QString labelColumn;               // the other side's column, which takes RoundingLabel
    const char* userColumn = "tuser";  // the column of the previewing user
    QString code;                      // the account; empty: one row per account in accountColumn
    // The stored closing, when the rows hold their amounts as shown already (the ledger details);
    // without it, the stored closing is the sum of the rows' stored amounts.
    std::optional<core::Money> stored;
};

// The row's pass: Status KindClosingRounding, dated the period's last day ("All Transaction": the
// latest date among the account's rows other than the opening row).
FillStatement closingRounding(const ClosingRounding& closing, const ReportPeriod& period, const QString& user);

// Runs statements in order inside one transaction (a savepoint of the report's read transaction
// when a report fills), the connection's tally cleared first and given `places`, those the
// report prints its amounts with (ReportDefinition::placesOf), at which a closing rounding pass
// works out its row; the first failure rolls all back and raises.
void runInTransaction(db::Connection& db, const std::vector<FillStatement>& statements, int places = 2);

}  // namespace movement
}  // namespace reports
