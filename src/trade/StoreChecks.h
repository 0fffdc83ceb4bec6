#pragma once
#include "db/Connection.h"

#include <QString>

namespace trade {

// The notice of the number boxes of the memo and return windows. A store refuses with it a
// figure that no number box could have taken (a minus sign cannot be typed).
inline constexpr const char* NumericRefusal = "Invalid Input, Numeric data required";
// The refusal of a code that no item has: " '<code>' is not valid Item Code".
QString notValidItemCode(const QString& code);

// What the memo and return stores check inside their transaction before they write, on the
// rows as they stand at that moment. Each raises core::Error with the user's text.

// A line about to be staged names an item of the catalogue, and its quantity, rate and amount
// are not below zero (run inside the staging's transaction).
void checkLineToStage(db::Connection& db, const QString& itemCode, core::Money quantity, core::Money rate, core::Money amount);
// The staged lines of `staging` that `where` selects (on the alias `s`) name items of the
// catalogue, and their quantity, rate and amount are not below zero.
void checkStagedLines(db::Connection& db, const char* staging, const QString& where, const db::Binds& binds);
// A payment account is a cash, bank or card account of the chart (the accounts the windows'
// payment lists offer). An empty code names none and passes: a list without accounts gives one.
void checkPayAccount(db::Connection& db, const QString& code);
// A project code names a project (empty passes: a company without projects gives one).
void checkProject(db::Connection& db, const QString& code);

}  // namespace trade
