#pragma once
#include <QString>
#include <QtGlobal>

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

// An amount as the program shows it with `places` decimals (0 to 4; core::Money::format): rounded
// half-even to them. Worked on the amount's whole ten-thousandths u (every amount is kept with four
// places) in integer arithmetic, so a listed part shows exactly the figure it adds: a VAT of 10.005
// is listed as 10.00 at two places, never as the binary 10.00499... an engine's ROUND would see.
// Most amounts hold no more places already (u is a multiple of the step s, 100 for cents): they are
// given back as they are, so the figure of every line of a ledger costs one test; with four places
// every amount is. Otherwise both engines divide integers towards zero, so (u + s / 2) / s rounds
// a half away from zero; a half whose last place is even (u % 2s is s / 2, or -s / 2 below zero)
// keeps it by adding s / 2 - 1 instead.
inline QString shownAt(const QString& amount, int places)
{
    if (places >= 4) return QStringLiteral("(%1)").arg(amount);
    qint64 step = 1;
    for (int p = places < 0 ? 0 : places; p < 4; ++p) step *= 10;
    const QString units = tenThousandths(amount), s = QString::number(step), half = QString::number(step / 2),
                  twice = QString::number(2 * step);
    return QStringLiteral("(CASE WHEN %1 %2 %3 = 0 THEN %4 ELSE (%1 + CASE WHEN %1 < 0 THEN (CASE WHEN %1 %2 %5 = -%6 "
                          "THEN -%7 ELSE -%6 END) WHEN %1 %2 %5 = %6 THEN %7 ELSE %6 END) / %3 / %8.0 END)")
        .arg(units, QStringLiteral("%"), s, QStringLiteral("(%1)").arg(amount), twice, half, QString::number(step / 2 - 1),
             QString::number(10000 / step));
}

// An amount as the program shows it with two decimals (shownAt): rounded half-even to whole cents.
inline QString shownCents(const QString& amount) { return shownAt(amount, 2); }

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

// The amount as shown with `places` decimals (as shownAt gives it), tallied as shown under `slot`
// and `key`.
inline QString talliedShown(int slot, const QString& key, const QString& amount, int places)
{
    return QStringLiteral("tally_shown(%1, %2, %3, %4)").arg(QString::number(slot), key, amount, QString::number(places));
}

// A condition that is true and records a document under `slot` and its number `key`, with its
// `day`: its total plus its commission less its VAT, each as shown with `places` decimals
// (db::AmountTally::document).
inline QString talliedDocument(int slot, const QString& key, const QString& day, const QString& total, const QString& commission,
                               const QString& vat, int places)
{
    return QStringLiteral("tally_document(%1, %2, %3, %4, %5, %6, %7)")
        .arg(QString::number(slot), key, day, total, commission, vat, QString::number(places));
}

// The key column of a name column (a serial number, a category or unit name; db/NameKeys.h),
// qualified as the column is: "l.tDesc" -> "l.tDescKey". Names are compared by their keys: a
// statement compares the key columns of two rows, or a key column with a key the program computed
// (core::nameKey) and bound. The database never computes a key. Anything but a name column (a
// bound value, an expression) is a mistake of the program and raises std::logic_error.
QString nameKey(const QString& column);
inline QString nameKey(const char* column) { return nameKey(QString::fromLatin1(column)); }

}  // namespace db::sql
