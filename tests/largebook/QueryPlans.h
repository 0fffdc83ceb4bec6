#pragma once
#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The query-plan guard's list: every piece of program work that reads or writes the journal,
// the memo and return tables or the report work tables, run against the small generated book
// (bench/LargeBook). The guard (QueryPlanGuardTest) records each statement the work runs
// through db::Connection and fails, naming the work and the statement, when SQLite's plan reads
// one of those tables in full (a scan of a covering index is accepted).
//
// How a later change adds its statements: write a work function in QueryPlans.cpp, in the
// section of its layer (or a new section), that calls the program's own rule classes the way a
// window does, with the sample codes of bench::LargeBookCodes; add one PlannedWork line for it to
// that section's list. Never copy a statement's SQL into the list: call the code that runs it,
// or the function that builds it (as the report fetch does), so the guard checks what ships.
namespace queryplans {

struct PlannedWork {
    QString name;
    // Guarded tables this work may read in full, each with the reason in a comment where the
    // entry stands (a whole-book report reads every row; an existence check stops at the first).
    QStringList allowedScans;
    std::function<void(db::Connection&)> run;
};

// Every entry, in the order the guard runs them.
std::vector<PlannedWork> plannedWork();

// Tables whose full scan fails the guard (names as SQLite prints them, without quotes).
const QStringList& guardedTables();

// A full read of a guarded table found in one statement's plan.
struct FullScan {
    QString table;  // the guarded table read in full
    QString line;   // the plan line that says so
};

// The full reads of guarded tables in the plan of `sql` (with `binds`), leaving out the tables
// in `allowed`. Table aliases of the statement and of the company's views are resolved.
std::vector<FullScan> fullScans(db::Connection& c, const QString& sql, const db::Binds& binds, const QStringList& allowed = {});

}  // namespace queryplans
