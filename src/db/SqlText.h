#pragma once
#include <QString>

// Small pieces of SQL whose spelling differs between database engines. Statements take them
// from here, so a second engine changes one place.
namespace db::sql {

// A name of a table or column as SQL takes it whatever it holds: in double quotes, each double
// quote inside doubled.
inline QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// A number column as its plain text: no fixed number of decimals and no thousands separator
// ("3", "2.5", "19.99"). The company file keeps whole numbers as integers and the rest as
// binary floating point read back to at most fifteen digits, so a cast gives that form; an engine
// that keeps the column's four decimals must trim the trailing zeros instead.
inline QString plainNumberText(const QString& column) { return QStringLiteral("CAST(%1 AS TEXT)").arg(column); }

// An amount's whole ten-thousandths, an integer (every amount is kept with four places).
inline QString tenThousandths(const QString& amount) { return QStringLiteral("CAST(ROUND((%1) * 10000) AS BIGINT)").arg(amount); }

// An amount as the program shows it with two decimals (core::Money::format): rounded half-even to
// whole cents. Worked on the amount's whole ten-thousandths u (every amount is kept with four
// places) in integer arithmetic, so a listed part shows exactly the figure it adds: a VAT of 10.005
// is listed as 10.00, never as the binary 10.00499... an engine's ROUND would see. Most amounts are
// whole cents already (u % 100 = 0): they are given back as they are, so the figure of every line
// of a ledger costs one test. Otherwise both engines divide integers towards zero, so (u + 50) /
// 100 rounds a half away from zero; a half whose cents are even (u % 200 is 50, or -50 below zero)
// keeps them by adding 49 instead.
inline QString shownCents(const QString& amount)
{
    const QString units = tenThousandths(amount);
    return QStringLiteral("(CASE WHEN %1 %2 100 = 0 THEN %3 ELSE (%1 + CASE WHEN %1 < 0 THEN (CASE WHEN %1 %2 200 = -50 "
                          "THEN -49 ELSE -50 END) WHEN %1 %2 200 = 50 THEN 49 ELSE 50 END) / 100 / 100.0 END)")
        .arg(units, QStringLiteral("%"), QStringLiteral("(%1)").arg(amount));
}

// An amount that is a whole number of cents held as binary floating point (a sum of shownCents
// figures, a difference of them) as that exact number of cents, an integer: what a comparison
// with 0 or a listed figure needs where the binary sum may be off by far less than a cent.
inline QString wholeCents(const QString& amount) { return QStringLiteral("CAST(ROUND((%1) * 100) AS BIGINT)").arg(amount); }

// An amount expression tallied as its row is written (db::AmountTally, the connection's own
// functions): the amount itself, added under `slot` (a small number) and `key` (an expression, or
// NULL) with the row's `day` (an expression, or NULL). Another engine, whose statements cannot
// call back into the program, would sum what its INSERT ... RETURNING gives back instead.
inline QString tallied(int slot, const QString& key, const QString& day, const QString& amount)
{
    return QStringLiteral("tally_amount(%1, %2, %3, %4)").arg(QString::number(slot), key, day, amount);
}

// The amount as shown (as shownCents gives it), tallied as shown under `slot` and `key`.
inline QString talliedShown(int slot, const QString& key, const QString& amount)
{
    return QStringLiteral("tally_shown(%1, %2, %3)").arg(QString::number(slot), key, amount);
}

// A condition that is true and records a document under `slot` and its number `key`, with its
// `day`: its total plus its commission less its VAT, each as shown (db::AmountTally::document).
inline QString talliedDocument(int slot, const QString& key, const QString& day, const QString& total, const QString& commission,
                               const QString& vat)
{
    return QStringLiteral("tally_document(%1, %2, %3, %4, %5, %6)").arg(QString::number(slot), key, day, total, commission, vat);
}

// The key column of a name column (a serial number, a category or unit name; db/NameKeys.h),
// qualified as the column is: "l.tDesc" -> "l.tDescKey". Names are compared by their keys: a
// statement compares the key columns of two rows, or a key column with a key the program computed
// (core::nameKey) and bound. The database never computes a key. Anything but a name column (a
// bound value, an expression) is a mistake of the program and raises std::logic_error.
QString nameKey(const QString& column);
inline QString nameKey(const char* column) { return nameKey(QString::fromLatin1(column)); }

}  // namespace db::sql
