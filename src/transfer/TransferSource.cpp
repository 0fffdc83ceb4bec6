#include "transfer/TransferSource.h"

#include "db/Connection.h"
#include "db/Schema.h"

namespace transfer {
namespace {

using db::Schema::TableShape;

const QPair<QString, QString>* column(const TableShape& shape, const QString& name)
{
    for (const auto& c : shape.columns)
        if (c.first.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Refuses a source table that is not what the company's table of that name is. The copy reads
// the source only through such tables, so nothing stored in the file runs.
void checkTable(db::Connection& source, db::Connection& company, const QString& table)
{
    const TableShape found = db::Schema::shapeOf(source, table);
    switch (found.kind) {
    case TableShape::Kind::Missing: throw core::Error(QStringLiteral("it has no table %1.").arg(table));
    case TableShape::Kind::View: throw core::Error(QStringLiteral("%1 is a view, not a table.").arg(table));
    // A virtual table or a computed column was refused as the file was opened.
    case TableShape::Kind::Virtual:
    case TableShape::Kind::Table: break;
    }
    const TableShape expected = db::Schema::shapeOf(company, table);
    for (const auto& [name, type] : expected.columns) {
        const auto* c = column(found, name);
        if (!c) throw core::Error(QStringLiteral("the table %1 has no column %2.").arg(table, name));
        if (c->second.compare(type, Qt::CaseInsensitive) != 0)
            throw core::Error(QStringLiteral("the column %1 of %2 is %3, not %4.").arg(name, table, c->second, type));
    }
    for (const auto& [name, type] : found.columns)
        if (!column(expected, name))
            throw core::Error(QStringLiteral("the table %1 has a column %2 that the company's table has not.").arg(table, name));
}

}  // namespace

TransferSource TransferSource::open(const QString& path, const QString& password, db::Connection& company)
{
    TransferSource s;
    // Refuses a file that holds a trigger, a virtual table or a computed column.
    s.db = db::Connection::openReadOnly(path, password);
    for (const Command& c : commands()) checkTable(*s.db, company, plainName(c.table));
    s.order = dateOrderOf(*s.db);
    return s;
}

}  // namespace transfer
