#include "db/Schema.h"

#include "db/Connection.h"
#include "db/NameKeys.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

namespace db::Schema {
namespace {

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("The company template is missing: %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void runScript(Connection& c, const QString& path)
{
    for (const QString& s : statements(readResource(path))) c.exec(s);
}

void setMeta(Connection& c, const QString& key, const QString& value)
{
    c.upsert(tables::Meta, {{QStringLiteral("\"key\""), key}}, {{QStringLiteral("\"value\""), value}});
}

const char* const GuardedWrites[] = {"INSERT", "UPDATE", "DELETE"};

QStringList tablesOf(Connection& c)
{
    QStringList tables;
    Query q =
        c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                               "ORDER BY name"));
    while (q.next()) tables << q.text(QStringLiteral("name"));
    return tables;
}

// Runs the upgrade scripts after `from` up to `to`, in the caller's transaction; returns the
// names repaired.
QList<NameKeys::Repair> runUpgrades(Connection& c, int from, int to = CurrentVersion)
{
    for (int v = from + 1; v <= to; ++v) runScript(c, QStringLiteral(":/schema/upgrade/to%1.sql").arg(v));
    // The keys of the stored names are the program's to compute: version 7 brought the key
    // columns, versions 8 and 9 compute them again. Once is enough for all.
    QList<NameKeys::Repair> repairs;
    if (from < NameKeys::KeysVersion && to >= NameKeys::ColumnsVersion) repairs = NameKeys::fill(c);
    // The guards are SQLite's triggers, made here rather than in a script: the scripts hold
    // portable SQL only.
    // Only the program's own tables are guarded, by their names as the program writes them: a
    // name read from the file never becomes part of a statement.
    if (from < GuardsVersion && to >= GuardsVersion) {
        const QStringList present = tablesOf(c);
        for (const char* table : tables::allTableNames)
            if (present.contains(QLatin1String(table)))
                for (const char* write : GuardedWrites) c.exec(guardSql(table, write));
    }
    return repairs;
}

// The guard statement's names and text are written between quotes of their own; none of them
// may hold that quote (a trigger's statement takes no bound values).
constexpr bool holdsNo(const char* text, char quote)
{
    for (; *text; ++text)
        if (*text == quote) return false;
    return true;
}
static_assert(holdsNo(GuardText, '\''));
static_assert([] {
    for (const char* table : tables::allTableNames)
        if (!holdsNo(table, '"')) return false;
    return true;
}());

}  // namespace

QString guardSql(const char* table, const char* event)
{
    return QStringLiteral("CREATE TRIGGER \"guard %1 %2\" BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, '%3'); END")
        .arg(QLatin1String(table), QLatin1String(event), QLatin1String(GuardText));
}

QStringList statements(const QString& script)
{
    QStringList out;
    QString current;
    for (const QString& line : script.split(u'\n')) {
        const QString t = line.trimmed();
        if (t.startsWith(QStringLiteral("--")) || (t.isEmpty() && current.isEmpty())) continue;
        current += line + u'\n';
        if (t.endsWith(u';')) {
            QString stmt = current.trimmed();
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty()) out << stmt;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

void createCompany(Connection& c, const QString& dbPassword, core::PasswordHash::Strength strength, int version)
{
    if (version < 1 || version > CurrentVersion) throw DbError(QStringLiteral("No company template of version %1.").arg(version));
    const QString hash = core::PasswordHash::hash(dbPassword, strength);
    DbTransaction t(c);
    runScript(c, QStringLiteral(":/schema/v1/tables.sql"));
    runScript(c, QStringLiteral(":/schema/v1/views.sql"));
    runScript(c, QStringLiteral(":/schema/v1/seed.sql"));
    // A new file is the first template brought up to date by the same scripts an old file runs,
    // so the two can never differ.
    runUpgrades(c, 1, version);
    setMeta(c, QStringLiteral("schema_version"), QString::number(version));
    setMeta(c, QStringLiteral("db_password_hash"), hash);
    t.commit();
}

int versionOf(Connection& c)
{
    return c
        .scalar(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"key\" = :k").arg(QLatin1String(tables::Meta)),
                {{QStringLiteral(":k"), QStringLiteral("schema_version")}})
        .toInt();
}

void refuseNewer(int version)
{
    if (version > CurrentVersion)
        throw DbError(QStringLiteral("This company file was made by a newer version of the program "
                                     "(schema version %1; this program knows version %2).")
                          .arg(version)
                          .arg(CurrentVersion));
}

QString upgrade(Connection& c)
{
    const int version = versionOf(c);
    refuseNewer(version);
    if (version == CurrentVersion) return {};
    DbTransaction t(c);
    // Another copy of the program may have upgraded the file while this one waited for the lock:
    // only what is still missing runs.
    const int locked = versionOf(c);
    refuseNewer(locked);
    if (locked == CurrentVersion) return {};
    QList<NameKeys::Repair> repairs;
    try {
        repairs = runUpgrades(c, locked);
    } catch (const DbError& e) {
        // A constraint of the file that a row of it breaks once brought up to date: said in the
        // program's words, not the database's.
        if (e.code() != 19) throw;
        throw DbError(QStringLiteral("The company file '%1' cannot be brought up to this version of the program: two of "
                                     "its rows would read as one. Nothing was changed.")
                          .arg(QDir::toNativeSeparators(c.path())));
    }
    setMeta(c, QStringLiteral("schema_version"), QString::number(CurrentVersion));
    t.commit();
    return NameKeys::repairNotice(repairs);
}

void checkVersion(Connection& c, int known)
{
    const int version = versionOf(c);
    if (version == known) return;
    if (version > known) throw DbError(QString::fromLatin1(GuardText));
    throw DbError(QStringLiteral("The company file '%1' was replaced since it was opened. Nothing was changed: open it again.")
                      .arg(QDir::toNativeSeparators(c.path())));
}

// The schema table and the column pragma are SQLite's own: they describe the file itself.
TableShape shapeOf(Connection& c, const QString& table)
{
    TableShape shape;
    Query object = c.query(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                                          "AND LOWER(name) = LOWER(:t)"),
                           {{QStringLiteral(":t"), table}});
    if (!object.next()) return shape;
    if (object.text(QStringLiteral("type")) == QLatin1String("view")) {
        shape.kind = TableShape::Kind::View;
        return shape;
    }
    static const QRegularExpression virtualTable(QStringLiteral("^\\s*CREATE\\s+VIRTUAL\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (virtualTable.match(object.text(QStringLiteral("sql"))).hasMatch()) {
        shape.kind = TableShape::Kind::Virtual;
        return shape;
    }
    shape.kind = TableShape::Kind::Table;
    Query columns =
        c.query(QStringLiteral("SELECT name, type, hidden FROM pragma_table_xinfo(:t)"), {{QStringLiteral(":t"), table}});
    while (columns.next()) {
        const QString name = columns.text(QStringLiteral("name"));
        shape.columns.append({name, columns.text(QStringLiteral("type"))});
        if (columns.integer(QStringLiteral("hidden")) != 0) shape.computed << name;
    }
    return shape;
}

namespace {

// Every column of every table of a file, with its table: one statement over the file's schema.
constexpr const char* TableColumnsSql =
    "SELECT m.name, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p WHERE m.type = 'table'";
// The names of the views of a file.
constexpr const char* ViewsSql = "SELECT name FROM sqlite_master WHERE type = 'view'";

// The company template of this version: the columns of each table, as the template spells them
// and in its order, by the table's name in lower case; and the names of its views.
struct Template {
    QHash<QString, QStringList> tables;
    QStringList views;
};

// The template built once, in a database of memory, by the scripts that build every company file.
const Template& companyTemplate()
{
    static const Template built = [] {
        sqlite3* h = nullptr;
        const auto close = qScopeGuard([&h] { sqlite3_close(h); });
        if (sqlite3_open(":memory:", &h) != SQLITE_OK) throw DbError(QStringLiteral("The company template cannot be read."));
        const auto run = [&](const QString& path) {
            for (const QString& statement : statements(readResource(path)))
                if (sqlite3_exec(h, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    throw DbError(QStringLiteral("The company template cannot be read: %1 in %2")
                                      .arg(QString::fromUtf8(sqlite3_errmsg(h)), path));
        };
        run(QStringLiteral(":/schema/v1/tables.sql"));
        run(QStringLiteral(":/schema/v1/views.sql"));
        for (int v = 2; v <= CurrentVersion; ++v) run(QStringLiteral(":/schema/upgrade/to%1.sql").arg(v));
        Template out;
        sqlite3_stmt* q = nullptr;
        const auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, i))); };
        if (sqlite3_prepare_v2(h, TableColumnsSql, -1, &q, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("The company template cannot be read."));
        while (sqlite3_step(q) == SQLITE_ROW) out.tables[text(0).toLower()] << text(1);
        sqlite3_finalize(q);
        if (sqlite3_prepare_v2(h, ViewsSql, -1, &q, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("The company template cannot be read."));
        while (sqlite3_step(q) == SQLITE_ROW) out.views << text(0);
        sqlite3_finalize(q);
        return out;
    }();
    return built;
}

}  // namespace

void refuseMissingColumnsAndViews(Connection& c)
{
    const Template& wanted = companyTemplate();
    const QString file = QDir::toNativeSeparators(c.path());
    QHash<QString, QSet<QString>> held;  // in lower case
    Query q = c.query(QLatin1String(TableColumnsSql));
    while (q.next()) held[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower());
    for (const char* table : tables::allTableNames) {
        const QString name = QString::fromLatin1(table).toLower();
        const QSet<QString> has = held.value(name);
        for (const QString& column : wanted.tables.value(name))
            if (!has.contains(column.toLower()))
                throw DbError(QStringLiteral("The company file '%1' is not opened: its table %2 has no column %3, which this "
                                             "version of the program reads. Nothing was changed.")
                                  .arg(file, QLatin1String(table), column));
    }
    // The views the reports and lists read, each there.
    QSet<QString> views;  // in lower case
    for (Query v = c.query(QLatin1String(ViewsSql)); v.next();) views.insert(v.value(0).toString().toLower());
    for (const QString& view : wanted.views)
        if (!views.contains(view.toLower()))
            throw DbError(QStringLiteral("The company file '%1' is not opened: it holds no view %2, which this version of the "
                                         "program reads. Nothing was changed.")
                              .arg(file, view));
}

QStringList triggersOf(Connection& c)
{
    QStringList names;
    Query q = c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"));
    while (q.next()) names << q.text(QStringLiteral("name"));
    return names;
}

void refuseStoredCode(Connection& c)
{
    // The guards of an upgraded file are known to the letter; anything else is code of the file's.
    QSet<QString> guards;
    for (const char* table : tables::allTableNames)
        for (const char* write : GuardedWrites) guards.insert(guardSql(table, write));
    Query triggers = c.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name"));
    while (triggers.next()) {
        if (!guards.contains(triggers.text(QStringLiteral("sql"))))
            throw DbError(QStringLiteral("it holds the trigger %1, which is none of a company file's.")
                              .arg(triggers.text(QStringLiteral("name"))));
    }
    for (const QString& table : tablesOf(c)) {
        const TableShape shape = shapeOf(c, table);
        if (shape.kind == TableShape::Kind::Virtual)
            throw DbError(QStringLiteral("%1 is a virtual table, not a table.").arg(table));
        if (!shape.computed.isEmpty())
            throw DbError(QStringLiteral("the column %1 of %2 is computed.").arg(shape.computed.first(), table));
    }
}

}  // namespace db::Schema
