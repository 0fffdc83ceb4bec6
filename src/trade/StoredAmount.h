#pragma once
#include "core/Money.h"

#include <QString>

namespace trade {

// The largest amount or quantity a company file holds exactly (four decimal places).
inline constexpr int64_t LargestStoredRaw = core::Money::MaxRaw;  // 99,999,999,999.9999

// Refuses a figure beyond what a company file holds, naming it: "<what> is too large ...".
void checkStorable(core::Money value, const QString& what);

// A figure read from a stored row, also one beyond the amount limit (a file the program did not
// write itself may hold one): that one reads as 0 and `readable` becomes false, so that the
// document can still be opened, corrected and deleted.
core::Money storedFigure(const QVariant& value, bool& readable);

// A number box's text as a stored number: empty text is 0; text that is not digits with at most
// one "." (blanks around it aside: no sign, no thousands separator) raises core::Error with
// `refusal`, a number beyond the storable range the too-large message.
core::Money numberFromBox(const QString& text, const QString& refusal);
// The same for a box whose figure the window may also compute below zero (the VAT on what is
// left of a bill when the commission is larger than the bill): a leading "-" is its sign. The
// box's key filter keeps the user from typing one.
core::Money signedNumberFromBox(const QString& text, const QString& refusal);

}  // namespace trade
