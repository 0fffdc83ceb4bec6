#pragma once
#include <QString>

namespace db {

// The order a record list is read in: by code or by name, rising or falling.
enum class SortOrder { CodeAsc, CodeDesc, NameAsc, NameDesc };

// The ORDER BY clause of a list for an order, on the list's code and name columns (names of the
// program's own tables, never user input).
inline QString orderBy(SortOrder order, const QString& codeColumn, const QString& nameColumn)
{
    switch (order) {
    case SortOrder::CodeAsc: return QStringLiteral(" ORDER BY %1 ASC").arg(codeColumn);
    case SortOrder::CodeDesc: return QStringLiteral(" ORDER BY %1 DESC").arg(codeColumn);
    case SortOrder::NameAsc: return QStringLiteral(" ORDER BY %1 ASC").arg(nameColumn);
    case SortOrder::NameDesc: return QStringLiteral(" ORDER BY %1 DESC").arg(nameColumn);
    }
    return QStringLiteral(" ORDER BY %1 ASC").arg(codeColumn);
}

}  // namespace db
