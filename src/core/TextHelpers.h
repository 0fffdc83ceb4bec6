#pragma once
#include <QString>
#include <QVariant>

// The shared text helpers of list items ("name, code") and file names. Positions count from 1
// and comparisons are exact. A null value raises core::Error with the invalid-use-of-null text;
// a missing separator where one is required raises the invalid-argument text.
namespace core {

QString TextBeforeDot(const QVariant& value);    // "Acme.kpr" -> "Acme"; no "." raises
QString TextBeforeComma(const QVariant& value);  // "Cash, 001" -> "Cash"; no ", " raises
QString DecimalPointIn(const QVariant& value);   // "." when the text holds one, else ""
QString TextAfterComma(const QVariant& value);   // "Cash, 001" -> "001"; see the .cpp for odd inputs
QString ShortDateText(const QString& stored);    // "250131" -> "25-01-31"; blank -> ""
QString CommaPosition(const QVariant& value);    // "Cash, 001" -> "5"; none -> "0"

}  // namespace core
