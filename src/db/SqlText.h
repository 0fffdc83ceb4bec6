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

// A text that names one thing (a serial number, a category or unit name) as the program compares
// it: without the blanks around it and without regard to letter case, so that "SN-1", "sn-1" and
// " SN-1 " name one piece. Both sides of a comparison take this form, and the indexes that serve
// such comparisons are built on exactly this expression (resources/schema/upgrade/to6.sql). The
// database folds the case of English letters.
inline QString nameKey(const QString& expression) { return QStringLiteral("LOWER(TRIM(%1))").arg(expression); }
inline QString nameKey(const char* expression) { return nameKey(QString::fromLatin1(expression)); }

}  // namespace db::sql
