#include "db/Connection.h"

#include "core/PasswordHash.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

namespace db {
namespace {

QAtomicInt connectionSerial;

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("Unknown database error.") : t;
}

// Table and column names are written into statements, so only plain identifiers (optionally
// double-quoted) pass; values are always bound.
const QString& checkedIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^\"?[A-Za-z0-9_]+\"?$"));
    if (!plain.match(name).hasMatch()) throw DbError(QStringLiteral("Invalid table or column name: %1").arg(name));
    return name;
}

QString placeholder(int i, const char* prefix)
{
    return QStringLiteral(":%1%2").arg(QLatin1String(prefix)).arg(i);
}

// "a = :k0 AND b = :k1" for the key columns, with their binds.
QString whereClause(const Row& key, Binds& binds)
{
    QStringList parts;
    for (int i = 0; i < key.size(); ++i) {
        parts << checkedIdentifier(key[i].first) + QStringLiteral(" = ") + placeholder(i, "k");
        binds.append({placeholder(i, "k"), key[i].second});
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace

QVariant Query::value(const QString& column) const
{
    int i = q_.record().indexOf(column);
    if (i < 0) throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(column));
    return q_.value(i);
}

int Query::columnCount() const { return q_.record().count(); }

QString Query::columnName(int index) const { return q_.record().fieldName(index); }

Connection::Connection(QString path)
    : path_(std::move(path)),
      name_(QStringLiteral("company-%1").arg(connectionSerial.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(name_);
}

void Connection::openDatabase(bool readOnly)
{
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path_);
    db_.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                   : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) throw DbError(errorText(db_.lastError()));
    // A reader changes nothing, not even the journal mode.
    if (!readOnly) applyPragmas();
}

void Connection::applyPragmas()
{
    // Rollback journal (company files may sit in a shared folder), full sync, foreign keys.
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(QStringLiteral("PRAGMA synchronous = FULL"));
    query(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

std::shared_ptr<Connection> Connection::openRaw(const QString& path)
{
    std::shared_ptr<Connection> c(new Connection(path));
    c->openDatabase();
    return c;
}

void Connection::checkFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.trimmed().isEmpty()) throw DbError(QStringLiteral("No company file was chosen."));
    QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw DbError(QStringLiteral("Could not find file '%1'.").arg(shown));

    // Look at the header before the driver touches the file: an empty or foreign file must
    // not be taken for an empty database.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("The file '%1' cannot be read.").arg(shown));
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        throw DbError(QStringLiteral("'%1' is not a company file.").arg(shown));
}

int Connection::checkCompany(Connection& c, const QString& dbPassword)
{
    const QString shown = QDir::toNativeSeparators(c.path());
    QString storedHash;
    int version = 0;
    try {
        version = Schema::versionOf(c);
        storedHash = c.scalar(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"key\" = :k").arg(QLatin1String(tables::Meta)),
                              {{QStringLiteral(":k"), QStringLiteral("db_password_hash")}}).toString();
    } catch (const DbError& e) {
        // A file another program holds locked is a company file in use, not a foreign file.
        if (e.text().contains(QStringLiteral("locked"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("The company file '%1' is in use by another program: %2").arg(shown, e.text()));
        throw DbError(QStringLiteral("'%1' is not a company file.").arg(shown));
    }
    if (version <= 0) throw DbError(QStringLiteral("'%1' is not a company file.").arg(shown));
    if (!core::PasswordHash::verify(dbPassword, storedHash)) throw DbError(QStringLiteral("Not a valid password."));
    return version;
}

std::shared_ptr<Connection> Connection::open(const QString& path, const QString& dbPassword)
{
    checkFile(path);
    QFileInfo info(path);
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        throw DbError(QStringLiteral("The company file '%1' or its folder is read-only.").arg(QDir::toNativeSeparators(path)));

    std::shared_ptr<Connection> c(new Connection(path));
    c->openDatabase();
    checkCompany(*c, dbPassword);
    Schema::upgrade(*c);
    return c;
}

std::shared_ptr<Connection> Connection::openReadOnly(const QString& path, const QString& dbPassword)
{
    checkFile(path);
    std::shared_ptr<Connection> c(new Connection(path));
    c->openDatabase(true);
    const int version = checkCompany(*c, dbPassword);
    Schema::refuseNewer(version);
    // An older file would need an upgrade, which a read-only connection cannot run.
    if (version != Schema::CurrentVersion)
        throw DbError(QStringLiteral("'%1' has schema version %2; this program reads version %3.")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(version)
                          .arg(Schema::CurrentVersion));
    return c;
}

Query Connection::query(const QString& sql, const Binds& binds)
{
    if (!db_.isOpen()) throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (observer_) observer_(sql, binds);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(errorText(q.lastError()));
    for (const auto& [name, value] : binds) q.bindValue(name, value);
    if (!q.exec()) throw DbError(errorText(q.lastError()));
    return Query(std::move(q));
}

int Connection::exec(const QString& sql, const Binds& binds)
{
    return query(sql, binds).rowsAffected();
}

QVariant Connection::scalar(const QString& sql, const Binds& binds)
{
    Query q = query(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

core::Money Connection::sum(const QString& sql, const Binds& binds)
{
    return core::Money::fromVariant(scalar(sql, binds));
}

bool Connection::exists(const QString& sql, const Binds& binds)
{
    return query(sql, binds).next();
}

void Connection::upsert(const char* table, const Row& key, const Row& values)
{
    DbTransaction t(*this);
    if (update(table, key, values) == 0) {
        Row all = key;
        for (const auto& v : values) {
            bool isKey = false;
            for (const auto& k : key) isKey = isKey || k.first.compare(v.first, Qt::CaseInsensitive) == 0;
            if (!isKey) all.append(v);
        }
        insert(table, all);
    }
    t.commit();
}

void Connection::insert(const char* table, const Row& values)
{
    QStringList columns, marks;
    Binds binds;
    for (int i = 0; i < values.size(); ++i) {
        columns << checkedIdentifier(values[i].first);
        marks << placeholder(i, "v");
        binds.append({placeholder(i, "v"), values[i].second});
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(checkedIdentifier(QString::fromLatin1(table)), columns.join(u", "), marks.join(u", "));
    exec(sql, binds);
}

int Connection::update(const char* table, const Row& key, const Row& values)
{
    Binds binds;
    QStringList sets;
    for (int i = 0; i < values.size(); ++i) {
        sets << checkedIdentifier(values[i].first) + QStringLiteral(" = ") + placeholder(i, "v");
        binds.append({placeholder(i, "v"), values[i].second});
    }
    const QString where = whereClause(key, binds);
    if (sets.isEmpty()) {
        // Nothing to change: report whether the row exists.
        return exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(checkedIdentifier(QString::fromLatin1(table)), where), binds) ? 1 : 0;
    }
    return exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(checkedIdentifier(QString::fromLatin1(table)), sets.join(u", "), where),
                binds);
}

int Connection::deleteWhere(const char* table, const Row& key)
{
    Binds binds;
    const QString where = whereClause(key, binds);
    return exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(checkedIdentifier(QString::fromLatin1(table)), where), binds);
}

}  // namespace db
