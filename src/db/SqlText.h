#pragma once
#include <QString>

// Small pieces of SQL whose spelling differs between database engines. Statements take them
// from here, so a second engine changes one place.
namespace db::sql {

// A number column as its plain text: no fixed number of decimals and no thousands separator
// ("3", "2.5", "19.99"). The company file keeps whole numbers as integers and the rest as
// binary floating point read back to at most fifteen digits, so a cast gives that form; an engine
// that keeps the column's four decimals must trim the trailing zeros instead.
inline QString plainNumberText(const QString& column) { return QStringLiteral("CAST(%1 AS TEXT)").arg(column); }

// An amount as the program shows it with two decimals (core::Money::format): rounded half-even to
// whole cents. Worked on the amount's whole ten-thousandths (every amount is kept with four
// places) in integer arithmetic, so a listed part shows exactly the figure it adds: a VAT of 10.005
// is listed as 10.00, never as the binary 10.00499... an engine's ROUND would see.
inline QString shownCents(const QString& amount)
{
    const QString units = QStringLiteral("CAST(ROUND((%1) * 10000) AS BIGINT)").arg(amount);
    const QString cents = QStringLiteral("(%1 / 100)").arg(units);  // towards zero, as both engines divide integers
    const QString rest = QStringLiteral("(%1 - %2 * 100)").arg(units, cents);
    return QStringLiteral("((%1 + CASE WHEN %2 > 50 OR (%2 = 50 AND %1 %3 2 <> 0) THEN 1 "
                          "WHEN %2 < -50 OR (%2 = -50 AND %1 %3 2 <> 0) THEN -1 ELSE 0 END) / 100.0)")
        .arg(cents, rest, QStringLiteral("%"));
}

// The key column of a name column (a serial number, a category or unit name; db/NameKeys.h),
// qualified as the column is: "l.tDesc" -> "l.tDescKey". Names are compared by their keys: a
// statement compares the key columns of two rows, or a key column with a key the program computed
// (core::nameKey) and bound. The database never computes a key. Anything but a name column (a
// bound value, an expression) is a mistake of the program and raises std::logic_error.
QString nameKey(const QString& column);
inline QString nameKey(const char* column) { return nameKey(QString::fromLatin1(column)); }

}  // namespace db::sql
