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

// The key column of a name column (a serial number, a category or unit name; db/NameKeys.h),
// qualified as the column is: "l.tDesc" -> "l.tDescKey". Names are compared by their keys: a
// statement compares the key columns of two rows, or a key column with a key the program computed
// (core::nameKey) and bound. The database never computes a key. Anything but a name column (a
// bound value, an expression) is a mistake of the program and raises std::logic_error.
QString nameKey(const QString& column);
inline QString nameKey(const char* column) { return nameKey(QString::fromLatin1(column)); }

}  // namespace db::sql
