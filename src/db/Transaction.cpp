#include "db/Transaction.h"

#include "db/Schema.h"

namespace db {

DbTransaction::DbTransaction(Connection& c, Mode) : c_(c), level_(c.depth_)
{
    // Nothing more is written to a file found damaged: no store begins.
    c_.refuseIfDamaged();
    if (level_ == 0) {
        // The writer's turn first, then the file's write lock: in order of arrival.
        c_.takeTurn();
        try {
            c_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            c_.releaseTurn();
            throw;
        }
        // Another copy of the program may have upgraded the file since this one opened it: this
        // copy then writes nothing more to it.
        if (c_.checkedVersion_ != 0) {
            try {
                Schema::checkVersion(c_, c_.checkedVersion_);
            } catch (...) {
                try {
                    c_.exec(QStringLiteral("ROLLBACK"));
                } catch (...) {}
                c_.releaseTurn();
                throw;
            }
        }
    } else {
        c_.exec(QStringLiteral("SAVEPOINT sp%1").arg(level_));
    }
    ++c_.depth_;
}

DbTransaction::~DbTransaction()
{
    if (!open_) return;
    try {
        rollback();
    } catch (...) {
        // A failed roll-back leaves nothing more to do; the connection reports the next error.
    }
}

void DbTransaction::commit()
{
    if (!open_) return;
    // Damage found inside the transaction (by a statement whose failure its caller caught) keeps
    // what the transaction wrote out of the file: the guard rolls it back.
    c_.refuseIfDamaged();
    // A commit that fails (it waited for readers past the ceiling, or the user gave up) leaves the
    // transaction open, and the guard rolls it back.
    if (level_ == 0) c_.exec(QStringLiteral("COMMIT"));
    else c_.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(level_));
    open_ = false;
    --c_.depth_;
    if (level_ == 0) c_.releaseTurn();
}

void DbTransaction::rollback()
{
    if (!open_) return;
    open_ = false;
    --c_.depth_;
    if (level_ == 0) {
        struct TurnEnd {
            Connection& c;
            ~TurnEnd() { c.releaseTurn(); }
        } turnEnd{c_};
        c_.exec(QStringLiteral("ROLLBACK"));
    } else {
        c_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(level_));
        c_.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(level_));
    }
}

ReadTransaction::ReadTransaction(Connection& c) : c_(c), level_(c.depth_)
{
    if (level_ == 0) {
        c_.exec(QStringLiteral("BEGIN DEFERRED"));
        try {
            // The read lock now, before anything is read or filled: a deferred transaction would
            // take it only at its first read of the file. (A report reader that finds a journal
            // another program left half written has the company connection roll it back first:
            // Connection::query.)
            c_.takeReadLock();
        } catch (...) {
            try {
                c_.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {}
            throw;
        }
    } else {
        c_.exec(QStringLiteral("SAVEPOINT sp%1").arg(level_));
    }
    ++c_.depth_;
}

ReadTransaction::~ReadTransaction()
{
    try {
        end();
    } catch (...) {
        // Nothing more to do; the connection reports the next error.
    }
}

void ReadTransaction::keep()
{
    if (!open_) return;
    if (level_ > 0) throw DbError(QStringLiteral("A read transaction inside another cannot end on its own."));
    // Nothing of the company file was written: the commit lets go of the file's read lock and
    // keeps the temporary tables and their rows. A commit that fails leaves the transaction
    // open, and the guard rolls it back.
    c_.exec(QStringLiteral("COMMIT"));
    open_ = false;
    --c_.depth_;
}

void ReadTransaction::end()
{
    if (!open_) return;
    open_ = false;
    --c_.depth_;
    if (level_ == 0) {
        c_.exec(QStringLiteral("ROLLBACK"));
    } else {
        c_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(level_));
        c_.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(level_));
    }
}

}  // namespace db
