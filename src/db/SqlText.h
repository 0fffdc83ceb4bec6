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

}  // namespace db::sql
