#pragma once
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

// Dates are stored as six-character "yymmdd" texts and compared as text; every date picker is
// limited to 2000-01-01 .. 2099-12-31 so that text order is date order.
namespace core::DateText {

QDate minDate();
QDate maxDate();
// Clamps a date into the pickers' range.
QDate clamp(const QDate& d);

// "yymmdd" of a date in the range; an invalid date gives an empty text.
QString toStored(const QDate& d);
// The date of a stored "yymmdd" text (century 2000); anything else gives an invalid date.
QDate fromStored(QStringView stored);
// A date shown with a format text such as "dd-MMM-yy", "DD-MMM-YY", "yymmdd" or "yymm" (English
// month names; every "m" is the month, day and year letters in either case).
QString toShown(const QDate& d, QStringView format = u"dd-MMM-yy");
// A stored text shown with a format text; a text that is not a stored date is returned as it is.
QString storedToShown(QStringView stored, QStringView format = u"dd-MMM-yy");

// First and last stored day of the month of d, for period selections.
QString monthStart(const QDate& d);
QString monthEnd(const QDate& d);

// A day as the system's regional short date ("3/31/25" in the United States, "31.03.25" in
// Germany): the text some report formulas carry. Tests pass a pinned locale.
QString toSystemShort(const QDate& d, const QLocale& locale = QLocale::system());

}  // namespace core::DateText
