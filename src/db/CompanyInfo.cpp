/*
 * Fetches the company name with one single-value query on the connection.
 */
#include "db/CompanyInfo.h"

#include "db/Connection.h"
#include "db/Tables.h"

namespace db {

QString ReadCompanyName(Connection& c)
{
    // With no ORDER BY, scalar takes whichever row comes first; no row gives an empty text.
    return c.scalar(QStringLiteral("SELECT tName FROM %1").arg(QLatin1String(tables::ComInfo))).toString();
}

}  // namespace db
