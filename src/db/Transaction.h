#pragma once
#include "db/Connection.h"

namespace db {

// One transaction around a user action: rolls back unless commit() was called. Nested guards
// become savepoints of the outer transaction. Immediate takes the write lock at once, for
// actions that draw a document number.
class DbTransaction {
public:
    enum class Mode { Deferred, Immediate };
    explicit DbTransaction(Connection& c, Mode mode = Mode::Deferred);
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
