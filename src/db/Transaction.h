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
// InUseText; nothing has been written either way.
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

}  // namespace db
