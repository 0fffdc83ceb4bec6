#include "db/StagingSession.h"

#include "db/FilesBeside.h"
#include "db/Tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <functional>

namespace db {

QString StagingOwner::where(const QString& alias) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1tuser = :stagingUser AND %1tSession = :stagingSession").arg(prefix);
}

Binds StagingOwner::binds() const
{
    return {{QStringLiteral(":stagingUser"), user}, {QStringLiteral(":stagingSession"), session}};
}

namespace {

const QString Marker = QStringLiteral("-session-");

// A key as StagingSession draws it: 32 lower-case hexadecimal digits. Any other text read from a
// company file never becomes part of a path.
bool wellFormed(const QString& key)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    return shape.match(key).hasMatch();
}

// The byte of a lock file that its session holds locked.
constexpr qint64 SessionByte = 0;

// Removes the lock file of a session that has ended, while its lock is held here (nobody else
// removes a lock file without holding its lock) and it is still the file its name names; the
// lock goes with the file object.
void removeTaken(const FileBeside& held)
{
    if (held.stillInPlace()) QFile::remove(held.path());
}

}  // namespace

QString StagingSession::lockPath(const QString& companyPath, const QString& key) { return fileBeside(companyPath, Marker + key); }

StagingSession::StagingSession(const QString& companyPath) : company_(companyPath)
{
    // A lock file that another program's clean-up removed between its making and its locking
    // is given up for a fresh key.
    for (int attempt = 0; attempt < 5 && !lock_; ++attempt) {
        key_ = QUuid::createUuid().toString(QUuid::Id128);
        auto file = std::make_unique<FileBeside>(company_, lockPath(company_, key_), FileBeside::Opening::CreateNew);
        if (!file->isOpen())
            throw DbError(QStringLiteral("The window cannot mark its session beside the company file: %1").arg(file->refusalText()));
        // Held, and still in place: from now on nobody else can remove it.
        if (file->tryLock(SessionByte) && file->stillInPlace()) lock_ = std::move(file);
    }
    if (!lock_) throw DbError(QStringLiteral("The window cannot lock its session beside the company file."));
}

StagingSession::~StagingSession() { removeTaken(*lock_); }

bool StagingSession::ended(const QString& companyPath, const QString& key)
{
    if (!wellFormed(key)) return true;
    const FileBeside file(companyPath, lockPath(companyPath, key), FileBeside::Opening::Existing);
    if (!file.isOpen()) return file.refusal() == FileBeside::Refusal::Missing;
    if (!file.tryLock(SessionByte)) return false;
    removeTaken(file);
    return true;
}

int StagingSession::clear(Connection& c, const char* stagingTable, const StagingOwner& owner)
{
    // Only this session adds rows to it, so none can come between the look and the delete.
    // Nothing more is written to a file found damaged: the rows stay, and are those of an ended
    // session once the window has closed.
    if (c.damaged()) return 0;
    const QString table = QString::fromLatin1(stagingTable);
    if (!c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, owner.where()), owner.binds())) return 0;
    return c.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, owner.where()), owner.binds());
}

namespace {

// The staging tables of a company file.
const char* const StagingTables[] = {tables::SaleTemp, tables::PurchaseTemp, tables::SaleRetTemp, tables::PurRetTemp};

// Runs work on the company file without waiting for it: false when the file was busy with another
// user or program at that moment, or is found damaged (nothing more is written to it), and the
// work stopped there; any other failure raises.
bool withoutWaiting(Connection& c, const std::function<void()>& work)
{
    if (c.damaged()) return false;
    const Connection::NoWait noWait(c);
    try {
        work();
        return true;
    } catch (const DbError& e) {
        if (e.isLock() || c.damaged()) return false;
        throw;
    }
}

// Removes the rows of `user` in a staging table that belong to sessions which have ended, `own`
// excepted (none: every session of the user is looked at). Adds the rows removed to `removed`.
void removeEndedRows(Connection& c, const char* stagingTable, const QString& user, const QString& own, int& removed)
{
    const QString table = QString::fromLatin1(stagingTable);
    QStringList sessions;
    {
        auto q = c.query(QStringLiteral("SELECT DISTINCT tSession FROM %1 WHERE tuser = :u").arg(table),
                         {{QStringLiteral(":u"), user}});
        while (q.next()) sessions << q.value(0).toString();
    }
    for (const QString& key : std::as_const(sessions)) {
        if ((!own.isEmpty() && key == own) || !StagingSession::ended(c.path(), key)) continue;
        removed += c.exec(QStringLiteral("DELETE FROM %1 WHERE tuser = :u AND tSession = :s").arg(table),
                          {{QStringLiteral(":u"), user}, {QStringLiteral(":s"), key}});
    }
}

// Lock files of sessions that ended with no staged row left (a program killed before it staged,
// or whose lines another user's clean-up never looks at) go as well: a lock nobody holds is taken,
// and its file removed. A session that is just being made keeps its file: it checks, once it holds
// its lock, that the file is still there.
void removeEndedLocks(const QString& companyPath, const QString& own)
{
    const QFileInfo company(companyFileName(companyPath));
    const QString prefix = company.fileName() + Marker;
    const QStringList files = company.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        if (!name.startsWith(prefix)) continue;
        const QString key = name.mid(prefix.size());
        if (key == own || !wellFormed(key)) continue;
        StagingSession::ended(companyPath, key);
    }
}

}  // namespace

int StagingSession::removeEnded(Connection& c, const char* stagingTable, const StagingOwner& owner)
{
    int removed = 0;
    withoutWaiting(c, [&] { removeEndedRows(c, stagingTable, owner.user, owner.session, removed); });
    removeEndedLocks(c.path(), owner.session);
    return removed;
}

int StagingSession::removeEndedOf(Connection& c, const QString& user)
{
    int removed = 0;
    withoutWaiting(c, [&] {
        for (const char* table : StagingTables) removeEndedRows(c, table, user, QString(), removed);
    });
    removeEndedLocks(c.path(), QString());
    return removed;
}

bool StagingSession::clearNow(Connection& c, const char* stagingTable, const StagingOwner& owner)
{
    return withoutWaiting(c, [&] { clear(c, stagingTable, owner); });
}

}  // namespace db
