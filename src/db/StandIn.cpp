#include "db/StandIn.h"

#include "db/Tables.h"

#include <sqlite3.h>

namespace db {

namespace {

// The raw name as the company file spells it, or empty.
template <class Names>
QString spelled(const Names& names, const QString& table)
{
    for (const char* t : names)
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return QLatin1String(t);
    return {};
}

QString quotedName(const QString& raw) { return u'"' + raw + u'"'; }

}  // namespace

bool isWorkTable(const QString& table) { return !spelled(tables::workTableNames, table).isEmpty(); }

void standIn(Connection& reader, const QString& table)
{
    const QString raw = spelled(tables::allTableNames, table);
    if (raw.isEmpty()) throw DbError(QStringLiteral("\"%1\" is no table of a company file.").arg(table));
    if (!reader.isReportReader() || reader.transactionDepth() == 0)
        throw DbError(QStringLiteral("A report's temporary tables are made only while it fills."));

    // The table's own definition, made temporary: "CREATE TABLE <name> (...)" as the schema
    // stores it, the name quoted or bare. Anything else is not a table this program made.
    const QString ddl = reader
                            .scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = :name"),
                                    {{QStringLiteral(":name"), raw}})
                            .toString();
    const QString head = QStringLiteral("CREATE TABLE ");
    QString rest = ddl.startsWith(head) ? ddl.mid(head.size()) : QString();
    for (const QString& name : {quotedName(raw), raw}) {
        if (!rest.startsWith(name)) continue;
        const QString after = rest.mid(name.size());
        if (!after.isEmpty() && (after.front().isSpace() || after.front() == u'(')) {
            reader.exec(QStringLiteral("CREATE TEMP TABLE ") + quotedName(raw) + after);
            if (!isWorkTable(raw)) reader.exec(QStringLiteral("INSERT INTO temp.%1 SELECT * FROM main.%1").arg(quotedName(raw)));
            return;
        }
    }
    throw DbError(QStringLiteral("The company file's table %1 is not as this program made it.").arg(raw));
}

void dropTemporaryTables(Connection& reader, const QStringList& names)
{
    if (names.isEmpty()) return;
    // No transaction open, by this program's count and by SQLite's own (a failed ROLLBACK leaves
    // the count at 0 with SQLite's transaction still open): only then the drop has a commit of its
    // own; otherwise it happens inside the open transaction.
    sqlite3* h = reader.sqlite();
    const bool own = reader.transactionDepth() == 0 && h && sqlite3_get_autocommit(h) != 0;
    if (own) {
        bool othersKept = false;
        for (Query q = reader.query(QStringLiteral("SELECT tbl_name FROM temp.sqlite_master")); q.next();)
            othersKept = othersKept || !names.contains(q.text(QStringLiteral("tbl_name")), Qt::CaseInsensitive);
        if (!othersKept) {
            try {
                // Setting it anew closes the temporary storage (refused while a statement still
                // reads it; the tables are dropped one by one then).
                reader.exec(QStringLiteral("PRAGMA temp_store = DEFAULT"));
                reader.exec(QStringLiteral("PRAGMA temp_store = FILE"));
                return;
            } catch (const DbError&) {
                reader.exec(QStringLiteral("PRAGMA temp_store = FILE"));
            }
        }
    }
    // One commit for all.
    if (own) reader.exec(QStringLiteral("BEGIN"));
    try {
        for (QString name : names)
            reader.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quotedName(name.replace(u'"', QStringLiteral("\"\"")))));
        if (own) reader.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (own) {
            try {
                reader.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {}
        }
        throw;
    }
}

}  // namespace db
