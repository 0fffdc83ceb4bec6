#pragma once
#include "db/Connection.h"

namespace db {

// One transaction around a user action: rolls back unless commit() was called. Nested guards
// become savepoints of the outer transaction.
//
// Every transaction begins as a writer (BEGIN IMMEDIATE), also one that reads before it writes
// or that only fills work rows and rolls back: it takes the file's write lock before its first
// read. A transaction that began as a reader and then wrote could not wait for another writer's
// commit and would fail at once. Before it begins, the writer waits for its turn among the
// writers of the file, in order of arrival (WriterTurn), and keeps the turn until it commits or
// rolls back; the windows show the wait after a second, with Cancel. When the user cancels the
// begin raises core::Cancelled, past the ceiling (Connection::waitCeilingMs) DbError with
// InUseText; nothing has been written either way. On a file found damaged (Connection::damaged)
// neither the begin nor the commit goes through: each raises DbError with the damaged-file notice.
class DbTransaction {
public:
    // Both names begin a writer. Deferred is kept as another name for Immediate so that calls
    // written with it still compile; it no longer opens a reader.
    enum class Mode { Immediate, Deferred = Immediate };
    explicit DbTransaction(Connection& c, Mode mode = Mode::Immediate);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& c_;
    int level_;
    bool open_ = true;
};

// A transaction that only reads the company file: no writer's turn, no write lock (SQLite
// BEGIN DEFERRED). It takes the file's read lock as it begins and keeps it to its end, so every
// statement in it reads one state of the books; another user's commit waits for its end (the
// rollback journal), other readers and other read transactions do not, but while a commit waits
// no new read of the file begins: keep it to the reads of the file. What it writes goes only
// into the connection's temporary tables (on a report reader nothing else can be written). It
// ends by rolling back (end, or the guard), which takes those tables and rows with it, or by
// keep(), which lets go of the file and keeps them: a statement that then reads only temporary
// tables holds no lock of the company file. Nested in another transaction it is a savepoint of
// that one, rolled back to as it ends.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& c);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    // Ends it now (the destructor ends it otherwise); raises DbError when the end fails.
    void end();
    // Ends it keeping what it wrote into the temporary tables (only an outermost one); raises
    // DbError when the end fails, and the guard then rolls it back.
    void keep();

private:
    Connection& c_;
    int level_;
    bool open_ = true;
};

}  // namespace db
