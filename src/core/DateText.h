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

// A date as the system's regional settings write a short date: what a date value becomes when
// it is joined into a text with no format of the program's own (report titles of the top sheet
// and the statements), e.g. "3/31/25" in the United States, "31.03.25" in Germany. An invalid
// date gives an empty text. Tests pass a pinned locale.
QString systemShort(const QDate& d, const QLocale& locale = QLocale::system());

// First and last stored day of the month of d, for period selections.
QString monthStart(const QDate& d);
QString monthEnd(const QDate& d);

}  // namespace core::DateText
