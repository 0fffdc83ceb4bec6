#include "db/RowVersion.h"

#include "core/Error.h"

#include <QStringList>

namespace db {

QByteArray storedRowVersion(Connection& c, const RowKey& row)
{
    QStringList conditions;
    Binds binds;
    for (int i = 0; i < row.key.size(); ++i) {
        const QString mark = QStringLiteral(":rk%1").arg(i);
        conditions << QStringLiteral("%1 = %2").arg(row.key[i].first, mark);
        binds.append({mark, row.key[i].second});
    }
    QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(row.table));
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Rows in the order they were stored: a load reading them in that order gives the same version.
    sql += QStringLiteral(" ORDER BY rowid");
    Query q = c.query(sql, binds);
    // Every row the key picks, one encoding after another: rows of one encoding read apart again.
    QByteArray version;
    while (q.next()) version += rowDigest(q);
    return version;
}

void requireRowVersion(Connection& c, const RowKey& row, const QByteArray& loaded)
{
    if (storedRowVersion(c, row) != loaded)
        throw core::StaleRow(QString::fromLatin1(RowChangedMeanwhile));
}

}  // namespace db
