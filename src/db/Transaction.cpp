#include "db/Transaction.h"

namespace db {

DbTransaction::DbTransaction(Connection& c, Mode) : c_(c), level_(c.depth_)
{
    if (level_ == 0) c_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else c_.exec(QStringLiteral("SAVEPOINT sp%1").arg(level_));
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
    if (level_ == 0) c_.exec(QStringLiteral("COMMIT"));
    else c_.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(level_));
    open_ = false;
    --c_.depth_;
}

void DbTransaction::rollback()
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
