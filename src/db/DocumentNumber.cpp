/*
 * Builds document numbers as kind, a "yymmdd" date key and a three-digit serial, and draws the
 * next one from the series' table. The date form of next() converts the date and hands over to the
 * text form, which needs an open transaction and asks the table for the highest key between serial
 * 000 and 999 of that prefix.
 */
#include "db/DocumentNumber.h"

#include "core/DateText.h"

namespace db {

namespace {

// Pads the serial to three digits: "R", "240105" and 7 give "R240105007"; serial 0 gives the
// range's lower bound.
QString numberOf(const QString& kind, const QString& dateKey, int serial)
{
    return kind + dateKey + QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0'));
}

}  // namespace

QString DocumentNumber::first(const QString& kind, const QString& dateKey) { return numberOf(kind, dateKey, 1); }

QString DocumentNumber::last(const QString& kind, const QString& dateKey) { return numberOf(kind, dateKey, LastSerial); }

QString DocumentNumber::lookupSql(const NumberSeries& s)
{
    // %1 appears twice, so the key column fills both MAX and BETWEEN.
    return QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 BETWEEN :lo AND :hi")
        .arg(QLatin1String(s.keyColumn), QLatin1String(s.table));
}

QString DocumentNumber::next(Connection& c, const NumberSeries& s, const QString& kind, const QDate& date)
{
    return next(c, s, kind, core::DateText::toStored(date));
}

QString DocumentNumber::next(Connection& c, const NumberSeries& s, const QString& kind, const QString& dateKey)
{
    if (c.transactionDepth() == 0)
        throw DbError(QStringLiteral("A document number is drawn only inside the transaction that stores the document."));
    if (kind.isEmpty() || dateKey.size() != 6)
        throw DbError(QStringLiteral("Invalid document kind or date: \"%1\", \"%2\".").arg(kind, dateKey));

    // Serial 000 lies below every number handed out, so the range covers the whole day; a text
    // maximum within one prefix is the highest serial because all serials have three digits.
    const QVariant top = c.scalar(
        lookupSql(s), {{QStringLiteral(":lo"), numberOf(kind, dateKey, 0)}, {QStringLiteral(":hi"), last(kind, dateKey)}});
    // MAX is NULL when no row falls in the range, so the day starts at 001.
    if (top.isNull()) return first(kind, dateKey);

    // A stored "R240105007" yields 7, so 343 returns "R240105008".
    const int serial = top.toString().right(3).toInt();
    // Free serials below the top are not reused.
    if (serial >= LastSerial) {
        throw NumberingError(QStringLiteral("No more numbers for %1 on %2: the last number of the day, %3, is already taken.")
                                 .arg(kind, core::DateText::storedToShown(dateKey, u"dd-MMM-yyyy"), last(kind, dateKey)));
    }
    return numberOf(kind, dateKey, serial + 1);
}

}  // namespace db
