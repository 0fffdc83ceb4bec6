#pragma once
#include "core/Error.h"
#include "core/Money.h"
#include "db/Connection.h"

#include <QString>

namespace trade {

// The notice of the number boxes of the memo and return windows. A store refuses with it a
// figure that no number box could have taken (a minus sign cannot be typed).
inline constexpr const char* NumericRefusal = "Invalid Input, Numeric data required";
// The refusal of a line of no quantity: it sells, buys or returns nothing.
inline constexpr const char* MinimumQuantity = "Minimum quantity is required.";
// The refusal of a code that no item has: " '<code>' is not valid Item Code".
QString notValidItemCode(const QString& code);

// A refusal of a line for its quantity (none, or not the one piece a serial names): a line entry
// takes the user back to the quantity box with it.
class QuantityRefusal : public core::Error {
public:
    using core::Error::Error;
};

// What the memo and return stores check inside their transaction before they write, on the
// rows as they stand at that moment. Each raises core::Error with the user's text.

// The line of an item as its window's line entry makes it: quantity, rate and amount, and the
// serial (memo lines) or description (return lines) as it is stored.
struct LineFigures {
    QString itemCode;
    QString serial;
    core::Money quantity;
    core::Money rate;
    core::Money amount;
};
// Whether a line's serial decides its quantity: on memo lines a serial that names a piece is one
// piece (quantity 1); a return line's description is checked against its memo instead
// (ReturnStore).
enum class SerialRule { OnePiece, Description };

// A line about to be staged (run inside the staging's transaction): it names an item of the
// catalogue, its figures are those the line entry makes (checkLineFigures), and under
// SerialRule::OnePiece a line whose serial names a piece has quantity 1
// (SerialPieces::onePiece).
void checkLineToStage(db::Connection& db, const LineFigures& line, SerialRule rule);
// The same for the staged lines of `staging` that `where` selects (on the alias `s`).
void checkStagedLines(db::Connection& db, const char* staging, const QString& where, const db::Binds& binds, SerialRule rule);
// The figures of a line as the line entry takes them: quantity, rate and amount not below zero
// (NumericRefusal) and a quantity above zero (MinimumQuantity). The amount is the user's: the
// entry proposes the quantity times the rate, and the user may type another over it.
void checkLineFigures(core::Money quantity, core::Money rate, core::Money amount);
// A payment account is a cash, bank or card account of the chart (the accounts the windows'
// payment lists offer). An empty code names none and passes: a list without accounts gives one.
void checkPayAccount(db::Connection& db, const QString& code);
// A project code names a project (empty passes: a company without projects gives one).
void checkProject(db::Connection& db, const QString& code);

}  // namespace trade
