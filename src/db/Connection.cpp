#include "db/Connection.h"

#include "core/PasswordHash.h"
#include "core/TextHelpers.h"
#include "db/AmountTally.h"
#include "db/DamagedFile.h"
#include "db/FilesBeside.h"
#include "db/Mounts.h"
#include "db/NameKeys.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "db/TemporaryFiles.h"
#include "db/Transaction.h"
#include "db/ValueSets.h"
#include "db/WriterTurn.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringList>
#include <QVarLengthArray>
#include <QtEndian>
#include <bit>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace db {
namespace {

QAtomicInt connectionSerial;

std::function<void(bool)>& lockWaitHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

std::function<bool(qint64)>& waitPoll()
{
    static std::function<bool(qint64)> poll;
    return poll;
}

QAtomicInt waitCeiling = Connection::DefaultWaitCeilingMs;

}  // namespace

void Connection::takeReadLock() { scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master")); }

DbError DbError::from(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;  // extended codes keep the primary in the low byte
    if (ok && (code == 5 || code == 6)) return DbError(QString::fromLatin1(InUseText), code);
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return DbError(t.isEmpty() ? QStringLiteral("Unknown database error.") : t, ok ? code : 0);
}

// The busy handler: waits in short steps while another program holds the lock, for as long as
// the connection keeps waiting.
int lockWait(void* connection, int attempt)
{
    auto* c = static_cast<Connection*>(connection);
    if (!c->keepWaiting()) return 0;
    sqlite3_sleep(attempt < 10 ? 5 : 25);
    return 1;
}

int progressTick(void* connection)
{
    auto* c = static_cast<Connection*>(connection);
    if (!c->progressTick_ || c->inTick_) return 0;
    // The tick may let events run (a progress window); nothing they do may use this connection
    // while its statement is halfway.
    c->inTick_ = true;
    bool go = false;
    try {
        go = c->progressTick_();
    } catch (...) {}
    c->inTick_ = false;
    return go ? 0 : 1;
}

std::function<void(bool)> Connection::setLockWaitHook(std::function<void(bool)> hook)
{
    return std::exchange(lockWaitHook(), std::move(hook));
}

std::function<bool(qint64)> Connection::setWaitPoll(std::function<bool(qint64)> poll)
{
    return std::exchange(waitPoll(), std::move(poll));
}

void Connection::setWaitCeilingMs(int ms) { waitCeiling.storeRelaxed(std::max(0, ms)); }

int Connection::waitCeilingMs() { return waitCeiling.loadRelaxed(); }

bool Connection::keepWaiting()
{
    if (noWait_ > 0) return false;
    if (!waiting_) {
        waiting_ = true;
        waitCancelled_ = false;
        lockWait_.start();
        if (lockWaitHook()) lockWaitHook()(true);
    }
    if (waitCancelled_) return false;
    const qint64 waited = lockWait_.elapsed();
    if (waited >= waitCeilingMs()) return false;
    if (waitPoll()) {
        // The poll may let events run (the wait window); nothing they do may use this connection
        // while it waits.
        inWait_ = true;
        bool go = true;
        try {
            go = waitPoll()(waited);
        } catch (...) {}
        inWait_ = false;
        if (!go) {
            waitCancelled_ = true;
            return false;
        }
    }
    return true;
}

void Connection::lockWaitOver()
{
    // A Cancel ends the one wait it was given in: the statement or turn that waited has raised
    // core::Cancelled by now, and whatever fails next fails for its own reason.
    waitCancelled_ = false;
    if (!waiting_) return;
    waiting_ = false;
    if (lockWaitHook()) lockWaitHook()(false);
}

void Connection::failed(const QSqlError& error)
{
    if (waitCancelled_) throw core::Cancelled();
    const DbError e = DbError::from(error);
    if (e.isDamaged()) {
        noteDamage();
        throw DbError(DamagedFile::found(path_).text(), e.code());
    }
    // Out of room: the company file's disk, or for every other connection (a report's reader, a
    // transfer source's copy) the temporary folder.
    if (e.code() == SQLITE_FULL) {
        if (access_ == Access::Company) throw diskFull(path_);
        throw DbError(TemporaryFolder::fullText(), SQLITE_FULL);
    }
    // A temporary file that could not be made: its folder went or can no longer be written. The
    // next usable one is taken for the next try; with none the user reads the one notice.
    if (e.code() == SQLITE_CANTOPEN) TemporaryFolder::choose();
    throw e;
}

DbError Connection::diskFull(const QString& companyPath)
{
    return DbError(
        QStringLiteral("The disk of the company file '%1' is full. Make room on it and try again. Nothing was changed.")
            .arg(QDir::toNativeSeparators(companyPath)),
        SQLITE_FULL);
}

void Connection::noteDamage()
{
    (owner_ ? owner_ : this)->damaged_ = true;
    DamagedFile::found(path_);
}

void Connection::refuseIfDamaged() const
{
    if (damaged_) throw DbError(DamagedFile::notice(path_), SQLITE_CORRUPT);
}

bool Connection::occupied() const
{
    const auto busy = [](const Connection* c) { return c && (c->inTick_ || c->inWait_); };
    // While its report reader holds a read transaction, the company connection starts nothing:
    // another user's commit waiting for that reading would keep a read of this connection
    // waiting too, and a write of this connection could never commit before the reading ends.
    return busy(this) || busy(owner_) || busy(reader_.get()) || (reader_ && reader_->depth_ > 0);
}

void Connection::takeTurn()
{
    if (!turn_) return;
    if (occupied()) throw DbError(QStringLiteral("The company file is busy with another piece of work. Try again in a moment."));
    // A wait left over by the stepping of an earlier statement is over.
    lockWaitOver();
    struct WaitEnd {
        Connection* c;
        ~WaitEnd() { c->lockWaitOver(); }
    } waitEnd{this};
    if (turn_->take([this] { return keepWaiting(); })) return;
    if (waitCancelled_) throw core::Cancelled();
    throw DbError(QString::fromLatin1(InUseText), 5);
}

void Connection::releaseTurn()
{
    if (turn_) turn_->release();
}

namespace {

// Table and column names are written into statements, so only plain identifiers (optionally
// double-quoted) pass; values are always bound.
const QString& checkedIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^\"?[A-Za-z0-9_]+\"?$"));
    if (!plain.match(name).hasMatch()) throw DbError(QStringLiteral("Invalid table or column name: %1").arg(name));
    return name;
}

QString placeholder(int i, const char* prefix) { return QStringLiteral(":%1%2").arg(QLatin1String(prefix)).arg(i); }

// "a = :k0 AND b = :k1" for the key columns, with their binds.
// A row value as bound: a text that was never set (a null QString, such as the code of an empty
// pick list) is the empty text, never NULL, so an optional code stores as "" in a NOT NULL column
// and compares as "" in a key. A caller that means NULL passes an empty QVariant.
QVariant rowValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QVariant(QStringLiteral(""));
    return v;
}

QString whereClause(const Row& key, Binds& binds)
{
    QStringList parts;
    for (int i = 0; i < key.size(); ++i) {
        parts << checkedIdentifier(key[i].first) + QStringLiteral(" = ") + placeholder(i, "k");
        binds.append({placeholder(i, "k"), rowValue(key[i].second)});
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace

Query::Query(std::shared_ptr<detail::Statement> statement, Connection& c) : s_(std::move(statement)), c_(&c)
{
    s_->inUse = true;
    lease_ = std::shared_ptr<void>(nullptr, [used = s_](void*) {
        // Reset: a statement left stepping would keep its read lock and block other writers.
        used->q.finish();
        used->inUse = false;
    });
}

bool Query::next()
{
    if (s_->q.next()) return true;
    if (s_->q.lastError().isValid()) c_->failed(s_->q.lastError());
    return false;
}

const QSqlRecord& Query::record() const
{
    if (!s_->record) s_->record = s_->q.record();
    return *s_->record;
}

int Query::indexOf(const QString& column) const
{
    auto found = s_->indexes.constFind(column);
    if (found == s_->indexes.cend()) {
        const int i = record().indexOf(column);
        if (i < 0) throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(column));
        found = s_->indexes.insert(column, i);
    }
    return *found;
}

int Query::columnCount() const { return record().count(); }

namespace {

// An amount read from the file: a value that is no amount is the file's fault (a text a tool
// wrote into an amount column), named with the file, the value's start and where it was read
// (`column`, or nullptr where none is named: a sum). A figure past the amount limit says so as it
// is.
core::Money amountRead(const Connection& c, const QVariant& v, const QString* column)
{
    try {
        return core::Money::fromVariant(v);
    } catch (const core::Error& e) {
        if (e.text() == QLatin1String(core::Money::TooLargeMessage)) throw;
        QString value = v.toString();
        if (value.size() > 40) value = value.left(40) + QStringLiteral("...");
        throw core::Error(QStringLiteral("The company file '%1' holds \"%2\" %3, and that is no amount: the file is at "
                                         "fault.")
                              .arg(QDir::toNativeSeparators(c.path()), value,
                                   column ? QStringLiteral("in the amount column %1").arg(*column)
                                          : QStringLiteral("where an amount is read")));
    }
}

}  // namespace

core::Money Query::money(const QString& column) const { return amountRead(*c_, value(column), &column); }

namespace {

// The encoding of a row's values, written into a buffer of its own first (on the stack for a row
// of usual size), so that a row costs one allocation of the result however many values it has.
class RowEncoding {
public:
    // A row: the number of its values, then each value. Rows written one after another can be
    // read apart again, so a run of rows has one encoding too.
    template <typename ValueAt>
    RowEncoding(qsizetype count, ValueAt valueAt)
    {
        number('C', quint64(qMax<qsizetype>(count, 0)));
        for (qsizetype i = 0; i < count; ++i) value(valueAt(i));
    }
    QByteArrayView view() const { return QByteArrayView(buffer_.constData(), buffer_.size()); }
    QByteArray bytes() const { return view().toByteArray(); }

private:
    void number(char kind, quint64 n)
    {
        char bytes[9] = {kind};
        qToBigEndian(n, bytes + 1);
        buffer_.append(bytes, sizeof bytes);
    }
    // One value as the file stores it: its kind, then an integer's or a real's eight bytes, or a
    // text's or bytes' length and then their bytes. A text goes in as it is held (UTF-16), so
    // texts that no encoding could tell apart (lone surrogates) stay apart here too.
    void value(const QVariant& v)
    {
        if (v.isNull()) {
            buffer_.append('N');
            return;
        }
        // The values the driver gives are read in place (an integer as its 64 bits).
        switch (v.typeId()) {
        case QMetaType::LongLong: number('I', quint64(*static_cast<const qlonglong*>(v.constData()))); return;
        case QMetaType::Double: number('R', std::bit_cast<quint64>(*static_cast<const double*>(v.constData()))); return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool: number('I', quint64(v.toLongLong())); return;
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
            number('B', quint64(bytes.size()));
            buffer_.append(bytes.constData(), bytes.size());
            return;
        }
        case QMetaType::QString: text(*static_cast<const QString*>(v.constData())); return;
        default: text(v.toString()); return;
        }
    }
    void text(const QString& t)
    {
        number('T', quint64(t.size()));
        buffer_.append(reinterpret_cast<const char*>(t.constData()), t.size() * qsizetype(sizeof(QChar)));
    }

    QVarLengthArray<char, 1024> buffer_;
};

RowEncoding encodingOf(const Query& row, int first)
{
    return RowEncoding(row.columnCount() - first, [&](qsizetype i) { return row.value(first + int(i)); });
}

}  // namespace

QByteArray rowDigest(const Query& row, int first) { return encodingOf(row, first).bytes(); }

QByteArray rowDigest(std::span<const QVariant> values)
{
    return RowEncoding(qsizetype(values.size()), [&](qsizetype i) -> const QVariant& { return values[size_t(i)]; }).bytes();
}

QByteArray rowsDigest(Query& rows)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    while (rows.next()) digest.addData(encodingOf(rows, 0).view());
    return digest.result();
}

QString Query::columnName(int index) const { return record().fieldName(index); }

namespace {

// SQLite's own statement behind a prepared query, or null when the driver gives none.
sqlite3_stmt* statementOf(const QSqlQuery& q)
{
    const QVariant handle = q.driver() ? q.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// True when the prepared statement may change the file (or the connection's temporary tables).
// BEGIN, COMMIT, ROLLBACK, SAVEPOINT and RELEASE are the transactions' own; EXPLAIN runs nothing.
bool writes(const QString& sql, const QSqlQuery& q)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace()) ++i;
    const QStringView head = QStringView(sql).mid(i, 9);
    for (const char16_t* control : {u"BEGIN", u"COMMIT", u"END", u"ROLLBACK", u"SAVEPOINT", u"RELEASE"})
        if (head.startsWith(QStringView(control), Qt::CaseInsensitive)) return false;
    sqlite3_stmt* stmt = statementOf(q);
    return !stmt || (sqlite3_stmt_isexplain(stmt) == 0 && sqlite3_stmt_readonly(stmt) == 0);
}

// CREATE, DROP and ALTER change what a cached statement's columns are.
bool changesSchema(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace()) ++i;
    const QStringView head = QStringView(sql).mid(i, 6);
    return head.startsWith(u"CREATE", Qt::CaseInsensitive) || head.startsWith(u"DROP", Qt::CaseInsensitive) ||
           head.startsWith(u"ALTER", Qt::CaseInsensitive);
}

}  // namespace

Connection::Connection(QString path)
    : path_(std::move(path)), name_(QStringLiteral("company-%1").arg(connectionSerial.fetchAndAddRelaxed(1))),
      tally_(std::make_unique<AmountTally>())
{}

Connection::~Connection()
{
    reader_.reset();
    // A Query still held keeps its own statement; the driver finalizes it when it closes.
    statements_.clear();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(name_);
}

namespace {

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// True when the prepared statement writes nothing to the database (a SELECT, a transaction's
// BEGIN, COMMIT or ROLLBACK).
bool readsOnly(const QSqlQuery& q)
{
    sqlite3_stmt* stmt = statementOf(q);
    return stmt && sqlite3_stmt_readonly(stmt) != 0;
}

// A file from elsewhere runs nothing of its own in this connection: no view or trigger works,
// the schema may call only the functions that have no side effects, shadow tables stay
// read-only, and no value may grow past a megabyte (a company file holds nothing near it).
void distrust(sqlite3* h)
{
    int was = 0;
    if (sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &was) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &was) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &was) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &was) != SQLITE_OK)
        throw DbError(QStringLiteral("The database library cannot open a file read-only safely."));
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, 1'000'000);
}

}  // namespace

void Connection::openDatabase(Access access)
{
    // Where the database keeps the temporary files of every connection, before the first opens.
    TemporaryFolder::current();
    access_ = access;
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path_);
    if (access == Access::ForeignRead || access == Access::ReportReader)
        db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db_.open()) throw DbError::from(db_.lastError());
    sqlite3* h = sqliteHandle(db_);
    if (!h) throw DbError(QStringLiteral("The database driver is not SQLite."));
    // Our own busy handler in place of a plain timeout: it waits just as long, and lets the
    // windows show that they wait.
    sqlite3_busy_handler(h, &lockWait, this);
    if (!AmountTally::install(h, tally_.get()))
        throw DbError(QStringLiteral("The database library refused the program's functions."));
    runNoStoredTriggers(db_);
    // A reader changes nothing, not even the journal mode; a private copy needs no pragma. A
    // report reader reads the company file as the program's own connection does, and keeps its
    // temporary tables in a file of the temporary folder; the file goes as a report's last table
    // does (db::dropTemporaryTables), done or failed, so a report's storage goes with its end.
    // The file keeps no order of its free pages meanwhile (no auto-vacuum): that would read and
    // move pages at every commit of a fill and at every table dropped.
    if (access == Access::Company) applyPragmas();
    else if (access == Access::ReportReader) exec(QStringLiteral("PRAGMA temp_store = FILE"));
    else distrust(h);
}

sqlite3* Connection::sqlite() const { return sqliteHandle(db_); }

void runNoStoredTriggers(const QSqlDatabase& db)
{
    // The guards refuse the writes of earlier versions, not this one's. Triggers of the
    // connection's own (TEMP) still run.
    sqlite3* h = sqliteHandle(db);
    int triggers = 1;
    if (!h || sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &triggers) != SQLITE_OK || triggers != 0)
        throw DbError(QStringLiteral("The database library cannot open a company file safely."));
}

Connection& Connection::reportReader()
{
    if (owner_) return *this;
    // A report keeps its rows in the temporary folder: one that can be used, or none at all.
    TemporaryFolder::choose();
    if (!reader_) {
        // This connection reads first: a journal that another program left beside the file when
        // it died halfway through a write is rolled back here, which the read-only reader cannot.
        const int version = Schema::versionOf(*this);
        std::unique_ptr<Connection> reader(new Connection(path_));
        reader->owner_ = this;
        try {
            reader->openChecked(Access::ReportReader);
        } catch (const DbError& e) {
            if (e.isDamaged()) noteDamage();
            throw;
        }
        // The file this connection checked when it opened, at this connection's version.
        if (Schema::versionOf(*reader) != version)
            throw DbError(QStringLiteral("The company file '%1' was changed by another program; open it again.")
                              .arg(QDir::toNativeSeparators(path_)));
        reader_ = std::move(reader);
    }
    return *reader_;
}

void Connection::setProgressTick(std::function<bool()> tick)
{
    progressTick_ = std::move(tick);
    if (sqlite3* h = db_.isOpen() ? sqliteHandle(db_) : nullptr)
        sqlite3_progress_handler(h, progressTick_ ? ProgressTickSteps : 0, progressTick_ ? &progressTick : nullptr, this);
}

void Connection::applyPragmas()
{
    // Rollback journal (company files may sit in a shared folder), full sync, foreign keys.
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(QStringLiteral("PRAGMA synchronous = FULL"));
    query(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // Temporary tables and large sorts in a file of the system's temporary folder, not in memory.
    exec(QStringLiteral("PRAGMA temp_store = FILE"));
}

std::shared_ptr<Connection> Connection::openRaw(const QString& path)
{
    std::shared_ptr<Connection> c(new Connection(path));
    c->openDatabase(Access::Company);
    return c;
}

void Connection::checkFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.trimmed().isEmpty()) throw DbError(QStringLiteral("No company file was chosen."));
    QFileInfo info(path);
    if (info.isDir()) throw DbError(QStringLiteral("'%1' is a folder, not a company file.").arg(shown));
    if (!info.exists() || !info.isFile()) throw DbError(QStringLiteral("Could not find file '%1'.").arg(shown));

    refuseSecondName(path);

    // Look at the header before the driver touches the file: an empty or foreign file must
    // not be taken for an empty database.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("The file '%1' cannot be read.").arg(shown));
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        throw DbError(QStringLiteral("'%1' is not a company file.").arg(shown));
}

QString Connection::secondNameText(const QString& path)
{
    return QStringLiteral("The file '%1' has a second name (a hard link, as a folder copied with links has, or the file "
                          "mounted onto another path, as a container given the file alone has), and each name would keep "
                          "its own journal: a change made through one name could be lost or undone through the other. It "
                          "is not opened. Copy the folder without links (a plain copy) and open the copy; give a "
                          "container the file's folder, not the file.")
        .arg(QDir::toNativeSeparators(path));
}

void Connection::refuseSecondName(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (st.st_nlink > 1 || mounts::mountedOverAnotherName(path, st)) throw DbError(secondNameText(path));
}

namespace {

// The file a name leads to: its device and inode (zeros when the name leads nowhere).
std::pair<dev_t, ino_t> fileNamed(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {0, 0};
    return {st.st_dev, st.st_ino};
}

// After the open: the name still leads to the file looked at before it, and that file has still
// one name. A link made or a file put in its place between the look and the open is refused too.
void refuseChangedMeanwhile(const QString& path, std::pair<dev_t, ino_t> before)
{
    if (fileNamed(path) != before)
        throw DbError(QStringLiteral("The file '%1' was replaced while it was opened. It is not opened; open it again.")
                          .arg(QDir::toNativeSeparators(path)));
    Connection::refuseSecondName(path);
}

}  // namespace

void Connection::refuseOpening(const DbError& e, const QString& path)
{
    // Say what is true: held by another program, a company file that is damaged, or a
    // database of another kind.
    if (e.isLock()) throw e;
    const QString shown = QDir::toNativeSeparators(path);
    if (e.isDamaged()) throw DbError(DamagedFile::found(path).text(), e.code());
    throw DbError(QStringLiteral("'%1' is not a company file.").arg(shown));
}

void Connection::openChecked(Access access)
{
    try {
        openDatabase(access);
    } catch (const DbError& e) {
        refuseOpening(e, path_);
    }
}

int Connection::checkCompany(Connection& c, const QString& dbPassword)
{
    const QString shown = QDir::toNativeSeparators(c.path());
    QString storedHash;
    int version = 0;
    try {
        version = Schema::versionOf(c);
        storedHash = c.scalar(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"key\" = :k").arg(QLatin1String(tables::Meta)),
                              {{QStringLiteral(":k"), QStringLiteral("db_password_hash")}})
                         .toString();
    } catch (const DbError& e) {
        refuseOpening(e, c.path());
    }
    if (version <= 0) throw DbError(QStringLiteral("'%1' is not a company file.").arg(shown));
    // A newer program's file says so, whatever else it holds (a newer version may keep the hash
    // elsewhere); a file without the tables of a company file is none.
    Schema::refuseNewer(version);
    QSet<QString> held;
    try {
        Query names = c.query(QStringLiteral("SELECT LOWER(name) FROM sqlite_master WHERE type IN ('table', 'view')"));
        while (names.next()) held.insert(names.value(0).toString());
    } catch (const DbError& e) {
        refuseOpening(e, c.path());
    }
    for (const char* table : tables::allTableNames)
        if (!held.contains(QString::fromLatin1(table).toLower()))
            throw DbError(QStringLiteral("'%1' is not a company file: it holds no table %2.").arg(shown, QLatin1String(table)));
    // A check of another form or cost than this program's is never run (a file may come from
    // anyone); it is no wrong password either, as none was typed.
    if (!core::PasswordHash::isUsable(storedHash))
        throw DbError(QStringLiteral("The password check stored in '%1' is not one this program made, so the file is not "
                                     "opened.")
                          .arg(shown));
    if (!core::PasswordHash::verify(dbPassword, storedHash)) throw DbError(QStringLiteral("Not a valid password."));
    DamagedFile::checkRootPages(c);
    return version;
}

std::shared_ptr<Connection> Connection::open(const QString& path, const QString& dbPassword)
{
    const auto looked = fileNamed(path);
    checkFile(path);
    QFileInfo info(path);
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        throw DbError(QStringLiteral("The company file '%1' or its folder is read-only.").arg(QDir::toNativeSeparators(path)));

    std::shared_ptr<Connection> c(new Connection(path));
    c->openChecked(Access::Company);
    refuseChangedMeanwhile(path, looked);
    checkCompany(*c, dbPassword);
    DamagedFile::openedAgain(path);
    c->turn_ = std::make_unique<WriterTurn>(path);
    c->upgradeNotice_ = Schema::upgrade(*c);
    Schema::refuseMissingColumnsAndViews(*c);
    c->checkedVersion_ = Schema::CurrentVersion;
    return c;
}

std::shared_ptr<Connection> Connection::openForeign(const QString& path, const QString& dbPassword, int& version)
{
    const auto looked = fileNamed(path);
    checkFile(path);
    std::shared_ptr<Connection> c(new Connection(path));
    c->openChecked(Access::ForeignRead);
    refuseChangedMeanwhile(path, looked);
    // The one table read before the file is known to be a company file: it must be a plain
    // table of stored columns (a view over an endless query would never return).
    Schema::TableShape meta;
    try {
        meta = Schema::shapeOf(*c, QString::fromLatin1(tables::Meta));
    } catch (const DbError& e) {
        refuseOpening(e, path);
    }
    if (meta.kind != Schema::TableShape::Kind::Table || !meta.computed.isEmpty())
        throw DbError(QStringLiteral("'%1' is not a company file.").arg(QDir::toNativeSeparators(path)));
    version = checkCompany(*c, dbPassword);
    Schema::refuseNewer(version);
    Schema::refuseStoredCode(*c);
    return c;
}

std::shared_ptr<Connection> Connection::openReadOnly(const QString& path, const QString& dbPassword)
{
    int version = 0;
    std::shared_ptr<Connection> c = openForeign(path, dbPassword, version);
    if (version == Schema::CurrentVersion) return c;
    return openUpgradedCopy(std::move(c), version, dbPassword);
}

std::shared_ptr<Connection> Connection::openUpgradedCopy(std::shared_ptr<Connection> source, int version,
                                                         const QString& dbPassword)
{
    const QString shown = QDir::toNativeSeparators(source->path());
    const auto refuse = [&](const QString& why) {
        return DbError(QStringLiteral("'%1' has schema version %2 and cannot be read as version %3: %4")
                           .arg(shown)
                           .arg(version)
                           .arg(Schema::CurrentVersion)
                           .arg(why));
    };
    // The folder is its owner's only and locked before it takes the name a start looks at; the
    // copy is made empty and owner-only first, then filled.
    // With no usable temporary folder the user reads the one notice that says so.
    TemporaryFolder::choose();
    std::unique_ptr<CopyFolder> folder;
    try {
        folder = std::make_unique<CopyFolder>();
    } catch (const DbError& e) {
        throw refuse(e.text());
    }
    const QString copyPath = folder->filePath(QStringLiteral("source.korvana"));
    {
        QFile made(copyPath);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw refuse(QStringLiteral("the temporary copy cannot be made (%1).").arg(made.errorString()));
    }
    QString notice;
    try {
        // One consistent snapshot of the file, written by the database into the empty copy; the
        // source connection stays read-only and distrusted throughout.
        source->exec(QStringLiteral("VACUUM INTO :copy"), {{QStringLiteral(":copy"), copyPath}});
        source.reset();
        {
            std::shared_ptr<Connection> writer(new Connection(copyPath));
            writer->openDatabase(Access::ForeignCopy);
            notice = Schema::upgrade(*writer);
        }
    } catch (const DbError& e) {
        throw refuse(e.text());
    }
    // The upgraded copy is opened as any source is, with every check of a file from elsewhere.
    int upgraded = 0;
    std::shared_ptr<Connection> c = openForeign(copyPath, dbPassword, upgraded);
    if (upgraded != Schema::CurrentVersion) throw refuse(QStringLiteral("the upgrade did not finish."));
    c->copyFolder_ = std::move(folder);
    c->upgradeNotice_ = notice;
    return c;
}

Binds valueSetBinds(const QString& sql)
{
    static const Binds all = [] {
        auto text = [](const char* t) { return QVariant(QString::fromLatin1(t)); };
        return Binds{{QString::fromLatin1(param::StatusTransaction), Status::Transaction},
                     {QString::fromLatin1(param::StatusCash), Status::Cash},
                     {QString::fromLatin1(param::StatusOwnBank), Status::OwnBank},
                     {QString::fromLatin1(param::StatusCard), Status::Card},
                     {QString::fromLatin1(param::CustGeneral), CustType::General},
                     {QString::fromLatin1(param::CustEmployee), CustType::Employee},
                     {QString::fromLatin1(param::CustCustomer), CustType::Customer},
                     {QString::fromLatin1(param::CustSupplier), CustType::Supplier},
                     {QString::fromLatin1(param::CustBoth), CustType::Both},
                     {QString::fromLatin1(param::ActiveRow), ActiveRow},
                     {QString::fromLatin1(param::InactiveRow), InactiveRow},
                     {QString::fromLatin1(param::HeadLevel), HeadLevel},
                     {QString::fromLatin1(param::AccountLevel), AccountLevel},
                     {QString::fromLatin1(param::Assets), text(AccountType::Assets)},
                     {QString::fromLatin1(param::Liabilities), text(AccountType::Liabilities)},
                     {QString::fromLatin1(param::Expenses), text(AccountType::Expenses)},
                     {QString::fromLatin1(param::Revenue), text(AccountType::Revenue)},
                     {QString::fromLatin1(param::ExpenseHead), text(Reserved::ExpenseHead)},
                     {QString::fromLatin1(param::ExcludedAccount), text(Reserved::ExcludedAccount)},
                     {QString::fromLatin1(param::PurchaseAccount), text(Reserved::PurchaseAccount)},
                     {QString::fromLatin1(param::SalesAccount), text(Reserved::SalesAccount)},
                     {QString::fromLatin1(param::OtherIncomeAccount), text(Reserved::OtherIncomeAccount)},
                     {QString::fromLatin1(param::ClosingStockAccount), text(Reserved::ClosingStockAccount)},
                     {QString::fromLatin1(param::SaleReturnProfitAccount), text(Reserved::SaleReturnProfitAccount)},
                     {QString::fromLatin1(param::DiscountAccount), text(Reserved::DiscountAccount)},
                     {QString::fromLatin1(param::VatAccount), text(Reserved::VatAccount)},
                     {QString::fromLatin1(param::CashCustomer), text(Reserved::CashCustomer)}};
    }();
    Binds used;
    if (!sql.contains(u':')) return used;
    for (const auto& b : all) {
        // The whole name: ":stCash" is not ":stCashier".
        for (qsizetype at = sql.indexOf(b.first); at >= 0; at = sql.indexOf(b.first, at + 1)) {
            const qsizetype end = at + b.first.size();
            if (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_')) continue;
            used.append(b);
            break;
        }
    }
    return used;
}

std::shared_ptr<detail::Statement> Connection::prepared(const QString& sql)
{
    const bool schema = changesSchema(sql);
    if (schema) statements_.clear();
    const auto found = statements_.constFind(sql);
    if (found != statements_.cend() && !(*found)->inUse) return *found;

    auto s = std::make_shared<detail::Statement>();
    s->q = QSqlQuery(db_);
    s->q.setForwardOnly(true);
    if (!s->q.prepare(sql)) failed(s->q.lastError());
    // The value sets a statement names keep their values for the statement's whole life.
    for (const auto& [name, value] : valueSetBinds(sql)) s->q.bindValue(name, value);
    if (!schema && found == statements_.cend()) {
        // Texts built with values inside (rare) would grow the cache without end: start over.
        if (statements_.size() >= StatementCacheSize) statements_.clear();
        statements_.insert(sql, s);
    }
    return s;
}

Query Connection::query(const QString& sql, const Binds& binds)
{
    if (!db_.isOpen()) throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (occupied()) throw DbError(QStringLiteral("The company file is busy with another piece of work. Try again in a moment."));
    // A text that is not valid Unicode would be written as bytes that are not UTF-8, which other
    // programs cannot read and this one reads back as another text: no statement takes one. The
    // stores refuse such a text first, naming its box (core::checkWholeText).
    for (const auto& [name, value] : binds)
        if (value.typeId() == QMetaType::QString && !core::isWholeText(value.toString()))
            throw DbError(QStringLiteral("A text holds half of a character and cannot be used. Nothing was changed."));
    if (observer_) observer_(sql, binds);
    // A wait left over by the stepping of an earlier statement is over.
    lockWaitOver();
    // Preparing may wait for a lock too (the schema is read then); either wait ends here.
    struct WaitEnd {
        Connection* c;
        ~WaitEnd() { c->lockWaitOver(); }
    } waitEnd{this};
    Query result(prepared(sql), *this);
    detail::Statement& s = *result.s_;
    // Nothing more is written to a damaged file: a statement that would write is refused before it
    // runs (a report reader's writes go only to its temporary tables).
    if (damaged_ && !isReportReader() && !readsOnly(s.q)) refuseIfDamaged();
    // A name bound last time but not now reads as NULL, as on a freshly prepared statement.
    bool sameNames = s.boundNames.size() == binds.size();
    for (qsizetype i = 0; sameNames && i < binds.size(); ++i) sameNames = s.boundNames.at(i) == binds.at(i).first;
    if (!sameNames) {
        for (const QString& name : std::as_const(s.boundNames)) {
            bool given = false;
            for (const auto& b : binds) given = given || b.first == name;
            if (!given) s.q.bindValue(name, QVariant());
        }
        s.boundNames.clear();
        for (const auto& b : binds) s.boundNames.append(b.first);
    }
    for (const auto& [name, value] : binds) s.q.bindValue(name, value);
    // A statement that writes outside a transaction is a writer transaction of its own: it waits
    // its turn and checks the file's schema version, as every writer does.
    std::optional<DbTransaction> alone;
    if (depth_ == 0 && checkedVersion_ != 0 && writes(sql, s.q)) alone.emplace(*this);
    if (!s.q.exec()) {
        // Another program died halfway through a write and left its journal beside the file: a
        // report reader, which opens the file read-only, cannot put the file back as it was and
        // is refused as read-only before it has read anything. The company connection does;
        // then the statement runs again. (Inside a transaction of its own the reader holds the
        // file's read lock, and no such journal can be left meanwhile.)
        if (!owner_ || depth_ > 0 || !DbError::from(s.q.lastError()).isReadOnly()) failed(s.q.lastError());
        owner_->takeReadLock();
        if (!s.q.exec()) failed(s.q.lastError());
    }
    if (alone) alone->commit();
    return result;
}

int Connection::exec(const QString& sql, const Binds& binds) { return query(sql, binds).rowsAffected(); }

QVariant Connection::scalar(const QString& sql, const Binds& binds)
{
    Query q = query(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

core::Money Connection::sum(const QString& sql, const Binds& binds) { return amountRead(*this, scalar(sql, binds), nullptr); }

bool Connection::exists(const QString& sql, const Binds& binds) { return query(sql, binds).next(); }

RawRows Connection::readAll(const QString& sql, const Binds& binds)
{
    Query q = query(sql, binds);
    sqlite3_stmt* stmt = statementOf(q.raw());
    if (!stmt) throw DbError(QStringLiteral("The rows cannot be read: the database driver is not SQLite's."));
    RawRows rows(sqlite3_column_count(stmt));
    // Running the statement, the driver stepped to its first row, or found none and reset it.
    if (q.raw().at() == QSql::AfterLastRow) return rows;
    if (sqlite3_stmt_busy(stmt)) rows.append(stmt);
    for (int step = sqlite3_step(stmt); step != SQLITE_DONE; step = sqlite3_step(stmt)) {
        if (step == SQLITE_ROW) {
            rows.append(stmt);
            continue;
        }
        const QSqlError error(QString(), QString::fromUtf8(sqlite3_errmsg(sqlite())), QSqlError::StatementError,
                              QString::number(sqlite3_extended_errcode(sqlite())));
        sqlite3_reset(stmt);
        failed(error);
    }
    sqlite3_reset(stmt);
    return rows;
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

void Connection::insert(const char* table, const Row& row)
{
    // A name is written with its key.
    const Row values = NameKeys::withKeys(table, row);
    QStringList columns, marks;
    Binds binds;
    for (int i = 0; i < values.size(); ++i) {
        columns << checkedIdentifier(values[i].first);
        marks << placeholder(i, "v");
        binds.append({placeholder(i, "v"), rowValue(values[i].second)});
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(checkedIdentifier(QString::fromLatin1(table)), columns.join(u", "), marks.join(u", "));
    exec(sql, binds);
}

int Connection::update(const char* table, const Row& key, const Row& row)
{
    const Row values = NameKeys::withKeys(table, row);
    Binds binds;
    QStringList sets;
    for (int i = 0; i < values.size(); ++i) {
        sets << checkedIdentifier(values[i].first) + QStringLiteral(" = ") + placeholder(i, "v");
        binds.append({placeholder(i, "v"), rowValue(values[i].second)});
    }
    const QString where = whereClause(key, binds);
    if (sets.isEmpty()) {
        // Nothing to change: report whether the row exists.
        return exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(checkedIdentifier(QString::fromLatin1(table)), where),
                      binds)
                   ? 1
                   : 0;
    }
    return exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(checkedIdentifier(QString::fromLatin1(table)), sets.join(u", "), where),
        binds);
}

int Connection::deleteWhere(const char* table, const Row& key)
{
    Binds binds;
    const QString where = whereClause(key, binds);
    return exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(checkedIdentifier(QString::fromLatin1(table)), where), binds);
}

}  // namespace db
