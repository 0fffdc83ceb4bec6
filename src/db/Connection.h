#pragma once
#include "core/Error.h"
#include "core/Money.h"
#include "db/RawRows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>

struct sqlite3;

namespace db {

class AmountTally;
class CopyFolder;
class WriterTurn;

// What the user reads when another user or program kept the company file locked past the wait's
// ceiling (Connection::waitCeilingMs): the statement, or the transaction it began, wrote nothing.
inline constexpr const char* InUseText =
    "The company file is busy with another user or program. Nothing was changed; try again in a moment.";

// A failure of the database: the text is the driver's message, shown by the error notice; a
// lock held by another user or program past the wait reads as InUseText.
class DbError : public core::Error {
public:
    explicit DbError(const QString& text, int code = 0) : core::Error(text), code_(code) {}
    // The failure of a statement, with the database's own result code.
    static DbError from(const QSqlError& error);
    // The database's primary result code (5 busy, 6 locked, 11 damaged, 26 not a database), 0
    // for the program's own errors.
    int code() const { return code_; }
    bool isLock() const { return code_ == 5 || code_ == 6; }
    // Refused because the connection or the file is read-only: a write, or on a read-only
    // connection a read that would first have to roll back another program's unfinished write.
    bool isReadOnly() const { return code_ == 8; }
    // A statement stopped by the connection's progress tick.
    bool isInterrupt() const { return code_ == 9; }
    // The file is damaged (or no database at all); the text is the program's notice of it.
    bool isDamaged() const { return code_ == 11 || code_ == 26; }

private:
    int code_ = 0;
};

// Switches off, for a connection of the driver's, the triggers a file holds, as every connection
// of the program has them: a company file's are the guards against copies of earlier versions
// (Schema::guardSql). Raises DbError when the driver is not SQLite's.
void runNoStoredTriggers(const QSqlDatabase& db);

// Values bound to a statement's named placeholders: {{":code", code}, {":name", name}}.
using Binds = QList<QPair<QString, QVariant>>;
// The value-set parameters (db::param in ValueSets.h) that `sql` names, with their values. The
// connection binds them to every statement it prepares; code that runs a statement on the bare
// driver adds them itself.
Binds valueSetBinds(const QString& sql);
// Column name / value pairs of a row to write; names come from code, never from user text.
using Row = QList<QPair<QString, QVariant>>;

namespace detail {
// A prepared statement of the connection's cache, with what is learnt of its result columns.
// `inUse` is set while a Query reads from it, so a second use of the same text meanwhile
// (a nested loop) gets a statement of its own.
struct Statement {
    QSqlQuery q;
    bool inUse = false;
    std::optional<QSqlRecord> record;
    QHash<QString, int> indexes;
    QStringList boundNames;
};
}  // namespace detail

class Connection;

// A prepared, executed statement. Read rows with next() and the column readers; a column that
// the statement does not yield raises DbError. A column name is resolved to its index once per
// statement text (the driver builds its record of the columns on each request), so reading by
// name costs little more than reading by index. Copies share the statement; when the last copy
// goes, the statement is reset (its read lock released) and handed back to the cache. A row that
// cannot be read (a damaged page, a statement stopped) raises as the statement would; it never
// reads as the end of the rows.
class Query {
public:
    bool next();
    QVariant value(const QString& column) const { return s_->q.value(indexOf(column)); }
    QVariant value(int index) const { return s_->q.value(index); }
    QString text(const QString& column) const { return value(column).toString(); }
    // The column's value as an amount. A stored value that is no amount (a text a tool wrote into
    // an amount column) raises core::Error naming the company file, the column and the value.
    core::Money money(const QString& column) const;
    int integer(const QString& column) const { return value(column).toInt(); }
    int columnCount() const;
    QString columnName(int index) const;
    // The index of a column (raises DbError when the statement yields none of that name): a list
    // that reads many rows finds its columns once.
    int indexOf(const QString& column) const;
    int rowsAffected() const { return s_->q.numRowsAffected(); }
    QSqlQuery& raw() { return s_->q; }

private:
    friend class Connection;
    Query(std::shared_ptr<detail::Statement> statement, Connection& c);
    const QSqlRecord& record() const;

    std::shared_ptr<detail::Statement> s_;
    Connection* c_;
    // Ends the use of the statement when the last copy of this Query goes.
    std::shared_ptr<void> lease_;
};

// The version of stored rows, so that two reads give the same version exactly when every value
// is the same: each value is written with its kind (NULL, integer, real, text, bytes) and, for a
// text or bytes, its length before its bytes, so NULL and the empty text differ, 1 and 1.0 and
// "1" differ, and no text can pass for a run of columns ("ab\x1fc","d" and "ab","c\x1fd" differ).
// A store compares the version a window read with the rows as they stand inside its own
// transaction, and refuses to overwrite a change made meanwhile.
// The current row of `row`, from column `first` to the last: the row's encoding itself, exact and
// cheap to make (a list carries one per row).
QByteArray rowDigest(const Query& row, int first = 0);
// The same of values read already, in the order of their columns (a list that reads each value of
// a row once for its fields and its version).
QByteArray rowDigest(std::span<const QVariant> values);
// Every row the query still yields, in its order: a SHA-256 of their encodings, 32 bytes however
// many rows there are.
QByteArray rowsDigest(Query& rows);

// The connection to one company file. Opening checks that the file exists, is a company
// database of a schema this program knows and carries the expected password hash; nothing on
// disk changes when a check fails.
class Connection {
public:
    // Opens a company file; raises DbError with a text for the user on any failure.
    static std::shared_ptr<Connection> open(const QString& path, const QString& dbPassword);
    // Opens a company file only for reading (a source to copy from): the checks of open() but
    // the one that the file be writable. Nothing can write through the connection, and the file
    // itself never changes. The file may come from elsewhere, so nothing stored in it runs:
    // views and triggers are switched off for the connection, the functions its schema may call
    // are the harmless ones, values are capped at a megabyte, the meta table must be a plain
    // table before it is read, and a file holding a trigger, a virtual table or a computed
    // column is refused before any other table is read. A file of an older schema version is
    // read through an upgraded copy (owner-only, in a folder of its own in the temporary folder
    // that goes with the connection: CopyFolder), made and upgraded under the same restrictions;
    // a file of a newer version is refused.
    static std::shared_ptr<Connection> openReadOnly(const QString& path, const QString& dbPassword);
    // Opens or creates an SQLite file without the company checks (building the template).
    static std::shared_ptr<Connection> openRaw(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    QSqlDatabase handle() const { return db_; }
    // The database library's handle of the open file.
    sqlite3* sqlite() const;

    // True once a statement of this connection, or of its report reader, found the file damaged
    // (db/DamagedFile.h): from then on nothing is written to the file through it. Every statement
    // that would write, and every transaction, is refused with the damaged-file notice; reading
    // goes on. A new connection (the file opened again) starts afresh.
    bool damaged() const { return damaged_; }
    // A company file or transfer source with more than one name is never opened: the database
    // keeps a file's journal beside the name it was opened by, so a write broken off through one
    // name would be read, half done, through the other, and then rolled back over what was
    // written there meanwhile. A second name is a hard link, or a mount of the file itself as the
    // system's list of mounts (/proc/self/mountinfo) shows it: the file's own path is a mount
    // point, or a mount elsewhere shows this very file (its device and inode). Where that list
    // cannot be read, the file's own path as a mount point is still found (db/Mounts.h), the name
    // it came from is not. A folder mounted elsewhere is none: its files keep their journals in
    // the one folder. Every opening checks
    // this before the database touches the file (a journal left beside a second name would be
    // rolled back into it) and again after. Raises DbError with secondNameText.
    static void refuseSecondName(const QString& path);
    static QString secondNameText(const QString& path);
    // What the user reads when the disk of the company file has no room for a store: nothing was
    // written.
    static DbError diskFull(const QString& companyPath);
    // Raises DbError with the damaged-file notice once the file was found damaged.
    void refuseIfDamaged() const;
    // Raises the failure of a statement of this connection: core::Cancelled when the user gave up
    // its wait; the damaged-file notice when the file is damaged (and nothing more is written to
    // it); else DbError with the database's text. Code that runs a statement on the bare driver
    // (handle()) raises its failures with it too.
    [[noreturn]] void failed(const QSqlError& error);

    // Prepares, binds and executes; raises DbError on failure.
    Query query(const QString& sql, const Binds& binds = {});
    // Runs a statement and returns the number of rows it changed.
    int exec(const QString& sql, const Binds& binds = {});
    // The first column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const Binds& binds = {});
    // A sum read as money: no row or null reads as zero.
    core::Money sum(const QString& sql, const Binds& binds = {});
    // True when the statement yields at least one row.
    bool exists(const QString& sql, const Binds& binds = {});
    // Runs a reading statement and copies every row it yields as the file stores it (RawRows:
    // nothing converted), so that the file is held hardly longer than the database steps; the
    // statement is done and has let go of the file when this returns. Raises as query() and
    // Query::next() do.
    RawRows readAll(const QString& sql, const Binds& binds = {});

    // insert, update and upsert write a name (a serial, a category or unit name) with its key
    // (db/NameKeys.h) unless the row writes that key itself. Every statement refuses a bound text
    // that is not valid Unicode (core::isWholeText) with DbError.
    //
    // The look-up-add-or-overwrite save: updates the row with this key, or adds it when there is
    // none. Columns not named keep their stored value (or the table's default on a new row).
    void upsert(const char* table, const Row& key, const Row& values);
    // Adds a row; raises DbError when its key exists.
    void insert(const char* table, const Row& values);
    // Updates the row(s) with this key; returns how many changed.
    int update(const char* table, const Row& key, const Row& values);
    // Deletes the rows with this key; returns how many went.
    int deleteWhere(const char* table, const Row& key);

    int transactionDepth() const { return depth_; }

    // What opening the file repaired as it upgraded it (Schema::upgrade), for the user to be told
    // once; empty when nothing was.
    const QString& upgradeNotice() const { return upgradeNotice_; }

    // The connection every statement of a report runs on (reports::ReportFill, the report's
    // rows): the same company file opened read-only, so nothing a report runs can write the file,
    // with temporary tables of its own that stand in for the tables a fill writes (db::standIn)
    // and hold the report's rows once the file is let go. Its temporary storage is a file of the
    // temporary folder (TemporaryFolder) that shrinks again as its tables go. Opened at the first
    // use and kept with this connection; a reader's own reader is itself. Every call checks the
    // temporary folder first: when none can be used it raises DbError naming the folder.
    Connection& reportReader();
    bool isReportReader() const { return owner_ != nullptr; }

    // While set, `tick` runs every few thousand steps of a running statement of this connection,
    // often enough to keep a window painted; when it returns false the statement stops and fails
    // with DbError::isInterrupt. The tick must not use this connection: a statement started from
    // it is refused. Empty to remove it.
    void setProgressTick(std::function<bool()> tick);
    static constexpr int ProgressTickSteps = 1000;

    // Statements are prepared once per text and kept for the life of the connection (at most
    // StatementCacheSize idle ones); a statement that changes the schema empties the cache.
    static constexpr int StatementCacheSize = 256;
    int cachedStatements() const { return static_cast<int>(statements_.size()); }

    // Waiting for the file. A writer waits for its turn (WriterTurn: in order of arrival among
    // every program writing the file) before it begins its transaction; any statement may wait
    // for a lock that another program holds for a moment (a reader while a writer commits, a
    // commit while readers finish). A wait lasts until the file is free, until the user gives up
    // (the statement or transaction raises core::Cancelled, nothing written) or until the ceiling
    // (then DbError with InUseText, nothing written).
    //
    // Called with true when a wait begins and with false when it is over; the windows show the
    // wait cursor meanwhile. One hook for the program, set at start-up; returns the hook it
    // replaces. Called on the waiting connection's thread.
    static std::function<void(bool waiting)> setLockWaitHook(std::function<void(bool waiting)> hook);
    // Asked every few hundredths of a second while a wait lasts, with the milliseconds waited so
    // far; false gives up the wait (the user cancelled). The windows show that they wait, with
    // Cancel, after a second. Nothing may use the waiting connection meanwhile: a statement
    // started from the hook is refused. Returns the hook it replaces.
    static std::function<bool(qint64 waitedMs)> setWaitPoll(std::function<bool(qint64 waitedMs)> poll);
    // While a NoWait guard of the connection lives, nothing the connection runs waits for the
    // company file: a statement that finds the file locked by another user or program, and a
    // writer's turn that finds an earlier writer or the turn file's counter held, fail at once
    // with DbError (InUseText, isLock()), nothing written, and no wait is shown. For work that
    // may as well be done later: what a window leaves behind as it closes.
    class NoWait {
    public:
        explicit NoWait(Connection& c) : c_(c) { ++c_.noWait_; }
        ~NoWait() { --c_.noWait_; }
        NoWait(const NoWait&) = delete;
        NoWait& operator=(const NoWait&) = delete;

    private:
        Connection& c_;
    };

    // The longest wait, in milliseconds (a setting of the program).
    static constexpr int DefaultWaitCeilingMs = 60000;
    static void setWaitCeilingMs(int ms);
    static int waitCeilingMs();

    // Called with every statement and its binds just before it runs (the query-plan guard
    // records what a piece of program work runs); empty by default.
    using StatementObserver = std::function<void(const QString& sql, const Binds& binds)>;
    void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }
    // The amounts the statements of this connection tallied (db::sql::tallied) since the last
    // clear.
    AmountTally& tally() { return *tally_; }

    // Tells the observer of a statement prepared once on handle() and run many times.
    void noteStatement(const QString& sql, const Binds& binds) const
    {
        if (observer_) observer_(sql, binds);
    }

private:
    friend class DbTransaction;
    friend class ReadTransaction;
    // A read of the file that takes its read lock, and rolls back what another program left half
    // written on a connection that may write.
    void takeReadLock();
    // How a file is opened: a company file of this program (written, its pragmas set), a file
    // from elsewhere that is only read, or the private copy of such a file that is upgraded
    // before it is read (written, but as distrusted as the file it came from).
    enum class Access { Company, ForeignRead, ForeignCopy, ReportReader };
    explicit Connection(QString path);
    void openDatabase(Access access = Access::Company);
    void applyPragmas();
    // The checks of a company file before the driver opens it (present, an SQLite header).
    static void checkFile(const QString& path);
    // The checks of an opened company file; returns its schema version.
    static int checkCompany(Connection& c, const QString& dbPassword);
    // Opens the driver connection of a company file; a failure says what is true of the file.
    void openChecked(Access access);
    // The checks of openReadOnly up to the schema version, which it returns.
    static std::shared_ptr<Connection> openForeign(const QString& path, const QString& dbPassword, int& version);
    // Reads an older file through an upgraded copy of it (openReadOnly).
    static std::shared_ptr<Connection> openUpgradedCopy(std::shared_ptr<Connection> source, int version,
                                                        const QString& dbPassword);
    // True while this connection or its partner (its report reader, or the connection it reads
    // for) runs a progress tick or a wait poll, and for a company connection while its report
    // reader is inside a transaction: no statement may start then.
    bool occupied() const;
    // Raises the refusal of an opening that failed with `e`: in use, damaged or not a company file.
    [[noreturn]] static void refuseOpening(const DbError& e, const QString& path);

    friend int lockWait(void* connection, int attempt);
    // One poll of a wait (begun at the first): false when it is to end, at the ceiling or because
    // the user gave up (waitCancelled_); false at once, no wait begun, under a NoWait guard.
    bool keepWaiting();
    // Ends a wait that the last statement or turn began.
    void lockWaitOver();
    // Notes that the file is damaged, on the company connection (this one or the one it reads for).
    void noteDamage();
    // The writers' turn, taken by a transaction before it begins and given back when it ends
    // (DbTransaction). Connections that are not to a company file have none.
    void takeTurn();
    void releaseTurn();

    QString path_;
    QString name_;
    QSqlDatabase db_;
    int depth_ = 0;
    bool damaged_ = false;
    // The schema version every writer transaction checks the file still has (DbTransaction); 0
    // on connections that build or upgrade a file.
    int checkedVersion_ = 0;
    QString upgradeNotice_;
    QElapsedTimer lockWait_;
    bool waiting_ = false;
    bool waitCancelled_ = false;
    bool inWait_ = false;
    int noWait_ = 0;  // NoWait guards alive
    std::unique_ptr<WriterTurn> turn_;
    std::function<bool()> progressTick_;
    bool inTick_ = false;
    friend int progressTick(void* connection);
    StatementObserver observer_;
    std::unique_ptr<AmountTally> tally_;
    Access access_ = Access::Company;
    // The folder of an upgraded copy that this connection reads, locked while it is open and
    // removed with the copy after the connection has closed it.
    std::unique_ptr<CopyFolder> copyFolder_;
    // The report reader of this connection (reportReader), and the connection a reader reads for.
    std::unique_ptr<Connection> reader_;
    Connection* owner_ = nullptr;
    // Prepared statements by their text.
    QHash<QString, std::shared_ptr<detail::Statement>> statements_;
    // The cached statement of this text, prepared now when there is none or it is in use.
    std::shared_ptr<detail::Statement> prepared(const QString& sql);
};

// A connection's progress tick for the life of the guard (Connection::setProgressTick).
class ProgressTick {
public:
    ProgressTick(Connection& c, std::function<bool()> tick) : c_(c) { c_.setProgressTick(std::move(tick)); }
    ~ProgressTick() { c_.setProgressTick({}); }
    ProgressTick(const ProgressTick&) = delete;
    ProgressTick& operator=(const ProgressTick&) = delete;

private:
    Connection& c_;
};

}  // namespace db
