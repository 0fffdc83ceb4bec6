#pragma once
#include "db/Connection.h"

#include <QString>
#include <QStringList>

namespace db {

// The temporary storage of a report: a temporary table of the report reader
// (Connection::reportReader) that stands in for a table of the company file while a report
// fills, with the same name, columns, defaults and checks. A statement that names the table
// (a fill's INSERT or UPDATE, the report's reading, a lookup) meets the stand-in; views of the
// company file keep reading the file's own table. A report work table's stand-in starts empty,
// any other table's (the chart, the items: tables whose work columns a report computes) as a
// copy of every row. Only inside a ReadTransaction of a report reader: nothing else on a
// connection ever sees a stand-in, and it goes when that transaction ends. `table` is a raw
// table name of a company file (db::tables::allTableNames, any letter case); anything else, or
// a table the file does not hold as this program made it, raises DbError.
void standIn(Connection& reader, const QString& table);

// Drops the temporary tables `names` of the report reader (IF EXISTS). When they are all the
// reader's temporary storage holds and no transaction is open, the storage is closed instead:
// its file goes at once, with every page given back and none read (SQLite drops every temporary
// table as its temporary storage is set anew). Otherwise they are dropped in one transaction
// (when none is open) and their pages wait, free, for the next report's tables. Raises DbError
// when a drop fails.
void dropTemporaryTables(Connection& reader, const QStringList& names);

// True for the raw name of a report work table (db::tables::workTableNames), in any letter case.
bool isWorkTable(const QString& table);

}  // namespace db
