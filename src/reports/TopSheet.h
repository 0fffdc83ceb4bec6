#pragma once
#include "db/Connection.h"
#include "reports/MovementRows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The top sheet (tblBalSheet, rows of the previewing user): one row per day of a period with
// the day's
//   tSale      sale bill totals (before discount and VAT)
//   tPur       purchase bill totals
//   tSaleCom   sale discounts
//   tCustCol   received with sales + receipt vouchers ("R...") crediting a customer or
//              customer-and-supplier (party class 7 or 9)
//   tExp       expense vouchers ("X...") debiting an account under the expense head "002"
//   tPartyPay  paid with purchases + payment vouchers ("D...") debiting an account under the
//              supplier heads "S" or "B"
//   tCB        0
// Every document counts on its own date, whatever its cheque state, lock or user; returns do not
// enter the sheet.
namespace reports::topsheet {

// The first and last day of the month of `day` (its real length: 29 February in leap years).
std::pair<QDate, QDate> monthRange(const QDate& day);

// The stored day texts from `from` to `to`, both included; none when from is after to.
QStringList dayTexts(const QDate& from, const QDate& to);

// The fill: the user's rows emptied, one row per day (a few statements of many rows), then the
// six figures of every row by one UPDATE on the date indexes.
std::vector<FillStatement> statements(const QStringList& days, const QString& user);

// The whole fill in one transaction: the user's previous rows stay when it fails.
void fill(db::Connection& db, const QDate& from, const QDate& to, const QString& user);

}  // namespace reports::topsheet
