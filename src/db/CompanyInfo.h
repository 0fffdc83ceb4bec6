#pragma once
#include <QString>

namespace db {
class Connection;

// The company name for every window's company label: tName of the first company settings row,
// or empty when the table has no row.
QString ReadCompanyName(Connection& c);

}  // namespace db
