#pragma once
#include "db/ValueSets.h"
#include "reports/MovementRows.h"

// The ledger book details of one party (tbl04LedgerD, rows of the previewing user): the ledger at
// item-line level. In the order written:
//   opening row     "O"  nOpnBal, or nOpnBal plus the movement before the start (ledgerOpeningBalance)
//   purchase lines  "P"  minus nAmount          CtrtID "PUR : " + item   TrnDesc "3 PCS @ 19.99"
//   per purchase    "T"  plus nPaidAmount       the paying account       tNote
//   (nAtp <> 0)     "T"  plus nDiscount         "020014"                 ""
//                   "T"  minus nVat             "020015"                 ""
//   sale lines      "S"  plus nAmount           "SLS : " + item          the line text
//   per sale        "T"  minus nPaidAmount      the receiving account    tPgNo
//   (nAtp <> 0)     "T"  minus nDiscount        "020014"                 ""
//                   "T"  plus nVat              "020015"                 ""
//   purchase-return lines "Y" plus nAmount, "PR : " + item; sale-return lines "P" minus nAmount,
//   "SR : " + item (Description the returned memo's number)
//   journal rows    "T"  as the ledger summary's (ledgerJournalPasses)
// Trade and return rows carry the project "00000". A header with nAtp 0 gives its lines only, so
// its payment has no row. With "All Transaction" there is no date condition at all.
namespace reports::movement {

inline const QString DiscountAccount = QString::fromLatin1(db::Reserved::DiscountAccount);
inline const QString VatAccount = QString::fromLatin1(db::Reserved::VatAccount);

// The passes after the opening row, the user's rows emptied first.
std::vector<FillStatement> ledgerDetailPasses(const QString& code, const ReportPeriod& period, const QString& user);

// The whole fill in one transaction: the user's previous rows stay when any pass fails.
void fillLedgerDetails(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening,
                       const QString& user);

}  // namespace reports::movement
