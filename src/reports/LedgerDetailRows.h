#pragma once
#include "db/ValueSets.h"
#include "reports/MovementRows.h"

// The ledger book details of one party (tbl04LedgerD, rows of the previewing user): the ledger at
// item-line level. In the order written:
//   opening row     "O"  nOpnBal, or nOpnBal plus the movement before the start (ledgerOpeningBalance)
//   purchase lines  "P"  minus nAmount          CtrtID "PUR : " + item   TrnDesc "3 PCS @ 19.99"
//   per purchase    "T"  plus nPaidAmount       the paying account       tNote
//                   "T"  plus nDiscount         "020014"                 ""
//                   "T"  minus nVat             "020015"                 ""
//                   "T"  minus the rounding     "Rounding"               ""
//   sale lines      "S"  plus nAmount           "SLS : " + item          the line text
//   per sale        "T"  minus nPaidAmount      the receiving account    tPgNo
//                   "T"  minus nDiscount        "020014"                 ""
//                   "T"  plus nVat              "020015"                 ""
//                   "T"  plus the rounding      "Rounding"               ""
//   purchase-return lines "Y" plus nAmount, "PR : " + item; sale-return lines "P" minus nAmount,
//   "SR : " + item (Description the returned memo's number), each with its rounding
//   purchase commissions (the ledger of "020014" only; purchaseCommissionPasses)
//   journal rows    "T"  as the ledger summary's (ledgerJournalPasses)
//   closing         "R"  what the rows listed leave of the stored closing   "Rounding"   (closingRounding)
// Trade and return rows carry the project "00000". A memo's rows (its lines, payment, commission,
// VAT and rounding) are written for the memos the ledgers list (listedMemos) and for no other, on
// the memo header's date, and add up to what the memo moved on the party: its total (nAtp) and
// what was paid with it. Every amount (the opening, payments, commissions and journal rows too)
// is listed as it is shown, with the places the report prints Amount with (its Debit and Credit
// columns': the cent's as shipped), rounded half-even: at cents a line of 1.625 lists 1.62, a VAT
// of 10.005 lists 10.00; at three places they list as they are; in whole units 2 and 10. The
// rounding is what the total as shown is beyond those lines, less that commission, plus that VAT:
// the footer rounds the total to whole units after a typed commission or VAT, and lines of parts
// the places do not show leave them to it (0, and no row, for every other memo), so the rows
// shown add up to the total as shown. A return's lines are listed with its header, every return,
// and its rounding likewise (as the summary lists them). With "All Transaction" there is no date
// condition at all.
namespace reports::movement {

inline const QString DiscountAccount = QString::fromLatin1(db::Reserved::DiscountAccount);
inline const QString VatAccount = QString::fromLatin1(db::Reserved::VatAccount);

// The passes after the opening row, the user's rows emptied first; `places`: those each amount is
// listed with (fillLedgerDetails).
std::vector<FillStatement> ledgerDetailPasses(const QString& code, const ReportPeriod& period, const QString& user,
                                              int places = 2);

// The opening row, its Amount as shown with `places` (nOpenningBal the balance as it is).
FillStatement ledgerDetailOpening(db::Connection& db, const QString& code, const ReportPeriod& period, const QString& user,
                                  int places = 2);

// The closing "Rounding" row (closingRounding), after every other pass: what the rows, each listed
// as shown, do not reach of the stored closing (ledgerClosingBalance) as shown, both with the
// places of the fill's tally (runInTransaction).
FillStatement ledgerDetailClosing(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening,
                                  const QString& user);

// The whole fill in one transaction: the user's previous rows stay when any pass fails.
// `places`: those the report prints Amount with (ReportDefinition::placesOf), each amount's.
void fillLedgerDetails(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening, const QString& user,
                       int places = 2);

}  // namespace reports::movement
