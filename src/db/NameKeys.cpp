#include "db/NameKeys.h"

#include "core/TextHelpers.h"
#include "db/SqlText.h"

#include <stdexcept>
#include <string_view>

namespace db::NameKeys {

QString keyColumn(const QString& column) { return column + QStringLiteral("Key"); }

const Named* find(const char* table, const QString& column)
{
    for (const Named& n : all)
        if (std::string_view(n.table) == table && column.compare(QLatin1String(n.column), Qt::CaseInsensitive) == 0) return &n;
    return nullptr;
}

Row withKeys(const char* table, const Row& values)
{
    Row out = values;
    for (const auto& [column, value] : values) {
        const Named* named = find(table, column);
        if (!named) continue;
        const QString key = keyColumn(QLatin1String(named->column));
        bool written = false;
        for (const auto& v : values) written = written || v.first.compare(key, Qt::CaseInsensitive) == 0;
        if (!written) out.append({key, value.isNull() ? value : QVariant(core::nameKey(value.toString()))});
    }
    return out;
}

void fill(Connection& c)
{
    // The key of each distinct name, in a temporary table of this connection's own (kept empty
    // for the connection's life); then one statement per table sets the keys of the rows whose
    // key is not what the column's default already holds.
    c.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE IF NOT EXISTS name_keys (name TEXT NOT NULL PRIMARY KEY, name_key TEXT NOT NULL)"));
    for (const Named& n : all) {
        const QString table = QString::fromLatin1(n.table), column = QString::fromLatin1(n.column);
        const QString none = QString::fromLatin1(n.none), noneKey = core::nameKey(none);
        c.exec(QStringLiteral("DELETE FROM name_keys"));
        // Each name as its bytes stand in the file and as the program reads it. An older version
        // could store a name cut inside a character: bytes that are not UTF-8, which the program
        // reads with a replacement character in place of the broken one. Such a name is matched
        // by its bytes, keyed as it reads, and stored as it reads (below). The bytes of a text are
        // SQLite's own business: no other database holds a text that is not valid UTF-8.
        Query names = c.query(QStringLiteral("SELECT DISTINCT CAST(%1 AS BLOB), %1 FROM %2 WHERE %1 <> :none").arg(column, table),
                              {{QStringLiteral(":none"), none}});
        QList<QPair<QByteArray, QString>> texts;
        while (names.next()) texts.append({names.value(0).toByteArray(), names.value(1).toString()});
        for (const auto& [bytes, text] : texts) {
            const QString key = core::nameKey(text);
            if (key != noneKey)
                c.exec(QStringLiteral("INSERT INTO name_keys (name, name_key) VALUES (CAST(:n AS TEXT), :k)"),
                       {{QStringLiteral(":n"), bytes}, {QStringLiteral(":k"), key}});
        }
        if (texts.isEmpty()) continue;
        c.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT k.name_key FROM name_keys AS k WHERE k.name = %1.%3) "
                              "WHERE %3 IN (SELECT name FROM name_keys)")
                   .arg(table, keyColumn(column), column));
        for (const auto& [bytes, text] : texts) {
            if (text.toUtf8() == bytes) continue;
            // A unit's name is unique in any letter case of English: a broken unit whose repaired
            // name another unit holds keeps its bytes (and its key, which is that unit's).
            const QString unique =
                std::string_view(n.table) == tables::Unit
                    ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 AS o WHERE LOWER(o.%2) = LOWER(:read))").arg(table, column)
                    : QString();
            c.exec(QStringLiteral("UPDATE %1 SET %2 = :read WHERE %2 = CAST(:bytes AS TEXT)%3").arg(table, column, unique),
                   {{QStringLiteral(":read"), text}, {QStringLiteral(":bytes"), bytes}});
        }
    }
    c.exec(QStringLiteral("DELETE FROM name_keys"));
}

}  // namespace db::NameKeys

namespace db::sql {

QString nameKey(const QString& column)
{
    const qsizetype dot = column.lastIndexOf(u'.');
    const QString name = column.mid(dot + 1);
    bool known = false;
    for (const NameKeys::Named& n : NameKeys::all) known = known || name == QLatin1String(n.column);
    if (!known) throw std::logic_error("db::sql::nameKey of something that is not a name column: " + column.toStdString());
    return NameKeys::keyColumn(column);
}

}  // namespace db::sql
