#include "db/Schema.h"

#include "db/Connection.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <QFile>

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

// Runs the upgrade scripts after `from` up to the current version, in the caller's transaction.
void runUpgrades(Connection& c, int from)
{
    for (int v = from + 1; v <= CurrentVersion; ++v) runScript(c, QStringLiteral(":/schema/upgrade/to%1.sql").arg(v));
}

}  // namespace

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

void createCompany(Connection& c, const QString& dbPassword, core::PasswordHash::Strength strength)
{
    const QString hash = core::PasswordHash::hash(dbPassword, strength);
    DbTransaction t(c);
    runScript(c, QStringLiteral(":/schema/v1/tables.sql"));
    runScript(c, QStringLiteral(":/schema/v1/views.sql"));
    runScript(c, QStringLiteral(":/schema/v1/seed.sql"));
    // A new file is the first template brought up to date by the same scripts an old file runs,
    // so the two can never differ.
    runUpgrades(c, 1);
    setMeta(c, QStringLiteral("schema_version"), QString::number(CurrentVersion));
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

void upgrade(Connection& c)
{
    const int version = versionOf(c);
    refuseNewer(version);
    if (version == CurrentVersion) return;
    DbTransaction t(c);
    // Another copy of the program may have upgraded the file while this one waited for the lock:
    // only what is still missing runs.
    const int locked = versionOf(c);
    refuseNewer(locked);
    if (locked == CurrentVersion) return;
    runUpgrades(c, locked);
    setMeta(c, QStringLiteral("schema_version"), QString::number(CurrentVersion));
    t.commit();
}

}  // namespace db::Schema
